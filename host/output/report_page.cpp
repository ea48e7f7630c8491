// report_page.cpp - the run's report page (report_page.h).
#include "report_page.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <utility>

#include "input/regular_file.h"
#include "input/text.h"

#include <erfa.h>
#include <erfam.h>

#include "plots.h"

namespace vhost {

namespace {

// One decimal is kept: 12.34 gives "12.3 s". The summary, the time axis labels and the event table
// all use it, so a time reads the same in each.
std::string Seconds(double t_s)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "%.1f s", t_s);
    return buf;
}

// A text for a <pre>: escaped, cut to kMaxText bytes with a note.
std::string PreText(const std::string& text)
{
    if (text.size() <= kMaxText) return HtmlEscaped(text);
    // Cut first and escaped afterwards, so the bound counts the text's own bytes and no entity is
    // split; the escaped result may be longer than kMaxText.
    return HtmlEscaped(text.substr(0, kMaxText)) + "\n[... the first " + std::to_string(kMaxText) + " of " +
           std::to_string(text.size()) + " bytes are shown]";
}

// The size a PNG's header gives, 0 x 0 when it is no PNG.
void PngSize(const std::string& bytes, unsigned& w, unsigned& h)
{
    w = h = 0;
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width and height of 4 each.
    if (bytes.size() < 24 || bytes.compare(1, 3, "PNG") != 0) return;
    // PNG numbers have their high byte first: 00 00 05 00 gives 5 * 256 = 1280. The cast keeps a
    // byte above 127 from being sign-extended into the higher bits.
    auto at = [&bytes](std::size_t i) {
        unsigned n = 0;
        for (std::size_t k = 0; k < 4; ++k) n = (n << 8) | static_cast<unsigned char>(bytes[i + k]);
        return n;
    };
    w = at(16);
    h = at(20);
}

// A picture as a figure; zoomable: a click shows it at its full size over
// the page and the next click closes it (a checkbox in the label holds the
// state, so no script is needed).
bool Picture(const ReportPicture& p, bool zoomable, std::string& html, std::string& error)
{
    // A picture too large to embed is named instead: the page would be
    // unwieldy, and the file is beside it in OUT.
    const std::uintmax_t size = RegularFileSize(p.path);
    // This is no failure: the figure with its caption is still written and the page goes on. Only
    // a picture that cannot be read whole, below, makes the page fail.
    if (size > kMaxPicture) {
        html += "<figure><p>" + HtmlEscaped(std::filesystem::path(p.path).filename().string()) + " is " +
                std::to_string(size) + " bytes, more than the page embeds (" + std::to_string(kMaxPicture) +
                "): see the file beside this page</p><figcaption>" + HtmlEscaped(p.caption) +
                "</figcaption></figure>\n";
        return true;
    }
    // Read into the room the picture takes, up to the bound.
    const FileText file = ReadRegularFile(p.path, 0, kMaxPicture);
    // A cut read means the file grew after its size was taken above. It is refused, as the page
    // would otherwise embed only the beginning of a picture.
    if (file.status != FileText::kRead || file.text.empty() || file.cut) {
        error = "cannot read " + PathExcerpt(p.path) + " for the report page: " +
                (file.cut           ? "it grew past " + std::to_string(kMaxPicture >> 20) + " MiB while it was read"
                 : file.why.empty() ? std::string("empty")
                                    : file.why);
        return false;
    }
    const std::string& bytes = file.text;
    unsigned w = 0, h = 0;
    PngSize(bytes, w, h);
    // Stays empty when the header gave no size, and the tag then has no width or height. With them
    // the browser can lay out the page before it decodes the picture.
    char dims[64] = "";
    if (w && h) std::snprintf(dims, sizeof dims, " width=\"%u\" height=\"%u\"", w, h);
    const std::string img =
        "<img alt=\"" + HtmlEscaped(p.caption) + "\"" + dims + " src=\"data:image/png;base64," + Base64(bytes) + "\">";
    if (!zoomable) {
        html += "<figure>" + img + "<figcaption>" + HtmlEscaped(p.caption) + "</figcaption></figure>\n";
        return true;
    }
    // Appended to the caption without escaping: it holds an entity of its own and otherwise only
    // fixed words and two numbers.
    char full[96] = "";
    if (w && h) std::snprintf(full, sizeof full, " (click for its full size, %u &times; %u)", w, h);
    // The checkbox must stay directly before the frame span: the style sheet in ReportPage
    // enlarges the picture by a rule for the element that immediately follows a checked input.
    html +=
        "<figure><label class=\"zoom\" title=\"click to enlarge, click again to close\"><input type=\"checkbox\">"
        "<span class=\"frame\">" +
        img + "</span></label><figcaption>" + HtmlEscaped(p.caption) + full + "</figcaption></figure>\n";
    return true;
}

