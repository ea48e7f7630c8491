// anim_sequence.h - the table-driven animation sequences of a vessel.
//
// Each row of a sequence table is one host animation with everything needed
// to run it: the key that toggles it, its speed, state and position, and the
// components (mesh groups, transform, time window, parent) it is built from.
// The vessel's class-capabilities callback defines the rows with constants
// and builds them once; the post-step callback advances them, the buffered
// key callback toggles them, and each row is saved as one scenario line
// "ANIM_<row> <state> <position>".
//
// A vessel holds an AnimSequenceTableN<rows> as a member; the table lives as
// long as the vessel because the host keeps pointers to the transforms and
// group lists of every component handed to it.  All operations run on the
// host's thread inside vessel callbacks.
#ifndef ANIM_SEQUENCE_H
#define ANIM_SEQUENCE_H

#include <memory>
#include <vector>

#include "vessel_api.h"

// A list of mesh groups: a static constant array {n, g1, ..., gn} of the
// module, referred to by a pointer to its first element (the count).
typedef const UINT* MeshGroupList;

// Transform kinds of a component.
enum AnimTransformKind { ANIM_KIND_ROTATE = 0, ANIM_KIND_TRANSLATE = 1, ANIM_KIND_SCALE = 2 };

// One component of a row: some groups of one mesh, moved by one transform
// while the row's position runs from windowStart to windowEnd.
struct AnimComponent {
    UINT mesh = 0;                // vessel mesh index, as AddMesh returned it
    int id = 0;                   // unique in the vessel's table; ids are 0 ... N-1
    int kind = ANIM_KIND_ROTATE;  // AnimTransformKind
    int groupListIndex = 0;       // index into the row's groupLists
    int parent = -1;              // id of the parent component, -1 for none
    VECTOR3 point{0, 0, 0};       // rotation and scaling: reference point
    VECTOR3 vector{0, 0, 0};      // rotation: axis; translation: shift; scaling: factors
    float angle = 0.0f;           // rotation: radians over the window
    double windowStart = 0.0;
    double windowEnd = 0.0;
    MGROUP_TRANSFORM* transform = nullptr;       // created by BuildSequences, owned by the table
    ANIMATIONCOMPONENT_HANDLE handle = nullptr;  // from AddAnimationComponent
};

// One row of the table: one host animation.
//
// States of a row that is not continuous: -2 at rest at 0, -1 moving to 0,
// 0 stopped, 1 moving to 1, 2 at rest at 1.  A continuous row (a turning
// part whose position wraps around) is 1 running or 0 stopped.
struct AnimSequence {
    UINT animation = 0;         // host animation, 0 until built
    int locked = 0;             // non-zero: the key never toggles the row
    int continuous = 0;         // non-zero: position wraps around within 0 ... 1
    int key = 0;                // key code that toggles the row; 0 = none
    int state = 0;              // see above
    double speed = 0.0;         // position units per second
    double position = 0.0;      // 0 ... 1, handed to SetAnimation
    double defaultState = 0.0;  // the host animation's default state
    int groupListCount = 0;
    int componentCount = 0;
    std::vector<MeshGroupList> groupLists;  // groupListCount entries
    std::vector<AnimComponent> components;  // componentCount entries
};

// The operations on a table whose rows are stored by the derived class.
class AnimSequenceTable {
public:
    AnimSequenceTable(const AnimSequenceTable&) = delete;
    AnimSequenceTable& operator=(const AnimSequenceTable&) = delete;

    int RowCount() const { return rowCount_; }
    AnimSequence& Row(int i);
    const AnimSequence& Row(int i) const;

    // Stores the values of row index and allocates its group-list and
    // component arrays (emptied: the lists null, the components cleared).
    void DefineSequence(int index, UINT animation, int locked, int continuous, int key, int state, double speed,
                        double position, double defaultState, int groupListCount, int componentCount);
    // Sets group list number list of a row to a static list {n, g1 ... gn}.
    void SetGroupList(int row, int list, const UINT* meshGroupList);
    // Stores component column of a row; the angle is narrowed to float.
    void DefineComponent(int row, int column, UINT mesh, int id, int kind, int groupListIndex, int parent,
                         const VECTOR3& point, const VECTOR3& vector, double angle, double windowStart,
                         double windowEnd);

