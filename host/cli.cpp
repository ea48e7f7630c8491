// cli.cpp - the vessel-host program's options and their help text.
#include "cli.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include "text.h"

namespace vhost {

namespace {

// Turns the command line into a HostOptions, the number of steps to fly and the help text.
// ParseHostOptions walks the arguments once, checks each value as it is read and stops at the
// first error with a message; rules that join two options wait until the walk is over, since
// options may come in any order. StepCount relies on those checks: the limit here on time divided
// by step length keeps its conversion to a whole number in range.
constexpr long long kMaxSteps = 1000000000LL;
// Largest width and height taken, in pixels; ParseViewport compares against it before narrowing to
// DWORD, so no value is cut off by the cast.
constexpr DWORD kMaxViewport = 16384;

// Reads a whole decimal number; out is written only on success. The whole text must be used up, so
// "12a" and "1.5" fail, and a leading sign is refused before strtoll, which would take it.
bool ParseCount(const std::string& text, long long& out)
{
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    // strtoll sets errno only when it fails, so an old ERANGE left in it would make a good number
    // look too large.
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE) return false;
    out = n;
    return true;
}

// Splits at the first x of either case, so "1280x800" gives 1280 and 800, while "1280x800x2" fails
// because "800x2" is no count. An empty side fails in ParseCount. The outputs stay untouched
// unless both sides pass.
bool ParseViewport(const std::string& text, DWORD& w, DWORD& h)
{
    const std::size_t x = text.find_first_of("xX");
    long long a = 0, b = 0;
    if (x == std::string::npos || !ParseCount(text.substr(0, x), a) || !ParseCount(text.substr(x + 1), b)) return false;
    if (a < 1 || b < 1 || a > kMaxViewport || b > kMaxViewport) return false;
    w = static_cast<DWORD>(a);
    h = static_cast<DWORD>(b);
    return true;
}


// Characters a vessel name in --hud may not have: it becomes part of a file
// name.
constexpr const char* kNotInFileNames = "/\\:*?\"<>|";
}  // namespace

// Starts from fresh defaults, so nothing of an earlier call survives. On false, error holds the
// message and opt may be half filled with the options before the bad one; on true, error is not
// written.
bool ParseHostOptions(int argc, const char* const* argv, const std::string& defaultRoot, HostOptions& opt,
                      std::string& error)
{
    opt = HostOptions{};
    opt.root = defaultRoot;
    bool scenarioGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // What does not start with "--" is the scenario, except that a dash with more behind it
        // ("-x", or "--" alone) is an unknown option. A single "-" does pass as a scenario name.
        if (arg.size() < 2 || arg.compare(0, 2, "--") != 0 || arg == "--") {
            if (arg.size() > 1 && arg[0] == '-') {
                error = "unknown option " + arg;
                return false;
            }
            if (scenarioGiven) {
                error = "more than one scenario given (" + opt.scenario + ", " + arg + ")";
                return false;
            }
            opt.scenario = arg;
            scenarioGiven = true;
            continue;
        }
        std::string value;
        bool hasValue = false;
        const std::size_t eq = arg.find('=');
        // Only the first = separates, so "--out=a=b" gives the value "a=b". hasValue keeps
        // "--out=", with its empty value, apart from "--out", which takes the next argument.
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        // The walk goes on after --help, so a bad option behind it is still an error.
        if (arg == "--help" || arg == "--calls") {
            if (hasValue) {
                error = arg + " takes no value";
                return false;
            }
            (arg == "--help" ? opt.help : opt.calls) = true;
            continue;
        }
        // Each name here needs its branch in the chain below: a name without one would be accepted
        // and its value dropped. The check comes before the value is fetched, so a mistyped last
        // option is reported as unknown and not as lacking a value.
        static const char* const kWithValue[] = {"--root", "--time", "--steps", "--dt", "--warp",
                                                 "--keys", "--hud", "--viewport", "--out"};
        if (std::find_if(std::begin(kWithValue), std::end(kWithValue), [&arg](const char* o) { return arg == o; }) ==
            std::end(kWithValue)) {
            error = "unknown option " + arg;
            return false;
        }
        if (!hasValue) {
            if (i + 1 >= argc) {
                error = arg + " needs a value";
                return false;
            }
            // The next argument is taken whatever it looks like: "--out --calls" makes "--calls"
            // the folder, and "--time -5" gets as far as the range check.
            value = argv[++i];
        }
        double x = 0;
        if (arg == "--root" || arg == "--keys" || arg == "--out") {
            if (value.empty()) {
                error = arg + " needs a value";
                return false;
            }
            (arg == "--root" ? opt.root : arg == "--keys" ? opt.keys : opt.out) = value;
        } else if (arg == "--time") {
            if (!ParseNumber(value, x) || x < 0) {
                error = "bad --time \"" + value + "\" (seconds, 0 or more)";
                return false;
            }
            opt.time_s = x;
            opt.timeGiven = true;
        } else if (arg == "--steps") {
            long long n = 0;
            if (!ParseCount(value, n) || n > kMaxSteps) {
                error = "bad --steps \"" + value + "\" (a whole number, 0 or more)";
                return false;
            }
            opt.steps = n;
            opt.stepsGiven = true;
        } else if (arg == "--dt") {
            if (!ParseNumber(value, x) || x <= 0) {
                error = "bad --dt \"" + value + "\" (seconds, more than 0)";
                return false;
            }
            opt.dt_s = x;
        } else if (arg == "--warp") {
            if (!ParseNumber(value, x) || x <= 0) {
                error = "bad --warp \"" + value + "\" (a factor, more than 0)";
                return false;
            }
            opt.warp = x;
        } else if (arg == "--hud") {
            // TIME, or TIME@VESSEL for another vessel's display.
            const std::size_t at = value.find('@');
            // Without an @ the position is npos and substr takes the whole value as the time. With
            // several, the first one splits: "40@A@B" asks for the vessel "A@B".
            HudRequest hud;
            if (!ParseNumber(value.substr(0, at), hud.time_s) || hud.time_s < 0) {
                error = "bad --hud \"" + value + "\" (seconds, 0 or more)";
                return false;
            }
            if (at != std::string::npos) {
                hud.vessel = value.substr(at + 1);
                if (hud.vessel.empty() || hud.vessel.find_first_of(kNotInFileNames) != std::string::npos) {
                    error = "bad --hud \"" + value + "\" (a vessel's name after @, without / \\ : * ? \" < > |)";
                    return false;
                }
            }
            opt.huds.push_back(hud);
        } else if (arg == "--viewport") {
            if (!ParseViewport(value, opt.viewportW, opt.viewportH)) {
                error = "bad --viewport \"" + value + "\" (WIDTHxHEIGHT, e.g. 1280x800)";
                return false;
            }
        }
    }
    // The flags are compared, not the values, so a --time that repeats the default still conflicts
    // with --steps.
    if (opt.timeGiven && opt.stepsGiven) {
        error = "--time and --steps exclude each other";
        return false;
    }
    // Checked after the walk because either value may be a default. For example, --time 1e9 with
    // --dt 0.1 asks for 1e10 steps and is refused.
    if (!opt.stepsGiven && opt.time_s / opt.dt_s > static_cast<double>(kMaxSteps)) {
        error = "--time / --dt asks for more than " + std::to_string(kMaxSteps) + " steps";
        return false;
    }
    return true;
}

