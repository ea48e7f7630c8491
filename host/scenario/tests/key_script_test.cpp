// key_script_test.cpp - key names, the key script parser and the scripted
// keyboard that plays presses to the focus vessel frame by frame.
#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>

#include "host_fixture.h"
#include "scenario/key_script.h"

namespace host_tests {
namespace {

using vhost::InputError;
using vhost::KeyPress;

// Scan codes, written out here rather than taken from the host's table.
constexpr DWORD kA = 0x1E, kB = 0x30, kC = 0x2E, kG = 0x22, kK = 0x25, kS = 0x1F, kV = 0x2F;
constexpr DWORD kLShift = 0x2A, kNumpad2 = 0x50;

// KeyCodeOf has to match a whole name in either case and write the code only when it succeeds. The
// first loop proves the matches, the second the refusals and the untouched output.
TEST(KeyNames, NameTheKeysTheModulesUseWithoutRegardToCase)
{
    struct Case {
        const char* name;
        DWORD code;
    };
    // The codes run past 0x7F: RCONTROL and RALT are the codes of LCONTROL and LALT with the high
    // bit set (0x1D + 0x80 = 0x9D, 0x38 + 0x80 = 0xB8), so a code needs the full range of a byte.
    const Case cases[] = {
        {"K", 0x25},       {"g", 0x22},       {"0", 0x0B},       {"B", 0x30},        {"v", 0x2F},
        {"M", 0x32},       {"S", 0x1F},       {"c", 0x2E},       {"A", 0x1E},        {"Space", 0x39},
        {"LSHIFT", 0x2A},  {"rshift", 0x36},  {"NUMPAD0", 0x52}, {"numpad2", 0x50},  {"NumPad4", 0x4B},
        {"NUMPAD6", 0x4D}, {"NUMPAD8", 0x48}, {"1", 0x02},       {"9", 0x0A},        {"F1", 0x3B},
        {"F10", 0x44},     {"RETURN", 0x1C},  {"ESCAPE", 0x01},  {"LCONTROL", 0x1D}, {"RCONTROL", 0x9D},
        {"LALT", 0x38},    {"RALT", 0xB8},    {"TAB", 0x0F},     {"BACK", 0x0E},     {"MINUS", 0x0C},
        {"EQUALS", 0x0D},  {"COMMA", 0x33},   {"PERIOD", 0x34},  {"Z", 0x2C}};
    for (const Case& c : cases) {
        // No key in the table has code 0, so a call that returns true without writing the code
        // still fails the second check.
        DWORD code = 0;
        EXPECT_TRUE(vhost::KeyCodeOf(c.name, code)) << c.name;
        EXPECT_EQ(code, c.code) << c.name;
    }
    // Near misses of real names: a bare prefix, a shift key without its side, a doubled letter, a
    // digit too many. "K " shows that the lookup does not trim blanks; the parser has to hand it a
    // clean name.
    for (const char* unknown : {"", "NUMPAD", "F11", "SHIFT", "KK", "K ", "NUMPAD22"}) {
        DWORD code = 0x99;
        EXPECT_FALSE(vhost::KeyCodeOf(unknown, code)) << '"' << unknown << '"';
        EXPECT_EQ(code, 0x99u) << '"' << unknown << '"';
    }
}

TEST(KeyScript, ParsesPressesWithCommentsBlankLinesAndLineEndings)
{
    const std::string text =
        "# time   keys            [hold seconds]\n"  // 1
        "\n"                                         // 2
        "  12   S\r\n"                               // 3
        "40 lshift+Numpad2 HOLD 2.5   # burn\n"      // 4
        "   # indented comment\n"                    // 5
        "0 space\n"                                  // 6
        "# a comment of its own, not the note\n"     // 7
        "1e1 F10 hold 0";                            // 8, no line end
    const std::vector<KeyPress> p = vhost::ParseKeyScript(text, "keys.txt");
    // ASSERT rather than EXPECT: the checks below index four elements and would read past the end
    // of a shorter vector.
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].time_s, 12);
    EXPECT_EQ(p[0].keys, std::vector<DWORD>{kS});
    EXPECT_FALSE(p[0].hasHold);
    EXPECT_EQ(p[0].line, 3);
    EXPECT_EQ(p[1].time_s, 40);
    // The keys stay in the order written, which the player relies on: it presses them in this
    // order and releases them in reverse.
    EXPECT_EQ(p[1].keys, (std::vector<DWORD>{kLShift, kNumpad2}));
    EXPECT_TRUE(p[1].hasHold);
    EXPECT_EQ(p[1].hold_s, 2.5);
    EXPECT_EQ(p[1].line, 4);
    // The parser keeps file order, here 12, 40, 0 and 10 s. Sorting by time is left to KeyPlayer.
    EXPECT_EQ(p[2].time_s, 0);
    EXPECT_EQ(p[2].keys, std::vector<DWORD>{0x39});
    EXPECT_EQ(p[2].line, 6);
    EXPECT_EQ(p[3].time_s, 10);
    EXPECT_TRUE(p[3].hasHold);
    EXPECT_EQ(p[3].hold_s, 0);
    EXPECT_EQ(p[3].line, 8);
    // The line's own comment is the press's note, carried on by indented
    // comment lines after it; the keys named as the key script names them.
    EXPECT_EQ(p[0].note, "");
    EXPECT_EQ(p[1].note, "burn indented comment");
    EXPECT_EQ(p[2].note, "");
    // The script wrote "lshift+Numpad2"; KeyNames works from the codes, so the spelling of the
    // script is not preserved.
    EXPECT_EQ(vhost::KeyNames(p[1]), "LSHIFT+NUMPAD2");
    EXPECT_EQ(vhost::KeyNames(p[2]), "SPACE");
    EXPECT_TRUE(vhost::ParseKeyScript("# nothing\n\n", "keys.txt").empty());
}

