// key_script_fuzz.cpp - libFuzzer target for the key script parser.
//
// What must hold, besides no crash and no sanitizer finding:
// - a refused input's message is short and printable (an excerpt of the
//   offending text);
// - a refused script names the file and a line of it (1 ... line count);
// - every parsed press has a finite time of 0 or more, at least one key,
//   each a known key's scan code, a finite hold of 0 or more when it has
//   one, and the presses keep the file's order of lines.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "key_codes.h"
#include "scenario/key_script.h"

namespace {

using fuzz::Check;
using fuzz::LineCount;

bool KnownCode(DWORD code)
{
    for (const keys::Name& k : keys::kNames) {
        if (k.code == code) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<vhost::KeyPress> presses;
    try {
        presses = vhost::ParseKeyScript(text, "fuzz.keys");
    } catch (const vhost::InputError& e) {
        Check(e.File() == "fuzz.keys");
        Check(e.Line() >= 1 && e.Line() <= LineCount(text));
        Check(fuzz::ShortAndPrintable(e.what()));
        return 0;
    }
    int previous = 0;
    for (const vhost::KeyPress& p : presses) {
        Check(std::isfinite(p.time_s) && p.time_s >= 0);
        Check(!p.keys.empty());
        for (DWORD code : p.keys) Check(KnownCode(code));
        Check(!p.hasHold || (std::isfinite(p.hold_s) && p.hold_s >= 0));
        Check(p.line > previous && p.line <= LineCount(text));
        previous = p.line;
    }
    return 0;
}
