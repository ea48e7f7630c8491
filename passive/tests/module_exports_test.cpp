// module_exports_test.cpp - the built module files, opened with the platform's
// loader: the six exports under their plain names and the date texts.
#include <cstring>
#include <string>

#include "passive_fixture.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace passive_test {
namespace {

// A module file opened for the test's lifetime.
class OpenedModule {
public:
    // A failed load leaves the handle null instead of throwing, so callers check IsOpen() before
    // asking for a symbol.
    explicit OpenedModule(const std::string& path)
    {
#if defined(_WIN32)
        handle_ = LoadLibraryA(path.c_str());
#else
        // RTLD_NOW makes a module with an unresolved function fail here rather than at a later
        // call; RTLD_LOCAL keeps the modules' equally named exports apart.
        handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
#endif
    }
    ~OpenedModule()
    {
        if (handle_ == nullptr) return;
#if defined(_WIN32)
        FreeLibrary(static_cast<HMODULE>(handle_));
#else
        dlclose(handle_);
#endif
    }
    // A copy would close the same handle a second time.
    OpenedModule(const OpenedModule&) = delete;
    OpenedModule& operator=(const OpenedModule&) = delete;

    bool IsOpen() const { return handle_ != nullptr; }
    void* Symbol(const char* name) const
    {
#if defined(_WIN32)
        return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name));
#else
        return dlsym(handle_, name);
#endif
    }

private:
    void* handle_ = nullptr;
};

std::string ModulePath(const char* module)
{
    return std::string(PASSIVE_MODULE_DIR) + "/" + module + PASSIVE_MODULE_SUFFIX;
}

TEST(PassiveModuleFiles, ExportTheSixEntriesAndTheirDateText)
{
    const char* const exports[] = {VHOST_EXPORT_INIT_MODULE, VHOST_EXPORT_EXIT_MODULE, VHOST_EXPORT_OVC_INIT,
                                   VHOST_EXPORT_OVC_EXIT,    VHOST_EXPORT_MODULE_DATE, VHOST_EXPORT_GET_MODULE_VERSION};
    for (const PassiveModule& m : PassiveModules()) {
        SCOPED_TRACE(m.module);
        OpenedModule library(ModulePath(m.module));
        ASSERT_TRUE(library.IsOpen()) << ModulePath(m.module);
        for (const char* name : exports) EXPECT_NE(library.Symbol(name), nullptr) << name;

        void* dateSymbol = library.Symbol(VHOST_EXPORT_MODULE_DATE);
        // Stops before a null pointer is called; the EXPECT in the loop only records the failure
        // and carries on.
        ASSERT_NE(dateSymbol, nullptr);
        // The text may lie in the module's own memory, so it is compared while the library is
        // still open.
        const char* date = reinterpret_cast<ModuleDateFn>(dateSymbol)();
        ASSERT_NE(date, nullptr);
        EXPECT_STREQ(date, m.date);
        // Month 3, space 1, day 2, space 1 and year 4 make 11; a one-digit day is padded, as in
        // "Feb  6 2013".
        EXPECT_EQ(std::strlen(date), 11u);
    }
}

}  // namespace
}  // namespace passive_test
