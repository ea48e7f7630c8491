// key_script.cpp - key names, the key script parser and the scripted
// keyboard.
#include "key_script.h"
#include "input/input_file.h"
#include "input/text.h"
#include "key_codes.h"
#include "world/world.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <utility>

namespace vhost {

namespace {

// Frames reach a time when they are within this of it.
constexpr double kTimeSlack_s = 1e-9;

}  // namespace

// Searches the name table linearly, ignoring case, and takes the first match. For an unknown name,
// code is left untouched, so test the result before using it.
bool KeyCodeOf(const std::string& name, DWORD& code)
{
    for (const keys::Name& k : keys::kNames) {
        if (EqualNoCase(name, k.name)) {
            code = k.code;
            return true;
        }
    }
    return false;
}

std::vector<KeyPress> ParseKeyScript(const std::string& text, const std::string& file)
{
    std::vector<KeyPress> presses;
    std::istringstream in(text);
    std::string raw;
    int number = 0;
    while (std::getline(in, raw)) {
        // Blank and comment lines count too, so that error messages give the line as an editor
        // shows it.
        ++number;
        const std::size_t hash = raw.find('#');
        if (hash != std::string::npos) raw.erase(hash);
        std::istringstream words(raw);
        std::vector<std::string> w;
        for (std::string word; words >> word;) w.push_back(word);
        if (w.empty()) continue;
        KeyPress p;
        p.line = number;
        // Two or four words pass; "12 S hold" has three and is refused. The size tests come first,
        // so w[2] is read only when it exists.
        if (w.size() < 2 || (w.size() != 2 && w.size() != 4) || (w.size() == 4 && !EqualNoCase(w[2], "hold")))
            throw InputError(file, number, "expected \"<time> <keys> [hold <seconds>]\"");
        if (!ParseNumber(w[0], p.time_s) || p.time_s < 0)
            throw InputError(file, number, "bad time \"" + Excerpt(w[0]) + "\" (seconds, 0 or more)");
        std::size_t start = 0;
        while (true) {
            const std::size_t plus = w[1].find('+', start);
            // For "LSHIFT+NUMPAD2" the first pass takes 6 characters from 0, the second everything
            // from 7 on. A leading, doubled or trailing plus gives an empty name, refused below.
            const std::string name = w[1].substr(start, plus == std::string::npos ? std::string::npos : plus - start);
            DWORD code = 0;
            if (name.empty()) throw InputError(file, number, "empty key name in \"" + Excerpt(w[1]) + "\"");
            if (!KeyCodeOf(name, code)) throw InputError(file, number, "unknown key \"" + Excerpt(name) + "\"");
            p.keys.push_back(code);
            if (plus == std::string::npos) break;
            start = plus + 1;
        }
        if (w.size() == 4) {
            if (!ParseNumber(w[3], p.hold_s) || p.hold_s < 0)
                throw InputError(file, number, "bad hold time \"" + Excerpt(w[3]) + "\" (seconds, 0 or more)");
            // Keeps "hold 0" apart from no hold: the player times the first by the clock and the
            // second by frames.
            p.hasHold = true;
        }
        presses.push_back(std::move(p));
    }
    return presses;
}

std::vector<KeyPress> ReadKeyScript(const std::string& path)
{
    return ParseKeyScript(ReadInputFile(path, "the key script"), path);
}

KeyPlayer::KeyPlayer(std::vector<KeyPress> presses) : presses_(std::move(presses))
{
    // The player only ever steps forward through the list, so it must be in time order; the stable
    // sort keeps presses of equal time in file order.
    std::stable_sort(presses_.begin(), presses_.end(),
                     [](const KeyPress& a, const KeyPress& b) { return a.time_s < b.time_s; });
    NoteNextPress();
}

// Once every press is played the time is infinite, so Frame's test for a due press stays false.
void KeyPlayer::NoteNextPress() { nextPress_s_ = next_ < presses_.size() ? presses_[next_].time_s : HUGE_VAL; }

void KeyPlayer::Frame(World& world, OBJHANDLE focus, double t_s)
{
    // The keyboard state rebuilt whole from the held keys (a vessel may have
    // changed any byte); the keys are looked at only while one is held or a
    // press is due.
    char* state = world.KeyState();
    std::memcpy(state, held_.data(), held_.size());
    if (nheld_ > 0 || nextPress_s_ <= t_s + kTimeSlack_s) Deliver(world, focus, t_s, state);
    ++frame_;  // (read by Deliver alone: the frame's keys went before)
    if (focus) world.DirectKey(focus);
}

void KeyPlayer::Deliver(World& world, OBJHANDLE focus, double t_s, char* state)
{
    // Key-ups first, the last pressed first.
    std::size_t ndue = 0;
    for (std::size_t i = 0; i < nheld_; ++i) {
        const DWORD c = heldList_[i];
        // Without a hold, a key pressed in frame 7 is due in frame 8, however long the frames are.
        // With one, the clock decides.
        const bool due = upNextFrame_[c] ? downFrame_[c] < frame_ : upAt_[c] <= t_s + kTimeSlack_s;
        if (due) due_[ndue++] = c;
    }
    // The held list has no order, so the press counter supplies it: LSHIFT+NUMPAD2 pressed as 1
    // and 2 goes up as 2, then 1.
    std::sort(due_.begin(), due_.begin() + static_cast<std::ptrdiff_t>(ndue),
              [this](DWORD a, DWORD b) { return downOrder_[a] > downOrder_[b]; });
    for (std::size_t i = 0; i < ndue; ++i) {
        const DWORD c = due_[i];
        held_[c] = 0;
        // Frame has already copied held_ into the state, so both must change for the direct-key
        // callback to see the release.
        state[c] = 0;
        for (std::size_t k = 0; k < nheld_; ++k) {
            if (heldList_[k] == c) {
                // The last entry fills the gap. This loop walks due_, not the held list, so the
                // reshuffling skips no key.
                heldList_[k] = heldList_[--nheld_];
                break;
            }
        }
        if (focus) world.BufferedKey(focus, c, false);
    }

    // Key-downs in the order written.
    while (next_ < presses_.size() && presses_[next_].time_s <= t_s + kTimeSlack_s) {
        // After a long frame several presses may be due; all are played now, in order.
        const KeyPress& p = presses_[next_++];
        for (DWORD c : p.keys) {
            if (!held_[c]) {
                held_[c] = 0x80;
                heldList_[nheld_++] = c;
                state[c] = static_cast<char>(0x80);
                downFrame_[c] = frame_;
                downOrder_[c] = ++pressCount_;
                upNextFrame_[c] = !p.hasHold;
                // The hold runs from the frame that delivers the press, not the scripted time: a
                // press for 40 delivered at 40.05 with hold 2.5 ends at 42.55.
                upAt_[c] = t_s + (p.hasHold ? p.hold_s : 0.0);
                if (focus) world.BufferedKey(focus, c, true);
            } else if (p.hasHold) {
                // Pressed again while held: held until the later release.
                const double until = t_s + p.hold_s;
                // With a release at 15, a new press at 12 with hold 1 gives 13, and 15 stands. A
                // press without a hold leaves the release as it was.
                upAt_[c] = upNextFrame_[c] ? until : std::max(upAt_[c], until);
                upNextFrame_[c] = false;
            }
        }
    }
    NoteNextPress();
}

}  // namespace vhost
