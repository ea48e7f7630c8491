// transmission_copy.h - OUT/sendreport.txt: the transmission reports the
// spacecraft appended to ROOT/Config/RZ7/sendreport.txt during the run.
//
// The file's size is noted when the run starts; at the end what it gained
// since is read (at most kMaxText bytes, report_page.h), as a regular file
// only (input/regular_file.h).  A pipe, a device or a folder in its place,
// or a link to one, is named in a warning and nothing is copied: the run
// neither waits on it nor reads a device without end (the spacecraft could
// not append to it either: the host opens only regular files for the
// modules).
#ifndef VHOST_TRANSMISSION_COPY_H
#define VHOST_TRANSMISSION_COPY_H

#include <cstdint>
#include <string>

namespace vhost {

class TransmissionCopy {
public:
    explicit TransmissionCopy(std::string path) : path_(std::move(path)) {}

    // Notes where this run starts in the file.  A warning when the file is
    // there but not a regular file, else "".
    std::string Start();
    // The reports written since Start ("" for none).  A warning in warning
    // when the file could not be read, else "".
    std::string Written(std::string& warning) const;

private:
    std::string path_;
    std::uintmax_t start_ = 0;
    bool warned_ = false;  // at the start: not again at the end
};

}  // namespace vhost

#endif  // VHOST_TRANSMISSION_COPY_H
