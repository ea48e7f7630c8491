// The animation sequence table on test vessels of 5 rows (the spacecraft's
// size) and 2 rows (the ground station's), run by a World: the host calls the
// table makes are read back from the World's call log.
#include <cmath>
#include <string>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "anim_sequence.h"
#include "key_codes.h"
#include "module_fixture.h"

namespace {

using vhost::Arg;
using vhost::test::ExpectCalls;
// The texts of a call's arguments.
using ArgTexts = std::vector<std::string>;

constexpr int kKeyK = static_cast<int>(keys::K);
constexpr int kKeyG = static_cast<int>(keys::G);

// A vessel that holds a table of N rows and saves it as its only scenario
// lines.
template <int N>
class TableVessel : public VESSEL3 {
public:
    // Only the base constructor runs here; the table stays empty until Make, or the test itself,
    // defines its rows.
    TableVessel(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}
    // The base class's clbkSaveState is not called, so its own state lines stay out of the saved
    // text. The writing tests count on exactly five lines for a five-row table.
    void clbkSaveState(FILEHANDLE scn) override { table.WriteSequenceLines(scn); }

    AnimSequenceTableN<N> table;
};

template <int N>
VESSEL* InitTableVessel(OBJHANDLE hVessel, int flightmodel)
{
    // The new vessel passes to the World, which gives it back to ExitTableVessel to be deleted.
    return new TableVessel<N>(hVessel, flightmodel);
}

template <int N>
void ExitTableVessel(VESSEL* vessel)
{
    // The cast must name the same N that InitTableVessel used, since the object is deleted as that
    // type. That is why the two functions are registered as a pair.
    delete static_cast<TableVessel<N>*>(vessel);
}

// A copied table would hold the same transform pointers as its source, while the host refers to
// those very objects (the build test compares the addresses).
static_assert(!std::is_copy_constructible<AnimSequenceTableN<5>>::value, "the table owns host-visible transforms");
static_assert(!std::is_copy_assignable<AnimSequenceTableN<2>>::value, "the table owns host-visible transforms");

// The first number is the count and the rest are the mesh groups: here 2 groups, 4 and 5.
// Transforms point at the second element without copying, so these arrays must outlive the
// vessels; at namespace scope they do.
const UINT kGroupsA[] = {2, 4, 5};
const UINT kGroupsB[] = {1, 7};
const UINT kGroupsC[] = {3, 0, 1, 2};

// One DefineComponent call. The id orders the adding across the whole table, and parent is the id
// of another component or -1 for none. What vector means depends on kind: the axis of a rotation,
// the shift of a translation or the factors of a scaling. The angle matters to rotations alone,
// and a translation does not use point.
struct ComponentDef {
    UINT mesh;
    int id;
    int kind;
    int parent;
    VECTOR3 point;
    VECTOR3 vector;
    double angle;
    double windowStart, windowEnd;
    const UINT* groups;
};

struct RowDef {
    int locked;
    int continuous;
    int key;
    // 1 moves towards position 1 and -1 towards 0; 2 and -2 are at rest at those ends, and 0 is
    // stopped. A continuous row moves in states 1 and -1 alike, forward in both.
    int state;
    double speed;
    double position;
    // Goes to the host when the animation is created. It is separate from position, which is where
    // the row itself stands.
    double defaultState;
    std::vector<ComponentDef> components;
};

// A row without components, at rest at 0 (a fresh row of the spacecraft).
RowDef RestingRow(int key = 0) { return RowDef{0, 0, key, -2, 0.1, 0.0, 0.0, {}}; }

class AnimSequenceTest : public vhost::test::ModuleTest {
protected:
    void SetUpWorld(vhost::World& world) override
    {
        // Make builds these class names from N, so a table of another size needs its own
        // registration here before Make can create it.
        world.RegisterClass("Table5", &InitTableVessel<5>, &ExitTableVessel<5>);
        world.RegisterClass("Table2", &InitTableVessel<2>, &ExitTableVessel<2>);
    }

    // A new test vessel of N rows (named "T<N>"), its table defined from rows
    // (missing rows: RestingRow) and, if build, built; the log is cleared.
    template <int N>
    TableVessel<N>& Make(const std::vector<RowDef>& rows, bool build = true)
    {
        // The name depends on N alone, so tests that make vessels in a loop destroy the last one
        // before making the next of the same size.
        const std::string name = "T" + std::to_string(N);
        // handle_ follows the newest vessel; a test that makes a second one can no longer reach
        // the first through it.
        handle_ = Create(name, "Table" + std::to_string(N));
        // The cast is right because the class name built from N was registered with
        // InitTableVessel of the same N.
        auto& vessel = *static_cast<TableVessel<N>*>(W().Instance(handle_));
        for (int i = 0; i < N; ++i) {
            const RowDef row = i < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(i)] : RestingRow();
            const int count = static_cast<int>(row.components.size());
            // The last two arguments are the number of group lists and the number of components.
            // They are equal here because Make gives every component a list of its own; a test
            // that shares lists has to define its row by hand.
            vessel.table.DefineSequence(i, 0, row.locked, row.continuous, row.key, row.state, row.speed, row.position,
                                        row.defaultState, count, count);
            for (int j = 0; j < count; ++j) {
                const ComponentDef& c = row.components[static_cast<size_t>(j)];
                vessel.table.SetGroupList(i, j, c.groups);
                // The second j is the index of the group list, matching the SetGroupList call just
                // above; the first j is the component's column.
                vessel.table.DefineComponent(i, j, c.mesh, c.id, c.kind, j, c.parent, c.point, c.vector, c.angle,
                                             c.windowStart, c.windowEnd);
            }
        }
        // With build false the test can still change the table, or watch the calls that
        // BuildSequences makes.
        if (build) vessel.table.BuildSequences(vessel);
        // Building logs its own host calls. Without them, entry 0 is the first call the test
        // itself causes.
        W().Log().Clear();
        return vessel;
    }

