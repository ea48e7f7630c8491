// arm_test.cpp - the robotic arm and the attachment points on the real
// module, driven by keys: the grapple geometry as a table of scenes, the
// release, the joint drive of the direct keys and the debug lines (the long
// names through the linked class).
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "key_codes.h"
#include "stargazer_fixture.h"

namespace stargazer_test {
namespace {

const vhost::Vec3 kCapsulaPoint_local = {0, 0, 0.896};
const vhost::Vec3 kXsPoint_local = {3.492, 0.641, 73.48};
// A quarter turn about x: local +z points along global -y.
const vhost::Mat3 kQuarterTurnX = vhost::Mat3::FromColumns({1, 0, 0}, {0, 0, 1}, {0, -1, 0});

// Another vessel near the spacecraft: its centre relative to the selected
// point of the spacecraft (global axes), its size, its rotation and its
// attachment points (own frame; to-parent unless said otherwise).
struct Candidate {
    vhost::Vec3 centre_from_point_m;
    double size_m;
    std::vector<VECTOR3> points_local_m;
    vhost::Mat3 rot = vhost::Mat3::Identity();
    bool forChildren = false;  // its points take children: no candidates
    bool taken = false;        // its first point is attached to a holder already
};

struct GrappleCase {
    const char* name;
    std::vector<Candidate> vessels;  // named T0, T1, ... in index order
    int attachedVessel;              // -1: nothing attached
    int attachedPoint;
    int selected = 0;  // the spacecraft's point
    vhost::Mat3 craftRot = vhost::Mat3::Identity();
    bool attachMode = true;  // switched on with A before the grapple key
};

const GrappleCase kGrappleCases[] = {
    {"a point 9.9 m away is attached", {{{0, 0, 9.9}, 8, {{0, 0, 0}}}}, 0, 0},
    {"a point exactly 10.0 m away is not", {{{0, 10, 0}, 9, {{0, 0, 0}}}}, -1, 0},
    {"a point in range on a vessel centred beyond the two sizes is not looked at",
     {{{0, 5, 0}, 1, {{0, -4.5, 0}}}},
     -1,
     0},
    {"a vessel centred exactly at the two sizes is not looked at", {{{0, 3, 0}, 1, {{0, -2.5, 0}}}}, -1, 0},
    {"4 m and 6 m: the 4 m point, found first", {{{0, 4, 0}, 4, {{0, 0, 0}}}, {{0, -6, 0}, 6, {{0, 0, 0}}}}, 0, 0},
    {"6 m and 4 m: the 4 m point, found second", {{{0, 6, 0}, 6, {{0, 0, 0}}}, {{0, -4, 0}, 4, {{0, 0, 0}}}}, 1, 0},
    {"6 m and 4 m on one vessel: the 4 m point", {{{0, 0, 0}, 1, {{0, 6, 0}, {0, -4, 0}}}}, 0, 1},
    {"equal distances: the lower vessel index", {{{0, 5, 0}, 5, {{0, 0, 0}}}, {{0, -5, 0}, 5, {{0, 0, 0}}}}, 0, 0},
    {"equal distances on one vessel: the lower point index", {{{0, 0, 0}, 1, {{0, 5, 0}, {5, 0, 0}}}}, 0, 0},
    {"a point for children is no candidate", {{{0, 1, 0}, 1, {{0, 0, 0}}, vhost::Mat3::Identity(), true}}, -1, 0},
    {"a point attached already is no candidate",
     {{{0, 1, 0}, 1, {{0, 0, 0}}, vhost::Mat3::Identity(), false, true}},
     -1,
     0},
    {"the candidate's point is placed by its rotation", {{{0, 9.5, 0}, 8, {{0, 0, 9}}, kQuarterTurnX}}, 0, 0},
    {"the spacecraft's point is placed by its rotation", {{{0, -9.9, 0}, 9, {{0, 0, 0}}}}, 0, 0, 0, kQuarterTurnX},
    {"the point without grapple range reaches nothing", {{{0, 0, 0}, 1, {{0, 0, 0}}}}, -1, 0, 1},
    {"attach mode off: the key grapples nothing",
     {{{0, 0, 9.9}, 8, {{0, 0, 0}}}},
     -1,
     0,
     0,
     vhost::Mat3::Identity(),
     false},
};

class StargazerArmTest : public StargazerFixture {
protected:
    void NewScene()
    {
        NewWorld();
        W().RegisterClass("Target", InitInert, ExitInert);
    }

