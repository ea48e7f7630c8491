// cli.cpp - the vessel-host program's options and their help text.
//
// Every option is declared once, in DeclareOptions, with its help text and
// the check of its value; the command line is parsed by CLI11 from those
// declarations and the --help text is CLI11's, from the same ones.  What a
// check refuses is reported as "--option: what is wrong".
#include "cli.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <string>

#include <CLI/CLI.hpp>

#include "input/text.h"

namespace vhost {

namespace {

constexpr long long kMaxSteps = 1000000000LL;
constexpr DWORD kMaxViewport = 16384;

// Characters a vessel name in --hud may not have: it becomes part of a file
// name.
constexpr const char* kNotInFileNames = "/\\:*?\"<>|";

bool ParseCount(const std::string& text, long long& out)
{
    if (text.empty() || text[0] == '-' || text[0] == '+') return false;
    char* end = nullptr;
    errno = 0;
    const long long n = std::strtoll(text.c_str(), &end, 10);
    if (*end != '\0' || errno == ERANGE) return false;
    out = n;
    return true;
}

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

// "TIME" or "TIME@VESSEL"; "" when good, else what is wrong.
std::string ParseHud(const std::string& text, HudRequest& hud)
{
    const std::size_t at = text.find('@');
    if (!ParseNumber(text.substr(0, at), hud.time_s) || hud.time_s < 0)
        return "bad value \"" + Excerpt(text) + "\" (seconds, 0 or more)";
    hud.vessel.clear();
    if (at != std::string::npos) {
        hud.vessel = text.substr(at + 1);
        if (hud.vessel.empty() || hud.vessel.find_first_of(kNotInFileNames) != std::string::npos)
            return "bad value \"" + Excerpt(text) + "\" (a vessel's name after @, without / \\ : * ? \" < > |)";
    }
    return "";
}

// Why the value an option was given ("--opt=value", the value joined to it
// when it came as the next argument, separate) is refused before CLI11 sees
// it; "" when it is not.  An empty value (an unset variable) is never one:
// CLI11 would take the next argument instead.  Nor is a separate argument
// that begins with "--": it is the next option, the value forgotten.
std::string RefusedValue(const CLI::Option& o, const std::string& arg, bool separate)
{
    const std::size_t eq = arg.find('=');
    const std::string name = arg.substr(0, eq);
    if (eq == std::string::npos) return std::string();  // no value at all: CLI11 says so
    const std::string value = arg.substr(eq + 1);
    const std::string needs = o.get_type_name().empty() ? std::string("a value") : o.get_type_name();
    if (value.empty()) return name + ": an empty value (" + needs + " expected)";
    if (separate && value.compare(0, 2, "--") == 0)
        return name + ": no value before " + Excerpt(value) + " (" + needs + " expected; a value that begins with " +
               "-- is given as " + name + "=VALUE)";
    return std::string();
}

std::string Bad(const std::string& value, const char* expected)
{
    return "bad value \"" + Excerpt(value) + "\" (" + expected + ")";
}

// The checks of the values, as CLI11 validators: each returns "" for a good
// value, else what is wrong with it.  A good number is handed on in the
// form CLI11 converts exactly as our readers read it (decimal, shortest).
CLI::Validator Seconds(bool zeroAllowed)
{
    const char* expected = zeroAllowed ? "seconds, 0 or more" : "seconds, more than 0";
    return CLI::Validator(
        [zeroAllowed, expected](std::string& v) {
            double x = 0;
            if (!ParseNumber(v, x) || !(zeroAllowed ? x >= 0 : x > 0)) return Bad(v, expected);
            v = FormatNumber(x);  // converted by CLI11 exactly as read here
            return std::string();
        },
        "");
}

CLI::Validator Factor()
{
    return CLI::Validator(
        [](std::string& v) {
            double x = 0;
            if (!ParseNumber(v, x) || x <= 0) return Bad(v, "a factor, more than 0");
            v = FormatNumber(x);
            return std::string();
        },
        "");
}

CLI::Validator StepCountValue()
{
    return CLI::Validator(
        [](std::string& v) {
            long long n = 0;
            if (!ParseCount(v, n) || n > kMaxSteps) return Bad(v, "a whole number from 0 to 1000000000");
            v = std::to_string(n);  // decimal: CLI11 would read 010 as octal
            return std::string();
        },
        "");
}

CLI::Validator NotEmpty()
{
    return CLI::Validator([](std::string& v) { return v.empty() ? std::string("needs a value") : std::string(); }, "");
}

CLI::Validator HudValue()
{
    return CLI::Validator(
        [](std::string& v) {
            HudRequest hud;
            return ParseHud(v, hud);
        },
        "");
}

CLI::Validator ViewportValue()
{
    return CLI::Validator(
        [](std::string& v) {
            DWORD w = 0, h = 0;
            return ParseViewport(v, w, h) ? std::string() : Bad(v, "WIDTHxHEIGHT, e.g. 1280x800");
        },
        "");
}

// The texts of the values that are converted after the parse.
struct RawValues {
    std::vector<std::string> scenarios;
    std::vector<std::string> huds;
    std::string viewport;
};

// The text broken at its spaces into lines of at most width characters
// (a longer word stands on a line of its own); its own line breaks stay.
std::string Wrapped(const std::string& text, std::size_t width)
{
    std::string out;
    std::size_t lineLength = 0;
    std::size_t i = 0;
    while (i <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(" \n", i), text.size());
        const std::size_t length = end - i;
        if (lineLength > 0 && lineLength + 1 + length > width) {
            out += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            out += ' ';
            ++lineLength;
        }
        out.append(text, i, length);
        lineLength += length;
        if (end < text.size() && text[end] == '\n') {
            out += '\n';
            lineLength = 0;
        }
        i = end + 1;
    }
    return out;
}

constexpr std::size_t kHelpWidth = 54;  // the help column, beside the 24 of the names

// Every option, once: its names, its value, its help text and its check.
void DeclareOptions(CLI::App& app, HostOptions& opt, RawValues& raw, const std::string& defaultRoot)
{
    app.description("Flies a scenario with the vessel modules of a simulator root, then saves it.");
    app.set_help_flag();  // --help is declared below, like every other option
    app.get_formatter()->column_width(24);
    app.add_option("SCENARIO", raw.scenarios,
                   "the scenario file: a path, or a name in ROOT/Scenarios (with or without .scn); "
                   "default: the bundled mission, ROOT/Scenarios/Mission.scn")
        ->type_name("");
    app.add_option("--root", opt.root,
                   "the simulator root, with Modules/, Config/ and Scenarios/ (default: " + defaultRoot + ")")
        ->type_name("DIR")
        ->check(NotEmpty());
    CLI::Option* time = app.add_option("--time", opt.time_s, "simulated time to fly (default 60)")
                            ->type_name("SECONDS")
                            ->transform(Seconds(true));
    CLI::Option* steps = app.add_option("--steps", opt.steps, "the number of steps instead; 0 loads and saves at once")
                             ->type_name("N")
                             ->transform(StepCountValue());
    time->excludes(steps);
    app.add_option("--dt", opt.dt_s, "the step length (default 0.1)")->type_name("SECONDS")->transform(Seconds(false));
    app.add_option("--warp", opt.warp,
                   "the time acceleration the modules are told (default 1); the step length stays --dt")
        ->type_name("FACTOR")
        ->transform(Factor());
    app.add_option("--keys", opt.keys,
                   "a key script played to the focus vessel: lines \"TIME KEYS [hold SECONDS]\", "
                   "e.g. \"40 LSHIFT+NUMPAD2 hold 2.5\"")
        ->type_name("FILE")
        ->check(NotEmpty());
    app.add_option("--hud", raw.huds,
                   "TIME: draw the focus vessel's display at the first step at or after TIME: OUT/hud-TIME.txt "
                   "(\"x y colour text\" per text) and OUT/hud-TIME.png; TIME@VESSEL: the same for the vessel of "
                   "that name, e.g. 40@Outpost: OUT/hud-TIME@VESSEL.txt and .png; may be given more than once")
        ->type_name("TIME[@VESSEL]")
        ->check(HudValue());
    app.add_option("--viewport", raw.viewport, "the viewport size the modules are told (default 1280x800)")
        ->type_name("WxH")
        ->check(ViewportValue());
    app.add_option("--out", opt.out, "the output folder (default: the current folder)")
        ->type_name("DIR")
        ->check(NotEmpty());
    CLI::Option* sample =
        app.add_option("--sample", opt.sample_s,
                       "record every vessel's state and saved values at this period into OUT/telemetry.csv")
            ->type_name("SECONDS")
            ->transform(Seconds(false));
    app.add_flag("--plot", opt.plot,
                 "draw the recorded values against time: OUT/plot-VESSEL.png for each vessel with values worth "
                 "a plot (needs --sample)")
        ->disable_flag_override()
        ->needs(sample);
    app.add_flag("--report", opt.report,
                 "write OUT/report.html: the run's events, displays, plots, transmission report and saved "
                 "scenario in one page")
        ->disable_flag_override();
    app.add_flag("--calls", opt.calls,
                 "also write OUT/calls.log: every call between the host and the modules, in order, with the "
                 "simulation time")
        ->disable_flag_override();
    app.add_flag("--help", opt.help, "this text")->disable_flag_override();
    for (CLI::Option* o : app.get_options()) o->description(Wrapped(o->get_description(), kHelpWidth));
    app.footer(
        Wrapped("Outputs in OUT: final.scn (every vessel saved at the end), debug.log (the debug line whenever it "
                "changed), messages.log (every generic message a vessel received), the display files, and with "
                "the options above telemetry.csv, the plots and report.html.  Nothing is written when the scenario "
                "or the key script has an error (reported as FILE:LINE: what).\n\n"
                "Exit status: 0 done; 1 an error in the scenario, the key script or an output; 2 a bad option.",
                78));
}

}  // namespace

