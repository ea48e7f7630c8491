// mission_events.cpp - the mission's own events (mission_events.h).
#include "mission_events.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "input/text.h"
#include "scenario/key_script.h"
#include "world/world.h"

namespace vhost {

namespace {

// The spacecraft's class and the station it links to, by name, as the
// spacecraft's module finds them.
constexpr const char* kCraftClass = "Stargazer";
// Refresh builds the link pairs only while a vessel of this name exists; without one links_ stays
// empty and Observe ends after the light.
constexpr const char* kStation = "Outpost";
// A key script's comment is shown up to this many bytes.
constexpr std::size_t kMaxNote = 200;
// A transmission report's date has six decimals (0.09 s): it follows the
// completion within this of it.
constexpr double kReportSlack_s = 1.0;

// %g keeps six significant digits and drops trailing zeros, so 2.50 becomes "2.5 s".
std::string Seconds(double t_s)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%g s", t_s);
    return buf;
}

std::string Percent(int prm) { return std::to_string(prm) + " %"; }

// The value of a report line "NAME = VALUE" whose name begins the line.
bool ItemValue(const std::string& line, const char* name, double& value)
{
    // Searching backwards from position 0 can match at the start only, so this is a prefix test.
    if (line.rfind(name, 0) != 0) return false;
    // The search starts behind the name, so an equals sign inside the name could not be taken for
    // the separator.
    const std::size_t eq = line.find('=', std::strlen(name));
    return eq != std::string::npos && ParseNumber(Trim(line.substr(eq + 1)), value);
}

}  // namespace

MissionEventRecorder::MissionEventRecorder()
{
    // Note and NoteMessage check these same limits before they append, so neither vector ever
    // reallocates. NoteMessage relies on this for the pointer it holds into streams_.
    records_.reserve(kMaxRecords);
    streams_.reserve(kMaxStreams);
}

// A full recorder keeps the earliest records and only counts the rest. The callers update their
// own state either way, so a dropped record does not upset what is detected afterwards.
void MissionEventRecorder::Note(const Record& r)
{
    if (records_.size() < kMaxRecords)
        records_.push_back(r);
    else
        ++leftOut_;
}

void MissionEventRecorder::Start(World& world) { Observe(world, true); }

void MissionEventRecorder::NoteKeys(std::size_t delivered, OBJHANDLE focus, double t_s)
{
    // delivered is a running total, not this frame's count: with 3 noted and 5 delivered, presses
    // 3 and 4 are noted at the same time. The number kept is the index into the list Events is
    // given, so that list must be in the order of delivery.
    for (; keysNoted_ < delivered; ++keysNoted_) Note(Record{t_s, What::KeyPressed, focus, nullptr, {}, 0, keysNoted_});
}

// Works as a small state machine for each pair of vessels, comparing the new parameter with the
// last one. The parameters 0, 0, 40, 0, 100 note a start at 0, nothing, flowing at 40, a fall back
// from 40, then flowing and complete, both at 100.
void MissionEventRecorder::NoteMessage(double t_s, const char* sender, const char* receiver, int msgid, int prm)
{
    // Messages delivered by the host (no sender) and those a vessel sends itself are no transfers.
    // The null tests must come before strcmp, which needs two valid strings.
    if (msgid != kTransferMessage || !sender || !*sender || !receiver || std::strcmp(sender, receiver) == 0) return;
    Stream* s = nullptr;
    for (Stream& x : streams_)
        if (x.sender == sender && x.receiver == receiver) {
            s = &x;
            break;
        }
    if (!s) {
        // A new pair: rare (room was made for kMaxStreams).
        if (streams_.size() >= kMaxStreams) return;
        // Streams are never removed or reordered, so the index put in a record still finds its
        // pair when Events runs.
        streams_.push_back(Stream{sender, receiver});
        s = &streams_.back();
    }
    const std::size_t index = static_cast<std::size_t>(s - streams_.data());
    auto note = [&](What what, int value) { Note(Record{t_s, what, nullptr, nullptr, {}, value, index}); };
    s->seen = true;
    // The first message notes the start alone, whatever its parameter, unless that is 100 or more:
    // then the one message notes start and completion both.
    if (!s->active) {
        note(What::TransferStarted, prm);
        s->active = true;
    } else if (s->last == 0 && prm > 0) {
        note(What::TransferFlowing, prm);
    } else if (s->last > 0 && prm == 0) {
        // The value noted is the one it fell from, as the new one is known to be 0.
        note(What::TransferFellBack, s->last);
    }
    // Set only after the comparisons above, which need the previous parameter.
    s->last = prm;
    if (prm >= 100) {
        // The last message of a transfer: the next one starts another.
        note(What::TransferComplete, prm);
        // Clearing this here keeps NoteStep from reporting the finished transfer as stopped when
        // no further message comes.
        s->active = false;
    }
}

