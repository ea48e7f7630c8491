// The module frame, seen through real modules opened with the platform's
// loader (dlopen, or LoadLibrary on Windows): the probe modules built from
// probe_module.cpp carry the frame and report their vessel instances and
// ExitModule runs to FrameProbeEvent below; the add-on's own modules are
// loaded and unloaded too.
#include "platform_loader.h"
#if defined(_WIN32)
// The Windows headers' RegisterClass macro would rename the World's member.
#undef RegisterClass
#else
#include <elf.h>
#include <link.h>
#endif

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "module_exports.h"
#include "module_fixture.h"

namespace {

struct ProbeEvent {
    std::string event;
    const void* subject;
    long value;
};

std::vector<ProbeEvent> g_probeEvents;
bool g_failNothrowNew = false;

}  // namespace

#if defined(_WIN32)

// Called by the probe modules (looked up in the program's exports).
extern "C" __declspec(dllexport) void FrameProbeEvent(const char* event, const void* subject, long value)
{
    g_probeEvents.push_back(ProbeEvent{event, subject, value});
}

// Asked by the probe modules' vessel class before it allocates: every DLL
// carries its own C++ runtime, so the program cannot replace the modules'
// allocation as it does on Linux.
extern "C" __declspec(dllexport) int FrameProbeFailAllocation() { return g_failNothrowNew ? 1 : 0; }

#else

// Called by the probe modules (looked up in the program's symbols).
extern "C" __attribute__((visibility("default"))) void FrameProbeEvent(const char* event, const void* subject,
                                                                       long value)
{
    g_probeEvents.push_back(ProbeEvent{event, subject, value});
}

// The program's non-throwing allocation, which the modules' ovcInit reaches
// too; it fails on request and otherwise behaves as the standard one.
__attribute__((visibility("default"))) void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    if (g_failNothrowNew) return nullptr;
    try {
        return ::operator new(size);
    } catch (...) {
        return nullptr;
    }
}

#endif

namespace {

const char* const kExportNames[] = {"GetModuleVersion", "ExitModule", "InitModule", "ModuleDate", "ovcExit", "ovcInit"};

// The add-on's modules, as the build places them in the simulator root.
const char* const kDeliverables[] = {"Stargazer", "Outpost", "Dropstage", "ShroudA",
                                     "ShroudB",   "Baylid",  "Moonbuggy", "Landerbase"};
#if defined(_WIN32)
const char kModuleSuffix[] = ".dll";
#else
const char kModuleSuffix[] = ".so";
#endif

#if defined(_WIN32)

typedef HMODULE Library;

Library OpenLibrary(const char* path, bool global)
{
    (void)global;  // every Windows module keeps its own names
    return LoadLibraryA(path);
}

void CloseLibrary(Library library) { FreeLibrary(library); }

std::string LoaderError() { return "error " + std::to_string(GetLastError()); }

void* Symbol(Library library, const char* name) { return reinterpret_cast<void*>(GetProcAddress(library, name)); }

// Whether a module of that file name is loaded in the process.
bool IsLibraryLoaded(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p != '\0'; ++p)
        if (*p == '/' || *p == '\\') name = p + 1;
    return GetModuleHandleA(name) != nullptr;
}

// The names in a loaded module's export table, read from its PE image.
// Empty unless the image is a 32-bit x86 DLL whose exports all have names
// (no export by ordinal only).
std::vector<std::string> ExportedFunctionNames(Library library)
{
    std::vector<std::string> names;
    const unsigned char* base = reinterpret_cast<const unsigned char*>(library);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    if (dos->e_magic != IMAGE_DOS_SIGNATURE) return names;
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->FileHeader.Machine != IMAGE_FILE_MACHINE_I386 ||
        nt->OptionalHeader.Magic != IMAGE_NT_OPTIONAL_HDR32_MAGIC ||
        (nt->FileHeader.Characteristics & IMAGE_FILE_DLL) == 0)
        return names;
    const IMAGE_DATA_DIRECTORY& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    if (directory.VirtualAddress == 0 || directory.Size == 0) return names;
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    if (exports->NumberOfFunctions != exports->NumberOfNames) return names;
    const auto* nameRvas = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        names.emplace_back(reinterpret_cast<const char*>(base + nameRvas[i]));
    std::sort(names.begin(), names.end());
    return names;
}

