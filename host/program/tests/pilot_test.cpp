// The pilot flies the spacecraft through the vessel-host program: a key
// script on the real Stargazer module deploys the panels, releases the
// cover, switches the views, moves the arm and grapples and releases a
// payload (the Payload test module) floating just ahead of the capsule;
// starts the CAM run and sun tracking; and sends the telescope's data to the
// ground station (the real Outpost module) passing below, with the
// spacecraft's and the station's displays drawn on the way.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "integration_fixture.h"
#include "meeting_scenario.h"
#include "output/hud_output.h"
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

// The three numbers of a block's line with that key ("RPOS ", "AROT ").
VECTOR3 Triple(const std::vector<std::string>& block, const std::string& key)
{
    VECTOR3 r{0, 0, 0};
    for (const std::string& l : block)
        if (l.compare(0, key.size(), key) == 0) std::istringstream(l.substr(key.size())) >> r.x >> r.y >> r.z;
    return r;
}

VECTOR3 Rpos(const std::vector<std::string>& block) { return Triple(block, "RPOS "); }

// A saved attitude derived from a rotation is exact to a few units in the
// last digit of its degrees.
void ExpectArot(const std::vector<std::string>& block, const VECTOR3& deg)
{
    const VECTOR3 got = Triple(block, "AROT ");
    EXPECT_NEAR(got.x, deg.x, 1e-9);
    EXPECT_NEAR(got.y, deg.y, 1e-9);
    EXPECT_NEAR(got.z, deg.z, 1e-9);
}

class PilotTest : public IntegrationTest {
protected:
    // Runs a scenario with a key script and further options; the saved
    // scenario.
    std::string Fly(const char* scenario, const char* keys, std::vector<std::string> options, const fs::path& out)
    {
        const fs::path scenarioFile = Work() / "flight.scn", keyFile = Work() / "flight.keys";
        WriteText(scenarioFile, scenario);
        WriteText(keyFile, keys);
        std::vector<std::string> args = {scenarioFile.string(), "--keys", keyFile.string(), "--out", out.string()};
        args.insert(args.end(), options.begin(), options.end());
        std::string err;
        EXPECT_EQ(RunProgram(args, &err), 0) << err;
        return ReadText(out / "final.scn");
    }

    // Flies the scenario with the keys until t_s; the saved scenario.
    std::string FlyUntil(double t_s, const fs::path& out)
    {
        return Fly(kScenario, kKeys, {"--time", std::to_string(t_s), "--calls"}, out);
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
             "4.000 call Stargazer oapiCameraSetAperture(0.436332)\n",   // 25 degrees
             "5.000 call Stargazer oapiCameraSetAperture(0.0174533)\n",  // 1 degree
             "5.000 call Stargazer SetThrusterMax0(th20, 1.8)\n",
             "6.000 call Stargazer SetThrusterMax0(th20, 18)\n",
         })
        EXPECT_NE(calls.find(call), std::string::npos) << call;

    // The debug line showed the arm and the selected attachment point.
    const std::string debug = ReadText(released / "debug.log");
    EXPECT_NE(debug.find(" Robotic Arm: shoulder (45.000)\n"), std::string::npos) << debug;
    EXPECT_NE(debug.find(" Attach:CAPSULA:CAPSULA\n"), std::string::npos) << debug;
    // Each line whenever it changed, the blank line after each mode too:
    // in turn the arm's lines, a blank one, the attachment's, a blank one.
    std::vector<std::string> shown;
    std::istringstream debugLines(debug);
    for (std::string line; std::getline(debugLines, line);) {
        if (line.empty() || line[0] == '#') continue;
        const std::string text = line.substr(line.find(' ') + 1);
        const std::string kind = text.empty() ? "blank" : text.substr(0, text.find(':'));
        if (shown.empty() || shown.back() != kind) shown.push_back(kind);
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"Robotic Arm", "blank", "Attach", "blank"})) << debug;

    // The payload was attached at the capsule point and moved with the
    // spacecraft; released without a push, it stays close by.
    // Grappled, it stands at the capsule point (0, 0, 0.896), its own point
    // 0.5 m behind its centre facing the capsule point's +z, its axes the
    // spacecraft's (still the global ones): its centre is 1.396 m ahead.
    const std::vector<std::string> craftThen = Block(during, "Stargazer:Stargazer");
    const std::vector<std::string> payloadThen = Block(during, "Payload:Payload");
    EXPECT_TRUE(Has(payloadThen, "ATTACHED 0:0,Stargazer"));
    ExpectArot(craftThen, _V(0, 0, 0));
    ExpectArot(payloadThen, _V(0, 0, 0));
    const VECTOR3 grappledAt = Rpos(payloadThen) - Rpos(craftThen);
    EXPECT_NEAR(grappledAt.x, 0, 2e-6);
    EXPECT_NEAR(grappledAt.y, 0, 2e-6);
    EXPECT_NEAR(grappledAt.z, 1.396, 2e-6);  // within the hand values' rounding
    const std::vector<std::string> payload = Block(after, "Payload:Payload");
    ASSERT_FALSE(payload.empty());
    for (const std::string& line : payload) EXPECT_NE(line.compare(0, 8, "ATTACHED"), 0) << line;
    EXPECT_NEAR(length(Rpos(payload) - Rpos(craft)), 1.396, 0.01);
    EXPECT_NE(calls.find("13.000 call Stargazer AttachChild(obj(\"Payload\"), at0, at0)\n"), std::string::npos);
    EXPECT_NE(calls.find("16.000 call Stargazer DetachChild(at0, 0)\n"), std::string::npos);
}

