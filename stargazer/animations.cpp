// animations.cpp - the spacecraft's moving parts, all groups of the body mesh:
// the five rows of its sequence table and the two animations outside it (the
// panels' sun tracking and the CAM).
#include "angles.h"
#include "key_codes.h"
#include "stargazer.h"

namespace {

// Key codes of the row toggles.
const int kKeyK = static_cast<int>(keys::K);
const int kKeyG = static_cast<int>(keys::G);
const int kKey0 = static_cast<int>(keys::DIGIT0);

// Mesh group lists {n, groups...}; every component moves one group.
const UINT kGroup51[] = {1, 51};
const UINT kGroup44[] = {1, 44};
const UINT kGroup48[] = {1, 48};
const UINT kGroup50[] = {1, 50};
const UINT kGroup21[] = {1, 21};
const UINT kGroup52[] = {1, 52};
const UINT kGroup40[] = {1, 40};
const UINT kGroup4[] = {1, 4};
const UINT kGroup5[] = {1, 5};
const UINT kGroup22[] = {1, 22};

struct RowDef {
    int key;
    int state;
    double speed;  // per second
    int components;
};

// 0: two-hinge swing on +x; 1: solar panel deployment on -x; 2: group 22
// flattened; 3: arm shoulder joint; 4: the shoulder group turned the other way.
const RowDef kRows[Stargazer::kSequenceRows] = {
    {kKeyK, -2, 0.1, 6}, {kKeyG, -2, 0.1, 3}, {kKey0, -2, 0.1, 1}, {0, -2, 0.2, 5}, {0, -2, 0.2, 1},
};

struct ComponentDef {
    int row;
    int column;
    int id;
    int kind;
    const UINT* groups;
    int parent;
    VECTOR3 point;
    VECTOR3 vector;
    double angle;
    double windowStart;
    double windowEnd;
};

// Components with angle 0 move nothing themselves: they carry their group
// along with the parent.  Ids 14 and 15 of row 3 follow id 13 of row 4.
const ComponentDef kComponents[] = {
    {0, 0, 0, ANIM_KIND_ROTATE, kGroup51, -1, {0.296, 0, 0.9}, {0, 1, 0}, 1.57, 0, 0.5},
    {0, 1, 1, ANIM_KIND_ROTATE, kGroup44, 0, {0.315, 0, 1.497}, {0, -1, 0}, 3.142, 0.2, 1},
    {0, 2, 2, ANIM_KIND_ROTATE, kGroup48, 1, {0.307, 0, 1.222}, {0, -1, 0}, 0, 0.2, 1},
    {0, 3, 3, ANIM_KIND_ROTATE, kGroup50, 1, {0.307, 0, 1.222}, {0, -1, 0}, 0, 0.2, 1},
    {0, 4, 4, ANIM_KIND_ROTATE, kGroup21, 1, {0.307, 0, 1.222}, {0, -1, 0}, 0, 0.2, 1},
    {0, 5, 5, ANIM_KIND_ROTATE, kGroup52, 1, {0.319, 0, 1.499}, {0, -1, 0}, 0, 0.2, 1},
    {1, 0, 6, ANIM_KIND_ROTATE, kGroup40, -1, {-0.282, 0, 0.904}, {0, -1, 0}, 1.57, 0, 1},
    {1, 1, 7, ANIM_KIND_ROTATE, kGroup4, 6, {-0.305, 0, 0.921}, {0, 1, 0}, 0, 0.2, 1},
    {1, 2, 8, ANIM_KIND_ROTATE, kGroup5, 6, {-0.313, 0, 1.589}, {0, 1, 0}, 3.142, 0.2, 1},
    {2, 0, 9, ANIM_KIND_SCALE, kGroup22, -1, {0, 0, 0.478}, {1, 1, 0.1}, 0, 0, 1},
    {3, 0, 10, ANIM_KIND_ROTATE, kGroup40, -1, {-0.308, 0, 0.902}, {1, 0, 0}, 1.57, 0, 1},
    {3, 1, 11, ANIM_KIND_ROTATE, kGroup4, 10, {-0.308, 0, 0.902}, {1, 0, 0}, 0, 0, 1},
    {3, 2, 12, ANIM_KIND_ROTATE, kGroup5, 10, {-0.308, 0, 0.902}, {1, 0, 0}, 0, 0, 1},
    {3, 3, 14, ANIM_KIND_ROTATE, kGroup4, 13, {-0.308, 0, 0.902}, {-1, 0, 0}, 0, 0, 1},
    {3, 4, 15, ANIM_KIND_ROTATE, kGroup5, 13, {-0.308, 0, 0.902}, {-1, 0, 0}, 0, 0, 1},
    {4, 0, 13, ANIM_KIND_ROTATE, kGroup40, -1, {-0.308, 0, 0.902}, {-1, 0, 0}, 1.57, 0, 1},
};

// The two animations outside the table share one transform each between all
// spacecraft of the loaded module, created on first use.
const UINT kSunTrackGroups[] = {40, 4, 5};
const UINT kCamGroups[] = {0, 1, 53};

MGROUP_ROTATE* SunTrackTransform()
{
    static MGROUP_ROTATE transform(0, kSunTrackGroups, 3, _V(-0.308, 0, 0.902), _V(-1, 0, 0),
                                   static_cast<float>(2.0 * kPi));
    return &transform;
}

MGROUP_ROTATE* CamTransform()
{
    static MGROUP_ROTATE transform(0, kCamGroups, 3, _V(-0.075, -0.578, 0.563), _V(-1, 0, 0),
                                   static_cast<float>(0.5 * kPi));
    return &transform;
}

}  // namespace

void Stargazer::DefineAnimations()
{
    for (int r = 0; r < kSequenceRows; ++r) {
        const RowDef& row = kRows[r];
        sequences_.DefineSequence(r, 0, 0, 0, row.key, row.state, row.speed, 0.0, 0.0, row.components, row.components);
        for (const ComponentDef& c : kComponents) {
            if (c.row != r) continue;
            sequences_.SetGroupList(r, c.column, c.groups);
            sequences_.DefineComponent(r, c.column, bodyMesh_, c.id, c.kind, c.column, c.parent, c.point, c.vector,
                                       c.angle, c.windowStart, c.windowEnd);
        }
    }
    sequences_.BuildSequences(*this);

    sunTrackAnim_ = CreateAnimation(0.0);
    AddAnimationComponent(sunTrackAnim_, 0.0, 1.0, SunTrackTransform());
    camAnim_ = CreateAnimation(0.0);
    AddAnimationComponent(camAnim_, 0.0, 1.0, CamTransform());
}
