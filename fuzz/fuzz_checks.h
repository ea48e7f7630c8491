// fuzz_checks.h - what the fuzz targets share: a property that fails aborts
// the run (libFuzzer saves the input), and the line count an error's line
// number must stay within.
#ifndef VHOST_FUZZ_CHECKS_H
#define VHOST_FUZZ_CHECKS_H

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

}  // namespace fuzz

#endif  // VHOST_FUZZ_CHECKS_H