TEST(KeyScript, ErrorsNameTheFileAndTheLine)
{
    struct Case {
        const char* line;
        const char* what;
    };
    // Numbers must be finite and use up their whole word: "5s" has a rest, and 1e999 is beyond the
    // range of a double. Keys are joined by '+' without blanks, so "5 S A" is a layout error and
    // not two keys. An unknown key is quoted alone ("SHIFT"), an empty one with the whole word
    // ("S++A"), since there is no name to show.
    const Case cases[] = {{"5", "expected \"<time> <keys> [hold <seconds>]\""},
                          {"5 S hold", "expected \"<time> <keys> [hold <seconds>]\""},
                          {"5 S hold 1 2", "expected \"<time> <keys> [hold <seconds>]\""},
                          {"5 S keep 1", "expected \"<time> <keys> [hold <seconds>]\""},
                          {"5 S A", "expected \"<time> <keys> [hold <seconds>]\""},
                          {"x S", "bad time \"x\" (seconds, 0 or more)"},
                          {"-1 S", "bad time \"-1\" (seconds, 0 or more)"},
                          {"5s S", "bad time \"5s\" (seconds, 0 or more)"},
                          {"nan S", "bad time \"nan\" (seconds, 0 or more)"},
                          {"inf S", "bad time \"inf\" (seconds, 0 or more)"},
                          {"1e999 S", "bad time \"1e999\" (seconds, 0 or more)"},
                          {"5 FOO", "unknown key \"FOO\""},
                          {"5 S+SHIFT", "unknown key \"SHIFT\""},
                          {"5 S+", "empty key name in \"S+\""},
                          {"5 +S", "empty key name in \"+S\""},
                          {"5 S++A", "empty key name in \"S++A\""},
                          {"5 S hold x", "bad hold time \"x\" (seconds, 0 or more)"},
                          {"5 S hold -1", "bad hold time \"-1\" (seconds, 0 or more)"},
                          {"5 S hold 1e999", "bad hold time \"1e999\" (seconds, 0 or more)"}};
    for (const Case& c : cases) {
        // Two good lines before, one after: the error is on line 3.
        const std::string text = "# script\n1 S\n" + std::string(c.line) + "\r\n2 S\n";
        try {
            vhost::ParseKeyScript(text, "dir/keys.txt");
            // ADD_FAILURE records the failure without throwing, so the remaining cases still run.
            ADD_FAILURE() << "accepted: " << c.line;
        } catch (const InputError& e) {
            // The whole message is compared, so the '\r' that ends the bad line must not show up
            // in a quoted word such as "S+".
            EXPECT_EQ(std::string(e.what()), std::string("dir/keys.txt:3: ") + c.what) << c.line;
            EXPECT_EQ(e.Line(), 3) << c.line;
            EXPECT_EQ(e.File(), "dir/keys.txt") << c.line;
        }
    }
}

