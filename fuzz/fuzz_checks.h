// fuzz_checks.h - what the fuzz targets share: a property that fails aborts
// the run (libFuzzer saves the input), and the line count an error's line
// number must stay within.
#ifndef VHOST_FUZZ_CHECKS_H
#define VHOST_FUZZ_CHECKS_H

#include <cstddef>
#include <cstdlib>
#include <string>

namespace fuzz {

inline void Check(bool holds)
{
    if (!holds) std::abort();
}

// Lines of text as the readers count them (a last line without a line break
// counts too).
inline int LineCount(const std::string& text)
{
    int n = 0;
    for (char c : text) n += c == '\n';
    return n + (text.empty() || text.back() == '\n' ? 0 : 1);
}

// A message fit for a terminal: printable ASCII only, and short (the input it
// quotes cut to an excerpt; kMaxMessage leaves room for a path and the words
// around it).
constexpr std::size_t kMaxMessage = 600;
inline bool ShortAndPrintable(const std::string& message)
{
    if (message.size() > kMaxMessage) return false;
    for (char c : message) {
        if (c < 0x20 || c > 0x7e) return false;
    }
    return true;
}

}  // namespace fuzz

#endif  // VHOST_FUZZ_CHECKS_H
