// station_fixture.h - a World with one ground station named "Outpost",
// served by the real module from <root>/Modules.
#ifndef OUTPOST_TESTS_STATION_FIXTURE_H
#define OUTPOST_TESTS_STATION_FIXTURE_H

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "world.h"

class OutpostTest : public ::testing::Test {
protected:
    static constexpr const char* kName = "Outpost";

    void SetUp() override { NewWorld(); }

    // A fresh World (the old one goes first: one World at a time) with a new
    // station, and a cleared log, so that a case sees only what it does.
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
    std::vector<std::string> Calls() const { return world_->Log().Texts(kName); }
    void ClearLog() { world_->Log().Clear(); }

    // The host calls made for the station while its callback `callback` ran
    // (the first such callback in the log).
    std::vector<std::string> CallsDuring(const std::string& callback) const
    { return world_->Log().TextsInside(kName, callback); }

    // The ANIM_ lines the station saves now.
    std::vector<std::string> AnimLines()
    {
        std::vector<std::string> anim;
        for (const std::string& line : world_->SaveVessel(station_))
            if (line.rfind("ANIM_", 0) == 0) anim.push_back(line);
        return anim;
    }

    std::unique_ptr<vhost::World> world_;
    OBJHANDLE station_ = nullptr;

private:
    void NewWorld()
    {
        station_ = nullptr;
        world_.reset();
        world_ = std::make_unique<vhost::World>(VHOST_TEST_ROOT);
    }
};

#endif  // OUTPOST_TESTS_STATION_FIXTURE_H
