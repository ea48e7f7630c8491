// input_file.h - reading a file the user or a module hands the host: a
// scenario, a key script, a class configuration file.
//
// Such a file must be a regular file (a folder, a device such as /dev/zero
// or a pipe is refused before a byte is read), at most kMaxInputFileBytes
// long, with no line longer than kMaxInputLineLength characters (without its
// line break) and no zero byte (a binary file).  Each refusal is an
// InputError naming the file, and the line where the line is at fault.
#ifndef VHOST_INPUT_FILE_H
#define VHOST_INPUT_FILE_H

#include <cstddef>
#include <string>

namespace vhost {

// The longest line a scenario, key script or class configuration file may
// have: 4096 characters, line break not counted.
constexpr std::size_t kMaxInputLineLength = 4096;
// The largest such file: 16 MiB (the bundled mission is 2 KiB).
constexpr std::size_t kMaxInputFileBytes = 16u << 20;

// The whole text of the file; what names the file's kind in messages ("the
// scenario", "the key script").  Throws InputError.
std::string ReadInputFile(const std::string& path, const char* what);

// Why a text is refused as input (a line too long, a zero byte) and the line
// (from 1) at fault; "" when it is fine.
std::string CheckInputText(const std::string& text, int& line);

}  // namespace vhost

#endif  // VHOST_INPUT_FILE_H