// How each kind of event is named and coloured.
struct KindStyle {
    // Must be one of the k- classes of ReportPage's style sheet, which colours the legend's dot
    // and the first cell of an event's row.
    const char* css;     // the class
    // The same colour is written again in the style sheet under the class, so a change has to be
    // made in both places or the axis and the table disagree.
    const char* colour;  // on the time axis
    const char* legend;
};
// A kind without a case of its own takes the vessel style, so the pointers are set for whatever
// value comes in.
KindStyle StyleOf(EventKind kind)
{
    switch (kind) {
    case EventKind::Key:
        return {"k-key", "#7a3db8", "keys pressed"};
    case EventKind::Light:
        return {"k-light", "#707070", "shadow entered and left"};
    case EventKind::Link:
        return {"k-link", "#208040", "the station in and out of view"};
    case EventKind::Transfer:
        return {"k-transfer", "#c05800", "the transfer and its report"};
    case EventKind::Vessel:
    default:
        return {"k-vessel", "#b03030", "vessels created, deleted, touching down, attached"};
    }
}
// Displays are no EventKind: they have no class, and the legend sets this colour inline.
constexpr const char* kDisplayColour = "#2060b0";
// The order of the legend. A new kind needs an entry here as well as a case in StyleOf, or its
// marks are drawn without being explained.
const EventKind kKinds[] = {EventKind::Vessel, EventKind::Key, EventKind::Light, EventKind::Link, EventKind::Transfer};

// A label for the time axis: at most kMaxLabel bytes (and never a UTF-8
// character cut), so that it stays within the axis' width.
constexpr std::size_t kMaxLabel = 96;
std::string Shortened(const std::string& label)
{
    if (label.size() <= kMaxLabel) return label;
    // Room for the four bytes of " ...". label[n] is the first byte dropped; while it is a UTF-8
    // continuation byte (10xxxxxx) the cut moves back. A character in bytes 91 to 93 moves it from
    // 92 to 91, and the result has 95 bytes.
    std::size_t n = kMaxLabel - 4;
    while (n > 0 && (static_cast<unsigned char>(label[n]) & 0xC0) == 0x80) --n;
    return label.substr(0, n) + " ...";
}

