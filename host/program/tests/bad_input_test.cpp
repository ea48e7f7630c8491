// Bad input to the vessel-host program, one row each: the exit status, a
// phrase of the message, a message fit for a terminal (short, printable),
// and an output folder left exactly as it was (every file's name and bytes
// compared before and after).  On Linux each row runs the program itself in
// a child process, so that exit statuses, signals and file size limits are
// the real ones; under Windows the rows that need no POSIX feature run the
// program's run in this process.
#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <csignal>
#endif

#include "integration_fixture.h"

namespace integration {
namespace {

namespace fs = std::filesystem;

// Every file below dir (hidden ones too) with its bytes.
std::map<std::string, std::string> Snapshot(const fs::path& dir)
{
    // Keys are paths relative to dir. A folder gets a trailing slash and an empty value, so an
    // empty folder that appears or vanishes changes the map too.
    std::map<std::string, std::string> files;
    std::error_code ec;
    // The error code forms make a dir that is not there give an empty map instead of an exception.
    // An error on the way ends the walk, and the map holds what was read up to then.
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        files[fs::relative(it->path(), dir).generic_string() + (it->is_directory() ? "/" : "")] =
            it->is_regular_file() ? ReadText(it->path()) : std::string();
    return files;
}

// Newline and 0x20 to 0x7e pass; tab, carriage return, escape and bytes from 0x80 up fail, whether
// char is signed (they are negative, below 0x20) or unsigned (above 0x7e). An empty text passes,
// so the phrase check has to catch a missing message.
bool ShortAndPrintable(const std::string& text, std::size_t max)
{
    if (text.size() > max) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7f); });
}

// The effective user id decides, since file permission checks go by it.
bool IsRoot()
{
#if defined(_WIN32)
    return false;
#else
    return geteuid() == 0;
#endif
}

// Rows make their input files in work; out is the folder compared before and after. out lies
// inside work, so a row's own files must not go into out.
struct Paths {
    fs::path root, work, out;
    fs::path mission() const { return root / "Scenarios" / "Mission.scn"; }
};

// Bits that a row joins with |: kPosix | kNotRoot is 3, and the test skips the row if either need
// is not met.
enum Needs : unsigned {
    kPortable = 0,
    kPosix = 1,    // POSIX files or signals: Linux only
    kNotRoot = 2,  // file permissions, which root does not obey
};

// An aggregate filled in order. Most rows stop at phrase and take the two defaults; a row with a
// signal has to write the 0 for fileSizeLimit first.
struct BadInput {
    const char* what;
    unsigned needs;
    // Makes what the row needs and gives the arguments after the program name.
    std::function<std::vector<std::string>(const Paths&)> setUp;
    // Compared with what RunChild returns, where death by a signal is negative. SIGINT has to give
    // 130 (128 + 2) and not -2, so the program must catch the signal and exit by itself.
    int exitStatus;
    const char* phrase;
    long fileSizeLimit = 0;  // RLIMIT_FSIZE of the child, bytes (0: none)
    int signal = 0;          // sent to the child once its run is under way
};

// Puts --out last, after the row's own arguments: {"--keys", K} with more {"--time", "1"} becomes
// --keys K --time 1 --out OUT.
std::vector<std::string> With(std::vector<std::string> args, const Paths& p, std::vector<std::string> more)
{
    args.insert(args.end(), more.begin(), more.end());
    args.insert(args.end(), {"--out", p.out.string()});
    return args;
}

// The name bad.scn is the same for each row that uses this, and the phrases rely on it
// ("bad.scn:2: ..."). The file lies beside out, where the snapshots do not see it.
std::string Scenario(const Paths& p, const std::string& text)
{
    WriteText(p.work / "bad.scn", text);
    return (p.work / "bad.scn").string();
}

std::string Keys(const Paths& p, const std::string& text)
{
    WriteText(p.work / "bad.keys", text);
    return (p.work / "bad.keys").string();
}

