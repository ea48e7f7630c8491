// Runs that must hold under every failure, one row each, vessel-host run as
// a user runs it (in a child process on Linux; under Windows the rows that
// need no POSIX feature run the program's run in this process): the exit
// status, a phrase of the message, messages and summary fit for a terminal
// (short, printable), --out exactly as it was (every entry's name and bytes
// compared) where the run failed, what the row checks besides, and no run
// that hangs (a run is killed after a bound and its row fails).
//
// The rows: files the run reads that are not regular files (a pipe, a link
// to a device) never hang it; an empty option value never takes the next
// option; a commit that cannot replace an output leaves --out whole; raw
// bytes of input never reach the terminal; a run's set replaces the earlier
// run's; distinct vessels get distinct plot files; staging folders of
// killed runs go; a signal after the last step stops the run; a state that
// cannot fly is an error at its line, a deep attachment chain loads at
// once, a report fits in little memory, a step longer than the run says
// what it does.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#endif

#include "child_run.h"
#include "integration_fixture.h"
#include "output/manifest.h"
#include "output/plots.h"
#include "output/report_views.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

enum Needs : unsigned {
    kPortable = 0,
    kPosix = 1,        // pipes, links, signals, limits, standard output: Linux only
    kRoot = 2,         // another user's file (root makes it; skipped otherwise)
    kNoSanitizer = 4,  // an address space limit (a sanitizer's shadow memory needs terabytes of it)
    kPlots = 8,        // a build that draws plots (with cairo)
};

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

const std::string kEsc = "\x1b[2J";  // clears a terminal's screen

class RunFailuresTest : public IntegrationTest {
protected:
    // The row's own copy of the root, and its output folder.
    fs::path RowRoot() const { return Work() / "root"; }
    fs::path Out() const { return Work() / "out"; }
    fs::path Staging(long pid) const { return Out() / (".vessel-host-staging-" + std::to_string(pid)); }

    ChildRun Args(std::vector<std::string> args, bool withOut = true) const
    {
        ChildRun run;
        run.args = {"--root", RowRoot().string()};
        run.args.insert(run.args.end(), args.begin(), args.end());
        if (withOut) run.args.insert(run.args.end(), {"--out", Out().string()});
        run.out = Out();
        run.cwd = Work();
        return run;
    }

    ChildResult Run(const ChildRun& run)
    {
#if defined(_WIN32)
        ChildResult result;
        std::vector<std::string> args = run.args;
        result.status = RunProgram(args, &result.err, &result.out);
        return result;
#else
        return RunChild(VESSEL_HOST, run, Work());
#endif
    }

    // A scenario file in the work folder.
    std::string Scenario(const std::string& name, const std::string& text) const
    {
        WriteText(Work() / name, text);
        return (Work() / name).string();
    }

    // Vessels orbiting Earth, one block each, on orbits that are not
    // circles (so that their altitude and speed change: worth a plot).
    static std::string Orbiting(const std::vector<std::string>& names, const char* cls = "Moonbuggy")
    {
        std::string text = "BEGIN_SHIPS\n";
        for (std::size_t i = 0; i < names.size(); ++i)
            text += names[i] + ":" + cls + "\n  STATUS Orbiting Earth\n  RPOS " + std::to_string(6771010 + 1000 * i) +
                    " 0 0\n  RVEL 0 0 8000\nEND\n";
        return text + "END_SHIPS\n";
    }

    struct Row {
        const char* what;
        unsigned needs;
        // Makes what the row needs and gives the run.
        std::function<ChildRun()> setUp;
        int exitStatus;
        const char* phrase;  // in the standard error, or with a leading ">" in the standard output
        std::function<void(const ChildResult&)> check = {};
    };

    std::vector<Row> Rows();
};

