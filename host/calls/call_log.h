// call_log.h - the typed history of everything that passes between the host
// and the vessel modules.
//
// The recording host (recording_host.h) appends one Call for every call a
// module (or a test) makes into the host (kind HostCall), and the World one
// for every call the host makes into a module (kind Callback: the vessel
// callbacks, the module exports), in the order they happen.  Each argument is
// kept as a tagged value (Arg): a number, an integer, a flag, a vector, a
// text, a handle with its kind, or a list of values; recording formats
// nothing.  Tests compare entries with expected ones (host/testing/
// call_expect.h), numbers exactly or within a stated tolerance.
//
// The text of a call, as calls.log writes it and as expected tables are
// written by hand, is "Name(arg1, arg2, ...)" with the arguments as
//   number             printf "%g" (a float is widened first: 1.57f -> 1.57)
//   integer            decimal; enumerations (THGROUP_TYPE, FileAccessMode,
//                      PathRoot, HUD modes) by their number
//   flag               true / false
//   vector             (x, y, z), each "%g"
//   text               in double quotes, the text as given: "RZ7\orbiter"
//   handle             any null handle, null text or null vector -> null;
//                      per vessel, by kind and the vessel's creation index of
//                      that kind: propellant ph0, thruster th3, thruster
//                      group thg2, attachment at1, animation component ac5
//                      (animations are plain numbers); mesh("RZ7\orbiter"),
//                      tex("Exhaust2"), vessel or body obj("Outpost"),
//                      brush(0x00ff00) (six hex digits), file handle file,
//                      other pointers ptr; a handle the host does not know
//                      -> unknown
//   list               [th18, th18]; with a head, head(values): the
//                      transforms rotate(mesh, [groups], ref, axis, angle),
//                      translate(mesh, [groups], shift),
//                      scale(mesh, [groups], ref, scale)
// Output parameters (the pos of GetRelativePos, the line of
// oapiReadScenario_nextline, ...), the keyboard state and the status record
// of the scenario calls are not logged.
//
// `vessel` is the name of the vessel a VESSEL method acts on ("?" for a
// handle that is no vessel); for oapi functions, and for callbacks, the
// vessel whose callback is running ("" when none is).
#ifndef VHOST_CALL_LOG_H
#define VHOST_CALL_LOG_H

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "vessel_api.h"
#include "world/vector_adapter.h"

namespace vhost {

// One argument of a call: a tagged value.
class Arg {
public:
    enum class Tag { Number, Integer, Flag, Vector, Text, Handle, List };
    // What a handle stands for.  Null: any null handle, text or vector.
    enum class Kind {
        Null,
        Propellant,
        Thruster,
        Group,
        Attachment,
        Component,
        Mesh,
        Texture,
        Object,
        Brush,
        File,
        Pointer,
        Unknown
    };

    static Arg Number(double v);
    static Arg Integer(long long v);
    static Arg Flag(bool v);
    static Arg Vector(const Vec3& v);
    static Arg Vector(const VECTOR3& v) { return Vector(ToVec3(v)); }
    // A text; null gives the null value.
    static Arg Text(const char* s);
    static Arg Text(std::string s);
    static Arg Null();
    // A part of a vessel by its creation index (Propellant ... Component), a
    // brush by its colour.
    static Arg Handle(Kind kind, long long index);
    // A mesh, texture or object by its name.
    static Arg Named(Kind kind, std::string name);
    // A file handle, another pointer (null gives the null value), a handle
    // the host does not know.
    static Arg File();
    static Arg Pointer(const void* p);
    static Arg UnknownHandle();
    // A list of values; with a head, a named group (a transform).
    static Arg List(std::vector<Arg> items, std::string head = std::string());

    Tag tag() const { return tag_; }
    Kind kind() const { return kind_; }
    double number() const { return number_; }
    long long integer() const { return integer_; }
    bool flag() const { return integer_ != 0; }
    const Vec3& vector() const { return vector_; }
    // A text's characters, a named handle's name, a list's head.
    const std::string& text() const { return text_; }
    const std::vector<Arg>& items() const { return items_; }

