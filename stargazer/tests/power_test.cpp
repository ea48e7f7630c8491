// power_test.cpp - the shadow test and the battery update on the real
// module, as the per-step driver runs them in the first step after loading.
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

const vhost::Vec3 kSunlit{kEarthDistance_m - 7e6, 0, 0};   // between the Sun and Earth
const vhost::Vec3 kShadow{kEarthDistance_m + 7e6, 0, 0};   // behind Earth, on the axis
const vhost::Vec3 kBeside{kEarthDistance_m + 7e6, 0, 2e7}; // behind Earth, outside the cone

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
        OBJHANDLE h = SetUpCraft({std::string("BATTERY ") + c.battery, std::string("SUNTRACKING ") + c.tracking}, c.pos);
        W().Step(1.0);
        EXPECT_EQ(SavedValue(h, "BATTERY"), c.expected);
    }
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

}  // namespace
}  // namespace stargazer_test
