// call_expect.h - comparing the calls in the log with the expected ones:
// the count first, then entry i.
//
// An expected call is written as its text ("SetAnimation(4, 0.2)", the text
// form of call_log.h), or by name and tagged values, where numbers are
// compared exactly or within a stated tolerance:
//
//   ExpectCalls(Log().CallsInside("SG", "clbkPostStep"),
//               {"oapiGetGbodyByName(\"Sun\")",
//                ExpectedCall("SetAnimation", {Arg::Integer(0), Arg::Number(0.1)}, 1e-12)});
#ifndef VHOST_TESTING_CALL_EXPECT_H
#define VHOST_TESTING_CALL_EXPECT_H

#include <initializer_list>
#include <string>
#include <vector>

#include "calls/call_log.h"

namespace vhost::test {

class ExpectedCall {
public:
    // A call whose text is text.
    ExpectedCall(const char* text) : text_(text) {}
    ExpectedCall(std::string text) : text_(std::move(text)) {}
    // A call of that name with those arguments, numbers within tol (0:
    // exactly).
    ExpectedCall(std::string name, std::vector<Arg> args, double tol = 0)
        : typed_(true), name_(std::move(name)), args_(std::move(args)), tol_(tol)
    {
    }

    bool Matches(const Call& call) const;
    // The expected call as a text, with the tolerance if there is one.
    std::string Describe() const;

private:
    bool typed_ = false;
    std::string text_;
    std::string name_;
    std::vector<Arg> args_;
    double tol_ = 0;
};

// Checks that actual holds as many calls as expected (fatal for the caller's
// comparison when it does not) and that call i matches expected entry i.
void ExpectCalls(const std::vector<Call>& actual, const std::vector<ExpectedCall>& expected);
void ExpectCalls(const std::vector<Call>& actual, std::initializer_list<ExpectedCall> expected);
// The same for a table of texts.
void ExpectCalls(const std::vector<Call>& actual, const std::vector<std::string>& expected);

// The calls of actual whose name is one of names, in order.
std::vector<Call> CallsNamed(const std::vector<Call>& actual, const std::vector<std::string>& names);

}  // namespace vhost::test

#endif  // VHOST_TESTING_CALL_EXPECT_H