// Must run once a step, after the step's messages: it reads the seen marks that NoteMessage set
// and clears them for the next step. A second call in the same step would find them cleared and
// note running transfers as stopped.
void MissionEventRecorder::NoteStep(World& world)
{
    for (std::size_t i = 0; i < streams_.size(); ++i) {
        Stream& s = streams_[i];
        if (s.active && !s.seen) {
            // The time is that of the step that brought no message; the value is the last
            // parameter received.
            Note(Record{world.SimTime(), What::TransferStopped, nullptr, nullptr, {}, s.last, i});
            s.active = false;
        }
        s.seen = false;
    }
    Observe(world, false);
}

void MissionEventRecorder::Refresh(World& world)
{
    // Both lists in the World's order of vessels: those that stay keep what
    // was seen of them.  (Made only when the live vessels change.)
    const WorldView view = world.View();
    const std::vector<OBJHANDLE> live = world.Vessels();
    std::vector<Lit> lit;
    lit.reserve(live.size());
    // Walks the old and new lists side by side. With A, B, C before and A, C, D now, A matches, B
    // is passed over as no longer live, C matches, and D, finding the old list at its end, starts
    // unseen. An old entry that is still live waits for its turn, so a new vessel in between does
    // not cost it its state.
    std::size_t j = 0;
    for (OBJHANDLE v : live) {
        while (j < lit_.size() && lit_[j].vessel != v && !world.IsLiveVessel(lit_[j].vessel)) ++j;
        if (j < lit_.size() && lit_[j].vessel == v)
            lit.push_back(lit_[j++]);
        else
            lit.push_back(Lit{v, {}, false});
    }
    lit_.swap(lit);

    std::vector<Link> links;
    if (const OBJHANDLE station = view.VesselNamed(kStation)) {
        for (OBJHANDLE v : live) {
            if (v == station || !EqualNoCase(view.ClassName(v), kCraftClass)) continue;
            // A pair seen before keeps its state, else each change of vessels would note the
            // station in view again. Both handles must match, so another vessel taking over the
            // station's name starts a fresh pair.
            const auto old = std::find_if(links_.begin(), links_.end(),
                                          [&](const Link& k) { return k.craft == v && k.station == station; });
            links.push_back(old != links_.end() ? *old : Link{v, station, false, false});
        }
    }
    links_.swap(links);
    vesselsVersion_ = view.VesselsVersion();
    refreshed_ = true;
}

