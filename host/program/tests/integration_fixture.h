// integration_fixture.h - a private simulator root for each test: a copy of
// the build's root (the add-on's module libraries, configuration and bundled
// mission) with the Spawner, Messenger, Payload, Tanker and Hopper test modules
// added, in a fresh temporary folder.
#ifndef HOST_INTEGRATION_FIXTURE_H
#define HOST_INTEGRATION_FIXTURE_H

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "output/hud_output.h"

namespace integration {

class IntegrationTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The test's simulator root and a folder for its other files.
    const std::filesystem::path& Root() const { return root_; }
    const std::filesystem::path& Work() const { return work_; }

    // Runs the program's options and run (as main does, in this process)
    // with the arguments after the program name; --root is the test's root
    // unless the arguments give one.  Returns the exit status; err gets what
    // the run reported, out what it printed (its summary).
    int RunProgram(std::vector<std::string> args, std::string* err = nullptr, std::string* out = nullptr);

private:
    std::filesystem::path base_, root_, work_;
};

std::string ReadText(const std::filesystem::path& path);
// The names of the entries of a folder, sorted.
std::vector<std::string> FilesIn(const std::filesystem::path& dir);
void WriteText(const std::filesystem::path& path, const std::string& text);
// The lines of a text, without their line ends.
std::vector<std::string> Lines(const std::string& text);
// The transfer progress a run's messages.log holds, as (time, percent): every
// message in it must be the spacecraft's message 18 to the station (a test
// failure names a line that is not).
std::vector<std::pair<double, int>> TransferProgress(const std::filesystem::path& messagesLog);
// A display picture a run wrote (with a test failure when it cannot be read).
vhost::HudPicture ReadPicture(const std::filesystem::path& png);
// The text with every run of blanks and line breaks made one blank, so that
// a phrase of a wrapped text is found however its lines break.
std::string Flat(const std::string& text);

}  // namespace integration

#endif  // HOST_INTEGRATION_FIXTURE_H
