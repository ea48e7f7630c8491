// run.cpp - one run of vessel-host: the scenario loaded, flown frame after
// frame with the key script and the displays, and saved (cli.h).
#include "cli.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <memory>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

#include "input/input_error.h"
#include "input/text.h"
#include "output/hud_output.h"
#include "output/output_folder.h"
#include "output/plots.h"
#include "output/report_page.h"
#include "output/telemetry.h"
#include "output/transmission_copy.h"
#include "physics/ephemeris.h"
#include "scenario/key_script.h"
#include "scenario/scenario_file.h"
#include "stop_signals.h"
#include "world/world.h"

namespace vhost {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "vessel-host";
constexpr const char* kBundledMission = "Mission.scn";
// Times are reached when the clock is within this of them.
constexpr double kTimeSlack_s = 1e-9;
// The longest event text the summary shows (it names vessels and classes).
constexpr std::size_t kMaxSummaryLength = 200;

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
    return "the display" + (hud.vessel.empty() ? "" : " of " + Excerpt(hud.vessel)) + buf;
}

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
            return Fail("the simulator root " + PathExcerpt(opt_.root) + " has no Modules folder (see --root)");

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
        for (const std::string& w : outputs_.Warnings()) Warn(w);
        if (opt_.calls) {
            World& world = *world_;
            for (const Call& c : world.Log().Calls()) WriteCall(c, world.SimTime());
            world.Log().Clear();
            world.Log().SetSink([this, &world](const Call& c) { WriteCall(c, world.SimTime()); });
        }
        world_->SetMessageHook([this](const World::GenericMessage& m) {
            std::fprintf(messageLog_.get(), "%.3f %s %s %d %d\n", m.simt_s, *m.sender ? m.sender : "-", m.receiver,
                         m.msgid, m.prm);
            if (telemetry_) telemetry_->NoteMessage(m.receiver, m.msgid, m.prm);
        });
        if (!StartMissionOutputs()) return 1;

        huds_ = opt_.huds;
        std::sort(huds_.begin(), huds_.end());
        huds_.erase(std::unique(huds_.begin(), huds_.end()), huds_.end());

        const long long steps = StepCount(opt_);
        if (!opt_.stepsGiven && opt_.time_s > 0 && opt_.dt_s > opt_.time_s)
            Warn("--dt " + FormatNumber(opt_.dt_s) + " s is longer than --time " + FormatNumber(opt_.time_s) +
                 " s: the run flies one step of " + FormatNumber(opt_.dt_s) + " s");
        startTime_s_ = world_->SimTime();
        const double endTime_s = world_->SimTime() + static_cast<double>(steps) * opt_.dt_s;
        const double endMjd = world_->MJD() + static_cast<double>(steps) * opt_.dt_s / 86400.0;
        if (!phys::Ephemeris::Covers(endMjd))
            return Fail("the run would end at MJD " + FormatNumber(endMjd) +
                        ", after the dates the host's ephemerides cover (" + CoveredDates() + "): fly less time");
        const auto started = std::chrono::steady_clock::now();
        auto lastProgress = started;
        bool progressShown = false;
        const bool terminal = IsTerminal(out_);

        NoteDebugLine();
        DrawDueDisplays(focus);
        if (telemetry_) telemetry_->Sample(*world_);
        // The live list's version the focus was last found live (or none
        // live) at: until a vessel is made live or unlinked, it stays so.
        std::uint64_t focusFoundAt = 0;
        for (long long i = 0; i < steps; ++i) {
            if (StopSignal()) return Stopped();
            if (world_->Objects().LiveVesselsVersion() != focusFoundAt) {
                if (!focus || !world_->IsLiveVessel(focus)) {
                    // The focus went with its vessel: the first vessel has it.
                    const std::vector<OBJHANDLE> live = world_->Vessels();
                    focus = live.empty() ? nullptr : live.front();
                }
                focusFoundAt = world_->Objects().LiveVesselsVersion();
            }
            keys.Frame(*world_, focus, world_->SimTime());
            world_->Step(opt_.dt_s);
            if (const OBJHANDLE unsound = world_->FirstUnsoundVessel()) return FailUnsound(unsound);
            NoteDebugLine();
            DrawDueDisplays(focus);
            if (telemetry_) telemetry_->Sample(*world_);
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
        if (progressShown)
            std::fprintf(out_, "\r%s: %.1f of %.1f s simulated\n", kProgram, world_->SimTime(), endTime_s);
        if (StopSignal()) return Stopped();
        for (const HudRequest& hud : huds_)
            std::fprintf(err_, "%s: %s was not drawn: the run ended at %g s\n", kProgram, HudWhat(hud).c_str(),
                         world_->SimTime());
        if (!world_->IsLiveVessel(focus)) focus = nullptr;

        // A stop signal is honoured at every stage from here until the
        // commit starts (the commit itself takes microseconds and is all or
        // nothing: a signal then waits).
        const std::string finalPath = outputs_.Path("final.scn");
        try {
            WriteFileReplacing(finalPath, FormatScenario(*world_, scenario.description, focus));
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
        if (StopSignal()) return Stopped();
        FinishMissionOutputs(scenario, finalPath);
        if (StopSignal()) return Stopped();
        PrintSummary();
        if (failed_) return 1;  // the outputs are discarded: OUT stays as it was
        // The World's shutdown (every vessel's ovcExit, the modules unloaded)
        // is still written to the logs; then they are complete.
        endTime_s_ = world_->SimTime();
        world_.reset();
        if (!CloseLogs()) return 1;
        if (StopSignal()) return Stopped();
        std::string error;
        if (!outputs_.Commit(error)) return Fail(error);
        if (opt_.report)
            std::fprintf(
                out_, "%s: the report page is %s\n", kProgram,
                PathExcerpt(fs::absolute(fs::path(opt_.out) / "report.html").lexically_normal().string()).c_str());
        return 0;
    }

private:
    // ---- Telemetry, plots and the report page (telemetry.h, plots.h,
    // report_page.h) ----

    bool StartMissionOutputs()
    {
        const std::string warning = transmission_.Start();
        if (!warning.empty()) Warn(warning);
        if (opt_.sample_s <= 0) return true;
        telemetry_ = std::make_unique<TelemetryRecorder>(opt_.sample_s, world_->SimTime());
        std::string error;
        if (!telemetry_->Open(outputs_.Path(".telemetry.work"), error)) {
            Fail(error);
            return false;
        }
        return true;
    }

    // After the run, before the summary: the transmission reports written
    // in it (OUT/sendreport.txt), the telemetry, its plots and the page.
    void FinishMissionOutputs(const Scenario& scenario, const std::string& finalPath)
    {
        std::string error;
        std::string warning;
        // (A run that completed no transfer has no report: one an earlier
        // run left in OUT goes with the rest of that run's set.)
        const std::string sent = transmission_.Written(warning);
        if (!warning.empty()) Warn(warning);
        if (!sent.empty()) {
            try {
                WriteFileReplacing(outputs_.Path("sendreport.txt"), sent);
            } catch (const std::exception& e) {
                Fail(e.what());
            }
        }
        std::vector<PlotFile> plots;
        const auto stop = [] { return StopSignal() != 0; };
        if (telemetry_ && !StopSignal()) {
            const std::string csv = outputs_.Path("telemetry.csv");
            if (!telemetry_->Finish(csv, error, stop)) {
                if (!StopSignal()) Fail(error);
            } else if (telemetry_->DroppedValues() > 0) {
                std::fprintf(err_,
                             "%s: telemetry.csv has the first %zu saved values' columns only; %zu values "
                             "were left out\n",
                             kProgram, TelemetryRecorder::kMaxColumns, telemetry_->DroppedValues());
            }
            if (opt_.plot && !failed_ && !StopSignal()) {
                if (!PlotsAvailable())
                    std::fprintf(err_, "%s: this build draws no plots\n", kProgram);
                else if (!DrawPlots(
                             csv, [this](const std::string& name) { return outputs_.Path(name); }, plots, error, stop))
                    Fail(error);
            }
        }
        if (!opt_.report || failed_ || StopSignal()) return;
        ReportInputs in;
        in.scenario = FindScenario(opt_.scenario, opt_.root);
        for (const std::string& line : scenario.description)
            in.description += (in.description.empty() ? "" : " ") + line;
        in.start_s = startTime_s_;
        in.end_s = world_->SimTime();
        for (OBJHANDLE v : world_->Vessels())
            in.vessels.push_back(world_->Record(v).name + " (" + world_->Record(v).className + ")");
        in.events = world_->Events();
        in.displays = drawn_;
        for (const PlotFile& p : plots) {
            std::string what;
            for (const std::string& c : p.columns) what += (what.empty() ? "" : ", ") + c;
            in.plots.push_back(ReportPicture{in.end_s, p.vessel + ": " + what, outputs_.Path(p.name)});
        }
        in.transmissionReport = sent;
        in.finalScenario = ReadFileFrom(finalPath, 0, kMaxText + 1);
        std::string page;
        if (!ReportPage(in, page, error)) {
            Fail(error);
            return;
        }
        try {
            WriteFileReplacing(outputs_.Path("report.html"), page);
        } catch (const std::exception& e) {
            Fail(e.what());
        }
    }

    // A vessel's state stopped being a number: the run cannot go on, and
    // nothing is saved (a scenario with "nan" in it could not be loaded).
    int FailUnsound(OBJHANDLE vessel)
    {
        char when[96];
        std::snprintf(when, sizeof when, "%.3f s (MJD %.6f)", world_->SimTime(), world_->MJD());
        char step[32];
        std::snprintf(step, sizeof step, "%g", opt_.dt_s);
        return Fail("the state of vessel " + Excerpt(world_->Record(vessel).name) + " is no longer finite at " + when +
                    ": the step --dt " + step + " s may be too long for its motion; fly with a shorter step, " +
                    "or check its state in the scenario (nothing was saved)");
    }

    // What happened when: every event the World noted, one line each.
    void PrintSummary()
    {
        const RunEvents& events = world_->Events();
        std::fprintf(out_, "%s: flew %.3f s of simulated time; %zu event%s\n", kProgram, world_->SimTime(),
                     events.size(), events.size() == 1 ? "" : "s");
        for (const RunEvent& e : events)
            std::fprintf(out_, "  %10.3f s  %s: %s\n", e.simt_s, Excerpt(e.vessel).c_str(),
                         Excerpt(e.what, kMaxSummaryLength).c_str());
    }

    // Every message goes through the excerpt rule as a whole too (its
    // pieces of input did already, where they were put in), so that no
    // raw byte reaches a terminal.
    void Warn(const std::string& what)
    {
        std::fprintf(err_, "%s: %s\n", kProgram, Excerpt(what, kMaxMessageLength).c_str());
    }

    int Fail(const std::string& what)
    {
        Warn(what);
        failed_ = true;
        return 1;
    }

    // A stop signal ended the run after a step: nothing is written (the
    // staged outputs are discarded), exit status 128 + the signal.
    int Stopped()
    {
        const int signal = StopSignal();
        std::fprintf(err_, "%s: stopped by %s at %.3f s of simulated time; nothing written, %s left as it was\n",
                     kProgram, StopSignalName(signal), world_ ? world_->SimTime() : endTime_s_,
                     PathExcerpt(opt_.out).c_str());
        failed_ = true;
        return 128 + signal;
    }

    bool OpenOutputs()
    {
        std::string error;
        if (!outputs_.Open(error)) {
            Fail(error);
            return false;
        }
        const std::string debugPath = outputs_.Path("debug.log");
        const std::string messagePath = outputs_.Path("messages.log");
        // Binary mode: the logs have the same bytes on every platform, like the
        // saved scenario.
        debugLog_.reset(std::fopen(debugPath.c_str(), "wb"));
        messageLog_.reset(std::fopen(messagePath.c_str(), "wb"));
        if (!debugLog_ || !messageLog_) {
            Fail("cannot write " + (debugLog_ ? messagePath : debugPath) + ": " + std::strerror(errno));
            return false;
        }
        if (opt_.calls) {
            const std::string callPath = outputs_.Path("calls.log");
            callLog_.reset(std::fopen(callPath.c_str(), "wb"));
            if (!callLog_) {
                Fail("cannot write " + callPath + ": " + std::strerror(errno));
                return false;
            }
            std::fputs(
                "# time kind vessel call: every call between the host and the modules, in order\n"
                "# (callback: the host calls a module; call: a module calls the host)\n",
                callLog_.get());
        }
        std::fputs("# time line: the debug line whenever it changed (after the frame)\n", debugLog_.get());
        std::fputs(
            "# time sender receiver id parameter: every generic message a vessel received,\n"
            "# whether the host delivered it or another vessel called the receiver's message\n"
            "# callback directly (sender \"-\": none of the vessels' callbacks was running).\n",
            messageLog_.get());
        return true;
    }

    // Closes the logs; false (reported) when any of them could not be
    // written in full, e.g. on a full disk.
    bool CloseLogs()
    {
        const struct {
            LogFile& file;
            const char* name;
        } logs[] = {{debugLog_, "debug.log"}, {messageLog_, "messages.log"}, {callLog_, "calls.log"}};
        bool ok = true;
        for (const auto& log : logs) {
            if (!log.file) continue;
            std::FILE* f = log.file.release();
            const bool bad = std::ferror(f) != 0;
            if (std::fclose(f) != 0 || bad) {
                if (ok)
                    Fail(std::string("cannot write ") + (fs::path(opt_.out) / log.name).string() + ": " +
                         std::strerror(errno ? errno : EIO));
                ok = false;
            }
        }
        return ok;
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
        if (line[0] == '\0' && lastDebug_[0] == '\0') return;  // empty, as it mostly stays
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

    // The displays due by now: tested every frame (inline), drawn seldom
    // (out of line).
    void DrawDueDisplays(OBJHANDLE focus)
    {
        if (!huds_.empty() && huds_.front().time_s <= world_->SimTime() + kTimeSlack_s) DrawDisplaysDue(focus);
    }
    [[gnu::noinline]] void DrawDisplaysDue(OBJHANDLE focus)
    {
        while (!huds_.empty() && huds_.front().time_s <= world_->SimTime() + kTimeSlack_s) {
            const HudRequest& hud = huds_.front();
            const OBJHANDLE vessel = hud.vessel.empty() ? focus : VesselNamed(hud.vessel);
            if (vessel || hud.vessel.empty())
                DrawDisplay(vessel, hud);
            else
                Fail(HudWhat(hud) + " was not drawn: there is no vessel " + Excerpt(hud.vessel) + " then");
            huds_.erase(huds_.begin());
        }
    }

    // "Stargazer's display at 30 s" (the time asked for).
    std::string HudCaption(OBJHANDLE vessel, const HudRequest& hud)
    {
        char at[48];
        std::snprintf(at, sizeof at, " at %g s", hud.time_s);
        return (vessel ? world_->Record(vessel).name + "'s display" : std::string("the display")) + at;
    }

    void DrawDisplay(OBJHANDLE vessel, const HudRequest& hud)
    {
        RecordingSketchpad skp(kHudColour);
        // The display is drawn in the mode the vessel last set; "none" shows
        // nothing.
        const int mode = vessel ? world_->Record(vessel).view.hudMode : HUD_NONE;
        if (mode != HUD_NONE) world_->DrawHUD(vessel, skp, mode);
        const fs::path textPath = outputs_.Path(HudName(hud) + ".txt");
        const fs::path picturePath = outputs_.Path(HudName(hud) + ".png");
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
            else
                drawn_.push_back(ReportPicture{world_->SimTime(), HudCaption(vessel, hud), picturePath.string()});
        } else if (!warnedNoPictures_) {
            std::fprintf(err_, "%s: this build draws no pictures; only the display's texts are written\n", kProgram);
            warnedNoPictures_ = true;
        }
    }

    const HostOptions& opt_;
    std::FILE* out_;
    std::FILE* err_;
    // Declared first, so that it goes last, after the logs are closed.
    OutputFolder outputs_{opt_.out};
    // The logs are declared before the World, so they close after it: its
    // shutdown (every vessel's ovcExit, the modules unloaded) is still
    // written to them.
    LogFile debugLog_;
    LogFile messageLog_;
    LogFile callLog_;
    // Declared before the World, so that its shutdown's messages still find it.
    std::unique_ptr<TelemetryRecorder> telemetry_;
    std::vector<ReportPicture> drawn_;  // the displays drawn, for the page
    TransmissionCopy transmission_{(fs::path(opt_.root) / "Config" / "RZ7" / "sendreport.txt").string()};
    double startTime_s_ = 0;
    double endTime_s_ = 0;  // once the World is gone
    std::unique_ptr<World> world_;
    std::array<char, OAPI_DEBUGSTRING_SIZE> lastDebug_{};
    std::vector<HudRequest> huds_;
    bool failed_ = false;
    bool warnedNoPictures_ = false;
};

}  // namespace

int RunHost(const HostOptions& opt, std::FILE* out, std::FILE* err)
{
    Run run(opt, out, err);
    return run.Go();
}

}  // namespace vhost
