// text.h - the small text helpers the host's readers share: scenario files,
// key scripts, class configuration files, options.
#ifndef VHOST_TEXT_H
#define VHOST_TEXT_H

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vhost {

// A blank as isspace sees it in the C locale (the program keeps that one):
// space, tab, line feed, vertical tab, form feed, carriage return.
inline bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
// The text without its leading and trailing blanks (spaces, tabs, line breaks).
std::string Trim(const std::string& s);
// The same, as a view into s.
std::string_view TrimView(std::string_view s);
// The text in lower case (ASCII letters only).
std::string Lower(const std::string& s);
// An ASCII letter in lower case; any other character as it is.
inline char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
// Equal without regard to the case of ASCII letters.
bool EqualNoCase(std::string_view a, std::string_view b);
// A hash of the text that is the same for texts EqualNoCase finds equal.
std::size_t HashNoCase(std::string_view s);
// The items as a sentence lists them: "a, b and c" (last: the word before
// the last item, " or " say); "" for none.
std::string ListedWords(const std::vector<std::string>& items, const char* last = " and ");
// A whole text that is one finite number (strtod's syntax, nothing before or
// after it); out is unchanged otherwise.
bool ParseNumber(const std::string& text, double& out);
// The shortest text that reads back (strtod, ParseNumber) as exactly x,
// in plain decimals from 1e-4 to 1e16: 0.5, 7000000, 0.0001, 1e-05,
// 1e+308; -0 is written 0.  Non-finite values are written as
// nan, inf and -inf.
std::string FormatNumber(double x);
// Appends FormatNumber(x) to out (no text of its own made).
void FormatNumberTo(std::string& out, double x);
// The place of the first control character in s (a byte below 0x20 other
// than tab, or 0x7f), or npos.  Lines the host writes back as it read them
// must hold none: a carriage return or form feed in them could read back as
// another line or another text.
std::size_t FindControl(std::string_view s);

// ---- Quoting input in messages ----------------------------------------------

// The longest excerpt of input text a message quotes (a line's content, a
// name, an option's value).
constexpr std::size_t kMaxExcerptLength = 60;
// The longest path a message shows.
constexpr std::size_t kMaxPathExcerptLength = 240;
// The longest message the program writes to a terminal.
constexpr std::size_t kMaxMessageLength = 1000;
// Input as a message may show it on a terminal, the one rule for every
// piece of input a message echoes (file content, names, paths, option
// values) and for whole messages: printable ASCII as it is, every other
// byte escaped (\t, \r, \n, \xNN), cut after maxLength characters with
// "..." appended.  Text that follows the rule is left as it is, so that a
// message of excerpts may be passed through again.
std::string Excerpt(const std::string& s, std::size_t maxLength = kMaxExcerptLength);
// A path in a message: Excerpt(path, kMaxPathExcerptLength).
std::string PathExcerpt(const std::string& path);

}  // namespace vhost

#endif  // VHOST_TEXT_H
