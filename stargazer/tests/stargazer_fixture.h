// stargazer_fixture.h - the module tests' World (module_fixture.h) with the
// spacecraft: made and loaded from the real module (or from the class linked
// into the test program), a stand-in for the released cover, and the call
// log read through the shared helpers.
#ifndef STARGAZER_TESTS_STARGAZER_FIXTURE_H
#define STARGAZER_TESTS_STARGAZER_FIXTURE_H

#include <string>
#include <vector>

#include "module_fixture.h"
#include "stargazer.h"

namespace stargazer_test {

using vhost::test::ExpectCalls;

// The launch date of the shipped launch-time file.
constexpr double kFileLaunchMjd = 56300.5;

// A vessel class with no behaviour, standing in for the released cover.
class InertVessel : public VESSEL3 {
public:
    InertVessel(OBJHANDLE h, int fm) : VESSEL3(h, fm) {}
};
inline VESSEL* InitInert(OBJHANDLE h, int fm) { return new InertVessel(h, fm); }
inline void ExitInert(VESSEL* v) { delete static_cast<InertVessel*>(v); }

// The spacecraft class linked into the test program.
inline VESSEL* InitLinked(OBJHANDLE h, int fm) { return new Stargazer(h, fm); }
inline void ExitLinked(VESSEL* v) { delete static_cast<Stargazer*>(v); }

class StargazerFixture : public vhost::test::ModuleTest {
protected:
    void SetUpWorld(vhost::World& world) override { world.RegisterClass("baylid", InitInert, ExitInert); }

    // Serve "Stargazer" from the class linked into this program instead of
    // the module file.
    void UseLinkedClass() { W().RegisterClass("Stargazer", InitLinked, ExitLinked); }

    OBJHANDLE Create(const std::string& name = "SG") { return ModuleTest::Create(name, "Stargazer"); }
    OBJHANDLE Load(const std::vector<std::string>& lines, const std::string& name = "SG")
    {
        return ModuleTest::Load(name, "Stargazer", lines);
    }
    Stargazer& Linked(OBJHANDLE h) { return *static_cast<Stargazer*>(W().Instance(h)); }

    // The calls in the log setting host animation anim (of any vessel).
    std::vector<vhost::Call> AnimationCalls(UINT anim) const
    {
        std::vector<vhost::Call> found;
        for (const vhost::Call& c : world_->Log().Named("SetAnimation"))
            if (c.args.at(0) == vhost::Arg::Integer(anim)) found.push_back(c);
        return found;
    }
};

}  // namespace stargazer_test

#endif  // STARGAZER_TESTS_STARGAZER_FIXTURE_H
