// fault_host.cpp - the calls that can fail and the getters, failed or
// overridden as a test asked.
#include "fault_host.h"

namespace vhost {

// The call is stored by its absolute number, the calls counted so far plus n: after 4 calls, n = 1
// stores 5, the number Fails gives the next one. An n below 1 is ignored.
void FaultHost::FailNthCall(Fault fault, int n)
{
    if (n >= 1) failing_[Index(fault)].insert(counts_[Index(fault)] + n);
}

void FaultHost::FailEveryCall(Fault fault, bool on) { failEvery_[Index(fault)] = on; }

// The counts stay, so CallCount goes on from where it was; getter overrides stay too.
void FaultHost::ClearFaults()
{
    failEvery_.fill(false);
    for (std::set<int>& calls : failing_) calls.clear();
}

bool FaultHost::Fails(Fault fault)
{
    const std::size_t k = Index(fault);
    const int call = ++counts_[k];
    return failEvery_[k] || failing_[k].erase(call) > 0;
}

void FaultHost::OverrideGetter(Getter getter, double value, OBJHANDLE obj)
{
    overrides_[{getter, static_cast<const void*>(obj)}] = value;
}

void FaultHost::ClearGetterOverrides() { overrides_.clear(); }

bool FaultHost::OverrideOf(Getter getter, OBJHANDLE obj, double& value) const
{
    // An entry for the object itself wins over the one stored under null: with 100 for one vessel
    // and 5 under null, that vessel reads 100 and the others 5. When neither exists, value is left
    // untouched.
    auto it = overrides_.find({getter, static_cast<const void*>(obj)});
    if (it == overrides_.end()) it = overrides_.find({getter, nullptr});
    if (it == overrides_.end()) return false;
    value = it->second;
    return true;
}

// The definitions of the rows whose role the fault host acts on:
// VHOST_FAULT_DEFINE_##role names the definition to make.
#define VHOST_FAULT_DEFINE_PLAIN VHOST_NOT_DEFINED
#define VHOST_FAULT_DEFINE_GETTER VHOST_OVERRIDABLE
#define VHOST_FAULT_DEFINE_FAILS VHOST_FAILABLE
#define VHOST_FAULT_DEFINE_OWN_HANDLE VHOST_NOT_DEFINED
#define VHOST_FAULT_DEFINE_UNRECORDED VHOST_NOT_DEFINED
#define VHOST_NOT_DEFINED(R, name, params, args)
// args carries its own parentheses, so "FirstObject args" expands to a call. The qualified
// HostCalls::name skips virtual dispatch; a plain name would call this override again without end.
#define VHOST_OVERRIDABLE(R, name, params, args)                             \
    R FaultHost::name params                                                 \
    {                                                                        \
        double value;                                                        \
        if (Overridden(Getter::name, FirstObject args, value)) return value; \
        return HostCalls::name args;                                         \
    }
#define VHOST_FAILABLE(R, name, params, args)   \
    R FaultHost::name params                    \
    {                                           \
        if (Fails(Fault::name)) return nullptr; \
        return HostCalls::name args;            \
    }
#define VHOST_CALL(R, name, logName, subject, params, args, role) VHOST_FAULT_DEFINE_##role(R, name, params, args)
#include "host_calls.def"

}  // namespace vhost
