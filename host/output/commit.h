// commit.h - a run's outputs moved into the output folder, all or nothing.
//
// CommitOutputs(dir, staging, in, gone) replaces the files of the names in
// `in` in dir with the files of those names in staging, and removes those
// of the names in `gone`:
//   1. Before anything is touched, every name is checked in dir: absent, or
//      a regular file (not a folder, a link or anything else) that this
//      process may move (in a folder where only a file's owner may, one
//      with the sticky bit such as /tmp, a file of another user is not).
//   2. The files there of those names are moved aside, into the folder
//      staging/.replaced.
//   3. The files of `in` are moved from staging into dir.
// When a move fails, every move made is undone in the reverse order, so
// that dir holds exactly the files it held, with their bytes (a move is a
// rename within the folder, which keeps the file itself).  After a commit
// the old files are in staging/.replaced, gone with the staging folder.
//
// Assumptions and limitations: staging is a folder inside dir, so every
// move is a rename within one file system.  A process killed during the
// moves (they take microseconds, after every byte was written) leaves dir
// with part of the new set; the old files it had moved aside stay in
// staging/.replaced, which the next run keeps (staging_folders.h).  A move
// back that fails too (the folder's permissions changed under the run) is
// reported with the place the file is kept in.
#ifndef VHOST_COMMIT_H
#define VHOST_COMMIT_H

#include <string>
#include <vector>

namespace vhost {

// The folder in the staging folder that holds the files a commit replaced.
constexpr const char* kReplacedFolder = ".replaced";

enum class CommitResult {
    kDone,    // dir holds the new set
    kUndone,  // a failure, every move undone: dir is as it was
    kStuck,   // a failure whose undoing failed too: the error says where the files are
};

// Names are plain file names.  The reason of a failure goes to error.
CommitResult CommitOutputs(const std::string& dir, const std::string& staging, const std::vector<std::string>& in,
                           const std::vector<std::string>& gone, std::string& error);

// For tests only: the n-th rename of the commits from now on fails, as if
// the file system had refused it (n counts the moves aside, in and back
// alike), and with andAfter every later one too; 0: none fails.
void FailNthCommitRename(int n, bool andAfter = false);

}  // namespace vhost

#endif  // VHOST_COMMIT_H
