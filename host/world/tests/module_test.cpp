// module_test.cpp - loading vessel modules: the six exports, the error for
// missing ones, and the World's lookup of a class's module file.
#include <fstream>

#include "host_fixture.h"
#include "world/module_library.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;

TEST(ModuleLibraryTest, ResolvesTheSixExportsOrNamesTheMissingOnes)
{
    std::string error;
    std::unique_ptr<vhost::ModuleLibrary> lib = vhost::ModuleLibrary::Open(HOST_PROBE_MODULE, error);
    ASSERT_NE(lib, nullptr) << error;
    EXPECT_TRUE(error.empty());
    EXPECT_NE(lib->initModule, nullptr);
    EXPECT_NE(lib->exitModule, nullptr);
    EXPECT_NE(lib->ovcInit, nullptr);
    EXPECT_NE(lib->ovcExit, nullptr);
    EXPECT_NE(lib->getModuleVersion, nullptr);
    ASSERT_NE(lib->moduleDate, nullptr);
    EXPECT_STREQ(lib->moduleDate(), "Jan  1 2000");

    EXPECT_EQ(vhost::ModuleLibrary::Open(HOST_NO_EXPORTS_MODULE, error), nullptr);
    EXPECT_NE(error.find("ExitModule, ovcInit, ovcExit, GetModuleVersion"), std::string::npos) << error;
    EXPECT_EQ(vhost::ModuleLibrary::Open("/nonexistent/module.so", error), nullptr);
    EXPECT_NE(error.find("/nonexistent/module.so"), std::string::npos) << error;
}

TEST_F(HostTest, ClassesAreServedByTheirModuleFileMatchedWithoutCase)
{
    const std::string ext = fs::path(HOST_PROBE_MODULE).extension().string();
    const fs::path probe = root_ / "Modules" / ("hostprobe" + ext);
    fs::copy_file(HOST_PROBE_MODULE, probe);
    fs::copy_file(HOST_NO_EXPORTS_MODULE, root_ / "Modules" / ("Broken" + ext));
    EXPECT_EQ(world->FindModuleFile("HOSTPROBE"), probe.string());
    const char* refused[] = {"", ".", "..", "../Modules/hostprobe", "a/hostprobe", "a\\b", "C:hostprobe"};
    for (const char* name : refused) EXPECT_EQ(world->FindModuleFile(name), "") << name;

    OBJHANDLE p = world->CreateVessel("P", "HostProbe");
    ASSERT_NE(p, nullptr) << world->LastError();
    EXPECT_EQ(world->Record(p).size_m, 3);
    OBJHANDLE q = world->CreateVessel("Q", "hostPROBE");  // the same module, loaded once
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(world->Log().Count("InitModule"), 1u);

    // The loaded module's calls reach this World.
    std::string error;
    std::unique_ptr<vhost::ModuleLibrary> again = vhost::ModuleLibrary::Open(probe.string(), error);
    ASSERT_NE(again, nullptr) << error;
    world->Log().Clear();
    EXPECT_EQ(again->getModuleVersion(), 20100830);
    ASSERT_EQ(world->Log().size(), 1u);
    EXPECT_EQ(world->Log()[0].Text(), "Date2Int(\"Aug 30 2010\")");
    again.reset();

    EXPECT_EQ(world->CreateVessel("B", "Broken"), nullptr);
    EXPECT_NE(world->LastError().find("lacks"), std::string::npos) << world->LastError();
    EXPECT_EQ(world->CreateVessel("N", "Nothing"), nullptr);
    EXPECT_EQ(world->CreateVessel("S", "../Modules/hostprobe"), nullptr);
    EXPECT_EQ(world->Calls().oapiGetVesselCount(), 2u);
    // The vessels still work after the extra reference is gone.
    world->Step(1);
    EXPECT_EQ(world->Log().Count("clbkPostStep"), 2u);
}

TEST_F(HostTest, AClassIsResolvedOnceItsModuleServesIt)
{
    // The class configuration file names the module; once a vessel of the
    // class exists, the file is not read again: the next vessels of the
    // class come from the same module after it is gone, and a class never
    // served is still looked up.
    const std::string ext = fs::path(HOST_PROBE_MODULE).extension().string();
    const fs::path cfg = root_ / "Config" / "Vessels" / "Crate.cfg";
    fs::copy_file(HOST_PROBE_MODULE, root_ / "Modules" / ("HostProbe" + ext));
    fs::create_directories(cfg.parent_path());
    std::ofstream(cfg) << "Module = HostProbe\n";
    ASSERT_NE(world->CreateVessel("C1", "Crate"), nullptr) << world->LastError();
    ASSERT_TRUE(fs::remove(cfg));
    for (const char* name : {"C2", "C3"}) EXPECT_NE(world->CreateVessel(name, "CRATE"), nullptr) << world->LastError();
    EXPECT_EQ(world->Log().Count("InitModule"), 1u);
    EXPECT_EQ(world->Record(world->Calls().oapiGetVesselByName("C3")).size_m, 3);
    EXPECT_EQ(world->CreateVessel("B1", "Barrel"), nullptr);
    EXPECT_NE(world->LastError().find("no module \"Barrel\""), std::string::npos) << world->LastError();
}

}  // namespace
}  // namespace host_tests
