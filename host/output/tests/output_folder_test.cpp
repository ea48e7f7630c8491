// output_folder_test.cpp - the outputs of a run as one unit: nothing reaches
// the output folder before Commit; Commit moves everything in or, failing
// at any point, nothing; a run's set replaces the earlier run's set and
// never the user's files; staging folders of ended runs go, others stay.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <unistd.h>
#endif

#include "host_fixture.h"
#include "output/commit.h"
#include "output/manifest.h"
#include "output/output_folder.h"
#include "output/staging_folders.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;

const std::string kManifest = vhost::kManifestName;

class OutputFolderTest : public HostTest {
protected:
    void TearDown() override
    {
        vhost::FailNthCommitRename(0);
        HostTest::TearDown();
    }
    // Names in a folder, sorted.
    static std::vector<std::string> Entries(const fs::path& dir)
    {
        std::vector<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }
    // Every entry below dir with its bytes (a folder "name/", a link
    // "name -> target").
    static std::map<std::string, std::string> Snapshot(const fs::path& dir)
    {
        std::map<std::string, std::string> files;
        for (fs::recursive_directory_iterator it(dir), end; it != end; ++it) {
            const std::string name = fs::relative(it->path(), dir).generic_string();
            if (it->is_symlink())
                files[name + " -> " + fs::read_symlink(it->path()).string()] = "";
            else if (it->is_directory())
                files[name + "/"] = "";
            else
                files[name] = Read(it->path());
        }
        return files;
    }
    static void Write(const fs::path& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    static std::string Read(const fs::path& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A run that writes the named outputs (name: text) into dir.
    static bool Run(const fs::path& dir, const std::map<std::string, std::string>& outputs, std::string& error)
    {
        vhost::OutputFolder folder(dir.string());
        if (!folder.Open(error)) return false;
        for (const auto& [name, text] : outputs) Write(folder.Path(name), text);
        return folder.Commit(error);
    }
};

TEST_F(OutputFolderTest, CommitMovesEveryOutputIntoPlaceAndDiscardLeavesTheFolderAsItWas)
{
    const fs::path dir = root_ / "out";
    fs::create_directories(dir);
    Write(dir / "final.scn", "older");
    Write(dir / "notes.txt", "the user's");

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
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{kManifest, "debug.log", "final.scn", "notes.txt"}));
    EXPECT_EQ(Read(dir / "final.scn"), "newer");
    EXPECT_EQ(Read(dir / "notes.txt"), "the user's");
}

// The next run removes what the run before it wrote and it does not write
// again; what the user put there, or changed since, stays.
TEST_F(OutputFolderTest, ARunsSetReplacesTheEarlierRunsSetAndNothingElse)
{
    const fs::path dir = root_ / "out";
    fs::create_directories(dir);
    Write(dir / "notes.txt", "the user's");
    Write(dir / "sendreport.txt", "the user's, before any run");
    std::string error;
    ASSERT_TRUE(Run(dir,
                    {{"final.scn", "1"},
                     {"report.html", "1"},
                     {"plot-a.png", "1"},
                     {"telemetry.csv", "1"},
                     {"calls.log", "1"},
                     {"hud-5.txt", "1"}},
                    error))
        << error;
    // The user's own changes: one output rewritten, one put in place of
    // another, one file added.
    Write(dir / "telemetry.csv", "the user's edit, longer than the run's");
    fs::remove(dir / "calls.log");
    Write(dir / "calls.log", "2");  // the same size: its time tells it apart
    fs::last_write_time(dir / "calls.log", fs::last_write_time(dir / "calls.log") + std::chrono::hours(1));
    Write(dir / "later.txt", "the user's, after the run");

    ASSERT_TRUE(Run(dir, {{"final.scn", "2"}, {"hud-5.txt", "2"}}, error)) << error;
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{kManifest, "calls.log", "final.scn", "hud-5.txt", "later.txt",
                                                      "notes.txt", "sendreport.txt", "telemetry.csv"}));
    EXPECT_EQ(Read(dir / "final.scn"), "2");
    EXPECT_EQ(Read(dir / "sendreport.txt"), "the user's, before any run");
    EXPECT_EQ(Read(dir / "telemetry.csv"), "the user's edit, longer than the run's");
    EXPECT_EQ(Read(dir / "calls.log"), "2");

    // A manifest that lists what is not one of the run's files: nothing of
    // it is touched (a path out of the folder, the manifest, a folder, a
    // link, whose target stays too, a line of another form).
    fs::create_directories(root_ / "elsewhere");
    Write(root_ / "elsewhere" / "precious.txt", "x");
    fs::create_directories(dir / "folder.png");
