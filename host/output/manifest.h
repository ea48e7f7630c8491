// manifest.h - OUT/.vessel-host-outputs: the outputs of the run that last
// wrote the output folder.
//
// A run lists there every output it moved into OUT, each with the size and
// modification time the file had.  The next run into OUT removes, in the
// same commit that moves its own outputs in (commit.h), the listed files it
// does not write itself: so that OUT holds one run's set beside the user's
// own files, and a short plain run after a long one with every option does
// not leave the long run's plots, page and logs standing as its own.
//
// Only what is still the run's own goes: a listed name that is a plain
// file name (no folder, no drive, no control character, not the manifest or
// a staging folder), of a regular file (not a link, which is never
// followed) with the size and modification time listed.  A file the user
// changed or put in its place since is the user's and stays, and so does
// every file the manifest does not list.  A manifest that cannot be read
// lists nothing, a line that does not follow the form is passed over.
//
// The form: a first line "# vessel-host outputs", then one line per file,
// "SIZE TIME NAME" (TIME the file system's modification time in its own
// ticks).  A name with a control character is not listed (it could not be
// told from the line's end): such a file, from a --hud vessel name, stays.
#ifndef VHOST_MANIFEST_H
#define VHOST_MANIFEST_H

#include <string>
#include <vector>

namespace vhost {

constexpr const char* kManifestName = ".vessel-host-outputs";

// The manifest of the files of these names in dir, as they are now.
std::string ManifestText(const std::string& dir, const std::vector<std::string>& names);

// The names dir's manifest lists whose files are still as it lists them.
std::vector<std::string> ManifestLeftovers(const std::string& dir);

// A name the manifest may list: a plain file name without control
// characters, not the manifest's own and not a staging folder's.
bool IsListableName(const std::string& name);

}  // namespace vhost

#endif  // VHOST_MANIFEST_H
