// text.cpp - the host's shared text helpers.
#include "text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace vhost {

std::string Trim(const std::string& s) { return std::string(TrimView(s)); }

std::string_view TrimView(std::string_view s)
{
    std::size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    return s.substr(b, e - b);
}

std::string ListedWords(const std::vector<std::string>& items, const char* last)
{
    std::string out;
    for (std::size_t i = 0; i < items.size(); ++i)
        out += (i == 0 ? "" : i + 1 == items.size() ? last : ", ") + items[i];
    return out;
}

std::string Lower(const std::string& s)
{
    std::string out = s;
    for (char& c : out) c = LowerAscii(c);
    return out;
}

namespace {

// Eight bytes of text as one word (the bytes past the end are zero) and the
// same word with its ASCII capitals lowered, eight letters at a time: a
// byte's top bit marks it as at least 'A' and as past 'Z' after two
// additions that cannot carry between bytes; bytes of 128 and over stay.
std::uint64_t LoadWord(const char* p, std::size_t n)
{
    std::uint64_t w = 0;
    std::memcpy(&w, p, n < 8 ? n : 8);
    return w;
}

std::uint64_t LowerWord(std::uint64_t w)
{
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x80 * kOnes;
    const std::uint64_t low7 = w & ~kHigh;
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;
    const std::uint64_t pastZ = low7 + (0x80 - 'Z' - 1) * kOnes;
    const std::uint64_t capital = atLeastA & ~pastZ & ~w & kHigh;
    return w | (capital >> 2);  // 'a' - 'A' is 0x20
}

}  // namespace

bool EqualNoCase(std::string_view a, std::string_view b)
{
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    for (std::size_t i = 0; i < n; i += 8) {
        const std::uint64_t wa = LoadWord(a.data() + i, n - i), wb = LoadWord(b.data() + i, n - i);
        if (wa != wb && LowerWord(wa) != LowerWord(wb)) return false;
    }
    return true;
}

std::size_t HashNoCase(std::string_view s)
{
    // Multiplicative hashing of the lowered text eight bytes at a time, the
    // length folded in so that trailing zero bytes still count.
    std::uint64_t h = 14695981039346656037ull ^ s.size();
    for (std::size_t i = 0; i < s.size(); i += 8) {
        h ^= LowerWord(LoadWord(s.data() + i, s.size() - i));
        h *= 0x9E3779B97F4A7C15ull;
        h ^= h >> 29;
    }
    return static_cast<std::size_t>(h ^ (h >> 32));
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
    std::string out;
    FormatNumberTo(out, x);
    return out;
}

void FormatNumberTo(std::string& out, double x)
{
    if (x == 0) {
        out += '0';  // -0 too
        return;
    }
    // Plain decimals for the numbers a scenario usually holds (7000000 rather
    // than 7e+06), the shortest of both forms for very large or small ones.
    // Either way the fewest digits that read back as exactly x.  The longest
    // plain form here is 23 characters (-0.00012345678901234567), the longest
    // other one 24 (-2.2250738585072014e-308).
    std::array<char, 48> buf;
    const double a = std::fabs(x);
    const bool plain = a >= 1e-4 && a < 1e16;
    const std::to_chars_result r = plain
                                       ? std::to_chars(buf.data(), buf.data() + buf.size(), x, std::chars_format::fixed)
                                       : std::to_chars(buf.data(), buf.data() + buf.size(), x);
    if (r.ec != std::errc()) {
        out += std::isnan(x) ? "nan" : (x < 0 ? "-inf" : "inf");
        return;
    }
    out.append(buf.data(), r.ptr);
}

std::size_t FindControl(std::string_view s)
{
    for (std::size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if ((c < 0x20 && c != '\t') || c == 0x7f) return i;
    }
    return std::string_view::npos;
}

std::string Excerpt(const std::string& s, std::size_t maxLength)
{
    static const char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(std::min(s.size(), maxLength) + 3);
    for (const char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        char shown[4] = {'\\', 0, 0, 0};
        std::size_t n = 2;
        if (c == '\t') {
            shown[1] = 't';
        } else if (c == '\r') {
            shown[1] = 'r';
        } else if (c == '\n') {
            shown[1] = 'n';
        } else if (c >= 0x20 && c < 0x7f) {
            shown[0] = ch;
            n = 1;
        } else {
            shown[1] = 'x';
            shown[2] = kHex[c >> 4];
            shown[3] = kHex[c & 15];
            n = 4;
        }
        if (out.size() + n > maxLength) return out + "...";
        out.append(shown, n);
    }
    return out;
}

std::string PathExcerpt(const std::string& path) { return Excerpt(path, kMaxPathExcerptLength); }

}  // namespace vhost