// The events and displays as marks on a time axis, the first kMaxMarks of
// them, each with its label (the table has the whole text).
std::string TimelineSvg(const ReportInputs& in)
{
    const double w = 1000, left = 20, right = 20;
    // A run that ends no later than it starts gets an axis of one second, so that X does not
    // divide by zero.
    const double t0 = in.start_s, t1 = in.end_s > in.start_s ? in.end_s : in.start_s + 1;
    // Maps t0 to 20 and t1 to 980 in a drawing 1000 wide; a time halfway between them falls at
    // 500.
    auto X = [&](double t) { return left + (t - t0) / (t1 - t0) * (w - left - right); };
    // Events and displays in time order, each list's own order kept.
    struct Mark {
        double t_s;
        std::string label;
        const char* colour;
    };
    // The labels are held unescaped, so that Shortened counts and cuts real characters; they are
    // escaped when they are written out.
    std::vector<Mark> marks;
    for (const ReportEvent& e : in.events)
        marks.push_back(Mark{e.time_s,
                             Shortened(Seconds(e.time_s) + "  " + (e.vessel.empty() ? "" : e.vessel + ": ") + e.what),
                             StyleOf(e.kind).colour});
    for (const ReportPicture& d : in.displays)
        marks.push_back(Mark{d.time_s, Shortened(Seconds(d.time_s) + "  " + d.caption), kDisplayColour});
    // At equal times an event comes before a display, because the events were put in first and the
    // sort is stable.
    std::stable_sort(marks.begin(), marks.end(), [](const Mark& a, const Mark& b) { return a.t_s < b.t_s; });
    // Cut only after sorting, so that the marks kept are the earliest of both lists together, not
    // the first of the events alone.
    if (marks.size() > kMaxMarks) marks.resize(kMaxMarks);
    // 50 for the axis and its tick labels, then a line of 18 for each mark: three marks give 104.
    // The 18 must match the step of y in the loop below.
    const double h = 50 + 18.0 * static_cast<double>(marks.size());
    // Holds only markup with numbers and colours. The labels, whose escaped length can be greater,
    // are appended to svg directly and so cannot be cut here.
    char buf[320];
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" role=\"img\" "
                  "aria-label=\"the events on a time axis\">"
                  "<line x1=\"%.1f\" y1=\"30\" x2=\"%.1f\" y2=\"30\" stroke=\"#333\"/>",
                  w, h, left, w - right);
    std::string svg = buf;
    // Round times (plots.h's tick steps), eight to twenty of them.
    const double step = AxisTickStep(t0, t1, 8);
    // As many decimals as the step needs: 0.5 has a logarithm of about -0.3, whose floor of -1
    // gives one decimal; 50 gives -1, clamped to 0. The 1e-9 keeps a power of ten from falling to
    // the next lower whole number by rounding.
    const int decimals = std::clamp(static_cast<int>(-std::floor(std::log10(step) + 1e-9)), 0, 9);
    // k counts whole steps and each time is computed as k * step, so no error adds up along the
    // axis. With t0 = 12.3 and a step of 5 the first k is 3, at 15 s. The small tolerances keep a
    // tick that lies on either end of the axis.
    for (double k = std::ceil(t0 / step - 1e-9); k * step <= t1 + 1e-9 * (t1 - t0); k += 1) {
        const double t = k * step;
        // For a start at 0 the ceil above yields negative zero, which would be printed with a
        // minus sign; the test on k puts a plain 0 in its place.
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"26\" x2=\"%.1f\" y2=\"34\" stroke=\"#333\"/>"
                      "<text x=\"%.1f\" y=\"20\" font-size=\"11\" text-anchor=\"middle\">%.*f s</text>",
                      X(t), X(t), X(t), decimals, k == 0 ? 0.0 : t);
        svg += buf;
    }
    double y = 50;
    for (const Mark& m : marks) {
        const double x = X(m.t_s);
        // Past 600 of the 1000 the label is set to the left of its mark and ends there, so that it
        // does not run over the right edge.
        const bool leftSide = x > w * 0.6;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"30\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-dasharray=\"2,2\"/>"
                      "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"%s\"/><text x=\"%.1f\" y=\"%.1f\" "
                      "font-size=\"12\" text-anchor=\"%s\">",
                      x, x, y, m.colour, x, y, m.colour, leftSide ? x - 8 : x + 8, y + 4, leftSide ? "end" : "start");
        svg += buf + HtmlEscaped(m.label) + "</text>";
        y += 18;
    }
    return svg + "</svg>\n";
}

