// The module frame, seen through real modules opened with the dynamic
// loader: the probe modules built from probe_module.cpp carry the frame and
// report their vessel instances and ExitModule runs to FrameProbeEvent below.
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <new>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "module_exports.h"
#include "world.h"

namespace {

struct ProbeEvent {
    std::string event;
    const void* subject;
    long value;
};

std::vector<ProbeEvent> g_probeEvents;
bool g_failNothrowNew = false;

}  // namespace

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

namespace {

const char* const kExportNames[] = {"GetModuleVersion", "ExitModule", "InitModule",
                                    "ModuleDate",       "ovcExit",    "ovcInit"};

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

class ModuleFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_probeEvents.clear();
        g_failNothrowNew = false;
    }

    void TearDown() override
    {
        g_failNothrowNew = false;
        for (auto it = open_.rbegin(); it != open_.rend(); ++it) dlclose(*it);
    }

    // Opens a probe module; it stays open until Close or the end of the test.
    void* Load(const char* path, int flags = RTLD_NOW | RTLD_LOCAL)
    {
        void* handle = dlopen(path, flags);
        EXPECT_NE(handle, nullptr) << dlerror();
        if (handle != nullptr) open_.push_back(handle);
        return handle;
    }

    void Close(void* handle)
    {
        open_.erase(std::remove(open_.begin(), open_.end(), handle), open_.end());
        dlclose(handle);
    }

    template <typename Fn>
    static Fn Export(void* module, const char* name)
    {
        return reinterpret_cast<Fn>(dlsym(module, name));
    }

    static bool IsLoaded(const char* path) {
        void* handle = dlopen(path, RTLD_NOLOAD | RTLD_LAZY);
        if (handle == nullptr) return false;
        dlclose(handle);
        return true;
    }

    vhost::World world_{VHOST_TEST_ROOT};
    std::vector<void*> open_;
};

TEST_F(ModuleFrameTest, ExportsExactlyTheSixFunctionsUnderPlainNames)
{
    std::vector<std::string> expected(std::begin(kExportNames), std::end(kExportNames));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(DynamicFunctionSymbols(FRAME_PROBE_PATH), expected);

    void* probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
    for (const char* name : kExportNames) EXPECT_NE(dlsym(probe, name), nullptr) << name;
}

TEST_F(ModuleFrameTest, LoadingAnnouncesTheLoadersHandleThroughInitLib)
{
    world_.Log().Clear();
    void* probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);

    ASSERT_EQ(world_.Log().size(), 1u);
    EXPECT_EQ(world_.Log()[0].name, "InitLib");
    ASSERT_EQ(world_.InitLibHandles().size(), 1u);
    EXPECT_EQ(world_.InitLibHandles()[0], probe);
    EXPECT_TRUE(g_probeEvents.empty());
}

TEST_F(ModuleFrameTest, UnloadingCallsTheModulesOwnExitModuleOnceWithItsHandle)
{
    // Both probes in the global scope: an exit lookup outside the module
    // itself would find the first probe's ExitModule for the second.
    void* first = Load(FRAME_PROBE_PATH, RTLD_NOW | RTLD_GLOBAL);
    void* second = Load(FRAME_PROBE_TWIN_PATH, RTLD_NOW | RTLD_GLOBAL);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(world_.InitLibHandles().size(), 2u);
    EXPECT_EQ(world_.InitLibHandles()[0], first);
    EXPECT_EQ(world_.InitLibHandles()[1], second);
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

TEST_F(ModuleFrameTest, ModuleDateIsTheStaticElevenCharacterText)
{
    void* probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
    auto moduleDate = Export<ModuleDateFn>(probe, "ModuleDate");
    ASSERT_NE(moduleDate, nullptr);

    world_.Log().Clear();
    const char* date = moduleDate();
    EXPECT_STREQ(date, "Jan  7 2013");
    EXPECT_EQ(std::strlen(date), 11u);
    EXPECT_EQ(moduleDate(), date);
    EXPECT_EQ(world_.Log().size(), 0u);
}

TEST_F(ModuleFrameTest, GetModuleVersionConvertsTheInterfaceDateOnce)
{
    void* probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
    auto getModuleVersion = Export<GetModuleVersionFn>(probe, "GetModuleVersion");
    ASSERT_NE(getModuleVersion, nullptr);

    world_.Log().Clear();
    const int first = getModuleVersion();
    ASSERT_EQ(world_.Log().size(), 1u);
    EXPECT_EQ(world_.Log()[0].name, "Date2Int");
    EXPECT_EQ(world_.Log()[0].args, std::vector<std::string>{vhost::logfmt::Str("Aug 30 2010")});
    EXPECT_EQ(first, 20100830);

    world_.Log().Clear();
    EXPECT_EQ(getModuleVersion(), first);
    EXPECT_EQ(world_.Log().size(), 0u);
}

TEST_F(ModuleFrameTest, OvcInitAndOvcExitCreateAndDestroyTheInstance)
{
    void* probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
    auto ovcInit = Export<OvcInitFn>(probe, "ovcInit");
    auto ovcExit = Export<OvcExitFn>(probe, "ovcExit");
    ASSERT_NE(ovcInit, nullptr);
    ASSERT_NE(ovcExit, nullptr);
    world_.RegisterClass("FrameProbe", ovcInit, ovcExit);
    world_.SetFlightModel(0);

    const OBJHANDLE vessel = world_.CreateVessel("probe", "FrameProbe");
    ASSERT_NE(vessel, nullptr) << world_.LastError();
    VESSEL* instance = world_.Instance(vessel);
    ASSERT_NE(instance, nullptr);
    EXPECT_EQ(instance->GetHandle(), vessel);
    EXPECT_EQ(instance->Version(), 3);
    ASSERT_EQ(g_probeEvents.size(), 1u);
    EXPECT_EQ(g_probeEvents[0].event, "construct");
    EXPECT_EQ(g_probeEvents[0].subject, instance);
    EXPECT_EQ(g_probeEvents[0].value, 0);  // the flight model, passed on unchanged

    g_probeEvents.clear();
    world_.DestroyVessel(vessel);
    ASSERT_EQ(g_probeEvents.size(), 1u);
    EXPECT_EQ(g_probeEvents[0].event, "destroy");
    EXPECT_EQ(g_probeEvents[0].subject, instance);
}

TEST_F(ModuleFrameTest, OvcExitIgnoresNullAndOvcInitReturnsNullWhenAllocationFails)
{
    void* probe = Load(FRAME_PROBE_PATH);
    ASSERT_NE(probe, nullptr);
    auto ovcInit = Export<OvcInitFn>(probe, "ovcInit");
    auto ovcExit = Export<OvcExitFn>(probe, "ovcExit");
    ASSERT_NE(ovcInit, nullptr);
    ASSERT_NE(ovcExit, nullptr);

    world_.Log().Clear();
    ovcExit(nullptr);
    EXPECT_TRUE(g_probeEvents.empty());

    g_failNothrowNew = true;
    EXPECT_EQ(ovcInit(nullptr, 1), nullptr);
    g_failNothrowNew = false;
    EXPECT_TRUE(g_probeEvents.empty());  // nothing constructed
    EXPECT_EQ(world_.Log().size(), 0u);
}

}  // namespace
