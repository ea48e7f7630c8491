// call_log.cpp - the call log and its argument texts.
#include "call_log.h"

#include <cstdio>
#include <utility>

namespace vhost {

// Every argument is already text, so the result is only joined: name "Foo" with args "1" and
// "true" gives Foo(1, true), and no arguments give Foo().
std::string Call::Text() const
{
    std::string text = name;
    text += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ", ";
        text += args[i];
    }
    text += ')';
    return text;
}

void CallLog::Add(Call call)
{
    // Tested before the sink, so switching recording off silences the sink as well as the history.
    if (!recording_) return;
    if (sink_) {
        // The sink sees a reference to this function's own parameter, which ends with the call; a
        // sink that needs the entry later must copy it.
        sink_(call);
        return;
    }
    calls_.push_back(std::move(call));
}

std::vector<std::string> CallLog::Texts(const std::string& vessel) const
{
    std::vector<std::string> texts;
    for (const Call& c : calls_) {
        if (c.kind == Call::HostCall && c.vessel == vessel) texts.push_back(c.Text());
    }
    return texts;
}

std::vector<std::string> CallLog::TextsInside(const std::string& vessel, const std::string& callback) const
{
    std::vector<std::string> texts;
    bool inside = false;
    for (const Call& c : calls_) {
        if (c.kind == Call::Callback) {
            // Any later callback ends the run, even one of the same vessel and name. For callback
            // A, call x, callback B, call y, asking for A yields only x.
            if (inside) break;
            inside = c.vessel == vessel && c.name == callback;
        } else if (inside && c.vessel == vessel) {
            texts.push_back(c.Text());
        }
    }
    return texts;
}

std::vector<std::string> CallLog::AllTexts() const
{
    std::vector<std::string> texts;
    texts.reserve(calls_.size());
    for (const Call& c : calls_) texts.push_back(c.Text());
    return texts;
}

std::vector<Call> CallLog::Named(const std::string& name) const
{
    std::vector<Call> found;
    for (const Call& c : calls_) {
        if (c.name == name) found.push_back(c);
    }
    return found;
}

std::size_t CallLog::Count(const std::string& name) const
{
    std::size_t n = 0;
    for (const Call& c : calls_) {
        if (c.name == name) ++n;
    }
    return n;
}

namespace logfmt {

std::string Num(double v)
{
    char buf[64];
    // "%g" keeps six significant digits, so 1.23456789 becomes 1.23457 and values closer than that
    // share a text.
    std::snprintf(buf, sizeof buf, "%g", v);
    return buf;
}

std::string Int(long long v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", v);
    return buf;
}

std::string Bool(bool v) { return v ? "true" : "false"; }

std::string Vec(const VECTOR3& v) { return "(" + Num(v.x) + ", " + Num(v.y) + ", " + Num(v.z) + ")"; }

std::string VecPtr(const VECTOR3* v) { return v ? Vec(*v) : "null"; }

// The quotes keep the string "null" distinct from a null pointer; quotes inside the string are not
// escaped.
std::string Str(const char* s) { return s ? "\"" + std::string(s) + "\"" : "null"; }

}  // namespace logfmt

}  // namespace vhost
