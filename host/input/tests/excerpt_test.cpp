// excerpt_test.cpp - the one rule by which a message shows input: printable,
// bounded, every other byte escaped; and text that follows the rule passes
// it again unchanged, so that whole messages can be put through it.
#include <gtest/gtest.h>

#include <string>

#include "input/input_error.h"
#include "input/text.h"

namespace {

TEST(Excerpt, ShowsPrintableTextAndEscapesEveryOtherByteWithinItsBound)
{
    const struct {
        std::string in;
        std::size_t max;
        const char* out;
    } cases[] = {
        {"Stargazer", 60, "Stargazer"},
        {"\x1b[2Jgone", 60, "\\x1b[2Jgone"},
        {"tab\there\r\n", 60, "tab\\there\\r\\n"},
        {std::string("a\0b", 3), 60, "a\\x00b"},
        {"\xc3\xa9t\xc3\xa9", 60, "\\xc3\\xa9t\\xc3\\xa9"},
        {"\x7f\x80\xff", 60, "\\x7f\\x80\\xff"},
        {std::string(61, 'x'), 60, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."},
        {"abcdef", 6, "abcdef"},
        {"abcdefg", 6, "abcdef..."},
        // An escape is never cut in half.
        {"abcd\x1b", 6, "abcd..."},
        {"", 60, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(vhost::Excerpt(c.in, c.max), c.out) << c.in;
        // Passed through again (a message made of excerpts), it stays.
        EXPECT_EQ(vhost::Excerpt(vhost::Excerpt(c.in, c.max), c.max + 3), c.out) << c.in;
    }
    EXPECT_EQ(vhost::Excerpt(std::string(300, 'n')).size(), vhost::kMaxExcerptLength + 3);
    EXPECT_EQ(vhost::PathExcerpt(std::string(300, 'p')).size(), vhost::kMaxPathExcerptLength + 3);
}

TEST(Excerpt, AFilesPathInAnInputErrorFollowsTheRule)
{
    const vhost::InputError e("/tmp/\x1b[2J.scn", 3, "what");
    EXPECT_EQ(std::string(e.what()), "/tmp/\\x1b[2J.scn:3: what");
    EXPECT_EQ(e.File(), "/tmp/\x1b[2J.scn");
}

}  // namespace
