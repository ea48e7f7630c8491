// key_script.cpp - key names, the key script parser and the scripted
// keyboard.
#include "key_script.h"
#include "text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace vhost {

namespace {

// Frames reach a time when they are within this of it.
constexpr double kTimeSlack_s = 1e-9;

// KeyCodeOf matches the name without regard to case. The largest code listed is 0xB8, below the
// 256 codes that KeyPlayer::Frame scans.
struct KeyName {
    const char* name;
    DWORD code;
};

// Keyboard scan codes.
constexpr KeyName kKeyNames[] = {
    {"ESCAPE", 0x01}, {"1", 0x02},       {"2", 0x03},        {"3", 0x04},      {"4", 0x05},       {"5", 0x06},
    {"6", 0x07},      {"7", 0x08},       {"8", 0x09},        {"9", 0x0A},      {"0", 0x0B},       {"MINUS", 0x0C},
    {"EQUALS", 0x0D}, {"BACK", 0x0E},    {"TAB", 0x0F},      {"Q", 0x10},      {"W", 0x11},       {"E", 0x12},
    {"R", 0x13},      {"T", 0x14},       {"Y", 0x15},        {"U", 0x16},      {"I", 0x17},       {"O", 0x18},
    {"P", 0x19},      {"RETURN", 0x1C},  {"LCONTROL", 0x1D}, {"A", 0x1E},      {"S", 0x1F},       {"D", 0x20},
    {"F", 0x21},      {"G", 0x22},       {"H", 0x23},        {"J", 0x24},      {"K", 0x25},       {"L", 0x26},
    {"LSHIFT", 0x2A}, {"Z", 0x2C},       {"X", 0x2D},        {"C", 0x2E},      {"V", 0x2F},       {"B", 0x30},
    {"N", 0x31},      {"M", 0x32},       {"COMMA", 0x33},    {"PERIOD", 0x34}, {"RSHIFT", 0x36},  {"LALT", 0x38},
    {"SPACE", 0x39},  {"F1", 0x3B},      {"F2", 0x3C},       {"F3", 0x3D},     {"F4", 0x3E},      {"F5", 0x3F},
    {"F6", 0x40},     {"F7", 0x41},      {"F8", 0x42},       {"F9", 0x43},     {"F10", 0x44},     {"NUMPAD7", 0x47},
    {"NUMPAD8", 0x48}, {"NUMPAD9", 0x49}, {"NUMPAD4", 0x4B},  {"NUMPAD5", 0x4C}, {"NUMPAD6", 0x4D}, {"NUMPAD1", 0x4F},
    {"NUMPAD2", 0x50}, {"NUMPAD3", 0x51}, {"NUMPAD0", 0x52},  {"RCONTROL", 0x9D}, {"RALT", 0xB8},
};

}  // namespace

// Searches the table from the top; code is written only on a match, so a caller keeps its old
// value when the name is unknown.
bool KeyCodeOf(const std::string& name, DWORD& code)
{
    for (const KeyName& k : kKeyNames) {
        if (EqualNoCase(name, k.name)) {
            code = k.code;
            return true;
        }
    }
    return false;
}

// Turns each line that holds words into one KeyPress, in file order; sorting by time is left to
// KeyPlayer. "2.5 LSHIFT+A hold 1" gives time_s 2.5, keys 0x2A and 0x1E, and hold_s 1. The first
// bad line throws, so no partial script is returned.
std::vector<KeyPress> ParseKeyScript(const std::string& text, const std::string& file)
{
    std::vector<KeyPress> presses;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Counted before blank and comment lines are skipped, so that an error names the line as
        // it stands in the file.
        ++number;
        const std::size_t hash = raw.find('#');
        // A '#' ends the line wherever it stands, even inside a word.
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        KeyPress p;
        p.line = number;
        // Three words, such as "1 A hold", are refused here too, so w[2] and w[3] are read only
        // when there are four.
        if (w.size() < 2 || (w.size() != 2 && w.size() != 4) || (w.size() == 4 && !EqualNoCase(w[2], "hold")))
            throw InputError(file, number, "expected \"<time> <keys> [hold <seconds>]\"");
        // ParseNumber takes the whole word or nothing, so "2s", "nan" and "inf" are refused along
        // with negative times.
        if (!ParseNumber(w[0], p.time_s) || p.time_s < 0)
            throw InputError(file, number, "bad time \"" + w[0] + "\" (seconds, 0 or more)");
        std::size_t start = 0;
        while (true) {
            const std::size_t plus = w[1].find('+', start);
            // For "LSHIFT+A" the first round takes 6 characters from 0, the second everything from
            // 7. In "A+" the second round starts at the end of the word and yields an empty name,
            // refused below.
            const std::string name = w[1].substr(start, plus == std::string::npos ? std::string::npos : plus - start);
            DWORD code = 0;
            if (name.empty()) throw InputError(file, number, "empty key name in \"" + w[1] + "\"");
            if (!KeyCodeOf(name, code)) throw InputError(file, number, "unknown key \"" + name + "\"");
            p.keys.push_back(code);
            if (plus == std::string::npos) break;
            start = plus + 1;
        }
        if (w.size() == 4) {
            if (!ParseNumber(w[3], p.hold_s) || p.hold_s < 0)
                throw InputError(file, number, "bad hold time \"" + w[3] + "\" (seconds, 0 or more)");
            p.hasHold = true;
        }
        presses.push_back(std::move(p));
    }
    return presses;
}

