// anim_sequence.cpp - building, advancing, toggling and saving the rows of a
// vessel's animation sequence table.
#include "anim_sequence.h"

#include <cassert>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Scenario key of a row's line, followed by the row index.
const char kLineKey[] = "ANIM_";
constexpr int kLineKeyLength = 5;

// Whether line starts with "ANIM_", compared without regard to case.  A line
// shorter than the key stops at its terminator, which matches nothing.
bool HasLineKey(const char* line)
{
    for (int i = 0; i < kLineKeyLength; ++i) {
        const int c = std::toupper(static_cast<unsigned char>(line[i]));
        if (c != kLineKey[i]) return false;
    }
    return true;
}

// Reads a decimal integer at text, leading blanks skipped.  Returns the
// character after it, or text itself if there is no number there; inRange
// tells whether the number fits an int.
const char* ReadInt(const char* text, int& value, bool& inRange)
{
    char* end = nullptr;
    errno = 0;
    const long parsed = std::strtol(text, &end, 10);
    if (end == text) return text;
    inRange = errno != ERANGE && parsed >= INT_MIN && parsed <= INT_MAX;
    if (inRange) value = static_cast<int>(parsed);
    return end;
}

// The text after the field at text: its leading blanks, then every
// character up to the next blank or the end.
const char* SkipField(const char* text)
{
    while (*text != '\0' && std::isspace(static_cast<unsigned char>(*text))) ++text;
    while (*text != '\0' && !std::isspace(static_cast<unsigned char>(*text))) ++text;
    return text;
}

// Reads a finite number at text, leading blanks skipped.  False (value
// unchanged) if there is none.
bool ReadFinite(const char* text, double& value)
{
    char* end = nullptr;
    const double parsed = std::strtod(text, &end);
    if (end == text || !std::isfinite(parsed)) return false;
    value = parsed;
    return true;
}

// std::fmod(x, 1.0) where it needs no std::fmod, into r: x itself within
// (-1, 1), x - 1 (exact there) within [1, 2), where a turning part's
// position lands after a step.  False elsewhere, r untouched.
bool RemainderOfOneNear(double x, double& r)
{
    if (x < 1.0 && x > -1.0) {
        r = x;
        return true;
    }
    if (x >= 1.0 && x < 2.0) {
        r = x - 1.0;
        return true;
    }
    return false;
}

// std::fmod(x, 1.0), to the bit.
double RemainderOfOne(double x)
{
    double r = 0.0;
    return RemainderOfOneNear(x, r) ? r : std::fmod(x, 1.0);
}

}  // namespace

AnimSequence& AnimSequenceTable::Row(int i)
{
    assert(i >= 0 && i < rowCount_);
    return rows_[i];
}

const AnimSequence& AnimSequenceTable::Row(int i) const
{
    assert(i >= 0 && i < rowCount_);
    return rows_[i];
}

void AnimSequenceTable::DefineSequence(int index, UINT animation, int locked, int continuous, int key, int state,
                                       double speed, double position, double defaultState, int groupListCount,
                                       int componentCount)
{
    AnimSequence& row = Row(index);
    row.animation = animation;
    row.locked = locked;
    row.continuous = continuous;
    row.key = key;
    row.state = state;
    row.speed = speed;
    row.position = position;
    row.defaultState = defaultState;
    row.groupListCount = groupListCount;
    row.componentCount = componentCount;
    row.groupLists.assign(static_cast<size_t>(groupListCount > 0 ? groupListCount : 0), nullptr);
    row.components.assign(static_cast<size_t>(componentCount > 0 ? componentCount : 0), AnimComponent{});
}

void AnimSequenceTable::SetGroupList(int row, int list, const UINT* meshGroupList)
{
    AnimSequence& r = Row(row);
    assert(list >= 0 && static_cast<size_t>(list) < r.groupLists.size());
    r.groupLists[static_cast<size_t>(list)] = meshGroupList;
}

void AnimSequenceTable::DefineComponent(int row, int column, UINT mesh, int id, int kind, int groupListIndex,
                                        int parent, const VECTOR3& point, const VECTOR3& vector, double angle,
                                        double windowStart, double windowEnd)
{
    AnimSequence& r = Row(row);
    assert(column >= 0 && static_cast<size_t>(column) < r.components.size());
    AnimComponent& c = r.components[static_cast<size_t>(column)];
    c.mesh = mesh;
    c.id = id;
    c.kind = kind;
    c.groupListIndex = groupListIndex;
    c.parent = parent;
    c.point = point;
    c.vector = vector;
    c.angle = static_cast<float>(angle);
    c.windowStart = windowStart;
    c.windowEnd = windowEnd;
}

