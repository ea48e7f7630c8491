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
//   host, and saves to the same lines.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "input_file.h"
#include "text.h"
#include "world.h"

namespace {

using fuzz::Check;

vhost::World& TheWorld()
{
    static vhost::World* world = [] {
        auto* w = new vhost::World(VHOST_FUZZ_ROOT);
        w->EnableSolarSystem();
        w->Log().SetRecording(false);
        return w;
    }();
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
    Check(resaved == saved);
    return 0;
}