    // There is no range check here, so tests assert the size of the log before they read an entry.
    const vhost::Call& Entry(std::size_t i) const { return world_->Log()[i]; }

    // Entry i sets animation anim to state (within rounding: the table's
    // position is a sum of steps).
    void ExpectSetAnimation(std::size_t i, UINT anim, double state) const
    {
        // The animation index must match exactly while the state may differ by 1e-12: 0.2 + 0.1,
        // for instance, gives 0.30000000000000004 and not 0.3.
        vhost::test::ExpectCalls(
            {Entry(i)}, {vhost::test::ExpectedCall("SetAnimation", {Arg::Integer(anim), Arg::Number(state)}, 1e-12)});
    }

    OBJHANDLE handle_ = nullptr;
};

// ---- Building ------------------------------------------------------------

TEST_F(AnimSequenceTest, BuildCreatesOneAnimationPerRowAndAddsComponentsInIdOrder)
{
    const double quarter = 1.5707963267948966;
    // The ids are scattered on purpose: row 0 holds ids 2 and 0, and id 1 stands in row 2. Adding
    // in table order would therefore give a different log from adding in id order. The default
    // states differ from row to row, so that a mix-up of rows would show.
    std::vector<RowDef> rows = {
        RowDef{0,
               0,
               0,
               -2,
               0.1,
               0.0,
               0.0,
               {ComponentDef{1, 2, ANIM_KIND_ROTATE, 0, {1, 2, 3}, {0, 0, 1}, quarter, 0.0, 0.5, kGroupsA},
                ComponentDef{0, 0, ANIM_KIND_SCALE, -1, {0, 1, 0}, {2, 2, 2}, 0.0, 0.5, 1.0, kGroupsB}}},
        RowDef{0, 0, 0, -2, 0.1, 0.0, 0.25, {}},
        RowDef{0,
               0,
               0,
               -2,
               0.1,
               0.0,
               0.5,
               {ComponentDef{2, 1, ANIM_KIND_TRANSLATE, -1, {0, 0, 0}, {0, 0.5, 0}, 0.0, 0.0, 1.0, kGroupsC}}},
        // A parent in another row.
        RowDef{0,
               0,
               0,
               -2,
               0.1,
               0.0,
               0.75,
               {ComponentDef{1, 3, ANIM_KIND_ROTATE, 2, {0, 0, 0}, {1, 0, 0}, -1.0, 0.2, 0.8, kGroupsB}}},
        // A parent id beyond the table, and one not added yet (itself).
        RowDef{0,
               0,
               0,
               -2,
               0.1,
               0.0,
               1.0,
               {ComponentDef{0, 5, ANIM_KIND_SCALE, 5, {0, 0, 0}, {1, 1, 3}, 0.0, 0.0, 1.0, kGroupsA},
                ComponentDef{0, 4, ANIM_KIND_ROTATE, 9, {0, 0, 0}, {0, 1, 0}, 0.5, 0.0, 1.0, kGroupsC}}},
    };
    auto& vessel = Make<5>(rows, false);
    // It shifts the table's animations by one, so row i gets animation i + 1. A table that used
    // its row number in place of the index the host returned would fail here.
    vessel.CreateAnimation(0.0);  // animation 0 belongs to the vessel, not the table
    // A handle left in a component before building is never used as a parent.
    int stale = 0;
    // This is the component with id 5, which names itself as parent. When it is added its handle
    // is not yet known, so the expected parent is null; reading the field too early would pass
    // this stale pointer to the host.
    vessel.table.Row(4).components[0].handle = reinterpret_cast<ANIMATIONCOMPONENT_HANDLE>(&stale);
    W().Log().Clear();

    vessel.table.BuildSequences(vessel);

    // Five CreateAnimation calls, one per row even where a row has no components, then six
    // AddAnimationComponent calls (2 + 0 + 1 + 1 + 2).
    ASSERT_EQ(W().Log().size(), 11u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Entry(static_cast<size_t>(i)).name, "CreateAnimation");
        EXPECT_EQ(Entry(static_cast<size_t>(i)).args,
                  std::vector<Arg>{Arg::Number(rows[static_cast<size_t>(i)].defaultState)});
        EXPECT_EQ(vessel.table.Row(i).animation, static_cast<UINT>(i + 1));
    }
    // The arguments of one AddAnimationComponent call as the log prints them.
    struct Added {
        const char* anim;
        const char* window0;
        const char* window1;
        const char* transform;
        const char* parent;
    };
    // The log names a component handle by its place in the order of adding. The ids here run from
    // 0 to 5 without a gap, so ac2 is also the component with id 2. Row 3 names that one as its
    // parent, which shows that parents are looked up across rows.
    const Added added[] = {
        {"1", "0.5", "1", "scale(0, [7], (0, 1, 0), (2, 2, 2))", "null"},             // id 0
        {"3", "0", "1", "translate(2, [0, 1, 2], (0, 0.5, 0))", "null"},              // id 1
        {"1", "0", "0.5", "rotate(1, [4, 5], (1, 2, 3), (0, 0, 1), 1.5708)", "ac0"},  // id 2
        {"4", "0.2", "0.8", "rotate(1, [7], (0, 0, 0), (1, 0, 0), -1)", "ac2"},       // id 3
        {"5", "0", "1", "rotate(0, [0, 1, 2], (0, 0, 0), (0, 1, 0), 0.5)", "null"},   // id 4
        {"5", "0", "1", "scale(0, [4, 5], (0, 0, 0), (1, 1, 3))", "null"},            // id 5
    };
    // The components start at entry 5, after all the animations: a component in any row can then
    // rely on its row's animation being there.
    for (size_t k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Entry(5 + k).name, "AddAnimationComponent");
        EXPECT_EQ(Entry(5 + k).ArgTexts(),
                  (ArgTexts{added[k].anim, added[k].window0, added[k].window1, added[k].transform, added[k].parent}));
    }

    // Each component keeps its own transform (pointing into the static group
    // list) and the handle the host returned for it.
    vhost::VesselRecord& record = W().Record(handle_);
    // Column 0 of row 0 carries id 2, and its parent, id 0, stands in column 1 of the same row.
    // The parent thus comes later in the table but earlier in the order of adding.
    const AnimComponent& id2 = vessel.table.Row(0).components[0];
    ASSERT_NE(id2.transform, nullptr);
    EXPECT_EQ(id2.transform->Type(), MGROUP_TRANSFORM::ROTATE);
    // One past the start of the list, because its first number is the count and not a group.
    EXPECT_EQ(id2.transform->grp, kGroupsA + 1);
    EXPECT_EQ(id2.transform->ngrp, 2u);
    // The transform keeps its angle as a float, so the expected double has to be narrowed before
    // an exact comparison.
    EXPECT_EQ(static_cast<const MGROUP_ROTATE*>(id2.transform)->angle, static_cast<float>(quarter));
    ASSERT_NE(W().Objects().Component(record, id2.handle), nullptr);
    // The host holds the table's own transform object, not a copy, so the table must keep it alive
    // and in place while the animation exists.
    EXPECT_EQ(W().Objects().Component(record, id2.handle)->transform, id2.transform);
    EXPECT_EQ(W().Objects().Component(record, id2.handle)->parent, vessel.table.Row(0).components[1].handle);
    const AnimComponent& id3 = vessel.table.Row(3).components[0];
    ASSERT_NE(W().Objects().Component(record, id3.handle), nullptr);
    EXPECT_EQ(W().Objects().Component(record, id3.handle)->parent, id2.handle);
}

