// integration_fixture.cpp - the private root and the in-process program run.
#include "integration_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>

#include "program/cli.h"

namespace integration {

namespace fs = std::filesystem;

namespace {

// A value set in the environment wins over the path compiled in, and a variable that is set but
// empty counts as unset.
std::string BuildRoot()
{
    const char* env = std::getenv("VHOST_TEST_ROOT");
    return env && *env ? env : VHOST_TEST_ROOT;
}

// Everything written to a temporary stream, as text.
std::string Drain(std::FILE* f)
{
    std::string text;
    // The writer leaves the position at the end of the stream, so without the rewind the first
    // read would find nothing. C also requires a reposition when a stream turns from writing to
    // reading.
    std::rewind(f);
    char buf[512];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
    return text;
}

}  // namespace

void IntegrationTest::SetUp()
{
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The suite, the test and a random number make up the name, so that tests running at the same
    // time don't share a folder.
    base_ = fs::temp_directory_path() / ("vhost-integration-" + std::string(info->test_suite_name()) + "-" +
                                         info->name() + "-" + std::to_string(std::random_device{}()));
    fs::remove_all(base_);
    root_ = base_ / "root";
    work_ = base_ / "work";
    // This makes base_ as well, which has to exist before the copy below can create root_ inside
    // it.
    fs::create_directories(work_);
    fs::copy(BuildRoot(), root_, fs::copy_options::recursive);
    // What the modules wrote into the build's root during a user's run (the
    // spacecraft's transmission report, appended to at every transfer) is not
    // part of the root the build made: each test starts without it.
    fs::remove_all(root_ / "Config" / "RZ7");
    for (const fs::path& module : {fs::path(SPAWNER_MODULE), fs::path(MESSENGER_MODULE), fs::path(PAYLOAD_MODULE),
                                   fs::path(TANKER_MODULE), fs::path(HOPPER_MODULE)})
        fs::copy_file(module, root_ / "Modules" / module.filename());
}

void IntegrationTest::TearDown()
{
    // With an error code, a folder that cannot be removed does not throw out of the teardown.
    std::error_code ec;
    fs::remove_all(base_, ec);
}

// Options that do not parse give status 2 without a run: err gets the parser's message and out is
// left as it was. Otherwise the status is RunHost's own.
int IntegrationTest::RunProgram(std::vector<std::string> args, std::string* err, std::string* out)
{
    std::vector<const char*> argv{"vessel-host"};
    // The pointers borrow the strings of args, which must stay unchanged until the options are
    // parsed.
    for (const std::string& a : args) argv.push_back(a.c_str());
    vhost::HostOptions opt;
    std::string error;
    if (!vhost::ParseHostOptions(static_cast<int>(argv.size()), argv.data(), root_.string(), opt, error)) {
        if (err) *err = error;
        return 2;
    }
    std::FILE* outStream = std::tmpfile();
    std::FILE* errStream = std::tmpfile();
    const int status = vhost::RunHost(opt, outStream, errStream);
    // Both streams are read before they are closed, since closing a tmpfile deletes it.
    if (err) *err = Drain(errStream);
    if (out) *out = Drain(outStream);
    std::fclose(outStream);
    std::fclose(errStream);
    return status;
}

std::string ReadText(const fs::path& path)
{
    // Binary mode keeps line ends as they are on disk. A file that cannot be opened reads as an
    // empty text.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::vector<std::string> FilesIn(const fs::path& dir)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // Directory iteration has no fixed order, so sorting is what makes two listings comparable.
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> out;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        // A last line without a line end still counts, while a final line end adds no empty line:
        // "a\r\n\nb\n" gives "a", "" and "b".
        if (end == std::string::npos) end = text.size();
        std::string line = text.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        out.push_back(line);
        at = end + 1;
    }
    return out;
}

std::vector<std::pair<double, int>> TransferProgress(const std::filesystem::path& messagesLog)
{
    std::vector<std::pair<double, int>> progress;
    for (const std::string& line : Lines(ReadText(messagesLog))) {
        if (line.empty() || line[0] == '#') continue;
        double t_s = 0;
        char sender[32] = {}, receiver[32] = {};
        int id = 0, prm = 0;
        // The widths of 31 leave room for the terminating null in the 32-byte buffers. A line with
        // fewer than five fields fails the test and is skipped.
        if (std::sscanf(line.c_str(), "%lf %31s %31s %d %d", &t_s, sender, receiver, &id, &prm) != 5) {
            ADD_FAILURE() << "not a message line: " << line;
            continue;
        }
        // A message of another kind fails the test, but its progress is still recorded.
        EXPECT_EQ(std::string(sender) + " " + receiver + " " + std::to_string(id), "Stargazer Outpost 18") << line;
        progress.emplace_back(t_s, prm);
    }
    return progress;
}

vhost::HudPicture ReadPicture(const fs::path& png)
{
    vhost::HudPicture picture;
    std::string error;
    EXPECT_TRUE(vhost::ReadHudPicture(png.string(), picture, error)) << png << ": " << error;
    return picture;
}

void WriteText(const fs::path& path, const std::string& text)
{
    fs::create_directories(path.parent_path());
    std::ofstream out(path, std::ios::binary);
    out << text;
}

std::string Flat(const std::string& text)
{
    std::string out;
    for (char c : text) {
        const bool blank = c == ' ' || c == '\n' || c == '\r' || c == '\t';
        // Blanks at the start are dropped, but a run at the end leaves one: " a \n b\n" becomes "a
        // b ".
        if (!blank)
            out += c;
        else if (!out.empty() && out.back() != ' ')
            out += ' ';
    }
    return out;
}

}  // namespace integration