std::vector<RunFailuresTest::Row> RunFailuresTest::Rows()
{
    const fs::path stargazerCfg = RowRoot() / "Config" / "Vessels" / "Stargazer.cfg";
    std::vector<Row> rows;
    auto add = [&rows](std::vector<Row> more) { rows.insert(rows.end(), more.begin(), more.end()); };
    // ---- Files the run reads that are not regular files ----
#if !defined(_WIN32)
    const fs::path report = RowRoot() / "Config" / "RZ7" / "sendreport.txt";
    auto noReportCopied = [this](const ChildResult&) { EXPECT_FALSE(fs::exists(Out() / "sendreport.txt")); };
    add({
        {"a pipe as the transmission report", kPosix,
         [=] {
             fs::create_directories(report.parent_path());
             fs::remove(report);
             mkfifo(report.c_str(), 0600);
             return Args({"--time", "1"});
         },
         0, ">sendreport.txt: a pipe, not a regular file: the transmission reports of this run are not copied",
         noReportCopied},
        {"a link to /dev/zero as the transmission report", kPosix,
         [=] {
             fs::create_directories(report.parent_path());
             fs::remove(report);
             fs::create_symlink("/dev/zero", report);
             return Args({"--time", "1", "--report"});
         },
         0, ">sendreport.txt: a device, not a regular file", noReportCopied},
        {"a pipe as a class configuration file", kPosix,
         [=] {
             fs::remove(stargazerCfg);
             mkfifo(stargazerCfg.c_str(), 0600);
             return Args({"--time", "1"});
         },
         1, "Stargazer.cfg: cannot read the class configuration file: a pipe, not a regular file"},
        {"a link to /dev/zero as a class configuration file", kPosix,
         [=] {
             fs::remove(stargazerCfg);
             fs::create_symlink("/dev/zero", stargazerCfg);
             return Args({"--time", "1"});
         },
         1, "Stargazer.cfg: cannot read the class configuration file: a device, not a regular file"},
    });
#endif
    add({
        {"a folder as a class configuration file", kPortable,
         [=] {
             fs::remove(stargazerCfg);
             fs::create_directories(stargazerCfg);
             return Args({"--time", "1"});
         },
         1, "Stargazer.cfg: cannot read the class configuration file: a folder, not a regular file"},

        // ---- Option values ----
        {"an empty --out before another option", kPortable,
         [=] {
             return Args({"--out", "", "--steps", "0"}, false);
         },
         2, "--out: an empty value (DIR expected)",
         [this](const ChildResult&) { EXPECT_FALSE(fs::exists(Work() / "--steps=0")); }},
        {"an unset variable as --out before --keys", kPortable,
         [=] {
             return Args({"--out", "", "--keys", "K"}, false);
         },
         2, "--out: an empty value (DIR expected)",
         [this](const ChildResult&) { EXPECT_FALSE(fs::exists(Work() / "--keys=K")); }},
        {"an empty --root", kPortable,
         [=] {
             return Args({"--root", "", "--time", "1"});
         },
         2, "--root: an empty value (DIR expected)"},
        {"an empty --keys", kPortable,
         [=] {
             return Args({"--keys", "", "--time", "1"});
         },
         2, "--keys: an empty value (FILE expected)"},
        {"a forgotten --out value", kPortable,
         [=] {
             return Args({"--out", "--keys", "K"}, false);
         },
         2, "--out: no value before --keys"},

        // ---- A commit that cannot replace an output ----
        {"a folder named final.scn in --out", kPortable,
         [=] {
             // An earlier run's set, with its transmission report, beside it.
             WriteText(Out() / "sendreport.txt", "an earlier run's report\n");
             WriteText(Out() / vhost::kManifestName,
                       vhost::ManifestText(Out().string(), {"sendreport.txt", "debug.log", "messages.log"}));
             fs::remove(Out() / "final.scn");
             WriteText(Out() / "final.scn" / "inside.txt", "the user's\n");
             return Args({"--time", "1"});
         },
         1, "final.scn: a folder is there (the run replaces regular files only)"},
    });
#if !defined(_WIN32)
    add({
        {"another user's final.scn in a folder with the sticky bit", kPosix | kRoot,
         [=] {
             fs::permissions(Out(), fs::perms::all | fs::perms::sticky_bit);
             ChildRun run = Args({"--time", "1"});
             run.userId = 65534;  // the run is nobody's; final.scn is root's
             return run;
         },
         1, "it belongs to another user, in a folder where only a file's owner may replace it"},
    });
#endif
    add({

        // ---- Raw bytes of input on the terminal ----
        {"a control sequence as an option's value", kPortable,
         [=] {
             return Args({"--steps", kEsc});
         },
         2, "--steps: bad value \"\\x1b[2J\""},
        {"a control sequence in an unknown option", kPortable, [=] { return Args({"--" + kEsc}); }, 2,
         "unknown option --\\x1b[2J"},
        {"a control sequence in the scenario's path", kPortable,
         [=] { return Args({(Work() / (kEsc + ".scn")).string()}); }, 1, "\\x1b[2J.scn: cannot read the scenario"},
        {"a control sequence in the key script's path", kPortable,
         [=] {
             return Args({"--keys", (Work() / (kEsc + ".keys")).string()});
         },
         1, "\\x1b[2J.keys: cannot read the key script"},
        {"a control sequence in the root's path", kPortable,
         [=] {
             ChildRun run = Args({});
             run.args[1] = (Work() / kEsc).string();
             return run;
         },
         1, "\\x1b[2J has no Modules folder"},
        {"a control sequence as a --hud vessel", kPortable,
         [=] {
             return Args({"--time", "1", "--hud", "0@" + kEsc});
         },
         2, "the scenario has no vessel \\x1b[2J"},
    });
#if !defined(_WIN32)
    add({
        {"a control sequence as a vessel's name, in the summary", kPosix,
         [=] {
             // A fairing half outside its band deletes itself at once: an
             // event under its name.
             return Args({Scenario("esc.scn", "BEGIN_SHIPS\n" + kEsc +
                                                  ":ShroudA\n  STATUS Orbiting Earth\n  RPOS 7000000 0 0\n"
                                                  "  RVEL 0 0 7500\nEND\nEND_SHIPS\n"),
                          "--time", "1"});
         },
         0, ">0.100 s  \\x1b[2J: deleted"},
    });
#endif
    add({

        // ---- A run's set ----
        {"a plain run after one with every option", kPortable,
         [=] {
             const ChildResult first = Run(Args({"--time", "3", "--sample", "1", "--plot", "--report", "--calls",
                                                 "--hud", "1", "--hud", "2@Outpost"}));
             EXPECT_EQ(first.status, 0) << first.err;
             EXPECT_TRUE(fs::exists(Out() / "report.html"));
             return Args({"--time", "1"});
         },
         0, "",
         [this](const ChildResult&) {
             EXPECT_EQ(FilesIn(Out()), (std::vector<std::string>{vhost::kManifestName, "debug.log", "final.scn",
                                                                 "messages.log", "notes.txt"}));
         }},

        // ---- Plot names ----
        {"vessels whose names make the same file name, and a long name", kPlots,
         [=] {
             return Args({Scenario("names.scn", Orbiting({"a b", "a_b", std::string(300, 'n'), "A<b>&"})), "--time",
                          "2", "--sample", "1", "--plot", "--report"});
         },
         0, "",
         [this](const ChildResult&) {
             std::vector<std::string> plots;
             for (const std::string& e : FilesIn(Out()))
                 if (e.compare(0, 5, "plot-") == 0) plots.push_back(e);
             ASSERT_EQ(plots.size(), 4u);
             for (const std::string& p : plots) EXPECT_LE(p.size(), 70u) << p;
             EXPECT_NE(std::find(plots.begin(), plots.end(), "plot-a_b.png"), plots.end());
             // The page captions each plot by its vessel's real name: a
             // picture's caption, or (with the flight views) the name in the
             // interactive plots' data.
             const std::string page = ReadText(Out() / "report.html");
             const std::pair<std::string, std::string> names[] = {{"a b", "a b"},
                                                                  {"a_b", "a_b"},
                                                                  {std::string(300, 'n'), std::string(300, 'n')},
                                                                  {"A<b>&", "A&lt;b&gt;&amp;"}};
             for (const auto& [name, html] : names)
                 EXPECT_TRUE(page.find("<figcaption>" + html + ": ") != std::string::npos ||
                             page.find(vhost::JsonString(name)) != std::string::npos)
                     << name;
         }},

        // ---- Staging folders of killed runs ----
        {"a staging folder an ended run left", kPortable,
         [=] {
             WriteText(Staging(999999999) / "calls.log", std::string(1 << 20, 'c'));
             return Args({"--time", "1"});
         },
         0, "", [this](const ChildResult&) { EXPECT_FALSE(fs::exists(Staging(999999999))); }},
    });
#if !defined(_WIN32)
    add({
        {"the staging folder of a run killed by SIGKILL", kPosix,
         [=] {
             ChildRun killed = Args({"--time", "1000000", "--calls"});
             killed.signal = SIGKILL;
             killed.signalDelay_s = 0.2;
             const ChildResult first = Run(killed);
             EXPECT_EQ(first.status, -SIGKILL);
             EXPECT_TRUE(fs::exists(Staging(first.pid)));
             return Args({"--time", "1"});
         },
         0, "",
         [this](const ChildResult&) {
             for (const std::string& e : FilesIn(Out())) EXPECT_NE(e.compare(0, 20, ".vessel-host-staging"), 0) << e;
         }},

        // ---- A signal after the last step ----
        // 150 vessels' plots and the page take a while after the flight:
        // the signal comes once the scenario is saved.
        {"SIGINT while the plots are drawn", kPosix,
         [=] {
             std::vector<std::string> names;
             for (int i = 0; i < 150; ++i) names.push_back("Rover" + std::to_string(i));
             ChildRun run =
                 Args({Scenario("crowd.scn", Orbiting(names)), "--time", "1", "--sample", "0.5", "--plot", "--report"});
             run.signal = SIGINT;
             run.signalAt = "final.scn";
             return run;
         },
         130, "stopped by SIGINT at 1.000 s of simulated time; nothing written"},
        {"SIGTERM while the plots are drawn", kPosix,
         [=] {
             std::vector<std::string> names;
             for (int i = 0; i < 150; ++i) names.push_back("Rover" + std::to_string(i));
             ChildRun run =
                 Args({Scenario("crowd.scn", Orbiting(names)), "--time", "1", "--sample", "0.5", "--plot", "--report"});
             run.signal = SIGTERM;
             run.signalAt = "final.scn";
             return run;
         },
         143, "stopped by SIGTERM at 1.000 s of simulated time; nothing written"},
    });
#endif
    add({

        // ---- The smaller points ----
        {"a speed of 1e308", kPortable,
         [=] {
             return Args({Scenario("bad.scn",
                                   "BEGIN_SHIPS\nX:Moonbuggy\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n"
                                   "  RVEL 1e308 0 0\nEND\nEND_SHIPS\n"),
                          "--time", "1"});
         },
         1, "bad.scn:5: vessel \"X\" moves at 1e+308 m/s: faster than light"},
        {"a place 1e-300 m from the centre", kPortable,
         [=] {
             return Args({Scenario("bad.scn",
                                   "BEGIN_SHIPS\nX:Moonbuggy\n  STATUS Orbiting Earth\n  RPOS 1e-300 0 0\n"
                                   "END\nEND_SHIPS\n"),
                          "--time", "1"});
         },
         1, "bad.scn:4: vessel \"X\" is 1e-300 m from Earth's centre"},
        {"a chain of 6400 attached vessels", kPortable,
         [=] {
             std::string text =
                 "BEGIN_SHIPS\nS0:Stargazer\n  STATUS Orbiting Earth\n  RPOS 6771010 0 0\n  RVEL 0 0 7672.6\nEND\n";
             for (int i = 1; i < 6400; ++i)
                 text += "S" + std::to_string(i) + ":Stargazer\n  STATUS Orbiting Earth\n  ATTACHED 0:0,S" +
                         std::to_string(i - 1) + "\nEND\n";
             return Args({Scenario("chain.scn", text + "END_SHIPS\n"), "--steps", "2"});
         },
         0, "",
         [this](const ChildResult&) {
             EXPECT_NE(ReadText(Out() / "final.scn").find("S6399:Stargazer\n"), std::string::npos);
         }},
    });
#if !defined(_WIN32)
    add({
        {"the report page with 64 MiB of address space", kPosix | kNoSanitizer,
         [=] {
             ChildRun run = Args({"--time", "2", "--hud", "1", "--sample", "1", "--plot", "--report"});
             run.addressSpaceLimit = 64L << 20;
             return run;
         },
         0, "", [this](const ChildResult&) { EXPECT_TRUE(fs::exists(Out() / "report.html")); }},
    });
#endif
    add({
        {"a step longer than the time", kPortable,
         [=] {
             return Args({"--time", "1", "--dt", "1e9"});
         },
         0,
         ">vessel-host: warning: --dt 1000000000 s is longer than --time 1 s: the run flies one step of 1000000000 s",
         [this](const ChildResult&) {
             // One step of 1e9 s: 11574.07 days after the mission's date.
             EXPECT_NE(ReadText(Out() / "final.scn").find("Date MJD 67874.5726"), std::string::npos)
                 << ReadText(Out() / "final.scn");
         }},
    });
    return rows;
}