TEST(KeyScript, AMissingFileIsAnErrorOfTheWholeFile)
{
    // The folder itself is missing, so the open fails whatever permissions the test runs with.
    const std::string path = (std::filesystem::temp_directory_path() / "vhost_no_such_dir" / "keys.txt").string();
    try {
        vhost::ReadKeyScript(path);
        ADD_FAILURE() << "read a missing file";
    } catch (const InputError& e) {
        EXPECT_EQ(e.Line(), 0);
        // rfind with position 0 tests for a prefix only, which leaves room for a reason after the
        // fixed words.
        EXPECT_EQ(std::string(e.what()).rfind(path + ": cannot read the key script", 0), 0u) << e.what();
    }
}

// The keyboard played to a Probe with the input focus, one frame every
// 0.1 s on a clock that sums its steps as the host's does (so that frame 10
// is at 0.9999999999999999 s).
class KeyPlayerTest : public HostTest {
protected:
    struct Frame {
        std::vector<std::string> events;         // "S down", "S up" in the order received
        std::array<unsigned char, 256> state{};  // as the direct-key callback saw it
        int directKeys = 0;
        bool directKeyLast = false;  // after every key event of the frame
    };

    // The hooks capture this and read consume and scribble when they are called, so a test may set
    // these after SetUp and before Play.
    void SetUp() override
    {
        HostTest::SetUp();
        focus = NewProbe("Pilot");
        Hooks().bufferedKey = [this](Probe&, DWORD key, bool down) {
            // The keyboard state already shows the change when the event comes.
            EXPECT_EQ(static_cast<unsigned char>(world->KeyState()[key]), down ? 0x80 : 0x00)
                << NameOf(key) << (down ? " down" : " up") << " at frame " << frame;
            return 0;
        };
        Hooks().directKey = [this](Probe&, char* kstate) {
            // Copied before the two lines below change the buffer, so seen holds what the host
            // passed in. The cast matters: where char is signed, a held key's 0x80 reads as -128
            // and would not compare equal to 0x80.
            for (std::size_t c = 0; c < 256; ++c) seen[c] = static_cast<unsigned char>(kstate[c]);
            if (consume) kstate[consume] = 0;  // the vessel takes the key
            if (scribble) std::fill(kstate, kstate + 256, static_cast<char>(scribble));
            return 0;
        };
    }

    static std::string NameOf(DWORD code)
    {
        static const std::map<DWORD, std::string> names = {{kA, "A"}, {kB, "B"},           {kC, "C"},
                                                           {kG, "G"}, {kK, "K"},           {kS, "S"},
                                                           {kV, "V"}, {kLShift, "LSHIFT"}, {kNumpad2, "NUMPAD2"}};
        auto it = names.find(code);
        return it == names.end() ? std::to_string(code) : it->second;
    }

