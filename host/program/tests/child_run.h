// child_run.h - what the table tests of whole runs share: vessel-host run as
// a user runs it, in a child process (POSIX only), with its exit status and
// what it wrote to its standard output and error, under the limits and
// signals a row asks for; a folder's snapshot; the test of a message fit for
// a terminal.
//
// A run that takes longer than a bound is killed and reported as hung, so
// that a run that would hang fails its row instead of the whole test.
#ifndef HOST_CHILD_RUN_H
#define HOST_CHILD_RUN_H

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace integration {

// Every entry below dir (hidden ones too): a file with its bytes, a folder
// as "name/", a link as "name -> target" (not followed).
std::map<std::string, std::string> Snapshot(const std::filesystem::path& dir);
// At most max characters, each printable ASCII or a line break.
bool ShortAndPrintable(const std::string& text, std::size_t max);
// Whether this process runs as root (which reads and writes any file).
bool IsRoot();

struct ChildRun {
    std::vector<std::string> args;  // after the program name
    std::filesystem::path cwd;      // the child's folder ("": this process's)
    long fileSizeLimit = 0;         // RLIMIT_FSIZE, bytes (0: none); a write past it fails with EFBIG
    long addressSpaceLimit = 0;     // RLIMIT_AS, bytes (0: none)
    unsigned userId = 0;            // run as this user (and its group), when not 0 (needs root)
    // A signal sent to the child once its run is under way: when its
    // staging folder in out holds the file signalAt ("": the staging folder
    // is there), and signalDelay_s later.
    int signal = 0;
    std::filesystem::path out;
    std::string signalAt;
    double signalDelay_s = 0;
    double timeout_s = 30;  // the run is killed after this (a few seconds is a slow run)
};

struct ChildResult {
    int status = 0;  // the exit status; a signal that ended it: its number, negated
    std::string out, err;
    double seconds = 0;  // its wall-clock time
    bool hung = false;   // killed after timeout_s
    long pid = 0;
};

#if !defined(_WIN32)
// Runs the program at path (VESSEL_HOST) with run's arguments; its output
// files go to work.
ChildResult RunChild(const std::string& program, const ChildRun& run, const std::filesystem::path& work);
#endif

}  // namespace integration

#endif  // HOST_CHILD_RUN_H
