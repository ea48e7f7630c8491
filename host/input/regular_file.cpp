// regular_file.cpp - bounded reading of regular files (regular_file.h).
#include "regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace vhost {

namespace {

#if defined(_WIN32)
using StatBuf = struct _stat64;
int StatPath(const char* path, StatBuf& st) { return _stat64(path, &st); }
int StatOpen(int fd, StatBuf& st) { return _fstat64(fd, &st); }
int OpenToRead(const char* path) { return _open(path, _O_RDONLY | _O_BINARY | _O_NOINHERIT); }
void CloseFd(int fd) { _close(fd); }
bool IsRegular(const StatBuf& st) { return (st.st_mode & _S_IFMT) == _S_IFREG; }
const char* KindOf(const StatBuf& st)
{
    switch (st.st_mode & _S_IFMT) {
    case _S_IFDIR:
        return "a folder";
    case _S_IFCHR:
        return "a device";
    case _S_IFIFO:
        return "a pipe";
    default:
        return "not a regular file";
    }
}
// Reads up to n bytes at offset; the bytes read, -1 on an error.
long long ReadAt(int fd, char* buf, std::size_t n, std::uintmax_t offset)
{
    if (_lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) < 0) return -1;
    const unsigned chunk = static_cast<unsigned>(std::min<std::size_t>(n, 1u << 30));
    return _read(fd, buf, chunk);
}
#else
using StatBuf = struct stat;
int StatPath(const char* path, StatBuf& st) { return stat(path, &st); }
int StatOpen(int fd, StatBuf& st) { return fstat(fd, &st); }
// Without waiting: a pipe put in the file's place after the check opens at
// once (and is refused by the check of the open file) instead of blocking
// until a writer comes.
int OpenToRead(const char* path) { return open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC); }
void CloseFd(int fd) { close(fd); }
bool IsRegular(const StatBuf& st) { return S_ISREG(st.st_mode); }
const char* KindOf(const StatBuf& st)
{
    if (S_ISDIR(st.st_mode)) return "a folder";
    if (S_ISFIFO(st.st_mode)) return "a pipe";
    if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "a device";
    if (S_ISSOCK(st.st_mode)) return "a socket";
    return "not a regular file";
}
long long ReadAt(int fd, char* buf, std::size_t n, std::uintmax_t offset)
{
    ssize_t got;
    do {
        got = pread(fd, buf, n, static_cast<off_t>(offset));
    } while (got < 0 && errno == EINTR);
    return got;
}
#endif

std::string NotRegular(const StatBuf& st) { return std::string(KindOf(st)) + ", not a regular file"; }

// Closes the descriptor when it goes.
struct OpenFile {
    int fd;
    ~OpenFile()
    {
        if (fd >= 0) CloseFd(fd);
    }
};

}  // namespace

FileText ReadRegularFile(const std::string& path, std::uintmax_t offset, std::size_t maxBytes)
{
    FileText result;
    StatBuf st{};
    // Asked before the open, so that a device is never opened at all (an
    // open alone can do something to one).
    if (StatPath(path.c_str(), st) != 0) {
        result.status = errno == ENOENT || errno == ENOTDIR ? FileText::kAbsent : FileText::kRefused;
        result.why = std::strerror(errno);
        return result;
    }
    if (!IsRegular(st)) {
        result.why = NotRegular(st);
        return result;
    }
    const OpenFile file{OpenToRead(path.c_str())};
    if (file.fd < 0) {
        result.status = errno == ENOENT ? FileText::kAbsent : FileText::kRefused;
        result.why = std::strerror(errno);
        return result;
    }
    // And again of the file opened, which may not be the one asked about.
    if (StatOpen(file.fd, st) != 0 || !IsRegular(st)) {
        result.why = NotRegular(st);
        return result;
    }
    const std::uintmax_t size = static_cast<std::uintmax_t>(st.st_size);
    const std::uintmax_t left = offset < size ? size - offset : 0;
    result.cut = left > maxBytes;
    // Room for what the file has, up to the bound: the text read grows no
    // further, even when the file grows while it is read.
    result.text.resize(static_cast<std::size_t>(std::min<std::uintmax_t>(left, maxBytes)));
    std::size_t have = 0;
    while (have < result.text.size()) {
        const long long got = ReadAt(file.fd, result.text.data() + have, result.text.size() - have, offset + have);
        if (got < 0) {
            result.text.clear();
            result.why = std::strerror(errno);
            return result;
        }
        if (got == 0) break;  // it shrank while it was read
        have += static_cast<std::size_t>(got);
    }
    result.text.resize(have);
    result.status = FileText::kRead;
    return result;
}

std::string NotRegularKind(const std::string& path)
{
    StatBuf st{};
    if (StatPath(path.c_str(), st) != 0 || IsRegular(st)) return std::string();
    return KindOf(st);
}

std::uintmax_t RegularFileSize(const std::string& path)
{
    StatBuf st{};
    if (StatPath(path.c_str(), st) != 0 || !IsRegular(st)) return 0;
    return static_cast<std::uintmax_t>(st.st_size);
}

}  // namespace vhost
