// cli.cpp - the vessel-host program's options and run.
#include "cli.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cfloat>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "hud_output.h"
#include "input_error.h"
#include "key_script.h"
#include "scenario_file.h"
#include "text.h"
#include "world.h"

namespace vhost {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "vessel-host";
constexpr const char* kBundledMission = "Mission.scn";
// Times are reached when the clock is within this of them.
constexpr double kTimeSlack_s = 1e-9;
constexpr long long kMaxSteps = 1000000000LL;
constexpr DWORD kMaxViewport = 16384;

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

bool IsTerminal(std::FILE* f)
{
#if defined(_WIN32)
    return _isatty(_fileno(f)) != 0;
#else
    return isatty(fileno(f)) != 0;
#endif
}

// The name a display gives its files: hud-<time>, for another vessel than
// the focus hud-<time>@<vessel>.
std::string HudName(const HudRequest& hud)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "hud-%g", hud.time_s);
    return hud.vessel.empty() ? buf : buf + ("@" + hud.vessel);
}

// How a display is named in messages: "the display at 40 s", "the display
// of Outpost at 40 s".
std::string HudWhat(const HudRequest& hud)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, " at %g s", hud.time_s);
    return "the display" + (hud.vessel.empty() ? "" : " of " + hud.vessel) + buf;
}

// Characters a vessel name in --hud may not have: it becomes part of a file
// name.
constexpr const char* kNotInFileNames = "/\\:*?\"<>|";

// The scenario file: the path as given, else the name in ROOT/Scenarios,
// with or without ".scn".
std::string FindScenario(const std::string& given, const std::string& root)
{
    std::error_code ec;
    if (given.empty()) return (fs::path(root) / "Scenarios" / kBundledMission).string();
    if (fs::is_regular_file(given, ec)) return given;
    const fs::path inRoot = fs::path(root) / "Scenarios" / given;
    if (fs::is_regular_file(inRoot, ec)) return inRoot.string();
    fs::path withExt = inRoot;
    withExt += ".scn";
    if (fs::is_regular_file(withExt, ec)) return withExt.string();
    return given;
}

// Closes a log file when its owner goes.
struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using LogFile = std::unique_ptr<std::FILE, CloseFile>;

