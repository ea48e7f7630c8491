// module_frame.h - what every vessel module library carries: the library's
// load and unload entry and the six exported functions.
//
// A module includes this header in the one source file that holds its vessel
// class's definition (after the class is declared) and instantiates the frame
// once, at namespace scope, with its class, the class's host base and its
// date text:
//
//     #include "module_frame.h"
//     VESSEL_MODULE(Dropstage, VESSEL3, "Dec 13 2012")
//
// The frame then provides:
//   InitModule(ModuleInstance), ExitModule(ModuleInstance)  do nothing
//   ovcInit(OBJHANDLE, int flightmodel) -> VESSEL*           new instance (of
//                                                           FramedVessel<CLASS>), or null
//   ovcExit(VESSEL*)                                        destroys it; null ignored
//   ModuleDate() -> const char*                             the date text
//   GetModuleVersion() -> int                               Date2Int("Aug 30 2010"), once
// and the library entry: on load it calls InitLib with the module's own
// handle and caches the module's own "ExitModule" (else "opcDLLExit"); on
// unload it calls the cached function with the same handle.
//
// Module-wide state (the cached exit function, the module's handle and the
// computed version) is written only by the library entry and the first
// GetModuleVersion call, all on the loader's or the host's single thread.
//
// The instances are made of FramedVessel<CLASS> (framed_vessel.h), the
// module's class with two additions the class knows nothing of: an instance
// of a VESSEL3 class reports every generic message it receives to the host
// before its own clbkGeneric runs, and every instance names the step
// callbacks its class overrides.  The class must therefore not be final, nor
// its clbkGeneric.
//
// A module may define VESSEL_MODULE_EXIT_HOOK(hModule) before including this
// header to run a statement inside its ExitModule; by default ExitModule does
// nothing.  The frame's own tests define VESSEL_MODULE_EXIT_EXPORT, the name
// the library entry looks up first (by default "ExitModule"), to reach the
// "opcDLLExit" fallback and the case where neither is found.
#ifndef MODULE_FRAME_H
#define MODULE_FRAME_H

#include <new>
#include <type_traits>

#include "framed_vessel.h"
#include "interface_version.h"
#include "vessel_api.h"

#include "platform_loader.h"

#ifndef VESSEL_MODULE_EXIT_HOOK
#define VESSEL_MODULE_EXIT_HOOK(hModule) ((void)(hModule))
#endif
#ifndef VESSEL_MODULE_EXIT_EXPORT
#define VESSEL_MODULE_EXIT_EXPORT "ExitModule"
#endif

namespace vhost_frame {

// The names the library entry looks its own exit function up by, in order.
constexpr const char kExitExport[] = VESSEL_MODULE_EXIT_EXPORT;
constexpr const char kLegacyExitExport[] = "opcDLLExit";

// Length of a text known at compile time.
constexpr int TextLength(const char* text)
{
    int n = 0;
    while (text[n] != '\0') ++n;
    return n;
}

// The module-wide fields of one loaded module.
struct ModuleState {
    ExitModuleFn exitFunction;  // cached at load; null if the module has none
    ModuleInstance ownHandle;   // the handle passed to InitLib and to exitFunction
    int moduleVersion;          // 0 until GetModuleVersion has computed it
};

#if defined(_WIN32)

inline ExitModuleFn ToExitFunction(FARPROC proc)
{
    // Through the generic function pointer type, which converts to any other.
    return reinterpret_cast<ExitModuleFn>(reinterpret_cast<void (*)()>(proc));
}

// The module's own exit entry: "ExitModule", else "opcDLLExit", else null.
inline ExitModuleFn FindExitFunction(HMODULE own)
{
    ExitModuleFn exitFunction = ToExitFunction(GetProcAddress(own, kExitExport));
    if (exitFunction == nullptr) exitFunction = ToExitFunction(GetProcAddress(own, kLegacyExitExport));
    return exitFunction;
}

#else

// The loader's handle of the module containing addressInModule: the same
// value dlopen returned to whoever loaded it.  The extra reference taken by
// the lookup is given back at once, so the module's reference count is
// unchanged.  Null if the loader does not know the address.
inline ModuleInstance FindOwnHandle(const void* addressInModule)
{
    Dl_info info{};
    if (dladdr(addressInModule, &info) == 0 || info.dli_fname == nullptr) return nullptr;
    void* handle = dlopen(info.dli_fname, RTLD_NOLOAD | RTLD_LAZY);
    if (handle != nullptr) dlclose(handle);
    return handle;
}

// The module's own exit entry, looked up by the loader in the module itself:
// "ExitModule", else "opcDLLExit", else null.
inline ExitModuleFn FindExitFunction(ModuleInstance own)
{
    if (own == nullptr) return nullptr;
    ExitModuleFn exitFunction = reinterpret_cast<ExitModuleFn>(dlsym(own, kExitExport));
    if (exitFunction == nullptr) exitFunction = reinterpret_cast<ExitModuleFn>(dlsym(own, kLegacyExitExport));
    return exitFunction;
}

#endif

}  // namespace vhost_frame

