// stages_test.cpp - configuration stages: the parts shed at load (real
// module), the cover jettison (linked class, called directly; the B key is
// in keys_test.cpp) and the clean-up of the released cover (real module).
#include <cmath>

#include "stargazer_fixture.h"

namespace stargazer_test {
namespace {

using StargazerStagesTest = StargazerFixture;

// Compares component by component, so a failure names the axis as well as the label in what. At
// coordinates near 3e7 m doubles are about 4e-9 apart, so 1e-6 leaves room for rounding yet shows
// a real offset.
void ExpectNear(const vhost::Vec3& actual, const vhost::Vec3& expected, const char* what)
{
    EXPECT_NEAR(actual.x, expected.x, 1e-6) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-6) << what;
    EXPECT_NEAR(actual.z, expected.z, 1e-6) << what;
}

// Stages add up: each one repeats the removals of the stage below it and sets the mass once, after
// the last removal; stage 0 makes neither call. Going up, the mass falls by 1, 2, 1 and 2 kg, so
// stage 2 gives 19 - 1 - 2 = 16.
TEST_F(StargazerStagesTest, LoadAppliesTheStage)
{
    const struct {
        int stage;
        std::vector<std::string> calls;  // mesh removals and mass, in order
        double emptyMass_kg;
    } cases[] = {
        {0, {}, 19},
        {1, {"DelMesh(3, false)", "SetEmptyMass(18)"}, 18},
        {2, {"DelMesh(3, false)", "DelMesh(4, false)", "SetEmptyMass(16)"}, 16},
        {3, {"DelMesh(3, false)", "DelMesh(4, false)", "DelMesh(2, false)", "SetEmptyMass(15)"}, 15},
        {4,
         {"DelMesh(3, false)", "DelMesh(4, false)", "DelMesh(2, false)", "DelMesh(1, false)", "SetEmptyMass(13)"},
         13},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stage);
        NewWorld();
        OBJHANDLE h = Load({"SPAWNSTATUS " + std::to_string(c.stage)});
        ExpectCalls(vhost::test::CallsNamed(CallsInside("SG", "clbkLoadStateEx"), {"DelMesh", "SetEmptyMass"}),
                    c.calls);

        const vhost::VesselRecord& r = W().Record(h);
        EXPECT_DOUBLE_EQ(r.emptyMass_kg, c.emptyMass_kg);
        // Stage 4 sheds meshes 3, 4, 2 and 1; these two must outlast it.
        EXPECT_FALSE(r.meshes.at(0).deleted);  // body
        EXPECT_FALSE(r.meshes.at(5).deleted);  // sight
    }
}

class StargazerJettisonTest : public StargazerFixture {
protected:
    // A spacecraft in orbit of "Earth", turned a quarter turn about global x
    // so that its +z axis points along global -y.
    OBJHANDLE SetUpCraft()
    {
        // Must come before Load, which makes the vessel from the class registered by then; Linked
        // casts the result to this program's Stargazer.
        UseLinkedClass();
        vhost::Body& earth = W().AddBody("Earth", 6371010.0, 5.97e24, earthPos_);
        OBJHANDLE h = Load({});
        W().SetSurfaceRef(h, vhost::World::HandleOf(earth));
        W().SetPosition(h, craftPos_);
        W().SetVelocity(h, craftVel_);
        W().SetRotation(h, rot_);
        return h;
    }

    // Earth is kept off the origin, so mixing up positions relative to Earth with global ones
    // would shift the cover by this vector.
    const vhost::Vec3 earthPos_{1e7, 2e7, 3e7};
    const vhost::Vec3 craftPos_{1e7 + 7e6, 2e7, 3e7};
    const vhost::Vec3 craftVel_{0, 100, 7500};
    // The columns are the spacecraft's axes in global coordinates. The third is (0, -1, 0), so the
    // local offset (0, 0, 2.1552) becomes (0, -2.1552, 0); with unturned axes a forgotten rotation
    // would go unnoticed.
    const vhost::Mat3 rot_ = vhost::Mat3::FromColumns({1, 0, 0}, {0, 0, 1}, {0, -1, 0});
};

