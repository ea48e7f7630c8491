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
#include "interface_version.h"

#ifndef VHOST_VERSION
#define VHOST_VERSION "unknown"
#endif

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
            return ParseViewport(v, w, h) ? std::string() : Bad(v, "WIDTHxHEIGHT, each from 1 to 16384, e.g. 1280x800");
        },
        "");
}

// The names of a --calls-filter list: between its commas.  False when one
// is empty.
bool SplitNames(const std::string& list, std::vector<std::string>& names)
{
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = std::min(list.find(',', at), list.size());
        if (comma == at) return false;
        names.push_back(list.substr(at, comma - at));
        if (comma == list.size()) return true;
        at = comma + 1;
    }
}

CLI::Validator NameList()
{
    return CLI::Validator(
        [](std::string& v) {
            std::vector<std::string> names;
            return SplitNames(v, names) ? std::string() : Bad(v, "names separated by commas, none empty");
        },
        "");
}

// The texts of the values that are converted after the parse.
struct RawValues {
    std::vector<std::string> huds;
    std::string viewport;
    std::vector<std::string> callsFilters;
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
    // What is left over (an unknown option, a second scenario) is reported
    // after the parse, with what it was likely meant to be.
    app.allow_extras();
    app.get_formatter()->column_width(24);
    app.add_option("SCENARIO", opt.scenario,
                   "the scenario file: a path, or a name in ROOT/Scenarios (with or without .scn); "
                   "default: the bundled mission, ROOT/Scenarios/Mission.scn")
        ->type_name("");
    app.add_option("--root", opt.root,
                   "the simulator root, with Modules/, Config/ and Scenarios/ (default: " + defaultRoot + ")")
        ->type_name("DIR")
        ->check(NotEmpty());
    CLI::Option* time = app.add_option("--time", opt.time_s,
                                       "simulated time to fly (default 60), in whole steps of --dt: the last "
                                       "step ends at or after it (--time 10 --dt 3 flies 4 steps, 12 s)")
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
        ->allow_extra_args(false)  // one value each time: the next argument is not one more
        ->check(HudValue());
    app.add_option("--viewport", raw.viewport,
                   "the viewport size the modules are told, each side 1 to 16384 (default 1280x800)")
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
    // A filter of its own option, not an optional value of --calls: every
    // option takes its value as "--opt value" and "--opt=value" alike, and
    // an optional one could only be attached ("--calls Stargazer" would fly
    // a scenario named Stargazer).
    app.add_option("--calls-filter", raw.callsFilters,
                   "write OUT/calls.log (as --calls) with only the calls whose vessel or whose call is named in "
                   "LIST, names separated by commas, e.g. Outpost,oapiCreateVesselEx (without regard to case)")
        ->type_name("LIST")
        ->allow_extra_args(false)
        ->check(NameList());
    app.add_flag("-h,--help", opt.help, "this text")->disable_flag_override();
    app.set_version_flag("--version", HostVersion(), "the program's version and the module interface's");
    for (CLI::Option* o : app.get_options()) o->description(Wrapped(o->get_description(), kHelpWidth));
    app.footer(
        Wrapped("Outputs in OUT: final.scn (every vessel saved at the end), debug.log (the debug line whenever it "
                "changed), messages.log (every generic message a vessel received), the display files, and with "
                "the options above telemetry.csv, the plots and report.html.  Nothing is written when the scenario "
                "or the key script has an error (reported as FILE:LINE: what).\n\n"
                "Warnings (a display that could not be drawn, a key after the end of the run) are listed in the "
                "summary and on the report page; the other outputs are written.",
                78) +
        "\n\nExit status (on 1, 2, 130 and 143 nothing is written: OUT stays as it was):\n"
        "  0    done (with warnings or without)\n"
        "  1    an error in the scenario, the key script or an output\n"
        "  2    a bad option, or a --hud vessel the scenario does not have\n"
        "  130  stopped by SIGINT (Ctrl-C)\n"
        "  143  stopped by SIGTERM");
}

