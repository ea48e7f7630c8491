// staging_folders.h - the staging folders of runs, OUT/.vessel-host-staging-PID,
// and those that runs which were killed left.
//
// A run that is killed (SIGKILL, a file size limit's SIGXFSZ, a power cut)
// cannot remove its staging folder.  The next run into the same output
// folder removes such a folder when it is certainly one of ours and its run
// has certainly ended:
//   - its name is the staging name with a process id of digits only;
//   - it is a folder itself, not a link to one (a link is never followed;
//     the removal removes no link's target either);
//   - on POSIX systems it belongs to the user of this process;
//   - no process of that id is running (a folder of this process's own id
//     is an earlier process's, which had the same id).
// A folder that holds files a commit had moved aside (commit.h: the run was
// killed during its commit) is kept, and named in a warning: those are the
// output folder's earlier files.
//
// Assumptions and limitations: process ids are those of this machine; an
// output folder shared between machines (a network folder) may hold the
// folder of a run alive elsewhere under an id that is free here.
#ifndef VHOST_STAGING_FOLDERS_H
#define VHOST_STAGING_FOLDERS_H

#include <string>
#include <vector>

namespace vhost {

// The start of every staging folder's name.
constexpr const char* kStagingPrefix = ".vessel-host-staging-";

// This process's id.
long ThisProcessId();
// The staging folder's name of a process id.
std::string StagingFolderName(long pid);
// Removes the staging folders of ended runs in dir, as above.  The warnings
// (a folder kept, a folder that could not be removed) are returned.
std::vector<std::string> RemoveEndedRunsFolders(const std::string& dir);

}  // namespace vhost

#endif  // VHOST_STAGING_FOLDERS_H
