// input_error.h - an error in a file the user gave the host (a scenario, a
// key script), reported as "file:line: what is wrong" (the file's path as
// messages show paths, text.h); and a warning, for what the host reads past
// without refusing it.
#ifndef VHOST_INPUT_ERROR_H
#define VHOST_INPUT_ERROR_H

#include <stdexcept>
#include <string>

#include "text.h"

namespace vhost {

class InputError : public std::runtime_error {
public:
    // line 0: the error concerns the file as a whole ("file: what").
    InputError(const std::string& file, int line, const std::string& what)
        : std::runtime_error(PathExcerpt(file) + (line > 0 ? ":" + std::to_string(line) : std::string()) + ": " + what),
          file_(file),
          line_(line)
    {
    }
    const std::string& File() const { return file_; }
    int Line() const { return line_; }

private:
    std::string file_;
    int line_;
};

// Something in an input file the host keeps or reads past rather than
// refuses (an unknown block of a scenario, say), told as "file:line: what".
struct InputWarning {
    std::string file;
    int line = 0;
    std::string what;  // input quoted only as an excerpt (text.h)

    std::string Text() const { return file + ":" + std::to_string(line) + ": " + what; }
};

}  // namespace vhost

#endif  // VHOST_INPUT_ERROR_H