TEST_F(AnimSequenceTest, EachComponentTakesTheGroupListItsIndexNamesNotItsColumn)
{
    // The rows from Make are resting ones without components; row 0 is then defined again by hand,
    // because Make cannot give two components one list.
    auto& vessel = Make<2>({}, false);
    // Row 0: two group lists and three components; the first and the last
    // component use list 1, the middle one list 0.
    vessel.table.DefineSequence(0, 0, 0, 0, 0, -2, 0.1, 0.0, 0.0, 2, 3);
    vessel.table.SetGroupList(0, 0, kGroupsA);  // {2: 4, 5}
    vessel.table.SetGroupList(0, 1, kGroupsC);  // {3: 0, 1, 2}
    // Columns 0 and 1 use each other's list and column 2 has no list of its own number, so taking
    // the list by column would go wrong in all three.
    const int lists[] = {1, 0, 1};
    for (int column = 0; column < 3; ++column)
        vessel.table.DefineComponent(0, column, 0, column, ANIM_KIND_TRANSLATE, lists[column], -1, _V(0, 0, 0),
                                     _V(0, 1, 0), 0.0, 0.0, 1.0);
    W().Log().Clear();

    vessel.table.BuildSequences(vessel);

    // The filter leaves out the CreateAnimation calls of the two rows. Lists 1, 0, 1 show up as
    // the groups of C, A and C.
    ExpectCalls(HostCalls("T2", {"AddAnimationComponent"}),
                {"AddAnimationComponent(0, 0, 1, translate(0, [0, 1, 2], (0, 1, 0)), null)",
                 "AddAnimationComponent(0, 0, 1, translate(0, [4, 5], (0, 1, 0)), null)",
                 "AddAnimationComponent(0, 0, 1, translate(0, [0, 1, 2], (0, 1, 0)), null)"});
    EXPECT_EQ(vessel.table.Row(0).components[0].transform->grp, kGroupsC + 1);
    EXPECT_EQ(vessel.table.Row(0).components[1].transform->grp, kGroupsA + 1);
}

