// module_fixture.cpp - the World of the module tests and its helpers.
#include "module_fixture.h"

#include <cstdlib>

namespace vhost::test {

// Supplies the module tests with the simulator root, fresh Worlds, vessels and filtered views of
// saved lines and calls. NewWorldAt must run before the other fixture methods, since they all go
// through world_. An unset or empty environment variable falls back to the compiled-in root.
std::string BuildRoot()
{
    const char* env = std::getenv("VHOST_TEST_ROOT");
    return env != nullptr && *env != '\0' ? std::string(env) : std::string(VHOST_TEST_ROOT);
}

void ModuleTest::NewWorldAt(const std::string& root)
{
    // Assigning alone would construct the new World while the old one still existed.
    world_.reset();
    world_ = std::make_unique<World>(root);
    SetUpWorld(*world_);
}

OBJHANDLE ModuleTest::Create(const std::string& name, const std::string& className)
{
    OBJHANDLE h = world_->CreateVessel(name, className);
    // EXPECT_NE records the failure but does not stop, so the caller still receives the null
    // handle.
    EXPECT_NE(h, nullptr) << className << ": " << world_->LastError();
    return h;
}

OBJHANDLE ModuleTest::Load(const std::string& name, const std::string& className, const std::vector<std::string>& lines)
{
    OBJHANDLE h = world_->LoadVessel(name, className, lines);
    EXPECT_NE(h, nullptr) << className << ": " << world_->LastError();
    return h;
}

std::string ModuleTest::SavedValue(OBJHANDLE vessel, const std::string& key)
{
    for (const std::string& line : world_->SaveVessel(vessel)) {
        // The blank belongs to the match: key "POS" must not find a line "POSITION 1".
        if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
    }
    return "";
}

std::vector<Call> ModuleTest::HostCalls(const std::string& vessel, const std::vector<std::string>& names) const
{
    const std::vector<Call> calls = world_->Log().HostCalls(vessel);
    return names.empty() ? calls : CallsNamed(calls, names);
}

int ModuleTest::LiveVesselsNamed(const std::string& name)
{
    int n = 0;
    for (OBJHANDLE h : world_->Vessels()) {
        if (world_->Record(h).name == name) ++n;
    }
    return n;
}

}  // namespace vhost::test