TEST_F(PilotTest, TheSpacecraftReleasesItselfFromItsParent)
{
    // The spacecraft starts attached by its point "XS" to the pad of a
    // station floating in orbit with its axes along the global ones; the
    // pilot selects that point (attachment 1) and releases it.
    const char* const scenario =
        "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 56300.52\nEND_ENVIRONMENT\n"
        "BEGIN_FOCUS\n  Ship Stargazer\nEND_FOCUS\n"
        "BEGIN_SHIPS\n"
        "Outpost:Outpost\n  STATUS Orbiting Earth\n  RPOS 7000000 0 0\n  RVEL 0 0 7546.053290\n"
        "  AROT 0 0 0\nEND\n"
        "Stargazer:Stargazer\n  STATUS Orbiting Earth\n  RPOS 0 0 0\n  ATTACHED 0:0,Outpost\nEND\n"
        "END_SHIPS\n";
    const char* const keys =
        "1  A                # attach mode\n"
        "2  LSHIFT+NUMPAD6   # the point for a parent\n"
        "3  LSHIFT+NUMPAD0   # release\n";
    const fs::path held = Work() / "held", free = Work() / "free";
    const std::string during = Fly(scenario, keys, {"--time", "2.5", "--calls"}, held);
    const std::string after = Fly(scenario, keys, {"--time", "3.5", "--calls"}, free);

    // Attached, it stands at the pad: the pad (30.636, -0.109, 6.5996) on
    // the station pointing +z with rotation -x, "XS" (3.492, 0.641, 73.48)
    // on the spacecraft pointing +y with rotation -x.  The spacecraft's +y
    // faces the station's -z and its -x the station's -x, so its z is the
    // station's +y: a quarter turn about x (AROT -90 0 0).  XS lies at
    // (3.492, 73.48, -0.641) from its centre in the station's axes, the
    // centre at the pad less that: (27.144, -73.589, 7.2406).
    const std::vector<std::string> craftThen = Block(during, "Stargazer:Stargazer");
    EXPECT_TRUE(Has(craftThen, "ATTACHED 0:0,Outpost"));
    ExpectArot(craftThen, _V(-90, 0, 0));
    const VECTOR3 offset = Rpos(craftThen) - Rpos(Block(during, "Outpost:Outpost"));
    EXPECT_NEAR(offset.x, 27.144, 2e-6);  // within the hand values' rounding
    EXPECT_NEAR(offset.y, -73.589, 2e-6);
    EXPECT_NEAR(offset.z, 7.2406, 2e-6);
    const std::vector<std::string> craft = Block(after, "Stargazer:Stargazer");
    ASSERT_FALSE(craft.empty());
    for (const std::string& line : craft) EXPECT_NE(line.compare(0, 8, "ATTACHED"), 0) << line;
    EXPECT_NE(ReadText(free / "calls.log").find("3.000 call Stargazer DetachChild(at1, 0)\n"), std::string::npos);
}

