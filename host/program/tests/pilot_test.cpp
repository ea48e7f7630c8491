// The pilot flies the spacecraft through the vessel-host program: a key
// script on the real Stargazer module deploys the panels, releases the
// cover, switches the views, moves the arm and grapples and releases a
// payload (the Payload test module) floating just ahead of the capsule.
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "integration_fixture.h"
#include "vessel_api.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

// The spacecraft in a 145 km orbit with its axes along the global ones
// (+z along the velocity), the payload's centre 3.5 m ahead of it: within
// the two vessels' sizes of the capsule point (0, 0, 0.896), its own point
// 0.5 m behind its centre, 2.1 m from the capsule point.
const char* const kScenario =
    "BEGIN_ENVIRONMENT\n"
    "  System Sol\n"
    "  Date MJD 56300.52\n"
    "END_ENVIRONMENT\n"
    "BEGIN_FOCUS\n"
    "  Ship Stargazer\n"
    "END_FOCUS\n"
    "BEGIN_SHIPS\n"
    "Stargazer:Stargazer\n"
    "  STATUS Orbiting Earth\n"
    "  RPOS 6516010 0 0\n"
    "  RVEL 0 0 7821.283295\n"
    "  AROT 0 0 0\n"
    "END\n"
    "Payload:Payload\n"
    "  STATUS Orbiting Earth\n"
    "  RPOS 6516010 0 3.5\n"
    "  RVEL 0 0 7821.283295\n"
    "  AROT 0 0 0\n"
    "END\n"
    "END_SHIPS\n";

const char* const kKeys =
    "1   G                          # the panels run out\n"
    "2   B                          # the cover is released\n"
    "3   V                          # telescope view\n"
    "4   V                          # back to the normal view\n"
    "5   M                          # aiming view\n"
    "6   M                          # back\n"
    "7   SPACE                      # arm mode\n"
    "8   LSHIFT+NUMPAD2  hold 2.5   # the shoulder to 45 degrees\n"
    "11  SPACE\n"
    "12  A                          # attach mode\n"
    "13  LSHIFT+NUMPAD0             # grapple\n"
    "16  RSHIFT+NUMPAD0             # release\n"
    "17  A\n";

// The lines of one vessel's block in a saved scenario.
std::vector<std::string> Block(const std::string& scenario, const std::string& header)
{
    std::vector<std::string> lines;
    std::istringstream in(scenario);
    bool inside = false;
    for (std::string line; std::getline(in, line);) {
        if (line == header) {
            inside = true;
        } else if (inside && line == "END") {
            break;
        } else if (inside) {
            lines.push_back(line.substr(line.find_first_not_of(' ')));
        }
    }
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line)
{
    for (const std::string& l : lines)
        if (l == line) return true;
    return false;
}

VECTOR3 Rpos(const std::vector<std::string>& block)
{
    VECTOR3 r{0, 0, 0};
    for (const std::string& l : block)
        if (l.compare(0, 5, "RPOS ") == 0) std::istringstream(l.substr(5)) >> r.x >> r.y >> r.z;
    return r;
}

class PilotTest : public IntegrationTest {
protected:
    // Flies the scenario with the keys until t_s; the saved scenario.
    std::string FlyUntil(double t_s, const fs::path& out)
    {
        const fs::path scenario = Work() / "pilot.scn", keys = Work() / "pilot.keys";
        WriteText(scenario, kScenario);
        WriteText(keys, kKeys);
        std::string err;
        EXPECT_EQ(RunProgram({scenario.string(), "--time", std::to_string(t_s), "--keys", keys.string(), "--calls",
                              "--out", out.string()},
                             &err),
                  0)
            << err;
        return ReadText(out / "final.scn");
    }
};

TEST_F(PilotTest, TheKeysFlyTheSpacecraft)
{
    // While grappled (after 13 s) and after the release (16 s).
    const fs::path grappled = Work() / "grappled", released = Work() / "released";
    const std::string during = FlyUntil(15, grappled);
    const std::string after = FlyUntil(20, released);

    // The panels are out, the cover has gone and the arm stands at 45
    // degrees, stopped.
    const std::vector<std::string> craft = Block(after, "Stargazer:Stargazer");
    EXPECT_TRUE(Has(craft, "ANIM_1 2 1.0000"));
    EXPECT_TRUE(Has(craft, "SPAWNSTATUS 1"));
    EXPECT_TRUE(Has(craft, "ANIM_3 0 0.5000"));

    // The cover flies on as a vessel of its own, ahead along the
    // spacecraft's +z (here the direction of flight) and still moving away
    // (slowed by the thin air at this height, which brakes the light cover
    // more than the spacecraft).
    const std::vector<std::string> coverThen = Block(during, "baylid:baylid");
    const std::vector<std::string> cover = Block(after, "baylid:baylid");
    ASSERT_FALSE(coverThen.empty());
    ASSERT_FALSE(cover.empty());
    const VECTOR3 aheadThen = Rpos(coverThen) - Rpos(Block(during, "Stargazer:Stargazer"));
    const VECTOR3 ahead = Rpos(cover) - Rpos(craft);
    EXPECT_GT(aheadThen.z, 10.0);
    EXPECT_GT(ahead.z, aheadThen.z + 1.0);
    EXPECT_LT(std::hypot(ahead.x, ahead.y), 0.1 * ahead.z);

    // The views changed the camera at their keys.
    const std::string calls = ReadText(released / "calls.log");
    for (const char* call : {
             "3.000 call Stargazer oapiCameraSetAperture(0.00174533)\n",  // 0.1 degrees
             "3.000 call Stargazer SetCameraOffset((0, 0, 1.5))\n",
             "4.000 call Stargazer oapiCameraSetAperture(0.436332)\n",  // 25 degrees
             "5.000 call Stargazer oapiCameraSetAperture(0.0174533)\n",  // 1 degree
             "5.000 call Stargazer SetThrusterMax0(th20, 1.8)\n",
             "6.000 call Stargazer SetThrusterMax0(th20, 18)\n",
         })
        EXPECT_NE(calls.find(call), std::string::npos) << call;

    // The debug line showed the arm and the selected attachment point.
    const std::string debug = ReadText(released / "debug.log");
    EXPECT_NE(debug.find(" Robotic Arm: shoulder (45.000)\n"), std::string::npos) << debug;
    EXPECT_NE(debug.find(" Attach:CAPSULA:CAPSULA\n"), std::string::npos) << debug;

    // The payload was attached at the capsule point and moved with the
    // spacecraft; released without a push, it stays close by.
    EXPECT_TRUE(Has(Block(during, "Payload:Payload"), "ATTACHED 0:0,Stargazer"));
    const std::vector<std::string> payload = Block(after, "Payload:Payload");
    ASSERT_FALSE(payload.empty());
    for (const std::string& line : payload) EXPECT_NE(line.compare(0, 8, "ATTACHED"), 0) << line;
    EXPECT_NEAR(length(Rpos(payload) - Rpos(craft)), 3.5, 0.05);
    EXPECT_NE(calls.find("13.000 call Stargazer AttachChild(obj(\"Payload\"), at0, at0)\n"), std::string::npos);
    EXPECT_NE(calls.find("16.000 call Stargazer DetachChild(at0, 0)\n"), std::string::npos);
}

}  // namespace
}  // namespace integration
