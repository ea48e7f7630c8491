// key_script.h - the pilot's keys, scripted: a key script file and the
// keyboard that plays it to the focus vessel frame by frame.
//
// A key script has one press per line, "#" starts a comment:
//
//     # time   keys               [hold seconds]
//     12       S
//     40       LSHIFT+NUMPAD2     hold 2.5   # the burn: a comment on the
//                                            # press goes on indented
//
// A press's comment is its note (the report page shows it); comment lines
// that follow it indented (blanks before the "#") carry the note on.
// At the first frame whose simulation time is at or after the time (to
// within a nanosecond, so that a clock summing steps of 0.1 s still reaches
// 1.0), the keys go down in the order written: for each, its byte in the
// keyboard state gets bit 0x80 and the focus vessel gets a buffered key-down
// event.  After the hold (default: one frame) they go up in the reverse
// order, each with a key-up event.  Keys stay held across frames; every
// frame the focus vessel's direct-key callback sees the keyboard state,
// rebuilt from the held keys (a byte a vessel cleared to consume its key is
// held again in the next frame, as the keyboard still holds it).  A key
// pressed again while it is held gets no second down event; it is held
// until the later of the two releases.
//
// Key names (without regard to case): A ... Z, 0 ... 9 (main keyboard),
// NUMPAD0 ... NUMPAD9, SPACE, LSHIFT, RSHIFT, LCONTROL, RCONTROL, LALT,
// RALT, RETURN, ESCAPE, TAB, BACK, MINUS, EQUALS, COMMA, PERIOD, F1 ... F10,
// each standing for its keyboard scan code (K 0x25, S 0x1F, NUMPAD2 0x50...;
// the table is frame/for_modules/key_codes.h, shared with the vessel modules).
#ifndef VHOST_KEY_SCRIPT_H
#define VHOST_KEY_SCRIPT_H

#include <array>
#include <cmath>
#include <cstddef>
#include <string>
#include <vector>

#include "input/input_error.h"
#include "vessel_api.h"

namespace vhost {

class World;

struct KeyPress {
    double time_s = 0;
    std::vector<DWORD> keys;  // scan codes, in the order written
    bool hasHold = false;
    double hold_s = 0;
    int line = 0;
    std::string note;  // the line's comment (after "#", trimmed); "" without one
};

// The scan code of a key name; false when the name is unknown.
bool KeyCodeOf(const std::string& name, DWORD& code);
// The keys of a press as a key script names them, "LSHIFT+C".
std::string KeyNames(const KeyPress& press);

// Parses a key script; file is the name used in error messages ("file:line:
// what").  Throws InputError.
std::vector<KeyPress> ParseKeyScript(const std::string& text, const std::string& file);
std::vector<KeyPress> ReadKeyScript(const std::string& path);

class KeyPlayer {
public:
    // The presses in time order (presses at the same time in file order).
    explicit KeyPlayer(std::vector<KeyPress> presses);

    // One frame at simulation time t: the keyboard state rebuilt, the due
    // key-up events, the due key-down events, then the direct-key callback,
    // all to the focus vessel (null: the keys still go up and down).
    // Allocates nothing.
    void Frame(World& world, OBJHANDLE focus, double t_s);

    // The presses in the order they are played; the first Delivered() of
    // them have gone down (after the end of a run, the others were scripted
    // later than its last frame).
    const std::vector<KeyPress>& Presses() const { return presses_; }
    std::size_t Delivered() const { return next_; }

private:
    // The frame's key-ups and key-downs (Frame, when a key is held or due),
    // into the rebuilt keyboard state.
    void Deliver(World& world, OBJHANDLE focus, double t_s, char* state);
    // nextPress_s_ for the press next_ is at.
    void NoteNextPress();

    std::vector<KeyPress> presses_;
    std::size_t next_ = 0;
    unsigned long frame_ = 0;
    unsigned long pressCount_ = 0;
    std::array<unsigned char, 256> held_{};
    std::array<bool, 256> upNextFrame_{};  // released at the first later frame
    std::array<double, 256> upAt_{};       // otherwise released at this time
    std::array<unsigned long, 256> downFrame_{};
    std::array<unsigned long, 256> downOrder_{};
    std::array<DWORD, 256> due_{};       // scratch: keys going up this frame
    std::array<DWORD, 256> heldList_{};  // the held keys, in no order
    std::size_t nheld_ = 0;
    double nextPress_s_ = HUGE_VAL;  // the time of the next press; none: infinite
};

}  // namespace vhost

#endif  // VHOST_KEY_SCRIPT_H
