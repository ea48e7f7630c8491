// staging_folders.cpp - staging folders and those of ended runs
// (staging_folders.h).
#include "staging_folders.h"

#include <filesystem>
#include <system_error>

#if defined(_WIN32)
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <process.h>
#include <windows.h>
#else
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#endif

#include "commit.h"
#include "input/text.h"

namespace vhost {

namespace {

namespace fs = std::filesystem;

// The process id of a staging folder's name; 0 when the name is not one.
long StagingPid(const std::string& name)
{
    // The whole name must be the prefix followed by digits: ".vessel-host-staging-412" gives 412,
    // and ".vessel-host-staging-412.bak" gives 0.
    const std::string prefix = kStagingPrefix;
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    const std::string digits = name.substr(prefix.size());
    // At most nine digits keep the id at 999999999 or below, so the sum cannot overflow a 32-bit
    // long. A leading zero is refused because StagingFolderName never writes one for a real id.
    if (digits.empty() || digits.size() > 9 || digits[0] == '0') return 0;
    long pid = 0;
    for (char c : digits) {
        if (c < '0' || c > '9') return 0;
        pid = pid * 10 + (c - '0');
    }
    return pid;
}

// Errs towards "running", since the caller removes the folder of a process that is not. On Windows
// only an id that the system calls invalid, or a process with an exit code, counts as ended.
bool ProcessRunning(long pid)
{
#if defined(_WIN32)
    HANDLE h = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, static_cast<DWORD>(pid));
    if (!h) return GetLastError() != ERROR_INVALID_PARAMETER;  // denied: running, another user's
    DWORD code = 0;
    const bool running = GetExitCodeProcess(h, &code) && code == STILL_ACTIVE;
    CloseHandle(h);
    return running;
#else
    // Signal 0 is not delivered; kill only checks that the process exists and may be signalled.
    return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;  // EPERM: another user's
#endif
}

// Whether the folder at path (known not to be a link) belongs to this user.
bool Ours(const fs::path& path)
{
#if defined(_WIN32)
    (void)path;
    return true;
#else
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
#endif
}

// Looks at the entry itself, so a link to a folder gives false, as does a missing one. An entry of
// whatever kind inside counts, even an empty subfolder.
bool HoldsFiles(const fs::path& folder)
{
    std::error_code ec;
    if (fs::symlink_status(folder, ec).type() != fs::file_type::directory) return false;
    return !fs::is_empty(folder, ec) && !ec;
}

}  // namespace

long ThisProcessId()
{
#if defined(_WIN32)
    return static_cast<long>(_getpid());
#else
    return static_cast<long>(getpid());
#endif
}

std::string StagingFolderName(long pid) { return kStagingPrefix + std::to_string(pid); }

// Must run before this process makes its own staging folder: a folder with this process's id is
// taken for an earlier run's and removed. When dir cannot be opened, the loop ends at once and no
// warning is given.
std::vector<std::string> RemoveEndedRunsFolders(const std::string& dir)
{
    std::vector<std::string> warnings;
    const long self = ThisProcessId();
    std::error_code ec;
    // The folders are collected first and removed after the loop, so the directory does not change
    // while it is being iterated.
    std::vector<fs::path> ended;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const long pid = StagingPid(it->path().filename().string());
        if (pid == 0) continue;
        std::error_code kindError;
        if (it->symlink_status(kindError).type() != fs::file_type::directory || kindError) continue;
        if (!Ours(it->path())) continue;
        if (pid != self && ProcessRunning(pid)) continue;
        ended.push_back(it->path());
    }
    for (const fs::path& folder : ended) {
        // The check comes before remove_all, which would delete the moved-aside files with the
        // rest.
        if (HoldsFiles(folder / kReplacedFolder)) {
            warnings.push_back(PathExcerpt(folder.string()) + " holds files that a run killed during its commit had " +
                               "moved aside from " + PathExcerpt(dir) + " (in " + kReplacedFolder +
                               "): it is kept; move them back or remove it");
            continue;
        }
        // The call resets ec on success, so a folder that fails gives its own warning and the next
        // ones are still tried.
        fs::remove_all(folder, ec);
        if (ec)
            warnings.push_back("cannot remove " + PathExcerpt(folder.string()) +
                               ", left by a run that ended: " + ec.message());
    }
    return warnings;
}

}  // namespace vhost
