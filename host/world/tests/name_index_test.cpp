// name_index_test.cpp - the index of records by name without regard to case:
// lookups of many names through growth, and removals in the middle of runs
// of colliding entries (the following entries move back and stay found).
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "world/name_index.h"

namespace host_tests {
namespace {

TEST(NameIndexTest, FindsEveryNameWithoutCaseThroughGrowthAndRemovals)
{
    constexpr int kNames = 2000;
    std::vector<int> records(kNames);
    vhost::NameIndex<int> index;
    auto name = [](int i) { return "Vessel-" + std::to_string(i); };
    for (int i = 0; i < kNames; ++i) index.Set(name(i), &records[i]);
    ASSERT_EQ(index.size(), static_cast<std::size_t>(kNames));

    // Every third name removed, each by a spelling in other case.
    for (int i = 0; i < kNames; i += 3) index.Erase("VESSEL-" + std::to_string(i), &records[i]);
    for (int i = 0; i < kNames; ++i) {
        int* expected = i % 3 == 0 ? nullptr : &records[i];
        EXPECT_EQ(index.Find(name(i)), expected) << name(i);
        EXPECT_EQ(index.Find("vessel-" + std::to_string(i)), expected) << name(i);
    }
    EXPECT_EQ(index.size(), static_cast<std::size_t>(kNames - (kNames + 2) / 3));

    // Removing a name that holds another record keeps it; names that differ
    // in more than case are different names.
    int other = 0;
    index.Erase("Vessel-1", &other);
    EXPECT_EQ(index.Find("Vessel-1"), &records[1]);
    index.Set("vessel-1", &other);
    EXPECT_EQ(index.Find("VESSEL-1"), &other);
    EXPECT_EQ(index.Find("Vessel-1 "), nullptr);
    EXPECT_EQ(index.Find("Vessel_1"), nullptr);
    EXPECT_EQ(index.Find(""), nullptr);
}

TEST(NameIndexTest, CaseBlindEqualityAndHashAgreeOnAsciiLettersOnly)
{
    struct Case {
        const char* a;
        const char* b;
        bool equal;
    };
    const Case cases[] = {
        {"Stargazer", "STARGAZER", true},
        {"baylid", "Baylid", true},
        {"Moon", "Moon", true},
        {"@[`{", "@[`{", true},
        {"@", "`", false},
        {"[", "{", false},
        {"Earth", "Earth2", false},
        {"", "", true},
        // Past the first eight bytes, and bytes of 128 and over that differ
        // from each other as a capital from its small letter.
        {"Landerbase-Cargo-ZONE", "landerbase-cargo-zone", true},
        {"Landerbase-Cargo-Zone", "Landerbase-Cargo-Zonf", false},
        {"\xC1\xDA", "\xE1\xFA", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(vhost::EqualNoCase(c.a, c.b), c.equal) << c.a << " " << c.b;
        if (c.equal) {
            EXPECT_EQ(vhost::HashNoCase(c.a), vhost::HashNoCase(c.b)) << c.a;
        }
    }
}

// Text found in an image's unwritten part: literals and constant arrays are,
// the stack, the heap and writable arrays are not.
char g_writableName[] = "Earth";
const char g_constantName[] = "Moon";

TEST(NameLookupCacheTest, KnowsWhichTextIsNeverWritten)
{
    char stack[] = "Earth";
    const std::string heap = "Earth";
    struct Case {
        const void* text;
        bool unwritten;
    };
    const Case cases[] = {
        {"Earth", true}, {g_constantName, true}, {stack, false}, {heap.c_str(), false}, {g_writableName, false}};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(vhost::ProgramImages::Unwritten(cases[i].text, 5), cases[i].unwritten) << i;
    }
}

// A buffer rewritten between two lookups is compared again; a literal's
// answer holds while the generation and the images' epoch do.
TEST(NameLookupCacheTest, AnswersOnlyTheTextItKept)
{
    vhost::NameLookupCache<int> cache;
    int earth = 1, moon = 2;
    int* found = nullptr;
    char buffer[16] = "Earth";
    cache.Store(buffer, 7, &earth);
    EXPECT_FALSE(cache.FindUncompared(buffer, 7, found));  // a buffer is always compared
    ASSERT_TRUE(cache.Find(buffer, 7, found));
    EXPECT_EQ(found, &earth);
    std::strcpy(buffer, "Moon");
    EXPECT_FALSE(cache.Find(buffer, 7, found));
    cache.Store(buffer, 7, &moon);
    std::strcpy(buffer, "Earth");
    EXPECT_FALSE(cache.Find(buffer, 7, found));

    const char* literal = "Moon";
    cache.Store(literal, 7, &moon);
    found = nullptr;
    ASSERT_TRUE(cache.Find(literal, 7, found));
    EXPECT_EQ(found, &moon);
    found = nullptr;
    ASSERT_TRUE(cache.FindUncompared(literal, 7, found));
    EXPECT_EQ(found, &moon);
    EXPECT_FALSE(cache.Find(literal, 8, found));
    EXPECT_FALSE(cache.FindUncompared(literal, 8, found));
    // After an image is unloaded the literal's text is compared again (and
    // still found, being the same).
    const std::uint64_t epoch = vhost::ProgramImages::Epoch();
    vhost::ProgramImages::NoteUnloaded();
    EXPECT_NE(vhost::ProgramImages::Epoch(), epoch);
    EXPECT_FALSE(cache.FindUncompared(literal, 7, found));
    found = nullptr;
    ASSERT_TRUE(cache.Find(literal, 7, found));
    EXPECT_EQ(found, &moon);
}

}  // namespace
}  // namespace host_tests