// ---- Advancing -------------------------------------------------------------

struct AdvanceCase {
    // The cases run at a speed of 0.1, so a row moves 0.1 * simdt: one second takes 0.2 to 0.3.
    const char* name;
    int continuous;
    int state;
    double position;
    double simdt;
    int stateAfter;
    double positionAfter;
    // True also for the step that enters an end state without moving the row; false where the row
    // is not running.
    bool setsAnimation;
};

TEST_F(AnimSequenceTest, AdvanceMovesRunningRowsAndClampsAtTheirEnds)
{
    // The end is tested before the move. From 0.95 the sum 1.05 is cut to 1.0 and the state stays
    // 1; a row that starts at 1.0 or beyond turns to state 2 and keeps its position, even 1.5. A
    // continuous row has no ends: 0.97 + 0.1 * 0.5 = 1.02 becomes 0.02.
    const AdvanceCase cases[] = {
        {"towards 1", 0, 1, 0.2, 1.0, 1, 0.3, true},
        {"clamped at 1, still moving", 0, 1, 0.95, 1.0, 1, 1.0, true},
        {"at 1: end state", 0, 1, 1.0, 1.0, 2, 1.0, true},
        {"towards 0", 0, -1, 0.5, 1.0, -1, 0.4, true},
        {"clamped at 0, still moving", 0, -1, 0.05, 1.0, -1, 0.0, true},
        {"at 0: end state", 0, -1, 0.0, 1.0, -2, 0.0, true},
        {"read above 1: kept", 0, 1, 1.5, 1.0, 2, 1.5, true},
        {"read below 0: kept", 0, -1, -0.5, 1.0, -2, -0.5, true},
        {"moving away from above 1", 0, -1, 1.5, 1.0, -1, 1.4, true},
        {"stopped", 0, 0, 0.5, 1.0, 0, 0.5, false},
        {"at rest at 1", 0, 2, 1.0, 1.0, 2, 1.0, false},
        {"at rest at 0", 0, -2, 0.0, 1.0, -2, 0.0, false},
        {"unknown state", 0, 7, 0.5, 1.0, 7, 0.5, false},
        {"continuous wraps", 1, 1, 0.97, 0.5, 1, 0.02, true},
        {"continuous -1 runs forward", 1, -1, 0.2, 0.5, -1, 0.25, true},
        {"continuous stopped", 1, 0, 0.5, 0.5, 0, 0.5, false},
        {"continuous at rest", 1, 2, 0.5, 0.5, 2, 0.5, false},
    };
    for (const AdvanceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The second row is a resting one, so any call in the log comes from the row under test.
        auto& vessel = Make<2>({RowDef{0, c.continuous, 0, c.state, 0.1, c.position, 0.0, {}}});
        const UINT anim = vessel.table.Row(0).animation;

        vessel.table.AdvanceSequences(vessel, c.simdt);

        EXPECT_EQ(vessel.table.Row(0).state, c.stateAfter);
        EXPECT_NEAR(vessel.table.Row(0).position, c.positionAfter, 1e-12);
        ASSERT_EQ(W().Log().size(), c.setsAnimation ? 1u : 0u);
        if (c.setsAnimation) ExpectSetAnimation(0, anim, c.positionAfter);
        W().DestroyVessel(handle_);
    }
}

// A turning part's position is the remainder of its sum by 1, as std::fmod
// gives it, to the bit (the sign of a zero included), wherever the sum lands.
TEST_F(AnimSequenceTest, AContinuousRowWrapsAsTheRemainderOfOneToTheBit)
{
    struct Case {
        double position, step;
    };
    // The doubles just below 1 and 2, where a wrap that compares or subtracts carelessly would go
    // wrong. Their sums are exact: below1 + below1 is below2.
    const double below1 = std::nextafter(1.0, 0.0), below2 = std::nextafter(2.0, 0.0);
    // Sums below, on and beyond whole numbers. 0.5 + 2.25 = 2.75 leaves 0.75; 0.25 - 0.5 stays
    // -0.25, since fmod keeps the sign of the sum; 0.0 - 1.0 leaves -0.0. An infinite or NaN sum
    // gives NaN.
    const Case cases[] = {
        {0.25, 0.5}, {below1, 0.0}, {0.5, 0.5},      {0.75, 0.5}, {below1, below1}, {1.0, below2 - 1.0},
        {0.0, 2.0},  {0.5, 2.25},   {0.0, 1e17},     {0.0, 0.0},  {-0.0, -0.0},     {0.25, -0.5},
        {0.0, -1.0}, {0.0, -1.5},   {-0.0, -below1}, {0.3, 0.1},  {0.0, HUGE_VAL},  {0.0, std::nan("")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << std::hexfloat << c.position << " + " << c.step);
        // The speed is 1.0, so the time step passed in is the step added to the position.
        auto& vessel = Make<2>({RowDef{0, 1, 0, 1, 1.0, c.position, 0.0, {}}});
        vessel.table.AdvanceSequences(vessel, c.step);
        const double expected = std::fmod(c.position + c.step * 1.0, 1.0);
        const double got = vessel.table.Row(0).position;
        // NaN is unequal to itself, so it needs a test of its own.
        if (std::isnan(expected)) {
            EXPECT_TRUE(std::isnan(got));
        } else {
            EXPECT_EQ(got, expected);
            // 0.0 and -0.0 compare equal, so the sign has to be checked apart from the value.
            EXPECT_EQ(std::signbit(got), std::signbit(expected));
        }
        W().DestroyVessel(handle_);
    }
}

