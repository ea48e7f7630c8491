// call_log.cpp - the call log, its tagged values and their texts.
#include "call_log.h"

#include <cmath>
#include <cstdio>
#include <utility>

namespace vhost {

namespace {

void AppendNumber(std::string& out, double v)
{
    char buf[64];
    // Six significant digits reach the text, so two numbers can print alike and still differ in
    // Arg::Matches, which compares the stored doubles.
    std::snprintf(buf, sizeof buf, "%g", v);
    out += buf;
}

void AppendInteger(std::string& out, long long v)
{
    char buf[32];
    std::snprintf(buf, sizeof buf, "%lld", v);
    out += buf;
}

bool Near(double a, double b, double tol)
{
    // Exact comparison lets equal infinities match; their difference is NaN, which would fail the
    // test below. A NaN matches nothing on either path.
    if (tol == 0) return a == b;
    // The bound is inclusive: 1.5 and 1.25 match with a tolerance of 0.25.
    return std::fabs(a - b) <= tol;
}

}  // namespace

// ---------------------------------------------------------------------------
// Arg
// ---------------------------------------------------------------------------

Arg Arg::Number(double v)
{
    // Kind means something only for handles. The other tags all carry Kind::Null, so the kind test
    // in Matches never separates two values of the same non-handle tag.
    Arg a(Tag::Number, Kind::Null);
    a.number_ = v;
    return a;
}

Arg Arg::Integer(long long v)
{
    Arg a(Tag::Integer, Kind::Null);
    a.integer_ = v;
    return a;
}

Arg Arg::Flag(bool v)
{
    Arg a(Tag::Flag, Kind::Null);
    // Shares integer_ with Arg::Integer; the tag keeps Flag(true) from matching Integer(1) and
    // selects the words true and false.
    a.integer_ = v ? 1 : 0;
    return a;
}

Arg Arg::Vector(const Vec3& v)
{
    Arg a(Tag::Vector, Kind::Null);
    a.vector_ = v;
    return a;
}

// A null string turns into the null handle, so it prints null without quotes and does not match
// Text("null").
Arg Arg::Text(const char* s) { return s ? Text(std::string(s)) : Null(); }

Arg Arg::Text(std::string s)
{
    Arg a(Tag::Text, Kind::Null);
    a.text_ = std::move(s);
    return a;
}

Arg Arg::Null() { return Arg(Tag::Handle, Kind::Null); }

// For the counted kinds the index is printed behind a prefix, so Kind::Thruster with 3 reads th3;
// for Kind::Brush it is the value printed in hex.
Arg Arg::Handle(Kind kind, long long index)
{
    Arg a(Tag::Handle, kind);
    a.integer_ = index;
    return a;
}

// For kinds identified by name instead of index: AppendText puts text_ in quotes for meshes,
// textures and objects.
Arg Arg::Named(Kind kind, std::string name)
{
    Arg a(Tag::Handle, kind);
    a.text_ = std::move(name);
    return a;
}

Arg Arg::File() { return Arg(Tag::Handle, Kind::File); }

// The address is dropped, so any two non-null pointers match and print ptr, which keeps logs
// comparable between runs.
Arg Arg::Pointer(const void* p) { return p ? Arg(Tag::Handle, Kind::Pointer) : Null(); }

Arg Arg::UnknownHandle() { return Arg(Tag::Handle, Kind::Unknown); }

// The head picks the form: items 1 and 2 read [1, 2] with an empty head and rotate(1, 2) with the
// head "rotate".
Arg Arg::List(std::vector<Arg> items, std::string head)
{
    Arg a(Tag::List, Kind::Null);
    a.items_ = std::move(items);
    a.text_ = std::move(head);
    return a;
}

std::string Arg::Text() const
{
    std::string out;
    AppendText(out);
    return out;
}

// Appends to the caller's string so that nested lists and whole calls build up in one buffer. The
// first switch finishes every tag except Handle, which goes on to the switch over kind_.
void Arg::AppendText(std::string& out) const
{
    switch (tag_) {
    case Tag::Number:
        AppendNumber(out, number_);
        return;
    case Tag::Integer:
        AppendInteger(out, integer_);
        return;
    case Tag::Flag:
        out += integer_ ? "true" : "false";
        return;
    case Tag::Vector:
        out += '(';
        AppendNumber(out, vector_.x);
        out += ", ";
        AppendNumber(out, vector_.y);
        out += ", ";
        AppendNumber(out, vector_.z);
        out += ')';
        return;
    case Tag::Text:
        out += '"';
        out += text_;
        out += '"';
        return;
    case Tag::List:
        out += text_.empty() ? "[" : text_ + "(";
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (i > 0) out += ", ";
            items_[i].AppendText(out);
        }
        // Must test the same condition as the opening above, or the brackets would not pair.
        out += text_.empty() ? ']' : ')';
        return;
    case Tag::Handle:
        break;
    }
    // Kinds that break here have written only a prefix and get their index from the last line of
    // the function; kinds that return are already complete.
    switch (kind_) {
    case Kind::Null:
        out += "null";
        return;
    case Kind::Propellant:
        out += "ph";
        break;
    case Kind::Thruster:
        out += "th";
        break;
    case Kind::Group:
        out += "thg";
        break;
    case Kind::Attachment:
        out += "at";
        break;
    case Kind::Component:
        out += "ac";
        break;
    case Kind::Mesh:
        out += "mesh(\"" + text_ + "\")";
        return;
    case Kind::Texture:
        out += "tex(\"" + text_ + "\")";
        return;
    case Kind::Object:
        out += "obj(\"" + text_ + "\")";
        return;
    case Kind::Brush: {
        char buf[32];
        // Pads to at least six digits: 65280 gives brush(0x00ff00). The cast supplies the unsigned
        // type that "%llx" expects.
        std::snprintf(buf, sizeof buf, "brush(0x%06llx)", static_cast<unsigned long long>(integer_));
        out += buf;
        return;
    }
    case Kind::File:
        out += "file";
        return;
    case Kind::Pointer:
        out += "ptr";
        return;
    case Kind::Unknown:
        out += "unknown";
        return;
    }
    AppendInteger(out, integer_);
}

