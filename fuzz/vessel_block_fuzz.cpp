// vessel_block_fuzz.cpp - libFuzzer target for a vessel module's scenario
// block, read through the host: the spacecraft (Stargazer) or the ground
// station (Outpost), chosen by VHOST_FUZZ_CLASS, loaded from the build's
// simulator root (VHOST_FUZZ_ROOT).
//
// The input is a vessel's block: its lines go to the vessel the way a
// scenario hands them over (each line trimmed, empty lines and "END"
// dropped; an input the scenario reader refuses, with a zero byte or a line
// over the length limit, is skipped).  What must hold, besides no crash and
// no sanitizer finding:
// - a vessel that cannot be made says why in a short printable message;
// - the block it saves loads again, every line taken by the vessel or the
//   host, and saves to the same lines: the same words, numbers to within
//   kResaved_rel of their size (a position or velocity goes through the
//   frames of its reference body when read and when saved, and at absurd
//   sizes such as 1e62 m/s the last of its 17 digits can differ).
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "input/input_file.h"
#include "input/text.h"
#include "world/world.h"

namespace {

using fuzz::Check;

constexpr double kResaved_abs = 1e-9;
constexpr double kResaved_rel = 1e-12;

std::vector<std::string> Words(const std::string& line)
{
    std::vector<std::string> words;
    std::string word;
    for (char c : line + " ") {
        if (c == ' ' || c == ':' || c == ',') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    return words;
}

bool SameLine(const std::string& a, const std::string& b)
{
    const std::vector<std::string> wa = Words(a), wb = Words(b);
    if (wa.size() != wb.size()) return false;
    for (std::size_t i = 0; i < wa.size(); ++i) {
        double x = 0, y = 0;
        if (wa[i] == wb[i]) continue;
        if (!vhost::ParseNumber(wa[i], x) || !vhost::ParseNumber(wb[i], y)) return false;
        if (std::fabs(x - y) > kResaved_abs + kResaved_rel * std::max(std::fabs(x), std::fabs(y))) return false;
    }
    return true;
}

// The World, made anew every kInputsPerWorld inputs: it keeps a record of
// every vessel it ever made (so that a stale handle is known as one), about
// 20 KB each under the sanitizers, which filled the fuzzer's 2 GB in ten
// minutes.
constexpr int kInputsPerWorld = 2000;

vhost::World& TheWorld()
{
    static std::unique_ptr<vhost::World> world;
    static int inputs = 0;
    if (!world || ++inputs % kInputsPerWorld == 0) {
        world.reset();
        world = std::make_unique<vhost::World>(VHOST_FUZZ_ROOT);
        world->EnableSolarSystem();
        world->Log().SetRecording(false);
    }
    return *world;
}

std::vector<std::string> BlockLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = vhost::Trim(text.substr(at, end - at));
        at = end + 1;
        if (!line.empty() && !vhost::EqualNoCase(line, "END") && !vhost::EqualNoCase(line, "END_SHIPS"))
            lines.push_back(line);
    }
    return lines;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    int badLine = 0;
    if (!vhost::CheckInputText(text, badLine).empty()) return 0;
    vhost::World& world = TheWorld();

    const OBJHANDLE first = world.LoadVessel("Fuzz", VHOST_FUZZ_CLASS, BlockLines(text));
    if (!first) {
        Check(fuzz::ShortAndPrintable(world.LastError()));
        return 0;
    }
    for (const std::string& why : world.Record(first).unparsedWhy) Check(fuzz::ShortAndPrintable(why));
    const std::vector<std::string> saved = world.SaveVessel(first);
    world.DestroyVessel(first);

    const OBJHANDLE again = world.LoadVessel("Fuzz", VHOST_FUZZ_CLASS, saved);
    Check(again != nullptr);
    Check(world.Record(again).unparsed.empty());
    const std::vector<std::string> resaved = world.SaveVessel(again);
    world.DestroyVessel(again);
    Check(resaved.size() == saved.size());
    for (std::size_t i = 0; i < saved.size(); ++i) Check(SameLine(resaved[i], saved[i]));
    return 0;
}