TEST_F(AnimSequenceTest, AdvanceEntersTheEndStateOneStepAfterReachingTheEnd)
{
    // Three steps of 0.1 from 0.95: the first is cut to 1.0 in state 1, the second turns the state
    // to 2 and sets the animation once more, and the third does nothing.
    auto& vessel = Make<5>({RestingRow(), RowDef{0, 0, kKeyK, 1, 0.1, 0.95, 0.0, {}}});
    const UINT anim = vessel.table.Row(1).animation;

    vessel.table.AdvanceSequences(vessel, 1.0);
    EXPECT_EQ(vessel.table.Row(1).state, 1);
    ASSERT_EQ(W().Log().size(), 1u);
    ExpectSetAnimation(0, anim, 1.0);

    W().Log().Clear();
    vessel.table.AdvanceSequences(vessel, 1.0);
    EXPECT_EQ(vessel.table.Row(1).state, 2);
    ASSERT_EQ(W().Log().size(), 1u);
    ExpectSetAnimation(0, anim, 1.0);

    W().Log().Clear();
    vessel.table.AdvanceSequences(vessel, 1.0);
    EXPECT_EQ(W().Log().size(), 0u);
}

TEST_F(AnimSequenceTest, AdvanceSetsEveryMovingRowInRowOrder)
{
    // Rows 1 and 3 move in opposite directions with a resting row between them: 0.0 + 0.2 * 0.5 =
    // 0.1 and 0.5 - 0.1 * 0.5 = 0.45.
    auto& vessel = Make<5>({RestingRow(), RowDef{0, 0, 0, 1, 0.2, 0.0, 0.0, {}}, RestingRow(),
                            RowDef{0, 0, 0, -1, 0.1, 0.5, 0.0, {}}, RestingRow()});

    vessel.table.AdvanceSequences(vessel, 0.5);

    ASSERT_EQ(W().Log().size(), 2u);
    ExpectSetAnimation(0, vessel.table.Row(1).animation, 0.1);
    ExpectSetAnimation(1, vessel.table.Row(3).animation, 0.45);
}

