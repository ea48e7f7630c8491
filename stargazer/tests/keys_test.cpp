// keys_test.cpp - the pilot's keys and the camera views (linked class, so
// that the fields the keys change can be read): one table of key events
// with the keyboard state they arrive in and the state changes they make,
// and the order of the calls of each view set-up.
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "angles.h"
#include "key_codes.h"
#include "stargazer_fixture.h"

namespace stargazer_test {
namespace {

// Index 0 is the main engine, so loops over the thrusters that change with the aiming view start
// at 1 and cover 20 of these. Take reads all 21 through at(), which throws if the craft has fewer.
const int kThrusters = 21;

// Six significant digits, not six decimals, so a component such as 0.513 prints unpadded. A
// component of -0 would print as "-0" and differ from 0.
std::string Vec(const VECTOR3& v)
{
    std::ostringstream out;
    out << std::setprecision(6) << "(" << v.x << ", " << v.y << ", " << v.z << ")";
    return out.str();
}

// What a key can change: the spacecraft's fields, its sequence rows, its
// thrusters, its camera settings in the host and the covers released.
struct Snap {
    // Row 0 is toggled by K and row 1, the solar panels, by G. State 1 runs a row out and -1 runs
    // it back.
    int seqState[Stargazer::kSequenceRows];
    double seqPos[Stargazer::kSequenceRows];
    // These switches are doubles in the spacecraft too, so the snapshot keeps odd values such as
    // 0.5 or 2.0 that the unknown-flag cases put there.
    double sunTracking, camRunStarted, telescopeView, aimingView;
    int configStage, transmitterState;
    bool sending;
    int armMode, selectedJoint, armLineClear, attachMode, selectedAttachment, attachLineClear;
    // The maximum thrust of each thruster, not the thrust it is giving at the moment.
    double thrust_N[kThrusters];
    // A count of live vessels in the world rather than a field of the spacecraft. It rises from 0
    // to 1 when the cover is released.
    int covers;
    // Take converts the host's radians to degrees, so the expected values can be written as short
    // numbers such as 25 or 0.1.
    double cockpitPolar_deg, cockpitAzimuth_deg;
    VECTOR3 cameraDir, cameraOffset_m;
    double aperture_deg;
    int hudMode;
    int bodyVisibility, sightVisibility;
};

// One line per field; doubles to six significant digits, which is the
// tolerance of the comparison (every expected value is a short constant).
std::string Describe(const Snap& s)
{
    // This text is the whole comparison: a field missing here is never checked, even if Take fills
    // it. A new member of Snap therefore has to be added both there and here.
    std::ostringstream out;
    // The precision stays set on the stream for the doubles that follow. It absorbs the rounding
    // of the round trip from degrees to radians and back, so an aperture of 0.1 degrees still
    // prints as 0.1.
    out << std::setprecision(6);
    for (int r = 0; r < Stargazer::kSequenceRows; ++r)
        out << "sequence " << r << ": state " << s.seqState[r] << " position " << s.seqPos[r] << "\n";
    out << "sun tracking " << s.sunTracking << "\nCAM run started " << s.camRunStarted << "\ntelescope view "
        << s.telescopeView << "\naiming view " << s.aimingView << "\nstage " << s.configStage << "\ntransmitter "
        << s.transmitterState << " sending " << s.sending << "\narm mode " << s.armMode << " joint " << s.selectedJoint
        << " clear " << s.armLineClear << "\nattach mode " << s.attachMode << " point " << s.selectedAttachment
        << " clear " << s.attachLineClear << "\nthrust";
    for (double t : s.thrust_N) out << " " << t;
    out << "\ncovers " << s.covers << "\ncockpit direction " << s.cockpitPolar_deg << " " << s.cockpitAzimuth_deg
        << "\ncamera direction " << Vec(s.cameraDir) << "\ncamera offset " << Vec(s.cameraOffset_m) << "\naperture "
        << s.aperture_deg << "\ndisplay mode " << s.hudMode << "\nmesh visibility: body " << s.bodyVisibility
        << " sight " << s.sightVisibility << "\n";
    return out.str();
}

// The settings of each view, from the table of views.
void NormalView(Snap& s)
{
    // Both view flags are cleared here, but thrust is left alone. Leaving the telescope view
    // therefore keeps whatever thruster limit was set, and the cases that leave through M add the
    // 18 N themselves.
    s.cockpitPolar_deg = 0;
    s.cockpitAzimuth_deg = 0;
    s.cameraDir = {0, 0, 1};
    s.cameraOffset_m = {0, 0, 0};
    s.aperture_deg = 25;
    s.bodyVisibility = 1;
    s.hudMode = 2;
    s.aimingView = 0;
    s.telescopeView = 0;
    s.sightVisibility = 0;
}
// Sets just the five values that V changes. Cockpit direction, camera direction, body visibility
// and the aiming flag keep their values, so V pressed over the aiming view leaves aimingView at 1
// and the body mesh at 3.
void TelescopeView(Snap& s)
{
    s.aperture_deg = 0.1;
    s.cameraOffset_m = {0, 0, 1.5};
    s.sightVisibility = 2;
    s.hudMode = 0;
    s.telescopeView = 1;
}
// The telescope flag and the sight mesh are not touched, so they survive when this is applied over
// the telescope view. Aperture, offset and display mode are overwritten, which makes the order of
// the two calls matter.
void AimingView(Snap& s)
{
    s.cockpitPolar_deg = 0;
    s.cockpitAzimuth_deg = 0;
    s.cameraDir = {0, 0, 1};
    s.cameraOffset_m = {0, 0.8, 0.513};
    s.aperture_deg = 1;
    s.bodyVisibility = 3;
    s.hudMode = 3;
    s.aimingView = 1;
}
// Starts at 1 so that thruster 0 keeps the value of the snapshot; a change to the main engine
// would then show up as a difference.
void AllButTheMainEngine(Snap& s, double thrust_N)
{
    for (int i = 1; i < kThrusters; ++i) s.thrust_N[i] = thrust_N;
}

// One key event: the step taken before it (0: none), the key (0: no event,
// only the step), whether it goes down, the other keys held, the changes
// expected from before the step to after the event, and whether the event
// must make no host call at all (a command that does nothing asks the host
// for nothing either).
struct Event {
    // The expected changes must include what this step does, because the snapshot is taken before
    // it.
    double step_s;
    DWORD key;
    bool down;
    std::vector<DWORD> held;
    // A plain function pointer, so the lambdas in the table cannot capture anything. They edit a
    // copy of the state before the event, and whatever they leave alone is expected to stay the
    // same.
    void (*expect)(Snap&);
    // Covers host calls made inside the key callback, not those of a preceding step. It defaults
    // to false so that most rows can leave it out.
    bool noCall = false;
};

// The events of a case run on one spacecraft, each starting from the state the last one left.
// Cases share nothing, since a new world is made for each.
struct KeyCase {
    const char* name;
    void (*setUp)(Stargazer&);
    std::vector<Event> events;
};

void NoSetUp(Stargazer&) {}
// Leaves the copy as it was, so the event passes only if no field of the snapshot changed.
void NoChange(Snap&) {}

using keys::A;
using keys::B;
using keys::C;
using keys::G;
using keys::K;
using keys::LSHIFT;
using keys::M;
using keys::NUMPAD4;
using keys::NUMPAD6;
using keys::RSHIFT;
using keys::S;
using keys::SPACE;
using keys::V;

// Many rows hold S as a probe. The transmitter is the last of the numbered steps and a new craft
// has it at 0, so a change to 1 shows that the handling reached the end, and no change shows that
// an earlier step stopped it.
const KeyCase kKeyCases[] = {
    // Step 3: the sequence toggles.
    {"G twice: the panels run out, then back from where they are",
     NoSetUp,
     {{0, G, true, {}, [](Snap& s) { s.seqState[1] = 1; }},
      {1.0,
       G,
       true,
       {},
       [](Snap& s) {
           // The 1 s step moves the panels from 0 to 0.1 before G is pressed; the key then only
           // reverses the direction.
           s.seqPos[1] = 0.1;
           // The next step brings the position back to 0, but the state is expected to remain -1,
           // as that event changes the position alone.
           s.seqState[1] = -1;
       }},
      {1.0, 0, true, {}, [](Snap& s) { s.seqPos[1] = 0; }}}},
    {"Holding V while pressing G toggles the panels and the telescope view",
     NoSetUp,
     {{0,
       G,
       true,
       {V},
       [](Snap& s) {
           // The handler looks at the keyboard state for all its commands, so a held V acts
           // although the event is for G.
           s.seqState[1] = 1;
           TelescopeView(s);
       }}}},

    // Step 4: sun tracking.
    {"Shift+C with the panels at 0.89 does nothing",
     [](Stargazer& sg) { sg.sequences_.Row(1).position = 0.89; },
     {{0, C, true, {LSHIFT}, NoChange}}},
    {"Shift+C with the panels at 0.9 switches tracking on, then off",
     [](Stargazer& sg) { sg.sequences_.Row(1).position = 0.9; },
     {{0, C, true, {LSHIFT}, [](Snap& s) { s.sunTracking = 1; }},
      {0, C, true, {RSHIFT}, [](Snap& s) { s.sunTracking = 0; }}}},
    {"Shift+C with the panels not out ends the handling",
     [](Stargazer& sg) { sg.sequences_.Row(1).position = 0.5; },
     {{0, C, true, {LSHIFT, S}, NoChange}}},
    {"Shift+C with an unknown tracking switch ends the handling",
     [](Stargazer& sg) {
         // With the panels fully out the position test passes, which leaves the switch value of
         // 0.5 as the reason the handling ends.
         sg.sequences_.Row(1).position = 1.0;
         sg.sunTracking_ = 0.5;
     },
     {{0, C, true, {LSHIFT, S}, NoChange}}},
    {"C without Shift is no command: the handling goes on",
     [](Stargazer& sg) { sg.sequences_.Row(1).position = 1.0; },
     {{0, C, true, {S}, [](Snap& s) { s.transmitterState = 1; }}}},

    // Step 5: the cover.
    {"B twice releases the cover once; the handling goes on after the release",
     NoSetUp,
     {{0,
       B,
       true,
       {S},
       [](Snap& s) {
           // Stage 0 becomes 1 and a cover vessel appears. The transmitter change shows that S was
           // still handled in the same event.
           s.configStage = 1;
           s.covers = 1;
           s.transmitterState = 1;
       }},
      // The host would refuse a second cover of that name: only the calls
      // show whether the release was tried again.
      {0, B, true, {}, NoChange, true}}},
    {"B at stage 2 does nothing and the handling goes on",
     [](Stargazer& sg) { sg.configStage_ = 2; },
     {{0, B, true, {S}, [](Snap& s) { s.transmitterState = 1; }, true}}},
    {"B at stage 4 ends the handling", [](Stargazer& sg) { sg.configStage_ = 4; }, {{0, B, true, {S}, NoChange}}},

    // Step 6: the CAM run.
    {"K on a fresh spacecraft starts sequence 0 and the CAM run",
     NoSetUp,
     {{0,
       K,
       true,
       {},
       [](Snap& s) {
           s.seqState[0] = 1;
           s.camRunStarted = 1;
       }}}},
    {"K with the CAM at 0.01 starts the run",
     [](Stargazer& sg) { sg.camPosition_ = 0.01; },
     {{0,
       K,
       true,
       {},
       [](Snap& s) {
           // The limit is inclusive: 0.01 starts the run and 0.0100001 does not. Sequence 0 is
           // toggled in both cases, so the toggle does not depend on the run starting.
           s.seqState[0] = 1;
           s.camRunStarted = 1;
       }}}},
    {"K with the CAM at 0.0100001 does not start the run and ends the handling",
     [](Stargazer& sg) { sg.camPosition_ = 0.0100001; },
     {{0, K, true, {S}, [](Snap& s) { s.seqState[0] = 1; }}}},
    {"K with the CAM at 0.02 does not start the run and ends the handling",
     [](Stargazer& sg) { sg.camPosition_ = 0.02; },
     {{0, K, true, {S}, [](Snap& s) { s.seqState[0] = 1; }}}},
    {"K again once the CAM has moved reverses sequence 0, does not restart the run and ends the handling",
     [](Stargazer& sg) {
         // With the row already running out, the toggle has to give -1. The position of 0.5 is
         // past the 0.01 limit, so no new run may start.
         sg.sequences_.Row(0).state = 1;
         sg.camPosition_ = 0.5;  // a run saved half-way and loaded again
     },
     {{0, K, true, {S}, [](Snap& s) { s.seqState[0] = -1; }}}},

    // Step 7: the telescope view.
    {"V sets up the telescope view, V again resets the view",
     NoSetUp,
     {{0, V, true, {}, TelescopeView}, {0, V, true, {}, NormalView}}},
    {"V with an unknown view flag ends the handling",
     [](Stargazer& sg) { sg.telescopeView_ = 0.5; },
     {{0, V, true, {S}, NoChange}}},

    // Step 8: the aiming view.
    {"M then M: 1.8 N in between and 18 N after for every thruster but the main engine",
     NoSetUp,
     {{0,
       M,
       true,
       {},
       [](Snap& s) {
           AimingView(s);
           // The view settings and the thruster limit are separate changes, because V alters the
           // first without the second.
           AllButTheMainEngine(s, 1.8);
       }},
      {0,
       M,
       true,
       {},
       [](Snap& s) {
           NormalView(s);
           AllButTheMainEngine(s, 18);
       }}}},
    {"V over the aiming view, V again resets both views and keeps 1.8 N until M enters and leaves it",
     NoSetUp,
     {{0,
       M,
       true,
       {},
       [](Snap& s) {
           AimingView(s);
           AllButTheMainEngine(s, 1.8);
       }},
      {0, V, true, {}, TelescopeView},
      {0, V, true, {}, NormalView},
      {0, M, true, {}, AimingView},
      {0,
       M,
       true,
       {},
       [](Snap& s) {
           // By now V has cleared both flags while the thrusters stayed at 1.8 N. Entering with M
           // again therefore shows no thrust change, and this exit is what restores 18 N.
           NormalView(s);
           AllButTheMainEngine(s, 18);
       }}}},
    {"V and M in one event: the telescope view, then the aiming view over it",
     NoSetUp,
     {{0,
       V,
       true,
       {M},
       [](Snap& s) {
           // The later call wins where both write: the aperture ends at 1 degree, not 0.1, and the
           // display mode at 3. The telescope flag stays 1 and the sight mesh stays 2.
           TelescopeView(s);
           AimingView(s);
           AllButTheMainEngine(s, 1.8);
       }}}},
    {"V and M in one event in the aiming view: the telescope view, then M resets both views to 18 N",
     NoSetUp,
     {{0,
       M,
       true,
       {},
       [](Snap& s) {
           AimingView(s);
           AllButTheMainEngine(s, 1.8);
       }},
      {0,
       V,
       true,
       {M},
       [](Snap& s) {
           // V first sets up the telescope view, then M finds the aiming flag at 1 and resets.
           // NormalView covers every field TelescopeView writes, so no trace of the telescope view
           // is expected.
           NormalView(s);
           AllButTheMainEngine(s, 18);
       }}}},
    {"M with an unknown view flag ends the handling",
     [](Stargazer& sg) { sg.aimingView_ = 2.0; },
     {{0, M, true, {S}, NoChange}}},

    // Step 9: the transmitter.
    {"S: off, on, sending, off, and the sending flag toggles at each start",
     NoSetUp,
     {{0, S, true, {}, [](Snap& s) { s.transmitterState = 1; }},
      {0,
       S,
       true,
       {},
       [](Snap& s) {
           s.transmitterState = 2;
           // The flag flips on the change from state 1 to 2 and is kept while the transmitter is
           // off, so the first start gives true and the second, below, gives false.
           s.sending = true;
       }},
      {0, S, true, {}, [](Snap& s) { s.transmitterState = 0; }},
      {0, S, true, {}, [](Snap& s) { s.transmitterState = 1; }},
      {0,
       S,
       true,
       {},
       [](Snap& s) {
           s.transmitterState = 2;
           s.sending = false;
       }}}},
    {"S with an unknown transmitter state leaves it",
     [](Stargazer& sg) { sg.transmitterState_ = 5; },
     {{0, S, true, {}, NoChange}}},

    // Steps 1 and 2: the arm and attachment modes and selections.
    {"Space toggles arm mode only without Shift",
     NoSetUp,
     {{0,
       SPACE,
       true,
       {},
       [](Snap& s) {
           s.armMode = 1;
           // Set on entering arm mode and not reset on leaving: the last event of this case
           // expects armMode alone to change.
           s.armLineClear = 1;
       }},
      {0, SPACE, true, {LSHIFT}, NoChange},
      {0, SPACE, true, {}, [](Snap& s) { s.armMode = 0; }}}},
    {"Shift+keypad 4 and 6 keep the only joint selected",
     NoSetUp,
     {{0,
       SPACE,
       true,
       {},
       [](Snap& s) {
           // With a single joint, stepping in either direction has to come back to the same index.
           s.armMode = 1;
           s.armLineClear = 1;
       }},
      {0, NUMPAD6, true, {LSHIFT}, NoChange},
      {0, NUMPAD4, true, {LSHIFT}, NoChange}}},
    {"A toggles attach mode only without Shift",
     NoSetUp,
     {{0,
       A,
       true,
       {},
       [](Snap& s) {
           s.attachMode = 1;
           s.attachLineClear = 1;
       }},
      {0, A, true, {RSHIFT}, NoChange},
      {0, A, true, {}, [](Snap& s) { s.attachMode = 0; }}}},
    {"Shift+keypad 4 and 6 move the attachment selection in attach mode only",
     NoSetUp,
     {{0, NUMPAD6, true, {LSHIFT}, NoChange},
      {0,
       A,
       true,
       {},
       [](Snap& s) {
           // Before this press Shift+keypad 6 had no effect. In attach mode the selection wraps
           // between two points: 6 gives 0, 1, 0, and 4 from 0 wraps back to 1, then 0.
           s.attachMode = 1;
           s.attachLineClear = 1;
       }},
      {0, NUMPAD6, true, {LSHIFT}, [](Snap& s) { s.selectedAttachment = 1; }},
      {0, NUMPAD6, true, {LSHIFT}, [](Snap& s) { s.selectedAttachment = 0; }},
      {0, NUMPAD4, true, {LSHIFT}, [](Snap& s) { s.selectedAttachment = 1; }},
      {0, NUMPAD4, true, {LSHIFT}, [](Snap& s) { s.selectedAttachment = 0; }},
      {0, NUMPAD6, true, {}, NoChange}}},

    // Releases.
    {"Key releases do nothing, whatever is held",
     [](Stargazer& sg) { sg.sequences_.Row(1).position = 1.0; },
     {{0, G, false, {LSHIFT, C, B, K, V, M, S}, NoChange, true},
      {0, SPACE, false, {}, NoChange, true},
      {0, A, false, {}, NoChange, true}}},
};

// Take and Press are the two halves of a check: Press delivers an event through the host, and Take
// reads the result for comparison. Take needs the linked class, because it reads the spacecraft's
// fields directly.
class StargazerKeysTest : public StargazerFixture {
protected:
    Snap Take(OBJHANDLE h)
    {
        // State comes from two places: the spacecraft's own fields, and the host's record of what
        // the spacecraft asked for, such as camera, meshes and thrusters.
        Stargazer& sg = Linked(h);
        const vhost::VesselRecord& r = W().Record(h);
        Snap s{};
        for (int i = 0; i < Stargazer::kSequenceRows; ++i) {
            s.seqState[i] = sg.sequences_.Row(i).state;
            s.seqPos[i] = sg.sequences_.Row(i).position;
        }
        s.sunTracking = sg.sunTracking_;
        s.camRunStarted = sg.camRunStarted_;
        s.telescopeView = sg.telescopeView_;
        s.aimingView = sg.aimingView_;
        s.configStage = sg.configStage_;
        s.transmitterState = sg.transmitterState_;
        s.sending = sg.sending_;
        s.armMode = sg.armMode_;
        s.selectedJoint = sg.selectedJoint_;
        s.armLineClear = sg.armLineClear_;
        s.attachMode = sg.attachMode_;
        s.selectedAttachment = sg.selectedAttachment_;
        s.attachLineClear = sg.attachLineClear_;
        // This is the value SetThrusterMax0 changes, so a view switch that skips a thruster shows
        // up here.
        for (int i = 0; i < kThrusters; ++i) s.thrust_N[i] = r.thrusters.at(static_cast<std::size_t>(i)).max0_n;
        s.covers = LiveVesselsNamed("baylid");
        s.cockpitPolar_deg = r.view.cockpitPolar_rad * 180 / kPi;
        s.cockpitAzimuth_deg = r.view.cockpitAzimuth_rad * 180 / kPi;
        s.cameraDir = vhost::ToVECTOR3(r.cameraDir_local);
        s.cameraOffset_m = vhost::ToVECTOR3(r.cameraOffset_local_m);
        s.aperture_deg = r.view.aperture_rad * 180 / kPi;
        s.hudMode = r.view.hudMode;
        // Mesh 0 is the body and mesh 5 the sight, the same indices the view set-ups pass to
        // SetMeshVisibilityMode.
        s.bodyVisibility = r.meshes.at(0).visibility;
        s.sightVisibility = r.meshes.at(5).visibility;
        return s;
    }