    // The argument's text (above).
    std::string Text() const;
    void AppendText(std::string& out) const;

    // Same tag, kind and values; numbers (and vector components) within tol
    // of each other (0: exactly equal).
    bool Matches(const Arg& other, double tol = 0) const;
    bool operator==(const Arg& other) const { return Matches(other); }
    bool operator!=(const Arg& other) const { return !Matches(other); }

private:
    Arg(Tag tag, Kind kind) : tag_(tag), kind_(kind) {}

    Tag tag_;
    Kind kind_;
    double number_ = 0;
    long long integer_ = 0;  // integers, flags, part indices, brush colours
    Vec3 vector_;
    std::string text_;
    std::vector<Arg> items_;
};

// The tagged value of a plain argument: arithmetic types and enumerations,
// vectors, texts; an Arg is taken as it is.
inline Arg ToArg(const Arg& a) { return a; }
inline Arg ToArg(bool v) { return Arg::Flag(v); }
inline Arg ToArg(double v) { return Arg::Number(v); }
inline Arg ToArg(float v) { return Arg::Number(v); }
inline Arg ToArg(const VECTOR3& v) { return Arg::Vector(v); }
inline Arg ToArg(const VECTOR3* v) { return v ? Arg::Vector(*v) : Arg::Null(); }
inline Arg ToArg(const char* s) { return Arg::Text(s); }
template <typename T, typename = std::enable_if_t<std::is_integral<T>::value || std::is_enum<T>::value>>
Arg ToArg(T v)
{
    return Arg::Integer(static_cast<long long>(v));
}

struct Call {
    enum Kind { HostCall, Callback } kind;
    std::string vessel;
    std::string name;
    std::vector<Arg> args;

    // "Name(arg1, arg2, ...)".
    std::string Text() const;
    // The texts of the arguments, in order.
    std::vector<std::string> ArgTexts() const;
};

class CallLog {
public:
    // Appends a call (dropped while recording is off).
    void Add(Call call);
    // Appends a call of that kind made for the vessel named `vessel`, with
    // the arguments as tagged values; while recording is off nothing is
    // converted or kept.
    template <typename... Args>
    void Note(Call::Kind kind, const std::string& vessel, const char* name, const Args&... args)
    {
        if (!recording_) return;
        Add(Call{kind, vessel, name, {ToArg(args)...}});
    }
    // Recording is on by default; a long run without tests may switch it off
    // so that the history does not grow without bound.
    void SetRecording(bool on)
    {
        recording_ = on;
        if (recordingHook_) recordingHook_();
    }
    bool Recording() const { return recording_; }
    // Called after every SetRecording (the World chooses by it the host the
    // modules' calls reach, world.h).
    void SetRecordingHook(std::function<void()> hook) { recordingHook_ = std::move(hook); }
    // With a sink, every call recorded from then on goes to the sink instead
    // of the history (so that a long run can stream it); an empty function
    // keeps calls in the history again.
    void SetSink(std::function<void(const Call&)> sink) { sink_ = std::move(sink); }
    std::size_t size() const { return calls_.size(); }
    const Call& operator[](std::size_t i) const { return calls_.at(i); }
    void Clear() { calls_.clear(); }
    const std::vector<Call>& Calls() const { return calls_; }

    // The host calls acting on (or made for) that vessel, in order.
    std::vector<Call> HostCalls(const std::string& vessel) const;
    // The host calls acting on (or made for) that vessel while the first run
    // of its callback of that name in the log was going on (up to the next
    // callback of any vessel).
    std::vector<Call> CallsInside(const std::string& vessel, const std::string& callback) const;
    // Texts of the host calls of HostCalls and CallsInside.
    std::vector<std::string> Texts(const std::string& vessel) const;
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
    std::function<void()> recordingHook_;
};

// The texts of calls, in order.
std::vector<std::string> TextsOf(const std::vector<Call>& calls);

}  // namespace vhost

#endif  // VHOST_CALL_LOG_H
