// framed_vessel.h - the class the module frame (module_frame.h) makes a
// module's vessel instances of.
//
// FramedVessel<CLASS> is the module's own vessel class with two additions the
// class knows nothing of.  For a VESSEL3 class, clbkGeneric first reports the
// message to the host (ReportGenericReceived, passed on by the runtime
// library to Host::GenericReceived) and then runs the class's own callback.
// That is how the host sees the messages one vessel sends another by calling
// the receiver's clbkGeneric directly, through the instance
// oapiGetVesselInterface gave it, as the spacecraft sends the ground station
// its transfer progress.  The report adds one call into the runtime library
// per message and nothing else; a VESSEL2 class is left as it is.  And every
// instance names the step callbacks its class overrides
// (VESSEL2::OverriddenStepCallbacks), known here at compile time, so that the
// host calls no default that would do nothing.
#ifndef FRAMED_VESSEL_H
#define FRAMED_VESSEL_H

#include <type_traits>
#include <utility>

#include "vessel_api.h"

namespace vhost_frame {

// The frame's report of a generic message that an instance is about to
// handle; the runtime library passes it on to the installed host and does
// nothing without one.  Only FramedVessel calls it.
OAPIFUNC void ReportGenericReceived(const VESSEL* receiver, int msgid, int prm, void* context);

// The class that declares the step callback a member pointer names (only
// in unevaluated operands): of the callbacks' signature, among any other
// functions of the same name.
template <class C>
C* StepCallbackDeclaredIn(void (C::*callback)(double, double, double));

// The step callbacks CLASS overrides (VESSEL2::StepCallback bits).  A
// callback CLASS and its bases below VESSEL2 do not declare is named through
// VESSEL2 (its member pointer is of VESSEL2), and is then VESSEL2's default.
template <class CLASS>
constexpr unsigned StepCallbacksOverriddenBy()
{
    return (std::is_same<decltype(StepCallbackDeclaredIn(&CLASS::clbkPreStep)), VESSEL2*>::value
                ? 0u
                : VESSEL2::kPreStepCallback) |
           (std::is_same<decltype(StepCallbackDeclaredIn(&CLASS::clbkPostStep)), VESSEL2*>::value
                ? 0u
                : VESSEL2::kPostStepCallback);
}

template <class CLASS, bool kOffersGeneric = std::is_base_of<VESSEL3, CLASS>::value>
class FramedVessel final : public CLASS {
public:
    template <typename... Args>
    explicit FramedVessel(Args&&... args) : CLASS(std::forward<Args>(args)...)
    {
        this->VESSEL2::stepCallbacks_ = StepCallbacksOverriddenBy<CLASS>();
    }
};

template <class CLASS>
class FramedVessel<CLASS, true> final : public CLASS {
public:
    template <typename... Args>
    explicit FramedVessel(Args&&... args) : CLASS(std::forward<Args>(args)...)
    {
        this->VESSEL2::stepCallbacks_ = StepCallbacksOverriddenBy<CLASS>();
    }

    int clbkGeneric(int msgid, int prm, void* context) override
    {
        ReportGenericReceived(this, msgid, prm, context);
        return CLASS::clbkGeneric(msgid, prm, context);
    }
};

}  // namespace vhost_frame

#endif  // FRAMED_VESSEL_H
