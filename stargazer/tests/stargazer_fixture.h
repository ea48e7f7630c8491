// stargazer_fixture.h - a World rooted in the build's simulator root, with
// helpers to create and load spacecraft from the real module (or from the
// class linked into the test program) and to read the call log.
#ifndef STARGAZER_TESTS_STARGAZER_FIXTURE_H
#define STARGAZER_TESTS_STARGAZER_FIXTURE_H

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "stargazer.h"
#include "world.h"

namespace stargazer_test {

inline std::string TestRoot()
{
    const char* env = std::getenv("VHOST_TEST_ROOT");
    return env != nullptr ? std::string(env) : std::string(VHOST_TEST_ROOT);
}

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

class StargazerFixture : public ::testing::Test {
protected:
    void SetUp() override { NewWorld(); }
    void TearDown() override { world_.reset(); }

    // A new, empty world (the old one goes first: one World at a time).
    void NewWorld()
    {
        world_.reset();
        world_ = std::make_unique<vhost::World>(TestRoot());
        world_->RegisterClass("baylid", InitInert, ExitInert);
    }

    vhost::World& W() { return *world_; }
    vhost::CallLog& Log() { return world_->Log(); }

    // Serve "Stargazer" from the class linked into this program instead of
    // the module file.
    void UseLinkedClass() { world_->RegisterClass("Stargazer", InitLinked, ExitLinked); }

    OBJHANDLE Create(const std::string& name = "SG")
    {
        OBJHANDLE h = world_->CreateVessel(name, "Stargazer");
        EXPECT_NE(h, nullptr) << world_->LastError();
        return h;
    }
    OBJHANDLE Load(const std::vector<std::string>& lines, const std::string& name = "SG")
    {
        OBJHANDLE h = world_->LoadVessel(name, "Stargazer", lines);
        EXPECT_NE(h, nullptr) << world_->LastError();
        return h;
    }
    Stargazer& Linked(OBJHANDLE h) { return *static_cast<Stargazer*>(world_->Instance(h)); }

    // The value of the saved line with that key ("" if it is not saved).
    std::string SavedValue(OBJHANDLE h, const std::string& key)
    {
        for (const std::string& line : world_->SaveVessel(h)) {
            if (line.compare(0, key.size() + 1, key + " ") == 0) return line.substr(key.size() + 1);
        }
        return "";
    }

    // Texts of the host calls for one vessel with one of the given names.
    std::vector<std::string> Texts(const std::string& vessel, const std::vector<std::string>& names) const
    {
        std::vector<std::string> out;
        for (const vhost::Call& c : world_->Log().Calls()) {
            if (c.kind != vhost::Call::HostCall || c.vessel != vessel) continue;
            for (const std::string& n : names) {
                if (c.name == n) {
                    out.push_back(c.Text());
                    break;
                }
            }
        }
        return out;
    }

    // Texts of the host calls made inside the first run of a callback of
    // one vessel.
    std::vector<std::string> TextsInside(const std::string& vessel, const std::string& callback) const
    {
        return world_->Log().TextsInside(vessel, callback);
    }

    int LiveVesselsNamed(const std::string& name)
    {
        int n = 0;
        for (OBJHANDLE h : world_->Vessels())
            if (world_->Record(h).name == name) ++n;
        return n;
    }

    std::unique_ptr<vhost::World> world_;
};

}  // namespace stargazer_test

#endif  // STARGAZER_TESTS_STARGAZER_FIXTURE_H
