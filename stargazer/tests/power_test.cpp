// power_test.cpp - the shadow test and the battery update on the real
// module, as the per-step driver runs them in the first step after loading;
// the panels' sun tracking and the CAM run, each step of the driver.
#include <cmath>

#include "angles.h"
#include "stargazer_fixture.h"

namespace stargazer_test {
namespace {

const double kSunRadius_m = 6.96e8;
const double kEarthRadius_m = 6371010.0;
const double kEarthDistance_m = 1.5e11;

class StargazerPowerTest : public StargazerFixture {
protected:
    // The Sun at the origin, Earth on the +x axis, the spacecraft around
    // Earth at craftPos.
    OBJHANDLE SetUpCraft(const std::vector<std::string>& lines, const vhost::Vec3& craftPos)
    {
        W().AddBody("Sun", kSunRadius_m, 1.989e30, {0, 0, 0});
        vhost::Body& earth = W().AddBody("Earth", kEarthRadius_m, 5.97e24, {kEarthDistance_m, 0, 0});
        OBJHANDLE h = Load(lines);
        W().SetSurfaceRef(h, vhost::World::HandleOf(earth));
        W().SetPosition(h, craftPos);
        return h;
    }
};

const vhost::Vec3 kSunlit{kEarthDistance_m - 7e6, 0, 0};    // between the Sun and Earth
const vhost::Vec3 kShadow{kEarthDistance_m + 7e6, 0, 0};    // behind Earth, on the axis
const vhost::Vec3 kBeside{kEarthDistance_m + 7e6, 0, 2e7};  // behind Earth, outside the cone

TEST_F(StargazerPowerTest, BatteryUpdateRules)
{
    const struct {
        const char* name;
        const char* battery;
        const char* tracking;
        vhost::Vec3 pos;
        const char* expected;
    } cases[] = {
        {"sunlight, tracking off", "50", "0", kSunlit, "50.010000"},
        {"sunlight, tracking on", "50", "1", kSunlit, "50.050000"},
        {"outside the shadow cone", "50", "0", kBeside, "50.010000"},
        {"charge near full is limited", "99.97", "1", kSunlit, "100.000000"},
        {"full charge in sunlight stays", "100", "1", kSunlit, "100.000000"},
        {"shadow drains", "50", "1", kShadow, "49.900000"},
        {"drain below 0 is limited", "0.05", "0", kShadow, "0.000000"},
        {"empty battery in shadow stays", "0", "0", kShadow, "0.000000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        OBJHANDLE h =
            SetUpCraft({std::string("BATTERY ") + c.battery, std::string("SUNTRACKING ") + c.tracking}, c.pos);
        W().Step(1.0);
        EXPECT_EQ(SavedValue(h, "BATTERY"), c.expected);
    }
}

TEST_F(StargazerPowerTest, OnTheShadowAxisARoundedCosineAboveOneStillMeansShadow)
{
    // Behind Earth on the line from the Sun: the rounded cosine of the angle
    // at the Sun comes out above 1, where acos has no value; kept at 1 the
    // angle is 0 and the spacecraft is in shadow.
    const vhost::Vec3 earthPos = {1.48e11, -2e9, -4e6};
    W().AddBody("Sun", kSunRadius_m, 1.989e30, {0, 0, 0});
    vhost::Body& earth = W().AddBody("Earth", kEarthRadius_m, 5.97e24, earthPos);
    OBJHANDLE h = Load({"BATTERY 50"});
    W().SetSurfaceRef(h, vhost::World::HandleOf(earth));
    W().SetPosition(h, earthPos * 1.0001);
    const vhost::Vec3 q = W().GlobalPosition(h);
    ASSERT_GT(vhost::phys::Dot(vhost::phys::Unit(q), vhost::phys::Unit(earthPos)), 1.0);  // the case this test is about

    W().Step(1.0);
    EXPECT_EQ(SavedValue(h, "BATTERY"), "49.900000");
}

TEST_F(StargazerPowerTest, ShadowTestWithoutSunIsNeverInShadow)
{
    UseLinkedClass();
    OBJHANDLE h = Load({});
    Stargazer& sg = Linked(h);
    sg.inShadow_ = true;
    EXPECT_FALSE(sg.UpdateShadow(nullptr, h, nullptr));
    EXPECT_FALSE(sg.inShadow_);
}

// The spacecraft of the class linked in, alone, with its own axes the
// global ones; the global origin (where the tracking takes the Sun to be) is
// seen from it in the direction -position.
class StargazerTrackingTest : public StargazerFixture {
protected:
    Stargazer& SetUpCraft(const vhost::Vec3& pos, double tracking)
    {
        NewWorld();
        UseLinkedClass();
        craft_ = Load({});
        W().SetPosition(craft_, pos);
        Stargazer& sg = Linked(craft_);
        sg.sunTracking_ = tracking;
        return sg;
    }
    // The calls setting the sun-tracking animation (5).
    std::vector<vhost::Call> PanelCalls() const { return AnimationCalls(5); }
    OBJHANDLE craft_ = nullptr;
};

const double kFar_m = 1e11;
// A latitude far below a rounding step of the cosine: cos(lat) is exactly 1.
const double kTinyLat_m = 1.0;

TEST_F(StargazerTrackingTest, TargetFollowsTheOriginsDirectionInTheCraftsAxes)
{
    const struct {
        const char* name;
        vhost::Vec3 pos;  // the origin is seen along -pos
        double tracking;
        double target;  // (theta + pi) / (2 pi)
    } cases[] = {
        {"lng 90, lat 0", {0, 0, -kFar_m}, 1, 0.5},
        {"lng -90, lat 0", {0, 0, kFar_m}, 1, 1.0},
        {"lng -90, lat just above 0", {0, -kTinyLat_m, kFar_m}, 1, 1.0},
        {"lng -90, lat just below 0", {0, kTinyLat_m, kFar_m}, 1, 0.0},
        {"lng 0, lat 0: theta = pi/2", {-kFar_m, 0, 0}, 1, 0.75},
        {"lng 0, lat -30: theta = -pi/2", {-kFar_m * std::cos(kPi / 6), kFar_m * std::sin(kPi / 6), 0}, 1, 0.25},
        {"tracking off", {0, 0, kFar_m}, 0, 0.0},
    };
    // Started a little below the target the angle rises by one step (2 s at
    // 0.005 per second), a little above it falls: the target lies between.
    const double kStep = 0.01;
    const double kOffset = 0.001;
    for (const auto& c : cases) {
        for (double side : {-1.0, 1.0}) {
            SCOPED_TRACE(std::string(c.name) + (side < 0 ? ", from below" : ", from above"));
            Stargazer& sg = SetUpCraft(c.pos, c.tracking);
            sg.panelAngle_ = c.target + side * kOffset;
            W().Step(2.0);
            EXPECT_NEAR(sg.panelAngle_, c.target + side * kOffset - side * kStep, 1e-12);
        }
    }
}

TEST_F(StargazerTrackingTest, PanelsMoveOneStepAndAreShownBelowTimeAcceleration1000)
{
    const struct {
        double warp;
        const char* shown;
    } cases[] = {{1, "SetAnimation(5, 0.31)"},
                 {999.999, "SetAnimation(5, 0.31)"},
                 {1000, "SetAnimation(5, 0)"},
                 {10000, "SetAnimation(5, 0)"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.warp);
        Stargazer& sg = SetUpCraft({0, 0, -kFar_m}, 1);  // target 0.5
        sg.panelAngle_ = 0.3;
        W().SetTimeAcceleration(c.warp);
        Log().Clear();
        W().Step(2.0);
        EXPECT_NEAR(sg.panelAngle_, 0.31, 1e-12);  // moving at any time acceleration
        ExpectCalls(PanelCalls(), {c.shown});
    }
}

TEST_F(StargazerTrackingTest, NearTheTargetTheAngleSwingsWithinOneStepAndRestsOnIt)
{
    Stargazer& sg = SetUpCraft({0, 0, -kFar_m}, 1);  // target 0.5, exactly
    sg.panelAngle_ = 0.4925;
    const double after[] = {0.4975, 0.5025, 0.4975, 0.5025};
    for (double expected : after) {
        W().Step(1.0);
        EXPECT_NEAR(sg.panelAngle_, expected, 1e-12);
    }
    sg.panelAngle_ = 0.5;
    W().Step(1.0);
    EXPECT_EQ(sg.panelAngle_, 0.5);
}

class StargazerCamTest : public StargazerFixture {
protected:
    // The calls setting the CAM animation (6).
    std::vector<vhost::Call> CamCalls() const { return AnimationCalls(6); }
};

TEST_F(StargazerCamTest, StartedRunTakesTwoSecondsThenHolds)
{
    const struct {
        const char* name;
        double start;
        std::vector<const char*> shown;  // after each 0.5 s step
        const char* saved;
    } cases[] = {
        {"from rest",
         0.0,
         {"SetAnimation(6, 0.25)", "SetAnimation(6, 0.5)", "SetAnimation(6, 0.75)", "SetAnimation(6, 1)",
          "SetAnimation(6, 1)", "SetAnimation(6, 1)"},
         "1.000000"},
        {"from 0.005 the last step passes 1",
         0.005,
         {"SetAnimation(6, 0.255)", "SetAnimation(6, 0.505)", "SetAnimation(6, 0.755)", "SetAnimation(6, 1.005)",
          "SetAnimation(6, 1.005)", "SetAnimation(6, 1.005)"},
         "1.005000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        UseLinkedClass();
        OBJHANDLE h = Load({});
        Stargazer& sg = Linked(h);
        sg.camPosition_ = c.start;
        sg.camRunStarted_ = 1;
        for (const char* shown : c.shown) {
            Log().Clear();
            W().Step(0.5);
            ExpectCalls(CamCalls(), {shown});
        }
        EXPECT_EQ(SavedValue(h, "CAM"), c.saved);
    }
}

TEST_F(StargazerCamTest, WithoutAStartedRunTheCamIsLeftAloneBelowOne)
{
    // Loaded mid-run the run is not started (its flag is not saved): the
    // animation is neither set nor advanced.  At 1 it is set every step.
    const struct {
        const char* line;
        std::size_t setsPerStep;
        const char* saved;
    } cases[] = {{"CAM 0", 0, "0.000000"}, {"CAM 0.4", 0, "0.400000"}, {"CAM 1", 1, "1.000000"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        NewWorld();
        OBJHANDLE h = Load({c.line});
        for (int i = 0; i < 3; ++i) {
            Log().Clear();
            W().Step(0.5);
            EXPECT_EQ(CamCalls().size(), c.setsPerStep);
        }
        EXPECT_EQ(SavedValue(h, "CAM"), c.saved);
    }
}

}  // namespace
}  // namespace stargazer_test
