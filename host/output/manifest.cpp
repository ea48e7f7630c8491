// manifest.cpp - the list of a run's outputs (manifest.h).
#include "manifest.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <system_error>

#include "input/regular_file.h"
#include "staging_folders.h"

namespace vhost {

namespace {

namespace fs = std::filesystem;

constexpr const char* kHeader = "# vessel-host outputs";
// A manifest larger than this is not one of ours (a run's list takes a few
// kilobytes; a crowd's plots a few hundred).
constexpr std::size_t kMaxManifestBytes = 4u << 20;

struct Listed {
    std::uintmax_t size = 0;
    long long time = 0;
};

// The size and modification time of a regular file (a link is not one);
// false for anything else.
bool Describe(const fs::path& path, Listed& out)
{
    std::error_code ec;
    if (fs::symlink_status(path, ec).type() != fs::file_type::regular || ec) return false;
    out.size = fs::file_size(path, ec);
    if (ec) return false;
    const fs::file_time_type time = fs::last_write_time(path, ec);
    if (ec) return false;
    out.time = static_cast<long long>(time.time_since_epoch().count());
    return true;
}

// A whole decimal number, and the text after it and one space.
bool ReadNumber(const std::string& line, std::size_t& at, long long& out)
{
    const std::size_t start = at;
    if (at < line.size() && line[at] == '-') ++at;
    const std::size_t digits = at;
    while (at < line.size() && line[at] >= '0' && line[at] <= '9') ++at;
    if (at == digits || at - digits > 19 || at >= line.size() || line[at] != ' ') return false;
    out = std::strtoll(line.c_str() + start, nullptr, 10);
    ++at;
    return true;
}

}  // namespace

bool IsListableName(const std::string& name)
{
    if (name.empty() || name == "." || name == ".." || name == kManifestName) return false;
    if (name.rfind(kStagingPrefix, 0) == 0) return false;
    for (char c : name) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7f || c == '/' || c == '\\' || c == ':') return false;
    }
    return true;
}

std::string ManifestText(const std::string& dir, const std::vector<std::string>& names)
{
    std::string text = std::string(kHeader) + "\n";
    for (const std::string& name : names) {
        Listed f;
        if (!IsListableName(name) || !Describe(fs::path(dir) / name, f)) continue;
        text += std::to_string(f.size) + " " + std::to_string(f.time) + " " + name + "\n";
    }
    return text;
}

std::vector<std::string> ManifestLeftovers(const std::string& dir)
{
    std::vector<std::string> names;
    const FileText file = ReadRegularFile((fs::path(dir) / kManifestName).string(), 0, kMaxManifestBytes);
    const std::string& text = file.text;
    if (file.status != FileText::kRead || file.cut ||
        text.compare(0, std::string(kHeader).size() + 1, std::string(kHeader) + "\n") != 0)
        return names;
    std::size_t at = std::string(kHeader).size() + 1;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        std::size_t p = 0;
        long long size = 0, time = 0;
        if (!ReadNumber(line, p, size) || !ReadNumber(line, p, time) || size < 0) continue;
        const std::string name = line.substr(p);
        Listed now;
        if (!IsListableName(name) || !Describe(fs::path(dir) / name, now)) continue;
        if (now.size != static_cast<std::uintmax_t>(size) || now.time != time) continue;  // changed: the user's
        names.push_back(name);
    }
    return names;
}

}  // namespace vhost