void AnimSequenceTable::BuildSequences(const VESSEL& vessel)
{
    for (int i = 0; i < rowCount_; ++i) {
        for (AnimComponent& c : rows_[i].components) c.handle = nullptr;
    }

    // Transforms and one host animation per row.
    int componentTotal = 0;
    for (int i = 0; i < rowCount_; ++i) {
        AnimSequence& row = rows_[i];
        for (AnimComponent& c : row.components) {
            assert(c.groupListIndex >= 0 && static_cast<size_t>(c.groupListIndex) < row.groupLists.size());
            const UINT* list = row.groupLists[static_cast<size_t>(c.groupListIndex)];
            assert(list != nullptr);
            const UINT groupCount = list[0];
            const UINT* groups = list + 1;
            MGROUP_TRANSFORM* transform = nullptr;
            switch (c.kind) {
            case ANIM_KIND_ROTATE:
                transform = new MGROUP_ROTATE(c.mesh, groups, groupCount, c.point, c.vector, c.angle);
                break;
            case ANIM_KIND_TRANSLATE:
                transform = new MGROUP_TRANSLATE(c.mesh, groups, groupCount, c.vector);
                break;
            case ANIM_KIND_SCALE:
                transform = new MGROUP_SCALE(c.mesh, groups, groupCount, c.point, c.vector);
                break;
            default:
                assert(!"unknown transform kind");
                break;
            }
            if (transform != nullptr) transforms_.emplace_back(transform);
            c.transform = transform;
        }
        row.animation = vessel.CreateAnimation(row.defaultState);
        componentTotal += static_cast<int>(row.components.size());
    }

    // Components in id order, so that a parent (smaller id) is added before
    // its children, also across rows.
    for (int id = 0; id < componentTotal; ++id) {
        for (int i = 0; i < rowCount_; ++i) {
            AnimSequence& row = rows_[i];
            for (AnimComponent& c : row.components) {
                if (c.id != id) continue;
                ANIMATIONCOMPONENT_HANDLE parentHandle = nullptr;
                if (c.parent >= 0 && c.parent < componentTotal) {
                    for (int pi = 0; pi < rowCount_; ++pi) {
                        for (const AnimComponent& p : rows_[pi].components) {
                            if (p.id == c.parent) parentHandle = p.handle;
                        }
                    }
                }
                c.handle =
                    vessel.AddAnimationComponent(row.animation, c.windowStart, c.windowEnd, c.transform, parentHandle);
            }
        }
    }
}

// Moves a row that is not continuous (its state 1 or -1) by d towards its
// end, or puts it at rest there once it has reached it.
inline void AnimSequenceTable::AdvanceToEnd(AnimSequence& row, double d)
{
    if (row.state == -1) {
        if (row.position > 0.0) {
            row.position -= d;
            if (row.position < 0.0) row.position = 0.0;
        } else {
            row.state = -2;
        }
    } else {
        if (row.position < 1.0) {
            row.position += d;
            if (row.position > 1.0) row.position = 1.0;
        } else {
            row.state = 2;
        }
    }
}

void AnimSequenceTable::AdvanceSequences(const VESSEL& vessel, double simdt)
{
    // A row at rest costs a look at its state: nothing else is done before
    // the first moving row.
    AnimSequence* const last = lastRow_;
    AnimSequence* row = rows_;
    while (!Moving(row->state)) {
        if (row == last) return;
        ++row;
    }
    // Usually it is the only one (a turning part).  The host call changes
    // no row, so the rows after it may be looked at first.
    for (AnimSequence* r = row; r != last;) {
        if (Moving((++r)->state)) return AdvanceFrom(row, last + 1, vessel, simdt);
    }
    return AdvanceLone(row, last + 1, vessel, simdt);
}

void AnimSequenceTable::AdvanceLone(AnimSequence* row, AnimSequence* end, const VESSEL& vessel, double simdt)
{
    // The row is moved here and its host call made last, with nothing left
    // to do after it.  A turning part's sum that needs std::fmod goes the
    // general way, the row untouched until then.
    const double d = simdt * row->speed;
    if (row->continuous != 0) {
        if (!RemainderOfOneNear(row->position + d, row->position)) return AdvanceFrom(row, end, vessel, simdt);
    } else {
        AdvanceToEnd(*row, d);
    }
    vessel.SetAnimation(row->animation, row->position);
}

void AnimSequenceTable::AdvanceFrom(AnimSequence* first, AnimSequence* end, const VESSEL& vessel, double simdt)
{
    for (AnimSequence* r = first; r != end; ++r) {
        AnimSequence& row = *r;
        if (!Moving(row.state)) continue;
        const double d = simdt * row.speed;
        if (row.continuous != 0) {
            // A turning part runs forward whatever the sign of its state.
            row.position = RemainderOfOne(row.position + d);
        } else {
            AdvanceToEnd(row, d);
        }
        vessel.SetAnimation(row.animation, row.position);
    }
}

void AnimSequenceTable::ToggleSequencesByKey(int key)
{
    for (int i = 0; i < rowCount_; ++i) {
        AnimSequence& row = rows_[i];
        if (row.locked != 0 || row.key != key) continue;
        if (row.continuous != 0) {
            row.state = row.state == 0 ? 1 : 0;
        } else if (row.state == 1 || row.state == 2) {
            row.state = -1;
        } else if (row.state == -1 || row.state == -2) {
            row.state = 1;
        } else {
            row.state = 2;
        }
    }
}

bool AnimSequenceTable::ReadSequenceLine(const VESSEL& vessel, const char* line)
{
    if (!HasLineKey(line)) return false;

    // The fields follow one another, each after any number of blanks: the
    // row index right after the key, then the state, then the position.
    const char* text = line + kLineKeyLength;
    int index = 0;
    bool indexInRange = false;
    const char* afterIndex = ReadInt(text, index, indexInRange);
    if (afterIndex == text || !indexInRange || index < 0 || index >= rowCount_) return true;

    AnimSequence& row = rows_[index];
    bool stateInRange = false;
    const char* afterState = ReadInt(afterIndex, row.state, stateInRange);
    // A state that does not parse stays as it was; the position is still
    // the field after it.
    if (afterState == afterIndex) afterState = SkipField(afterIndex);
    ReadFinite(afterState, row.position);

    vessel.SetAnimation(row.animation, row.position);
    return true;
}

void AnimSequenceTable::WriteSequenceLines(FILEHANDLE scn) const
{
    for (int i = 0; i < rowCount_; ++i) {
        const AnimSequence& row = rows_[i];
        char key[32];
        std::snprintf(key, sizeof(key), "ANIM_%d", i);
        // Large enough for any int and any finite double in "%0.4f".
        char value[400];
        std::snprintf(value, sizeof(value), "%d %0.4f", row.state, row.position);
        oapiWriteScenario_string(scn, key, value);
    }
}
