// report_page.cpp - the run's report page (report_page.h).
#include "report_page.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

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
    // A picture too large to embed is named instead: the page would be
    // unwieldy, and the file is beside it in OUT.
    const std::uintmax_t size = FileSizeOrZero(p.path);
    if (size > kMaxPicture) {
        html += "<figure><p>" + HtmlEscaped(std::filesystem::path(p.path).filename().string()) + " is " +
                std::to_string(size) + " bytes, more than the page embeds (" + std::to_string(kMaxPicture) +
                "): see the file beside this page</p><figcaption>" + HtmlEscaped(p.caption) +
                "</figcaption></figure>\n";
        return true;
    }
    const std::string bytes = ReadFileFrom(p.path, 0, kMaxPicture);
    if (bytes.empty()) {
        error = "cannot read " + p.path + " for the report page";
        return false;
    }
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

std::uintmax_t FileSizeOrZero(const std::string& path)
{
    std::error_code ec;
    const std::uintmax_t n = std::filesystem::file_size(path, ec);
    return ec ? 0 : n;
}

std::string ReadFileFrom(const std::string& path, std::uintmax_t offset, std::size_t maxBytes)
{
    std::ifstream in(path, std::ios::binary);
    const std::uintmax_t size = FileSizeOrZero(path);
    if (!in || size <= offset) return "";
    // A buffer of what there is to read, not of the bound.
    const std::size_t wanted = static_cast<std::size_t>(std::min<std::uintmax_t>(size - offset, maxBytes));
    in.seekg(static_cast<std::streamoff>(offset));
    std::string out(wanted, '\0');
    in.read(out.data(), static_cast<std::streamsize>(wanted));
    out.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return out;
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
    page += "</ul>";
    if (!in.warnings.empty()) {
        page += "\n<p>Warnings about the scenario:</p><ul class=\"warnings\">\n";
        for (const std::string& w : in.warnings) page += "<li>" + HtmlEscaped(w) + "</li>\n";
        page += "</ul>";
    }
    page += "</section>\n";
    page += WarningsSection(in.runWarnings);

    page += "<section id=\"timeline\"><h2>What happened when</h2>\n" + TimelineSvg(in) +
            "<table><tr><th>time</th><th>vessel</th><th>what</th></tr>\n";
    for (const RunEvent& e : in.events)
        page += "<tr><td>" + Seconds(e.simt_s) + "</td><td>" + HtmlEscaped(e.vessel) + "</td><td>" +
                HtmlEscaped(e.what) + "</td></tr>\n";
    page += "</table></section>\n" + in.flight;

    page += "<section id=\"displays\"><h2>The displays</h2>\n";
    if (in.displays.empty()) page += "<p>No display was drawn (see --hud).</p>\n";
    for (const ReportPicture& p : in.displays)
        if (!Picture(p, page, error)) return false;
    page += "</section>\n<section id=\"plots\"><h2>Telemetry</h2>\n";
    if (!in.interactivePlots.empty()) page += in.interactivePlots;
    if (in.plots.empty() && in.interactivePlots.empty())
        page += "<p>No plots were drawn (see --sample and --plot).</p>\n";
    for (const ReportPicture& p : in.plots)
        if (in.interactivePlots.empty() && !Picture(p, page, error)) return false;
    page += "</section>\n<section id=\"transmission\"><h2>Transmission report</h2>\n";
    page += in.transmissionReport.empty() ? "<p>No transfer was completed in this run.</p>\n"
                                          : "<pre>" + PreText(in.transmissionReport) + "</pre>\n";
    page += "</section>\n<section id=\"scenario\"><h2>The saved scenario (final.scn)</h2>\n<pre>" +
            PreText(in.finalScenario) + "</pre></section>\n" + in.scripts + "</body></html>\n";
    return true;
}

}  // namespace vhost
