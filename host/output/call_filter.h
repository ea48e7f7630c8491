// call_filter.h - the calls calls.log keeps under --calls-filter: those
// whose vessel or whose call has one of the filter's names.
#ifndef VHOST_CALL_FILTER_H
#define VHOST_CALL_FILTER_H

#include <string>
#include <string_view>
#include <vector>

namespace vhost {

class CallFilter {
public:
    // No names: every call is kept.
    explicit CallFilter(std::vector<std::string> names);

    bool Filters() const { return !names_.empty(); }
    // Whether a call is kept: its vessel (the vessel it acts on or whose
    // callback runs) or its name is one of the names, without regard to
    // case.  Notes which names matched.  Allocates nothing.
    bool Keeps(std::string_view vessel, std::string_view call);
    // calls.log's header line for the filter: "# only the calls of: A, B\n"
    // (names as excerpts); "" without names.
    std::string HeaderLine() const;
    // The names no call has matched so far, in the order given.
    std::vector<std::string> Unmatched() const;

private:
    std::vector<std::string> names_;
    std::vector<char> matched_;  // per name
};

}  // namespace vhost

#endif  // VHOST_CALL_FILTER_H