// The library entry, by platform.  It uses vhostFrameModule, the module state
// defined by VESSEL_MODULE.
#if defined(_WIN32)
#define VHOST_FRAME_LIBRARY_ENTRY_                                                                \
    extern "C" BOOL WINAPI DllMain(HINSTANCE hModule, DWORD reason, LPVOID reserved)              \
    {                                                                                             \
        (void)reserved;                                                                           \
        switch (reason) {                                                                         \
        case DLL_PROCESS_ATTACH:                                                                  \
            vhostFrameModule.ownHandle = hModule;                                                 \
            InitLib(hModule);                                                                     \
            vhostFrameModule.exitFunction = vhost_frame::FindExitFunction(hModule);               \
            break;                                                                                \
        case DLL_PROCESS_DETACH:                                                                  \
            if (vhostFrameModule.exitFunction != nullptr) vhostFrameModule.exitFunction(hModule); \
            break;                                                                                \
        default:                                                                                  \
            break;                                                                                \
        }                                                                                         \
        return TRUE;                                                                              \
    }
#else
#define VHOST_FRAME_LIBRARY_ENTRY_                                                                               \
    namespace {                                                                                                  \
    __attribute__((constructor)) void VhostFrameLibraryLoad()                                                    \
    {                                                                                                            \
        vhostFrameModule.ownHandle = vhost_frame::FindOwnHandle(&vhostFrameModule);                              \
        InitLib(vhostFrameModule.ownHandle);                                                                     \
        vhostFrameModule.exitFunction = vhost_frame::FindExitFunction(vhostFrameModule.ownHandle);               \
    }                                                                                                            \
    __attribute__((destructor)) void VhostFrameLibraryUnload()                                                   \
    {                                                                                                            \
        if (vhostFrameModule.exitFunction != nullptr) vhostFrameModule.exitFunction(vhostFrameModule.ownHandle); \
    }                                                                                                            \
    }
#endif

// The frame of a module whose vessel class CLASS derives from BASE (VESSEL2
// or VESSEL3) and whose date text is DATE, a literal of exactly 11
// characters ("Mmm dd yyyy", the day right-aligned: "Jan  7 2013").
#define VESSEL_MODULE(CLASS, BASE, DATE)                                                                      \
    static_assert(std::is_base_of<BASE, CLASS>::value, "the vessel class must derive from its host base");    \
    static_assert(sizeof(DATE) == sizeof(vhost_frame::kInterfaceDate) && vhost_frame::TextLength(DATE) == 11, \
                  "the module date text must be exactly 11 characters");                                      \
    namespace {                                                                                               \
    vhost_frame::ModuleState vhostFrameModule = {nullptr, nullptr, 0};                                        \
    }                                                                                                         \
    DLLCLBK void InitModule(ModuleInstance hModule) { (void)hModule; }                                        \
    DLLCLBK void ExitModule(ModuleInstance hModule) { VESSEL_MODULE_EXIT_HOOK(hModule); }                     \
    DLLCLBK VESSEL* ovcInit(OBJHANDLE hVessel, int flightmodel)                                               \
    {                                                                                                         \
        auto* vessel = new (std::nothrow) vhost_frame::FramedVessel<CLASS>(hVessel, flightmodel);             \
        return static_cast<VESSEL*>(vessel);                                                                  \
    }                                                                                                         \
    DLLCLBK void ovcExit(VESSEL* vessel)                                                                      \
    {                                                                                                         \
        if (vessel == nullptr) return;                                                                        \
        delete static_cast<vhost_frame::FramedVessel<CLASS>*>(vessel);                                        \
    }                                                                                                         \
    DLLCLBK const char* ModuleDate()                                                                          \
    {                                                                                                         \
        static const char date[] = DATE;                                                                      \
        return date;                                                                                          \
    }                                                                                                         \
    DLLCLBK int GetModuleVersion()                                                                            \
    {                                                                                                         \
        if (vhostFrameModule.moduleVersion == 0)                                                              \
            vhostFrameModule.moduleVersion = Date2Int(vhost_frame::kInterfaceDate);                           \
        return vhostFrameModule.moduleVersion;                                                                \
    }                                                                                                         \
    static_assert(std::is_same<decltype(&InitModule), InitModuleFn>::value, "InitModule");                    \
    static_assert(std::is_same<decltype(&ExitModule), ExitModuleFn>::value, "ExitModule");                    \
    static_assert(std::is_same<decltype(&ovcInit), OvcInitFn>::value, "ovcInit");                             \
    static_assert(std::is_same<decltype(&ovcExit), OvcExitFn>::value, "ovcExit");                             \
    static_assert(std::is_same<decltype(&ModuleDate), ModuleDateFn>::value, "ModuleDate");                    \
    static_assert(std::is_same<decltype(&GetModuleVersion), GetModuleVersionFn>::value, "GetModuleVersion");  \
    VHOST_FRAME_LIBRARY_ENTRY_

#endif  // MODULE_FRAME_H
