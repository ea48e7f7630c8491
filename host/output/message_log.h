// message_log.h - OUT/messages.log: every generic message a vessel received,
// one line each, in the order received:
//
//   <time> <sender> <receiver> <id> <parameter>
//
// the time in seconds with three decimals, the sender "-" when none of the
// vessels' callbacks was running (the host delivered it).
//
// A transfer sends a message in every step, so noting one formats nothing:
// it appends a record of 24 bytes (the time, the two names as numbers, the
// id and the parameter) to a buffer, which goes to a working file in the
// staging folder whenever it fills.  WriteLines formats the records at the
// end of the run, into the log its owner opened (and gave its header).
// Memory holds the buffer and each name once, whatever the length of the
// run.
#ifndef VHOST_MESSAGE_LOG_H
#define VHOST_MESSAGE_LOG_H

#include <cstdint>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace vhost {

class MessageLog {
public:
    // Records buffered before they go to the working file.
    static constexpr std::size_t kBufferedRecords = 4096;

    // Opens the working file.  False, with the reason, when it cannot be made.
    bool Open(const std::string& workPath, std::string& error);
    // Notes a message (both names valid during the call; "" for no
    // sender).  Allocates nothing but for a name not noted before.
    void Note(double simt_s, const char* sender, const char* receiver, int msgid, int prm);
    // Writes a line per message noted, in order, to out and removes the
    // working file (messages noted later are not written).  False, with the reason, when the working file cannot be
    // written or read back in full (out's own errors are left in out).
    bool WriteLines(std::FILE* out, std::string& error);

private:
    struct CloseFile {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    struct Record {
        double simt_s;
        std::uint32_t sender, receiver;  // indices into names_
        std::int32_t msgid, prm;
    };
    // The number of a name: that of the last name noted in the same place
    // (sender or receiver) when the text is the same, else looked up, and
    // numbered when new.
    struct LastName {
        const char* text = nullptr;
        std::uint32_t index = 0;
    };
    std::uint32_t NameIndex(const char* name, LastName& last);
    // Writes the buffered records to the working file.
    void Spill();

    std::string workPath_;
    std::unique_ptr<std::FILE, CloseFile> work_;
    std::vector<Record> buffer_;
    std::deque<std::string> names_;  // by index; they stay where they are
    std::unordered_map<std::string_view, std::uint32_t> indexOf_;
    LastName lastSender_, lastReceiver_;
};

}  // namespace vhost

#endif  // VHOST_MESSAGE_LOG_H
