// call_log.h - the typed history of everything that passes between the host
// and the vessel modules.
//
// The World appends one Call for every call a module (or a test) makes into
// the host (kind HostCall) and for every call the host makes into a module
// (kind Callback: the vessel callbacks, the module exports), in the order they
// happen.  Tests compare entries with expected texts.
//
// Argument texts, fixed so that expected tables can be written by hand:
//   double, float      printf "%g" (a float is widened first: 1.57f -> 1.57)
//   int, DWORD, UINT   decimal; enumerations (THGROUP_TYPE, FileAccessMode,
//                      PathRoot, HUD modes) by their number
//   bool               true / false
//   VECTOR3            (x, y, z), each "%g"; a null VECTOR3* -> null
//   string             in double quotes, the text as given: "RZ7\orbiter";
//                      a null char* -> null
//   handles            any null handle -> null; per vessel, by kind and the
//                      vessel's creation index of that kind: propellant ph0,
//                      thruster th3, thruster group thg2, attachment at1,
//                      animation component ac5 (animations are plain numbers);
//                      mesh("RZ7\orbiter"), tex("Exhaust2"), vessel or body
//                      obj("Outpost"), brush(0x00ff00) (six hex digits),
//                      file handle file, other pointers ptr; a handle the
//                      host does not know -> unknown
//   thruster list      [th18, th18]
//   transforms         rotate(mesh, [groups], ref, axis, angle)
//                      translate(mesh, [groups], shift)
//                      scale(mesh, [groups], ref, scale)
// Output parameters (the pos of GetRelativePos, the line of
// oapiReadScenario_nextline, ...), the keyboard state and the status record
// of the scenario calls are not logged.
//
// `vessel` is the name of the vessel a VESSEL method acts on; for oapi
// functions, and for callbacks, the vessel whose callback is running ("" when
// none is).
#ifndef VHOST_CALL_LOG_H
#define VHOST_CALL_LOG_H

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "vessel_api.h"

namespace vhost {

struct Call {
    enum Kind { HostCall, Callback } kind;
    std::string vessel;
    std::string name;
    std::vector<std::string> args;

    // "Name(arg1, arg2, ...)".
    std::string Text() const;
};

class CallLog {
public:
    // Appends a call (dropped while recording is off).
    void Add(Call call);
    // Recording is on by default; a long run without tests may switch it off
    // so that the history does not grow without bound.
    void SetRecording(bool on) { recording_ = on; }
    bool Recording() const { return recording_; }
    // With a sink, every call recorded from then on goes to the sink instead
    // of the history (so that a long run can stream it); an empty function
    // keeps calls in the history again.
    void SetSink(std::function<void(const Call&)> sink) { sink_ = std::move(sink); }
    std::size_t size() const { return calls_.size(); }
    const Call& operator[](std::size_t i) const { return calls_.at(i); }
    void Clear() { calls_.clear(); }
    const std::vector<Call>& Calls() const { return calls_; }

    // Texts of the host calls acting on (or made for) that vessel, in order.
    std::vector<std::string> Texts(const std::string& vessel) const;
    // Texts of the host calls acting on (or made for) that vessel while the
    // first run of its callback of that name in the log was going on (up to
    // the next callback of any vessel).
    std::vector<std::string> TextsInside(const std::string& vessel, const std::string& callback) const;
    // Texts of every entry, callbacks included, in order.
    std::vector<std::string> AllTexts() const;
    // Every entry of that name, in order.
    std::vector<Call> Named(const std::string& name) const;
    // Number of entries of that name.
    std::size_t Count(const std::string& name) const;

private:
    std::vector<Call> calls_;
    bool recording_ = true;
    std::function<void(const Call&)> sink_;
};

// The argument texts above, for the host's own use and for tests that build
// expected texts from values.
namespace logfmt {
std::string Num(double v);
std::string Int(long long v);
std::string Bool(bool v);
std::string Vec(const VECTOR3& v);
std::string VecPtr(const VECTOR3* v);
std::string Str(const char* s);
}  // namespace logfmt

}  // namespace vhost

#endif  // VHOST_CALL_LOG_H
