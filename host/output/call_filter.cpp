// call_filter.cpp - the calls calls.log keeps (call_filter.h).
#include "call_filter.h"

#include <utility>

#include "input/text.h"

namespace vhost {

// The size is taken from names_, not from the parameter, which has been moved from by then; this
// needs names_ declared before matched_ in the class.
CallFilter::CallFilter(std::vector<std::string> names) : names_(std::move(names)), matched_(names_.size(), 0) {}

bool CallFilter::Keeps(std::string_view vessel, std::string_view call)
{
    if (names_.empty()) return true;
    bool kept = false;
    for (std::size_t i = 0; i < names_.size(); ++i) {
        // The loop goes on after a hit, so that every name that fits is marked. With the names A
        // and B, a call B on vessel A marks both, and Unmatched lists neither.
        if (EqualNoCase(names_[i], vessel) || EqualNoCase(names_[i], call)) {
            matched_[i] = 1;
            kept = true;
        }
    }
    return kept;
}

std::string CallFilter::HeaderLine() const
{
    if (names_.empty()) return "";
    std::string line = "# --calls-filter: only the calls whose vessel or call is one of:";
    for (std::size_t i = 0; i < names_.size(); ++i) line += (i == 0 ? " " : ", ") + Excerpt(names_[i]);
    return line + "\n";
}

std::vector<std::string> CallFilter::Unmatched() const
{
    std::vector<std::string> out;
    for (std::size_t i = 0; i < names_.size(); ++i)
        if (!matched_[i]) out.push_back(names_[i]);
    return out;
}

}  // namespace vhost
