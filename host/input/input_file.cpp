// input_file.cpp - bounded reading of the host's input files.
#include "input_file.h"

#include <utility>

#include "input_error.h"
#include "regular_file.h"

namespace vhost {

std::string CheckInputText(const std::string& text, int& line)
{
    line = 1;
    std::size_t lineStart = 0;
    // Runs one step past the last character, so that a final line without a line break is measured
    // too; an empty text passes as one line of length 0.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        const bool end = i == text.size() || text[i] == '\n';
        if (end) {
            std::size_t length = i - lineStart;
            // Only a '\r' right before a '\n' belongs to the line break: "abc\r\n" counts 3, but
            // "abc\r" at the end of the text counts 4.
            if (length > 0 && i < text.size() && text[i - 1] == '\r') --length;
            if (length > kMaxInputLineLength)
                return "the line is " + std::to_string(length) + " characters long (at most " +
                       std::to_string(kMaxInputLineLength) + ")";
            if (i == text.size()) break;
            ++line;
            lineStart = i + 1;
        } else if (text[i] == '\0') {
            // Reported ahead of an excessive length of the same line, which is judged only at its
            // end.
            return "a zero byte: this is not a text file";
        }
    }
    line = 0;
    return std::string();
}

std::string ReadInputFile(const std::string& path, const char* what)
{
    FileText file = ReadRegularFile(path, 0, kMaxInputFileBytes);
    if (file.status != FileText::kRead) throw InputError(path, 0, std::string("cannot read ") + what + ": " + file.why);
    // A cut text is refused whole, never passed on shortened.
    if (file.cut)
        throw InputError(path, 0,
                         std::string(what) + " is larger than " + std::to_string(kMaxInputFileBytes >> 20) + " MiB");
    std::string text = std::move(file.text);
    int line = 0;
    const std::string why = CheckInputText(text, line);
    if (!why.empty()) throw InputError(path, line, why);
    return text;
}

}  // namespace vhost