// The same row gives the same answer whether it is the only moving row (then
// moved on a path of its own) or other rows move before or after it.
TEST_F(AnimSequenceTest, ARowMovesTheSameAloneOrBesideOtherMovingRows)
{
    const double below1 = std::nextafter(1.0, 0.0), below2 = std::nextafter(2.0, 0.0);
    // Plain rows inside, at and beyond their ends, then continuous rows whose sums land on or near
    // whole numbers. With a time step of 0.5, a speed of 25 takes 0.5 to 13.0, which wraps to 0,
    // and a speed of -3 takes 0.0 to -1.5, which wraps to -0.5.
    const RowDef rows[] = {
        {0, 0, 0, 1, 0.1, 0.2, 0.0, {}},          {0, 0, 0, 1, 0.1, 0.95, 0.0, {}},   {0, 0, 0, 1, 0.1, 1.0, 0.0, {}},
        {0, 0, 0, -1, 0.1, 0.5, 0.0, {}},         {0, 0, 0, -1, 0.1, 0.05, 0.0, {}},  {0, 0, 0, -1, 0.1, 0.0, 0.0, {}},
        {0, 0, 0, 1, 0.1, 1.5, 0.0, {}},          {0, 0, 0, -1, 0.1, -0.5, 0.0, {}},  {0, 1, 0, 1, 0.1, 0.97, 0.0, {}},
        {0, 1, 0, -1, 0.1, 0.2, 0.0, {}},         {0, 1, 0, 1, 1.0, below1, 0.0, {}}, {0, 1, 0, 1, 1.0, 1.0, 0.0, {}},
        {0, 1, 0, 1, 1.0, below2 - 1.0, 0.0, {}}, {0, 1, 0, 1, 1.0, -0.0, 0.0, {}},   {0, 1, 0, 1, 25.0, 0.5, 0.0, {}},
        {0, 1, 0, 1, -3.0, 0.0, 0.0, {}},         {0, 1, 0, 1, -0.5, -0.0, 0.0, {}},  {0, 1, 0, 1, -0.0, -0.0, 0.0, {}},
        {0, 1, 0, 1, 1e17, 0.0, 0.0, {}},
    };
    // It moves from 0.25 to 0.25 + 0.2 * 0.5 = 0.35 in one step.
    const RowDef companion{0, 1, 0, 1, 0.2, 0.25, 0.0, {}};
    // Where the other moving row stands in a table of 5 rows with the row
    // under test in the middle: nowhere, before it, after it.
    const int companionRows[] = {-1, 0, 4};
    for (const RowDef& row : rows) {
        // The row alone in a table of 2 rows gives the expected answer.
        auto& single = Make<2>({row});
        single.table.AdvanceSequences(single, 0.5);
        // Taken by value, because the vessel and its table are destroyed on the next line. Of this
        // copy the test then reads just the state and the position.
        const AnimSequence expected = single.table.Row(0);
        W().DestroyVessel(handle_);

        for (bool anyTable : {false, true}) {
            for (int at : companionRows) {
                SCOPED_TRACE(::testing::Message()
                             << "state " << row.state << ", position " << std::hexfloat << row.position << ", speed "
                             << row.speed << ", other row at " << at << (anyTable ? ", any table" : ""));
                std::vector<RowDef> defs(5, RestingRow());
                defs[2] = row;
                if (at >= 0) defs[static_cast<size_t>(at)] = companion;
                auto& vessel = Make<5>(defs);

                if (anyTable) {
                    // The cast makes the call go through AnimSequenceTable, which does not carry
                    // the number of rows in its type.
                    static_cast<AnimSequenceTable&>(vessel.table).AdvanceSequences(vessel, 0.5);
                } else {
                    vessel.table.AdvanceSequences(vessel, 0.5);
                }

                const AnimSequence& got = vessel.table.Row(2);
                EXPECT_EQ(got.state, expected.state);
                // Compared exactly, since both tables must do the same arithmetic; a tolerance
                // would hide a path that rounds differently.
                EXPECT_EQ(got.position, expected.position);
                EXPECT_EQ(std::signbit(got.position), std::signbit(expected.position));
                ASSERT_EQ(W().Log().size(), at >= 0 ? 2u : 1u);
                // Calls are logged in row order. The row under test is row 2, so a companion in
                // row 0 pushes its call to entry 1, and one in row 4 leaves it at entry 0.
                const std::size_t own = at == 0 ? 1u : 0u;
                ExpectSetAnimation(own, got.animation, expected.position);
                if (at >= 0) {
                    EXPECT_NEAR(vessel.table.Row(at).position, 0.35, 1e-12);
                    ExpectSetAnimation(1 - own, vessel.table.Row(at).animation, 0.35);
                }
                W().DestroyVessel(handle_);
            }
        }
    }
}

// A row at rest anywhere is passed over, and a lone moving row is moved
// wherever it stands, the last row included; alike through a table of a
// known number of rows and through the operations of any table.
TEST_F(AnimSequenceTest, ALoneMovingRowIsFoundAtAnyPlace)
{
    for (bool anyTable : {false, true}) {
        // -1 stands for a table in which no row moves, where no host call may be made.
        for (int at = -1; at < 5; ++at) {
            SCOPED_TRACE(::testing::Message() << "moving row " << at << (anyTable ? ", any table" : ""));
            std::vector<RowDef> defs(5, RestingRow());
            if (at >= 0) defs[static_cast<size_t>(at)] = RowDef{0, 0, 0, 1, 0.2, 0.0, 0.0, {}};
            auto& vessel = Make<5>(defs);

            if (anyTable) {
                static_cast<AnimSequenceTable&>(vessel.table).AdvanceSequences(vessel, 0.5);
            } else {
                vessel.table.AdvanceSequences(vessel, 0.5);
            }

            ASSERT_EQ(W().Log().size(), at >= 0 ? 1u : 0u);
            if (at >= 0) ExpectSetAnimation(0, vessel.table.Row(at).animation, 0.1);
            // An exact comparison holds here: halving 0.2 loses nothing and gives the same double
            // as 0.1.
            for (int i = 0; i < 5; ++i) EXPECT_EQ(vessel.table.Row(i).position, i == at ? 0.1 : 0.0) << "row " << i;
            W().DestroyVessel(handle_);
        }
    }
}

// ---- Toggling --------------------------------------------------------------

TEST_F(AnimSequenceTest, ToggleTurnsEveryStateIntoTheNext)
{
    struct ToggleCase {
        int continuous;
        int state;
        int stateAfter;
    };
    // A plain row turns -2 and -1 into 1, 1 and 2 into -1, and any other state, 0 included, into
    // 2. A continuous row switches between running and stopped: 0 becomes 1 and all else becomes
    // 0.
    const ToggleCase cases[] = {
        {0, -2, 1}, {0, -1, 1}, {0, 0, 2}, {0, 1, -1}, {0, 2, -1}, {0, 7, 2},
        {0, -5, 2}, {1, 0, 1},  {1, 1, 0}, {1, -1, 0}, {1, 2, 0},  {1, 7, 0},
    };
    for (const ToggleCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << "continuous " << c.continuous << ", state " << c.state);
        auto& vessel = Make<2>({RowDef{0, c.continuous, kKeyK, c.state, 0.1, 0.5, 0.0, {}}});

        vessel.table.ToggleSequencesByKey(kKeyK);

        EXPECT_EQ(vessel.table.Row(0).state, c.stateAfter);
        EXPECT_EQ(vessel.table.Row(0).position, 0.5);
        // Toggling changes the state alone; the host hears of the row at the next advance.
        EXPECT_EQ(W().Log().size(), 0u);
        W().DestroyVessel(handle_);
    }
}

