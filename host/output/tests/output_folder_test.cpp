// output_folder_test.cpp - the outputs of a run as one unit: nothing reaches
// the output folder before Commit, Commit moves everything, Discard leaves
// the folder exactly as it was.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "host_fixture.h"
#include "output/output_folder.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;

class OutputFolderTest : public HostTest {
protected:
    // Names in a folder, sorted.
    static std::vector<std::string> Entries(const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    static void Write(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

TEST_F(OutputFolderTest, CommitMovesEveryOutputIntoPlaceAndDiscardLeavesTheFolderAsItWas)
{
    const fs::path dir = root_ / "out";
    fs::create_directories(dir);
    Write((dir / "final.scn").string(), "older");
    Write((dir / "notes.txt").string(), "the user's");

    {
        vhost::OutputFolder outputs(dir.string());
        std::string error;
        ASSERT_TRUE(outputs.Open(error)) << error;
        Write(outputs.Path("final.scn"), "newer");
        Write(outputs.Path("debug.log"), "log");
        EXPECT_EQ(outputs.Path("final.scn"), outputs.Path("final.scn"));
        // Until the end nothing in the folder changes but the staging folder.
        EXPECT_EQ(Read(dir / "final.scn"), "older");
        EXPECT_EQ(Entries(dir).size(), 3u);
        // Gone without Commit: the run failed.
    }
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"final.scn", "notes.txt"}));
    EXPECT_EQ(Read(dir / "final.scn"), "older");

    vhost::OutputFolder outputs(dir.string());
    std::string error;
    ASSERT_TRUE(outputs.Open(error)) << error;
    Write(outputs.Path("final.scn"), "newer");
    Write(outputs.Path("debug.log"), "log");
    outputs.Path("hud-30.png");  // asked for, never written: not an output
    ASSERT_TRUE(outputs.Commit(error)) << error;
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"debug.log", "final.scn", "notes.txt"}));
    EXPECT_EQ(Read(dir / "final.scn"), "newer");
    EXPECT_EQ(Read(dir / "notes.txt"), "the user's");
}

// An output the run has none of goes from the folder when the run ends
// well (it would stand there as this run's), and stays when it fails; one
// the run wrote after all is the new one.
TEST_F(OutputFolderTest, AWithdrawnOutputGoesOnlyWithACommit)
{
    const fs::path dir = root_ / "out";
    fs::create_directories(dir);
    Write((dir / "sendreport.txt").string(), "an earlier run's");
    Write((dir / "telemetry.csv").string(), "an earlier run's");
    {
        vhost::OutputFolder outputs(dir.string());
        std::string error;
        ASSERT_TRUE(outputs.Open(error)) << error;
        outputs.Withdraw("sendreport.txt");
    }
    EXPECT_EQ(Read(dir / "sendreport.txt"), "an earlier run's");

    vhost::OutputFolder outputs(dir.string());
    std::string error;
    ASSERT_TRUE(outputs.Open(error)) << error;
    outputs.Withdraw("sendreport.txt");
    outputs.Withdraw("hud-30.png");  // none there: nothing to remove
    outputs.Withdraw("telemetry.csv");
    Write(outputs.Path("telemetry.csv"), "this run's");
    Write(outputs.Path("final.scn"), "newer");
    ASSERT_TRUE(outputs.Commit(error)) << error;
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"final.scn", "telemetry.csv"}));
    EXPECT_EQ(Read(dir / "telemetry.csv"), "this run's");
}

TEST_F(OutputFolderTest, AFolderItMadeGoesAgainWhenTheRunFails)
{
    const fs::path dir = root_ / "new" / "out";
    {
        vhost::OutputFolder outputs(dir.string());
        std::string error;
        ASSERT_TRUE(outputs.Open(error)) << error;
        Write(outputs.Path("final.scn"), "x");
    }
    EXPECT_FALSE(fs::exists(dir));

    vhost::OutputFolder outputs(dir.string());
    std::string error;
    ASSERT_TRUE(outputs.Open(error)) << error;
    Write(outputs.Path("final.scn"), "x");
    ASSERT_TRUE(outputs.Commit(error)) << error;
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"final.scn"});
}

TEST_F(OutputFolderTest, AnOutputFolderThatIsAFileIsRefused)
{
    Write((root_ / "plain").string(), "a file");
    vhost::OutputFolder outputs((root_ / "plain").string());
    std::string error;
    EXPECT_FALSE(outputs.Open(error));
    EXPECT_NE(error.find("cannot make the output folder"), std::string::npos) << error;
    EXPECT_EQ(Read(root_ / "plain"), "a file");
}

}  // namespace
}  // namespace host_tests
