// host_fixture.cpp - the Probe class's hooks.
#include "host_fixture.h"

namespace host_tests {

ProbeHooks& Hooks()
{
    static ProbeHooks hooks;
    return hooks;
}

}  // namespace host_tests