bool ParseHostOptions(int argc, const char* const* argv, const std::string& defaultRoot, HostOptions& opt,
                      std::string& error)
{
    opt = HostOptions{};
    opt.root = defaultRoot;
    CLI::App app("", "vessel-host");
    RawValues raw;
    DeclareOptions(app, opt, raw, defaultRoot);

    // CLI11 takes the arguments last first.  "--" (the end of the options
    // elsewhere) is not one of ours; a value after an option that takes one
    // is that option's, even when it begins with a dash (--out -odd-name);
    // an option without a value refuses one (CLI11 would read --calls=no as
    // a switch set to false).
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--") {
            error = "unknown option --";
            return false;
        }
        const bool isLong = arg.compare(0, 2, "--") == 0;
        const std::size_t eq = arg.find('=');
        const CLI::Option* o = isLong ? app.get_option_no_throw(arg.substr(0, eq)) : nullptr;
        if (o && o->get_items_expected_min() == 0 && eq != std::string::npos) {
            error = arg.substr(0, eq) + " takes no value";
            return false;
        }
        if (o && eq == std::string::npos && o->get_items_expected_min() > 0 && i + 1 < argc)
            arg += std::string("=") + argv[++i];
        if (o && o->get_items_expected_min() > 0) {
            error = RefusedValue(*o, arg, eq == std::string::npos);
            if (!error.empty()) return false;
        }
        args.push_back(std::move(arg));
    }
    std::reverse(args.begin(), args.end());
    try {
        app.parse(args);
    } catch (const CLI::ParseError& e) {
        // (It may quote an argument: shown by the excerpt rule.)
        error = Excerpt(e.what(), kMaxMessageLength);
        return false;
    }
    opt.timeGiven = app.count("--time") > 0;
    opt.stepsGiven = app.count("--steps") > 0;
    if (raw.scenarios.size() > 1) {
        error = "more than one scenario given (" + PathExcerpt(raw.scenarios[0]) + ", " +
                PathExcerpt(raw.scenarios[1]) + ")";
        return false;
    }
    if (!raw.scenarios.empty()) opt.scenario = raw.scenarios[0];
    for (const std::string& text : raw.huds) {
        opt.huds.emplace_back();
        ParseHud(text, opt.huds.back());  // checked by the parse
    }
    if (!raw.viewport.empty()) ParseViewport(raw.viewport, opt.viewportW, opt.viewportH);
    if (!opt.stepsGiven && opt.time_s / opt.dt_s > static_cast<double>(kMaxSteps)) {
        error = "--time / --dt asks for more than " + std::to_string(kMaxSteps) + " steps";
        return false;
    }
    return true;
}

long long StepCount(const HostOptions& opt)
{
    if (opt.stepsGiven) return opt.steps;
    // The last step may end a little after the time, never before it.  A
    // quotient that misses a whole number only by its rounding (a few units
    // in its last place, more than 1e-9 on long runs) is that number.
    // A time shorter than one step is flown as one step (the run says so).
    const double steps = opt.time_s / opt.dt_s;
    const auto n = static_cast<long long>(std::ceil(steps - std::max(1e-9, 4 * DBL_EPSILON * steps)));
    return opt.time_s > 0 ? std::max(n, 1LL) : n;
}

std::string HostUsage(const std::string& defaultRoot)
{
    HostOptions opt;
    RawValues raw;
    CLI::App app("", "vessel-host");
    DeclareOptions(app, opt, raw, defaultRoot);
    return app.help();
}

}  // namespace vhost