// The warnings, a list; "" when there are none.
std::string WarningsSection(const std::vector<std::string>& warnings)
{
    if (warnings.empty()) return "";
    std::string section =
        "<section id=\"warnings\"><h2>Warnings</h2>\n<p>What the run could not do; every other "
        "output was written.</p><ul>\n";
    for (const std::string& w : warnings) section += "<li>" + HtmlEscaped(w) + "</li>\n";
    return section + "</ul></section>\n";
}

// Like the other sections that take the page, it appends to what is there, so the order of the
// calls in ReportPage is the order on the page. Texts from the inputs go through HtmlEscaped
// first.
void SummarySection(const ReportInputs& in, std::string& page)
{
    page += "<section id=\"summary\"><h2>The run</h2>\n<p>Scenario <code>" + HtmlEscaped(in.scenario) +
            "</code>, flown from " + Seconds(in.start_s) + " to " + Seconds(in.end_s) + " of simulated time; " +
            std::to_string(in.events.size()) + (in.events.size() == 1 ? " event" : " events") + ".</p>\n";
    if (!in.description.empty()) page += "<p>" + HtmlEscaped(in.description) + "</p>\n";
    if (in.vessels.empty()) {
        page += "<p>No vessel is left at the end of the run.</p>";
    } else {
        page += "<p>Vessels at the end:</p><ul>\n";
        for (const std::string& v : in.vessels) page += "<li>" + HtmlEscaped(v) + "</li>\n";
        page += "</ul>";
    }
    // These are in.warnings, about the scenario. What the run itself could not do comes in
    // runWarnings and has a section of its own, which ReportPage puts right after this one.
    if (!in.warnings.empty()) {
        page += "\n<p>Warnings about the scenario:</p><ul class=\"warnings\">\n";
        for (const std::string& w : in.warnings) page += "<li>" + HtmlEscaped(w) + "</li>\n";
        page += "</ul>";
    }
    page += "</section>\n";
}

// Builds a table of two columns from in.run. Values that are absent still get their row, saying
// so, so the table has the same rows for every run.
void HowSection(const ReportInputs& in, std::string& page)
{
    const ReportRun& r = in.run;
    // Both arguments go into the page as they are: a caller must escape any text from outside
    // before it passes it.
    auto row = [&page](const char* what, const std::string& html) {
        page += std::string("<tr><th>") + what + "</th><td>" + html + "</td></tr>\n";
    };
    page += "<section id=\"how\"><h2>How this was run</h2>\n<table class=\"how\">\n";
    row("command line", "<code>" + HtmlEscaped(r.commandLine.empty() ? "(not known)" : r.commandLine) + "</code>");
    row("version", HtmlEscaped(r.version));
    row("simulator root", "<code>" + HtmlEscaped(r.root) + "</code>");
    // Shared by the rows below, which is possible because row copies its text into the page before
    // the buffer is filled again. Texts of unknown length are joined as strings instead.
    char buf[200];
    std::snprintf(buf, sizeof buf, "%g s, %lld step%s: %.3f s of simulated time; time acceleration %g", r.dt_s, r.steps,
                  r.steps == 1 ? "" : "s", in.end_s - in.start_s, r.warp);
    row("step", buf);
    if (r.keys.empty()) {
        row("key script", "none (see --keys)");
    } else {
        std::snprintf(buf, sizeof buf, ", %zu press%s", r.presses, r.presses == 1 ? "" : "es");
        row("key script", "<code>" + HtmlEscaped(r.keys) + "</code>" + buf);
    }
    // A sampling interval of zero or less stands for no telemetry.
    if (r.sample_s > 0) {
        std::snprintf(buf, sizeof buf, "every %g s (telemetry.csv)", r.sample_s);
        row("telemetry", buf);
    } else {
        row("telemetry", "none (see --sample)");
    }
    // Only the first pair spells out its type: the loop takes the element type from it and
    // converts the second.
    for (const auto& [what, mjd] : {std::pair<const char*, double>{"start", r.startMjd}, {"end", r.endMjd}}) {
        // The bracket opened here is closed after the calendar date. Six decimals of a day resolve
        // about 0.09 s, finer than the whole seconds of the date.
        std::snprintf(buf, sizeof buf, "MJD %.6f (", mjd);
        row(what, buf + CalendarDate(mjd) + ")");
    }
    page += "</table></section>\n";
}