    // The keyboard state holds the keys held and, for a press, the key.
    int Press(OBJHANDLE h, DWORD key, bool down, const std::vector<DWORD>& held)
    {
        // Keys held in an earlier event would otherwise still count as down and trigger their
        // commands again.
        W().ClearKeys();
        // The high bit of a key's byte marks it as down, as in a Windows keyboard state array.
        for (DWORD k : held) W().KeyState()[k] = static_cast<char>(0x80);
        // On a release the key itself is up in the state, though the event still names it.
        if (down) W().KeyState()[key] = static_cast<char>(0x80);
        return W().BufferedKey(h, key, down);
    }
};

TEST_F(StargazerKeysTest, KeyEventsChangeTheStateInTheirOrder)
{
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        UseLinkedClass();
        OBJHANDLE h = Load({});
        // Runs after loading and before the first snapshot, so the values it forces are part of
        // the starting state and not reported as changes.
        c.setUp(Linked(h));
        for (std::size_t e = 0; e < c.events.size(); ++e) {
            SCOPED_TRACE("event " + std::to_string(e));
            const Event& ev = c.events[e];
            // Taken before the step, so that one comparison covers both the step and the key.
            Snap expected = Take(h);
            ev.expect(expected);
            if (ev.step_s > 0) W().Step(ev.step_s);
            if (ev.key != 0) {
                // Drops the calls made by the step and by earlier events, so the counts below
                // concern this key press alone.
                Log().Clear();
                // The callback returns 0 whether or not a command acted on the key.
                EXPECT_EQ(Press(h, ev.key, ev.down, ev.held), 0);
                if (ev.noCall) {
                    // Without this an event that never reached the callback would also give an
                    // empty list of calls and pass.
                    ASSERT_EQ(Log().Count("clbkConsumeBufferedKey"), 1u);
                    EXPECT_EQ(vhost::TextsOf(CallsInside("SG", "clbkConsumeBufferedKey")), std::vector<std::string>{});
                }
            }
            // Comparing text makes a failure print the named lines that differ.
            EXPECT_EQ(Describe(Take(h)), Describe(expected));
        }
    }
}

// The calls of each view set-up, in order, as the pilot switches views.
TEST_F(StargazerKeysTest, ViewsMakeTheirCallsInOrder)
{
    // Only host calls are checked here, so the spacecraft's fields are not needed and the linked
    // class is not asked for.
    OBJHANDLE h = Load({});
    std::vector<std::string> thrust18, thrust1p8;
    thrust18.push_back("GetThrusterCount()");
    thrust1p8.push_back("GetThrusterCount()");
    // The handle is fetched and the limit set thruster by thruster, so the two calls alternate;
    // index 0 is absent from both lists.
    for (int i = 1; i < kThrusters; ++i) {
        const std::string th = "th" + std::to_string(i);
        thrust18.push_back("GetThrusterHandleByIndex(" + std::to_string(i) + ")");
        thrust18.push_back("SetThrusterMax0(" + th + ", 18)");
        thrust1p8.push_back("GetThrusterHandleByIndex(" + std::to_string(i) + ")");
        thrust1p8.push_back("SetThrusterMax0(" + th + ", 1.8)");
    }
    // The aperture is 25 degrees in radians. This list is used as it stands for leaving the
    // telescope view, which makes no thruster calls.
    const std::vector<std::string> reset = {
        "oapiCameraSetCockpitDir(0, 0, false)", "SetCameraDefaultDirection((0, 0, 1))", "SetCameraOffset((0, 0, 0))",
        "oapiCameraSetAperture(0.436332)",      "SetMeshVisibilityMode(0, 1)",          "oapiSetHUDMode(2)",
        "SetMeshVisibilityMode(5, 0)",
    };
    std::vector<std::string> aimingOff = reset;
    // Leaving the aiming view makes the same reset calls first and raises the thrusters to 18 N
    // after them.
    aimingOff.insert(aimingOff.end(), thrust18.begin(), thrust18.end());
    std::vector<std::string> aimingOn = {
        "oapiCameraSetCockpitDir(0, 0, false)", "SetCameraDefaultDirection((0, 0, 1))",
        "SetCameraOffset((0, 0.8, 0.513))",     "oapiCameraSetAperture(0.0174533)",
        "SetMeshVisibilityMode(0, 3)",          "oapiSetHUDMode(3)",
    };
    aimingOn.insert(aimingOn.end(), thrust1p8.begin(), thrust1p8.end());
    // The order of the rows matters, as each press acts on the view left by the one before:
    // telescope on, telescope off, aiming on, aiming off.
    const struct {
        DWORD key;
        std::vector<std::string> calls;
    } presses[] = {
        {keys::V,
         {"oapiCameraSetAperture(0.00174533)", "SetCameraOffset((0, 0, 1.5))", "SetMeshVisibilityMode(5, 2)",
          "oapiSetHUDMode(0)"}},
        {keys::V, reset},
        {keys::M, aimingOn},
        {keys::M, aimingOff},
    };
    for (std::size_t p = 0; p < std::size(presses); ++p) {
        SCOPED_TRACE(p);
        // If V were still down when M is pressed, one event would switch both views and the
        // expected list would not match.
        W().ClearKeys();
        W().KeyState()[presses[p].key] = static_cast<char>(0x80);
        Log().Clear();
        W().BufferedKey(h, presses[p].key, true);
        ExpectCalls(CallsInside("SG", "clbkConsumeBufferedKey"), presses[p].calls);
    }
}

}  // namespace
}  // namespace stargazer_test
