// class_resolver.h - which code serves a vessel class: a class linked into
// the program, or a module library from <root>/Modules, opened once and kept
// loaded while the resolver lives.
//
// A class is served by the module its class configuration file
// <root>/Config/Vessels/<className>.cfg names in its item "Module = <name>",
// or, without such a file or item, by the module of the class's own name.
// Class, file and module names compare without regard to case; a class or
// module name that is not a plain name (path separators, a drive, "." or
// "..") is refused.  The module file of a module name is
// <root>/Modules/<name>.so (.dll on Windows), the file name matched without
// regard to case.
#ifndef VHOST_CLASS_RESOLVER_H
#define VHOST_CLASS_RESOLVER_H

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "module_library.h"
#include "vessel_api.h"

namespace vhost {

// The two exports that make and destroy a class's vessel instances.
struct VesselClass {
    OvcInitFn init = nullptr;
    OvcExitFn exit = nullptr;
};

class ClassResolver {
public:
    explicit ClassResolver(std::string rootDir) : root_(std::move(rootDir)) {}
    ClassResolver(const ClassResolver&) = delete;
    ClassResolver& operator=(const ClassResolver&) = delete;

    // A class served by functions linked into the program; used before any
    // module file is looked up.
    void Register(const std::string& className, OvcInitFn init, OvcExitFn exit);

    // The module file of a module name, "" if there is none or the name is
    // not a plain name.
    std::string FindModuleFile(const std::string& moduleName) const;
    // The class configuration file of a class; "" if there is none.
    std::string FindClassConfig(const std::string& className) const;

    // Whether the class looks servable, without loading anything: it is
    // linked in or served already, or has a class configuration file or a
    // module of its own name.
    bool Knows(const std::string& className) const;

    // The class's exports, loading its module when it is not loaded yet
    // (opened is then the library just opened, whose InitModule the caller
    // runs; null otherwise).  False, with the reason in error, when the
    // class cannot be served.  A class served once is served by the same
    // module from then on without another look at the files (until
    // UnloadAll), so that loading many vessels of a class reads its class
    // configuration file once.
    bool Resolve(const std::string& className, VesselClass& cls, ModuleLibrary*& opened, std::string& error);

    // The loaded module libraries, in the order they were opened.
    const std::vector<std::unique_ptr<ModuleLibrary>>& Libraries() const { return modules_; }
    // Unloads every module library, in the order they were opened.
    void UnloadAll();

private:
    std::string root_;
    std::unordered_map<std::string, VesselClass> registered_;  // lower-cased class names
    std::vector<std::unique_ptr<ModuleLibrary>> modules_;
    std::unordered_map<std::string, ModuleLibrary*> moduleByPath_;
    std::unordered_map<std::string, VesselClass> resolved_;  // lower-cased class names served by a module
};

}  // namespace vhost

#endif  // VHOST_CLASS_RESOLVER_H