TEST_F(AnimSequenceTest, ToggleChangesEveryUnlockedRowOfTheKeyOnly)
{
    // Row 0 rests and row 2 is moving, both on K; row 1 has another key, row 3 is locked and row 4
    // has key 0. The last three must keep state -2 through both presses.
    auto& vessel = Make<5>({RowDef{0, 0, kKeyK, -2, 0.1, 0.0, 0.0, {}}, RowDef{0, 0, kKeyG, -2, 0.1, 0.0, 0.0, {}},
                            RowDef{0, 0, kKeyK, 1, 0.1, 0.4, 0.0, {}}, RowDef{1, 0, kKeyK, -2, 0.1, 0.0, 0.0, {}},
                            RowDef{0, 0, 0, -2, 0.1, 0.0, 0.0, {}}});

    vessel.table.ToggleSequencesByKey(kKeyK);
    const int afterFirst[] = {1, -2, -1, -2, -2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(vessel.table.Row(i).state, afterFirst[i]) << "row " << i;

    vessel.table.ToggleSequencesByKey(kKeyK);
    // The second press turns the rows round in mid-course, 1 to -1 and -1 to 1; it does not bring
    // row 0 back to its first state, -2.
    const int afterSecond[] = {-1, -2, 1, -2, -2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(vessel.table.Row(i).state, afterSecond[i]) << "row " << i;
    EXPECT_EQ(W().Log().size(), 0u);
}

// ---- Reading scenario lines -----------------------------------------------

struct ReadCase {
    int rows;  // 5 or 2
    const char* line;
    // Whether the table claims the line. The prefix ANIM_ in either case is enough, even when the
    // row number is missing, malformed or out of range; such a line is claimed and changes
    // nothing.
    bool consumed;
    int row;  // the row changed, -1 for none
    // The state and position expected afterwards; they are not looked at when row is -1.
    int state;
    double position;
};

TEST_F(AnimSequenceTest, ReadSequenceLineAcceptsItsLinesAndLeavesMissingFieldsUnchanged)
{
    // Every row starts at state -2, position 0.25.
    const ReadCase cases[] = {
        {5, "ANIM_0 -1 0.3000", true, 0, -1, 0.3},
        {5, "anim_2 2 1.0000", true, 2, 2, 1.0},
        {5, "ANIM_3 -1 0.5000", true, 3, -1, 0.5},
        {5, "ANIM_4 1 1.5000", true, 4, 1, 1.5},  // out of range, kept
        {5, "ANIM_7 1 0.5", true, -1, 0, 0.0},
        {2, "ANIM_1 1 0.5000", true, 1, 1, 0.5},
        {2, "ANIM_2 1 0.5000", true, -1, 0, 0.0},
        {5, "ANIM_-1 1 0.5", true, -1, 0, 0.0},
        {5, "ANIM_99999999999 1 0.5", true, -1, 0, 0.0},
        {5, "ANIM_4294967296 1 0.5", true, -1, 0, 0.0},  // not an int, though 0 in its low bits
        {5, "ANIM_x", true, -1, 0, 0.0},
        {5, "ANIM_", true, -1, 0, 0.0},
        {5, "ANIM_1  1  0.5", true, 1, 1, 0.5},
        {5, "ANIM_1\t1\t0.5", true, 1, 1, 0.5},
        {5, "ANIM_01 1 0.5", true, 1, 1, 0.5},
        {5, "ANIM_09 1 0.5", true, -1, 0, 0.0},  // decimal 9, not 0 followed by 9
        {5, "ANIM_0 100 0.5", true, 0, 100, 0.5},
        {5, "ANIM_0 -12 0.5", true, 0, -12, 0.5},
        {5, "ANIM_0 1 nan", true, 0, 1, 0.25},
        {5, "ANIM_0 1 inf", true, 0, 1, 0.25},
        {5, "ANIM_0 1 -1e999", true, 0, 1, 0.25},
        {5, "ANIM_0 1 x", true, 0, 1, 0.25},
        {5, "ANIM_0 1", true, 0, 1, 0.25},
        {5, "ANIM_0", true, 0, -2, 0.25},
        {5, "ANIM_0 x 0.5", true, 0, -2, 0.5},  // the state does not parse, the position does
        {5, "ANIM_0 - 0.5", true, 0, -2, 0.5},
        {5, "ANIM_0 x", true, 0, -2, 0.25},
        {5, "ANIM_0 x y", true, 0, -2, 0.25},
        {5, "ANIM", false, -1, 0, 0.0},
        {5, "ANIMX0 1 0.5", false, -1, 0, 0.0},
        {5, " ANIM_0 1 0.5", false, -1, 0, 0.0},
        {5, "LAUNCHTIME 51544.5", false, -1, 0, 0.0},
        {5, "", false, -1, 0, 0.0},
    };
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.line);
        // Both sizes are read through the common base, so that one loop can check either table.
        AnimSequenceTable* table = nullptr;
        VESSEL* vessel = nullptr;
        // A start of 0.25 differs from both ends and from the positions in the lines, so a field
        // left alone can be told from one that was read.
        std::vector<RowDef> rows(5, RowDef{0, 0, 0, -2, 0.1, 0.25, 0.0, {}});
        if (c.rows == 5) {
            auto& v = Make<5>(rows);
            table = &v.table;
            vessel = &v;
        } else {
            auto& v = Make<2>(rows);
            table = &v.table;
            vessel = &v;
        }

        EXPECT_EQ(table->ReadSequenceLine(*vessel, c.line), c.consumed);

        for (int i = 0; i < table->RowCount(); ++i) {
            const bool changed = i == c.row;
            EXPECT_EQ(table->Row(i).state, changed ? c.state : -2) << "row " << i;
            EXPECT_EQ(table->Row(i).position, changed ? c.position : 0.25) << "row " << i;
        }
        // A line that names an existing row sets its animation once even if no field could be
        // read: "ANIM_0" alone sends the old 0.25 again.
        ASSERT_EQ(W().Log().size(), c.row >= 0 ? 1u : 0u);
        if (c.row >= 0) ExpectSetAnimation(0, table->Row(c.row).animation, c.position);
        W().DestroyVessel(handle_);
    }
}

