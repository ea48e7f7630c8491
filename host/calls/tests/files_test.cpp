// files_test.cpp - files below the simulator's folders: which names are
// confined, how items are read, what is written.
#include <fstream>
#include <iterator>

#include "host_fixture.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;

// Returns the whole file as one string. A file that cannot be opened gives an empty string, so
// comparing with non-empty content also shows that the file exists.
std::string ReadAll(const fs::path& p)
{
#if defined(_WIN32)
    // The World writes the platform's text files, whose lines end in CR LF
    // on Windows; read back as text they are the same lines as on Linux.
    std::ifstream in(p);
#else
    // Binary mode keeps each byte as written, so a stray carriage return would show up in the
    // comparison.
    std::ifstream in(p, std::ios::binary);
#endif
    // Stream buffer iterators read raw characters; istream_iterator would skip the spaces and line
    // ends.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds a way to place input files below the fixture's root_ without going through the World, so
// that reading is tested apart from writing.
class FilesTest : public HostTest {
protected:
    void WriteConfig(const std::string& relative, const std::string& content)
    {
        // An ofstream does not create missing folders, so they have to be made first.
        fs::create_directories((root_ / "Config" / relative).parent_path());
        // Binary, so that line ends in the content, such as \r\n, reach the disk unchanged. The
        // temporary stream closes at the end of the statement, and the file is complete before the
        // World opens it.
        std::ofstream(root_ / "Config" / relative, std::ios::binary) << content;
    }
};

TEST_F(FilesTest, NamesAreConfinedToTheirFolder)
{
    struct Case {
        const char* name;
        const char* created;  // below Config; null: refused
    };
    // Has to outlive the table, which holds only its c_str() pointer.
    const std::string tooLong(2000, 'a');
    const Case cases[] = {
        {"Quarn\\launchtime.ini", "Quarn/launchtime.ini"},
        {"report.txt", "report.txt"},
        {"a\\..\\x.txt", "x.txt"},
        {"a/b\\.\\c.txt", "a/b/c.txt"},
        {"..\\x", nullptr},
        {"a\\..\\..\\x", nullptr},
        {"/etc/passwd", nullptr},
        {"\\x", nullptr},
        {"C:\\x", nullptr},
        {"x:y", nullptr},
        {"a\\..", nullptr},
        {"", nullptr},
        {tooLong.c_str(), nullptr},
    };
    for (const Case& c : cases) {
        FILEHANDLE f = world->Calls().oapiOpenFile(c.name, FILE_OUT, CONFIG);
        if (c.created) {
            ASSERT_NE(f, nullptr) << c.name;
            world->Calls().oapiWriteLine(f, "x");
            world->Calls().oapiCloseFile(f, FILE_OUT);
            // Reading the file back at the expected path shows where the name led, and for
            // a/b/c.txt also that the folders in between were created.
            EXPECT_EQ(ReadAll(root_ / "Config" / c.created), "x\n") << c.name;
        } else {
            EXPECT_EQ(f, nullptr) << c.name;
        }
    }
    // Nothing was written outside the configuration folder.
    EXPECT_FALSE(fs::exists(root_ / "x"));
    EXPECT_FALSE(fs::exists(root_.parent_path() / "x"));
    EXPECT_EQ(world->Calls().oapiOpenFile(nullptr, FILE_IN, CONFIG), nullptr);
}

TEST_F(FilesTest, RootsSelectTheirFolders)
{
    const struct {
        PathRoot root;
        fs::path folder;
    } cases[] = {{ROOT, root_}, {CONFIG, root_ / "Config"}, {SCENARIOS, root_ / "Scenarios"}};
    for (const auto& c : cases) {
        FILEHANDLE f = world->Calls().oapiOpenFile("dir\\file.txt", FILE_OUT, c.root);
        ASSERT_NE(f, nullptr);
        world->Calls().oapiWriteItem_string(f, "Root", "yes");
        world->Calls().oapiCloseFile(f, FILE_OUT);
        EXPECT_EQ(ReadAll(c.folder / "dir" / "file.txt"), "Root = yes\n");
        // Removes the folder after each root, once the file is closed, so each pass starts without
        // it.
        fs::remove_all(c.folder / "dir");
    }
}

// Item names match whole and without regard to case: Launch does not find Launch MJD, but launch
// mjd does. Of two equal names the first wins, spaces and a carriage return around the value are
// dropped, and the value must be a finite number to its end, so 12x and nan are refused. The line
// of 10000 letters must not hide the item after it.
TEST_F(FilesTest, ItemsAreReadOnlyWhenPresentAndNumeric)
{
    WriteConfig("items.ini",
                "Launch MJD = 51000.5\n"
                "Other=3\n"
                "spaced   =   7.25  \r\n"
                "Bad = abc\n"
                "Partial = 12x\n"
                "NaN item = nan\n"
                "Empty =\n"
                "Twice = 1\n"
                "Twice = 2\n" +
                    std::string(10000, 'z') + " = 9\n" + "After Long = 4\n");
    struct Case {
        const char* item;
        bool found;
        double value;
    };
    const Case cases[] = {
        {"Launch MJD", true, 51000.5},
        {"launch mjd", true, 51000.5},
        {"Other", true, 3},
        {"spaced", true, 7.25},
        {"Twice", true, 1},
        {"After Long", true, 4},
        {"Missing", false, 0},
        {"Launch", false, 0},
        {"Bad", false, 0},
        {"Partial", false, 0},
        {"NaN item", false, 0},
        {"Empty", false, 0},
    };
    FILEHANDLE f = world->Calls().oapiOpenFile("items.ini", FILE_IN, CONFIG);
    ASSERT_NE(f, nullptr);
    // All items are read through one handle, and the second case asks again for the line the first
    // has found, so a lookup cannot just carry on from where the last one stopped.
    for (const Case& c : cases) {
        // A marker that no item holds: if it is still there after a failed read, the output
        // argument was left untouched.
        double v = -123.0;
        EXPECT_EQ(world->Calls().oapiReadItem_float(f, c.item, v), c.found) << c.item;
        EXPECT_EQ(v, c.found ? c.value : -123.0) << c.item;
    }
    world->Calls().oapiCloseFile(f, FILE_IN);
}

TEST_F(FilesTest, AppendKeepsEarlierLinesAndCreatesFolders)
{
    // The second pass reopens the file made by the first; opening it in a mode that truncates
    // would leave two lines instead of four.
    for (int i = 0; i < 2; ++i) {
        FILEHANDLE f = world->Calls().oapiOpenFile("RZ7\\sendreport.txt", FILE_APP, CONFIG);
        ASSERT_NE(f, nullptr);
        world->Calls().oapiWriteLine(f, "line");
        world->Calls().oapiWriteItem_string(f, "Transmission Occurred at Time [MJD]", "51000.500000");
        world->Calls().oapiCloseFile(f, FILE_APP);
    }
    EXPECT_EQ(ReadAll(root_ / "Config" / "RZ7" / "sendreport.txt"),
              "line\nTransmission Occurred at Time [MJD] = 51000.500000\n"
              "line\nTransmission Occurred at Time [MJD] = 51000.500000\n");
}

TEST_F(FilesTest, MissingFilesNullHandlesAndInjectedFailuresDoNothing)
{
    EXPECT_EQ(world->Calls().oapiOpenFile("absent.ini", FILE_IN, CONFIG), nullptr);
    double v = 5;
    EXPECT_FALSE(world->Calls().oapiReadItem_float(nullptr, "Launch MJD", v));
    EXPECT_EQ(v, 5);
    world->Calls().oapiWriteLine(nullptr, "x");
    world->Calls().oapiWriteItem_string(nullptr, "a", "b");
    world->Calls().oapiCloseFile(nullptr, FILE_IN);

    WriteConfig("present.ini", "Launch MJD = 1\n");
    // The file exists, so the null handle can only come from the requested fault; the same name
    // opens once the fault is switched off.
    world->Faults().FailEveryCall(vhost::FaultHost::Fault::oapiOpenFile, true);
    EXPECT_EQ(world->Calls().oapiOpenFile("present.ini", FILE_IN, CONFIG), nullptr);
    world->Faults().FailEveryCall(vhost::FaultHost::Fault::oapiOpenFile, false);
    FILEHANDLE f = world->Calls().oapiOpenFile("present.ini", FILE_IN, CONFIG);
    EXPECT_NE(f, nullptr);
    // Writing to a file opened for reading changes nothing.
    world->Calls().oapiWriteLine(f, "x");
    world->Calls().oapiCloseFile(f, FILE_IN);
    // Read after closing, so that a buffered write would have reached the disk by now.
    EXPECT_EQ(ReadAll(root_ / "Config" / "present.ini"), "Launch MJD = 1\n");
}

TEST_F(FilesTest, OnlyRegularFilesOpen)
{
    // A folder under the name is refused in every mode (reading a device or
    // a pipe would never end or would block: they are refused the same way).
    std::filesystem::create_directories(root_ / "Config" / "Quarn" / "launchtime.ini");
    // The folder has the very name being opened, so the refusal depends on what the path is, not
    // on whether it exists.
    for (FileAccessMode mode : {FILE_IN, FILE_OUT, FILE_APP})
        EXPECT_EQ(world->Calls().oapiOpenFile("Quarn\\launchtime.ini", mode, CONFIG), nullptr) << mode;
}

}  // namespace
}  // namespace host_tests
