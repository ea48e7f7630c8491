// fault_host.h - the host calls with the faults a test asks for: the n-th
// call of a kind fails (a mesh that does not load, a file that does not
// open, a vessel that cannot be created), or a getter answers a given value.
// The calls that can fail and the getters are the ones the table of the
// calls marks so (host_calls.def: FAILS and GETTER); every other call is
// HostCalls' own.
//
// A failing call answers null and does nothing else; HostCalls never sees
// it.  Calls are counted per kind from the World's start, failed or
// answered, while a fault is set and while none is.
#ifndef VHOST_FAULT_HOST_H
#define VHOST_FAULT_HOST_H

#include <array>
#include <cstddef>
#include <functional>
#include <map>
#include <set>
#include <utility>

#include "host_calls.h"
#include "host_interface.h"

namespace vhost {

// The table's rows of one role as lists: VHOST_LIST_<role>_##role names
// what to do with a row's name (VHOST_LISTED: list it).
#define VHOST_LIST_FAILS_PLAIN VHOST_NOT_LISTED
#define VHOST_LIST_FAILS_GETTER VHOST_NOT_LISTED
#define VHOST_LIST_FAILS_FAILS VHOST_LISTED
#define VHOST_LIST_FAILS_OWN_HANDLE VHOST_NOT_LISTED
#define VHOST_LIST_FAILS_UNRECORDED VHOST_NOT_LISTED
#define VHOST_LIST_GETTER_PLAIN VHOST_NOT_LISTED
#define VHOST_LIST_GETTER_GETTER VHOST_LISTED
#define VHOST_LIST_GETTER_FAILS VHOST_NOT_LISTED
#define VHOST_LIST_GETTER_OWN_HANDLE VHOST_NOT_LISTED
#define VHOST_LIST_GETTER_UNRECORDED VHOST_NOT_LISTED
#define VHOST_NOT_LISTED(item)

// The calls that can be made to fail, by the call's name:
// oapiCreateVesselEx (a vessel that cannot be created), oapiLoadMeshGlobal
// (a mesh that does not load), oapiOpenFile (a file that does not open).
enum class CallFault {
#define VHOST_LISTED(item) item,
#define VHOST_CALL(R, name, logName, subject, params, args, role) VHOST_LIST_FAILS_##role(name)
#include "host_calls.def"
#undef VHOST_LISTED
};
// Every one, in that order.
constexpr CallFault kCallFaults[] = {
#define VHOST_LISTED(item) CallFault::item,
#define VHOST_CALL(R, name, logName, subject, params, args, role) VHOST_LIST_FAILS_##role(name)
#include "host_calls.def"
#undef VHOST_LISTED
};

// The calls whose answer a test can override, by the call's name: the
// numbers the interface answers (GetAltitude, oapiGetSimMJD, ...).
enum class Getter {
#define VHOST_LISTED(item) item,
#define VHOST_CALL(R, name, logName, subject, params, args, role) VHOST_LIST_GETTER_##role(name)
#include "host_calls.def"
#undef VHOST_LISTED
};

#undef VHOST_LIST_FAILS_PLAIN
#undef VHOST_LIST_FAILS_GETTER
#undef VHOST_LIST_FAILS_FAILS
#undef VHOST_LIST_FAILS_OWN_HANDLE
#undef VHOST_LIST_FAILS_UNRECORDED
#undef VHOST_LIST_GETTER_PLAIN
#undef VHOST_LIST_GETTER_GETTER
#undef VHOST_LIST_GETTER_FAILS
#undef VHOST_LIST_GETTER_OWN_HANDLE
#undef VHOST_LIST_GETTER_UNRECORDED
#undef VHOST_NOT_LISTED

class FaultHost final : public HostCalls {
public:
    using HostCalls::HostCalls;

    using Fault = CallFault;

    // The n-th call of that kind from now on fails (1: the next one); each
    // call asked for fails once.
    void FailNthCall(Fault fault, int n);
    // Every call of that kind fails from now on (on), or only those asked for
    // with FailNthCall (off).
    void FailEveryCall(Fault fault, bool on);
    // The calls of that kind made so far.
    int CallCount(Fault fault) const { return counts_[Index(fault)]; }
    // No call fails any more.
    void ClearFaults();

    // Makes a getter answer value instead: for one vessel (or object: the
    // one the call names first), or with null for every caller.
    void OverrideGetter(Getter getter, double value, OBJHANDLE obj = nullptr);
    void ClearGetterOverrides();

    // The calls that can fail and the getters (host_calls.def), failed or
    // overridden as asked, else answered by HostCalls.
#define VHOST_FAULT_DECLARE_PLAIN VHOST_NOT_DECLARED
#define VHOST_FAULT_DECLARE_GETTER VHOST_DECLARED
#define VHOST_FAULT_DECLARE_FAILS VHOST_DECLARED
#define VHOST_FAULT_DECLARE_OWN_HANDLE VHOST_NOT_DECLARED
#define VHOST_FAULT_DECLARE_UNRECORDED VHOST_NOT_DECLARED
#define VHOST_DECLARED(R, name, params) R name params override;
#define VHOST_NOT_DECLARED(R, name, params)
#define VHOST_CALL(R, name, logName, subject, params, args, role) VHOST_FAULT_DECLARE_##role(R, name, params)
#include "host_calls.def"
#undef VHOST_FAULT_DECLARE_PLAIN
#undef VHOST_FAULT_DECLARE_GETTER
#undef VHOST_FAULT_DECLARE_FAILS
#undef VHOST_FAULT_DECLARE_OWN_HANDLE
#undef VHOST_FAULT_DECLARE_UNRECORDED
#undef VHOST_DECLARED
#undef VHOST_NOT_DECLARED

private:
    static constexpr std::size_t kFaultKinds = sizeof(kCallFaults) / sizeof(kCallFaults[0]);
    static std::size_t Index(Fault fault) { return static_cast<std::size_t>(fault); }
    // Counts the call; true when it is to fail.
    bool Fails(Fault fault);
    // The value a getter's answer is overridden with for obj (that object's,
    // else every caller's); false when none is set.
    bool Overridden(Getter getter, OBJHANDLE obj, double& value) const
    {
        return !overrides_.empty() && OverrideOf(getter, obj, value);
    }
    bool OverrideOf(Getter getter, OBJHANDLE obj, double& value) const;
    // The object a getter names first (its override's key), null when it
    // names none.
    template <typename... Rest>
    static OBJHANDLE FirstObject(OBJHANDLE obj, const Rest&...)
    {
        return obj;
    }
    template <typename... Args>
    static OBJHANDLE FirstObject(const Args&...)
    {
        return nullptr;
    }

    std::array<int, kFaultKinds> counts_{};  // calls of each kind so far
    std::array<bool, kFaultKinds> failEvery_{};
    std::array<std::set<int>, kFaultKinds> failing_;  // call numbers (counted from 1) that fail
    std::map<std::pair<Getter, const void*>, double> overrides_;
};

}  // namespace vhost

#endif  // VHOST_FAULT_HOST_H
