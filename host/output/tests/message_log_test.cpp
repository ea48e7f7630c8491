// message_log_test.cpp - the message log's lines, written at the end from
// the records noted during the run.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "output/message_log.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;

// Gives each test an empty folder of its own in the system's temporary folder, and a helper that
// takes a log through its whole life: open, note, write, read back.
class MessageLogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() /
               ("vhost-message-log-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // An earlier run with the same seed may have left this folder; its files would confuse the
        // checks for files that must not exist.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    std::string Path(const std::string& name) const { return (dir_ / name).string(); }

    // The lines the log writes after what was noted (note), read back.
    template <typename Noting>
    std::string Written(Noting note)
    {
        // The log is still alive when the working file is checked, so it is WriteLines that must
        // have removed it, not the log's destructor.
        vhost::MessageLog log;
        std::string error;
        EXPECT_TRUE(log.Open(Path("work"), error)) << error;
        note(log);
        std::FILE* out = std::fopen(Path("messages.log").c_str(), "wb");
        EXPECT_NE(out, nullptr);
        EXPECT_TRUE(log.WriteLines(out, error)) << error;
        std::fclose(out);
        EXPECT_FALSE(fs::exists(Path("work")));
        // Binary mode keeps the line ends as written, so the comparison covers them too.
        std::ifstream in(Path("messages.log"), std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    fs::path dir_;
};

// Also checks the number formats: 0.0005 rounds up to 0.001, a third after a million keeps three
// decimals, and negative and largest int values come through whole.
TEST_F(MessageLogTest, EachMessageIsALineInTheOrderNoted)
{
    const std::string text = Written([](vhost::MessageLog& log) {
        log.Note(4402.1, "Stargazer", "Outpost", 18, 0);
        log.Note(0.0005, "", "Outpost", 7, -3);  // no sender: "-"
        log.Note(1e6 + 1.0 / 3, "Outpost", "Stargazer", -1, 2147483647);
        log.Note(4402.2, "Stargazer", "Outpost", 18, 1);
    });
    EXPECT_EQ(text,
              "4402.100 Stargazer Outpost 18 0\n"
              "0.001 - Outpost 7 -3\n"
              "1000000.333 Outpost Stargazer -1 2147483647\n"
              "4402.200 Stargazer Outpost 18 1\n");
}

TEST_F(MessageLogTest, RecordsPastTheBufferComeBackInOrder)
{
    // Three buffers and a half, the names changing: every line as printf
    // gives it, in order.
    const std::size_t n = vhost::MessageLog::kBufferedRecords * 7 / 2;
    const char* const names[] = {"Stargazer", "Outpost", "a vessel with a long name", ""};
    std::string expected;
    // The sender changes with every record and the receiver with every third, so the pairs vary
    // across the buffer borders. The empty name is used only as a sender, where "-" stands for it.
    for (std::size_t i = 0; i < n; ++i) {
        char line[128];
        const char* sender = names[i % 4];
        std::snprintf(line, sizeof line, "%.3f %s %s %d %d\n", 0.1 * static_cast<double>(i), *sender ? sender : "-",
                      names[(i / 3) % 3], static_cast<int>(i % 50), static_cast<int>(i));
        expected += line;
    }
    const std::string text = Written([&](vhost::MessageLog& log) {
        for (std::size_t i = 0; i < n; ++i)
            log.Note(0.1 * static_cast<double>(i), names[i % 4], names[(i / 3) % 3], static_cast<int>(i % 50),
                     static_cast<int>(i));
    });
    EXPECT_EQ(text, expected);
}

// Both names have seven letters and lie at the same address, so a log that told names apart by
// pointer or length would print the wrong one. The return to Courier checks that a name seen
// before is found again.
TEST_F(MessageLogTest, ANameIsReadFromItsTextNotFromWhereItLies)
{
    // The same buffer holding another name at the next message.
    char name[16];
    const std::string text = Written([&](vhost::MessageLog& log) {
        std::strcpy(name, "Courier");
        log.Note(1, name, name, 1, 1);
        std::strcpy(name, "Outpost");
        log.Note(2, name, name, 2, 2);
        std::strcpy(name, "Courier");
        log.Note(3, name, "Outpost", 3, 3);
    });
    EXPECT_EQ(text, "1.000 Courier Courier 1 1\n2.000 Outpost Outpost 2 2\n3.000 Courier Outpost 3 3\n");
}

// The parent folder does not exist, so Open must fail with the path in its reason. WriteLines must
// then fail too; stdout only serves as a valid stream to pass.
TEST_F(MessageLogTest, AWorkingFileThatCannotBeMadeIsReported)
{
    vhost::MessageLog log;
    std::string error;
    EXPECT_FALSE(log.Open(Path("missing/work"), error));
    EXPECT_EQ(error.rfind("cannot write " + Path("missing/work"), 0), 0u) << error;
    EXPECT_FALSE(log.WriteLines(stdout, error));
}

}  // namespace
}  // namespace host_tests