// Two rows use the same folder; create_directories accepts one that exists already.
std::string Folder(const Paths& p)
{
    fs::create_directories(p.work / "a-folder");
    return (p.work / "a-folder").string();
}

// The table is built once, at the first call, but a row's files are made only when the test calls
// its setUp.
const std::vector<BadInput>& Rows()
{
    static const std::vector<BadInput> rows = {
        {"a folder as the scenario", kPortable, [](const Paths& p) { return With({Folder(p)}, p, {}); }, 1,
         "a folder, not a regular file"},
        {"a folder as the key script", kPortable,
         [](const Paths& p) {
             return With({"--keys", Folder(p)}, p, {"--time", "1"});
         },
         1, "a folder, not a regular file"},
        {"/dev/zero as the scenario", kPosix, [](const Paths& p) { return With({"/dev/zero"}, p, {}); }, 1,
         "/dev/zero: cannot read the scenario: a device, not a regular file"},
        {"/dev/zero as the key script", kPosix,
         [](const Paths& p) {
             // Reading /dev/zero never comes to an end, so the program has to refuse it by its
             // kind rather than by its contents.
             return With({"--keys", "/dev/zero"}, p, {"--time", "1"});
         },
         1, "/dev/zero: cannot read the key script: a device"},
        {"a pipe as the scenario", kPosix,
         [](const Paths& p) {
#if !defined(_WIN32)
             // Opening a pipe for reading normally blocks until something opens it for writing,
             // and nothing does here. A program that simply opened it would hang the test. The
             // guard lets the table compile under Windows, where the row is skipped.
             mkfifo((p.work / "pipe.scn").c_str(), 0600);
#endif
             return With({(p.work / "pipe.scn").string()}, p, {});
         },
         1, "a pipe, not a regular file"},
        {"a missing scenario", kPortable,
         [](const Paths& p) { return With({(p.work / "nowhere.scn").string()}, p, {}); }, 1,
         "nowhere.scn: cannot read the scenario: No such file or directory"},
        // The root's path is long here: the folder is cut, the names stay whole.
        {"a scenario name found nowhere", kPortable, [](const Paths& p) { return With({"Missionn"}, p, {}); }, 1,
         "... for Missionn and Missionn.scn too"},
        {"an unknown option", kPortable,
         [](const Paths& p) {
             return With({"--tme", "5"}, p, {});
         },
         2, "unknown option --tme (did you mean --time?)"},
        {"a display of a vessel the scenario does not have", kPortable,
         [](const Paths& p) {
             // This error can be found only once the scenario's vessels are known, yet it exits
             // with 2 like an unknown option, not with 1 like a bad file.
             return With({"--hud", "10@Nobody"}, p, {"--time", "20"});
         },
         2, "--hud 10@Nobody: the scenario has no vessel Nobody (its vessels: Stargazer, "},
        {"a missing key script", kPortable,
         [](const Paths& p) {
             return With({"--keys", (p.work / "nowhere.keys").string()}, p, {});
         },
         1, "nowhere.keys: cannot read the key script"},
        {"an unreadable scenario", kPosix | kNotRoot,
         [](const Paths& p) {
             const std::string path = Scenario(p, "BEGIN_SHIPS\nEND_SHIPS\n");
             fs::permissions(path, fs::perms::none);
             return With({path}, p, {});
         },
         1, "cannot read the scenario: Permission denied"},
        {"a scenario without its blocks", kPortable,
         [](const Paths& p) { return With({Scenario(p, "Stargazer:Stargazer\nEND\n")}, p, {}); }, 1,
         "bad.scn:1: unexpected line outside a block: \"Stargazer:Stargazer\""},
        {"an unknown class", kPortable,
         [](const Paths& p) { return With({Scenario(p, "BEGIN_SHIPS\nX:NoSuchClass\nEND\nEND_SHIPS\n")}, p, {}); }, 1,
         "bad.scn:2: vessel \"X\": no module \"NoSuchClass\""},
        {"a class name with a path", kPortable,
         [](const Paths& p) {
             return With({Scenario(p, "BEGIN_SHIPS\nX:../Modules/Stargazer\nEND\nEND_SHIPS\n")}, p, {});
         },
         1, "bad.scn:2: vessel \"X\": class name \"../Modules/Stargazer\" is not a plain name"},
        {"a vessel block without END", kPortable,
         [](const Paths& p) {
             return With({Scenario(p, "BEGIN_SHIPS\nRover:Moonbuggy\n  STATUS Landed Moon\n")}, p, {});
         },
         1, "bad.scn:2: vessel \"Rover\" has no END"},
        {"a binary file", kPortable,
         [](const Paths& p) {
             // The length is given because a string made from the bare literal would stop at the
             // first zero byte: 12 for "BEGIN_SHIPS\n", then 1 + 3 + 2 + 1 + 1 makes 20. The
             // literal is split after \x7f because the E of ELF is a hex digit and would join the
             // escape.
             return With({Scenario(p, std::string("BEGIN_SHIPS\n\x7f"
                                                  "ELF\0\0\x01\xff",
                                                  20))},
                         p, {});
         },
         1, "bad.scn:2: a zero byte: this is not a text file"},
        {"a line of a million characters", kPortable,
         [](const Paths& p) { return With({Scenario(p, "BEGIN_DESC\n" + std::string(1000000, 'x') + "\n")}, p, {}); },
         1, "bad.scn:2: the line is 1000000 characters long (at most 4096)"},
        {"raw bytes in a line", kPortable,
         [](const Paths& p) {
             // Escape followed by [2J clears a terminal, so the phrase wants the bytes spelled out
             // as \x1b and so on. The 300 letters make the name long: a message quoting it twice
             // in full would break the limit of 600 characters.
             return With(
                 {Scenario(p, "BEGIN_SHIPS\nX:Moon\x1b[2J\xc3\xa9" + std::string(300, 'y') + "\nEND\nEND_SHIPS\n")}, p,
                 {});
         },
         1, "class \"Moon\\x1b[2J\\xc3\\xa9yyy"},
        {"raw bytes in a body name (found by fuzzing)", kPortable,
         [](const Paths& p) {
             // Split after \x05, since the a that follows is a hex digit and would become part of
             // the escape.
             return With({Scenario(p,
                                   "BEGIN_SHIPS\nRover:Moonbuggy\n  STATUS Landed \x05"
                                   "arth\nEND\nEND_SHIPS\n")},
                         p, {});
         },
         1,
         "bad.scn:3: vessel \"Rover\" (class Moonbuggy) cannot take \"STATUS Landed \\x05arth\": unknown body "
         "\"\\x05arth\""},
        {"a kept block without its end", kPortable,
         [](const Paths& p) { return With({Scenario(p, "BEGIN_CAMERA\n  TARGET Stargazer\n")}, p, {}); }, 1,
         "bad.scn:1: BEGIN_CAMERA has no END_CAMERA"},
        {"a kept block that runs into the ships", kPortable,
         [](const Paths& p) { return With({Scenario(p, "BEGIN_ADDON\nBEGIN_SHIPS\nEND_SHIPS\nEND_ADDON\n")}, p, {}); },
         1, "bad.scn:1: BEGIN_ADDON has no END_ADDON before BEGIN_SHIPS on line 2"},
        {"a second END_SHIPS", kPortable,
         [](const Paths& p) { return With({Scenario(p, "BEGIN_SHIPS\nEND_SHIPS\nEND_SHIPS\n")}, p, {}); }, 1,
         "bad.scn:3: unexpected line outside a block: \"END_SHIPS\""},
        {"raw bytes in a kept block", kPortable,
         [](const Paths& p) {
             // Written raw to a terminal, this sequence would set the window's title.
             return With({Scenario(p, "BEGIN_HUD\n  TYPE \x1b]0;owned\x07" + std::string(300, 'y') + "\nEND_HUD\n")}, p,
                         {});
         },
         1,
         "bad.scn:2: a control character (\\x1b) in a line the host keeps as written: \"  TYPE \\x1b]0;owned\\x07yyy"},
        {"raw bytes in a kept vessel line", kPortable,
         [](const Paths& p) {
             // A reader that took the carriage return for a line end would see END_SHIPS on a line
             // of its own. The phrase requires one line, number 4, with the character shown as \r.
             return With({Scenario(p,
                                   "BEGIN_SHIPS\nRover:Moonbuggy\n  STATUS Landed Moon\n  SKIN gold\rEND_SHIPS\nEND\n"
                                   "END_SHIPS\n")},
                         p, {});
         },
         1,
         "bad.scn:4: vessel \"Rover\" (class Moonbuggy) cannot take \"SKIN gold\\rEND_SHIPS\": a control character "
         "(\\r)"},
        {"a kept vessel line too long to be written back", kPortable,
         [](const Paths& p) {
             // 4095 is within the 4096 characters a line may have when read, but one over the 4094
             // that can be written back, so only the second limit can refuse it.
             return With({Scenario(p, "BEGIN_SHIPS\nRover:Moonbuggy\n  STATUS Landed Moon\n" + std::string(4095, 'W') +
                                          "\nEND\nEND_SHIPS\n")},
                         p, {});
         },
         1, "is 4095 characters long, too long to be written back (at most 4094)"},
        {"a vessel block without END before the next vessel", kPortable,
         [](const Paths& p) {
             return With({Scenario(p,
                                   "BEGIN_SHIPS\nRover:Moonbuggy\n  STATUS Landed Moon\nBase:Landerbase\nEND\n"
                                   "END_SHIPS\n")},
                         p, {});
         },
         1, "bad.scn:4: vessel \"Rover\" has no END before the vessel line \"Base:Landerbase\""},
        {"a key script with an unknown key", kPortable,
         [](const Paths& p) {
             return With({"--keys", Keys(p, "2 G\n7 NOSUCHKEY\n")}, p, {});
         },
         1, "bad.keys:2: unknown key \"NOSUCHKEY\""},
        {"an output folder inside a file", kPortable,
         [](const Paths& p) {
             // Even root cannot make a folder below a file.
             return std::vector<std::string>{"--time", "1", "--out", (p.out / "final.scn" / "below").string()};
         },
         1, "cannot"},
        {"an unwritable output folder", kPosix | kNotRoot,
         [](const Paths& p) {
             // Read and exec still let Snapshot list the folder and read its files; only making or
             // removing entries fails. The test gives the write permission back afterwards.
             fs::permissions(p.out, fs::perms::owner_read | fs::perms::owner_exec);
             return With({"--time", "1"}, p, {});
         },
         1, "Permission denied"},
        {"a full disk (a file size limit of 1000 bytes)", kPosix,
         [](const Paths& p) {
             // The limit holds for each file the child writes, its stderr.txt included, so the
             // message itself has to fit into 1000 bytes.
             return With({"--time", "1"}, p, {});
         },
         1, "File too large", 1000},
        {"SIGINT in the middle of a run", kPosix,
         [](const Paths& p) {
             // The time is long so that the run is still going when the signal arrives.
             return With({"--time", "1000000"}, p, {});
         },
         130, "stopped by SIGINT", 0, 2},
        {"SIGTERM in the middle of a run", kPosix,
         [](const Paths& p) {
             return With({"--time", "1000000"}, p, {});
         },
         143, "stopped by SIGTERM", 0, 15},
    };
    return rows;
}

