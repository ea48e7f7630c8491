// regular_file.h - reading a file that must be a regular file, bounded.
//
// Every file the host reads (a scenario, a key script, a class
// configuration file, the transmission report it copies, a picture it
// embeds) is opened here: opened first without waiting (a pipe in the
// file's place does not block the open), then asked what it is, and read
// only when it is a regular file.  A folder, a pipe, a device or a socket
// in its place (a link to one is the same: the link is followed) is
// refused without a byte read, so that a run can never hang on an open or
// read, nor read a device without end.  Asking what the file is and reading
// it concern the same open file, so that nothing can be put in its place
// in between.  At most maxBytes are read, into a text of the size the file
// has, never more.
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
