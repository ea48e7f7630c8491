// key_codes.h - the simulator's keyboard scan codes, written once for the
// modules, the frame's tests and the host's key-script reader.
//
// A key event carries the scan code of its key; the keyboard state array
// handed to the key callbacks has one byte per scan code, and a key is held
// while bit 0x80 of its byte is set.  A direct-key handler consumes a key by
// clearing its byte.
#ifndef KEY_CODES_H
#define KEY_CODES_H

#include "vessel_api.h"

namespace keys {

constexpr DWORD ESCAPE = 0x01;
constexpr DWORD DIGIT1 = 0x02;  // the main keyboard's digits
constexpr DWORD DIGIT2 = 0x03;
constexpr DWORD DIGIT3 = 0x04;
constexpr DWORD DIGIT4 = 0x05;
constexpr DWORD DIGIT5 = 0x06;
constexpr DWORD DIGIT6 = 0x07;
constexpr DWORD DIGIT7 = 0x08;
constexpr DWORD DIGIT8 = 0x09;
constexpr DWORD DIGIT9 = 0x0A;
constexpr DWORD DIGIT0 = 0x0B;
constexpr DWORD MINUS = 0x0C;
constexpr DWORD EQUALS = 0x0D;
constexpr DWORD BACK = 0x0E;
constexpr DWORD TAB = 0x0F;
constexpr DWORD Q = 0x10;
constexpr DWORD W = 0x11;
constexpr DWORD E = 0x12;
constexpr DWORD R = 0x13;
constexpr DWORD T = 0x14;
constexpr DWORD Y = 0x15;
constexpr DWORD U = 0x16;
constexpr DWORD I = 0x17;
constexpr DWORD O = 0x18;
constexpr DWORD P = 0x19;
constexpr DWORD RETURN = 0x1C;
constexpr DWORD LCONTROL = 0x1D;
constexpr DWORD A = 0x1E;
constexpr DWORD S = 0x1F;
constexpr DWORD D = 0x20;
constexpr DWORD F = 0x21;
constexpr DWORD G = 0x22;
constexpr DWORD H = 0x23;
constexpr DWORD J = 0x24;
constexpr DWORD K = 0x25;
constexpr DWORD L = 0x26;
constexpr DWORD LSHIFT = 0x2A;
constexpr DWORD Z = 0x2C;
constexpr DWORD X = 0x2D;
constexpr DWORD C = 0x2E;
constexpr DWORD V = 0x2F;
constexpr DWORD B = 0x30;
constexpr DWORD N = 0x31;
constexpr DWORD M = 0x32;
constexpr DWORD COMMA = 0x33;
constexpr DWORD PERIOD = 0x34;
constexpr DWORD RSHIFT = 0x36;
constexpr DWORD LALT = 0x38;
constexpr DWORD SPACE = 0x39;
constexpr DWORD F1 = 0x3B;
constexpr DWORD F2 = 0x3C;
constexpr DWORD F3 = 0x3D;
constexpr DWORD F4 = 0x3E;
constexpr DWORD F5 = 0x3F;
constexpr DWORD F6 = 0x40;
constexpr DWORD F7 = 0x41;
constexpr DWORD F8 = 0x42;
constexpr DWORD F9 = 0x43;
constexpr DWORD F10 = 0x44;
constexpr DWORD NUMPAD7 = 0x47;
constexpr DWORD NUMPAD8 = 0x48;
constexpr DWORD NUMPAD9 = 0x49;
constexpr DWORD NUMPAD4 = 0x4B;
constexpr DWORD NUMPAD5 = 0x4C;
constexpr DWORD NUMPAD6 = 0x4D;
constexpr DWORD NUMPAD1 = 0x4F;
constexpr DWORD NUMPAD2 = 0x50;
constexpr DWORD NUMPAD3 = 0x51;
constexpr DWORD NUMPAD0 = 0x52;
constexpr DWORD RCONTROL = 0x9D;
constexpr DWORD RALT = 0xB8;

// Every key above with the name a key script gives it.
struct Name {
    const char* name;
    DWORD code;
};
inline constexpr Name kNames[] = {
    {"ESCAPE", ESCAPE},
    {"1", DIGIT1},
    {"2", DIGIT2},
    {"3", DIGIT3},
    {"4", DIGIT4},
    {"5", DIGIT5},
    {"6", DIGIT6},
    {"7", DIGIT7},
    {"8", DIGIT8},
    {"9", DIGIT9},
    {"0", DIGIT0},
    {"MINUS", MINUS},
    {"EQUALS", EQUALS},
    {"BACK", BACK},
    {"TAB", TAB},
    {"Q", Q},
    {"W", W},
    {"E", E},
    {"R", R},
    {"T", T},
    {"Y", Y},
    {"U", U},
    {"I", I},
    {"O", O},
    {"P", P},
    {"RETURN", RETURN},
    {"LCONTROL", LCONTROL},
    {"A", A},
    {"S", S},
    {"D", D},
    {"F", F},
    {"G", G},
    {"H", H},
    {"J", J},
    {"K", K},
    {"L", L},
    {"LSHIFT", LSHIFT},
    {"Z", Z},
    {"X", X},
    {"C", C},
    {"V", V},
    {"B", B},
    {"N", N},
    {"M", M},
    {"COMMA", COMMA},
    {"PERIOD", PERIOD},
    {"RSHIFT", RSHIFT},
    {"LALT", LALT},
    {"SPACE", SPACE},
    {"F1", F1},
    {"F2", F2},
    {"F3", F3},
    {"F4", F4},
    {"F5", F5},
    {"F6", F6},
    {"F7", F7},
    {"F8", F8},
    {"F9", F9},
    {"F10", F10},
    {"NUMPAD7", NUMPAD7},
    {"NUMPAD8", NUMPAD8},
    {"NUMPAD9", NUMPAD9},
    {"NUMPAD4", NUMPAD4},
    {"NUMPAD5", NUMPAD5},
    {"NUMPAD6", NUMPAD6},
    {"NUMPAD1", NUMPAD1},
    {"NUMPAD2", NUMPAD2},
    {"NUMPAD3", NUMPAD3},
    {"NUMPAD0", NUMPAD0},
    {"RCONTROL", RCONTROL},
    {"RALT", RALT},
};

// True while the key is held in the keyboard state (256 bytes).
inline bool Held(const char* kstate, DWORD code) { return (static_cast<unsigned char>(kstate[code]) & 0x80) != 0; }

// True while either Shift key is held.
inline bool ShiftHeld(const char* kstate) { return Held(kstate, LSHIFT) || Held(kstate, RSHIFT); }

}  // namespace keys

#endif  // KEY_CODES_H
