// scenario_file.h - scenario files: reading, loading into a World, writing.
//
// A scenario is a text file of blocks (the README's "Scenario files" has an
// example).  The host's own blocks:
//
//   BEGIN_DESC            free text, kept line by line
//   END_DESC
//   BEGIN_ENVIRONMENT     "System Sol" (the only system), "Date MJD <date>" and
//   END_ENVIRONMENT       "Gravity Oblate" (the default: Earth's and the
//                         Moon's J2) or "Gravity PointMasses" (the Sun,
//                         Earth and the Moon as point masses); any other
//                         item is kept
//   BEGIN_FOCUS           "Ship <name>": the vessel that gets the keys and
//   END_FOCUS             whose display is drawn (default: the first vessel)
//   BEGIN_SHIPS           one block per vessel: "<name>:<class>", the
//   ...                   vessel's scenario lines, "END"
//   END_SHIPS
//
// Any other block, BEGIN_<NAME> [words] ... END_<NAME>, is kept as written:
// the simulator's camera, head-up display, multi-function display, panel and
// virtual cockpit blocks (CAMERA, HUD, MFD, PANEL, VC) and the blocks of
// other add-ons.  Block names and END compare without regard to case; blank
// lines outside the description and kept blocks are skipped; leading and
// trailing blanks of a line are not part of it, except in the description
// and kept blocks.  Every block is optional.
//
// Kept is not refused: an environment item other than System, Date,
// Context, Script and Help, a block other than the simulator's, and a
// vessel line that neither the vessel's class nor the host knows
// (scenario_lines.h) are kept and reported as warnings with their line.
// Every error names the file and the line: a line outside a block, a
// vessel line without ':', a block without its end (a kept block or the
// environment that runs into one of the host's block lines has none), a bad
// number, a name given twice, a class that cannot be served, a line of the
// host's with a bad value, a kept line with a control character (text.h,
// FindControl) or one too long to be written back.
//
// Written back, the host's blocks come from the World and the kept ones as
// they were read, in the order of the file: blocks between the same
// neighbours, environment items in their place, a vessel's kept lines after
// the host's own lines of it.  A host block the file did not have goes
// before the first of the host's blocks that follows it in the order above
// (at the end when none does).  Focus and camera stay consistent: the focus
// block names the focus vessel at the save, and a camera block's
// "TARGET <name>" that named a vessel of the loaded scenario that is gone
// names the focus vessel instead; any other camera target is kept as it is.
#ifndef VHOST_SCENARIO_FILE_H
#define VHOST_SCENARIO_FILE_H

#include <string>
#include <vector>

#include "input/input_error.h"
#include "vessel_api.h"

namespace vhost {

class World;

struct ScenarioVessel {
    std::string name;
    std::string className;
    int line = 0;                    // the "name:class" line
    std::vector<std::string> lines;  // the vessel's scenario lines, trimmed
    std::vector<int> lineNumbers;    // their line numbers
};

// A block of the file: one of the host's, or one it keeps as written.
struct ScenarioBlock {
    enum class Kind { Description, Environment, Focus, Ships, Kept };
    Kind kind = Kind::Kept;
    int line = 0;                    // its BEGIN_ line
    std::string name;                // kept: the name after BEGIN_ ("CAMERA", "MFD")
    std::vector<std::string> lines;  // kept: its lines, BEGIN_ to END_, as written
};

// An item of the environment: System, Date and Gravity are the host's
// (written from the World), any other is kept as written.
struct EnvironmentItem {
    enum class Kind { System, Date, Gravity, Kept };
    Kind kind = Kind::Kept;
    int line = 0;
    std::string text;  // kept: the line as written
};

struct Scenario {
    std::string file;                      // the name errors are reported under
    std::vector<std::string> description;  // as written
    bool hasDate = false;
    double mjd = 0;
    int dateLine = 0;  // the line of the date, when given
    bool hasGravity = false;
    bool oblateness = true;  // the gravity when given: Oblate (true) or PointMasses
    std::string focus;       // "" when the file names none
    int focusLine = 0;
    std::vector<ScenarioVessel> vessels;       // in file order
    std::vector<ScenarioBlock> blocks;         // every block, in file order
    std::vector<EnvironmentItem> environment;  // the items of every environment block, in file order
    std::vector<InputWarning> warnings;        // the unknown items and blocks kept, in line order
};

// Parses scenario text; file is the name used in error messages.  Throws
// InputError.
Scenario ParseScenario(const std::string& text, const std::string& file);
// Reads and parses the file at path (errors name it as given).  Throws
// InputError.
Scenario ReadScenarioFile(const std::string& path);

// Sets the date and the gravity (when the file gives them) and creates the
// vessels in file order, each from its lines (ovcInit, clbkSetClassCaps, clbkLoadStateEx,
// clbkPostCreation).  Returns the focus vessel, null when there are no
// vessels.  Throws InputError; the vessels made so far stay in the World.
// With the solar system a date the ephemerides do not cover is an error,
// and so is an orbiting vessel without RPOS, at its body's centre or below
// its surface, or with a state beyond what the host can fly (within 1 m of
// its body's centre or more than 1e18 m from it, faster than light,
// spinning faster than 3.6e6 deg/s; scenario_file.cpp says why), at the line
// that gave the value (a vessel attached to a parent takes its place from
// the parent), and a kept line that reads as the "name:class" line of a
// class the World knows (the END before it is missing).  warnings, when
// given, gets the scenario's warnings and those of the unknown lines its
// vessels kept, in line order.
OBJHANDLE LoadScenario(World& world, const Scenario& scenario, std::vector<InputWarning>* warnings = nullptr);

// The dates the ephemerides cover, in words: "MJD 15019.5 to 88069.5, ...".
std::string CoveredDates();

// The World's scenario, in the layout of the scenario it loaded (an empty
// one for the host's own layout): its description, the environment at the
// current date, the focus (when not null), every live vessel's lines from
// its clbkSaveState, parents before their attached children, otherwise in
// the World's order, and every block and item the loaded scenario kept.
// Blocks are separated by one blank line.
std::string FormatScenario(World& world, const Scenario& loaded, OBJHANDLE focus);

// Writes text to path through a temporary file beside it that is renamed
// over path only once it is complete, so that path holds either its old
// content or all of the new.  Throws std::runtime_error.
void WriteFileReplacing(const std::string& path, const std::string& text);

}  // namespace vhost

#endif  // VHOST_SCENARIO_FILE_H
