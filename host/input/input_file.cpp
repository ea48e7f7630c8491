// input_file.cpp - bounded reading of the host's input files.
#include "input_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "input_error.h"

namespace vhost {

namespace {

namespace fs = std::filesystem;

// What kind of thing a path is, for the message refusing it.
const char* KindOf(fs::file_type type)
{
    switch (type) {
    case fs::file_type::directory:
        return "a folder";
    case fs::file_type::fifo:
        return "a pipe";
    case fs::file_type::character:
    case fs::file_type::block:
        return "a device";
    case fs::file_type::socket:
        return "a socket";
    default:
        return "not a regular file";
    }
}

}  // namespace

std::string CheckInputText(const std::string& text, int& line)
{
    line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size() || text[i] == '\n';
        if (end) {
            std::size_t length = i - lineStart;
            if (length > 0 && i < text.size() && text[i - 1] == '\r') --length;
            if (length > kMaxInputLineLength)
                return "the line is " + std::to_string(length) + " characters long (at most " +
                       std::to_string(kMaxInputLineLength) + ")";
            if (i == text.size()) break;
            ++line;
            lineStart = i + 1;
        } else if (text[i] == '\0') {
            return "a zero byte: this is not a text file";
        }
    }
    line = 0;
    return std::string();
}

std::string ReadInputFile(const std::string& path, const char* what)
{
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (ec || !fs::exists(status)) {
        const std::string why = ec ? ec.message() : std::strerror(ENOENT);
        throw InputError(path, 0, std::string("cannot read ") + what + ": " + why);
    }
    if (!fs::is_regular_file(status))
        throw InputError(path, 0,
                         std::string("cannot read ") + what + ": " + KindOf(status.type()) + ", not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw InputError(path, 0, std::string("cannot read ") + what + ": " + std::strerror(errno));
    // Read at most one byte more than allowed: a file that grows while it is
    // read is bounded too.
    std::string text;
    char buf[8192];
    while (in && text.size() <= kMaxInputFileBytes) {
        in.read(buf, sizeof buf);
        text.append(buf, static_cast<std::size_t>(in.gcount()));
    }
    if (in.bad()) throw InputError(path, 0, std::string("cannot read ") + what + ": read error");
    if (text.size() > kMaxInputFileBytes)
        throw InputError(path, 0,
                         std::string(what) + " is larger than " + std::to_string(kMaxInputFileBytes >> 20) + " MiB");
    int line = 0;
    const std::string why = CheckInputText(text, line);
    if (!why.empty()) throw InputError(path, line, why);
    return text;
}

}  // namespace vhost
