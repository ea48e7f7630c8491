// report_page.cpp - the run's report page (report_page.h).
#include "report_page.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "input/regular_file.h"
#include "input/text.h"

namespace vhost {

namespace {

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
    return HtmlEscaped(text.substr(0, kMaxText)) + "\n[... the first " + std::to_string(kMaxText) + " of " +
           std::to_string(text.size()) + " bytes are shown]";
}

bool Picture(const ReportPicture& p, std::string& html, std::string& error)
{
    // Read into the room the picture takes, up to the bound.
    const FileText file = ReadRegularFile(p.path, 0, kMaxPictureBytes);
    if (file.status != FileText::kRead || file.text.empty() || file.cut) {
        error = "cannot read " + PathExcerpt(p.path) + " for the report page: " +
                (file.cut           ? "larger than " + std::to_string(kMaxPictureBytes >> 20) + " MiB"
                 : file.why.empty() ? std::string("empty")
                                    : file.why);
        return false;
    }
    const std::string& bytes = file.text;
    html += "<figure><img alt=\"" + HtmlEscaped(p.caption) + "\" src=\"data:image/png;base64," + Base64(bytes) +
            "\"><figcaption>" + HtmlEscaped(p.caption) + "</figcaption></figure>\n";
    return true;
}

// The events and displays as marks on a time axis.
std::string TimelineSvg(const ReportInputs& in)
{
    const double w = 1000, left = 20, right = 20;
    const double t0 = in.start_s, t1 = in.end_s > in.start_s ? in.end_s : in.start_s + 1;
    auto X = [&](double t) { return left + (t - t0) / (t1 - t0) * (w - left - right); };
    const std::size_t rows = in.events.size() + in.displays.size();
    const double h = 50 + 18.0 * static_cast<double>(rows);
    char buf[256];
    std::snprintf(buf, sizeof buf,
                  "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"%.0f\" height=\"%.0f\" role=\"img\">"
                  "<line x1=\"%.1f\" y1=\"30\" x2=\"%.1f\" y2=\"30\" stroke=\"#333\"/>",
                  w, h, left, w - right);
    std::string svg = buf;
    for (int i = 0; i <= 10; ++i) {
        const double t = t0 + (t1 - t0) * i / 10;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"26\" x2=\"%.1f\" y2=\"34\" stroke=\"#333\"/>"
                      "<text x=\"%.1f\" y=\"20\" font-size=\"11\" text-anchor=\"middle\">%.0f s</text>",
                      X(t), X(t), X(t), t);
        svg += buf;
    }
    double y = 50;
    auto mark = [&](double t, const std::string& label, const char* colour) {
        const double x = X(t);
        const bool leftSide = x > w * 0.6;
        std::snprintf(buf, sizeof buf,
                      "<line x1=\"%.1f\" y1=\"30\" x2=\"%.1f\" y2=\"%.1f\" stroke=\"%s\" stroke-dasharray=\"2,2\"/>"
                      "<circle cx=\"%.1f\" cy=\"%.1f\" r=\"4\" fill=\"%s\"/><text x=\"%.1f\" y=\"%.1f\" "
                      "font-size=\"12\" text-anchor=\"%s\">",
                      x, x, y, colour, x, y, colour, leftSide ? x - 8 : x + 8, y + 4, leftSide ? "end" : "start");
        svg += buf + HtmlEscaped(label) + "</text>";
        y += 18;
    };
    for (const RunEvent& e : in.events) mark(e.simt_s, Seconds(e.simt_s) + "  " + e.vessel + ": " + e.what, "#b03030");
    for (const ReportPicture& d : in.displays) mark(d.time_s, Seconds(d.time_s) + "  " + d.caption, "#2060b0");
    return svg + "</svg>\n";
}

}  // namespace

std::string Base64(const std::string& bytes)
{
    static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    for (; i + 2 < bytes.size(); i += 3) {
        const unsigned n = (static_cast<unsigned char>(bytes[i]) << 16) |
                           (static_cast<unsigned char>(bytes[i + 1]) << 8) | static_cast<unsigned char>(bytes[i + 2]);
        out += kAlphabet[(n >> 18) & 63];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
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

std::uintmax_t FileSizeOrZero(const std::string& path) { return RegularFileSize(path); }

std::string ReadFileFrom(const std::string& path, std::uintmax_t offset, std::size_t maxBytes)
{
    FileText file = ReadRegularFile(path, offset, maxBytes);
    return file.status == FileText::kRead ? std::move(file.text) : std::string();
}

bool ReportPage(const ReportInputs& in, std::string& page, std::string& error)
{
    page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n<title>Mission report: " +
           HtmlEscaped(in.scenario) +
           "</title>\n<style>\n"
           "body{font-family:sans-serif;margin:2em auto;max-width:1040px;color:#222}\n"
           "h1{font-size:1.6em}h2{border-bottom:1px solid #ccc;padding-bottom:.2em;margin-top:1.6em}\n"
           "figure{display:inline-block;margin:.5em;vertical-align:top}img{max-width:100%;border:1px solid #999}\n"
           "#displays img{width:480px}figcaption{font-size:.9em;color:#444}\n"
           "pre{background:#f4f4f4;padding:.8em;overflow:auto;max-height:32em;font-size:.85em}\n"
           "table{border-collapse:collapse}td,th{padding:.2em .8em;border-bottom:1px solid #ddd;text-align:left}\n"
           "</style></head><body>\n<h1>Mission report</h1>\n";
    page += "<section id=\"summary\"><h2>The run</h2>\n<p>Scenario <code>" + HtmlEscaped(in.scenario) +
            "</code>, flown from " + Seconds(in.start_s) + " to " + Seconds(in.end_s) + " of simulated time; " +
            std::to_string(in.events.size()) + " events.</p>\n";
    if (!in.description.empty()) page += "<p>" + HtmlEscaped(in.description) + "</p>\n";
    page += "<p>Vessels at the end:</p><ul>\n";
    for (const std::string& v : in.vessels) page += "<li>" + HtmlEscaped(v) + "</li>\n";
    page += "</ul></section>\n";

    page += "<section id=\"timeline\"><h2>What happened when</h2>\n" + TimelineSvg(in) +
            "<table><tr><th>time</th><th>vessel</th><th>what</th></tr>\n";
    for (const RunEvent& e : in.events)
        page += "<tr><td>" + Seconds(e.simt_s) + "</td><td>" + HtmlEscaped(e.vessel) + "</td><td>" +
                HtmlEscaped(e.what) + "</td></tr>\n";
    page += "</table></section>\n";

    page += "<section id=\"displays\"><h2>The displays</h2>\n";
    if (in.displays.empty()) page += "<p>No display was drawn (see --hud).</p>\n";
    for (const ReportPicture& p : in.displays)
        if (!Picture(p, page, error)) return false;
    page += "</section>\n<section id=\"plots\"><h2>Telemetry</h2>\n";
    if (in.plots.empty()) page += "<p>No plots were drawn (see --sample and --plot).</p>\n";
    for (const ReportPicture& p : in.plots)
        if (!Picture(p, page, error)) return false;
    page += "</section>\n<section id=\"transmission\"><h2>Transmission report</h2>\n";
    page += in.transmissionReport.empty() ? "<p>No transfer was completed in this run.</p>\n"
                                          : "<pre>" + PreText(in.transmissionReport) + "</pre>\n";
    page += "</section>\n<section id=\"scenario\"><h2>The saved scenario (final.scn)</h2>\n<pre>" +
            PreText(in.finalScenario) + "</pre></section>\n</body></html>\n";
    return true;
}

}  // namespace vhost
