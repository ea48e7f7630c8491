// child_run.cpp - vessel-host in a child process (child_run.h).
#include "child_run.h"

#include <algorithm>

#include "integration_fixture.h"

namespace integration {

// Links are kept as "name -> target", folders as "name/", and pipes or devices as a fixed text,
// because reading one of those could block.
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = fs::relative(it->path(), dir).generic_string();
        // Asked first because is_directory and is_regular_file follow links: a link to a folder
        // would otherwise be listed as a folder, and a changed target would go unseen.
        if (it->is_symlink(ec))
            files[name + " -> " + fs::read_symlink(it->path(), ec).string()] = "";
        else if (it->is_directory(ec))
            files[name + "/"] = "";
        else
            files[name] = it->is_regular_file(ec) ? ReadText(it->path()) : std::string("(not a regular file)");
    }
    return files;
}

bool ShortAndPrintable(const std::string& text, std::size_t max)
{
    if (text.size() > max) return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c == '\n' || (c >= 0x20 && c < 0x7f); });
}

}  // namespace integration

#if !defined(_WIN32)
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

namespace integration {

namespace fs = std::filesystem;

bool IsRoot() { return geteuid() == 0; }

ChildResult RunChild(const std::string& program, const ChildRun& run, const fs::path& work)
{
    std::vector<std::string> args = run.args;
    args.insert(args.begin(), program);
    const fs::path outFile = work / "child-stdout.txt", errFile = work / "child-stderr.txt";
    // Filled before the fork because push_back allocates memory, which the child may not do before
    // its exec.
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const auto started = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        // Only async-signal-safe calls from here to the exec.
        const int out = open(outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        dup2(out, 1);
        dup2(err, 2);
        // Comes after the output files are opened, so a relative work path still means the
        // parent's folder. A relative program path, however, is looked up from run.cwd.
        if (!run.cwd.empty() && chdir(run.cwd.c_str()) != 0) _exit(126);
        if (run.fileSizeLimit > 0) {
            signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{static_cast<rlim_t>(run.fileSizeLimit), static_cast<rlim_t>(run.fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (run.addressSpaceLimit > 0) {
            const rlimit limit{static_cast<rlim_t>(run.addressSpaceLimit), static_cast<rlim_t>(run.addressSpaceLimit)};
            setrlimit(RLIMIT_AS, &limit);
        }
        // The group goes first: once setuid has given up root, the process may no longer change
        // its group. A userId of 0 keeps the current user.
        if (run.userId != 0 && (setgid(run.userId) != 0 || setuid(run.userId) != 0)) _exit(126);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ChildResult result;
    result.pid = pid;
    int status = 0;
    // With no signal to send, signalled starts out true and the loop never looks for the awaited
    // path.
    bool ended = false, signalled = run.signal == 0;
    const fs::path staging = run.out / (".vessel-host-staging-" + std::to_string(pid));
    const fs::path awaited = run.signalAt.empty() ? staging : staging / run.signalAt;
    for (;;) {
        // Asked before the time limit, so a child that has just ended is not reported as hung.
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            break;
        }
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        if (seconds > run.timeout_s) {
            // SIGKILL cannot be caught, so the blocking waitpid after the loop returns and the
            // status becomes -9.
            kill(pid, SIGKILL);
            result.hung = true;
            break;
        }
        std::error_code ec;
        if (!signalled && fs::exists(awaited, ec)) {
            // The child is not polled during this delay, so it cannot be reaped and its pid stays
            // its own until the kill. The delay counts towards timeout_s.
            std::this_thread::sleep_for(std::chrono::duration<double>(run.signalDelay_s));
            kill(pid, run.signal);
            signalled = true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    if (!ended) waitpid(pid, &status, 0);
    result.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    // An exit status is 0 to 255 and death by a signal is negative, so the two cannot be confused.
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
    result.out = ReadText(outFile);
    result.err = ReadText(errFile);
    return result;
}

}  // namespace integration

#else

namespace integration {
bool IsRoot() { return false; }
}  // namespace integration

#endif
