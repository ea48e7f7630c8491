// module_library.h - one vessel module library opened with the platform's
// dynamic loader and its six exports resolved.
#ifndef VHOST_MODULE_LIBRARY_H
#define VHOST_MODULE_LIBRARY_H

#include <memory>
#include <string>

#include "module_exports.h"

namespace vhost {

class ModuleLibrary {
public:
    // Opens the library at path and resolves InitModule, ExitModule,
    // ovcInit, ovcExit, ModuleDate and GetModuleVersion.  Null, with the
    // reason in error, when the file cannot be opened or an export is
    // missing (the library is closed again then).
    static std::unique_ptr<ModuleLibrary> Open(const std::string& path, std::string& error);
    // Closes the library.
    ~ModuleLibrary();
    ModuleLibrary(const ModuleLibrary&) = delete;
    ModuleLibrary& operator=(const ModuleLibrary&) = delete;

    const std::string& Path() const { return path_; }
    // The loader's handle of the library (what the module passes to InitLib).
    ModuleInstance Handle() const { return handle_; }

    InitModuleFn initModule = nullptr;
    ExitModuleFn exitModule = nullptr;
    OvcInitFn ovcInit = nullptr;
    OvcExitFn ovcExit = nullptr;
    ModuleDateFn moduleDate = nullptr;
    GetModuleVersionFn getModuleVersion = nullptr;

private:
    ModuleLibrary(std::string path, ModuleInstance handle) : path_(std::move(path)), handle_(handle) {}

    std::string path_;
    ModuleInstance handle_;
};

}  // namespace vhost

#endif  // VHOST_MODULE_LIBRARY_H