#else

typedef void* Library;

Library OpenLibrary(const char* path, bool global)
{
    return dlopen(path, RTLD_NOW | (global ? RTLD_GLOBAL : RTLD_LOCAL));
}

void CloseLibrary(Library library) { dlclose(library); }

std::string LoaderError()
{
    const char* why = dlerror();
    return why != nullptr ? why : "unknown error";
}

void* Symbol(Library library, const char* name) { return dlsym(library, name); }

bool IsLibraryLoaded(const char* path)
{
    void* handle = dlopen(path, RTLD_NOLOAD | RTLD_LAZY);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
}

// The functions a shared library file makes visible to the dynamic loader:
// the defined, global or weak, not hidden function symbols of its dynamic
// symbol table.
std::vector<std::string> DynamicFunctionSymbols(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> names;
    using Ehdr = ElfW(Ehdr);
    using Shdr = ElfW(Shdr);
    using Sym = ElfW(Sym);
    if (file.size() < sizeof(Ehdr) || std::memcmp(file.data(), ELFMAG, SELFMAG) != 0) return names;
    Ehdr eh;
    std::memcpy(&eh, file.data(), sizeof eh);
    auto section = [&](std::size_t i) {
        Shdr sh{};
        const std::size_t at = eh.e_shoff + i * eh.e_shentsize;
        if (at + sizeof sh <= file.size()) std::memcpy(&sh, file.data() + at, sizeof sh);
        return sh;
    };
    for (std::size_t i = 0; i < eh.e_shnum; ++i) {
        const Shdr symtab = section(i);
        if (symtab.sh_type != SHT_DYNSYM || symtab.sh_entsize != sizeof(Sym)) continue;
        const Shdr strtab = section(symtab.sh_link);
        for (std::size_t k = 0; k < symtab.sh_size / sizeof(Sym); ++k) {
            Sym sym;
            const std::size_t at = symtab.sh_offset + k * sizeof(Sym);
            if (at + sizeof sym > file.size()) break;
            std::memcpy(&sym, file.data() + at, sizeof sym);
            const unsigned bind = sym.st_info >> 4;
            const unsigned type = sym.st_info & 0xfu;
            const unsigned visibility = sym.st_other & 0x3u;
            if (sym.st_shndx == SHN_UNDEF || (type != STT_FUNC && type != STT_GNU_IFUNC)) continue;
            if (bind == STB_LOCAL || visibility == STV_HIDDEN || visibility == STV_INTERNAL) continue;
            const std::size_t name = strtab.sh_offset + sym.st_name;
            if (name >= file.size()) continue;
            names.emplace_back(file.data() + name, strnlen(file.data() + name, file.size() - name));
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

#endif

using vhost::Arg;
using vhost::test::ExpectCalls;
using vhost::test::ExpectedCall;

class ModuleFrameTest : public vhost::test::ModuleTest {
protected:
    void SetUp() override
    {
        ModuleTest::SetUp();
        g_probeEvents.clear();
        g_failNothrowNew = false;
    }

    // The libraries close before the World goes.
    void TearDown() override
    {
        g_failNothrowNew = false;
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) CloseLibrary(*it);
        ModuleTest::TearDown();
    }

    // Opens a probe module (into the global scope if global, where the
    // platform has one); it stays open until Close or the end of the test.
    Library Load(const char* path, bool global = false)
    {
        Library handle = OpenLibrary(path, global);
        EXPECT_NE(handle, nullptr) << LoaderError();
        if (handle != nullptr) open_.push_back(handle);
        return handle;
    }

    void Close(Library handle)
    {
        open_.erase(std::remove(open_.begin(), open_.end(), handle), open_.end());
        CloseLibrary(handle);
    }

    template <typename Fn>
    static Fn Export(Library module, const char* name)
    {
        return reinterpret_cast<Fn>(Symbol(module, name));
    }

    static bool IsLoaded(const char* path) { return IsLibraryLoaded(path); }

    std::vector<Library> open_;
};

TEST_F(ModuleFrameTest, ExportsExactlyTheSixFunctionsUnderPlainNames)
{
    std::vector<std::string> expected(std::begin(kExportNames), std::end(kExportNames));
    std::sort(expected.begin(), expected.end());
#if !defined(_WIN32)
    EXPECT_EQ(DynamicFunctionSymbols(FRAME_PROBE_PATH), expected);
#endif

    Library probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
#if defined(_WIN32)
    EXPECT_EQ(ExportedFunctionNames(probe), expected);
#endif
    for (const char* name : kExportNames) EXPECT_NE(Symbol(probe, name), nullptr) << name;
}

TEST_F(ModuleFrameTest, LoadingAnnouncesTheLoadersHandleThroughInitLib)
{
    Log().Clear();
    Library probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);

    ExpectCalls(Log().Calls(), {ExpectedCall("InitLib", {Arg::Pointer(probe)})});
    ASSERT_EQ(world_->InitLibHandles().size(), 1u);
    EXPECT_EQ(world_->InitLibHandles()[0], probe);
    EXPECT_TRUE(g_probeEvents.empty());
}

TEST_F(ModuleFrameTest, UnloadingCallsTheModulesOwnExitModuleOnceWithItsHandle)
{
    // Both probes in the global scope: an exit lookup outside the module
    // itself would find the first probe's ExitModule for the second.
    Library first = Load(FRAME_PROBE_PATH, true);
    Library second = Load(FRAME_PROBE_TWIN_PATH, true);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(world_->InitLibHandles().size(), 2u);
    EXPECT_EQ(world_->InitLibHandles()[0], first);
    EXPECT_EQ(world_->InitLibHandles()[1], second);
    EXPECT_TRUE(g_probeEvents.empty());

    Close(second);
    EXPECT_FALSE(IsLoaded(FRAME_PROBE_TWIN_PATH));
    ASSERT_EQ(g_probeEvents.size(), 1u);
    EXPECT_EQ(g_probeEvents[0].event, "ExitModule");
    EXPECT_EQ(g_probeEvents[0].subject, second);
    EXPECT_EQ(g_probeEvents[0].value, 2);

    g_probeEvents.clear();
    Close(first);
    EXPECT_FALSE(IsLoaded(FRAME_PROBE_PATH));
    ASSERT_EQ(g_probeEvents.size(), 1u);
    EXPECT_EQ(g_probeEvents[0].event, "ExitModule");
    EXPECT_EQ(g_probeEvents[0].subject, first);
    EXPECT_EQ(g_probeEvents[0].value, 1);
}

TEST_F(ModuleFrameTest, UnloadingFallsBackToOpcDLLExitAndWithoutEitherCallsNothing)
{
    // Without an export of the first name the library entry caches
    // "opcDLLExit" and calls it once at unload with the module's handle.
    Library legacy = Load(FRAME_PROBE_LEGACY_PATH);
    ASSERT_NE(legacy, nullptr);
    EXPECT_EQ(Symbol(legacy, "FrameProbeNoSuchExit"), nullptr);
    ASSERT_NE(Symbol(legacy, "opcDLLExit"), nullptr);
    EXPECT_TRUE(g_probeEvents.empty());
    Close(legacy);
    EXPECT_FALSE(IsLoaded(FRAME_PROBE_LEGACY_PATH));
    ASSERT_EQ(g_probeEvents.size(), 1u);
    EXPECT_EQ(g_probeEvents[0].event, "opcDLLExit");
    EXPECT_EQ(g_probeEvents[0].subject, legacy);
    EXPECT_EQ(g_probeEvents[0].value, 3);

    // With neither name found, nothing is called at unload (not even the
    // module's own ExitModule, which it still exports).
    g_probeEvents.clear();
    Library none = Load(FRAME_PROBE_NO_EXIT_PATH);
    ASSERT_NE(none, nullptr);
    EXPECT_EQ(Symbol(none, "opcDLLExit"), nullptr);
    EXPECT_NE(Symbol(none, "ExitModule"), nullptr);
    Close(none);
    EXPECT_FALSE(IsLoaded(FRAME_PROBE_NO_EXIT_PATH));
    EXPECT_TRUE(g_probeEvents.empty());
}

TEST_F(ModuleFrameTest, EachDeliverableAnnouncesItsHandleOnceAndUnloadsWithoutHostCalls)
{
    // Loaded and unloaded one at a time: the library entry of each calls
    // InitLib once with the loader's handle of that very module; its
    // ExitModule, called at unload, does nothing.
    for (const char* name : kDeliverables) {
        SCOPED_TRACE(name);
        const std::string path = std::string(VHOST_TEST_ROOT) + "/Modules/" + name + kModuleSuffix;
        ASSERT_FALSE(IsLoaded(path.c_str()));
        Log().Clear();
        const std::size_t announced = world_->InitLibHandles().size();

        Library module = Load(path.c_str());
        ASSERT_NE(module, nullptr);
        ExpectCalls(Log().Calls(), {ExpectedCall("InitLib", {Arg::Pointer(module)})});
        ASSERT_EQ(world_->InitLibHandles().size(), announced + 1);
        EXPECT_EQ(world_->InitLibHandles().back(), module);

        Log().Clear();
        Close(module);
        EXPECT_FALSE(IsLoaded(path.c_str()));
        ExpectCalls(Log().Calls(), {});
    }
}

TEST_F(ModuleFrameTest, ThreadsStartingAndEndingLeaveTheModuleAlone)
{
    // The Windows loader calls every module's library entry for each thread
    // that starts or ends in the process; neither is an attach or a detach.
    Library probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
    Log().Clear();

    std::thread([] {}).join();
    ExpectCalls(Log().Calls(), {});
    EXPECT_TRUE(g_probeEvents.empty());
    EXPECT_TRUE(IsLoaded(FRAME_PROBE_PATH));
}

TEST_F(ModuleFrameTest, ModuleDateIsTheStaticElevenCharacterText)
{
    Library probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
    auto moduleDate = Export<ModuleDateFn>(probe, "ModuleDate");
    ASSERT_NE(moduleDate, nullptr);

    Log().Clear();
    const char* date = moduleDate();
    EXPECT_STREQ(date, "Jan  7 2013");
    EXPECT_EQ(std::strlen(date), 11u);
    EXPECT_EQ(moduleDate(), date);
    ExpectCalls(Log().Calls(), {});
}

TEST_F(ModuleFrameTest, GetModuleVersionConvertsTheInterfaceDateOnce)
{
    Library probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
    auto getModuleVersion = Export<GetModuleVersionFn>(probe, "GetModuleVersion");
    ASSERT_NE(getModuleVersion, nullptr);

    Log().Clear();
    const int first = getModuleVersion();
    ExpectCalls(Log().Calls(), {ExpectedCall("Date2Int", {Arg::Text("Aug 30 2010")})});
    EXPECT_EQ(first, 20100830);

    Log().Clear();
    EXPECT_EQ(getModuleVersion(), first);
    ExpectCalls(Log().Calls(), {});
}

TEST_F(ModuleFrameTest, OvcInitAndOvcExitCreateAndDestroyTheInstance)
{
    Library probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
    auto ovcInit = Export<OvcInitFn>(probe, "ovcInit");
    auto ovcExit = Export<OvcExitFn>(probe, "ovcExit");
    ASSERT_NE(ovcInit, nullptr);
    ASSERT_NE(ovcExit, nullptr);
    world_->RegisterClass("FrameProbe", ovcInit, ovcExit);
    world_->SetFlightModel(0);

    const OBJHANDLE vessel = world_->CreateVessel("probe", "FrameProbe");
    ASSERT_NE(vessel, nullptr) << world_->LastError();
    VESSEL* instance = world_->Instance(vessel);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetHandle(), vessel);
    EXPECT_EQ(instance->Version(), 3);
    ASSERT_EQ(g_probeEvents.size(), 1u);
    EXPECT_EQ(g_probeEvents[0].event, "construct");
    EXPECT_EQ(g_probeEvents[0].subject, instance);
    EXPECT_EQ(g_probeEvents[0].value, 0);  // the flight model, passed on unchanged

    g_probeEvents.clear();
    world_->DestroyVessel(vessel);
    ASSERT_EQ(g_probeEvents.size(), 1u);
    EXPECT_EQ(g_probeEvents[0].event, "destroy");
    EXPECT_EQ(g_probeEvents[0].subject, instance);
}