// The values a run set on one of the spacecraft's animations, from its call
// log: (time, state) in order.
std::vector<std::pair<double, double>> AnimationStates(const std::string& calls, int animation)
{
    const std::string call = " call Stargazer SetAnimation(" + std::to_string(animation) + ", ";
    std::vector<std::pair<double, double>> states;
    for (const std::string& line : Lines(calls)) {
        const std::size_t at = line.find(call);
        if (at == std::string::npos) continue;
        states.emplace_back(std::stod(line.substr(0, at)), std::stod(line.substr(at + call.size())));
    }
    return states;
}

TEST_F(PilotTest, KStartsTheCamRunAndShiftCWithThePanelsOutStartsSunTracking)
{
    // Shift+C while the panels are still running out does nothing (if it
    // switched tracking on, the second press would switch it off again);
    // K starts the CAM run, a second K after the run leaves it where it is.
    const char* const keys =
        "1    G          # the panels run out\n"
        "1.5  LSHIFT+C   # too early\n"
        "3    K          # the CAM run\n"
        "9    K\n"
        "15   LSHIFT+C   # the panels are out: tracking on\n";
    const fs::path out = Work() / "out";
    const std::string saved = Fly(kScenario, keys, {"--time", "25", "--calls"}, out);
    const std::vector<std::string> craft = Block(saved, "Stargazer:Stargazer");
    EXPECT_TRUE(Has(craft, "ANIM_1 2 1.0000"));
    EXPECT_TRUE(Has(craft, "CAM 1.000000"));
    EXPECT_TRUE(Has(craft, "SUNTRACKING 1.000000"));
    // The second K reversed the sequence the key runs, back at rest.
    EXPECT_TRUE(Has(craft, "ANIM_0 -2 0.0000"));

    // The spacecraft's sixth and seventh animations (handles 5 and 6) are
    // the panels' sun tracking and the CAM, set in every step.
    const std::string calls = ReadText(out / "calls.log");
    const auto cam = AnimationStates(calls, 6);
    const auto panels = AnimationStates(calls, 5);
    ASSERT_EQ(cam.size(), 220u);  // from the step after K to 25 s
    ASSERT_EQ(panels.size(), 250u);
    // The CAM runs from the step after K at 0.5 per second, reaches 1 after
    // 2 s and stays there through the second K.
    EXPECT_NEAR(cam.front().first, 3.1, 1e-9);
    EXPECT_NEAR(cam.front().second, 0.05, 1e-9);
    for (const auto& [t_s, state] : cam) EXPECT_NEAR(state, std::min(1.0, (t_s - 3.0) * 0.5), 1e-6) << t_s;
    // The panels stand still until tracking is on at 15 s, then turn at
    // 0.005 of a turn per second toward the Sun.
    for (const auto& [t_s, state] : panels) EXPECT_NEAR(state, std::max(0.0, (t_s - 15.0) * 0.005), 1e-6) << t_s;
}

using stargazer_test::kMeetingScenario;

// S switches the transmitter on, S again starts sending; on the way the
// pilot looks through the aiming view and the telescope view.
const char* const kTransferKeys =
    "1   S\n"
    "2   S\n"
    "14  M   # aiming view\n"
    "15  M\n"
    "16  V   # telescope view\n"
    "17  V\n";

