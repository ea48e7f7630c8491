// world_files.cpp - files the modules open below the simulator's folders,
// and the file handles of scenario streams.
//
// A module names a file relative to a root folder (<root>, <root>/Config or
// <root>/Scenarios) with '\' (or '/') between the parts.  A name that is
// empty, longer than kMaxNameLength, absolute, carries a drive or stream
// (':'), or whose ".." parts would leave the folder is refused: the module
// gets a null handle, and every later call with it does nothing.  Writing and
// appending create the missing folders below the root.
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "world.h"
#include "world_internal.h"
#include "text.h"

namespace vhost {

namespace {

constexpr std::size_t kMaxNameLength = 1024;
// Longest item line read; longer lines are skipped whole.
constexpr std::size_t kMaxItemLine = 4096;

// The path of fname below base, or "" when the name is refused.
std::string ConfinedPath(const std::string& base, const char* fname)
{
    if (!fname || !*fname) return std::string();
    const std::string name = fname;
    if (name.size() > kMaxNameLength || name[0] == '\\' || name[0] == '/' || name.find(':') != std::string::npos)
        return std::string();
    std::vector<std::string> parts;
    std::string part;
    for (std::size_t i = 0; i <= name.size(); ++i) {
        if (i == name.size() || name[i] == '\\' || name[i] == '/') {
            if (part == "..") {
                if (parts.empty()) return std::string();
                parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            part.clear();
        } else {
            part += name[i];
        }
    }
    if (parts.empty()) return std::string();
    std::string path = base;
    for (const std::string& p : parts) path += "/" + p;
    return path;
}

// Reads one line (without its line break) into line; false at the end of the
// file.  A line longer than kMaxItemLine is consumed and reported too long.
bool ReadLine(std::FILE* fp, std::string& line, bool& tooLong)
{
    line.clear();
    tooLong = false;
    int c;
    bool any = false;
    while ((c = std::fgetc(fp)) != EOF) {
        any = true;
        if (c == '\n') break;
        if (line.size() < kMaxItemLine) {
            line += static_cast<char>(c);
        } else {
            tooLong = true;
        }
    }
    return any;
}

}  // namespace

FileObject* World::FileOf(FILEHANDLE f) const
{
    if (!f) return nullptr;
    auto it = files_.find(f);
    return it != files_.end() ? it->second.get() : nullptr;
}

FILEHANDLE World::NewScenarioStream(std::vector<std::string> lines, bool write)
{
    auto f = std::make_unique<FileObject>();
    f->kind = write ? FileObject::Kind::ScenarioWrite : FileObject::Kind::ScenarioRead;
    f->lines = std::move(lines);
    auto* h = reinterpret_cast<FILEHANDLE>(f.get());
    files_[h] = std::move(f);
    return h;
}

void World::CloseStream(FILEHANDLE f) { files_.erase(f); }

FILEHANDLE World::oapiOpenFile(const char* fname, FileAccessMode mode, PathRoot root)
{
    if (log_.Recording()) LogOapi("oapiOpenFile", {logfmt::Str(fname), logfmt::Int(mode), logfmt::Int(root)});
    if (faults_.failOpenFile) return nullptr;
    std::string base;
    switch (root) {
    case ROOT: base = root_; break;
    case CONFIG: base = root_ + "/Config"; break;
    case SCENARIOS: base = root_ + "/Scenarios"; break;
    default: return nullptr;
    }
    const char* how = nullptr;
    switch (mode) {
    case FILE_IN: how = "r"; break;
    case FILE_OUT: how = "w"; break;
    case FILE_APP: how = "a"; break;
    default: return nullptr;
    }
    const std::string path = ConfinedPath(base, fname);
    if (path.empty()) return nullptr;
    if (mode != FILE_IN) {
        std::error_code ec;
        std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    }
    std::FILE* fp = std::fopen(path.c_str(), how);
    if (!fp) return nullptr;
    auto f = std::make_unique<FileObject>();
    f->kind = FileObject::Kind::Disk;
    f->fp = fp;
    f->mode = mode;
    f->path = path;
    auto* h = reinterpret_cast<FILEHANDLE>(f.get());
    files_[h] = std::move(f);
    return h;
}

void World::oapiCloseFile(FILEHANDLE f, FileAccessMode mode)
{
    FileObject* fo = FileOf(f);
    if (log_.Recording()) LogOapi("oapiCloseFile", {fo ? "file" : (f ? "unknown" : "null"), logfmt::Int(mode)});
    // Scenario streams belong to the World and are closed by it.
    if (fo && fo->kind == FileObject::Kind::Disk) files_.erase(f);
}

bool World::oapiReadItem_float(FILEHANDLE f, const char* item, double& val)
{
    FileObject* fo = FileOf(f);
    if (log_.Recording()) LogOapi("oapiReadItem_float", {fo ? "file" : (f ? "unknown" : "null"), logfmt::Str(item)});
    if (!fo || fo->kind != FileObject::Kind::Disk || fo->mode != FILE_IN || !item) return false;
    const std::string wanted = Trim(item);
    std::rewind(fo->fp);
    std::string line;
    bool tooLong;
    while (ReadLine(fo->fp, line, tooLong)) {
        if (tooLong) continue;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || !EqualNoCase(Trim(line.substr(0, eq)), wanted)) continue;
        // The first line with the item decides.
        const std::string value = Trim(line.substr(eq + 1));
        char* end = nullptr;
        const double x = std::strtod(value.c_str(), &end);
        if (value.empty() || *end != '\0' || !std::isfinite(x)) return false;
        val = x;
        return true;
    }
    return false;
}

void World::oapiWriteLine(FILEHANDLE f, const char* line)
{
    FileObject* fo = FileOf(f);
    if (log_.Recording()) LogOapi("oapiWriteLine", {fo ? "file" : (f ? "unknown" : "null"), logfmt::Str(line)});
    if (!fo || fo->kind != FileObject::Kind::Disk || fo->mode == FILE_IN || !line) return;
    std::fputs(line, fo->fp);
    std::fputc('\n', fo->fp);
}

void World::oapiWriteItem_string(FILEHANDLE f, const char* item, const char* string)
{
    FileObject* fo = FileOf(f);
    if (log_.Recording()) LogOapi("oapiWriteItem_string",
            {fo ? "file" : (f ? "unknown" : "null"), logfmt::Str(item), logfmt::Str(string)});
    if (!fo || fo->kind != FileObject::Kind::Disk || fo->mode == FILE_IN || !item) return;
    std::fputs(item, fo->fp);
    std::fputs(" = ", fo->fp);
    std::fputs(string ? string : "", fo->fp);
    std::fputc('\n', fo->fp);
}

}  // namespace vhost