// Three cases: nothing at all gives one sentence; displays alone give the legend, the axis and a
// note; events add the table. The count of events left out follows in any case.
void TimelineSection(const ReportInputs& in, std::string& page)
{
    page += "<section id=\"timeline\"><h2>What happened when</h2>\n";
    // Shared by the two notes below, for a run with neither events nor displays and for one with
    // displays only. They lie in branches that exclude each other, so the id no-events occurs once
    // at most.
    const char* none =
        "no key was pressed (see --keys), no vessel was created, deleted or attached, none touched down, entered "
        "or left a shadow, the station neither came into nor went out of view, and no transfer ran";
    if (in.events.empty() && in.displays.empty()) {
        page += std::string("<p id=\"no-events\">Nothing happened that the run notes: ") + none +
                "; no display was drawn (see --hud).</p>\n";
    } else {
        page += "<p class=\"legend\">";
        // The legend shows each kind, also those that did not occur in this run.
        for (EventKind k : kKinds) {
            const KindStyle s = StyleOf(k);
            page += std::string("<span class=\"") + s.css + "\">&#9679;</span> " + s.legend + " &nbsp; ";
        }
        page += std::string("<span style=\"color:") + kDisplayColour + "\">&#9679;</span> displays drawn</p>\n";
        page += TimelineSvg(in);
        // The same bound and the same sum as in TimelineSvg, which drops the marks beyond it; the
        // note is true only while the two agree.
        if (in.events.size() + in.displays.size() > kMaxMarks)
            page += "<p class=\"note\">The time axis shows the first " + std::to_string(kMaxMarks) + " of " +
                    std::to_string(in.events.size() + in.displays.size()) + "; the table has every event.</p>\n";
        if (in.events.empty()) {
            page += std::string("<p id=\"no-events\">No event besides the displays: ") + none + ".</p>\n";
        } else {
            page += "<table id=\"events\"><tr><th>time</th><th>vessel</th><th>what</th></tr>\n";
            // The rows follow the order of in.events and are not sorted here, unlike the marks on
            // the axis, so the caller should hand the events over in time order.
            for (const ReportEvent& e : in.events)
                page += std::string("<tr class=\"") + StyleOf(e.kind).css + "\"><td>" + Seconds(e.time_s) +
                        "</td><td>" + HtmlEscaped(e.vessel) + "</td><td>" + HtmlEscaped(e.what) + "</td></tr>\n";
            page += "</table>\n";
        }
    }
    if (in.eventsLeftOut > 0)
        page += "<p class=\"note\">" + std::to_string(in.eventsLeftOut) +
                " more events were not noted: the run keeps room for a bounded number.</p>\n";
    page += "</section>\n";
}

// Stops at the first picture that fails, with Picture's reason in error and the section left
// unclosed in page; ReportPage then returns false too.
bool DisplaysSection(const ReportInputs& in, std::string& page, std::string& error)
{
    page += "<section id=\"displays\"><h2>The displays</h2>\n";
    if (in.displays.empty()) page += "<p>No display was drawn (see --hud).</p>\n";
    for (const ReportPicture& p : in.displays)
        if (!Picture(p, true, page, error)) return false;
    page += "</section>\n";
    return true;
}

