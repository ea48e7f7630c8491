// The commit of a whole run, with its n-th rename failing, for n = 1, 2, ...
// until the commit completes: the run fails with the reason, and --out
// (which holds an earlier run's set, with outputs this run does not write,
// and the user's own file) is exactly as it was after each failure.
#include <string>
#include <vector>

#include "child_run.h"
#include "integration_fixture.h"
#include "output/commit.h"
#include "output/plots.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

class CommitFaultsTest : public IntegrationTest {
protected:
    void TearDown() override
    {
        vhost::FailNthCommitRename(0);
        IntegrationTest::TearDown();
    }
};

TEST_F(CommitFaultsTest, ARunWhoseCommitFailsAtAnyRenameLeavesTheOutputFolderAsItWas)
{
    const fs::path out = Work() / "out";
    std::string err;
    // The earlier run: its report page, calls log and displays are not this
    // run's outputs.
    ASSERT_EQ(RunProgram({"--time", "1", "--hud", "0.5", "--report", "--calls", "--out", out.string()}, &err), 0)
        << err;
    WriteText(out / "notes.txt", "the user's own\n");
    const auto before = Snapshot(out);
    const std::vector<std::string> args = {"--time", "1",      "--hud",    "0.5@Outpost", "--sample",
                                           "0.5",    "--plot", "--report", "--out",       out.string()};
    int n = 1;
    for (;; ++n) {
        SCOPED_TRACE("rename " + std::to_string(n));
        vhost::FailNthCommitRename(n);
        const int status = RunProgram(args, &err);
        if (status == 0) break;
        EXPECT_EQ(status, 1);
        EXPECT_NE(err.find("cannot replace " + out.string()), std::string::npos) << err;
        EXPECT_NE(err.find("no output was replaced"), std::string::npos) << err;
        EXPECT_TRUE(ShortAndPrintable(err, 600)) << err;
        ASSERT_EQ(Snapshot(out), before);
    }
    vhost::FailNthCommitRename(0);
    // Every output of the earlier run moved aside, and this run's moved in:
    // some thirty renames, each failed once (fifteen without pictures).
    EXPECT_GT(n, vhost::PlotsAvailable() ? 20 : 10);
    EXPECT_FALSE(fs::exists(out / "calls.log"));
    EXPECT_FALSE(fs::exists(out / "hud-0.5.txt"));
    EXPECT_TRUE(fs::exists(out / "hud-0.5@Outpost.txt"));
    EXPECT_EQ(fs::exists(out / "plot-Stargazer.png"), vhost::PlotsAvailable());
    EXPECT_EQ(ReadText(out / "notes.txt"), "the user's own\n");
}

}  // namespace
}  // namespace integration