class TransferTest : public PilotTest {
protected:
    // Flies the meeting on a 500 x 400 viewport (the display's layout: text
    // at x = 10, the transmitter line at y = 260, the bar's frame from
    // (10, 283) to (160, 303)) with the displays asked for.
    void SetUp() override
    {
        PilotTest::SetUp();
        out_ = Work() / "out";
        Fly(kMeetingScenario, kTransferKeys,
            {"--time", "26", "--viewport", "500x400", "--calls", "--hud", "12", "--hud", "14.5", "--hud", "16.5",
             "--hud", "1.5@Outpost", "--hud", "26@Outpost"},
            out_);
    }

    std::string Out(const char* file) const { return ReadText(out_ / file); }

    fs::path out_;
};

TEST_F(TransferTest, TwoPressesOfSOverTheStationCompleteATransfer)
{
    // Message 18 to the station in every step from the one after the second
    // S, its whole percent rising from 0 to 100 in 100 / (20 s + d / c) at
    // a strength near 100: 201 steps of 0.1 s, the last at 22.1 s.
    std::vector<int> progress;
    double last_s = 0;
    for (const std::string& line : Lines(Out("messages.log"))) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream in(line);
        double t_s = 0;
        std::string sender, receiver;
        int id = 0, prm = 0;
        in >> t_s >> sender >> receiver >> id >> prm;
        EXPECT_EQ(sender + " " + receiver + " " + std::to_string(id), "Stargazer Outpost 18") << line;
        if (progress.empty()) {
            EXPECT_NEAR(t_s, 2.1, 1e-9);
        }
        progress.push_back(prm);
        last_s = t_s;
    }
    ASSERT_GT(progress.size(), 195u);
    EXPECT_LT(progress.size(), 205u);
    EXPECT_NEAR(last_s, 2.0 + 0.1 * static_cast<double>(progress.size()), 1e-6);
    EXPECT_EQ(progress.front(), 0);
    for (std::size_t i = 1; i < progress.size(); ++i) EXPECT_LE(progress[i - 1], progress[i]) << i;
    EXPECT_EQ(progress.back(), 100);
    EXPECT_EQ(progress[progress.size() - 2], 99);

    // One report of thirteen lines in the root's configuration folder, from
    // about 500 km at the end of the transfer.
    const std::vector<std::string> report = Lines(ReadText(Root() / "Config" / "RZ7" / "sendreport.txt"));
    ASSERT_EQ(report.size(), 13u);
    EXPECT_EQ(report[4], "Data Transmission Report - RZ7 to Ground");
    EXPECT_EQ(report[5], "Result = successfull");
    const std::string mjdItem = "Transmission Occurred at Time [MJD] = ";
    const std::string distanceItem = "Transmission Occurred from a distance of [km] = ";
    ASSERT_EQ(report[6].compare(0, mjdItem.size(), mjdItem), 0) << report[6];
    ASSERT_EQ(report[7].compare(0, distanceItem.size(), distanceItem), 0) << report[7];
    EXPECT_NEAR(std::stod(report[6].substr(mjdItem.size())), 56300.52 + last_s / 86400, 2e-6);
    EXPECT_NEAR(std::stod(report[7].substr(distanceItem.size())), 500, 5);

    // The station waited before the transfer and shows its end.
    EXPECT_EQ(Out("hud-1.5@Outpost.txt"), "10 100 0x00ff00 WAITING FOR TELESCOPE CONNECTION\n");
    EXPECT_EQ(Out("hud-26@Outpost.txt"), "10 100 0x00ff00 ACQUIRING DATA FROM TELESCOPE 101 %\n");
}

