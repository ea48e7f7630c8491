// module_library.cpp - opening a vessel module with the dynamic loader.
#include "module_library.h"

#include "platform_loader.h"

namespace vhost {

namespace {

#if defined(_WIN32)

ModuleInstance OpenLibrary(const std::string& path, std::string& error)
{
    HMODULE h = LoadLibraryA(path.c_str());
    if (!h) error = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return reinterpret_cast<ModuleInstance>(h);
}

void* Resolve(ModuleInstance h, const char* name)
{
    FARPROC proc = GetProcAddress(reinterpret_cast<HMODULE>(h), name);
    return reinterpret_cast<void*>(proc);
}

void CloseLibrary(ModuleInstance h) { FreeLibrary(reinterpret_cast<HMODULE>(h)); }

#else

ModuleInstance OpenLibrary(const std::string& path, std::string& error)
{
    void* h = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!h) {
        const char* why = dlerror();
        error = "cannot load " + path + ": " + (why ? why : "unknown error");
    }
    return h;
}

void* Resolve(ModuleInstance h, const char* name)
{
    dlerror();
    return dlsym(h, name);
}

void CloseLibrary(ModuleInstance h) { dlclose(h); }

#endif

// An exported function's address as its function pointer type.
template <typename Fn>
bool Bind(ModuleInstance h, const char* name, Fn& fn, std::string& missing)
{
    void* address = Resolve(h, name);
    if (!address) {
        if (!missing.empty()) missing += ", ";
        missing += name;
        return false;
    }
    fn = reinterpret_cast<Fn>(address);
    return true;
}

}  // namespace

std::unique_ptr<ModuleLibrary> ModuleLibrary::Open(const std::string& path, std::string& error)
{
    error.clear();
    ModuleInstance h = OpenLibrary(path, error);
    if (!h) return nullptr;
    std::unique_ptr<ModuleLibrary> lib(new ModuleLibrary(path, h));
    std::string missing;
    bool ok = Bind(h, VHOST_EXPORT_INIT_MODULE, lib->initModule, missing);
    ok = Bind(h, VHOST_EXPORT_EXIT_MODULE, lib->exitModule, missing) && ok;
    ok = Bind(h, VHOST_EXPORT_OVC_INIT, lib->ovcInit, missing) && ok;
    ok = Bind(h, VHOST_EXPORT_OVC_EXIT, lib->ovcExit, missing) && ok;
    ok = Bind(h, VHOST_EXPORT_MODULE_DATE, lib->moduleDate, missing) && ok;
    ok = Bind(h, VHOST_EXPORT_GET_MODULE_VERSION, lib->getModuleVersion, missing) && ok;
    if (!ok) {
        error = path + " lacks the module export(s): " + missing;
        return nullptr;  // the destructor closes the library
    }
    return lib;
}

ModuleLibrary::~ModuleLibrary()
{
    if (handle_) CloseLibrary(handle_);
}

}  // namespace vhost
