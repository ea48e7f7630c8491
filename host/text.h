// text.h - the small text helpers the host's readers share: scenario files,
// key scripts, class configuration files, options.
#ifndef VHOST_TEXT_H
#define VHOST_TEXT_H

#include <string>

namespace vhost {

// The text without its leading and trailing blanks (spaces, tabs, line breaks).
std::string Trim(const std::string& s);
// The text in lower case (ASCII letters only).
std::string Lower(const std::string& s);
// Equal without regard to the case of ASCII letters.
bool EqualNoCase(const std::string& a, const std::string& b);
// A whole text that is one finite number (strtod's syntax, nothing before or
// after it); out is unchanged otherwise.
bool ParseNumber(const std::string& text, double& out);
// The shortest text that reads back (strtod, ParseNumber) as exactly x,
// in plain decimals from 1e-4 to 1e16: 0.5, 7000000, 0.0001, 1e-05,
// 1e+308; -0 is written 0.  Non-finite values are written as
// nan, inf and -inf.
std::string FormatNumber(double x);

}  // namespace vhost

#endif  // VHOST_TEXT_H