    // Creates the transforms, one host animation per row and the host
    // components in id order, each linked to its parent's handle.  Called
    // once, after the vessel's meshes are added.
    void BuildSequences(const VESSEL& vessel);
    // Moves every running row by speed x simdt and hands the position to the
    // host.
    void AdvanceSequences(const VESSEL& vessel, double simdt);
    // Toggles the state of every unlocked row bound to key.
    void ToggleSequencesByKey(int key);
    // Reads one scenario line.  True if it is an "ANIM_" line (consumed, even
    // when its row index is not accepted).  An accepted line sets the row's
    // state and position from the fields that parse (the two fields apart: a
    // state that does not parse leaves the state alone and the position is
    // still read) and hands the position to the host at once.
    bool ReadSequenceLine(const VESSEL& vessel, const char* line);
    // Writes one "ANIM_<row>" line per row, "<state> <position>".
    void WriteSequenceLines(FILEHANDLE scn) const;

protected:
    AnimSequenceTable(AnimSequence* rows, int rowCount)
        : rows_(rows), lastRow_(rows + rowCount - 1), rowCount_(rowCount)
    {
    }
    ~AnimSequenceTable() = default;

    // Whether a row's state is one of the two moving ones, 1 and -1.
    static bool Moving(int state) { return state == 1 || state == -1; }
    // AdvanceSequences for row, the only moving one of the rows up to end.
    static void AdvanceLone(AnimSequence* row, AnimSequence* end, const VESSEL& vessel, double simdt);
    // AdvanceSequences over the rows from first, the first moving one, up to
    // end (the rows stay where they are while the host is called).
    static void AdvanceFrom(AnimSequence* first, AnimSequence* end, const VESSEL& vessel, double simdt);

private:
    // Moves a moving row that is not continuous by d (speed x simdt).
    static void AdvanceToEnd(AnimSequence& row, double d);

    AnimSequence* rows_;
    AnimSequence* lastRow_;  // rows_ + rowCount_ - 1: a table has at least one row
    int rowCount_;
    // Every transform handed to the host, kept until the table is destroyed.
    std::vector<std::unique_ptr<MGROUP_TRANSFORM>> transforms_;
};

// A table of N rows.
template <int N>
class AnimSequenceTableN : public AnimSequenceTable {
    static_assert(N > 0, "a sequence table has at least one row");

public:
    AnimSequenceTableN() : AnimSequenceTable(rows_, N) {}

    // AnimSequenceTable::AdvanceSequences, the same rows moved and set in
    // the same order; the rows' states are looked at here, one after
    // another, the number of rows being known, and the table is called only
    // for a moving row: the lone one, or the first of several.
    void AdvanceSequences(const VESSEL& vessel, double simdt) { AdvanceFromRow<0>(vessel, simdt); }

private:
    // AdvanceSequences from row I on, the rows before it at rest.
    template <int I>
    void AdvanceFromRow(const VESSEL& vessel, double simdt)
    {
        if constexpr (I < N) {
            if (!Moving(rows_[I].state)) return AdvanceFromRow<I + 1>(vessel, simdt);
            if (NoneMovingFrom<I + 1>()) return AdvanceLone(&rows_[I], rows_ + N, vessel, simdt);
            return AdvanceFrom(&rows_[I], rows_ + N, vessel, simdt);
        }
    }
    // Whether no row from row J on moves.
    template <int J>
    bool NoneMovingFrom() const
    {
        if constexpr (J < N) {
            return !Moving(rows_[J].state) && NoneMovingFrom<J + 1>();
        } else {
            return true;
        }
    }

    AnimSequence rows_[N];
};

#endif  // ANIM_SEQUENCE_H