// Expects options that ParseHostOptions accepted: dt_s above 0 and a bounded quotient. A given
// step count wins over the time.
long long StepCount(const HostOptions& opt)
{
    if (opt.stepsGiven) return opt.steps;
    // The last step may end a little after the time, never before it.  A
    // quotient that misses a whole number only by its rounding (a few units
    // in its last place, more than 1e-9 on long runs) is that number.
    const double steps = opt.time_s / opt.dt_s;
    // A time of 1 s at 0.3 s gives 3.33, so 4 steps ending at 1.2 s; a quotient of
    // 600.0000000000001 stays 600 instead of becoming 601. The relative margin overtakes 1e-9
    // above about 1.1 million steps. A time of 0 gives 0 steps.
    return static_cast<long long>(std::ceil(steps - std::max(1e-9, 4 * DBL_EPSILON * steps)));
}

// Only the root is filled in; the other defaults are plain text and must be changed by hand along
// with the real ones.
std::string HostUsage(const std::string& defaultRoot)
{
    return "usage: vessel-host [SCENARIO] [options]\n"
           "\n"
           "Flies a scenario with the vessel modules of a simulator root, then saves it.\n"
           "\n"
           "  SCENARIO          the scenario file: a path, or a name in ROOT/Scenarios\n"
           "                    (with or without .scn); default: the bundled mission,\n"
           "                    ROOT/Scenarios/Mission.scn\n"
           "  --root DIR        the simulator root, with Modules/, Config/ and Scenarios/\n"
           "                    (default: " +
           defaultRoot +
           ")\n"
           "  --time SECONDS    simulated time to fly (default 60)\n"
           "  --steps N         the number of steps instead; 0 loads and saves at once\n"
           "  --dt SECONDS      the step length (default 0.1)\n"
           "  --warp FACTOR     the time acceleration the modules are told (default 1);\n"
           "                    the step length stays --dt\n"
           "  --keys FILE       a key script played to the focus vessel: lines\n"
           "                    \"TIME KEYS [hold SECONDS]\", e.g. \"40 LSHIFT+NUMPAD2 hold 2.5\"\n"
           "  --hud TIME        draw the focus vessel's display at the first step at or\n"
           "                    after TIME: OUT/hud-TIME.txt (\"x y colour text\" per text)\n"
           "                    and OUT/hud-TIME.png; may be given more than once\n"
           "  --hud TIME@VESSEL the same for the vessel of that name, e.g. 40@Outpost:\n"
           "                    OUT/hud-TIME@VESSEL.txt and .png\n"
           "  --viewport WxH    the viewport size the modules are told (default 1280x800)\n"
           "  --out DIR         the output folder (default: the current folder)\n"
           "  --calls           also write OUT/calls.log: every call between the host and\n"
           "                    the modules, in order, with the simulation time\n"
           "  --help            this text\n"
           "\n"
           "Outputs in OUT: final.scn (every vessel saved at the end), debug.log (the\n"
           "debug line whenever it changed), messages.log (every generic message a vessel\n"
           "received), and the display files.  Nothing is written when the scenario or\n"
           "the key script has an error (reported as FILE:LINE: what).\n"
           "\n"
           "Exit status: 0 done; 1 an error in the scenario, the key script or an output;\n"
           "2 a bad option.\n";
}

}  // namespace vhost