#if !defined(_WIN32)
    fs::create_symlink(root_ / "elsewhere" / "precious.txt", dir / "link.png");
#endif
    Write(dir / kManifest, "# vessel-host outputs\n1 0 ../elsewhere/precious.txt\n1 0 /tmp\n0 0 " + kManifest +
                               "\n0 0 folder.png\n0 0 link.png\n10 notes.txt\nnonsense\n");
    const auto before = Snapshot(root_ / "elsewhere");
    ASSERT_TRUE(Run(dir, {{"final.scn", "3"}}, error)) << error;
    EXPECT_EQ(Snapshot(root_ / "elsewhere"), before);
    EXPECT_TRUE(fs::is_directory(dir / "folder.png"));
    EXPECT_EQ(Read(dir / "notes.txt"), "the user's");
#if !defined(_WIN32)
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
#endif
    EXPECT_EQ(Read(dir / "hud-5.txt"), "2");  // not listed by the hand-made manifest
}

// Every name the run replaces is checked before anything is touched: a
// folder, or a link, where an output goes fails the commit, and the folder
// is left exactly as it was (the earlier set's files that would have gone,
// too).
TEST_F(OutputFolderTest, SomethingOtherThanAFileInAnOutputsPlaceLeavesEverythingAsItWas)
{
    const fs::path dir = root_ / "out";
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(Run(dir, {{"debug.log", "1"}, {"messages.log", "1"}, {"sendreport.txt", "1"}}, error)) << error;
    std::vector<std::pair<std::string, std::string>> cases = {{"a folder", "final.scn"}};
#if !defined(_WIN32)
    cases.push_back({"a link", "final.scn"});
#endif
    for (const auto& [what, name] : cases) {
        SCOPED_TRACE(what);
        fs::remove_all(dir / name);
        if (what == std::string("a folder")) {
            fs::create_directories(dir / name);
            Write(dir / name / "inside", "the user's");
        } else {
            fs::create_symlink(root_ / "Config", dir / name);
        }
        const auto before = Snapshot(dir);
        ASSERT_FALSE(Run(dir, {{"debug.log", "2"}, {"messages.log", "2"}, {name, "2"}}, error));
        EXPECT_NE(error.find("cannot replace " + (dir / name).string()), std::string::npos) << error;
        EXPECT_NE(error.find(std::string(what) + " is there"), std::string::npos) << error;
        EXPECT_EQ(Snapshot(dir), before);
    }
}

// A rename that fails at any point of the commit, the n-th for n = 1, 2,
// ... until the commit completes: after each failure the folder holds
// exactly what it held.
TEST_F(OutputFolderTest, ACommitFailingAtAnyRenameIsUndoneWhole)
{
    const fs::path dir = root_ / "out";
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(Run(dir, {{"final.scn", "1"}, {"debug.log", "1"}, {"plot-a.png", "1"}, {"report.html", "1"}}, error))
        << error;
    Write(dir / "notes.txt", "the user's");
    const std::map<std::string, std::string> outputs = {
        {"final.scn", "2"}, {"debug.log", "2"}, {"hud-5.png", "2"}, {"hud-5.txt", "2"}};
    const auto before = Snapshot(dir);
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE("rename " + std::to_string(n));
        vhost::FailNthCommitRename(n);
        if (Run(dir, outputs, error)) break;
        EXPECT_NE(error.find("cannot replace " + dir.string()), std::string::npos) << error;
        EXPECT_NE(error.find("no output was replaced"), std::string::npos) << error;
        EXPECT_EQ(Snapshot(dir), before);
    }
    // Moved aside: the old manifest, final.scn, debug.log and the old
    // set's plot and page; moved in: four outputs and the manifest.
    EXPECT_EQ(n, 5 + 5 + 1);
    EXPECT_EQ(Entries(dir),
              (std::vector<std::string>{kManifest, "debug.log", "final.scn", "hud-5.png", "hud-5.txt", "notes.txt"}));
}

