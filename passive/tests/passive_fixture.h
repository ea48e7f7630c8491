// passive_fixture.h - the module tests' World (module_fixture.h) the passive
// vessels' tests fly them in, and the six deliverables.
#ifndef PASSIVE_FIXTURE_H
#define PASSIVE_FIXTURE_H

#include <string>
#include <vector>

#include "module_fixture.h"

namespace passive_test {

using vhost::test::ExpectCalls;

// One deliverable: its module file, the class name a scenario gives and the
// module's date text.
struct PassiveModule {
    const char* module;
    const char* className;
    const char* date;
};

// The six deliverables; the bay lid comes with the lower-case class name the
// spacecraft creates it under.
inline const std::vector<PassiveModule>& PassiveModules()
{
    static const std::vector<PassiveModule> modules = {
        {"Dropstage", "Dropstage", "Dec 13 2012"},   {"ShroudA", "ShroudA", "Jan 23 2013"},
        {"ShroudB", "ShroudB", "Jan 23 2013"},       {"Moonbuggy", "Moonbuggy", "Feb  6 2013"},
        {"Landerbase", "Landerbase", "Feb  6 2013"}, {"Baylid", "baylid", "Dec 13 2012"},
    };
    return modules;
}

class PassiveVesselTest : public vhost::test::ModuleTest {
protected:
    // Creates a vessel of the class from its module and clears the log; null
    // (with the World's reason reported) when the class cannot be served.
    OBJHANDLE Create(const std::string& name, const std::string& className)
    {
        OBJHANDLE h = ModuleTest::Create(name, className);
        W().Log().Clear();
        return h;
    }
};

}  // namespace passive_test

#endif  // PASSIVE_FIXTURE_H
