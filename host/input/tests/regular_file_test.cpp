// regular_file_test.cpp - a file the host reads is read only when it is a
// regular file, never more than asked and never into more room than the
// file has; anything else in its place is refused at once, with what it is.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

#include "input/input_error.h"
#include "input/input_file.h"
#include "input/regular_file.h"

namespace {

namespace fs = std::filesystem;
using vhost::FileText;

class RegularFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("vhost-regular-file-" + std::to_string(std::random_device{}()));
        fs::create_directories(dir_);
    }
    void TearDown() override
    {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        std::ofstream(dir_ / name, std::ios::binary) << text;
        return (dir_ / name).string();
    }
    fs::path dir_;
};

TEST_F(RegularFileTest, ARegularFileIsReadFromTheOffsetUpToTheBound)
{
    const std::string path = Write("report.txt", "0123456789");
    const struct {
        std::uintmax_t offset;
        std::size_t max;
        const char* text;
        bool cut;
    } cases[] = {
        {0, 100, "0123456789", false}, {4, 100, "456789", false}, {0, 4, "0123", true}, {3, 4, "3456", true},
        {3, 7, "3456789", false},      {10, 100, "", false},      {99, 100, "", false},  // past the end (the file
                                                                                         // shrank): nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.offset) + " " + std::to_string(c.max));
        const FileText f = vhost::ReadRegularFile(path, c.offset, c.max);
        EXPECT_EQ(f.status, FileText::kRead) << f.why;
        EXPECT_EQ(f.text, c.text);
        EXPECT_EQ(f.cut, c.cut);
    }
    EXPECT_EQ(vhost::RegularFileSize(path), 10u);
}

// The text takes the room the file has, not the bound: a picture of a few
// kilobytes read with a bound of 64 MiB takes a few kilobytes.
TEST_F(RegularFileTest, TheTextTakesTheRoomOfTheFileNotOfTheBound)
{
    const std::string path = Write("small.png", std::string(3000, 'p'));
    const FileText f = vhost::ReadRegularFile(path, 0, 64u << 20);
    ASSERT_EQ(f.status, FileText::kRead);
    EXPECT_EQ(f.text.size(), 3000u);
    EXPECT_LT(f.text.capacity(), 8192u);
}

TEST_F(RegularFileTest, AnythingButARegularFileIsRefusedWithWhatItIs)
{
    fs::create_directories(dir_ / "folder");
    struct Case {
        const char* what;
        std::string path;
        FileText::Status status;
        const char* why;
    };
    std::vector<Case> cases = {
        {"nothing there", (dir_ / "nowhere").string(), FileText::kAbsent, "No such file or directory"},
        {"a folder", (dir_ / "folder").string(), FileText::kRefused, "a folder, not a regular file"},
    };
#if !defined(_WIN32)
    // A pipe nobody writes to: an open that waited for a writer would hang
    // here for ever.
    ASSERT_EQ(mkfifo((dir_ / "pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir_ / "zero-link");
    fs::create_symlink(dir_ / "pipe", dir_ / "pipe-link");
    fs::create_symlink(dir_ / "nowhere", dir_ / "dangling");
    cases.push_back({"a pipe", (dir_ / "pipe").string(), FileText::kRefused, "a pipe, not a regular file"});
    cases.push_back({"a device", "/dev/zero", FileText::kRefused, "a device, not a regular file"});
    cases.push_back({"a link to a device", (dir_ / "zero-link").string(), FileText::kRefused, "a device"});
    cases.push_back({"a link to a pipe", (dir_ / "pipe-link").string(), FileText::kRefused, "a pipe"});
    cases.push_back({"a link to nothing", (dir_ / "dangling").string(), FileText::kAbsent, "No such file"});
#endif
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const FileText f = vhost::ReadRegularFile(c.path, 0, 1000);
        EXPECT_EQ(f.status, c.status);
        EXPECT_NE(f.why.find(c.why), std::string::npos) << f.why;
        EXPECT_TRUE(f.text.empty());
        EXPECT_EQ(vhost::RegularFileSize(c.path), 0u);
        // The kind alone, for messages about a file found in a folder.
        const std::string kind = vhost::NotRegularKind(c.path);
        EXPECT_EQ(kind.empty(), c.status == FileText::kAbsent) << kind;
    }
    EXPECT_EQ(vhost::NotRegularKind(Write("plain.txt", "x")), "");
}

// The input files (scenario, key script, class configuration) are read
// through the same open, with their own bounds and messages.
TEST_F(RegularFileTest, InputFilesAreRefusedWithTheirKindAndFile)
{
    try {
        vhost::ReadInputFile(dir_.string(), "the key script");
        ADD_FAILURE() << "a folder was read";
    } catch (const vhost::InputError& e) {
        EXPECT_EQ(std::string(e.what()), dir_.string() + ": cannot read the key script: a folder, not a regular file");
    }
    const std::string big = Write("big.scn", std::string(vhost::kMaxInputFileBytes + 1, '\n'));
    try {
        vhost::ReadInputFile(big, "the scenario");
        ADD_FAILURE() << "a file over the bound was read";
    } catch (const vhost::InputError& e) {
        EXPECT_EQ(std::string(e.what()), big + ": the scenario is larger than 16 MiB");
    }
    EXPECT_EQ(vhost::ReadInputFile(Write("fine.keys", "1 G\n"), "the key script"), "1 G\n");
}

}  // namespace
