// cli_options_test.cpp - the vessel-host program's options: what each
// argument list gives or why it is refused, and the number of steps a
// flight time makes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "program/cli.h"

namespace host_tests {
namespace {

using vhost::HostOptions;

// Parse passes this as the root used when no --root is given. The folder need not exist: the tests
// only compare the string, so finding it in a result shows that the root came from this argument.
const char* const kRoot = "/default/root";

// Parses the arguments after a program name.
bool Parse(const std::vector<const char*>& args, HostOptions& opt, std::string& error)
{
    // The parser gets an argument list shaped like main's, whose first entry is the program's
    // name. It must not be read as a scenario: the empty row below expects an empty scenario. The
    // vector has no null pointer at its end, so the count passed along is what bounds it.
    std::vector<const char*> argv = {"vessel-host"};
    argv.insert(argv.end(), args.begin(), args.end());
    return vhost::ParseHostOptions(static_cast<int>(argv.size()), argv.data(), kRoot, opt, error);
}

// The arguments as one line, used to label a failed row. Nothing is quoted, so {"--out=out dir"}
// reads like two arguments, and an empty last argument shows only as a blank at the end.
std::string Joined(const std::vector<const char*>& args)
{
    std::string s;
    // The blank goes in front of an argument once s holds something, so the line neither starts
    // nor ends with an extra one: "--time", "0" gives "--time 0".
    for (const char* a : args) s += std::string(s.empty() ? "" : " ") + a;
    return s;
}

// Compares field by field, so that a failure names the option that differs along with the argument
// list in what. A field added to HostOptions needs a line here too, otherwise the rows pass
// whatever the parser puts in it.
void ExpectSame(const HostOptions& got, const HostOptions& want, const std::string& what)
{
    EXPECT_EQ(got.scenario, want.scenario) << what;
    EXPECT_EQ(got.root, want.root) << what;
    EXPECT_EQ(got.timeGiven, want.timeGiven) << what;
    // The comparison is exact, without a tolerance: a parsed "12.5" or "0.05" has to be the very
    // double that the compiler makes of the same literal.
    EXPECT_EQ(got.time_s, want.time_s) << what;
    EXPECT_EQ(got.stepsGiven, want.stepsGiven) << what;
    EXPECT_EQ(got.steps, want.steps) << what;
    EXPECT_EQ(got.dt_s, want.dt_s) << what;
    EXPECT_EQ(got.warp, want.warp) << what;
    EXPECT_EQ(got.keys, want.keys) << what;
    // This one is an ASSERT because the loop below indexes want.huds by the size of got.huds. On a
    // mismatch only this function returns: the fields after it stay unchecked for that row, and
    // the caller goes on with the next one.
    ASSERT_EQ(got.huds.size(), want.huds.size()) << what;
    for (std::size_t i = 0; i < got.huds.size(); ++i) {
        EXPECT_EQ(got.huds[i].time_s, want.huds[i].time_s) << what << ", display " << i;
        EXPECT_EQ(got.huds[i].vessel, want.huds[i].vessel) << what << ", display " << i;
    }
    EXPECT_EQ(got.viewportW, want.viewportW) << what;
    EXPECT_EQ(got.viewportH, want.viewportH) << what;
    EXPECT_EQ(got.out, want.out) << what;
    EXPECT_EQ(got.calls, want.calls) << what;
    EXPECT_EQ(got.callsFilter, want.callsFilter) << what;
    EXPECT_EQ(got.help, want.help) << what;
    EXPECT_EQ(got.version, want.version) << what;
    EXPECT_EQ(got.sample_s, want.sample_s) << what;
    EXPECT_EQ(got.plot, want.plot) << what;
    EXPECT_EQ(got.report, want.report) << what;
}

// Each row says only what its arguments change, and all other fields are compared too, so an
// option that disturbs a field of another one fails its row.
TEST(HostOptions, ArgumentListsGiveTheirValues)
{
    struct Case {
        std::vector<const char*> args;
        std::function<void(HostOptions&)> change;  // from the defaults
    };
    const std::vector<Case> cases = {
        {{}, [](HostOptions&) {}},
        {{"flight.scn"}, [](HostOptions& o) { o.scenario = "flight.scn"; }},
        {{"--root", "/r", "flight", "--time", "12.5", "--dt", "0.05", "--warp", "10", "--keys", "k.txt", "--hud", "3",
          "--hud", "1", "--viewport", "640x480", "--out", "o"},
         [](HostOptions& o) {
             // Here values are separate arguments and the scenario stands between two options, so
             // its place in the list does not matter.
             o.root = "/r";
             o.scenario = "flight";
             o.timeGiven = true;
             o.time_s = 12.5;
             o.dt_s = 0.05;
             o.warp = 10;
             o.keys = "k.txt";
             // The displays keep the order of the command line, 3 before 1; they are not sorted by
             // time.
             o.huds = {{3, ""}, {1, ""}};
             o.viewportW = 640;
             o.viewportH = 480;
             o.out = "o";
         }},
        {{"--root=/r", "--time=2.5", "--dt=0.5", "--warp=1e2", "--keys=a=b.txt", "--hud=0", "--hud=12.5",
          "--viewport=800X600", "--out=out dir"},
         [](HostOptions& o) {
             // The same options written with "=". The value starts after the first "=", so
             // --keys=a=b.txt gives a=b.txt. A number may have an exponent (1e2 is 100), and the x
             // of a viewport may be a capital.
             o.root = "/r";
             o.timeGiven = true;
             o.time_s = 2.5;
             o.dt_s = 0.5;
             o.warp = 100;
             o.keys = "a=b.txt";
             o.huds = {{0, ""}, {12.5, ""}};
             o.viewportW = 800;
             o.viewportH = 600;
             o.out = "out dir";
         }},
        {{"--steps", "0"},
         [](HostOptions& o) {
             // stepsGiven is what tells a requested 0 from no --steps at all; the last test shows
             // that this 0 then gives no steps instead of the default flight.
             o.stepsGiven = true;
             o.steps = 0;
         }},
        {{"--steps=1000000000", "--dt", "1"},
         [](HostOptions& o) {
             o.stepsGiven = true;
             // The largest count accepted. The next test has 1000000001 refused, so the two rows
             // together fix the limit.
             o.steps = 1000000000;
             o.dt_s = 1;
         }},
        {{"--time", "0"},
         [](HostOptions& o) {
             o.timeGiven = true;
             o.time_s = 0;
         }},
        {{"--time", "100000000", "--dt", "0.1"},  // exactly the most steps allowed
         [](HostOptions& o) {
             // dt_s is not set here because the 0.1 given is also the default. The limit applies
             // to the quotient: 100000000 / 0.1 is 1000000000 steps, while 1e9 / 0.1 is refused in
             // the next test.
             o.timeGiven = true;
             o.time_s = 1e8;
         }},
        {{"--viewport", "16384x1"},
         [](HostOptions& o) {
             // Both ends of the range of a side in one row: 16384 and 1 are accepted, 16385 and 0
             // are refused below.
             o.viewportW = 16384;
             o.viewportH = 1;
         }},
        {{"--out", "-odd-name"}, [](HostOptions& o) { o.out = "-odd-name"; }},
        // Another vessel's display: the name after @, kept as written.
        {{"--hud", "40@Outpost", "--hud=2.5@Lander base", "--hud", "40"},
         [](HostOptions& o) {
             o.huds = {{40, "Outpost"}, {2.5, "Lander base"}, {40, ""}};
         }},
        {{"--help"}, [](HostOptions& o) { o.help = true; }},
        {{"-h"}, [](HostOptions& o) { o.help = true; }},
        {{"--version"}, [](HostOptions& o) { o.version = true; }},
        // Counts are decimal, whatever CLI11 would make of a leading 0.
        {{"--steps", "010"},
         [](HostOptions& o) {
             // Read as octal, 010 would be 8.
             o.stepsGiven = true;
             o.steps = 10;
         }},
        {{"--sample", "2.5", "--plot", "--report"},
         [](HostOptions& o) {
             o.sample_s = 2.5;
             o.plot = true;
             o.report = true;
         }},
        {{"--calls", "m.scn"},
         [](HostOptions& o) {
             o.calls = true;
             o.scenario = "m.scn";
         }},
        // A filter is a value of its own option, and it writes the call log.
        {{"--calls-filter", "Stargazer,SetAnimation", "m.scn"},
         [](HostOptions& o) {
             // calls becomes true without --calls on the command line. The list is split at its
             // commas, and m.scn, the next argument, is not taken as a further name.
             o.calls = true;
             o.callsFilter = {"Stargazer", "SetAnimation"};
             o.scenario = "m.scn";
         }},
        {{"--calls", "--calls-filter=Lander base", "--calls-filter", "-odd"},
         [](HostOptions& o) {
             // Filters given more than once add up in the order given. A blank inside a name stays
             // part of it, and a value may begin with a dash.
             o.calls = true;
             o.callsFilter = {"Lander base", "-odd"};
         }},
        // An option given more than once takes one value each time: the next
        // argument is the scenario.
        {{"--hud", "1", "m.scn"},
         [](HostOptions& o) {
             o.huds = {{1, ""}};
             o.scenario = "m.scn";
         }},
    };
    for (const Case& c : cases) {
        HostOptions want;
        // The root is the one default that Parse hands in, so it has to be set by hand before the
        // row's change, which may replace it.
        want.root = kRoot;
        c.change(want);
        HostOptions got;
        // The row without arguments expects an empty scenario, so it fails if the parser leaves
        // the caller's old value standing.
        got.scenario = "left over";  // every parse starts from the defaults
        std::string error;
        EXPECT_TRUE(Parse(c.args, got, error)) << Joined(c.args) << ": " << error;
        ExpectSame(got, want, Joined(c.args));
    }
    // The defaults themselves.
    HostOptions d;
    std::string error;
    // The rows above cannot catch a changed default, since want starts from the same HostOptions
    // defaults as got. Here the values are written out.
    ASSERT_TRUE(Parse({}, d, error));
    EXPECT_EQ(d.root, kRoot);
    EXPECT_EQ(d.time_s, 60);
    EXPECT_EQ(d.dt_s, 0.1);
    EXPECT_EQ(d.warp, 1);
    EXPECT_EQ(d.viewportW, 1280u);
    EXPECT_EQ(d.viewportH, 800u);
    EXPECT_EQ(d.out, ".");
    EXPECT_TRUE(d.scenario.empty());
    EXPECT_TRUE(d.keys.empty());
}

// The whole message is compared, so a changed word or a different suggestion fails a row; a new
// wording in the parser has to be carried over here.
TEST(HostOptions, BadArgumentListsAreRefusedWithTheReason)
{
    struct Case {
        std::vector<const char*> args;
        const char* error;
    };
    // Some rows rest on less visible rules. An escape character in an argument is reported as the
    // text \x1b, so it cannot act on the terminal. An empty value counts as missing, not as bad.
    // 1e999 is too large for a double and 1e-400 too small, so they are refused like inf and 0.
    // The message on --time with --steps is the same in either order.
    const std::vector<Case> cases = {
        // An unknown option, with those a few edits away (case aside), else
        // those it begins.
        {{"--bogus"}, "unknown option --bogus"},
        {{"--bogus=1"}, "unknown option --bogus=1"},
        {{"-t"}, "unknown option -t"},
        {{"--tme", "10"}, "unknown option --tme (did you mean --time?)"},
        {{"--Time", "1"}, "unknown option --Time (did you mean --time?)"},
        {{"-time", "1"}, "unknown option -time (did you mean --time?)"},
        {{"--hdu=5"}, "unknown option --hdu=5 (did you mean --hud?)"},
        {{"--sampel", "2"}, "unknown option --sampel (did you mean --sample?)"},
        {{"--viewprot", "1x1"}, "unknown option --viewprot (did you mean --viewport?)"},
        {{"--rep"}, "unknown option --rep (did you mean --report?)"},
        {{"--ca"}, "unknown option --ca (did you mean --calls or --calls-filter?)"},
        {{"--verison"}, "unknown option --verison (did you mean --version?)"},
        {{"--hlep"}, "unknown option --hlep (did you mean --help?)"},
        {{"m.scn", "--steps", "1", "--tiem\x1b[2J"}, "unknown option --tiem\\x1b[2J"},
        {{"--calls=yes"}, "--calls takes no value"},
        {{"--help=1"}, "--help takes no value"},
        {{"--version=1"}, "--version takes no value"},
        {{"--"}, "unknown option --"},
        {{"a.scn", "b.scn"}, "more than one scenario given (a.scn, b.scn)"},
        {{"--hud", "1", "2", "3"}, "more than one scenario given (2, 3)"},
        {{"--calls-filter"}, "--calls-filter: 1 required LIST missing"},
        {{"--calls-filter", ","}, "--calls-filter: bad value \",\" (names separated by commas, none empty)"},
        {{"--calls-filter", "a,,b"}, "--calls-filter: bad value \"a,,b\" (names separated by commas, none empty)"},
        {{"--calls-filter=a,"}, "--calls-filter: bad value \"a,\" (names separated by commas, none empty)"},
        {{"--time"}, "--time: 1 required SECONDS missing"},
        {{"--dt", "0.1", "--out"}, "--out: 1 required DIR missing"},
        {{"--root="}, "--root: 1 required DIR missing"},
        {{"--keys", ""}, "--keys: 1 required FILE missing"},
        {{"--time", "1", "--steps", "5"}, "--time excludes --steps"},
        {{"--steps=5", "--time=1"}, "--time excludes --steps"},
        {{"--time", "abc"}, "--time: bad value \"abc\" (seconds, 0 or more)"},
        {{"--time=-1"}, "--time: bad value \"-1\" (seconds, 0 or more)"},
        {{"--time", "5s"}, "--time: bad value \"5s\" (seconds, 0 or more)"},
        {{"--time", "nan"}, "--time: bad value \"nan\" (seconds, 0 or more)"},
        {{"--time", "inf"}, "--time: bad value \"inf\" (seconds, 0 or more)"},
        {{"--time", "1e999"}, "--time: bad value \"1e999\" (seconds, 0 or more)"},
        {{"--time="}, "--time: 1 required SECONDS missing"},
        {{"--dt", "0"}, "--dt: bad value \"0\" (seconds, more than 0)"},
        {{"--dt", "-0.1"}, "--dt: bad value \"-0.1\" (seconds, more than 0)"},
        {{"--dt", "1e-400"}, "--dt: bad value \"1e-400\" (seconds, more than 0)"},
        {{"--warp", "0"}, "--warp: bad value \"0\" (a factor, more than 0)"},
        {{"--warp", "fast"}, "--warp: bad value \"fast\" (a factor, more than 0)"},
        {{"--steps", "-1"}, "--steps: bad value \"-1\" (a whole number from 0 to 1000000000)"},
        {{"--steps", "+5"}, "--steps: bad value \"+5\" (a whole number from 0 to 1000000000)"},
        {{"--steps", "1.5"}, "--steps: bad value \"1.5\" (a whole number from 0 to 1000000000)"},
        {{"--steps", "0x10"}, "--steps: bad value \"0x10\" (a whole number from 0 to 1000000000)"},
        {{"--steps", "1000000001"}, "--steps: bad value \"1000000001\" (a whole number from 0 to 1000000000)"},
        {{"--steps", "99999999999999999999"},
         "--steps: bad value \"99999999999999999999\" (a whole number from 0 to 1000000000)"},
        {{"--steps="}, "--steps: 1 required N missing"},
        {{"--hud", "-1"}, "--hud: bad value \"-1\" (seconds, 0 or more)"},
        {{"--hud", "1", "--hud", "soon"}, "--hud: bad value \"soon\" (seconds, 0 or more)"},
        {{"--hud", "soon@Outpost"}, "--hud: bad value \"soon@Outpost\" (seconds, 0 or more)"},
        {{"--hud", "@Outpost"}, "--hud: bad value \"@Outpost\" (seconds, 0 or more)"},
        {{"--hud", "40@"}, "--hud: bad value \"40@\" (a vessel's name after @, without / \\ : * ? \" < > |)"},
        {{"--hud", "40@../x"}, "--hud: bad value \"40@../x\" (a vessel's name after @, without / \\ : * ? \" < > |)"},
        {{"--hud", "40@a\\b"}, "--hud: bad value \"40@a\\b\" (a vessel's name after @, without / \\ : * ? \" < > |)"},
        {{"--time", "1e9", "--dt", "0.1"}, "--time / --dt asks for more than 1000000000 steps"},
        {{"--viewport", ""}, "--viewport: 1 required WxH missing"},
        {{"--sample", "0"}, "--sample: bad value \"0\" (seconds, more than 0)"},
        {{"--sample", "often"}, "--sample: bad value \"often\" (seconds, more than 0)"},
        {{"--plot"}, "--plot requires --sample"},
        {{"--sample", "1", "--plot=yes"}, "--plot takes no value"},
        {{"--report=no"}, "--report takes no value"},
    };
    for (const Case& c : cases) {
        HostOptions opt;
        std::string error;
        EXPECT_FALSE(Parse(c.args, opt, error)) << Joined(c.args);
        EXPECT_EQ(error, c.error) << Joined(c.args);
    }
    // Forms of a bad size that share one message: a missing side, 0, a side past 16384, a sign, a
    // third side, another separator, a fraction. The empty value is in the table above because its
    // message differs.
    for (const char* viewport : {"640", "640x", "x480", "0x480", "640x0", "16385x100", "100x16385", "100000x100000",
                                 "+640x480", "-640x480", "640x480x2", "640*480", "640.5x480"}) {
        HostOptions opt;
        std::string error;
        EXPECT_FALSE(Parse({"--viewport", viewport}, opt, error)) << viewport;
        EXPECT_EQ(error, std::string("--viewport: bad value \"") + viewport +
                             "\" (WIDTHxHEIGHT, each from 1 to 16384, e.g. 1280x800)");
    }
}

TEST(HostOptions, TheStepCountCoversTheTimeWithoutAnExtraStep)
{
    // Times and steps are kept as text so that they go through the parser as a user's would, with
    // the same rounding to binary.
    struct Case {
        const char* time;
        const char* dt;
        long long steps;
    };
    // The quotient is rounded up, but an error in its last bits must not add a step: 262482.34 /
    // 0.01 has to give 26248234. A real excess must still count, however small: 262482.340001 /
    // 0.01 is 26248234.0001 and gives 26248235. Any tolerance in StepCount has to fit between
    // these two.
    const Case cases[] = {
        {"1", "0.1", 10},  // 1 / 0.1 is not 10 exactly in binary
        {"0.3", "0.1", 3},
        {"0.7", "0.1", 7},
        {"60", "0.1", 600},
        {"86400", "1", 86400},
        {"86400", "0.1", 864000},
        {"1", "0.3", 4},  // the last step ends after the time, never before
        {"1.05", "0.1", 11},
        {"1.0000001", "0.1", 11},
        {"0", "0.1", 0},
        {"0.05", "0.1", 1},
        {"262482.34", "0.01", 26248234},  // a long run: the quotient is off in its last bits
        {"262482.340001", "0.01", 26248235},
        {"5000000.3", "0.1", 50000003},
        {"100000000", "0.1", 1000000000},
    };
    for (const Case& c : cases) {
        HostOptions opt;
        std::string error;
        ASSERT_TRUE(Parse({"--time", c.time, "--dt", c.dt}, opt, error)) << error;
        EXPECT_EQ(vhost::StepCount(opt), c.steps) << "--time " << c.time << " --dt " << c.dt;
    }
    // The default flight, and steps given as such.
    HostOptions opt;
    std::string error;
    ASSERT_TRUE(Parse({}, opt, error));
    // 60 s at 0.1 s a step, both defaults.
    EXPECT_EQ(vhost::StepCount(opt), 600);
    // opt is used again on purpose: the parse resets it. With --steps the count is taken as given,
    // and the step length of 3 has no part in it.
    ASSERT_TRUE(Parse({"--steps", "7", "--dt", "3"}, opt, error));
    EXPECT_EQ(vhost::StepCount(opt), 7);
    ASSERT_TRUE(Parse({"--steps", "0"}, opt, error));
    EXPECT_EQ(vhost::StepCount(opt), 0);
}

TEST(HostOptions, TheHelpTextExplainsEveryOption)
{
    // Its words with one blank between them, as the help column wraps them.
    std::string usage;
    for (char c : vhost::HostUsage("/some/root")) {
        const bool blank = c == ' ' || c == '\n';
        // A blank or line break is added only after a character that is not a blank, so "a \n   b"
        // becomes "a b" and blanks at the start vanish. This lets the phrases below be found even
        // where the help column breaks them across lines.
        if (!blank || (!usage.empty() && usage.back() != ' ')) usage += blank ? ' ' : c;
    }
    for (const char* word : {"SCENARIO",
                             "--root",
                             "--time",
                             "--steps",
                             "--dt",
                             "--warp",
                             "--keys",
                             "--hud",
                             "--viewport",
                             "--out",
                             "-h,--help",
                             "--version",
                             "--calls",
                             "--calls-filter LIST",
                             "Usage: vessel-host [OPTIONS] [SCENARIO] ",
                             "/some/root",
                             "final.scn",
                             "hud-TIME.txt",
                             "hud-TIME.png",
                             "TIME@VESSEL",
                             "hud-TIME@VESSEL.txt",
                             "debug.log",
                             "messages.log",
                             "--sample",
                             "telemetry.csv",
                             "--plot",
                             "--report",
                             "report.html",
                             "each side 1 to 16384",
                             "--time 10 --dt 3 flies 4 steps, 12 s",
                             "Warnings",
                             "Exit status (on 1, 2, 130 and 143 nothing is written: OUT stays as it was): 0 done",
                             "1 an error in the scenario",
                             "2 a bad option, or a --hud vessel the scenario does not have",
                             "130 stopped by SIGINT",
                             "143 stopped by SIGTERM"})
        EXPECT_NE(usage.find(word), std::string::npos) << word;
    // CLI11 marks an argument that takes several values with "...". The parser does collect
    // further names, as it lists them when refusing more than one, but the usage line must not
    // offer them.
    EXPECT_EQ(usage.find("SCENARIO..."), std::string::npos) << "one scenario is accepted";
}

TEST(HostOptions, TheVersionNamesTheProgramAndTheModuleInterface)
{
    const std::string version = vhost::HostVersion();
    // The version number comes from VHOST_VERSION, so raising it does not break the test. The rest
    // has to match to the letter, including the line break at the end.
    EXPECT_EQ(version, std::string("vessel-host ") + VHOST_VERSION +
                           "\nvessel module interface: Aug 30 2010 (the simulator's 2010 edition)\n");
}

}  // namespace
}  // namespace host_tests