class BadInputTest : public IntegrationTest {
protected:
#if !defined(_WIN32)
    // Runs vessel-host with args in a child; err gets its standard error.
    int RunChild(const BadInput& row, std::vector<std::string> args, std::string& err)
    {
        // execv takes the first entry as the program's path. args is this call's own copy, so the
        // row's arguments stay as they were.
        args.insert(args.begin(), {VESSEL_HOST, "--root", Root().string()});
        const fs::path errFile = Work() / "stderr.txt";
        const pid_t pid = fork();
        if (pid == 0) {
            const int fd = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 2);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 1);
            if (row.fileSizeLimit > 0) {
                // An ignored signal stays ignored across execv. By default SIGXFSZ would kill the
                // child before it could report the failed write.
                signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG
                const rlimit limit{static_cast<rlim_t>(row.fileSizeLimit), static_cast<rlim_t>(row.fileSizeLimit)};
                setrlimit(RLIMIT_FSIZE, &limit);
            }
            // Points into the strings of args, which must not change from here on; execv needs the
            // null pointer at the end.
            std::vector<char*> argv;
            for (std::string& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            execv(argv[0], argv.data());
            // Reached only if execv failed. _exit skips the exit handlers and buffers copied from
            // the test process, and no row expects 127, so the row fails.
            _exit(127);
        }
        int status = 0;
        bool ended = false;
        if (row.signal) {
            // Under way: the run has loaded the scenario and opened its
            // staging folder; then a few steps more.
            const fs::path staging = Out() / (".vessel-host-staging-" + std::to_string(pid));
            // Also stops when the child ends early, or a program that refused to start would be
            // waited for without end.
            while (!ended && !fs::exists(staging)) {
                ended = waitpid(pid, &status, WNOHANG) == pid;
                usleep(10000);
            }
            usleep(200000);
            // A child already reaped has given up its pid, which may belong to another process.
            // One that ends during the sleep is not reaped yet, so its pid still stands for it.
            if (!ended) kill(pid, row.signal);
        }
        if (!ended) waitpid(pid, &status, 0);
        err = ReadText(errFile);
        // Killed by a signal: its number, negated (no exit status at all).
        return WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    }