// Shows the interactive plots or, without them, the pictures; the notes on vessels without a plot
// come after either.
bool PlotsSection(const ReportInputs& in, std::string& page, std::string& error)
{
    page += "<section id=\"plots\"><h2>Telemetry</h2>\n";
    // This is finished HTML and goes in unescaped, so whoever builds it has to escape the names in
    // it.
    if (!in.interactivePlots.empty()) page += in.interactivePlots;
    if (in.plots.empty() && in.interactivePlots.empty())
        page += "<p id=\"no-plots\">No plots were drawn: " +
                HtmlEscaped(in.noPlotsWhy.empty() ? "none were asked for (see --sample and --plot)" : in.noPlotsWhy) +
                ".</p>\n";
    // With interactive plots the test ends before Picture is called: the files are not read, they
    // add nothing to the page's size, and an unreadable one cannot make the page fail.
    for (const ReportPicture& p : in.plots)
        if (in.interactivePlots.empty() && !Picture(p, false, page, error)) return false;
    // Lists such as this one and the next are those UnplottedVessels (plots.h) fills. The
    // quantities named in the text are fixed words, to be kept in step with the columns plotted.
    if (!in.stillVessels.empty())
        page += "<p id=\"still-vessels\">No plot for " + HtmlEscaped(ListedWords(in.stillVessels)) + ": none of " +
                (in.stillVessels.size() == 1 ? "its" : "their") +
                " plotted values (altitude, speed, battery, propellant, transfer received, sun tracking) changed "
                "during the run.</p>\n";
    if (!in.onceSampled.empty())
        page +=
            "<p id=\"once-sampled\">No plot for " + HtmlEscaped(ListedWords(in.onceSampled)) + ": sampled once.</p>\n";
    page += "</section>\n";
    return true;
}

// An empty report is taken to mean that no transfer was completed. Otherwise its text is shown as
// it stands, subject to PreText's bound.
void TransmissionSection(const ReportInputs& in, std::string& page)
{
    page += "<section id=\"transmission\"><h2>Transmission report</h2>\n";
    page += in.transmissionReport.empty() ? "<p>No transfer was completed in this run.</p>\n"
                                          : "<pre>" + PreText(in.transmissionReport) + "</pre>\n";
    page += "</section>\n";
}

// A long scenario is cut by PreText with a note, which bounds what this section adds to the page.
void ScenarioSection(const ReportInputs& in, std::string& page)
{
    page += "<section id=\"scenario\"><h2>The saved scenario (final.scn)</h2>\n<pre>" + PreText(in.finalScenario) +
            "</pre></section>\n";
}

}  // namespace

// Carries the run's own events over one for one, in their order, all of the Vessel kind. Events of
// the other kinds do not come from here.
std::vector<ReportEvent> VesselEvents(const RunEvents& events)
{
    std::vector<ReportEvent> out;
    out.reserve(events.size());
    for (const RunEvent& e : events) out.push_back(ReportEvent{e.simt_s, EventKind::Vessel, e.vessel, e.what});
    return out;
}

// 51544.5 gives "2000-01-01 12:00:00". The date is rounded to whole seconds, and ERFA carries a
// rounding up at midnight into the next day.
std::string CalendarDate(double mjd)
{
    int y = 0, mo = 0, d = 0, hmsf[4] = {};
    // ERFA takes a Julian date in two parts: ERFA_DJM0 is the zero of the MJD, and passing mjd
    // separately keeps its precision. Under "TT" no leap seconds come into it. A status other than
    // 0 means the date could not be converted, and the fields are not used.
    if (eraD2dtf("TT", 0, ERFA_DJM0, mjd, &y, &mo, &d, hmsf) != 0) return "no calendar date";
    char buf[48];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", y, mo, d, hmsf[0], hmsf[1], hmsf[2]);
    return buf;
}