    // A key press with the given keys held, then its release.
    void Tap(OBJHANDLE h, DWORD key, const std::vector<DWORD>& held = {})
    {
        W().ClearKeys();
        for (DWORD k : held) W().KeyState()[k] = static_cast<char>(0x80);
        W().KeyState()[key] = static_cast<char>(0x80);
        EXPECT_EQ(W().BufferedKey(h, key, true), 0);
        W().KeyState()[key] = 0;
        EXPECT_EQ(W().BufferedKey(h, key, false), 0);
        W().ClearKeys();
    }

    // One frame with the focus: the keyboard state, the direct keys, a step.
    void Frame(OBJHANDLE h, const std::vector<DWORD>& held, double dt_s)
    {
        W().ClearKeys();
        for (DWORD k : held) W().KeyState()[k] = static_cast<char>(0x80);
        EXPECT_EQ(W().DirectKey(h), 0);
        W().Step(dt_s);
    }

    vhost::AttachmentRecord& Point(OBJHANDLE v, std::size_t i) { return W().Record(v).attachments.at(i); }

    // Another vessel of the size given with its centre at a global place.
    OBJHANDLE AddTarget(const std::string& name, const vhost::Vec3& centre_m, double size_m,
                        const vhost::Mat3& rot = vhost::Mat3::Identity())
    {
        OBJHANDLE v = W().CreateVessel(name, "Target");
        EXPECT_NE(v, nullptr) << W().LastError();
        W().Calls().SetSize(v, size_m);
        W().SetPosition(v, centre_m);
        W().SetRotation(v, rot);
        return v;
    }
    // One of its attachment points (own frame).
    ATTACHMENTHANDLE AddPoint(OBJHANDLE v, bool toParent, const VECTOR3& pos_local_m)
    {
        return W().Calls().CreateAttachment(v, toParent, pos_local_m, {0, 0, 1}, {0, 1, 0}, "T", false);
    }
};

TEST_F(StargazerArmTest, GrappleTakesTheNearestFreePointInRange)
{
    for (const GrappleCase& c : kGrappleCases) {
        SCOPED_TRACE(c.name);
        NewScene();
        OBJHANDLE sg = Load({});
        W().SetPosition(sg, {100, 200, 300});
        W().SetRotation(sg, c.craftRot);
        const vhost::Vec3 point_glob =
            vhost::Vec3{100, 200, 300} + c.craftRot * (c.selected == 0 ? kCapsulaPoint_local : kXsPoint_local);
        std::vector<OBJHANDLE> targets;
        for (std::size_t n = 0; n < c.vessels.size(); ++n) {
            const Candidate& t = c.vessels[n];
            OBJHANDLE v = AddTarget("T" + std::to_string(n), point_glob + t.centre_from_point_m, t.size_m, t.rot);
            for (const VECTOR3& p : t.points_local_m) AddPoint(v, !t.forChildren, p);
            if (t.taken) {
                OBJHANDLE holder = AddTarget("Holder" + std::to_string(n), point_glob + vhost::Vec3{1000, 0, 0}, 0);
                ASSERT_TRUE(W().Calls().AttachChild(holder, v, AddPoint(holder, false, {0, 0, 0}),
                                                    W().Calls().GetAttachmentHandle(v, true, 0)));
            }
            targets.push_back(v);
        }

        if (c.attachMode) Tap(sg, keys::A);
        if (c.selected == 1) Tap(sg, keys::NUMPAD6, {keys::LSHIFT});
        Log().Clear();
        Tap(sg, keys::NUMPAD0, {keys::LSHIFT});

        const vhost::AttachmentRecord& own = Point(sg, static_cast<std::size_t>(c.selected));
        if (c.attachedVessel < 0) {
            EXPECT_EQ(own.attached, nullptr);
            EXPECT_EQ(Log().Count("AttachChild"), 0u);
            // Without attach mode the key does not even look.
            if (!c.attachMode) {
                EXPECT_EQ(CallsInside("SG", "clbkConsumeBufferedKey").size(), 0u);
            }
            continue;
        }
        const OBJHANDLE child = targets.at(static_cast<std::size_t>(c.attachedVessel));
        ASSERT_EQ(own.attached, child);
        vhost::AttachmentRecord& taken = Point(child, static_cast<std::size_t>(c.attachedPoint));
        EXPECT_EQ(own.peer, reinterpret_cast<ATTACHMENTHANDLE>(&taken));
        EXPECT_EQ(taken.attached, sg);
    }
}

// The search as its calls: the spacecraft's point, then every other vessel
// in index order, its centre and size, then its free to-parent points.
TEST_F(StargazerArmTest, GrappleLooksAtTheVesselsInIndexOrder)
{
    NewScene();
    OBJHANDLE sg = Load({});
    AddTarget("Far", {0, 50, 0}, 1);
    OBJHANDLE near = AddTarget("Near", {0, 2, 0.896}, 1);
    AddPoint(near, false, {0, 0, 0});
    AddPoint(near, true, {0, -1, 0});
    Tap(sg, keys::A);
    W().ClearKeys();
    W().KeyState()[keys::LSHIFT] = static_cast<char>(0x80);
    W().KeyState()[keys::NUMPAD0] = static_cast<char>(0x80);
    Log().Clear();
    W().BufferedKey(sg, keys::NUMPAD0, true);

    std::vector<std::string> calls;
    for (const vhost::Call& c : Log().Calls())
        if (c.kind == vhost::Call::HostCall) calls.push_back(c.vessel + " " + c.Text());
    const std::vector<std::string> expected = {
        "SG GetAttachmentStatus(at0)",
        "SG Local2Global((0, 0, 0.896))",
        "SG GetHandle()",
        "SG oapiGetSize(obj(\"SG\"))",
        "SG oapiGetVesselCount()",
        "SG oapiGetVesselByIndex(0)",
        "SG oapiGetVesselByIndex(1)",
        "SG oapiGetGlobalPos(obj(\"Far\"))",
        "SG oapiGetSize(obj(\"Far\"))",
        "SG oapiGetVesselByIndex(2)",
        "SG oapiGetGlobalPos(obj(\"Near\"))",
        "SG oapiGetSize(obj(\"Near\"))",
        "SG oapiGetVesselInterface(obj(\"Near\"))",
        "Near AttachmentCount(true)",
        "Near GetAttachmentHandle(true, 0)",
        "Near GetAttachmentStatus(at1)",
        "Near GetAttachmentParams(at1)",
        "Near Local2Global((0, -1, 0))",
        "SG AttachChild(obj(\"Near\"), at0, at1)",
    };
    EXPECT_EQ(calls, expected);
}

TEST_F(StargazerArmTest, ASecondPressReleasesWithoutSeparationVelocity)
{
    NewScene();
    OBJHANDLE sg = Load({});
    OBJHANDLE t = AddTarget("T0", {0, 0, 3}, 1);
    AddPoint(t, true, {0, 0, -1});
    Tap(sg, keys::A);
    Tap(sg, keys::NUMPAD0, {keys::LSHIFT});
    ASSERT_EQ(Point(sg, 0).attached, t);

    // With attach mode off the key releases nothing.
    Tap(sg, keys::A);
    Tap(sg, keys::NUMPAD0, {keys::LSHIFT});
    EXPECT_EQ(Point(sg, 0).attached, t);
    EXPECT_EQ(Log().Count("DetachChild"), 0u);
    Tap(sg, keys::A);

    Log().Clear();
    Tap(sg, keys::NUMPAD0, {keys::RSHIFT});
    ExpectCalls(CallsInside("SG", "clbkConsumeBufferedKey"), {"GetAttachmentStatus(at0)", "DetachChild(at0, 0)"});
    EXPECT_EQ(Point(sg, 0).attached, nullptr);
    EXPECT_EQ(Point(t, 0).attached, nullptr);
    const vhost::Vec3 v = W().GlobalVelocity(t);
    EXPECT_EQ(vhost::phys::Norm(v), 0.0);

    // And a third press grapples it again.
    Tap(sg, keys::NUMPAD0, {keys::LSHIFT});
    EXPECT_EQ(Point(sg, 0).attached, t);
}

// The joint drive of the direct keys, from a joint loaded at rest at its
// end (state 2), so that every outcome is a change.
TEST_F(StargazerArmTest, DirectKeysDriveTheSelectedJointWhileHeld)
{
    using keys::LSHIFT;
    using keys::NUMPAD2;
    using keys::NUMPAD8;
    using keys::RSHIFT;
    const struct {
        const char* name;
        bool armMode;
        std::vector<DWORD> held;
        const char* anim3;            // the saved row after the frame
        std::vector<DWORD> consumed;  // cleared from the keyboard state
    } cases[] = {
        {"arm mode off: stopped, the key left", false, {LSHIFT, NUMPAD2}, "0 0.5000", {}},
        {"without Shift: stopped, the key left", true, {NUMPAD2}, "0 0.5000", {}},
        {"Shift alone: stopped", true, {LSHIFT}, "0 0.5000", {}},
        {"Shift+2: towards 1, the key consumed", true, {LSHIFT, NUMPAD2}, "1 0.5000", {NUMPAD2}},
        {"right Shift+8: towards 0, the key consumed", true, {RSHIFT, NUMPAD8}, "-1 0.5000", {NUMPAD8}},
        {"2 and 8: 8 wins, both consumed", true, {LSHIFT, NUMPAD2, NUMPAD8}, "-1 0.5000", {NUMPAD2, NUMPAD8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NewScene();
        OBJHANDLE sg = Load({"ANIM_3 2 0.5000"});
        if (c.armMode) Tap(sg, keys::SPACE);
        W().ClearKeys();
        for (DWORD k : c.held) W().KeyState()[k] = static_cast<char>(0x80);
        EXPECT_EQ(W().DirectKey(sg), 0);
        EXPECT_EQ(SavedValue(sg, "ANIM_3"), c.anim3);
        for (DWORD k : c.held) {
            const bool consumed = std::find(c.consumed.begin(), c.consumed.end(), k) != c.consumed.end();
            EXPECT_EQ(W().KeyState()[k], consumed ? 0 : static_cast<char>(0x80)) << "key " << k;
        }
    }
}

TEST_F(StargazerArmTest, ShiftKeypad2HeldFor2500msTurnsTheShoulderTo45Degrees)
{
    NewScene();
    OBJHANDLE sg = Load({});
    Tap(sg, keys::SPACE);
    for (int i = 0; i < 25; ++i) Frame(sg, {keys::LSHIFT, keys::NUMPAD2}, 0.1);
    Frame(sg, {}, 0.1);  // released: stopped in the first frame after
    Frame(sg, {}, 0.1);
    EXPECT_NEAR(W().Record(sg).animations.at(3).state, 0.5, 1e-12);
    EXPECT_EQ(SavedValue(sg, "ANIM_3"), "0 0.5000");
    EXPECT_STREQ(W().DebugString(), "Robotic Arm: shoulder (45.000)");
}

TEST_F(StargazerArmTest, TheJointIsStoppedOnceTheSpacecraftHasHadTheFocusForAFrame)
{
    NewScene();
    OBJHANDLE sg = Create();
    EXPECT_EQ(SavedValue(sg, "ANIM_3"), "-2 0.0000");
    W().DirectKey(sg);
    EXPECT_EQ(SavedValue(sg, "ANIM_3"), "0 0.0000");
}

// The debug line step by step: each mode's line is blanked in the step
// after it is switched on, shown from the next, blanked once when it is
// switched off and then no longer written; with both on, the attachment
// line is left visible.  Every step is a frame with the focus (the direct
// keys, then the step); while the arm moves, its line shows the joint where
// this step's sequences have put it.
TEST_F(StargazerArmTest, DebugLinesAreBlankedOnceAndShownWhileTheirModeIsOn)
{
    const struct {
        const char* name;
        DWORD key;  // pressed before the step (0: none)
        bool shift;
        const char* before;             // the debug line as another writer left it ("": unchanged)
        const char* line;               // after the step
        std::size_t writes;             // the spacecraft's oapiDebugString calls in the step
        std::vector<DWORD> drive = {};  // held in the frame's direct keys
    } steps[] = {
        {"nothing on: nothing written", 0, false, "someone else's", "someone else's", 0},
        {"arm mode on: blanked", keys::SPACE, false, "", "", 2},
        {"then the arm line", 0, false, "", "Robotic Arm: shoulder (0.000)", 1},
        // 0.2 of the joint's range per second: 1.8 degrees in the 0.1 s step.
        {"the arm moving: the joint of this step",
         0,
         false,
         "",
         "Robotic Arm: shoulder (1.800)",
         1,
         {keys::LSHIFT, keys::NUMPAD2}},
        {"the arm stopped: where it stopped", 0, false, "", "Robotic Arm: shoulder (1.800)", 1},
        {"attach mode on too: blanked", keys::A, false, "", "", 3},
        {"both on: the attachment line", 0, false, "", "Attach:CAPSULA:CAPSULA", 2},
        {"record 1 has no name", keys::NUMPAD6, true, "", "Attach::", 2},
        {"arm mode off: its blank comes before the attachment line", keys::SPACE, false, "", "Attach::", 2},
        {"attach mode off: blanked", keys::A, false, "", "", 1},
        {"both off: no longer written", 0, false, "someone else's", "someone else's", 0},
    };
    NewScene();
    OBJHANDLE sg = Load({});
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        if (s.key != 0) {
            if (s.shift) {
                Tap(sg, s.key, {keys::LSHIFT});
            } else {
                Tap(sg, s.key);
            }
        }
        if (*s.before != '\0') std::snprintf(W().Calls().oapiDebugString(), OAPI_DEBUGSTRING_SIZE, "%s", s.before);
        W().ClearKeys();
        for (DWORD k : s.drive) W().KeyState()[k] = static_cast<char>(0x80);
        EXPECT_EQ(W().DirectKey(sg), 0);
        W().ClearKeys();
        Log().Clear();
        W().Step(0.1);
        EXPECT_STREQ(W().DebugString(), s.line);
        EXPECT_EQ(HostCalls("SG", {"oapiDebugString"}).size(), s.writes);
    }
}

// Names of the longest length the records hold make lines longer than the
// debug line: the line is cut to fit and nothing beyond it is written.
TEST_F(StargazerArmTest, LongNamesAreCutToTheDebugLine)
{
    NewScene();
    UseLinkedClass();
    OBJHANDLE h = Load({});
    Stargazer& sg = Linked(h);
    const std::string attachName(sizeof sg.attachPoints_[0].name - 1, 'n');
    const std::string jointName(sizeof sg.armJoints_[0].name - 1, 'j');
    std::snprintf(sg.attachPoints_[0].name, sizeof sg.attachPoints_[0].name, "%s", attachName.c_str());
    std::snprintf(sg.armJoints_[0].name, sizeof sg.armJoints_[0].name, "%s", jointName.c_str());
    const std::size_t room = OAPI_DEBUGSTRING_SIZE - 1;
    const struct {
        const char* name;
        int* mode;
        std::string full;
    } cases[] = {
        {"arm line", &sg.armMode_, "Robotic Arm: " + jointName + " (0.000)"},
        {"attachment line", &sg.attachMode_, "Attach:" + attachName + ":" + attachName},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        sg.armMode_ = 0;
        sg.attachMode_ = 0;
        *c.mode = 1;
        W().ClearKeys();
        W().Step(0.1);
        EXPECT_EQ(std::string(W().DebugString()), c.full.substr(0, room));
        // The keyboard state lies right after the debug line in the host.
        for (int k = 0; k < 256; ++k) ASSERT_EQ(W().KeyState()[k], 0) << "key byte " << k;
    }
}

}  // namespace
}  // namespace stargazer_test
