// run.cpp - one run of vessel-host: the scenario loaded, flown frame after
// frame with the key script and the displays, and saved (run.h).
#include "run.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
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
#include "output/call_filter.h"
#include "output/hud_output.h"
#include "output/message_log.h"
#include "output/mission_events.h"
#include "output/output_folder.h"
#include "output/plots.h"
#include "output/report_page.h"
#include "output/report_views.h"
#include "output/telemetry.h"
#include "output/transmission_copy.h"
#include "physics/ephemeris.h"
#include "scenario/find_scenario.h"
#include "scenario/key_script.h"
#include "scenario/scenario_file.h"
#include "stop_signals.h"
#include "world/world.h"

namespace vhost {

namespace {

namespace fs = std::filesystem;

constexpr const char* kProgram = "vessel-host";
// Times are reached when the clock is within this of them.
constexpr double kTimeSlack_s = 1e-9;
// The most warnings the summary and the report page list one by one.
constexpr std::size_t kMaxWarningsShown = 50;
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

// Closes a log file when its owner goes.
struct CloseFile {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using LogFile = std::unique_ptr<std::FILE, CloseFile>;

}  // namespace

// One run: the World and what it writes (run.h).
class HostRun::Run {
public:
    Run(const HostOptions& opt, std::FILE* out, std::FILE* err) : opt_(opt), out_(out), err_(err) {}
    Run(const Run&) = delete;
    Run& operator=(const Run&) = delete;

