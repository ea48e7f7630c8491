// recording_host.cpp - every call into the host, recorded and passed on.
#include "recording_host.h"

#include <tuple>
#include <utility>

namespace vhost {

namespace {

// An argument the table marks VHOST_UNLOGGED: passed on as it is, left out
// of the log.
template <typename T>
struct Unlogged {
    T value;
    operator T() const { return value; }
};

template <typename T>
struct IsUnlogged : std::false_type {
};
template <typename T>
struct IsUnlogged<Unlogged<T>> : std::true_type {
};

// Whether the log leaves out an argument of parameter type P: an output (a
// value given by non-const reference, or a number or vector given by
// pointer to be filled), or the display's description and drawing surface,
// which are the host's own objects.
template <typename P>
constexpr bool IsLeftOut()
{
    using Target = std::remove_pointer_t<P>;
    if (std::is_lvalue_reference<P>::value) return !std::is_const<std::remove_reference_t<P>>::value;
    if (std::is_pointer<P>::value && !std::is_const<Target>::value &&
        ((std::is_arithmetic<Target>::value && !std::is_same<Target, char>::value) ||
         std::is_same<Target, VECTOR3>::value))
        return true;
    return std::is_same<P, const HUDPAINTSPEC*>::value || std::is_same<P, oapi::Sketchpad*>::value;
}

}  // namespace

template <std::size_t I, typename Params, typename Args>
void RecordingHost::DescribeFrom(std::vector<Arg>& out, const Args& args) const
{
    if constexpr (I < std::tuple_size<Params>::value) {
        using P = std::tuple_element_t<I, Params>;
        const auto& arg = std::get<I>(args);
        if constexpr (std::is_same<P, THRUSTER_HANDLE*>::value) {
            // A thruster list, with its count as the next argument.
            static_assert(std::is_same<std::tuple_element_t<I + 1, Params>, int>::value, "a list's count follows it");
            out.push_back(DescribeList(arg, std::get<I + 1>(args)));
        } else if constexpr (!IsUnlogged<std::decay_t<decltype(arg)>>::value && !IsLeftOut<P>()) {
            out.push_back(Describe(arg));
        }
        DescribeFrom<I + 1, Params>(out, args);
    }
}

template <typename R, typename... P, typename Args>
void RecordingHost::NoteVessel(R (Host::*)(P...), const char* name, const Args& args)
{
    std::vector<Arg> described;
    DescribeFrom<1, std::tuple<P...>>(described, args);
    const VesselRecord* v = objects_.AnyVessel(std::get<0>(args));
    log_.Add(Call{Call::HostCall, v ? v->name : "?", name, std::move(described)});
}

template <typename R, typename... P, typename Args>
void RecordingHost::NoteOapi(R (Host::*)(P...), const char* name, const Args& args)
{
    std::vector<Arg> described;
    DescribeFrom<0, std::tuple<P...>>(described, args);
    log_.Add(Call{Call::HostCall, callbacks_.CurrentName(), name, std::move(described)});
}

Arg RecordingHost::DescribeList(const THRUSTER_HANDLE* th, int nth) const
{
    if (!th || nth < 0) return Arg::Null();
    std::vector<Arg> items;
    for (int i = 0; i < nth; ++i) items.push_back(Describe(th[i]));
    return Arg::List(std::move(items));
}

Arg RecordingHost::Describe(const MGROUP_TRANSFORM* trans)
{
    if (!trans) return Arg::Null();
    std::vector<Arg> groups;
    if (trans->grp) {
        for (UINT i = 0; i < trans->ngrp; ++i) groups.push_back(Arg::Integer(trans->grp[i]));
    }
    std::vector<Arg> items{Arg::Integer(trans->mesh), Arg::List(std::move(groups))};
    switch (trans->Type()) {
    case MGROUP_TRANSFORM::ROTATE: {
        const auto* r = static_cast<const MGROUP_ROTATE*>(trans);
        items.push_back(Arg::Vector(r->ref));
        items.push_back(Arg::Vector(r->axis));
        items.push_back(Arg::Number(r->angle));
        return Arg::List(std::move(items), "rotate");
    }
    case MGROUP_TRANSFORM::TRANSLATE:
        items.push_back(Arg::Vector(static_cast<const MGROUP_TRANSLATE*>(trans)->shift));
        return Arg::List(std::move(items), "translate");
    case MGROUP_TRANSFORM::SCALE: {
        const auto* s = static_cast<const MGROUP_SCALE*>(trans);
        items.push_back(Arg::Vector(s->ref));
        items.push_back(Arg::Vector(s->scale));
        return Arg::List(std::move(items), "scale");
    }
    case MGROUP_TRANSFORM::NULLTRANSFORM:
        break;
    }
    return Arg::List(std::move(items), "none");
}

// Each call: noted while the log records (VHOST_RECORD_##role names what
// to do for the row's role), then passed on.
#define VHOST_RECORD_PLAIN VHOST_NOTE
#define VHOST_RECORD_GETTER VHOST_NOTE
#define VHOST_RECORD_FAILS VHOST_NOTE
#define VHOST_RECORD_OWN_HANDLE VHOST_NOTE
#define VHOST_RECORD_UNRECORDED VHOST_DO_NOT_NOTE
#define VHOST_NOTE(subject, member, logName, args) \
    if (log_.Recording()) Note##subject(member, logName, std::forward_as_tuple args)
#define VHOST_DO_NOT_NOTE(subject, member, logName, args) (void)0
#define VHOST_UNLOGGED(name) \
    Unlogged<decltype(name)> { name }
#define VHOST_CALL(R, name, logName, subject, params, args, role)  \
    R RecordingHost::name params                                   \
    {                                                              \
        VHOST_RECORD_##role(subject, &Host::name, #logName, args); \
        return inner_.name args;                                   \
    }
#include "host_calls.def"

}  // namespace vhost
