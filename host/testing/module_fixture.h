// module_fixture.h - the fixture of every module test folder: a World at the
// build's simulator root, whose modules are the add-on's real libraries, and
// the helpers to create, load and save vessels and to read the calls they
// made.
//
// A folder's fixture derives from ModuleTest and adds what only its vessels
// need (a class linked into the test program, a vessel of its own); a
// fixture that needs the World set up its own way overrides SetUpWorld.
#ifndef VHOST_TESTING_MODULE_FIXTURE_H
#define VHOST_TESTING_MODULE_FIXTURE_H

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "call_expect.h"
#include "world/world.h"

namespace vhost::test {

// The build's simulator root: VHOST_TEST_ROOT from the environment, else the
// one the build names.
std::string BuildRoot();

class ModuleTest : public ::testing::Test {
protected:
    void SetUp() override { NewWorld(); }
    void TearDown() override { world_.reset(); }

    // A new, empty World at the build's root, or at another simulator root
    // (the old one goes first: one World at a time).
    void NewWorld() { NewWorldAt(BuildRoot()); }
    void NewWorldAt(const std::string& root);
    // Called for every new World, before any vessel is made.
    virtual void SetUpWorld(World& world) { (void)world; }

    World& W() { return *world_; }
    CallLog& Log() { return world_->Log(); }

    // A vessel of the class made (or loaded from scenario lines); a failure
    // is reported with the World's reason and gives null.
    OBJHANDLE Create(const std::string& name, const std::string& className);
    OBJHANDLE Load(const std::string& name, const std::string& className, const std::vector<std::string>& lines);
    // The lines the vessel saves, and the value of the one with that key
    // ("" if it is not saved).
    std::vector<std::string> Save(OBJHANDLE vessel) { return world_->SaveVessel(vessel); }
    std::string SavedValue(OBJHANDLE vessel, const std::string& key);

    // The host calls made for the vessel, in order (of those names only,
    // when names are given).
    std::vector<Call> HostCalls(const std::string& vessel, const std::vector<std::string>& names = {}) const;
    // The host calls made for the vessel while the first run of its
    // callback of that name in the log went on.
    std::vector<Call> CallsInside(const std::string& vessel, const std::string& callback) const
    {
        return world_->Log().CallsInside(vessel, callback);
    }

    // The number of live vessels of that name.
    int LiveVesselsNamed(const std::string& name);

    std::unique_ptr<World> world_;
};

}  // namespace vhost::test

#endif  // VHOST_TESTING_MODULE_FIXTURE_H
