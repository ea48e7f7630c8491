// regular_file.h - reading a file that must be a regular file, bounded.
//
// Every file the run reads from outside its staging folder (a scenario, a
// key script, a class configuration file, the transmission report it
// copies) and the pictures the report page embeds are read here.  The path
// is asked what it is first (a device is never opened: an open alone can do
// something to one), opened without waiting (a pipe put in its place since
// opens at once instead of blocking until a writer comes), and the open
// file is asked again; it is read only when it is a regular file.  A
// folder, a pipe, a device or a socket in its place (a link to one is the
// same: the link is followed) is refused without a byte read, so that a
// run can never hang on an open or a read, nor read a device without end.
// At most maxBytes are read, into a text of the size the file has, never
// more.
#ifndef VHOST_REGULAR_FILE_H
#define VHOST_REGULAR_FILE_H

#include <cstddef>
#include <cstdint>
#include <string>

namespace vhost {

struct FileText {
    enum Status {
        kRead,     // text holds what was read
        kAbsent,   // there is no such file (nor a link's target)
        kRefused,  // not a regular file, or it cannot be opened or read: why says
    };
    Status status = kRefused;
    std::string text;
    bool cut = false;  // the file has more than maxBytes from the offset on
    std::string why;   // kAbsent, kRefused: "a pipe, not a regular file", "Permission denied", ...
};

// Reads at most maxBytes of the file at path from offset on (an offset at
// or past its end reads nothing).
FileText ReadRegularFile(const std::string& path, std::uintmax_t offset, std::size_t maxBytes);

// What the file at path is, its links followed, for a message: "" for a
// regular file or nothing there, else "a folder", "a pipe", "a device",
// "a socket" or "not a regular file".
std::string NotRegularKind(const std::string& path);

// The size of the regular file at path; 0 when there is none, or it is not
// a regular file.
std::uintmax_t RegularFileSize(const std::string& path);

}  // namespace vhost

#endif  // VHOST_REGULAR_FILE_H