// One run: the World and what it writes.
class Run {
public:
    Run(const HostOptions& opt, std::FILE* out, std::FILE* err) : opt_(opt), out_(out), err_(err) {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    int Go()
    {
        std::error_code ec;
        if (!fs::is_directory(fs::path(opt_.root) / "Modules", ec))
            return Fail("the simulator root " + opt_.root + " has no Modules folder (see --root)");

        // Everything the user gave is read before anything is written.
        Scenario scenario;
        std::vector<KeyPress> presses;
        world_ = std::make_unique<World>(opt_.root);
        // The call log is kept only for --calls: through the loading in the
        // history (written once the scenario has loaded), then streamed.
        world_->Log().SetRecording(opt_.calls);
        world_->EnableSolarSystem();
        world_->SetViewportSize(opt_.viewportW, opt_.viewportH);
        world_->SetTimeAcceleration(opt_.warp);
        OBJHANDLE focus = nullptr;
        try {
            scenario = ReadScenarioFile(FindScenario(opt_.scenario, opt_.root));
            if (!opt_.keys.empty()) presses = ReadKeyScript(opt_.keys);
            focus = LoadScenario(*world_, scenario);
        } catch (const InputError& e) {
            return Fail(e.what());
        }
        KeyPlayer keys(std::move(presses));

        if (!OpenOutputs()) return 1;
        if (opt_.calls) {
            World& world = *world_;
            for (const Call& c : world.Log().Calls()) WriteCall(c, world.SimTime());
            world.Log().Clear();
            world.Log().SetSink([this, &world](const Call& c) { WriteCall(c, world.SimTime()); });
        }
        world_->SetMessageHook([this](const World::GenericMessage& m) {
            std::fprintf(messageLog_.get(), "%.3f %s %s %d %d\n", m.simt_s, *m.sender ? m.sender : "-", m.receiver,
                         m.msgid, m.prm);
        });

        huds_ = opt_.huds;
        std::sort(huds_.begin(), huds_.end());
        huds_.erase(std::unique(huds_.begin(), huds_.end()), huds_.end());

        const long long steps = StepCount(opt_);
        const double endTime_s = world_->SimTime() + static_cast<double>(steps) * opt_.dt_s;
        const auto started = std::chrono::steady_clock::now();
        auto lastProgress = started;
        bool progressShown = false;
        const bool terminal = IsTerminal(out_);

        NoteDebugLine();
        DrawDueDisplays(focus);
        for (long long i = 0; i < steps; ++i) {
            if (!focus || !world_->IsLiveVessel(focus)) {
                // The focus went with its vessel: the first vessel has it.
                const std::vector<OBJHANDLE> live = world_->Vessels();
                focus = live.empty() ? nullptr : live.front();
            }
            keys.Frame(*world_, focus, world_->SimTime());
            world_->Step(opt_.dt_s);
            NoteDebugLine();
            DrawDueDisplays(focus);
            if (terminal) {
                const auto now = std::chrono::steady_clock::now();
                if (now - lastProgress > std::chrono::milliseconds(250) && now - started > std::chrono::seconds(1)) {
                    std::fprintf(out_, "\r%s: %.1f of %.1f s simulated", kProgram, world_->SimTime(), endTime_s);
                    std::fflush(out_);
                    lastProgress = now;
                    progressShown = true;
                }
            }
        }
        if (progressShown) std::fprintf(out_, "\r%s: %.1f of %.1f s simulated\n", kProgram, world_->SimTime(), endTime_s);
        for (const HudRequest& hud : huds_)
            std::fprintf(err_, "%s: %s was not drawn: the run ended at %g s\n", kProgram, HudWhat(hud).c_str(),
                         world_->SimTime());
        if (!world_->IsLiveVessel(focus)) focus = nullptr;

        const std::string finalPath = (fs::path(opt_.out) / "final.scn").string();
        try {
            WriteFileReplacing(finalPath, FormatScenario(*world_, scenario.description, focus));
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
        return failed_ ? 1 : 0;
    }

private:
    int Fail(const std::string& what)
    {
        std::fprintf(err_, "%s: %s\n", kProgram, what.c_str());
        failed_ = true;
        return 1;
    }

    bool OpenOutputs()
    {
        std::error_code ec;
        fs::create_directories(opt_.out, ec);
        if (ec || !fs::is_directory(opt_.out, ec)) {
            Fail("cannot make the output folder " + opt_.out);
            return false;
        }
        const std::string debugPath = (fs::path(opt_.out) / "debug.log").string();
        const std::string messagePath = (fs::path(opt_.out) / "messages.log").string();
        // Binary mode: the logs have the same bytes on every platform, like the
        // saved scenario.
        debugLog_.reset(std::fopen(debugPath.c_str(), "wb"));
        messageLog_.reset(std::fopen(messagePath.c_str(), "wb"));
        if (!debugLog_ || !messageLog_) {
            Fail("cannot write " + (debugLog_ ? messagePath : debugPath) + ": " + std::strerror(errno));
            return false;
        }
        if (opt_.calls) {
            const std::string callPath = (fs::path(opt_.out) / "calls.log").string();
            callLog_.reset(std::fopen(callPath.c_str(), "wb"));
            if (!callLog_) {
                Fail("cannot write " + callPath + ": " + std::strerror(errno));
                return false;
            }
            std::fputs("# time kind vessel call: every call between the host and the modules, in order\n"
                       "# (callback: the host calls a module; call: a module calls the host)\n",
                       callLog_.get());
        }
        std::fputs("# time line: the debug line whenever it changed (after the frame)\n", debugLog_.get());
        std::fputs("# time sender receiver id parameter: every generic message a vessel received,\n"
                   "# whether the host delivered it or another vessel called the receiver's message\n"
                   "# callback directly (sender \"-\": none of the vessels' callbacks was running).\n",
                   messageLog_.get());
        return true;
    }

    // One line of calls.log: "time kind vessel Name(args)", kind "callback"
    // for the host calling a module, "call" for a module calling the host.
    void WriteCall(const Call& c, double simt_s)
    {
        std::fprintf(callLog_.get(), "%.3f %s %s %s\n", simt_s, c.kind == Call::Callback ? "callback" : "call",
                     c.vessel.empty() ? "-" : c.vessel.c_str(), c.Text().c_str());
    }

    void NoteDebugLine()
    {
        const char* line = world_->DebugString();
        const std::size_t n = strnlen(line, lastDebug_.size() - 1);
        if (std::strncmp(line, lastDebug_.data(), n) == 0 && lastDebug_[n] == '\0') return;
        std::memcpy(lastDebug_.data(), line, n);
        lastDebug_[n] = '\0';
        std::fprintf(debugLog_.get(), "%.3f %s\n", world_->SimTime(), lastDebug_.data());
    }

    // The live vessel of a name (without regard to case, as scenarios name
    // vessels), or null.
    OBJHANDLE VesselNamed(const std::string& name)
    {
        for (OBJHANDLE v : world_->Vessels())
            if (EqualNoCase(world_->Record(v).name, name)) return v;
        return nullptr;
    }

    void DrawDueDisplays(OBJHANDLE focus)
    {
        while (!huds_.empty() && huds_.front().time_s <= world_->SimTime() + kTimeSlack_s) {
            const HudRequest& hud = huds_.front();
            const OBJHANDLE vessel = hud.vessel.empty() ? focus : VesselNamed(hud.vessel);
            if (vessel || hud.vessel.empty())
                DrawDisplay(vessel, hud);
            else
                Fail(HudWhat(hud) + " was not drawn: there is no vessel " + hud.vessel + " then");
            huds_.erase(huds_.begin());
        }
    }

    void DrawDisplay(OBJHANDLE vessel, const HudRequest& hud)
    {
        RecordingSketchpad skp(kHudColour);
        // The display is drawn in the mode the vessel last set; "none" shows
        // nothing.
        const int mode = vessel ? world_->Record(vessel).view.hudMode : HUD_NONE;
        if (mode != HUD_NONE) world_->DrawHUD(vessel, skp, mode);
        const fs::path base = fs::path(opt_.out) / HudName(hud);
        fs::path textPath = base;
        textPath += ".txt";
        fs::path picturePath = base;
        picturePath += ".png";
        try {
            WriteFileReplacing(textPath.string(), HudTextLines(skp));
        } catch (const std::exception& e) {
            Fail(e.what());
        }
        std::string error;
        HostDisplayFlight flight;
        if (vessel) flight = DisplayFlightOf(*world_, vessel);
        if (HudPicturesAvailable()) {
            if (!WriteHudPicture(skp, static_cast<int>(opt_.viewportW), static_cast<int>(opt_.viewportH),
                                 picturePath.string(), error, vessel ? &flight : nullptr))
                Fail(error);
        } else if (!warnedNoPictures_) {
            std::fprintf(err_, "%s: this build draws no pictures; only the display's texts are written\n", kProgram);
            warnedNoPictures_ = true;
        }
    }

    const HostOptions& opt_;
    std::FILE* out_;
    std::FILE* err_;
    // The logs are declared before the World, so they close after it: its
    // shutdown (every vessel's ovcExit, the modules unloaded) is still
    // written to them.
    LogFile debugLog_;
    LogFile messageLog_;
    LogFile callLog_;
    std::unique_ptr<World> world_;
    std::array<char, OAPI_DEBUGSTRING_SIZE> lastDebug_{};
    std::vector<HudRequest> huds_;
    bool failed_ = false;
    bool warnedNoPictures_ = false;
};

}  // namespace

bool ParseHostOptions(int argc, const char* const* argv, const std::string& defaultRoot, HostOptions& opt,
                      std::string& error)
{
    opt = HostOptions{};
    opt.root = defaultRoot;
    bool scenarioGiven = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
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
        if (eq != std::string::npos) {
            value = arg.substr(eq + 1);
            arg.resize(eq);
            hasValue = true;
        }
        if (arg == "--help" || arg == "--calls") {
            if (hasValue) {
                error = arg + " takes no value";
                return false;
            }
            (arg == "--help" ? opt.help : opt.calls) = true;
            continue;
        }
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
    if (opt.timeGiven && opt.stepsGiven) {
        error = "--time and --steps exclude each other";
        return false;
    }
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
    const double steps = opt.time_s / opt.dt_s;
    return static_cast<long long>(std::ceil(steps - std::max(1e-9, 4 * DBL_EPSILON * steps)));
}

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

int RunHost(const HostOptions& opt, std::FILE* out, std::FILE* err)
{
    Run run(opt, out, err);
    return run.Go();
}

}  // namespace vhost
