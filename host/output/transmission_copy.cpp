// transmission_copy.cpp - the run's transmission reports (transmission_copy.h).
#include "transmission_copy.h"

#include <utility>

#include "input/regular_file.h"
#include "input/text.h"
#include "report_page.h"

namespace vhost {

namespace {

// The reason lands between two colons, so it must be a phrase without a full stop.
std::string NotCopied(const std::string& path, const std::string& why)
{
    return PathExcerpt(path) + ": " + why + ": the transmission reports of this run are not copied to sendreport.txt";
}

}  // namespace

// Call before the run appends anything: until then start_ is 0, and Written would read from the
// file's beginning.
std::string TransmissionCopy::Start()
{
    start_ = RegularFileSize(path_);
    const std::string kind = NotRegularKind(path_);
    warned_ = !kind.empty();
    return warned_ ? NotCopied(path_, kind + ", not a regular file") : std::string();
}

// Only a refusal that Start has not already reported sets the warning; any other unread status
// returns "" silently.
std::string TransmissionCopy::Written(std::string& warning) const
{
    warning.clear();
    FileText file = ReadRegularFile(path_, start_, kMaxText);
    if (file.status == FileText::kRead) return std::move(file.text);
    if (file.status == FileText::kRefused && !warned_) warning = NotCopied(path_, file.why);
    return std::string();
}

}  // namespace vhost