TEST_F(TransferTest, TheDisplayShowsTheRunningTransferTheReticleAndNothingInTheTelescopeView)
{
    // 10 s into the transfer: half sent, at the strength of the link.
    const std::vector<std::string> during = Lines(Out("hud-12.txt"));
    ASSERT_EQ(during.size(), 9u);
    const std::string status = "10 260 0x00ff00 Transmitting status: ";
    ASSERT_EQ(during.back().compare(0, status.size(), status), 0) << during.back();
    double sent_pct = 0, strength_pct = 0;
    ASSERT_EQ(std::sscanf(during.back().c_str() + status.size(), "%lf %% - Signal Strength: %lf %%", &sent_pct,
                          &strength_pct),
              2)
        << during.back();
    EXPECT_NEAR(sent_pct, 50, 0.5);
    EXPECT_GT(strength_pct, 99);
    EXPECT_LE(strength_pct, 100);

    // The display is drawn in the mode the view set: the standard one, the
    // aiming view's docking display, and none in the telescope view, where
    // the spacecraft draws nothing at all.
    const std::string calls = Out("calls.log");
    EXPECT_NE(calls.find("12.000 callback Stargazer clbkDrawHUD(1)\n"), std::string::npos);
    EXPECT_NE(calls.find("14.500 callback Stargazer clbkDrawHUD(3)\n"), std::string::npos);
    EXPECT_EQ(calls.find("16.500 callback Stargazer clbkDrawHUD"), std::string::npos);
    EXPECT_NE(calls.find("16.000 call Stargazer oapiSetHUDMode(0)\n"), std::string::npos);
    EXPECT_EQ(Out("hud-16.5.txt"), "");
    // The aiming view shows the same column, the transfer further on.
    const std::vector<std::string> aiming = Lines(Out("hud-14.5.txt"));
    ASSERT_EQ(aiming.size(), 9u);
    EXPECT_EQ(aiming.back().compare(0, status.size(), status), 0) << aiming.back();

    if (!vhost::HudPicturesAvailable()) return;
    const std::uint32_t green = 0x00FF00;
    const vhost::HudPicture bar = ReadPicture(out_ / "hud-12.png");
    const std::uint32_t background = bar.At(490, 390);
    EXPECT_NE(background, green);
    // The frame from (10, 283) to (160, 303), filled to about x = 85.
    EXPECT_EQ(bar.At(50, 293), green);
    EXPECT_EQ(bar.At(80, 293), green);
    EXPECT_EQ(bar.At(120, 293), background);
    EXPECT_EQ(bar.At(120, 283), green);
    EXPECT_EQ(bar.At(160, 293), green);
    // No reticle: its vertical line would stand at x = 250 from y = 40 to
    // 360, its horizontal one at y = 200 from x = 50 to 450.
    EXPECT_EQ(bar.At(250, 350), background);
    EXPECT_EQ(bar.At(440, 200), background);

    const vhost::HudPicture reticle = ReadPicture(out_ / "hud-14.5.png");
    EXPECT_EQ(reticle.At(250, 350), green);
    EXPECT_EQ(reticle.At(250, 45), green);
    EXPECT_EQ(reticle.At(440, 200), green);
    EXPECT_EQ(reticle.At(300, 350), background);
    EXPECT_EQ(reticle.At(250, 370), background);  // below the vertical line's end
    EXPECT_EQ(reticle.At(80, 293), green);        // the bar is still there

    // The telescope view: the picture is the background alone.
    const vhost::HudPicture telescope = ReadPicture(out_ / "hud-16.5.png");
    ASSERT_EQ(telescope.pixels.size(), 500u * 400u);
    std::size_t drawn = 0;
    for (std::uint32_t p : telescope.pixels) drawn += p != background;
    EXPECT_EQ(drawn, 0u);
}

// The host calls answered through the call log and the fault host (--calls)
// or straight (without it) give the same answers: the meeting, its
// transfer and all, flown both ways saves the same scenario, debug lines and
// messages.
TEST_F(PilotTest, AFlightWithTheCallLogSavesWhatOneWithoutItSaves)
{
    const fs::path with = Work() / "with", without = Work() / "without";
    Fly(kMeetingScenario, kTransferKeys, {"--time", "26", "--calls"}, with);
    Fly(kMeetingScenario, kTransferKeys, {"--time", "26"}, without);
    ASSERT_TRUE(fs::exists(with / "calls.log"));
    for (const char* file : {"final.scn", "debug.log", "messages.log"}) {
        const std::string text = ReadText(with / file);
        EXPECT_FALSE(text.empty()) << file;
        EXPECT_EQ(text, ReadText(without / file)) << file;
    }
}

}  // namespace
}  // namespace integration
