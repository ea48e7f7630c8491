// file_table.cpp - files below the simulator's folders and scenario streams.
#include "file_table.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <utility>
#include <vector>

#include "input/text.h"

namespace vhost {

namespace {

constexpr std::size_t kMaxNameLength = 1024;
// Lines a write stream has room for from the start: a usual vessel block.
constexpr std::size_t kUsualStreamLines = 16;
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

// What a FILEHANDLE stands for: a file opened with Open, or one vessel's
// block of scenario lines being read or written.
struct FileTable::Entry {
    enum class Kind { Disk, StreamRead, StreamWrite };
    Kind kind = Kind::Disk;

    // Disk
    std::FILE* fp = nullptr;
    FileAccessMode mode = FILE_IN;
    std::string path;

    // Scenario streams
    std::vector<std::string> lines;
    const std::vector<std::string>* source = &lines;  // the lines read: its own, or the caller's
    std::size_t next = 0;
    std::vector<char> current;  // the line last handed out, with its terminator

    Entry() = default;
    Entry(const Entry&) = delete;
    Entry& operator=(const Entry&) = delete;
    ~Entry()
    {
        if (fp) std::fclose(fp);
    }
};

FileTable::FileTable(std::string rootDir) : root_(std::move(rootDir)) {}

FileTable::~FileTable() = default;

void FileTable::CloseAll() { files_.clear(); }

FileTable::Entry* FileTable::Find(FILEHANDLE f) const
{
    if (!f) return nullptr;
    auto it = files_.find(f);
    return it != files_.end() ? it->second.get() : nullptr;
}

Arg FileTable::Describe(FILEHANDLE f) const
{
    if (!f) return Arg::Null();
    return Find(f) ? Arg::File() : Arg::UnknownHandle();
}

// ---------------------------------------------------------------------------
// Files
// ---------------------------------------------------------------------------

FILEHANDLE FileTable::Open(const char* fname, FileAccessMode mode, PathRoot root)
{
    std::string base;
    switch (root) {
    case ROOT:
        base = root_;
        break;
    case CONFIG:
        base = root_ + "/Config";
        break;
    case SCENARIOS:
        base = root_ + "/Scenarios";
        break;
    default:
        return nullptr;
    }
    const char* how = nullptr;
    switch (mode) {
    case FILE_IN:
        how = "r";
        break;
    case FILE_OUT:
        how = "w";
        break;
    case FILE_APP:
        how = "a";
        break;
    default:
        return nullptr;
    }
    const std::string path = ConfinedPath(base, fname);
    if (path.empty()) return nullptr;
    std::error_code ec;
    if (mode != FILE_IN) std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    // Only regular files: a folder, a device or a pipe under the name is
    // refused (reading one would never end or block).
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return nullptr;
    std::FILE* fp = std::fopen(path.c_str(), how);
    if (!fp) return nullptr;
    auto f = std::make_unique<Entry>();
    f->kind = Entry::Kind::Disk;
    f->fp = fp;
    f->mode = mode;
    f->path = path;
    auto* h = reinterpret_cast<FILEHANDLE>(f.get());
    files_[h] = std::move(f);
    return h;
}

void FileTable::Close(FILEHANDLE f)
{
    // Scenario streams belong to the World and are closed by it.
    const Entry* e = Find(f);
    if (e && e->kind == Entry::Kind::Disk) files_.erase(f);
}

bool FileTable::ReadItemFloat(FILEHANDLE f, const char* item, double& val)
{
    Entry* e = Find(f);
    if (!e || e->kind != Entry::Kind::Disk || e->mode != FILE_IN || !item) return false;
    const std::string wanted = Trim(item);
    std::rewind(e->fp);
    std::string line;
    bool tooLong;
    while (ReadLine(e->fp, line, tooLong)) {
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

void FileTable::WriteLine(FILEHANDLE f, const char* line)
{
    Entry* e = Find(f);
    if (!e || e->kind != Entry::Kind::Disk || e->mode == FILE_IN || !line) return;
    std::fputs(line, e->fp);
    std::fputc('\n', e->fp);
}

void FileTable::WriteItem(FILEHANDLE f, const char* item, const char* string)
{
    Entry* e = Find(f);
    if (!e || e->kind != Entry::Kind::Disk || e->mode == FILE_IN || !item) return;
    std::fputs(item, e->fp);
    std::fputs(" = ", e->fp);
    std::fputs(string ? string : "", e->fp);
    std::fputc('\n', e->fp);
}

// ---------------------------------------------------------------------------
// Scenario streams
// ---------------------------------------------------------------------------

FILEHANDLE FileTable::NewStream(std::vector<std::string> lines, bool write)
{
    auto f = std::make_unique<Entry>();
    f->kind = write ? Entry::Kind::StreamWrite : Entry::Kind::StreamRead;
    f->lines = std::move(lines);
    if (write) f->lines.reserve(kUsualStreamLines);  // a vessel's block, written without growing the list
    auto* h = reinterpret_cast<FILEHANDLE>(f.get());
    files_[h] = std::move(f);
    return h;
}

FILEHANDLE FileTable::NewStreamOver(const std::vector<std::string>& lines)
{
    FILEHANDLE h = NewStream({}, false);
    Find(h)->source = &lines;
    return h;
}

bool FileTable::ReadStreamLine(FILEHANDLE f, char*& line)
{
    Entry* e = Find(f);
    if (!e || e->kind != Entry::Kind::StreamRead || e->next >= e->source->size()) return false;
    const std::string& text = (*e->source)[e->next++];
    e->current.assign(text.begin(), text.end());
    e->current.push_back('\0');
    line = e->current.data();
    return true;
}

void FileTable::WriteStreamLine(FILEHANDLE f, std::string line)
{
    Entry* e = Find(f);
    if (!e || e->kind != Entry::Kind::StreamWrite) return;
    e->lines.push_back(std::move(line));
}

bool FileTable::IsWriteStream(FILEHANDLE f) const
{
    const Entry* e = Find(f);
    return e && e->kind == Entry::Kind::StreamWrite;
}

std::vector<std::string> FileTable::CloseStream(FILEHANDLE f)
{
    std::vector<std::string> lines;
    if (Entry* e = Find(f)) lines = std::move(e->lines);
    files_.erase(f);
    return lines;
}

}  // namespace vhost