std::vector<KeyPress> ReadKeyScript(const std::string& path)
{
    // Binary mode hands the bytes over unchanged; a carriage return before a line feed is dropped
    // later, as the parser splits words at white space.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError(path, 0, std::string("cannot read the key script: ") + std::strerror(errno));
    std::ostringstream text;
    text << in.rdbuf();
    return ParseKeyScript(text.str(), path);
}

KeyPlayer::KeyPlayer(std::vector<KeyPress> presses) : presses_(std::move(presses))
{
    // Frame walks the presses with next_ and stops at the first one not yet due, so they must be
    // in time order. The stable sort keeps presses of equal time in the order written.
    std::stable_sort(presses_.begin(), presses_.end(),
                     [](const KeyPress& a, const KeyPress& b) { return a.time_s < b.time_s; });
}

// Call it once per frame with times that do not go back. It rebuilds the key state, releases keys,
// presses keys, then calls DirectKey. Without a focus the state and the script still advance, but
// no key events are sent.
void KeyPlayer::Frame(World& world, OBJHANDLE focus, double t_s)
{
    char* state = world.KeyState();
    for (std::size_t c = 0; c < held_.size(); ++c) state[c] = static_cast<char>(held_[c]);

    // Key-ups first, the last pressed first.
    std::size_t ndue = 0;
    for (DWORD c = 0; c < 256; ++c) {
        if (!held_[c]) continue;
        // A press without a hold lasts until the next call, whatever the step: down in frame 5, up
        // in frame 6. A press with a hold waits for its release time.
        const bool due = upNextFrame_[c] ? downFrame_[c] < frame_ : upAt_[c] <= t_s + kTimeSlack_s;
        if (due) due_[ndue++] = c;
    }
    // A higher downOrder_ means pressed later, so LSHIFT+A releases A while LSHIFT is still down.
    std::sort(due_.begin(), due_.begin() + static_cast<std::ptrdiff_t>(ndue),
              [this](DWORD a, DWORD b) { return downOrder_[a] > downOrder_[b]; });
    for (std::size_t i = 0; i < ndue; ++i) {
        const DWORD c = due_[i];
        held_[c] = 0;
        state[c] = 0;
        if (focus) world.BufferedKey(focus, c, false);
    }

    // Key-downs in the order written.
    while (next_ < presses_.size() && presses_[next_].time_s <= t_s + kTimeSlack_s) {
        // Releases are done by now, so a key released and pressed again in the same frame gets an
        // up event and then a down event.
        const KeyPress& p = presses_[next_++];
        for (DWORD c : p.keys) {
            if (!held_[c]) {
                held_[c] = 0x80;
                state[c] = static_cast<char>(0x80);
                downFrame_[c] = frame_;
                downOrder_[c] = ++pressCount_;
                upNextFrame_[c] = !p.hasHold;
                // The hold runs from the frame's time, not the script's: a press due at 1.00 with
                // a hold of 0.5, reached by the frame at 1.05, ends at 1.55. Even a hold of 0
                // lasts until the next call, since this frame's releases are over.
                upAt_[c] = t_s + (p.hasHold ? p.hold_s : 0.0);
                if (focus) world.BufferedKey(focus, c, true);
            } else if (p.hasHold) {
                // Pressed again while held: held until the later release.
                const double until = t_s + p.hold_s;
                // After a press without a hold, upAt_ is no real release time and is replaced.
                // Otherwise the later one wins: held until 5.0, a press at 3.0 for 1 s leaves 5.0.
                upAt_[c] = upNextFrame_[c] ? until : std::max(upAt_[c], until);
                upNextFrame_[c] = false;
            }
        }
    }

    if (focus) world.DirectKey(focus);
    // Advanced last, so that keys pressed in this call have a downFrame_ below frame_ in the next
    // one.
    ++frame_;
}

}  // namespace vhost
