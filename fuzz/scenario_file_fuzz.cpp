// scenario_file_fuzz.cpp - libFuzzer target for the host's scenario parser.
//
// What must hold, besides no crash and no sanitizer finding:
// - a refused input's message is short and printable (an excerpt of the
//   offending text);
// - a refused scenario names the file and a line of it (1 ... line count);
// - a parsed one keeps what the parser promises: vessels with a trimmed,
//   non-empty name and class, names unique without regard to case, their
//   lines trimmed and non-empty with rising line numbers after the vessel
//   line, and a finite date;
// - a warning names the file and a line of it, in a short printable
//   message; a kept block runs from its BEGIN_ line to its END_ line, and
//   no line the host keeps as written holds a control character;
// - the description, the date, the kept blocks and the kept environment
//   items written by FormatScenario (a World without vessels) and parsed
//   again are the same, to within the date's ten decimals, with the same
//   warnings.  A description line that ends in a carriage return (a line
//   that ended in "\r\r\n") loses it: the written "\r\n" reads as one line
//   break.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz_checks.h"
#include "input/text.h"
#include "scenario/scenario_file.h"
#include "world/world.h"

namespace {

using fuzz::Check;
using fuzz::LineCount;

constexpr double kWrittenDate_abs = 5e-11;
constexpr double kWrittenDate_rel = 1e-15;

bool Trimmed(const std::string& s) { return !s.empty() && vhost::Trim(s) == s; }

// The description as it reads back once written: without a line's final
// carriage return.
std::vector<std::string> AsWritten(std::vector<std::string> description)
{
    for (std::string& line : description) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
    }
    return description;
}

// The kept blocks' lines, block by block.
std::vector<std::vector<std::string>> KeptBlocks(const vhost::Scenario& s)
{
    std::vector<std::vector<std::string>> kept;
    for (const vhost::ScenarioBlock& b : s.blocks)
        if (b.kind == vhost::ScenarioBlock::Kind::Kept) kept.push_back(b.lines);
    return kept;
}

// The kept environment items' lines.
std::vector<std::string> KeptItems(const vhost::Scenario& s)
{
    std::vector<std::string> kept;
    for (const vhost::EnvironmentItem& item : s.environment)
        if (item.kind == vhost::EnvironmentItem::Kind::Kept) kept.push_back(item.text);
    return kept;
}

bool Keepable(const std::string& line) { return vhost::FindControl(line) == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    vhost::Scenario scenario;
    try {
        scenario = vhost::ParseScenario(text, "fuzz.scn");
    } catch (const vhost::InputError& e) {
        Check(e.File() == "fuzz.scn");
        Check(e.Line() >= 1 && e.Line() <= LineCount(text));
        Check(fuzz::ShortAndPrintable(e.what()));
        return 0;
    }

    const int lines = LineCount(text);
    Check(!scenario.hasDate || std::isfinite(scenario.mjd));
    Check(scenario.focus.empty() || (Trimmed(scenario.focus) && scenario.focusLine >= 1));
    for (std::size_t i = 0; i < scenario.vessels.size(); ++i) {
        const vhost::ScenarioVessel& v = scenario.vessels[i];
        Check(Trimmed(v.name) && Trimmed(v.className));
        Check(v.line >= 1 && v.line <= lines);
        Check(v.lines.size() == v.lineNumbers.size());
        int previous = v.line;
        for (std::size_t j = 0; j < v.lines.size(); ++j) {
            Check(Trimmed(v.lines[j]));
            Check(v.lineNumbers[j] > previous && v.lineNumbers[j] <= lines);
            previous = v.lineNumbers[j];
        }
        for (std::size_t k = 0; k < i; ++k) Check(!vhost::EqualNoCase(scenario.vessels[k].name, v.name));
    }
    for (const vhost::InputWarning& w : scenario.warnings) {
        Check(w.file == "fuzz.scn" && w.line >= 1 && w.line <= lines);
        Check(fuzz::ShortAndPrintable(w.Text()));
    }
    for (const std::vector<std::string>& block : KeptBlocks(scenario)) {
        Check(block.size() >= 2);
        Check(vhost::EqualNoCase(vhost::Trim(block.front()).substr(0, 6), "BEGIN_"));
        Check(vhost::EqualNoCase(vhost::Trim(block.back()).substr(0, 4), "END_"));
        for (const std::string& line : block) Check(Keepable(line));
    }
    for (const std::string& item : KeptItems(scenario)) Check(Keepable(item));

    // The writer's part that needs no vessel module: description and date.
    static vhost::World world(".");
    world.SetMJD(scenario.hasDate ? scenario.mjd : 51544.5);
    const std::string written = vhost::FormatScenario(world, scenario, nullptr);
    vhost::Scenario again;
    try {
        again = vhost::ParseScenario(written, "written.scn");
    } catch (const vhost::InputError&) {
        Check(false);
    }
    Check(again.description == AsWritten(scenario.description));
    Check(KeptBlocks(again) == KeptBlocks(scenario));
    Check(KeptItems(again) == KeptItems(scenario));
    Check(again.warnings.size() == scenario.warnings.size());
    Check(again.hasDate && again.vessels.empty() && again.focus.empty());
    if (scenario.hasDate)
        Check(std::fabs(again.mjd - scenario.mjd) <= kWrittenDate_abs + kWrittenDate_rel * std::fabs(scenario.mjd));
    world.Log().Clear();
    return 0;
}