// The edits (a character inserted, deleted or replaced, two neighbours
// swapped) that make a into b.
std::size_t EditDistance(const std::string& a, const std::string& b)
{
    std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
    for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
    for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + (a[i - 1] != b[j - 1])});
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
        }
    }
    return d[a.size()][b.size()];
}

// The options an unknown one was likely meant to be, as "--a" or "--a or
// --b": those fewest edits away (case aside; one edit for a name of 3 to 5
// characters, two for a longer one), else those whose name begins with it;
// "" when none is close.
std::string LikelyMeant(const std::string& given, const CLI::App& app)
{
    const std::string typed = Lower(given.substr(0, given.find('=')).erase(0, given.find_first_not_of('-')));
    if (typed.empty()) return "";
    const std::size_t allowed = typed.size() < 3 ? 0 : typed.size() < 6 ? 1 : 2;
    std::vector<std::string> closest, beginning;
    std::size_t best = allowed + 1;
    for (const CLI::Option* o : app.get_options()) {
        std::vector<std::string> names;
        for (const std::string& n : o->get_lnames()) names.push_back("--" + n);
        for (const std::string& n : o->get_snames()) names.push_back("-" + n);
        for (const std::string& name : names) {
            const std::string bare = Lower(name.substr(name.find_first_not_of('-')));
            const std::size_t d = EditDistance(typed, bare);
            if (d < best) closest.clear();
            if (d <= std::min(best, allowed)) {
                best = d;
                closest.push_back(name);
            }
            if (typed.size() >= 2 && bare.compare(0, typed.size(), typed) == 0) beginning.push_back(name);
        }
    }
    const std::vector<std::string>& meant = !closest.empty() ? closest : beginning;
    return ListedWords(meant, " or ");
}

// What was left over after the parse, as an error: an unknown option, with
// the options it was likely meant to be, or a second scenario.
std::string LeftOverError(const CLI::App& app, const std::vector<std::string>& leftOver, const std::string& scenario)
{
    for (const std::string& arg : leftOver) {
        if (arg.empty() || arg[0] != '-') continue;
        const std::string meant = LikelyMeant(arg, app);
        return "unknown option " + Excerpt(arg) + (meant.empty() ? "" : " (did you mean " + meant + "?)");
    }
    return "more than one scenario given (" + PathExcerpt(scenario) + ", " + PathExcerpt(leftOver.front()) + ")";
}

}  // namespace

std::string HostVersion()
{
    return std::string("vessel-host ") + VHOST_VERSION + "\nvessel module interface: " + vhost_frame::kInterfaceDate +
           " (the simulator's 2010 edition)\n";
}

std::string CommandLineText(int argc, const char* const* argv)
{
    std::string out;
    for (int i = 0; i < argc; ++i) {
        const std::string word = argv[i] ? argv[i] : "";
        const bool plain = !word.empty() && word.find_first_not_of(
                                                "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789-_./:=@%+") == std::string::npos;
        if (i) out += ' ';
        if (plain) {
            out += word;
            continue;
        }
        out += '\'';
        for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
        out += '\'';
    }
    return out;
}

bool ParseHostOptions(int argc, const char* const* argv, const std::string& defaultRoot, HostOptions& opt,
                      std::string& error)
{
    opt = HostOptions{};
    opt.root = defaultRoot;
    opt.commandLine = CommandLineText(argc, argv);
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
    } catch (const CLI::CallForVersion&) {
        opt.version = true;
        return true;
    } catch (const CLI::ParseError& e) {
        // (It may quote an argument: shown by the excerpt rule.)
        error = Excerpt(e.what(), kMaxMessageLength);
        return false;
    }
    if (!app.remaining().empty()) {
        error = LeftOverError(app, app.remaining(), opt.scenario);
        return false;
    }
    opt.timeGiven = app.count("--time") > 0;
    opt.stepsGiven = app.count("--steps") > 0;
    for (const std::string& list : raw.callsFilters) {
        SplitNames(list, opt.callsFilter);  // checked by the parse
        opt.calls = true;
    }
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