// The tolerance reaches only numbers and vector components, also inside lists; everything else
// must be equal. Tags are never converted, so Integer(1) does not match Number(1).
bool Arg::Matches(const Arg& other, double tol) const
{
    if (tag_ != other.tag_ || kind_ != other.kind_) return false;
    switch (tag_) {
    case Tag::Number:
        return Near(number_, other.number_, tol);
    case Tag::Integer:
    case Tag::Flag:
        return integer_ == other.integer_;
    // Each component is held to the tolerance separately, not the length of the difference vector.
    case Tag::Vector:
        return Near(vector_.x, other.vector_.x, tol) && Near(vector_.y, other.vector_.y, tol) &&
               Near(vector_.z, other.vector_.z, tol);
    case Tag::Text:
        return text_ == other.text_;
    case Tag::Handle:
        // Indexed handles differ in integer_ and named ones in text_, so comparing both serves
        // every kind.
        return integer_ == other.integer_ && text_ == other.text_;
    case Tag::List:
        // The size test also keeps other.items_[i] in range in the loop below.
        if (text_ != other.text_ || items_.size() != other.items_.size()) return false;
        for (std::size_t i = 0; i < items_.size(); ++i) {
            if (!items_[i].Matches(other.items_[i], tol)) return false;
        }
        return true;
    }
    return false;
}

// ---------------------------------------------------------------------------
// Calls and the log
// ---------------------------------------------------------------------------

std::string Call::Text() const
{
    std::string text = name;
    text += '(';
    for (std::size_t i = 0; i < args.size(); ++i) {
        if (i > 0) text += ", ";
        // Writes straight into the call's text, without a temporary string for each argument.
        args[i].AppendText(text);
    }
    text += ')';
    return text;
}

// Keeps the arguments apart, so a comma inside a string, vector or list cannot be mistaken for a
// separator as it could in Text().
std::vector<std::string> Call::ArgTexts() const
{
    std::vector<std::string> texts;
    texts.reserve(args.size());
    for (const Arg& a : args) texts.push_back(a.Text());
    return texts;
}

void CallLog::Add(Call call)
{
    // Recording off wins over the sink: the call then goes nowhere. With recording on, a call goes
    // either to the sink or to the history, not to both.
    if (!recording_) return;
    if (sink_) {
        sink_(call);
        return;
    }
    calls_.push_back(std::move(call));
}

// The kind test matters because callbacks carry a vessel name too. The entries are copies, so they
// outlast later changes to the log.
std::vector<Call> CallLog::HostCalls(const std::string& vessel) const
{
    std::vector<Call> found;
    for (const Call& c : calls_) {
        if (c.kind == Call::HostCall && c.vessel == vessel) found.push_back(c);
    }
    return found;
}

std::vector<Call> CallLog::CallsInside(const std::string& vessel, const std::string& callback) const
{
    std::vector<Call> found;
    bool inside = false;
    for (const Call& c : calls_) {
        if (c.kind == Call::Callback) {
            // The first callback after the matching one closes the run, whatever its vessel or
            // name. Host calls logged after a nested callback are therefore left out, even if the
            // outer callback was still running.
            if (inside) break;
            inside = c.vessel == vessel && c.name == callback;
        } else if (inside && c.vessel == vessel) {
            found.push_back(c);
        }
    }
    return found;
}

// Selection stays in HostCalls and formatting in TextsOf, so these texts line up one to one with
// the typed entries.
std::vector<std::string> CallLog::Texts(const std::string& vessel) const { return TextsOf(HostCalls(vessel)); }

std::vector<std::string> CallLog::TextsInside(const std::string& vessel, const std::string& callback) const
{
    return TextsOf(CallsInside(vessel, callback));
}

std::vector<std::string> CallLog::AllTexts() const { return TextsOf(calls_); }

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

// Gives one text per call in the same order, so an index into the result is also an index into
// calls; an empty list gives an empty result.
std::vector<std::string> TextsOf(const std::vector<Call>& calls)
{
    std::vector<std::string> texts;
    texts.reserve(calls.size());
    for (const Call& c : calls) texts.push_back(c.Text());
    return texts;
}

}  // namespace vhost
