// text.cpp - the host's shared text helpers.
#include "text.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vhost {

std::string Trim(const std::string& s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && std::isspace(static_cast<unsigned char>(s[b]))) ++b;
    while (e > b && std::isspace(static_cast<unsigned char>(s[e - 1]))) --e;
    return s.substr(b, e - b);
}

std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

bool EqualNoCase(const std::string& a, const std::string& b)
{
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

bool ParseNumber(const std::string& text, double& out)
{
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const double x = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(x)) return false;
    out = x;
    return true;
}

std::string FormatNumber(double x)
{
    if (x == 0) return "0";  // -0 too
    // Plain decimals for the numbers a scenario usually holds (7000000 rather
    // than 7e+06), the shortest of both forms for very large or small ones.
    // Either way the fewest digits that read back as exactly x.  The longest
    // plain form here is 23 characters (-0.00012345678901234567), the longest
    // other one 24 (-2.2250738585072014e-308).
    std::array<char, 48> buf;
    const double a = std::fabs(x);
    const bool plain = a >= 1e-4 && a < 1e16;
    const std::to_chars_result r = plain ? std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed)
                                         : std::to_chars(buf.data(), buf.data() + buf.size(), x);
    if (r.ec != std::errc()) return std::isnan(x) ? "nan" : (x < 0 ? "-inf" : "inf");
    return std::string(buf.data(), r.ptr);
}

}  // namespace vhost