    // Runs the script through a fresh KeyPlayer and rebuilds each frame from the World's call log
    // and the state that the direct-key hook copied. The loop counter is the member frame, so that
    // the buffered-key hook can name the frame in its messages.
    std::vector<Frame> Play(const std::string& script, int frames)
    {
        vhost::KeyPlayer player(vhost::ParseKeyScript(script, "keys.txt"));
        std::vector<Frame> out;
        double t = 0;
        for (frame = 0; frame < frames; ++frame) {
            world->Log().Clear();
            // 0xFF is neither held (0x80) nor up (0x00), so a frame without a direct-key callback
            // fails the state checks instead of passing on the previous frame's copy.
            seen.fill(0xFF);
            player.Frame(*world, focus, t);
            Frame f;
            f.state = seen;
            for (const vhost::Call& call : world->Log().Calls()) {
                if (call.kind != vhost::Call::Callback) continue;
                EXPECT_EQ(call.vessel, "Pilot");
                if (call.name == "clbkConsumeDirectKey") {
                    ++f.directKeys;
                    f.directKeyLast = true;
                } else if (call.name == "clbkConsumeBufferedKey") {
                    const DWORD key = static_cast<DWORD>(std::stoul(call.args.at(0).Text()));
                    f.events.push_back(NameOf(key) + (call.args.at(1).Text() == "true" ? " down" : " up"));
                    // A key event after the direct-key callback clears the flag again, so it ends
                    // true only when that callback came last.
                    f.directKeyLast = false;
                }
            }
            out.push_back(f);
            t += 0.1;
        }
        return out;
    }

    OBJHANDLE focus = nullptr;
    int frame = 0;
    DWORD consume = 0;
    unsigned char scribble = 0;  // a value the vessel writes over every byte, if any
    std::array<unsigned char, 256> seen{};
};

TEST_F(KeyPlayerTest, DeliversDownAndUpEventsAtTheirFramesAndHoldsKeysBetween)
{
    // The press at 1 s belongs to frame 10, although the summed clock reads just under 1 there; an
    // exact comparison would play it a frame late. NUMPAD2 goes down once, and its second press
    // moves the release from 1.3 to 1.1 + 0.5 = 1.6 s, frame 16, while LSHIFT still goes up at
    // frame 13.
    const std::string script =
        "0.2 S                      # one frame\n"
        "1   LSHIFT+NUMPAD2 hold 0.3\n"
        "1.1 NUMPAD2 hold 0.5       # pressed again while held: held longer\n"
        "2   A+B+C hold 0.2         # released in reverse order\n"
        "3   K\n"
        "3   K hold 0.5             # same frame: one press, the longer hold\n"
        "4   G hold 0               # no hold: up at the next frame\n"
        "0.5 V                      # written late, played in time order\n";
    consume = kNumpad2;
    // 45 frames reach 4.4 s, so a few quiet frames follow the last event at frame 41.
    const std::vector<Frame> frames = Play(script, 45);

    const std::map<int, std::vector<std::string>> events = {{2, {"S down"}},
                                                            {3, {"S up"}},
                                                            {5, {"V down"}},
                                                            {6, {"V up"}},
                                                            {10, {"LSHIFT down", "NUMPAD2 down"}},
                                                            {13, {"LSHIFT up"}},
                                                            {16, {"NUMPAD2 up"}},
                                                            {20, {"A down", "B down", "C down"}},
                                                            {22, {"C up", "B up", "A up"}},
                                                            {30, {"K down"}},
                                                            {35, {"K up"}},
                                                            {40, {"G down"}},
                                                            {41, {"G up"}}};
    // The frames each key is seen held by the direct-key callback.
    const std::map<DWORD, std::set<int>> held = {
        {kS, {2}},      {kV, {5}},      {kLShift, {10, 11, 12}}, {kNumpad2, {10, 11, 12, 13, 14, 15}},
        {kA, {20, 21}}, {kB, {20, 21}}, {kC, {20, 21}},          {kK, {30, 31, 32, 33, 34}},
        {kG, {40}}};

    ASSERT_EQ(frames.size(), 45u);
    for (int i = 0; i < 45; ++i) {
        const Frame& f = frames[static_cast<std::size_t>(i)];
        auto it = events.find(i);
        EXPECT_EQ(f.events, it == events.end() ? std::vector<std::string>{} : it->second) << "frame " << i;
        EXPECT_EQ(f.directKeys, 1) << "frame " << i;
        EXPECT_TRUE(f.directKeyLast) << "frame " << i;
        // All 256 codes are checked, so a stray key set by the player fails too. A key counts as
        // held from its down frame up to, but not including, its up frame: S is down at 2, up at
        // 3, held only in 2.
        for (DWORD c = 0; c < 256; ++c) {
            auto h = held.find(c);
            const bool isHeld = h != held.end() && h->second.count(i) != 0;
            // NUMPAD2 is cleared by the vessel every frame and held again in
            // the next, as the keyboard still holds it.
            EXPECT_EQ(f.state[c], isHeld ? 0x80 : 0x00) << NameOf(c) << " at frame " << i;
        }
    }
}