// Should the undoing fail too, the files are not lost: the error says
// where they are, and the staging folder that holds them stays, also
// through the next run.
TEST_F(OutputFolderTest, ACommitThatCannotBeUndoneKeepsTheFilesAndSaysWhere)
{
    const fs::path dir = root_ / "out";
    fs::create_directories(dir);
    std::string error;
    ASSERT_TRUE(Run(dir, {{"final.scn", "1"}}, error)) << error;
    vhost::FailNthCommitRename(3, true);  // the old manifest and final.scn aside, then nothing
    ASSERT_FALSE(Run(dir, {{"final.scn", "2"}}, error));
    vhost::FailNthCommitRename(0);
    const fs::path staging = dir / vhost::StagingFolderName(vhost::ThisProcessId());
    EXPECT_NE(error.find("could not be put back"), std::string::npos) << error;
    EXPECT_NE(error.find((staging / vhost::kReplacedFolder / "final.scn").string()), std::string::npos) << error;
    EXPECT_EQ(Read(staging / vhost::kReplacedFolder / "final.scn"), "1");

    vhost::OutputFolder next(dir.string());
    // (This process's own staging folder is the next run's too: renamed, it
    // stands for one of an ended run.)
    const fs::path ended = dir / vhost::StagingFolderName(999999999);
    fs::rename(staging, ended);
    ASSERT_TRUE(next.Open(error)) << error;
    ASSERT_EQ(next.Warnings().size(), 1u);
    EXPECT_NE(next.Warnings()[0].find("it is kept"), std::string::npos) << next.Warnings()[0];
    EXPECT_EQ(Read(ended / vhost::kReplacedFolder / "final.scn"), "1");
}

// Staging folders a killed run left go with the next run into the folder,
// but only those that are certainly ours: the staging name, a folder (not a
// link), this user's, its process gone.
TEST_F(OutputFolderTest, OnlyTheStagingFoldersOfEndedRunsAreRemoved)
{
    const fs::path dir = root_ / "out";
    fs::create_directories(dir);
    auto makeStaging = [&](const std::string& name) {
        fs::create_directories(dir / name / "inner");
        Write(dir / name / "inner" / "calls.log", std::string(1000, 'c'));
        return dir / name;
    };
    const fs::path ended = makeStaging(vhost::StagingFolderName(999999999));
    const fs::path ownId = makeStaging(vhost::StagingFolderName(vhost::ThisProcessId()));
    const fs::path notAnId = makeStaging(".vessel-host-staging-0123");
    const fs::path notOurs = makeStaging(".vessel-host-staging-12a");
    std::vector<fs::path> kept = {notAnId, notOurs};
#if !defined(_WIN32)
    kept.push_back(makeStaging(vhost::StagingFolderName(1)));  // init: running
    // A link by the name of an ended run's folder: the link stays, and so
    // does everything where it points.
    fs::create_directories(root_ / "elsewhere");
    Write(root_ / "elsewhere" / "precious.txt", "x");
    fs::create_directory_symlink(root_ / "elsewhere", dir / vhost::StagingFolderName(999999998));
    kept.push_back(dir / vhost::StagingFolderName(999999998));
    if (geteuid() == 0) {
        // Another user's folder (root can make one).
        const fs::path theirs = makeStaging(vhost::StagingFolderName(999999997));
        ASSERT_EQ(chown(theirs.c_str(), 65534, 65534), 0);
        kept.push_back(theirs);
    }
#endif
    vhost::OutputFolder outputs(dir.string());
    std::string error;
    ASSERT_TRUE(outputs.Open(error)) << error;
    EXPECT_TRUE(outputs.Warnings().empty());
    EXPECT_FALSE(fs::exists(ended));
    for (const fs::path& k : kept) EXPECT_TRUE(fs::exists(fs::symlink_status(k))) << k;
    // Its own staging folder is made afresh.
    EXPECT_TRUE(fs::is_empty(ownId));
#if !defined(_WIN32)
    EXPECT_EQ(Read(root_ / "elsewhere" / "precious.txt"), "x");
#endif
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
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{kManifest, "final.scn"}));
}

TEST_F(OutputFolderTest, AnOutputFolderThatIsAFileIsRefused)
{
    Write(root_ / "plain", "a file");
    vhost::OutputFolder outputs((root_ / "plain").string());
    std::string error;
    EXPECT_FALSE(outputs.Open(error));
    EXPECT_NE(error.find("cannot make the output folder"), std::string::npos) << error;
    EXPECT_EQ(Read(root_ / "plain"), "a file");
}

}  // namespace
}  // namespace host_tests
