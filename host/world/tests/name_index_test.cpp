// name_index_test.cpp - the index of records by name without regard to case:
// lookups of many names through growth, and removals in the middle of runs
// of colliding entries (the following entries move back and stay found).
#include <gtest/gtest.h>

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

}  // namespace
}  // namespace host_tests
