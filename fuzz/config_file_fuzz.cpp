// config_file_fuzz.cpp - libFuzzer target for the configuration files the
// host reads: a class configuration file (Config/Vessels/<class>.cfg, its
// "Module" item naming the module that serves the class) and an item file
// a module opens and reads items of (oapiReadItem_float).
//
// The input is written as both files in a private simulator root without
// modules.  What must hold, besides no crash and no sanitizer finding:
// - the class cannot be served (there is no module) and the error says why
//   in a short printable message;
// - an item read from the file is finite, and it is there only when the
//   file has a line "<item> = <value>" (the item name without regard to
//   case and blanks) within the line length limit.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "fuzz_checks.h"
#include "input/input_file.h"
#include "input/text.h"
#include "world/class_resolver.h"
#include "world/file_table.h"

namespace {

namespace fs = std::filesystem;
using fuzz::Check;

const fs::path& Root()
{
    static const fs::path root = [] {
        const fs::path dir = fs::temp_directory_path() / ("vhost-config-fuzz-" + std::to_string(::getpid()));
        fs::create_directories(dir / "Modules");
        fs::create_directories(dir / "Config" / "Vessels");
        return dir;
    }();
    return root;
}

void Write(const fs::path& path, const std::string& text)
{
    std::FILE* f = std::fopen(path.string().c_str(), "wb");
    Check(f != nullptr);
    Check(std::fwrite(text.data(), 1, text.size(), f) == text.size());
    Check(std::fclose(f) == 0);
}

// Whether some line of text, within the limit, is "<item> = ..." (the first
// '=' ends the name).
bool HasItemLine(const std::string& text, const std::string& item)
{
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t eq = line.find('=');
        if (line.size() <= 4096 && eq != std::string::npos && vhost::EqualNoCase(vhost::Trim(line.substr(0, eq)), item))
            return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const fs::path& root = Root();

    Write(root / "Config" / "Vessels" / "Fuzzed.cfg", text);
    vhost::ClassResolver resolver(root.string());
    vhost::VesselClass cls;
    vhost::ModuleLibrary* opened = nullptr;
    std::string error;
    Check(!resolver.Resolve("Fuzzed", cls, opened, error));
    Check(opened == nullptr);
    Check(!error.empty() && fuzz::ShortAndPrintable(error));

    Write(root / "Config" / "items.cfg", text);
    vhost::FileTable files(root.string());
    const FILEHANDLE f = files.Open("items.cfg", FILE_IN, CONFIG);
    Check(f != nullptr);
    for (const char* item : {"Launch MJD", "Module", "x"}) {
        double value = 1.5;
        if (files.ReadItemFloat(f, item, value)) {
            Check(std::isfinite(value));
            Check(HasItemLine(text, item));
        } else {
            Check(value == 1.5);
        }
    }
    files.Close(f);
    return 0;
}
