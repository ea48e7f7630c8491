// station_fixture.h - the module tests' World (module_fixture.h) with one
// ground station named "Outpost", served by the real module from
// <root>/Modules.
#ifndef OUTPOST_TESTS_STATION_FIXTURE_H
#define OUTPOST_TESTS_STATION_FIXTURE_H

#include <string>
#include <vector>

#include "module_fixture.h"

using vhost::test::ExpectCalls;

class OutpostTest : public vhost::test::ModuleTest {
protected:
    static constexpr const char* kName = "Outpost";

    // A fresh World with a new station, and a cleared log, so that a case
    // sees only what it does.
    void SetUpStation()
    {
        NewWorld();
        station_ = world_->CreateVessel(kName, "Outpost");
        ASSERT_NE(station_, nullptr) << world_->LastError();
        ClearLog();
    }

    // Loads the station from scenario lines; the log keeps the loading.
    void LoadStation(const std::vector<std::string>& lines)
    {
        station_ = world_->LoadVessel(kName, "Outpost", lines);
        ASSERT_NE(station_, nullptr) << world_->LastError();
    }

    // The host calls made for the station since the last ClearLog.
    std::vector<vhost::Call> Calls() const { return HostCalls(kName); }
    void ClearLog() { world_->Log().Clear(); }

    // The host calls made for the station while its callback `callback` ran
    // (the first such callback in the log).
    std::vector<vhost::Call> CallsDuring(const std::string& callback) const { return CallsInside(kName, callback); }

    // The ANIM_ lines the station saves now.
    std::vector<std::string> AnimLines()
    {
        std::vector<std::string> anim;
        for (const std::string& line : world_->SaveVessel(station_))
            if (line.rfind("ANIM_", 0) == 0) anim.push_back(line);
        return anim;
    }

    OBJHANDLE station_ = nullptr;
};

#endif  // OUTPOST_TESTS_STATION_FIXTURE_H