void MissionEventRecorder::Observe(World& world, bool first)
{
    const WorldView view = world.View();
    // The lists hold vessel handles, so they are renewed before the loops below use them.
    if (first || !refreshed_ || view.VesselsVersion() != vesselsVersion_) Refresh(world);
    const double t_s = world.SimTime();

    for (Lit& l : lit_) {
        const VesselLight now = view.Light(l.vessel);
        // Forgetting a landed vessel means landing notes no end of a shadow, and one that lifts
        // off in the dark is noted as in the shadow, not as entering it.
        if (now.landed) {
            l.seen = false;
            continue;
        }
        if (!l.seen) {
            if (!now.shadowOf.empty()) Note(Record{t_s, What::InShadow, l.vessel, nullptr, now.shadowOf, 0, 0});
        } else if (now.shadowOf != l.shadowOf) {
            // Passing straight from one shadow into another notes both events at the same time,
            // the leaving first; the stable sort in Events keeps that order.
            if (!l.shadowOf.empty()) Note(Record{t_s, What::LeftShadow, l.vessel, nullptr, l.shadowOf, 0, 0});
            if (!now.shadowOf.empty()) Note(Record{t_s, What::EnteredShadow, l.vessel, nullptr, now.shadowOf, 0, 0});
        }
        // Only a view of the name is kept, here and in the records, so the text behind it must
        // last until Events has run.
        l.shadowOf = now.shadowOf;
        l.seen = true;
    }

    if (links_.empty()) return;
    const BodyState earth = view.Body("Earth");
    // Without Earth the pairs keep the state of the last look, and the next look that finds it
    // compares with that.
    if (!earth.present) return;
    for (Link& k : links_) {
        // The ground link's horizon test: the station no farther than the
        // spacecraft's horizon over the link's sphere.
        const phys::Vec3 craft = world.GlobalPosition(k.craft);
        const double dE_m = phys::Norm(craft - earth.pos_global_m);
        // Taking R as 6371 km and the spacecraft 6771 km from the centre, the horizon is
        // sqrt(6771^2 - 6371^2), about 2293 km away. Inside the sphere the difference is negative:
        // the test below then counts the station as out of view and takes no root of it.
        const double horizon2 = dE_m * dE_m - kLinkEarthRadius_m * kLinkEarthRadius_m;
        const bool inView = horizon2 >= 0 && phys::Norm(craft - world.GlobalPosition(k.station)) <= std::sqrt(horizon2);
        // A station out of view at first sight leaves no record; its later rise is noted as a
        // change.
        if (!k.seen) {
            if (inView) Note(Record{t_s, What::InView, k.craft, k.station, {}, 0, 0});
        } else if (inView != k.inView) {
            Note(Record{t_s, inView ? What::CameIntoView : What::WentOutOfView, k.craft, k.station, {}, 0, 0});
        }
        k.inView = inView;
        k.seen = true;
    }
}

