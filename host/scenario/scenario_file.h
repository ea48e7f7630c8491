// scenario_file.h - scenario files: reading, loading into a World, writing.
//
// A scenario is a text file of blocks (the README's "Scenario files" has an example):
//
//   BEGIN_DESC            free text, kept line by line
//   END_DESC
//   BEGIN_ENVIRONMENT     "System Sol" (the only system) and "Date MJD <date>"
//   END_ENVIRONMENT
//   BEGIN_FOCUS           "Ship <name>": the vessel that gets the keys and
//   END_FOCUS             whose display is drawn (default: the first vessel)
//   BEGIN_SHIPS           one block per vessel: "<name>:<class>", the
//   ...                   vessel's scenario lines, "END"
//   END_SHIPS
//
// Block names and END compare without regard to case; blank lines outside
// the description are skipped; leading and trailing blanks of a line are not
// part of it.  Every block is optional.  Every error names the file and the
// line: an unknown block or line, a vessel line without ':', a block without
// its end, a bad number, a name given twice, a class that cannot be served,
// a scenario line that neither the vessel's class nor the host takes.
#ifndef VHOST_SCENARIO_FILE_H
#define VHOST_SCENARIO_FILE_H

#include <string>
#include <vector>

#include "input/input_error.h"
#include "world/world.h"

namespace vhost {

struct ScenarioVessel {
    std::string name;
    std::string className;
    int line = 0;                    // the "name:class" line
    std::vector<std::string> lines;  // the vessel's scenario lines, trimmed
    std::vector<int> lineNumbers;    // their line numbers
};

struct Scenario {
    std::string file;                      // the name errors are reported under
    std::vector<std::string> description;  // as written
    bool hasDate = false;
    double mjd = 0;
    int dateLine = 0;   // the line of the date, when given
    std::string focus;  // "" when the file names none
    int focusLine = 0;
    std::vector<ScenarioVessel> vessels;  // in file order
};

// Parses scenario text; file is the name used in error messages.  Throws
// InputError.
Scenario ParseScenario(const std::string& text, const std::string& file);
// Reads and parses the file at path (errors name it as given).  Throws
// InputError.
Scenario ReadScenarioFile(const std::string& path);

// Sets the date (when the file gives one) and creates the vessels in file
// order, each from its lines (ovcInit, clbkSetClassCaps, clbkLoadStateEx,
// clbkPostCreation).  Returns the focus vessel, null when there are no
// vessels.  Throws InputError; the vessels made so far stay in the World.
// With the solar system a date the ephemerides do not cover is an error,
// and so is an orbiting vessel without RPOS or at its body's centre, or
// with a state beyond what the host can fly (within 1 m of its body's
// centre or more than 1e18 m from it, faster than light, spinning faster
// than 3.6e6 deg/s; scenario_file.cpp says why), at the line that gave the
// value (a vessel attached to a parent takes its place from the parent).
OBJHANDLE LoadScenario(World& world, const Scenario& scenario);

// The dates the ephemerides cover, in words: "MJD 15019.5 to 88069.5, ...".
std::string CoveredDates();

// The World's scenario: the description, the environment at the current
// date, the focus (when not null) and every live vessel's lines from its
// clbkSaveState, parents before their attached children, otherwise in the
// World's order.
std::string FormatScenario(World& world, const std::vector<std::string>& description, OBJHANDLE focus);

// Writes text to path through a temporary file beside it that is renamed
// over path only once it is complete, so that path holds either its old
// content or all of the new.  Throws std::runtime_error.
void WriteFileReplacing(const std::string& path, const std::string& text);

}  // namespace vhost

#endif  // VHOST_SCENARIO_FILE_H