// Turns three bytes into four characters of six bits each, without line breaks, as a data URL in
// the page needs it.
std::string Base64(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    // Four characters for each group of three bytes begun, so the string does not grow on the way:
    // 5 bytes need (5 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round to a huge number for fewer than
    // two bytes.
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    // One or two bytes are left over; the missing ones count as zero and are marked by =. "M"
    // gives "TQ==", "Ma" gives "TWE=". When the length is a multiple of three, nothing is added.
    if (i < bytes.size()) {
        unsigned n = static_cast<unsigned char>(bytes[i]) << 16;
        if (i + 1 < bytes.size()) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += i + 1 < bytes.size() ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

// The single quote is left as it is, so an attribute holding such text must be in double quotes,
// as they are here. Escape a text once only: a second pass would turn the ampersands of the
// entities into text.
std::string HtmlEscaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// A file that cannot be read gives "", just like an empty one, and a text cut at maxBytes is not
// marked as cut. A caller that must tell these apart uses ReadRegularFile itself, as Picture does.
std::string ReadFileFrom(const std::string& path, std::uintmax_t offset, std::size_t maxBytes)
{
    FileText file = ReadRegularFile(path, offset, maxBytes);
    return file.status == FileText::kRead ? std::move(file.text) : std::string();
}

// Replaces whatever page held. After a false return page holds only the part built so far, without
// its closing tags, so it should not be written out as a report.
bool ReportPage(const ReportInputs& in, std::string& page, std::string& error)
{
    // The class names and ids in this style sheet are those the sections write, and the k- colours
    // repeat StyleOf's; rename or recolour them together.
    page =
        "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Mission report: " +
        HtmlEscaped(in.scenario) +
        "</title>\n<style>\n"
        "body{font-family:sans-serif;margin:2em auto;max-width:1040px;color:#222}\n"
        "h1{font-size:1.6em}h2{border-bottom:1px solid #ccc;padding-bottom:.2em;margin-top:1.6em}\n"
        "figure{display:inline-block;margin:.5em;vertical-align:top}img{max-width:100%;height:auto;"
        "border:1px solid #999}\n"
        "figcaption{font-size:.9em;color:#444}.note{font-size:.9em;color:#444}\n"
        ".zoom{display:block;cursor:zoom-in}.zoom input{position:absolute;opacity:0;width:1px;height:1px}\n"
        ".zoom .frame{display:block}#displays .zoom img{width:480px}\n"
        ".zoom input:focus-visible+.frame img{outline:3px solid #2060b0}\n"
        ".zoom input:checked+.frame{position:fixed;top:0;left:0;right:0;bottom:0;z-index:10;overflow:auto;"
        "background:rgba(0,0,0,.92);cursor:zoom-out;padding:1em;box-sizing:border-box;text-align:center}\n"
        "#displays .zoom input:checked+.frame img{width:auto;max-width:none}\n"
        "pre{background:#f4f4f4;padding:.8em;overflow:auto;max-height:32em;font-size:.85em}\n"
        "table{border-collapse:collapse}td,th{padding:.2em .8em;border-bottom:1px solid #ddd;text-align:left;"
        "vertical-align:top}#events td:first-child{white-space:nowrap}\n"
        ".how th{font-weight:normal;color:#555;white-space:nowrap}.how code{word-break:break-all}\n"
        ".k-vessel td:first-child,.legend .k-vessel{color:#b03030}.k-key td:first-child,.legend .k-key{color:#7a3db8}\n"
        ".k-light td:first-child,.legend .k-light{color:#707070}.k-link td:first-child,.legend .k-link{color:#208040}\n"
        ".k-transfer td:first-child,.legend .k-transfer{color:#c05800}.legend{font-size:.9em}\n"
        "</style></head><body>\n<h1>Mission report</h1>\n";
    SummarySection(in, page);
    page += WarningsSection(in.runWarnings);
    HowSection(in, page);
    TimelineSection(in, page);
    // Finished HTML like interactivePlots: inserted unescaped and without a section around it.
    page += in.flight;
    // The displays come first; if one of them fails, the plots are not tried and error keeps the
    // first reason.
    if (!DisplaysSection(in, page, error) || !PlotsSection(in, page, error)) return false;
    TransmissionSection(in, page);
    ScenarioSection(in, page);
    // The scripts stand at the end of the body, so the elements they work on already exist when
    // they run.
    page += in.scripts + "</body></html>\n";
    return true;
}

}  // namespace vhost