// Builds the text in three passes: the records, the transfers still active, then the transmission
// reports, which are matched to completions gathered in the first pass. The last two do not come
// in time order, hence the sort at the end.
std::vector<ReportEvent> MissionEventRecorder::Events(World& world, const std::vector<KeyPress>& presses,
                                                      const std::string& keyFile, const std::string& transmissionReport,
                                                      double startMjd, double start_s) const
{
    const WorldView view = world.View();
    // Vessel names are looked up only now, from the handles, which is why the World must still
    // live. Transfers use the names copied into their stream instead.
    auto name = [&view](OBJHANDLE v) { return v ? view.Name(v) : std::string(); };
    std::vector<ReportEvent> out;
    out.reserve(records_.size());
    struct Completion {
        double t_s;
        std::string vessel;
    };
    std::vector<Completion> completions;
    for (const Record& r : records_) {
        ReportEvent e;
        e.time_s = r.t_s;
        switch (r.what) {
        case What::KeyPressed: {
            e.kind = EventKind::Key;
            e.vessel = name(r.vessel);
            // A record without its press in the list yields no event at all.
            if (r.index >= presses.size()) continue;
            const KeyPress& p = presses[r.index];
            e.what = std::string(p.keys.size() > 1 ? "keys " : "key ") + KeyNames(p) + " pressed";
            if (p.hasHold) e.what += ", held " + Seconds(p.hold_s);
            e.what += " (" + keyFile + " line " + std::to_string(p.line);
            // A note of exactly kMaxNote bytes is shown whole; a longer one is cut there and
            // marked with dots.
            if (!p.note.empty())
                e.what += ": " + (p.note.size() > kMaxNote ? p.note.substr(0, kMaxNote) + " ..." : p.note);
            e.what += ")";
            break;
        }
        case What::InShadow:
        case What::EnteredShadow:
        case What::LeftShadow:
            e.kind = EventKind::Light;
            e.vessel = name(r.vessel);
            e.what = std::string(r.what == What::InShadow        ? "in the shadow of "
                                 : r.what == What::EnteredShadow ? "entered the shadow of "
                                                                 : "left the shadow of ") +
                     std::string(r.body) + (r.what == What::LeftShadow ? ": in sunlight" : "");
            break;
        case What::InView:
        case What::CameIntoView:
        case What::WentOutOfView:
            e.kind = EventKind::Link;
            e.vessel = name(r.vessel);
            e.what = name(r.other) + (r.what == What::InView         ? " in view (within the horizon)"
                                      : r.what == What::CameIntoView ? " came into view (rose above the horizon)"
                                                                     : " went out of view (set below the horizon)");
            break;
        // All remaining kinds are transfers, and for them alone index points into streams_.
        default: {
            e.kind = EventKind::Transfer;
            const Stream& s = streams_[r.index];
            e.vessel = s.sender;
            const std::string to = "transfer to " + s.receiver;
            switch (r.what) {
            case What::TransferStarted:
                e.what = "began its " + to + " (" + Percent(r.value) + ")";
                break;
            case What::TransferFlowing:
                e.what = to + " under way: the data reach the station (" + Percent(r.value) + ")";
                break;
            case What::TransferFellBack:
                e.what = to + " fell back to 0 % from " + Percent(r.value) + ": the link is lost";
                break;
            case What::TransferComplete:
                e.what = "completed its " + to + " (" + Percent(r.value) + ")";
                completions.push_back(Completion{r.t_s, s.sender});
                break;
            default:
                e.what = "stopped its " + to + " at " + Percent(r.value);
                break;
            }
        }
        }
        out.push_back(std::move(e));
    }

    // A transfer the run ended in.
    for (const Stream& s : streams_)
        if (s.active)
            out.push_back(ReportEvent{
                world.SimTime(), EventKind::Transfer, s.sender,
                "transfer to " + s.receiver + " still running at the end of the run (" + Percent(s.last) + ")"});

    // The transmission reports, each at the completion it follows.
    struct Report {
        // A negative distance means that none was read, and the text then leaves it out.
        double mjd = 0, km = -1;
    };
    std::vector<Report> reports;
    std::size_t at = 0;
    while (at < transmissionReport.size()) {
        std::size_t end = transmissionReport.find('\n', at);
        // A last line without a line end is read too; at then passes the size and the loop ends.
        if (end == std::string::npos) end = transmissionReport.size();
        const std::string line = Trim(transmissionReport.substr(at, end - at));
        double x = 0;
        // A time line opens a report and a distance line completes the latest one. A distance
        // before any time is ignored.
        if (ItemValue(line, "Transmission Occurred at Time [MJD]", x)) reports.push_back(Report{x});
        if (ItemValue(line, "Transmission Occurred from a distance of [km]", x) && !reports.empty())
            reports.back().km = x;
        at = end + 1;
    }
    for (const Report& r : reports) {
        ReportEvent e;
        e.kind = EventKind::Transfer;
        // Days since the run's start become seconds on its clock: half a day after startMjd, with
        // start_s 0, gives 43200 s.
        e.time_s = start_s + (r.mjd - startMjd) * phys::kSecondsPerDay;
        // Picks the nearest completion within the slack, the earlier in the list on a tie. Without
        // one the report keeps its computed time and names no vessel.
        const Completion* done = nullptr;
        for (const Completion& c : completions)
            if (std::fabs(c.t_s - e.time_s) <= kReportSlack_s &&
                (!done || std::fabs(c.t_s - e.time_s) < std::fabs(done->t_s - e.time_s)))
                done = &c;
        if (done) {
            // Taking over the exact time makes the two events equal for the stable sort, and the
            // report, appended later, stays behind its completion.
            e.time_s = done->t_s;
            e.vessel = done->vessel;
        }
        char what[160];
        if (r.km >= 0)
            std::snprintf(what, sizeof what, "wrote a transmission report: at MJD %.6f, %.3f km from the station",
                          r.mjd, r.km);
        else
            std::snprintf(what, sizeof what, "wrote a transmission report: at MJD %.6f", r.mjd);
        e.what = what;
        out.push_back(std::move(e));
    }
    std::stable_sort(out.begin(), out.end(),
                     [](const ReportEvent& a, const ReportEvent& b) { return a.time_s < b.time_s; });
    return out;
}

}  // namespace vhost