TEST_F(RunFailuresTest, EveryRunHoldsUnderItsFailure)
{
    int rowsRun = 0;
    for (const Row& row : Rows()) {
        SCOPED_TRACE(row.what);
#if defined(_WIN32)
        if (row.needs & kPosix) continue;
#endif
        if ((row.needs & kRoot) && !IsRoot()) continue;
        if ((row.needs & kNoSanitizer) && kSanitized) continue;
        if ((row.needs & kPlots) && !vhost::PlotsAvailable()) continue;
        std::error_code ec;
        fs::remove_all(RowRoot(), ec);
        fs::copy(Root(), RowRoot(), fs::copy_options::recursive);
        fs::permissions(Out(), fs::perms::owner_all, ec);
        fs::remove_all(Out(), ec);
        WriteText(Out() / "final.scn", "the user's own scenario\n");
        WriteText(Out() / "debug.log", "an older run's debug log\n");
        WriteText(Out() / "messages.log", "an older run's messages\n");
        WriteText(Out() / "notes.txt", "the user's notes\n");
        const ChildRun run = row.setUp();
        const auto before = Snapshot(Out());

        const ChildResult result = Run(run);
        ++rowsRun;
        EXPECT_FALSE(result.hung) << "killed after " << run.timeout_s << " s";
        EXPECT_EQ(result.status, row.exitStatus) << result.err;
        const std::string phrase = row.phrase[0] == '>' ? row.phrase + 1 : row.phrase;
        const std::string& said = row.phrase[0] == '>' ? result.out : result.err;
        EXPECT_NE(said.find(phrase), std::string::npos) << said;
        EXPECT_TRUE(ShortAndPrintable(result.err, 600)) << result.err.substr(0, 1000);
        EXPECT_TRUE(ShortAndPrintable(result.out, 4000)) << result.out.substr(0, 1000);
        if (row.exitStatus != 0) {
            EXPECT_EQ(Snapshot(Out()), before);
        }
        if (row.check && result.status == row.exitStatus) row.check(result);
        std::printf("  %-70s %6.2f s\n", row.what, result.seconds);
    }
    EXPECT_GE(rowsRun, 15);  // (Windows runs the 19 portable rows)
}

}  // namespace
}  // namespace integration