TEST_F(KeyPlayerTest, APressAtTheFirstFrameAndAHoldCoveringManyFrames)
{
    const std::vector<Frame> frames = Play("0 S hold 1.0\n", 13);
    EXPECT_EQ(frames[0].events, std::vector<std::string>{"S down"});
    for (int i = 1; i < 10; ++i) EXPECT_TRUE(frames[static_cast<std::size_t>(i)].events.empty()) << i;
    // 1.0 s after frame 0 is frame 10 on the summed clock.
    EXPECT_EQ(frames[10].events, std::vector<std::string>{"S up"});
    for (int i = 0; i < 13; ++i) EXPECT_EQ(frames[static_cast<std::size_t>(i)].state[kS], i < 10 ? 0x80 : 0) << i;
}

TEST_F(KeyPlayerTest, AVesselThatWritesOverTheStateSeesItRebuiltInTheNextFrame)
{
    // Every byte written over in every frame: the next frame shows the held
    // keys alone again, with a key held and with none.
    for (const unsigned char value : {static_cast<unsigned char>(0x80), static_cast<unsigned char>(0x01)}) {
        SCOPED_TRACE(static_cast<int>(value));
        scribble = value;
        // The key is held in frames 2 and 3 and released at 0.2 + 0.2 = 0.4 s, so the six frames
        // cover the state before, during and after a hold.
        const std::vector<Frame> frames = Play("0.2 S hold 0.2\n", 6);
        for (int i = 0; i < 6; ++i) {
            for (DWORD c = 0; c < 256; ++c) {
                const bool held = c == kS && (i == 2 || i == 3);
                EXPECT_EQ(frames[static_cast<std::size_t>(i)].state[c], held ? 0x80 : 0x00)
                    << NameOf(c) << " at frame " << i;
            }
        }
    }
}

TEST_F(KeyPlayerTest, WithoutAFocusTheKeysStillGoDownAndUp)
{
    // Written out of time order on purpose: K at 0 s has to come first in Presses().
    vhost::KeyPlayer player(vhost::ParseKeyScript("0.2 S\n0 K hold 0.2\n", "keys.txt"));
    // The presses in the order played, none of them down yet.
    ASSERT_EQ(player.Presses().size(), 2u);
    EXPECT_EQ(player.Presses()[0].keys, std::vector<DWORD>{kK});
    EXPECT_EQ(player.Delivered(), 0u);
    // Drops what making the Probe in SetUp logged, so that the final size check counts only calls
    // made by the three frames.
    world->Log().Clear();
    player.Frame(*world, nullptr, 0.0);
    EXPECT_EQ(player.Delivered(), 1u);
    EXPECT_EQ(static_cast<unsigned char>(world->KeyState()[kK]), 0x80);
    player.Frame(*world, nullptr, 0.1);
    EXPECT_EQ(static_cast<unsigned char>(world->KeyState()[kK]), 0x80);
    // Delivered() counts presses that have gone down, not frames or releases: it stays at 1 while
    // K is merely held.
    EXPECT_EQ(player.Delivered(), 1u);
    // Two things fall due at 0.2 s: K's hold ends and S goes down, which raises the count to 2.
    player.Frame(*world, nullptr, 0.2);
    EXPECT_EQ(player.Delivered(), 2u);
    EXPECT_EQ(world->KeyState()[kK], 0);
    // With a null focus only the keyboard state changes; no callback reaches the Probe, though it
    // still exists in the World.
    EXPECT_EQ(world->Log().size(), 0u);
}

}  // namespace
}  // namespace host_tests
