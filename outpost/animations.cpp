// animations.cpp - the ground station's two animation rows.
//
// Row 0 turns groups 5, 7 and 8 a full turn every 10 s about an axis parallel
// to z through (-32.7, -9.37, 0), wrapping around, from creation on; K stops
// and restarts it. Row 1 is the 20 s deploy sequence run by G: groups 21 and
// 22 swing open in opposite senses in its first 0.3, then groups 3, 20-23
// lower by 3.3 while group 9 shrinks to 0.16 of its height.
#include "key_codes.h"
#include "outpost.h"

namespace {

// Mesh group lists, count first.
const UINT kTurretGroups[] = {3, 5, 7, 8};
const UINT kLeftFlapGroups[] = {1, 21};
const UINT kRightFlapGroups[] = {1, 22};
const UINT kLoweredGroups[] = {5, 3, 20, 21, 22, 23};
const UINT kMastGroups[] = {1, 9};

constexpr int kRotate = 0;
constexpr int kTranslate = 1;
constexpr int kScale = 2;
constexpr int kNoParent = -1;

constexpr int kKeyK = static_cast<int>(keys::K);
constexpr int kKeyG = static_cast<int>(keys::G);

}  // namespace

void Outpost::DefineAnimations()
{
    const UINT mesh = 0;

    // Row 0: the turning assembly, running from the start.
    sequences_.DefineSequence(0, 0, 0, 1, kKeyK, 1, 0.1, 0.0, 0.0, 1, 1);
    sequences_.SetGroupList(0, 0, kTurretGroups);
    sequences_.DefineComponent(0, 0, mesh, 0, kRotate, 0, kNoParent, _V(-32.7, -9.37, 0), _V(0, 0, 1), 6.283, 0.0, 1.0);

    // Row 1: the deploy sequence, at rest at 0.
    sequences_.DefineSequence(1, 0, 0, 0, kKeyG, -2, 0.05, 0.0, 0.0, 4, 4);
    sequences_.SetGroupList(1, 0, kLeftFlapGroups);
    sequences_.SetGroupList(1, 1, kRightFlapGroups);
    sequences_.SetGroupList(1, 2, kLoweredGroups);
    sequences_.SetGroupList(1, 3, kMastGroups);
    sequences_.DefineComponent(1, 0, mesh, 1, kRotate, 0, kNoParent, _V(30.6, -0.72, 0), _V(0, 0, 1), -0.873, 0.0, 0.3);
    sequences_.DefineComponent(1, 1, mesh, 2, kRotate, 1, kNoParent, _V(30.6, -0.72, 0), _V(0, 0, 1), 0.873, 0.0, 0.3);
    sequences_.DefineComponent(1, 2, mesh, 3, kTranslate, 2, kNoParent, _V(0, 0, 0), _V(0, -3.3, 0), 0.0, 0.3, 1.0);
    sequences_.DefineComponent(1, 3, mesh, 4, kScale, 3, kNoParent, _V(30.64, -5.15, 13.24), _V(1, 0.16, 1), 0.0, 0.3,
                               1.0);

    sequences_.BuildSequences(*this);
}
