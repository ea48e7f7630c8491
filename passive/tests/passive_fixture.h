// passive_fixture.h - the World the passive vessels' tests fly them in.
#ifndef PASSIVE_FIXTURE_H
#define PASSIVE_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "world.h"

namespace passive_test {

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
        {"Dropstage", "Dropstage", "Dec 13 2012"},  {"ShroudA", "ShroudA", "Jan 23 2013"},
        {"ShroudB", "ShroudB", "Jan 23 2013"},      {"Moonbuggy", "Moonbuggy", "Feb  6 2013"},
        {"Landerbase", "Landerbase", "Feb  6 2013"}, {"Baylid", "baylid", "Dec 13 2012"},
    };
    return modules;
}

inline std::string TestRoot()
{
    const char* root = std::getenv("VHOST_TEST_ROOT");
    return root != nullptr ? root : VHOST_TEST_ROOT;
}

class PassiveVesselTest : public ::testing::Test {
protected:
    void SetUp() override { world_ = std::make_unique<vhost::World>(TestRoot()); }
    void TearDown() override { world_.reset(); }

    vhost::World& World() { return *world_; }

    // Creates a vessel of the class from its module and clears the log; null
    // (with the World's reason reported) when the class cannot be served.
    OBJHANDLE Create(const std::string& name, const std::string& className)
    {
        OBJHANDLE h = world_->CreateVessel(name, className);
        EXPECT_NE(h, nullptr) << className << ": " << world_->LastError();
        world_->Log().Clear();
        return h;
    }

    // The texts of the host calls made while the vessel's callback of that
    // name ran (its first run in the log).
    std::vector<std::string> CallsInside(const std::string& vessel, const std::string& callback) const
    {
        return world_->Log().TextsInside(vessel, callback);
    }

private:
    std::unique_ptr<vhost::World> world_;
};

// Compares texts with the expected ones: the count first, then entry by entry.
inline void ExpectTexts(const std::vector<std::string>& actual, const std::vector<std::string>& expected,
                        const std::string& what)
{
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(actual[i], expected[i]) << what << ", call " << i;
}

}  // namespace passive_test

#endif  // PASSIVE_FIXTURE_H