#endif
    fs::path Out() const { return Work() / "out"; }
};

TEST_F(BadInputTest, EveryBadInputIsReportedAndLeavesTheOutputFolderAsItWas)
{
    for (const BadInput& row : Rows()) {
        SCOPED_TRACE(row.what);
#if defined(_WIN32)
        if (row.needs & kPosix) continue;
#endif
        if ((row.needs & kNotRoot) && IsRoot()) continue;  // root reads and writes any file
        const Paths p{Root(), Work(), Out()};
        std::error_code ec;
        // An earlier row may have left the folder without write permission, and then remove_all
        // could not empty it. The error is dropped because the folder need not exist yet.
        fs::permissions(p.out, fs::perms::owner_all, ec);
        fs::remove_all(p.out);
        // final.scn and messages.log are names a successful run writes too, so output that slipped
        // through would replace these bytes and show in the comparison.
        WriteText(p.out / "final.scn", "the user's own scenario\n");
        WriteText(p.out / "debug.log", "an older run's debug log\n");
        WriteText(p.out / "messages.log", "an older run's messages\n");
        const std::vector<std::string> args = row.setUp(p);
        // Taken after setUp, so that only what the program does can make a difference.
        const auto before = Snapshot(p.out);

        std::string err;
#if defined(_WIN32)
        const int status = RunProgram(args, &err);
#else
        const int status = RunChild(row, args, err);
#endif
        fs::permissions(p.out, fs::perms::owner_all, ec);
        // EXPECT rather than ASSERT, so that one failing row does not keep the later ones from
        // running.
        EXPECT_EQ(status, row.exitStatus) << err;
        EXPECT_NE(err.find(row.phrase), std::string::npos) << err;
        EXPECT_TRUE(ShortAndPrintable(err, 600)) << err.substr(0, 1000);
        // Also catches a staging folder left behind, since it is made inside out and would add an
        // entry.
        EXPECT_EQ(Snapshot(p.out), before);
    }
}

}  // namespace
}  // namespace integration