TEST_F(StargazerJettisonTest, ReleasesTheCoverAsAVessel)
{
    OBJHANDLE h = SetUpCraft();
    Log().Clear();
    Linked(h).JettisonCover();

    // Keeps host calls made for the spacecraft or for no vessel, so that calls belonging to the
    // new cover don't enter the compared sequence.
    std::vector<vhost::Call> calls;
    for (const vhost::Call& c : Log().Calls())
        if (c.kind == vhost::Call::HostCall && (c.vessel == "SG" || c.vessel.empty())) calls.push_back(c);
    const std::vector<std::string> expected = {
        "DelMesh(3, false)",         "SetEmptyMass(18)",       "GetStatusEx()",
        "Local2Rel((0, 0, 2.1552))", "GlobalRot((0, 0, 1.3))", "oapiCreateVesselEx(\"baylid\", \"baylid\", ptr)",
    };
    ExpectCalls(calls, expected);

    EXPECT_TRUE(W().Record(h).meshes.at(3).deleted);
    EXPECT_DOUBLE_EQ(W().Record(h).emptyMass_kg, 18.0);
    ASSERT_EQ(LiveVesselsNamed("baylid"), 1);
    OBJHANDLE cover = nullptr;
    for (OBJHANDLE v : W().Vessels())
        if (W().Record(v).name == "baylid") cover = v;
    ASSERT_NE(cover, nullptr);
    const vhost::VesselRecord& c = W().Record(cover);
    EXPECT_EQ(c.className, "baylid");
    // At the cover's place, 1.3 m/s faster along the spacecraft's +z (global -y).
    ExpectNear(W().GlobalPosition(cover), craftPos_ + vhost::Vec3{0, -2.1552, 0}, "position");
    ExpectNear(W().GlobalVelocity(cover), craftVel_ + vhost::Vec3{0, -1.3, 0}, "velocity");
    for (int col = 0; col < 3; ++col) ExpectNear(c.Rot().Column(col), rot_.Column(col), "orientation");

    EXPECT_EQ(SavedValue(h, "SPAWNSTATUS"), "1");
}

TEST_F(StargazerJettisonTest, ReloadAfterJettisonAppliesStageOneWithoutANewCover)
{
    OBJHANDLE h = SetUpCraft();
    Linked(h).JettisonCover();
    const std::vector<std::string> saved = W().SaveVessel(h);
    // Load below makes a vessel named SG again, so the old one goes first. The released cover
    // stays in the world, which is why one is still expected at the end.
    W().DestroyVessel(h);
    // Drops the jettison's own oapiCreateVesselEx from the log, or the count of 0 below would
    // fail.
    Log().Clear();

    OBJHANDLE again = Load(saved);
    ExpectCalls(vhost::test::CallsNamed(CallsInside("SG", "clbkLoadStateEx"), {"DelMesh", "SetEmptyMass"}),
                {"DelMesh(3, false)", "SetEmptyMass(18)"});
    EXPECT_DOUBLE_EQ(W().Record(again).emptyMass_kg, 18.0);
    EXPECT_EQ(Log().Count("oapiCreateVesselEx"), 0u);
    EXPECT_EQ(LiveVesselsNamed("baylid"), 1);
}

TEST_F(StargazerStagesTest, DeletesTheCoverBeyond3000m)
{
    const struct {
        double distance_m;
        bool deleted;
    } cases[] = {{0.0, false}, {2999.0, false}, {3000.0, false}, {3000.01, true}, {250000.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.distance_m);
        NewWorld();
        OBJHANDLE h = Load({});
        OBJHANDLE cover = W().CreateVessel("baylid", "baylid");
        ASSERT_NE(cover, nullptr) << W().LastError();
        W().SetPosition(h, {100, 200, 300});
        // Just x differs, and in whole metres the subtraction is exact: 3100 - 100 is 3000, which
        // is not beyond the limit and keeps the cover, while 3000.01 deletes it.
        W().SetPosition(cover, vhost::Vec3{100 + c.distance_m, 200, 300});
        Log().Clear();
        W().Step(1.0);
        EXPECT_EQ(W().IsLiveVessel(cover), !c.deleted);
        if (c.deleted) {
            ExpectCalls(Log().Named("oapiDeleteVessel"), {"oapiDeleteVessel(obj(\"baylid\"), null)"});
        } else {
            ExpectCalls(Log().Named("oapiDeleteVessel"), {});
        }
        EXPECT_TRUE(W().IsLiveVessel(h));
    }
}

TEST_F(StargazerStagesTest, CleanUpWithoutCoverDeletesNothing)
{
    Load({});
    Log().Clear();
    W().Step(1.0);
    // One lookup by name shows that the clean-up did run; without this check the zero deletions
    // would also pass if it were skipped.
    EXPECT_EQ(Log().Count("oapiGetObjectByName"), 1u);
    EXPECT_EQ(Log().Count("oapiDeleteVessel"), 0u);
}

}  // namespace
}  // namespace stargazer_test
