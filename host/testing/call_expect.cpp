// call_expect.cpp - the count first, then entry i.
#include "call_expect.h"

#include <algorithm>
#include <cstdio>

#include <gtest/gtest.h>

namespace vhost::test {

// Compares logged calls with expected ones and reports the differences through GoogleTest. The
// ExpectCalls overloads all end in one shared routine, which checks the count before it indexes
// either list. The expected entry then decides each match, by whole text or by name, argument
// count and values, and describes itself for the failure message.
bool ExpectedCall::Matches(const Call& call) const
{
    if (!typed_) return call.Text() == text_;
    if (call.name != name_ || call.args.size() != args_.size()) return false;
    for (std::size_t i = 0; i < args_.size(); ++i) {
        if (!call.args[i].Matches(args_[i], tol_)) return false;
    }
    return true;
}

std::string ExpectedCall::Describe() const
{
    if (!typed_) return text_;
    // A temporary Call with an empty vessel name lends its Text(), so a typed entry reads in the
    // same format as the logged call printed beside it.
    Call call{Call::HostCall, "", name_, args_};
    std::string text = call.Text();
    if (tol_ != 0) {
        char buf[48];
        std::snprintf(buf, sizeof buf, " within %g", tol_);
        text += buf;
    }
    return text;
}

namespace {

// The count, fatal for the comparison, then each entry.
void Compare(const std::vector<Call>& actual, const ExpectedCall* expected, std::size_t count)
{
    // ASSERT_EQ returns from Compare alone: with 2 calls against 3 expected, the loop never reads
    // actual[2], and the calling test goes on.
    ASSERT_EQ(actual.size(), count) << "calls: " << ::testing::PrintToString(TextsOf(actual));
    for (std::size_t i = 0; i < count; ++i) {
        EXPECT_TRUE(expected[i].Matches(actual[i]))
            << "call " << i << ": " << actual[i].Text() << "\n  expected: " << expected[i].Describe();
    }
}

}  // namespace

void ExpectCalls(const std::vector<Call>& actual, const std::vector<ExpectedCall>& expected)
{
    Compare(actual, expected.data(), expected.size());
}

void ExpectCalls(const std::vector<Call>& actual, std::initializer_list<ExpectedCall> expected)
{
    Compare(actual, expected.begin(), expected.size());
}

void ExpectCalls(const std::vector<Call>& actual, const std::vector<std::string>& expected)
{
    ExpectCalls(actual, std::vector<ExpectedCall>(expected.begin(), expected.end()));
}

std::vector<Call> CallsNamed(const std::vector<Call>& actual, const std::vector<std::string>& names)
{
    std::vector<Call> found;
    for (const Call& c : actual) {
        if (std::find(names.begin(), names.end(), c.name) != names.end()) found.push_back(c);
    }
    return found;
}

}  // namespace vhost::test
