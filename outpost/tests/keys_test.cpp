// The ground station's keys: K toggles the turning assembly, G the deploy
// sequence; nothing is consumed and key releases do nothing.
#include <string>
#include <vector>

#include "key_codes.h"
#include "station_fixture.h"

namespace {

constexpr DWORD kKeyK = keys::K;
constexpr DWORD kKeyG = keys::G;
constexpr DWORD kKeyS = keys::S;

struct KeyCase {
    const char* what;
    DWORD key;
    bool down;
    // Both rows saved after the key and one 2 s step.
    const char* anim0;
    const char* anim1;
};

const KeyCase kKeyCases[] = {
    {"K down stops the turning assembly", kKeyK, true, "ANIM_0 0 0.0000", "ANIM_1 -2 0.0000"},
    {"G down starts the deploy sequence", kKeyG, true, "ANIM_0 1 0.2000", "ANIM_1 1 0.1000"},
    {"K up changes nothing", kKeyK, false, "ANIM_0 1 0.2000", "ANIM_1 -2 0.0000"},
    {"G up changes nothing", kKeyG, false, "ANIM_0 1 0.2000", "ANIM_1 -2 0.0000"},
    {"another key changes nothing", kKeyS, true, "ANIM_0 1 0.2000", "ANIM_1 -2 0.0000"},
};

}  // namespace

TEST_F(OutpostTest, KeysToggleTheirRowsAndAreNeverConsumed)
{
    for (const KeyCase& c : kKeyCases) {
        SCOPED_TRACE(c.what);
        SetUpStation();

        EXPECT_EQ(world_->BufferedKey(station_, c.key, c.down), 0);
        EXPECT_EQ(Calls().size(), 0u);  // toggling only changes states

        world_->Step(2);
        const std::vector<std::string> anim = AnimLines();
        ASSERT_EQ(anim.size(), 2u);
        EXPECT_EQ(anim[0], c.anim0);
        EXPECT_EQ(anim[1], c.anim1);
    }
}

TEST_F(OutpostTest, KStopsTheTurningAssemblyWhereItIsAndRestartsIt)
{
    SetUpStation();
    world_->Step(6);
    world_->Step(6);  // 1.2 turns: wrapped to 0.2
    std::vector<vhost::Call> calls = Calls();
    ASSERT_EQ(calls.size(), 8u);
    EXPECT_EQ(calls[0].Text(), "SetAnimation(0, 0.6)");
    EXPECT_EQ(calls[4].Text(), "SetAnimation(0, 0.2)");

    world_->BufferedKey(station_, kKeyK, true);
    ClearLog();
    world_->Step(6);  // stopped: the row is not handed to the host
    calls = Calls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[0].name, "SetCameraDefaultDirection") << calls[0].Text();

    world_->BufferedKey(station_, kKeyK, true);
    ClearLog();
    world_->Step(9);  // running again from 0.2: wraps to 0.1
    calls = Calls();
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].Text(), "SetAnimation(0, 0.1)");
}
