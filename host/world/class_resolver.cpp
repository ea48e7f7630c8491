// class_resolver.cpp - vessel classes: linked-in classes, class
// configuration files and module libraries.
#include "class_resolver.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <utility>

#include "input/input_error.h"
#include "input/input_file.h"
#include "input/regular_file.h"
#include "input/text.h"

namespace vhost {

namespace {

#if defined(_WIN32)
constexpr const char* kModuleExtension = ".dll";
#else
constexpr const char* kModuleExtension = ".so";
#endif

// A class name that names one file in the module folder: not empty, no path
// separators, no drive, not "." or "..".
bool IsPlainName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name) {
        if (c == '/' || c == '\\' || c == ':' || c == '\0') return false;
    }
    return true;
}

// The entry in dir whose name is wanted without regard to case; "" if none.
// Several such entries (on a case-sensitive file system): the first in
// byte order, the same choice on every run.  Whatever the entry is: one
// that is not a regular file (a folder, a pipe, a link to a device) is
// refused by its reader with what it is, not passed over in silence.
std::string FindFileNoCase(const std::filesystem::path& dir, const std::string& wanted)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (EqualNoCase(file, wanted)) matches.push_back(it->path().string());
    }
    if (matches.empty()) return std::string();
    std::sort(matches.begin(), matches.end());
    return matches.front();
}

// The value of item "Module = <name>" (item name without regard to case) of
// a class configuration file; false when the file has no such item or
// cannot be read (input_file.h: a regular file of bounded lines), with the
// reason in error.
bool ReadModuleItem(const std::string& path, std::string& module, std::string& error)
{
    std::string text;
    try {
        text = ReadInputFile(path, "the class configuration file");
    } catch (const InputError& e) {
        error = e.what();
        return false;
    }
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        const std::size_t eq = line.find('=');
        if (eq == std::string::npos || !EqualNoCase(Trim(line.substr(0, eq)), "Module")) continue;
        module = Trim(line.substr(eq + 1));
        return true;
    }
    return false;
}

}  // namespace

void ClassResolver::Register(const std::string& className, OvcInitFn init, OvcExitFn exit)
{
    registered_[Lower(className)] = VesselClass{init, exit};
}

std::string ClassResolver::FindModuleFile(const std::string& moduleName) const
{
    if (!IsPlainName(moduleName)) return std::string();
    return FindFileNoCase(std::filesystem::path(root_) / "Modules", moduleName + kModuleExtension);
}

std::string ClassResolver::FindClassConfig(const std::string& className) const
{
    if (!IsPlainName(className)) return std::string();
    return FindFileNoCase(std::filesystem::path(root_) / "Config" / "Vessels", className + ".cfg");
}

bool ClassResolver::Knows(const std::string& className) const
{
    const std::string key = Lower(className);
    return registered_.count(key) > 0 || resolved_.count(key) > 0 || !FindClassConfig(className).empty() ||
           !FindModuleFile(className).empty();
}

bool ClassResolver::Resolve(const std::string& className, VesselClass& cls, ModuleLibrary*& opened, std::string& error)
{
    opened = nullptr;
    const std::string key = Lower(className);
    auto reg = registered_.find(key);
    if (reg != registered_.end()) {
        cls = reg->second;
        return true;
    }
    auto served = resolved_.find(key);
    if (served != resolved_.end()) {
        cls = served->second;
        return true;
    }
    if (!IsPlainName(className)) {
        error = "class name \"" + Excerpt(className) + "\" is not a plain name (no path separators, drive or \"..\")";
        return false;
    }
    std::string moduleName = className;
    const std::string cfg = FindClassConfig(className);
    std::string named;
    bool hasItem = false;
    if (!cfg.empty()) {
        std::string why;
        hasItem = ReadModuleItem(cfg, named, why);
        if (!why.empty()) {
            error = why;
            return false;
        }
    }
    if (hasItem) {
        if (!IsPlainName(named)) {
            error = PathExcerpt(cfg) + ": module name \"" + Excerpt(named) + "\" of class \"" + Excerpt(className) +
                    "\" is not a plain name (no path separators, drive or \"..\")";
            return false;
        }
        moduleName = named;
    }
    const std::string path = FindModuleFile(moduleName);
    const std::string kind = path.empty() ? std::string() : NotRegularKind(path);
    if (!kind.empty()) {
        // (A library loader would wait on a pipe for ever.)
        error = PathExcerpt(path) + ": the module file of class \"" + Excerpt(className) + "\" is " + kind +
                ", not a regular file";
        return false;
    }
    if (path.empty()) {
        error = "no module \"" + Excerpt(moduleName) + "\" for class \"" + Excerpt(className) + "\" in " +
                PathExcerpt(root_ + "/Modules") +
                (moduleName != className ? " (named by " + PathExcerpt(cfg) + ")" : std::string());
        return false;
    }
    auto known = moduleByPath_.find(path);
    ModuleLibrary* lib = known != moduleByPath_.end() ? known->second : nullptr;
    if (!lib) {
        std::unique_ptr<ModuleLibrary> library = ModuleLibrary::Open(path, error);
        if (!library) return false;
        lib = library.get();
        modules_.push_back(std::move(library));
        moduleByPath_[path] = lib;
        opened = lib;
    }
    cls = VesselClass{lib->ovcInit, lib->ovcExit};
    resolved_[key] = cls;
    return true;
}

void ClassResolver::UnloadAll()
{
    resolved_.clear();
    moduleByPath_.clear();
    for (std::unique_ptr<ModuleLibrary>& lib : modules_) lib.reset();
    modules_.clear();
}

}  // namespace vhost
