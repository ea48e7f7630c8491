// anim_sequence_fuzz.cpp - libFuzzer target for the "ANIM_" line reader of
// the animation sequence table.
//
// The input is split into lines; each line goes to ReadSequenceLine of a
// five-row table on a vessel of a World (the spacecraft's size).  What must
// hold, besides no crash and no sanitizer finding:
// - a line is consumed exactly when it starts with "ANIM_" (any case);
// - every row's position stays finite;
// - the table written back (WriteSequenceLines, through the vessel's saved
//   state) and read into a fresh table gives every row the same state and
//   the same position to within the writer's four decimals.
#include <cctype>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "anim_sequence.h"
#include "fuzz_checks.h"
#include "world/world.h"

namespace {

using fuzz::Check;

constexpr int kRows = 5;
// The writer keeps four decimals: half of the last one, plus the rounding of
// reading the decimal back.
constexpr double kWrittenPosition_abs = 5e-5;
constexpr double kWrittenPosition_rel = 1e-15;

class TableVessel : public VESSEL3 {
public:
    TableVessel(OBJHANDLE hVessel, int flightmodel) : VESSEL3(hVessel, flightmodel) {}
    void clbkSaveState(FILEHANDLE scn) override { table.WriteSequenceLines(scn); }

    AnimSequenceTableN<kRows> table;
};

VESSEL* InitTableVessel(OBJHANDLE hVessel, int flightmodel) { return new TableVessel(hVessel, flightmodel); }
void ExitTableVessel(VESSEL* vessel) { delete static_cast<TableVessel*>(vessel); }

struct Fixture {
    vhost::World world{"."};
    OBJHANDLE read = nullptr;
    OBJHANDLE reread = nullptr;

    Fixture()
    {
        world.RegisterClass("FuzzTable", &InitTableVessel, &ExitTableVessel);
        read = world.CreateVessel("Read", "FuzzTable");
        reread = world.CreateVessel("Reread", "FuzzTable");
        if (!read || !reread) std::abort();
    }

    TableVessel& Vessel(OBJHANDLE h) { return *static_cast<TableVessel*>(world.Instance(h)); }
};

// Rows at rest at 0, without components (reading touches state and position only).
void Reset(AnimSequenceTable& table)
{
    for (int i = 0; i < kRows; ++i) table.DefineSequence(i, 0, 0, 0, 0, -2, 0.1, 0.0, 0.0, 0, 0);
}

bool StartsWithKey(const std::string& line)
{
    static const char key[] = "ANIM_";
    if (line.size() < 5) return false;
    for (int i = 0; i < 5; ++i) {
        if (std::toupper(static_cast<unsigned char>(line[static_cast<std::size_t>(i)])) != key[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static Fixture fx;
    TableVessel& vessel = fx.Vessel(fx.read);
    TableVessel& again = fx.Vessel(fx.reread);
    Reset(vessel.table);
    Reset(again.table);

    // Lines as the scenario reader hands them: without the line break, ended
    // at the first NUL (a C string).
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        const std::string line = std::string(text, start, end - start).c_str();
        Check(vessel.table.ReadSequenceLine(vessel, line.c_str()) == StartsWithKey(line));
        start = end + 1;
    }
    for (int i = 0; i < kRows; ++i) Check(std::isfinite(vessel.table.Row(i).position));

    const std::vector<std::string> saved = fx.world.SaveVessel(fx.read);
    Check(saved.size() == static_cast<std::size_t>(kRows));
    for (const std::string& line : saved) Check(again.table.ReadSequenceLine(again, line.c_str()));
    for (int i = 0; i < kRows; ++i) {
        const AnimSequence& a = vessel.table.Row(i);
        const AnimSequence& b = again.table.Row(i);
        Check(a.state == b.state);
        Check(std::fabs(a.position - b.position) <=
              kWrittenPosition_abs + kWrittenPosition_rel * std::fabs(a.position));
    }
    fx.world.Log().Clear();
    return 0;
}