    int Start()
    {
        std::error_code ec;
        if (!fs::is_directory(fs::path(opt_.root) / "Modules", ec))
            return Fail("the simulator root " + PathExcerpt(opt_.root) + " has no Modules folder (see --root)");

        // Everything the user gave is read before anything is written.
        std::vector<KeyPress> presses;
        world_ = std::make_unique<World>(opt_.root);
        // The call log is kept only for --calls: through the loading in the
        // history (written once the scenario has loaded), then streamed.
        world_->Log().SetRecording(opt_.calls);
        world_->EnableSolarSystem();
        world_->SetViewportSize(opt_.viewportW, opt_.viewportH);
        world_->SetTimeAcceleration(opt_.warp);
        try {
            scenarioPath_ = FindScenarioFile(opt_.scenario, opt_.root);
            scenario_ = ReadScenarioFile(scenarioPath_);
            if (!opt_.keys.empty()) presses = ReadKeyScript(opt_.keys);
            focus_ = LoadScenario(*world_, scenario_, &scenarioWarnings_);
        } catch (const InputError& e) {
            return Fail(e.what());
        }
        if (!CheckDisplayVessels()) return 2;
        keys_ = KeyPlayer(std::move(presses));

        if (!OpenOutputs()) return 1;
        for (const std::string& w : outputs_.Warnings()) Warn(w);
        if (opt_.calls) {
            World& world = *world_;
            for (const Call& c : world.Log().Calls()) WriteCall(c, world.SimTime());
            world.Log().Clear();
            world.Log().SetSink([this, &world](const Call& c) { WriteCall(c, world.SimTime()); });
        }
        world_->SetMessageHook([this](const World::GenericMessage& m) {
            messages_.Note(m.simt_s, m.sender, m.receiver, m.msgid, m.prm);
            if (telemetry_) telemetry_->NoteMessage(m.receiver, m.msgid, m.prm);
            if (views_) views_->NoteMessage(m.sender, m.receiver, m.simt_s);
            if (events_) events_->NoteMessage(m.simt_s, m.sender, m.receiver, m.msgid, m.prm);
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
        startMjd_ = world_->MJD();
        endTime_s_ = world_->SimTime() + static_cast<double>(steps) * opt_.dt_s;
        const double endMjd = world_->MJD() + static_cast<double>(steps) * opt_.dt_s / 86400.0;
        if (!phys::Ephemeris::Covers(endMjd))
            return Fail("the run would end at MJD " + FormatNumber(endMjd) +
                        ", after the dates the host's ephemerides cover (" + CoveredDates() + "): fly less time");
        started_ = std::chrono::steady_clock::now();
        lastProgress_ = started_;
        terminal_ = IsTerminal(out_);

        NoteDebugLine();
        DrawDueDisplays(focus_);
        SampleTelemetry();
        if (events_) events_->Start(*world_);
        return 0;
    }

    int Frame()
    {
        if (StopSignal()) return Stopped();
        if (world_->View().VesselsVersion() != focusFoundAt_) {
            if (!focus_ || !world_->IsLiveVessel(focus_)) {
                // The focus went with its vessel: the first vessel has it.
                const std::vector<OBJHANDLE> live = world_->Vessels();
                focus_ = live.empty() ? nullptr : live.front();
            }
            focusFoundAt_ = world_->View().VesselsVersion();
        }
        keys_.Frame(*world_, focus_, world_->SimTime());
        if (events_) events_->NoteKeys(keys_.Delivered(), focus_, world_->SimTime());
        world_->Step(opt_.dt_s);
        if (const OBJHANDLE unsound = world_->FirstVesselNotFinite()) return FailUnsound(unsound);
        if (events_) events_->NoteStep(*world_);
        NoteDebugLine();
        DrawDueDisplays(focus_);
        SampleTelemetry();
        if (terminal_) {
            const auto now = std::chrono::steady_clock::now();
            if (now - lastProgress_ > std::chrono::milliseconds(250) && now - started_ > std::chrono::seconds(1)) {
                std::fprintf(out_, "\r%s: %.1f of %.1f s simulated", kProgram, world_->SimTime(), endTime_s_);
                std::fflush(out_);
                lastProgress_ = now;
                progressShown_ = true;
            }
        }
        return 0;
    }

    int Finish()
    {
        if (progressShown_)
            std::fprintf(out_, "\r%s: %.1f of %.1f s simulated\n", kProgram, world_->SimTime(), endTime_s_);
        if (StopSignal()) return Stopped();
        WarnOfWhatTheRunDidNotReach(keys_, StepCount(opt_));
        const OBJHANDLE focus = world_->IsLiveVessel(focus_) ? focus_ : nullptr;

        // A stop signal is honoured at every stage from here until the
        // commit starts (the commit itself takes microseconds and is all or
        // nothing: a signal then waits).
        const std::string finalPath = outputs_.Path("final.scn");
        try {
            WriteFileReplacing(finalPath, FormatScenario(*world_, scenario_, focus));
        } catch (const std::exception& e) {
            return Fail(e.what());
        }
        if (StopSignal()) return Stopped();
        FinishMissionOutputs(scenario_, finalPath, keys_, StepCount(opt_));
        if (StopSignal()) return Stopped();
        PrintSummary();
        if (failed_) return 1;  // the outputs are discarded: OUT stays as it was
        // The World's shutdown (every vessel's ovcExit, the modules unloaded)
        // is still written to the logs; then they are complete.
        endTime_s_ = world_->SimTime();
        world_.reset();
        if (!CloseLogs()) return 1;
        for (const std::string& name : callFilter_.Unmatched())
            std::fprintf(err_, "%s: warning: --calls-filter: no call of or by %s was logged\n", kProgram,
                         Excerpt(name).c_str());
        if (StopSignal()) return Stopped();
        std::string error;
        if (!outputs_.Commit(error)) return Fail(error);
        if (opt_.report)
            std::fprintf(
                out_, "%s: the report page is %s\n", kProgram,
                PathExcerpt(fs::absolute(fs::path(opt_.out) / "report.html").lexically_normal().string()).c_str());
        return 0;
    }

    double SimTime() const { return world_->SimTime(); }
    World& FlownWorld() { return *world_; }

private:
    // ---- What the options ask for that the run could not do: a display
    // of a vessel the scenario does not have is refused before the flight;
    // a display or key the run did not reach is a warning (in the summary
    // and on the report page), and the other outputs are written ----

    // Every --hud vessel is one of the loaded scenario's; false (exit
    // status 2) when one is not.
    bool CheckDisplayVessels()
    {
        for (const HudRequest& hud : opt_.huds) {
            if (hud.vessel.empty() || world_->View().VesselNamed(hud.vessel)) continue;
            std::string names;
            const std::vector<OBJHANDLE> vessels = world_->Vessels();
            constexpr std::size_t kNamed = 12;
            for (std::size_t i = 0; i < vessels.size() && i < kNamed; ++i)
                names += (i == 0 ? "" : ", ") + Excerpt(world_->View().Name(vessels[i]));
            if (vessels.size() > kNamed) names += " and " + std::to_string(vessels.size() - kNamed) + " more";
            Fail("--hud " + Excerpt(FormatNumber(hud.time_s) + "@" + hud.vessel) + ": the scenario has no vessel " +
                 Excerpt(hud.vessel) +
                 (vessels.empty() ? std::string(" (it has none)") : " (its vessels: " + names + ")"));
            return false;
        }
        return true;
    }

    void Warn(const std::string& what) { runWarnings_.push_back(what); }

    // Why a display of a vessel the scenario had was not drawn: it is gone.
    std::string GoneWhy(const std::string& name) const
    {
        std::string why = "there is no vessel " + Excerpt(name) + " then";
        const RunEvents& events = world_->Events();
        for (auto e = events.rbegin(); e != events.rend(); ++e) {
            if (e->what == "deleted" && EqualNoCase(e->vessel, name)) {
                char at[48];
                std::snprintf(at, sizeof at, "%.3f s", e->simt_s);
                return why + " (it was deleted at " + at + ")";
            }
        }
        return why;
    }

    // After the last step: the displays asked for later than the run's end,
    // and the key script's presses later than its last frame.
    void WarnOfWhatTheRunDidNotReach(const KeyPlayer& keys, long long steps)
    {
        char end[48];
        std::snprintf(end, sizeof end, "%.3f s", world_->SimTime());
        for (const HudRequest& hud : huds_) Warn(HudWhat(hud) + " was not drawn: the run ended at " + end);
        huds_.clear();
        char last[64];
        if (steps > 0)
            std::snprintf(last, sizeof last, "the run's last frame was at %.3f s",
                          startTime_s_ + static_cast<double>(steps - 1) * opt_.dt_s);
        else
            std::snprintf(last, sizeof last, "the run flew no step");
        const std::vector<KeyPress>& presses = keys.Presses();
        for (std::size_t i = keys.Delivered(); i < presses.size(); ++i) {
            const KeyPress& p = presses[i];
            Warn(Excerpt(opt_.keys) + ":" + std::to_string(p.line) + ": the keys at " + FormatNumber(p.time_s) +
                 " s were not pressed: " + last);
        }
    }

    // ---- Telemetry, plots and the report page (telemetry.h, plots.h,
    // report_page.h) ----

    // The telemetry's samples due now, and the views' note of them.
    void SampleTelemetry()
    {
        if (telemetry_ && telemetry_->Sample(*world_) && views_) views_->NoteSample(*world_);
    }

    bool StartMissionOutputs()
    {
        const std::string warning = transmission_.Start();
        if (!warning.empty()) Warn(warning);
        // The mission's own events, for the page.
        if (opt_.report) events_ = std::make_unique<MissionEventRecorder>();
        if (opt_.sample_s <= 0) return true;
        telemetry_ = std::make_unique<TelemetryRecorder>(opt_.sample_s, world_->SimTime());
        // Messages closer than two steps or a sample apart are one interval of sending.
        if (opt_.report) views_ = std::make_unique<FlightViewsRecorder>(std::max(2 * opt_.dt_s, opt_.sample_s));
        std::string error;
        if (!telemetry_->Open(outputs_.Path(".telemetry.work"), error)) {
            Fail(error);
            return false;
        }
        return true;
    }

    // After the run, before the summary: the transmission reports written
    // in it (OUT/sendreport.txt), the telemetry, its plots and the page.
    void FinishMissionOutputs(const Scenario& scenario, const std::string& finalPath, const KeyPlayer& keys,
                              long long steps)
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
            if ((opt_.plot || opt_.report) && !failed_ && !UnplottedVessels(csv, stillVessels_, onceSampled_, error))
                Fail(error);
        }
        if (!opt_.report || failed_ || StopSignal()) return;
        ReportInputs in;
        in.scenario = scenarioPath_;
        for (const std::string& line : scenario.description)
            in.description += (in.description.empty() ? "" : " ") + line;
        in.start_s = startTime_s_;
        in.end_s = world_->SimTime();
        in.run = RunDescription(keys, steps);
        for (OBJHANDLE v : world_->Vessels())
            in.vessels.push_back(world_->View().Name(v) + " (" + world_->View().ClassName(v) + ")");
        // The mission's events first, where both have the same time: a key
        // goes down before what it makes happen.
        in.events = events_->Events(*world_, keys_.Presses(), fs::path(opt_.keys).filename().string(), sent, startMjd_,
                                    startTime_s_);
        in.eventsLeftOut = events_->LeftOut();
        for (ReportEvent& e : VesselEvents(world_->Events())) in.events.push_back(std::move(e));
        std::stable_sort(in.events.begin(), in.events.end(),
                         [](const ReportEvent& a, const ReportEvent& b) { return a.time_s < b.time_s; });
        in.warnings = WarningLines();
        in.displays = drawn_;
        for (const PlotFile& p : plots)
            in.plots.push_back(ReportPicture{in.end_s, PlotCaption(p), outputs_.Path(p.name)});
        in.stillVessels = stillVessels_;
        in.onceSampled = onceSampled_;
        in.noPlotsWhy = NoPlotsWhy();
        ReportViews views = ReportViewsWithoutTelemetry();
        if (views_) {
            std::vector<std::string> plotFiles;
            for (const PlotFile& p : plots) plotFiles.push_back(p.name);
            if (!views_->Build(outputs_.Path("telemetry.csv"), plotFiles, views, error)) {
                Fail(error);
                return;
            }
        }
        in.flight = std::move(views.flight);
        in.interactivePlots = std::move(views.plots);
        in.scripts = std::move(views.script);
        in.runWarnings = runWarnings_;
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

    // How the run was made, for the page.
    ReportRun RunDescription(const KeyPlayer& keys, long long steps) const
    {
        ReportRun r;
        r.commandLine = opt_.commandLine;
        r.version = std::string(kProgram) + " " + VHOST_VERSION;
        r.root = opt_.root;
        r.dt_s = opt_.dt_s;
        r.steps = steps;
        r.warp = opt_.warp;
        r.keys = opt_.keys;
        r.presses = keys.Presses().size();
        r.sample_s = opt_.sample_s;
        r.startMjd = startMjd_;
        r.endMjd = world_->MJD();
        return r;
    }

    // Why the page has no plots, when it has none.
    std::string NoPlotsWhy() const
    {
        if (!telemetry_) return "the run took no telemetry (see --sample)";
        if (!opt_.plot) return "none were asked for (see --plot)";
        if (!PlotsAvailable()) return "this build draws no plots";
        return onceSampled_.empty() ? "no vessel's plotted values changed"
                                    : "no vessel's plotted values changed in more than one sample";
    }

    // A vessel's state stopped being a number: the run cannot go on, and
    // nothing is saved (a scenario with "nan" in it could not be loaded).
    int FailUnsound(OBJHANDLE vessel)
    {
        char when[96];
        std::snprintf(when, sizeof when, "%.3f s (MJD %.6f)", world_->SimTime(), world_->MJD());
        char step[32];
        std::snprintf(step, sizeof step, "%g", opt_.dt_s);
        return Fail("the state of vessel " + Excerpt(world_->View().Name(vessel)) + " is no longer finite at " + when +
                    ": the step --dt " + step + " s may be too long for its motion; fly with a shorter step, " +
                    "or check its state in the scenario (nothing was saved)");
    }

    // What was flown, in whole steps: "flew 12.000 s (4 steps of 3 s; --time
    // 10 rounded up to whole steps)".
    std::string Flown() const
    {
        const long long steps = StepCount(opt_);
        char text[128];
        std::snprintf(text, sizeof text, "flew %.3f s (%lld step%s of %s s", world_->SimTime(), steps,
                      steps == 1 ? "" : "s", FormatNumber(opt_.dt_s).c_str());
        std::string flown = text;
        if (opt_.timeGiven && std::fabs(static_cast<double>(steps) * opt_.dt_s - opt_.time_s) > 1e-9 * opt_.time_s)
            flown += "; --time " + FormatNumber(opt_.time_s) + " rounded up to whole steps";
        return flown + ")";
    }

    // What happened when: every event the World noted, one line each; then
    // the scenario's warnings and the run's.
    void PrintSummary()
    {
        const RunEvents& events = world_->Events();
        std::fprintf(out_, "%s: %s; %zu event%s\n", kProgram, Flown().c_str(), events.size(),
                     events.size() == 1 ? "" : "s");
        for (const RunEvent& e : events)
            std::fprintf(out_, "  %10.3f s  %s: %s\n", e.simt_s, Excerpt(e.vessel).c_str(),
                         Excerpt(e.what, kMaxSummaryLength).c_str());
        // The vessels the plots leave out, and why.
        if (opt_.plot && PlotsAvailable() && !stillVessels_.empty()) {
            std::vector<std::string> shown;
            for (const std::string& name : stillVessels_) shown.push_back(Excerpt(name));
            const std::string names = ListedWords(shown);
            std::fprintf(out_, "%s: no plot for %s: %s plotted values never changed\n", kProgram, names.c_str(),
                         stillVessels_.size() == 1 ? "its" : "their");
        }
        // Every message goes through the excerpt rule as a whole too (its
        // pieces of input did already, where they were put in), so that no
        // raw byte reaches a terminal.
        for (const std::string& w : runWarnings_)
            std::fprintf(out_, "%s: warning: %s\n", kProgram, Excerpt(w, kMaxMessageLength).c_str());
        if (scenarioWarnings_.empty()) return;
        std::fprintf(out_, "%s: %zu warning%s\n", kProgram, scenarioWarnings_.size(),
                     scenarioWarnings_.size() == 1 ? "" : "s");
        for (const std::string& line : WarningLines())
            std::fprintf(out_, "  %s\n", Excerpt(line, kMaxMessageLength).c_str());
    }

    // The scenario's warnings as they are shown: the first kMaxWarningsShown,
    // then how many more there are.
    std::vector<std::string> WarningLines() const
    {
        std::vector<std::string> lines;
        for (std::size_t i = 0; i < scenarioWarnings_.size() && i < kMaxWarningsShown; ++i)
            lines.push_back(scenarioWarnings_[i].Text());
        if (scenarioWarnings_.size() > kMaxWarningsShown)
            lines.push_back("... and " + std::to_string(scenarioWarnings_.size() - kMaxWarningsShown) + " more");
        return lines;
    }

    // An error: said at once (through the excerpt rule as a whole, so that
    // no raw byte reaches a terminal), and the run's outputs are discarded.
    int Fail(const std::string& what)
    {
        std::fprintf(err_, "%s: %s\n", kProgram, Excerpt(what, kMaxMessageLength).c_str());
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
        // The messages' lines are written from their records at the end
        // (CloseLogs).
        if (!messages_.Open(outputs_.Path(".messages.work"), error)) {
            Fail(error);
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
            std::fputs(callFilter_.HeaderLine().c_str(), callLog_.get());
        }
        std::fputs("# time line: the debug line whenever it changed (after the frame)\n", debugLog_.get());
        std::fputs(
            "# time sender receiver id parameter: every generic message a vessel received,\n"
            "# whether the host delivered it or another vessel called the receiver's message\n"
            "# callback directly (sender \"-\": none of the vessels' callbacks was running).\n",
            messageLog_.get());
        return true;
    }

    // Writes the messages' lines and closes the logs; false (reported) when
    // any of them could not be written in full, e.g. on a full disk.
    bool CloseLogs()
    {
        std::string error;
        const bool messagesWritten = messages_.WriteLines(messageLog_.get(), error);
        if (!messagesWritten) Fail(error);
        const struct {
            LogFile& file;
            const char* name;
        } logs[] = {{debugLog_, "debug.log"}, {messageLog_, "messages.log"}, {callLog_, "calls.log"}};
        bool ok = messagesWritten;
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
        if (!callFilter_.Keeps(c.vessel, c.name)) return;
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

    // Draws the displays due by now (huds_ is in time order).
    void DrawDueDisplays(OBJHANDLE focus)
    {
        while (!huds_.empty() && huds_.front().time_s <= world_->SimTime() + kTimeSlack_s) {
            const HudRequest& hud = huds_.front();
            OBJHANDLE vessel = hud.vessel.empty() ? focus : world_->View().VesselNamed(hud.vessel);
            if (vessel && !world_->IsLiveVessel(vessel)) vessel = nullptr;  // the focus, gone in this step
            if (vessel)
                DrawDisplay(vessel, hud);
            else
                Warn(HudWhat(hud) + " was not drawn: " +
                     (hud.vessel.empty() ? std::string("no vessel had the focus") : GoneWhy(hud.vessel)));
            huds_.erase(huds_.begin());
        }
    }

    // "Stargazer's display at 30 s" (the time asked for).
    std::string HudCaption(OBJHANDLE vessel, const HudRequest& hud)
    {
        char at[48];
        std::snprintf(at, sizeof at, " at %g s", hud.time_s);
        return world_->View().Name(vessel) + "'s display" + at;
    }

    void DrawDisplay(OBJHANDLE vessel, const HudRequest& hud)
    {
        RecordingSketchpad skp(kHudColour);
        // The display is drawn in the mode the vessel last set; "none" shows
        // nothing.
        const int mode = world_->View().HudMode(vessel);
        const bool drawn = mode != HUD_NONE && world_->DrawHUD(vessel, skp, mode);
        if (mode != HUD_NONE && !drawn && skp.size() == 0) {
            // A vessel without a display (of the older interface, such as the
            // rover): no empty picture, a warning.
            Warn(HudWhat(hud) + " was not drawn: " + Excerpt(world_->View().Name(vessel)) + " (class " +
                 Excerpt(world_->View().ClassName(vessel)) + ") draws no display");
            return;
        }
        const fs::path textPath = outputs_.Path(HudName(hud) + ".txt");
        const fs::path picturePath = outputs_.Path(HudName(hud) + ".png");
        try {
            WriteFileReplacing(textPath.string(), HudTextLines(skp));
        } catch (const std::exception& e) {
            Fail(e.what());
        }
        std::string error;
        const HostDisplayFlight flight = DisplayFlightOf(world_->View(), vessel);
        if (HudPicturesAvailable()) {
            if (!WriteHudPicture(skp, static_cast<int>(opt_.viewportW), static_cast<int>(opt_.viewportH),
                                 picturePath.string(), error, &flight))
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
    MessageLog messages_;  // the messages, until they are written to messageLog_
    // Declared before the World, so that its shutdown's messages still find it.
    std::unique_ptr<TelemetryRecorder> telemetry_;
    std::unique_ptr<FlightViewsRecorder> views_;
    std::unique_ptr<MissionEventRecorder> events_;         // with --report
    std::vector<std::string> stillVessels_, onceSampled_;  // sampled vessels without a plot
    std::vector<ReportPicture> drawn_;                     // the displays drawn, for the page
    TransmissionCopy transmission_{(fs::path(opt_.root) / "Config" / "RZ7" / "sendreport.txt").string()};
    double startTime_s_ = 0;
    double startMjd_ = 0;
    std::unique_ptr<World> world_;
    std::array<char, OAPI_DEBUGSTRING_SIZE> lastDebug_{};
    std::vector<HudRequest> huds_;
    std::vector<InputWarning> scenarioWarnings_;  // the scenario's, in line order
    Scenario scenario_;                           // as read: its description is saved again
    KeyPlayer keys_{{}};
    OBJHANDLE focus_ = nullptr;
    // The live list's version the focus was last found live (or none live)
    // at: until a vessel is made live or unlinked, it stays so.
    std::uint64_t focusFoundAt_ = 0;
    double endTime_s_ = 0;
    // The progress line, shown on a terminal once the run takes a second.
    bool terminal_ = false;
    bool progressShown_ = false;
    std::chrono::steady_clock::time_point started_, lastProgress_;
    std::string scenarioPath_;                 // the scenario file flown
    CallFilter callFilter_{opt_.callsFilter};  // the calls calls.log keeps
    std::vector<std::string> runWarnings_;     // what the run could not do, for the summary and the page
    bool failed_ = false;
    bool warnedNoPictures_ = false;
};

HostRun::HostRun(const HostOptions& opt, std::FILE* out, std::FILE* err) : run_(std::make_unique<Run>(opt, out, err)) {}

HostRun::~HostRun() = default;

int HostRun::Start() { return run_->Start(); }

int HostRun::Frame() { return run_->Frame(); }

int HostRun::Finish() { return run_->Finish(); }

double HostRun::SimTime() const { return run_->SimTime(); }

World& HostRun::FlownWorld() { return run_->FlownWorld(); }

int RunHost(const HostOptions& opt, std::FILE* out, std::FILE* err)
{
    HostRun run(opt, out, err);
    if (const int status = run.Start()) return status;
    for (long long i = 0, steps = StepCount(opt); i < steps; ++i)
        if (const int status = run.Frame()) return status;
    return run.Finish();
}

}  // namespace vhost