// ---- Writing scenario lines -------------------------------------------------

TEST_F(AnimSequenceTest, WriteSequenceLinesSavesEveryRowAsStateAndPosition)
{
    Make<5>({});
    const std::vector<std::string> fresh = W().SaveVessel(handle_);
    // The log still holds the write calls behind the returned lines, so the item name and its
    // value can be checked apart from the finished line.
    const std::vector<vhost::Call> written = W().Log().Named("oapiWriteScenario_string");
    ASSERT_EQ(written.size(), 5u);
    for (size_t i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        // The scenario file handle, the item name and the value text.
        ASSERT_EQ(written[i].args.size(), 3u);
        EXPECT_EQ(written[i].args[1], Arg::Text("ANIM_" + std::to_string(i)));
        EXPECT_EQ(written[i].args[2], Arg::Text("-2 0.0000"));
    }
    EXPECT_EQ(fresh, (std::vector<std::string>{"ANIM_0 -2 0.0000", "ANIM_1 -2 0.0000", "ANIM_2 -2 0.0000",
                                               "ANIM_3 -2 0.0000", "ANIM_4 -2 0.0000"}));
}

TEST_F(AnimSequenceTest, WrittenLinesReadBackUnchanged)
{
    struct WriteCase {
        int state;
        double position;
        // Null where the text is too long to spell out; it is then built with snprintf below.
        const char* line;
    };
    const WriteCase cases[] = {
        {2, 1.0, "ANIM_0 2 1.0000"},
        {-1, 0.3, "ANIM_1 -1 0.3000"},
        {1, 0.123456, "ANIM_2 1 0.1235"},
        {100, 1e20, "ANIM_3 100 100000000000000000000.0000"},
        {-2, -1e300, nullptr},  // the whole number, however long
    };
    auto& vessel = Make<5>({});
    for (int i = 0; i < 5; ++i) {
        // The rows are set directly, past the checks of any reader, so that unusual states and
        // positions reach the writer.
        vessel.table.Row(i).state = cases[i].state;
        vessel.table.Row(i).position = cases[i].position;
    }
    const std::vector<std::string> lines = W().SaveVessel(handle_);
    ASSERT_EQ(lines.size(), 5u);
    // Stops before row 4, whose expected text is null.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(lines[static_cast<size_t>(i)], cases[i].line);
    // -1e300 prints 301 digits before the point, so the line takes 317 characters and fits with
    // room to spare.
    char longest[512];
    std::snprintf(longest, sizeof longest, "ANIM_4 -2 %0.4f", -1e300);
    EXPECT_EQ(lines[4], longest);

    auto& reread = Make<2>({});
    W().Log().Clear();
    // The line of row 1 also fits a table of two rows. Positions are saved with four decimals, so
    // 0.3 comes back as the same double, while 0.123456 was saved as 0.1235 and would not.
    EXPECT_TRUE(reread.table.ReadSequenceLine(reread, lines[1].c_str()));
    EXPECT_EQ(reread.table.Row(1).state, -1);
    EXPECT_EQ(reread.table.Row(1).position, 0.3);
    ASSERT_EQ(W().Log().size(), 1u);
    ExpectSetAnimation(0, reread.table.Row(1).animation, 0.3);
}

}  // namespace