TEST_F(ModuleFrameTest, EveryGenericMessageIsReportedToTheHostBeforeTheClassHandlesIt)
{
    Library probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
    world_->RegisterClass("FrameProbe", Export<OvcInitFn>(probe, "ovcInit"), Export<OvcExitFn>(probe, "ovcExit"));
    const OBJHANDLE vessel = world_->CreateVessel("probe", "FrameProbe");
    ASSERT_NE(vessel, nullptr) << world_->LastError();
    VESSEL* instance = world_->Instance(vessel);
    world_->SetMessageHook([](const vhost::World::GenericMessage& m) {
        g_probeEvents.push_back(ProbeEvent{std::string("host saw ") + m.receiver, nullptr, m.prm});
    });

    // Called directly, as another vessel does through the interface it
    // looked up: the host hears of it first, then the class answers.
    g_probeEvents.clear();
    Log().Clear();
    EXPECT_EQ(static_cast<VESSEL3*>(instance)->clbkGeneric(18, 7, nullptr), 19);
    ASSERT_EQ(g_probeEvents.size(), 2u);
    EXPECT_EQ(g_probeEvents[0].event, "host saw probe");
    EXPECT_EQ(g_probeEvents[0].value, 7);
    EXPECT_EQ(g_probeEvents[1].event, "generic");
    EXPECT_EQ(g_probeEvents[1].subject, instance);
    ExpectCalls(Log().Calls(), {ExpectedCall("GenericReceived", {Arg::Integer(18), Arg::Integer(7), Arg::Null()})});
    EXPECT_EQ(Log()[0].kind, vhost::Call::HostCall);
    EXPECT_EQ(Log()[0].vessel, "probe");

    // Delivered by the host: seen once, not again through the report.
    g_probeEvents.clear();
    Log().Clear();
    EXPECT_EQ(world_->SendGeneric(vessel, 18, 8, nullptr), 19);
    ASSERT_EQ(g_probeEvents.size(), 2u);
    EXPECT_EQ(g_probeEvents[0].event, "host saw probe");
    EXPECT_EQ(g_probeEvents[0].value, 8);
    EXPECT_EQ(g_probeEvents[1].event, "generic");
    ExpectCalls(Log().Calls(), {"clbkGeneric(18, 8, null)"});
    world_->DestroyVessel(vessel);
}

TEST_F(ModuleFrameTest, OvcExitIgnoresNullAndOvcInitReturnsNullWhenAllocationFails)
{
    Library probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
    auto ovcInit = Export<OvcInitFn>(probe, "ovcInit");
    auto ovcExit = Export<OvcExitFn>(probe, "ovcExit");
    ASSERT_NE(ovcInit, nullptr);
    ASSERT_NE(ovcExit, nullptr);

    Log().Clear();
    ovcExit(nullptr);
    EXPECT_TRUE(g_probeEvents.empty());

    g_failNothrowNew = true;
    EXPECT_EQ(ovcInit(nullptr, 1), nullptr);
    g_failNothrowNew = false;
    EXPECT_TRUE(g_probeEvents.empty());  // nothing constructed
    ExpectCalls(Log().Calls(), {});
}

}  // namespace
