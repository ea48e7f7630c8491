// message_log.cpp - the run's message log (message_log.h).
#include "message_log.h"

#include <cerrno>
#include <cstring>

namespace vhost {

bool MessageLog::Open(const std::string& workPath, std::string& error)
{
    workPath_ = workPath;
    // Opened for writing and reading, as WriteLines reads the records back through the same
    // handle; binary, because they are raw structs.
    work_.reset(std::fopen(workPath.c_str(), "w+b"));
    if (!work_) {
        error = "cannot write " + workPath + ": " + std::strerror(errno);
        return false;
    }
    buffer_.reserve(kBufferedRecords);
    return true;
}

std::uint32_t MessageLog::NameIndex(const char* name, LastName& last)
{
    // An equal pointer is not enough, since the caller may have put another name in the same
    // buffer; the text is compared before the last index is reused.
    if (last.text == name && std::strcmp(name, names_[last.index].c_str()) == 0) return last.index;
    const auto found = indexOf_.find(std::string_view(name));
    std::uint32_t index;
    if (found != indexOf_.end()) {
        index = found->second;
    } else {
        index = static_cast<std::uint32_t>(names_.size());
        names_.emplace_back(name);
        // The key views the copy kept in names_, not the caller's buffer, which may change. It
        // relies on the stored strings staying in place as names_ grows.
        indexOf_.emplace(std::string_view(names_.back()), index);
    }
    last.text = name;
    last.index = index;
    return index;
}

void MessageLog::Note(double simt_s, const char* sender, const char* receiver, int msgid, int prm)
{
    // Spilling before the push keeps the buffer within the capacity Open reserved, so adding a
    // record does not reallocate.
    if (buffer_.size() == kBufferedRecords) Spill();
    buffer_.push_back(Record{simt_s, NameIndex(sender, lastSender_), NameIndex(receiver, lastReceiver_),
                             static_cast<std::int32_t>(msgid), static_cast<std::int32_t>(prm)});
}

void MessageLog::Spill()
{
    // The write's result is not looked at here; a failure stays in the stream's error flag until
    // WriteLines tests it.
    if (work_ && !buffer_.empty()) std::fwrite(buffer_.data(), sizeof(Record), buffer_.size(), work_.get());
    buffer_.clear();
}

bool MessageLog::WriteLines(std::FILE* out, std::string& error)
{
    if (!work_) {
        error = "the messages were not recorded";
        return false;
    }
    Spill();
    std::FILE* work = work_.get();
    // This test must precede the rewind, which clears the error flag and would hide a failed
    // spill.
    if (std::fflush(work) != 0 || std::ferror(work) != 0) {
        error = "cannot write " + workPath_ + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    std::rewind(work);
    // Spill left the buffer empty, and fread needs real elements to write into, not just reserved
    // capacity.
    buffer_.resize(kBufferedRecords);
    std::size_t n;
    while ((n = std::fread(buffer_.data(), sizeof(Record), kBufferedRecords, work)) > 0) {
        for (std::size_t i = 0; i < n; ++i) {
            const Record& r = buffer_[i];
            const std::string& sender = names_[r.sender];
            // An empty sender is written as "-", so that the line keeps its five fields.
            std::fprintf(out, "%.3f %s %s %d %d\n", r.simt_s, sender.empty() ? "-" : sender.c_str(),
                         names_[r.receiver].c_str(), r.msgid, r.prm);
        }
    }
    buffer_.clear();
    const bool bad = std::ferror(work) != 0;
    // The file is released before it is removed, as Windows does not remove an open one. With
    // work_ empty, a second call reports that nothing was recorded.
    work_.reset();
    std::remove(workPath_.c_str());
    if (bad) {
        error = "cannot read " + workPath_ + ": " + std::strerror(errno ? errno : EIO);
        return false;
    }
    return true;
}

}  // namespace vhost
