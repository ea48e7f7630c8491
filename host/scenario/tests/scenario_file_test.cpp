// scenario_file_test.cpp - scenario files: parsing, the errors and their
// lines, loading into a World, writing (parents before children) and
// replacing a file without ever leaving it half written.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "host_fixture.h"
#include "scenario/scenario_file.h"

namespace host_tests {
namespace {

namespace fs = std::filesystem;
using vhost::InputError;
using vhost::Scenario;
using Lines = std::vector<std::string>;

std::string ReadFile(const fs::path& p)
{
    std::ifstream in(p, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& p, const std::string& text)
{
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out << text;
}

TEST(ScenarioParse, ReadsEveryBlockWithAnyCaseBlankLinesAndLineEndings)
{
    const std::string text =
        "BEGIN_DESC\r\n"               // 1
        "  A test flight.\r\n"         // 2
        "\r\n"                         // 3
        "BEGIN_SHIPS\r\n"              // 4  free text here
        "END_DESC\r\n"                 // 5
        "\r\n"                         // 6
        "begin_environment\r\n"        // 7
        "  system sol\r\n"             // 8
        "\r\n"                         // 9
        "  DATE mjd 51545.25  \r\n"    // 10
        "End_Environment\r\n"          // 11
        "BEGIN_FOCUS\n"                // 12
        "  Ship Probe One\n"           // 13
        "END_FOCUS\n"                  // 14
        "  BEGIN_SHIPS  \n"            // 15
        "Probe One:Probe\n"            // 16
        "  STATUS Orbiting Earth  \n"  // 17
        "\n"                           // 18
        "\tRPOS 1 2 3\n"               // 19
        "end\n"                        // 20
        "\n"                           // 21
        "  Other : Old \n"             // 22
        "END\n"                        // 23
        "END_SHIPS";                   // 24, no line end
    const Scenario s = vhost::ParseScenario(text, "t.scn");
    EXPECT_EQ(s.file, "t.scn");
    EXPECT_EQ(s.description, (Lines{"  A test flight.", "", "BEGIN_SHIPS"}));
    EXPECT_TRUE(s.hasDate);
    EXPECT_EQ(s.mjd, 51545.25);
    EXPECT_EQ(s.focus, "Probe One");
    EXPECT_EQ(s.focusLine, 13);
    ASSERT_EQ(s.vessels.size(), 2u);
    EXPECT_EQ(s.vessels[0].name, "Probe One");
    EXPECT_EQ(s.vessels[0].className, "Probe");
    EXPECT_EQ(s.vessels[0].line, 16);
    EXPECT_EQ(s.vessels[0].lines, (Lines{"STATUS Orbiting Earth", "RPOS 1 2 3"}));
    EXPECT_EQ(s.vessels[0].lineNumbers, (std::vector<int>{17, 19}));
    EXPECT_EQ(s.vessels[1].name, "Other");
    EXPECT_EQ(s.vessels[1].className, "Old");
    EXPECT_EQ(s.vessels[1].line, 22);
    EXPECT_TRUE(s.vessels[1].lines.empty());

    // Every block is optional.
    const Scenario empty = vhost::ParseScenario("\n\n", "e.scn");
    EXPECT_TRUE(empty.description.empty());
    EXPECT_FALSE(empty.hasDate);
    EXPECT_TRUE(empty.focus.empty());
    EXPECT_TRUE(empty.vessels.empty());
    const Scenario shipsOnly = vhost::ParseScenario("BEGIN_SHIPS\nA:Plain\nEND\nEND_SHIPS\n", "s.scn");
    ASSERT_EQ(shipsOnly.vessels.size(), 1u);
    EXPECT_FALSE(shipsOnly.hasDate);
}

TEST(ScenarioParse, EveryErrorNamesTheFileAndTheLine)
{
    struct Case {
        const char* text;
        int line;
        const char* what;
    };
    const Case cases[] = {
        {"\nBEGIN_FOO\nstuff\n", 2, "BEGIN_FOO has no END_FOO"},
        {"BEGIN_CAMERA\n  TARGET P\nBEGIN_SHIPS\nP:Probe\nEND\nEND_SHIPS\nEND_CAMERA\n", 1,
         "BEGIN_CAMERA has no END_CAMERA before BEGIN_SHIPS on line 3"},
        {"BEGIN_X\n  end_desc\nEND_X\n", 1, "BEGIN_X has no END_X before end_desc on line 2"},
        {"BEGIN_\nEND_\n", 1, "a block needs a name (BEGIN_<NAME>): \"BEGIN_\""},
        {"BEGIN_SHIPS now\nEND_SHIPS\n", 1, "nothing may follow BEGIN_SHIPS: \"BEGIN_SHIPS now\""},
        {"BEGIN_HUD\n  TYPE \x1b[2J\nEND_HUD\n", 2,
         "a control character (\\x1b) in a line the host keeps as written: \"  TYPE \\x1b[2J\""},
        {"BEGIN_HUD\r\n  TYPE Orbit\r\r\nEND_HUD\r\n", 2,
         "a control character (\\r) in a line the host keeps as written: \"  TYPE Orbit\\r\""},
        {"BEGIN_MFD Left\nEND_MFD\nEND_MFD\n", 3, "unexpected line outside a block: \"END_MFD\""},
        {"BEGIN_SHIPS\nEND_SHIPS\nEND_SHIPS\n", 3, "unexpected line outside a block: \"END_SHIPS\""},
        {"\n\nhello\n", 3, "unexpected line outside a block: \"hello\""},
        {"BEGIN_SHIPS\nEND_SHIPS\nEND\n", 3, "unexpected line outside a block: \"END\""},
        {"\nBEGIN_DESC\nsome text\n", 2, "BEGIN_DESC has no END_DESC"},
        {"BEGIN_ENVIRONMENT\n  System Mars\nEND_ENVIRONMENT\n", 2, "unknown system \"Mars\" (the host knows Sol)"},
        {"BEGIN_ENVIRONMENT\n  System\nEND_ENVIRONMENT\n", 2, "unknown system \"\" (the host knows Sol)"},
        {"BEGIN_ENVIRONMENT\nDate 51544.5\nEND_ENVIRONMENT\n", 2, "the date must be given as \"Date MJD <number>\""},
        {"BEGIN_ENVIRONMENT\nDate JD 2451545\nEND_ENVIRONMENT\n", 2, "the date must be given as \"Date MJD <number>\""},
        {"BEGIN_ENVIRONMENT\n\nDate MJD 51544.5x\nEND_ENVIRONMENT\n", 3, "bad number \"51544.5x\" for the date"},
        {"BEGIN_ENVIRONMENT\nDate MJD\nEND_ENVIRONMENT\n", 2, "bad number \"\" for the date"},
        {"BEGIN_ENVIRONMENT\nDate MJD nan\nEND_ENVIRONMENT\n", 2, "bad number \"nan\" for the date"},
        {"BEGIN_ENVIRONMENT\nDate MJD 1e999\nEND_ENVIRONMENT\n", 2, "bad number \"1e999\" for the date"},
        {"BEGIN_ENVIRONMENT\nDate MJD 1 2\nEND_ENVIRONMENT\n", 2, "bad number \"1 2\" for the date"},
        {"BEGIN_ENVIRONMENT\nContext \x01\nEND_ENVIRONMENT\n", 2,
         "a control character (\\x01) in a line the host keeps as written: \"Context \\x01\""},
        {"\nBEGIN_ENVIRONMENT\nSystem Sol\n", 2, "BEGIN_ENVIRONMENT has no END_ENVIRONMENT"},
        {"BEGIN_ENVIRONMENT\n  System Sol\nBEGIN_SHIPS\nEND_SHIPS\n", 1,
         "BEGIN_ENVIRONMENT has no END_ENVIRONMENT before BEGIN_SHIPS on line 3"},
        {"BEGIN_ENVIRONMENT\nBEGIN_CAMERA\nEND_CAMERA\nEND_ENVIRONMENT\n", 1,
         "BEGIN_ENVIRONMENT has no END_ENVIRONMENT before BEGIN_CAMERA on line 2"},
        {"BEGIN_FOCUS\nVessel P\nEND_FOCUS\n", 2, "the focus must be given as \"Ship <name>\""},
        {"BEGIN_FOCUS\nShip\nEND_FOCUS\n", 2, "the focus must be given as \"Ship <name>\""},
        {"BEGIN_FOCUS\nShip P\n", 1, "BEGIN_FOCUS has no END_FOCUS"},
        {"BEGIN_SHIPS\nP Probe\nEND\nEND_SHIPS\n", 2, "vessel line without ':' (expected <name>:<class>): \"P Probe\""},
        {"BEGIN_SHIPS\n:Probe\nEND\nEND_SHIPS\n", 2,
         "vessel line needs a name and a class (<name>:<class>): \":Probe\""},
        {"BEGIN_SHIPS\nP: \nEND\nEND_SHIPS\n", 2, "vessel line needs a name and a class (<name>:<class>): \"P:\""},
        {"BEGIN_SHIPS\nProbe:Probe\nEND\n\nPROBE:Old\nEND\nEND_SHIPS\n", 5,
         "a vessel named \"PROBE\" is given already on line 2"},
        {"BEGIN_SHIPS\nP:Probe\n  RPOS 1 2 3\nEND_SHIPS\n", 4, "vessel \"P\" has no END before END_SHIPS"},
        {"BEGIN_SHIPS\nP:Probe\n  RPOS 1 2 3\n", 2, "vessel \"P\" has no END"},
        {"BEGIN_SHIPS\nP:Probe\n  RPOS 1 2 3\nBEGIN_DESC\nEND_DESC\nEND\nEND_SHIPS\n", 2,
         "vessel \"P\" has no END before BEGIN_DESC on line 4"},
        {"\n\nBEGIN_SHIPS\nP:Probe\nEND\n", 3, "BEGIN_SHIPS has no END_SHIPS"},
    };
    for (const Case& c : cases) {
        try {
            vhost::ParseScenario(c.text, "dir/bad.scn");
            ADD_FAILURE() << "accepted:\n" << c.text;
        } catch (const InputError& e) {
            EXPECT_EQ(std::string(e.what()), "dir/bad.scn:" + std::to_string(c.line) + ": " + c.what) << c.text;
            EXPECT_EQ(e.Line(), c.line) << c.text;
            EXPECT_EQ(e.File(), "dir/bad.scn") << c.text;
        }
    }
}

TEST_F(HostTest, AScenarioFileIsReadByItsPathAndAMissingOneIsAnError)
{
    const fs::path dir = root_ / "Scenarios";
    const std::string path = (dir / "ok.scn").string();
    WriteFile(path, "BEGIN_SHIPS\nA:Plain\nEND\nEND_SHIPS\nbroken\n");
    try {
        vhost::ReadScenarioFile(path);
        ADD_FAILURE() << "accepted a broken file";
    } catch (const InputError& e) {
        EXPECT_EQ(std::string(e.what()), path + ":5: unexpected line outside a block: \"broken\"");
    }
    WriteFile(path, "BEGIN_SHIPS\nA:Plain\nEND\nEND_SHIPS\n");
    EXPECT_EQ(vhost::ReadScenarioFile(path).vessels.size(), 1u);
    const std::string missing = (dir / "missing.scn").string();
    try {
        vhost::ReadScenarioFile(missing);
        ADD_FAILURE() << "read a missing file";
    } catch (const InputError& e) {
        EXPECT_EQ(e.Line(), 0);
        EXPECT_EQ(std::string(e.what()).rfind(missing + ": cannot read the scenario: ", 0), 0u) << e.what();
    }
}

class ScenarioFileTest : public HostTest {
protected:
    // A World of its own for a second scenario (one World at a time).
    void FreshWorld()
    {
        world.reset();
        world = std::make_unique<vhost::World>(root_.string());
        world->RegisterClass("Probe", &MakeVessel<Probe>, &DeleteVessel);
        world->RegisterClass("Old", &MakeVessel<Old>, &DeleteVessel);
        world->RegisterClass("Plain", &MakeVessel<Plain>, &DeleteVessel);
    }

    OBJHANDLE Named(const std::string& name) { return world->Calls().oapiGetVesselByName(name.c_str()); }
};

TEST_F(ScenarioFileTest, LoadingSetsTheDateMakesTheVesselsAndFindsTheFocus)
{
    const Scenario s = vhost::ParseScenario(
        "BEGIN_ENVIRONMENT\nDate MJD 51600.125\nEND_ENVIRONMENT\n"
        "BEGIN_FOCUS\nShip second\nEND_FOCUS\n"
        "BEGIN_SHIPS\nFirst:Probe\nRPOS 1 2 3\nPRPLEVEL 0:0.25\nEND\n"
        "Second:Old\nEND\nThird:Plain\nEND\nEND_SHIPS\n",
        "t.scn");
    OBJHANDLE focus = vhost::LoadScenario(*world, s);
    EXPECT_EQ(world->MJD(), 51600.125);
    const std::vector<OBJHANDLE> v = world->Vessels();
    ASSERT_EQ(v.size(), 3u);
    EXPECT_EQ(world->Record(v[0]).name, "First");
    EXPECT_EQ(world->Record(v[1]).name, "Second");
    EXPECT_EQ(world->Record(v[2]).className, "Plain");
    EXPECT_EQ(focus, v[1]);
    EXPECT_EQ(world->Record(v[0]).RelPos().y, 2);
    EXPECT_DOUBLE_EQ(world->Record(v[0]).propellants[0].mass_kg, 25);
    // Scenario vessels are loaded: set-up, then their lines, then post-creation.
    const std::vector<std::string> first = world->Log().Texts("First");
    EXPECT_NE(std::find(first.begin(), first.end(), "ParseScenarioLineEx(\"RPOS 1 2 3\")"), first.end());

    // Without a focus block the first vessel has the focus; without vessels
    // nobody has it; without a date the World's date stays.
    FreshWorld();
    const OBJHANDLE firstFocus = vhost::LoadScenario(
        *world, vhost::ParseScenario("BEGIN_SHIPS\nA:Plain\nEND\nB:Plain\nEND\nEND_SHIPS\n", "t.scn"));
    EXPECT_EQ(firstFocus, Named("A"));
    EXPECT_NE(firstFocus, nullptr);
    FreshWorld();
    const double date = world->MJD();
    EXPECT_EQ(vhost::LoadScenario(*world, vhost::ParseScenario("BEGIN_DESC\nEND_DESC\n", "t.scn")), nullptr);
    EXPECT_EQ(world->MJD(), date);
}

TEST_F(ScenarioFileTest, LoadingErrorsNameTheLineOfTheVesselOrOfItsBadLine)
{
    struct Case {
        const char* text;
        int line;
        const char* what;
    };
    const Case cases[] = {
        {"BEGIN_SHIPS\nA:Probe\nEND\nB:NoSuchClass\nEND\nEND_SHIPS\n", 4, "vessel \"B\": "},
        {"BEGIN_SHIPS\nA:..\\Probe\nEND\nEND_SHIPS\n", 2, "vessel \"A\": "},
        {"BEGIN_SHIPS\nA:Probe\n  RPOS 1 2 3\n\n  AROT 1 2\n  VROT 1 2\nEND\nEND_SHIPS\n", 5,
         "vessel \"A\" (class Probe) cannot take \"AROT 1 2\": AROT needs three numbers"},
        {"BEGIN_SHIPS\nA:Probe\nEND\nB:Old\n  STATUS Orbiting Vulcan\nEND\nEND_SHIPS\n", 5,
         "vessel \"B\" (class Old) cannot take \"STATUS Orbiting Vulcan\": unknown body \"Vulcan\""},
        {"BEGIN_SHIPS\nA:Probe\n  NOSUCHKEY \x1b[2J\nEND\nEND_SHIPS\n", 3,
         "vessel \"A\" (class Probe) cannot take \"NOSUCHKEY \\x1b[2J\": a control character (\\x1b) in a line "
         "the host would keep as written"},
        // The END is missing: the next vessel's line and its lines would go
        // to this vessel.
        {"BEGIN_SHIPS\nA:Probe\n  RPOS 1 2 3\nB : old\n  RPOS 4 5 6\nEND\nEND_SHIPS\n", 4,
         "vessel \"A\" has no END before the vessel line \"B : old\""},
        {"BEGIN_FOCUS\n\n  Ship Nobody\nEND_FOCUS\nBEGIN_SHIPS\nA:Probe\nEND\nEND_SHIPS\n", 3,
         "the focus vessel \"Nobody\" is not in the scenario"},
    };
    for (const Case& c : cases) {
        FreshWorld();
        try {
            vhost::LoadScenario(*world, vhost::ParseScenario(c.text, "bad.scn"));
            ADD_FAILURE() << "loaded:\n" << c.text;
        } catch (const InputError& e) {
            const std::string head = "bad.scn:" + std::to_string(c.line) + ": " + c.what;
            EXPECT_EQ(std::string(e.what()).rfind(head, 0), 0u) << e.what() << "\nexpected: " << head;
            EXPECT_EQ(e.Line(), c.line) << c.text;
        }
    }
    // A kept line too long to be written back with its indent.
    FreshWorld();
    try {
        vhost::LoadScenario(
            *world,
            vhost::ParseScenario("BEGIN_SHIPS\nA:Probe\n" + std::string(4095, 'W') + "\nEND\nEND_SHIPS\n", "bad.scn"));
        ADD_FAILURE() << "loaded a line too long to be written back";
    } catch (const InputError& e) {
        EXPECT_EQ(e.Line(), 3);
        EXPECT_NE(std::string(e.what()).find("is 4095 characters long, too long to be written back (at most 4094)"),
                  std::string::npos)
            << e.what();
    }
    FreshWorld();
    EXPECT_NO_THROW(vhost::LoadScenario(
        *world,
        vhost::ParseScenario("BEGIN_SHIPS\nA:Probe\n" + std::string(4094, 'W') + "\nEND\nEND_SHIPS\n", "ok.scn")));

    // An unknown class reports why the World refused it.
    FreshWorld();
    try {
        vhost::LoadScenario(*world, vhost::ParseScenario("BEGIN_SHIPS\nB:NoSuchClass\nEND\nEND_SHIPS\n", "bad.scn"));
        ADD_FAILURE() << "loaded an unknown class";
    } catch (const InputError& e) {
        EXPECT_FALSE(world->LastError().empty());
        EXPECT_EQ(std::string(e.what()), "bad.scn:2: vessel \"B\": " + world->LastError());
    }
}

TEST_F(ScenarioFileTest, WritingPutsParentsBeforeChildrenAndReloadsToTheSameText)
{
    // Made children first: Grand is Kid's child, Kid is Mother's.
    OBJHANDLE grand = NewProbe("Grand");
    OBJHANDLE solo = NewProbe("Solo");
    OBJHANDLE kid = NewProbe("Kid");
    OBJHANDLE mother = NewProbe("Mother");
    OBJHANDLE gone = NewProbe("Gone");
    world->CreateVessel("Flat", "Plain");
    auto attach = [this](OBJHANDLE parent, OBJHANDLE child) {
        ASSERT_TRUE(world->Calls().AttachChild(parent, child, world->Calls().GetAttachmentHandle(parent, false, 0),
                                               world->Calls().GetAttachmentHandle(child, true, 0)));
    };
    attach(kid, grand);
    attach(mother, kid);
    world->DestroyVessel(gone);
    world->SetMJD(51544.75);

    const Lines description = {"Parents first.", "  indented line", ""};
    Scenario described;
    described.description = description;
    const std::string text = vhost::FormatScenario(*world, described, kid);
    const std::string fresh =
        "  STATUS Orbiting\n  RPOS 0 0 0\n  RVEL 0 0 0\n"
        "  AROT 0 0 0\n  VROT 0 0 0\n"
        "  PRPLEVEL 0:1\n";
    // Each child stands at its parent's point: the parent's child point at
    // its +z 2 m, the child's own point at its -z 2 m, so 4 m further along
    // z per generation.
    auto at = [&fresh](const char* z) {
        return std::string(fresh).replace(fresh.find("RPOS 0 0 0"), 10, std::string("RPOS 0 0 ") + z);
    };
    const std::string expected =
        "BEGIN_DESC\nParents first.\n  indented line\n\nEND_DESC\n\n"
        "BEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 51544.75\nEND_ENVIRONMENT\n\n"
        "BEGIN_FOCUS\n  Ship Kid\nEND_FOCUS\n\n"
        "BEGIN_SHIPS\n"
        "Mother:Probe\n" +
        fresh +
        "END\n"
        "Kid:Probe\n" +
        at("4") +
        "  ATTACHED 0:0,Mother\nEND\n"
        "Grand:Probe\n" +
        at("8") +
        "  ATTACHED 0:0,Kid\nEND\n"
        "Solo:Probe\n" +
        fresh +
        "END\n"
        "Flat:Plain\nEND\n"
        "END_SHIPS\n";
    EXPECT_EQ(text, expected);
    (void)solo;

    // Save, load, save: the same text, the same family.
    FreshWorld();
    const Scenario again = vhost::ParseScenario(text, "final.scn");
    EXPECT_EQ(again.description, description);
    OBJHANDLE focus = vhost::LoadScenario(*world, again);
    EXPECT_EQ(world->Record(focus).name, "Kid");
    EXPECT_EQ(vhost::FormatScenario(*world, again, focus), text);
    EXPECT_EQ(
        world->Calls().GetAttachmentStatus(Named("Grand"), world->Calls().GetAttachmentHandle(Named("Grand"), true, 0)),
        Named("Kid"));

    // No focus: no focus block.
    const std::string noFocus = vhost::FormatScenario(*world, {}, nullptr);
    EXPECT_EQ(noFocus.find("BEGIN_FOCUS"), std::string::npos);
    EXPECT_EQ(noFocus.rfind("BEGIN_DESC\nEND_DESC\n\nBEGIN_ENVIRONMENT\n", 0), 0u);
}

// A child saved and loaded again stands at its parent's point again: the
// Probe is given a second point of each kind, for a child 1 m along its +x
// pointing +x with rotation +z, for a parent 2 m along its +y pointing +y
// with rotation +x.  Joined by them the child's +y faces the parent's -x and
// its +x lies along the parent's +z: its axes in the parent's frame are
// (0, 0, 1), (-1, 0, 0), (0, -1, 0) and its centre stands at (3, 0, 0).
// With the parent a quarter turn about z at (100, 200, 300) the child is at
// (100, 203, 300) with its axes along +z, -y, +x.
TEST_F(ScenarioFileTest, AnAttachedChildReloadsAtItsParentsPoint)
{
    Hooks().classCaps = [](Probe& p) {
        p.CreateAttachment(false, _V(1, 0, 0), _V(1, 0, 0), _V(0, 0, 1), "R");
        p.CreateAttachment(true, _V(0, 2, 0), _V(0, 1, 0), _V(1, 0, 0), "Q");
    };
    // As written by hand: the child's own lines are stale.
    const std::string written =
        "BEGIN_SHIPS\n"
        "Mother:Probe\n  STATUS Orbiting\n  RPOS 100 200 300\n  RVEL 1 2 3\n  AROT 0 0 90\nEND\n"
        "Kid:Probe\n  STATUS Orbiting\n  RPOS 0 0 0\n  AROT 10 20 30\n  ATTACHED 1:1,Mother\nEND\n"
        "END_SHIPS\n";
    auto expectAtThePoint = [this](const char* when) {
        SCOPED_TRACE(when);
        const vhost::VesselRecord& k = world->Record(Named("Kid"));
        const vhost::Vec3 axes[3] = {{0, 0, 1}, {0, -1, 0}, {1, 0, 0}};
        const vhost::Vec3 pos = k.RelPos(), vel = k.RelVel();
        EXPECT_NEAR(pos.x, 100, 1e-12);
        EXPECT_NEAR(pos.y, 203, 1e-12);
        EXPECT_NEAR(pos.z, 300, 1e-12);
        EXPECT_NEAR(vel.x, 1, 0);
        EXPECT_NEAR(vel.y, 2, 0);
        EXPECT_NEAR(vel.z, 3, 0);
        for (int c = 0; c < 3; ++c) {
            const vhost::Vec3 got = k.Rot().Column(c);
            EXPECT_NEAR(got.x, axes[c].x, 1e-12) << c;
            EXPECT_NEAR(got.y, axes[c].y, 1e-12) << c;
            EXPECT_NEAR(got.z, axes[c].z, 1e-12) << c;
        }
    };
    vhost::LoadScenario(*world, vhost::ParseScenario(written, "written.scn"));
    expectAtThePoint("loaded");
    const std::string saved = vhost::FormatScenario(*world, {}, nullptr);
    EXPECT_NE(saved.find("Kid:Probe\n  STATUS Orbiting\n  RPOS 100 203 300\n  RVEL 1 2 3\n"), std::string::npos)
        << saved;
    EXPECT_NE(saved.find("  ATTACHED 1:1,Mother\nEND\n"), std::string::npos) << saved;

    // Save, load, save: the same text, the same place.
    FreshWorld();
    vhost::LoadScenario(*world, vhost::ParseScenario(saved, "saved.scn"));
    expectAtThePoint("reloaded");
    EXPECT_EQ(vhost::FormatScenario(*world, {}, nullptr), saved);
}

// The simulator's blocks and items besides the host's: kept as written and
// in file order; the unknown ones (an add-on's block, an item of no known
// name) warned about once, with their line.
TEST(ScenarioParse, KeepsEveryOtherBlockAndItemAsWrittenAndWarnsOfTheUnknown)
{
    const std::string text =
        "BEGIN_ENVIRONMENT\n"                                              // 1
        "  Context Demo\n"                                                 // 2
        "  System Sol\n"                                                   // 3
        "\tScript  Demo\\intro \n"                                         // 4  kept with its blanks
        "  Date MJD 51544.5\n"                                             // 5
        "  Weather calm\n"                                                 // 6
        "  help Demo\\page\n"                                              // 7
        "END_ENVIRONMENT\n"                                                // 8
        "BEGIN_CAMERA\n"                                                   // 9
        "  TARGET P\n"                                                     // 10
        "\n"                                                               // 11 kept too
        "end_camera\r\n"                                                   // 12
        "  BEGIN_MFD Left  \n"                                             // 13
        "  TYPE Orbit\n"                                                   // 14
        "  BEGIN_PRESET\n"                                                 // 15 a block inside: text of the outer one
        "  END_PRESET\n"                                                   // 16
        "END_MFD\n"                                                        // 17
        "BEGIN_SHIPS\n"                                                    // 18
        "P:Probe\n"                                                        // 19
        "END\n"                                                            // 20
        "END_SHIPS\n"                                                      // 21
        "BEGIN_FlightLog note\n"                                           // 22
        "END_FLIGHTLOG\n"                                                  // 23
        "BEGIN_hud\nEND_HUD\nBEGIN_PANEL\nEND_PANEL\nBEGIN_VC\nEND_VC\n";  // 24-29
    const Scenario s = vhost::ParseScenario(text, "f.scn");
    using Kind = vhost::ScenarioBlock::Kind;
    using Item = vhost::EnvironmentItem::Kind;
    ASSERT_EQ(s.environment.size(), 6u);
    const std::pair<Item, const char*> items[] = {
        {Item::Kept, "  Context Demo"},         {Item::System, ""},
        {Item::Kept, "\tScript  Demo\\intro "}, {Item::Date, ""},
        {Item::Kept, "  Weather calm"},         {Item::Kept, "  help Demo\\page"}};
    for (std::size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(s.environment[i].kind, items[i].first) << i;
        EXPECT_EQ(s.environment[i].text, items[i].second) << i;
        EXPECT_EQ(s.environment[i].line, static_cast<int>(i) + 2) << i;
    }
    EXPECT_EQ(s.mjd, 51544.5);
    ASSERT_EQ(s.blocks.size(), 8u);
    const Kind kinds[] = {Kind::Environment, Kind::Kept, Kind::Kept, Kind::Ships,
                          Kind::Kept,        Kind::Kept, Kind::Kept, Kind::Kept};
    const int lines[] = {1, 9, 13, 18, 22, 24, 26, 28};
    const char* const names[] = {"", "CAMERA", "MFD", "", "FlightLog", "hud", "PANEL", "VC"};
    for (std::size_t i = 0; i < s.blocks.size(); ++i) {
        EXPECT_EQ(s.blocks[i].kind, kinds[i]) << i;
        EXPECT_EQ(s.blocks[i].line, lines[i]) << i;
        EXPECT_EQ(s.blocks[i].name, names[i]) << i;
    }
    EXPECT_EQ(s.blocks[1].lines, (Lines{"BEGIN_CAMERA", "  TARGET P", "", "end_camera"}));
    EXPECT_EQ(s.blocks[2].lines,
              (Lines{"  BEGIN_MFD Left  ", "  TYPE Orbit", "  BEGIN_PRESET", "  END_PRESET", "END_MFD"}));
    EXPECT_TRUE(s.blocks[0].lines.empty());
    ASSERT_EQ(s.vessels.size(), 1u);

    ASSERT_EQ(s.warnings.size(), 2u);
    EXPECT_EQ(s.warnings[0].Text(), "f.scn:6: unknown environment item \"Weather calm\", kept as written");
    EXPECT_EQ(s.warnings[1].Text(), "f.scn:22: unknown block BEGIN_FlightLog, kept as written");
}

TEST_F(ScenarioFileTest, TheGravityItemChoosesTheWorldsGravity)
{
    // Oblate by default and with "Gravity Oblate"; point masses with
    // "Gravity PointMasses" (any case).  A World flying point masses writes
    // the item after System and Date even into a file that had none;
    // oblate, it writes none where the file had none.
    const struct {
        const char* environment;
        bool oblate;
    } cases[] = {{"", true},
                 {"  Gravity Oblate\n", true},
                 {"  Gravity PointMasses\n", false},
                 {"  GRAVITY pointMASSES\n", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        FreshWorld();
        const Scenario s =
            vhost::ParseScenario(std::string("BEGIN_ENVIRONMENT\n") + c.environment + "END_ENVIRONMENT\n", "g.scn");
        vhost::LoadScenario(*world, s);
        EXPECT_EQ(world->Oblateness(), c.oblate);
    }
    FreshWorld();
    world->SetMJD(51544.5);
    world->SetOblateness(false);
    const Scenario none = vhost::ParseScenario("BEGIN_ENVIRONMENT\n  Help h\nEND_ENVIRONMENT\n", "n.scn");
    EXPECT_EQ(vhost::FormatScenario(*world, none, nullptr),
              "BEGIN_DESC\nEND_DESC\n\nBEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 51544.5\n  Gravity PointMasses\n"
              "  Help h\nEND_ENVIRONMENT\n\nBEGIN_SHIPS\nEND_SHIPS\n");
    world->SetOblateness(true);
    EXPECT_EQ(vhost::FormatScenario(*world, none, nullptr).find("Gravity"), std::string::npos);
    // Anything else is an error with its line.
    try {
        vhost::ParseScenario("BEGIN_ENVIRONMENT\n  System Sol\n  Gravity\nEND_ENVIRONMENT\n", "b.scn");
        ADD_FAILURE() << "no error";
    } catch (const vhost::InputError& e) {
        EXPECT_NE(std::string(e.what()).find("b.scn:3: unknown gravity \"\" (the host knows Oblate and PointMasses)"),
                  std::string::npos)
            << e.what();
    }
}

// Written back, every kept block and item is as read and in its place, the
// host's blocks from the World; a host block the file lacked goes before
// the next of the host's blocks that it has, or at the end; save, load and
// save gives the same text.
TEST_F(ScenarioFileTest, KeptBlocksAndItemsAreWrittenBackInTheirPlaces)
{
    const struct {
        const char* what;
        const char* read;
        const char* written;
    } cases[] = {
        {"the simulator's order",
         "BEGIN_DESC\nd\nEND_DESC\n\nBEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 51544.5\n  Context Demo\n"
         "END_ENVIRONMENT\n\nBEGIN_FOCUS\n  Ship P\nEND_FOCUS\n\nBEGIN_CAMERA\n  TARGET P\nEND_CAMERA\n\n"
         "BEGIN_HUD\n  TYPE Orbit\nEND_HUD\n\nBEGIN_SHIPS\nP:Plain\nEND\nEND_SHIPS\n\nBEGIN_X\nEND_X\n",
         "BEGIN_DESC\nd\nEND_DESC\n\nBEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 51544.5\n  Context Demo\n"
         "END_ENVIRONMENT\n\nBEGIN_FOCUS\n  Ship P\nEND_FOCUS\n\nBEGIN_CAMERA\n  TARGET P\nEND_CAMERA\n\n"
         "BEGIN_HUD\n  TYPE Orbit\nEND_HUD\n\nBEGIN_SHIPS\nP:Plain\nEND\nEND_SHIPS\n\nBEGIN_X\nEND_X\n"},
        {"kept blocks only: the host's after them", "BEGIN_X\n   a \nEND_X\n\n\n\nBEGIN_Y\nEND_Y\n",
         "BEGIN_X\n   a \nEND_X\n\nBEGIN_Y\nEND_Y\n\nBEGIN_DESC\nEND_DESC\n\nBEGIN_ENVIRONMENT\n  System Sol\n"
         "  Date MJD 51544.5\nEND_ENVIRONMENT\n\nBEGIN_SHIPS\nEND_SHIPS\n"},
        {"missing host blocks before the next one there",
         "BEGIN_X\nEND_X\nBEGIN_SHIPS\nP:Plain\nEND\nEND_SHIPS\nBEGIN_DESC\nd\nEND_DESC\n",
         "BEGIN_X\nEND_X\n\nBEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 51544.5\nEND_ENVIRONMENT\n\n"
         "BEGIN_FOCUS\n  Ship P\nEND_FOCUS\n\nBEGIN_SHIPS\nP:Plain\nEND\nEND_SHIPS\n\nBEGIN_DESC\nd\nEND_DESC\n"},
        {"System and Date where they were, missing ones first, one Date",
         "BEGIN_ENVIRONMENT\n  Context Demo\n  Date MJD 51544.5\n  Help h\n  Date MJD 51544.5\nEND_ENVIRONMENT\n",
         "BEGIN_DESC\nEND_DESC\n\nBEGIN_ENVIRONMENT\n  System Sol\n  Context Demo\n  Date MJD 51544.5\n  Help h\n"
         "END_ENVIRONMENT\n\nBEGIN_SHIPS\nEND_SHIPS\n"},
        {"Gravity where it was, spelt as the host spells it",
         "BEGIN_ENVIRONMENT\n  Context Demo\n  gravity pointmasses\n  Help h\nEND_ENVIRONMENT\n",
         "BEGIN_DESC\nEND_DESC\n\nBEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 51544.5\n  Context Demo\n"
         "  Gravity PointMasses\n  Help h\nEND_ENVIRONMENT\n\nBEGIN_SHIPS\nEND_SHIPS\n"},
        {"a second environment block: written in the first",
         "BEGIN_ENVIRONMENT\n  Context A\nEND_ENVIRONMENT\nBEGIN_Z\nEND_Z\nBEGIN_ENVIRONMENT\n  Script B\n"
         "END_ENVIRONMENT\n",
         "BEGIN_DESC\nEND_DESC\n\nBEGIN_ENVIRONMENT\n  System Sol\n  Date MJD 51544.5\n  Context A\n  Script B\n"
         "END_ENVIRONMENT\n\nBEGIN_Z\nEND_Z\n\nBEGIN_SHIPS\nEND_SHIPS\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        FreshWorld();
        world->SetMJD(51544.5);
        const Scenario loaded = vhost::ParseScenario(c.read, "in.scn");
        const OBJHANDLE focus = vhost::LoadScenario(*world, loaded);
        const std::string text = vhost::FormatScenario(*world, loaded, focus);
        EXPECT_EQ(text, c.written);
        FreshWorld();
        const Scenario again = vhost::ParseScenario(text, "final.scn");
        EXPECT_EQ(vhost::FormatScenario(*world, again, vhost::LoadScenario(*world, again)), text);
    }
}

// Focus and camera stay consistent: the focus block names the focus at the
// save; a camera target that named a vessel of the loaded scenario that is
// gone names the focus instead (its indent kept), any other stays.
TEST_F(ScenarioFileTest, ACameraOnAVesselThatIsGoneFollowsTheFocus)
{
    const Scenario loaded = vhost::ParseScenario(
        "BEGIN_FOCUS\n  Ship A\nEND_FOCUS\n"
        "BEGIN_CAMERA\n\tTARGET a\n  MODE Extern\nEND_CAMERA\n"
        "BEGIN_CAMERA\n  target B\nEND_CAMERA\n"
        "BEGIN_CAMERA\n  TARGET Earth\nEND_CAMERA\n"
        "BEGIN_ADDON\n  TARGET A\nEND_ADDON\n"
        "BEGIN_SHIPS\nA:Probe\nEND\nB:Probe\nEND\nEND_SHIPS\n",
        "c.scn");
    const OBJHANDLE a = vhost::LoadScenario(*world, loaded);
    const OBJHANDLE b = Named("B");
    const std::string cameras =
        "BEGIN_CAMERA\n\tTARGET a\n  MODE Extern\nEND_CAMERA\n\nBEGIN_CAMERA\n  target B\n"
        "END_CAMERA\n\nBEGIN_CAMERA\n  TARGET Earth\nEND_CAMERA\n\nBEGIN_ADDON\n  TARGET A\n"
        "END_ADDON\n";
    EXPECT_NE(vhost::FormatScenario(*world, loaded, a).find("BEGIN_FOCUS\n  Ship A\nEND_FOCUS\n\n" + cameras),
              std::string::npos);

    // A goes; the focus moves to B.
    world->DestroyVessel(a);
    const std::string text = vhost::FormatScenario(*world, loaded, b);
    const std::string moved =
        "BEGIN_FOCUS\n  Ship B\nEND_FOCUS\n\nBEGIN_CAMERA\n\tTARGET B\n  MODE Extern\n"
        "END_CAMERA\n\nBEGIN_CAMERA\n  target B\nEND_CAMERA\n\nBEGIN_CAMERA\n  TARGET Earth\n"
        "END_CAMERA\n\nBEGIN_ADDON\n  TARGET A\nEND_ADDON\n";
    EXPECT_NE(text.find(moved), std::string::npos) << text;
    // No vessel left: no focus, and nothing to point the camera at.
    world->DestroyVessel(b);
    EXPECT_NE(vhost::FormatScenario(*world, loaded, nullptr).find("BEGIN_ENVIRONMENT"), std::string::npos);
    EXPECT_NE(vhost::FormatScenario(*world, loaded, nullptr).find("END_ENVIRONMENT\n\n" + cameras), std::string::npos);
}

// A vessel's kept lines go with it: written after the host's lines while it
// lives, gone with it; a vessel made during the run has none.  The unknown
// ones are warned about once each, with the scenario's own warnings, in
// line order.
TEST_F(ScenarioFileTest, VesselsKeepTheirLinesAndTheUnknownOnesAreWarnedAbout)
{
    const Scenario loaded = vhost::ParseScenario(
        "BEGIN_ENVIRONMENT\n  Context Demo\n  Weather calm\nEND_ENVIRONMENT\n"     // 1-4
        "BEGIN_SHIPS\n"                                                            // 5
        "A:Probe\n  NAVFREQ 0 0\n  WHEELS 6\n  RPOS 1 2 3\n  SEE: Nowhere\nEND\n"  // 6-11
        "B:Old\n  wheels 6\nEND\n"                                                 // 12-14
        "END_SHIPS\n"                                                              // 15
        "BEGIN_ADDON\nEND_ADDON\nBEGIN_CAMERA\nEND_CAMERA\n",                      // 16-19
        "w.scn");
    std::vector<vhost::InputWarning> warnings;
    vhost::LoadScenario(*world, loaded, &warnings);
    Lines texts;
    for (const vhost::InputWarning& w : warnings) texts.push_back(w.Text());
    EXPECT_EQ(texts, (Lines{"w.scn:3: unknown environment item \"Weather calm\", kept as written",
                            "w.scn:8: vessel \"A\" (class Probe): unknown line \"WHEELS 6\", kept as written",
                            "w.scn:10: vessel \"A\" (class Probe): unknown line \"SEE: Nowhere\", kept as written",
                            "w.scn:13: vessel \"B\" (class Old): unknown line \"wheels 6\", kept as written",
                            "w.scn:16: unknown block BEGIN_ADDON, kept as written"}));

    world->CreateVessel("C", "Probe");
    const std::string text = vhost::FormatScenario(*world, loaded, nullptr);
    EXPECT_NE(text.find("A:Probe\n  STATUS Orbiting\n  RPOS 1 2 3\n  RVEL 0 0 0\n  AROT 0 0 0\n  VROT 0 0 0\n"
                        "  PRPLEVEL 0:1\n  NAVFREQ 0 0\n  WHEELS 6\n  SEE: Nowhere\nEND\n"
                        "B:Old\n  STATUS Orbiting\n  RPOS 0 0 0\n  RVEL 0 0 0\n  AROT 0 0 0\n  VROT 0 0 0\n"
                        "  wheels 6\nEND\n"
                        "C:Probe\n  STATUS Orbiting\n  RPOS 0 0 0\n  RVEL 0 0 0\n  AROT 0 0 0\n  VROT 0 0 0\n"
                        "  PRPLEVEL 0:1\nEND\n"),
              std::string::npos)
        << text;
    world->DestroyVessel(Named("A"));
    const std::string without = vhost::FormatScenario(*world, loaded, nullptr);
    EXPECT_EQ(without.find("WHEELS"), std::string::npos) << without;
    EXPECT_NE(without.find("  wheels 6\n"), std::string::npos) << without;
}

// Found by fuzz/scenario_file_fuzz: a date of more digits than the writer's
// old 64-byte buffer was cut short, and the saved scenario could not be read
// again ("END_ENVIRONMENT" ran into the truncated number).  Every finite date
// is written whole and reads back as the same double.
TEST_F(ScenarioFileTest, AnyFiniteDateIsWrittenWholeAndReadsBack)
{
    const double dates[] = {51544.5, -0.0, 1e20, 1e300, -1.7976931348623157e308, 1e-300};
    for (double mjd : dates) {
        SCOPED_TRACE(mjd);
        world->SetMJD(mjd);
        const Scenario again = vhost::ParseScenario(vhost::FormatScenario(*world, {}, nullptr), "again.scn");
        ASSERT_TRUE(again.hasDate);
        EXPECT_EQ(again.mjd, mjd);
    }
}

// The date is written in the shortest form that reads back as the same
// double, on a line of its own however long it is: a date that uses every
// digit saves, loads and saves to the same text.
TEST_F(ScenarioFileTest, TheDateReadsBackAsTheSameDoubleAndIsNeverCut)
{
    struct Case {
        const char* written;  // the date as saved
        double mjd;
    };
    const Case cases[] = {
        {"51544.5", 51544.5},
        {"56300.52", 56300.52},
        {"51544.123456789006", 51544.123456789006},
        {"1e+308", 1e308},
        {"1.7976931348623157e+308", 1.7976931348623157e308},
        {"-2.2250738585072014e-308", -2.2250738585072014e-308},
        {"0", -0.0},
    };
    for (const Case& c : cases) {
        FreshWorld();
        world->SetMJD(c.mjd);
        const std::string text = vhost::FormatScenario(*world, {}, nullptr);
        const std::string line = std::string("\n  Date MJD ") + c.written + "\nEND_ENVIRONMENT\n";
        EXPECT_NE(text.find(line), std::string::npos) << c.written << " in\n" << text;
        const Scenario again = vhost::ParseScenario(text, "final.scn");
        EXPECT_EQ(again.mjd, c.mjd) << c.written;
        FreshWorld();
        vhost::LoadScenario(*world, again);
        EXPECT_EQ(vhost::FormatScenario(*world, {}, nullptr), text) << c.written;
    }
}

// WriteFileReplacing: the file holds its old content or all of the new.
class ReplaceFileTest : public HostTest {
protected:
    void SetUp() override
    {
        HostTest::SetUp();
        dir = root_ / "out";
        fs::create_directories(dir);
        target = dir / "final.scn";
    }

    // Names in the folder, sorted.
    Lines Entries() const
    {
        Lines names;
        for (const fs::directory_entry& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir, target;
};

TEST_F(ReplaceFileTest, WritesANewFileAndReplacesAnOldOneWhole)
{
    vhost::WriteFileReplacing(target.string(), "first version, rather long\n");
    EXPECT_EQ(ReadFile(target), "first version, rather long\n");
    vhost::WriteFileReplacing(target.string(), "second\r\n");
    EXPECT_EQ(ReadFile(target), "second\r\n");
    vhost::WriteFileReplacing(target.string(), "");
    EXPECT_EQ(ReadFile(target), "");
    EXPECT_TRUE(fs::is_regular_file(target));
    EXPECT_EQ(Entries(), Lines{"final.scn"});
}

TEST_F(ReplaceFileTest, AFailureLeavesTheOldFileAndNoPartialOutput)
{
    // These methods stop a write whoever runs the test (permissions do not
    // stop the superuser).
    WriteFile(target, "old content\n");

    // The temporary file cannot be made: its name is taken by a folder.
    fs::create_directory(dir / "final.scn.part");
    EXPECT_THROW(vhost::WriteFileReplacing(target.string(), "new content\n"), std::runtime_error);
    EXPECT_EQ(ReadFile(target), "old content\n");
    fs::remove(dir / "final.scn.part");
    EXPECT_EQ(Entries(), Lines{"final.scn"});

    // The target is a folder: the complete temporary file cannot replace it
    // and is removed again.
    const fs::path folder = dir / "folder.scn";
    fs::create_directory(folder);
    try {
        vhost::WriteFileReplacing(folder.string(), "new content\n");
        ADD_FAILURE() << "replaced a folder";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("cannot replace " + folder.string(), 0), 0u) << e.what();
    }
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(Entries(), (Lines{"final.scn", "folder.scn"}));

    // The folder does not exist.
    const fs::path nowhere = dir / "missing" / "final.scn";
    try {
        vhost::WriteFileReplacing(nowhere.string(), "new content\n");
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("cannot write " + nowhere.string() + ".part", 0), 0u) << e.what();
    }
    EXPECT_FALSE(fs::exists(dir / "missing"));

#if defined(__linux__)
    // The device is full: the temporary file is opened but its content
    // cannot be written; it goes, and the old file stays.
    if (fs::exists("/dev/full")) {
        fs::create_symlink("/dev/full", dir / "final.scn.part");
        EXPECT_THROW(vhost::WriteFileReplacing(target.string(), std::string(100000, 'x')), std::runtime_error);
        EXPECT_EQ(ReadFile(target), "old content\n");
        EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "final.scn.part")));
    }
#endif
}

}  // namespace
}  // namespace host_tests
