// The transfer progress message and the display line that shows it.
#include <climits>
#include <string>
#include <vector>

#include "station_fixture.h"

namespace {

const char kWaiting[] = "WAITING FOR TELESCOPE CONNECTION";

struct MessageCase {
    std::vector<int> params;  // message 18 parameters, sent in order
    const char* line;         // the display line afterwards
};

const MessageCase kMessageCases[] = {
    {{}, kWaiting},
    {{0}, kWaiting},  // received value 1: not yet arriving
    {{1}, "ACQUIRING DATA FROM TELESCOPE 2 %"},
    {{50}, "ACQUIRING DATA FROM TELESCOPE 51 %"},
    {{100}, "ACQUIRING DATA FROM TELESCOPE 101 %"},
    {{100, 0}, kWaiting},  // a new transfer starts
    {{INT_MAX}, "ACQUIRING DATA FROM TELESCOPE 2147483648 %"},
};

}  // namespace

TEST_F(OutpostTest, Message18ShowsTheProgressPlusOne)
{
    for (const MessageCase& c : kMessageCases) {
        SCOPED_TRACE(c.line);
        SetUpStation();
        world_->SetViewportSize(1234, 567);
        for (int prm : c.params) EXPECT_EQ(world_->SendGeneric(station_, 18, prm, nullptr), 18);

        vhost::RecordingSketchpad skp;
        EXPECT_TRUE(world_->DrawHUD(station_, skp));

        // The host's own display first, then the one line at 2 % and 25 % of
        // the viewport (24.68, 141.75 truncated) in the current colour.
        ASSERT_EQ(skp.size(), 2u);
        EXPECT_EQ(skp[0].op, vhost::RecordingSketchpad::Entry::Op::DefaultHud);
        EXPECT_EQ(skp[1].op, vhost::RecordingSketchpad::Entry::Op::Text);
        EXPECT_EQ(skp[1].x0, 24);
        EXPECT_EQ(skp[1].y0, 141);
        EXPECT_EQ(skp[1].text, c.line);
        EXPECT_EQ(skp[1].len, static_cast<int>(std::string(c.line).size()));
    }
}

TEST_F(OutpostTest, OtherMessagesChangeNothing)
{
    SetUpStation();
    world_->SendGeneric(station_, 18, 50, nullptr);
    ClearLog();

    EXPECT_EQ(world_->SendGeneric(station_, 17, 70, nullptr), 17);
    EXPECT_EQ(world_->SendGeneric(station_, 19, 0, nullptr), 19);
    EXPECT_EQ(Calls().size(), 0u);

    vhost::RecordingSketchpad skp;
    world_->DrawHUD(station_, skp);
    EXPECT_EQ(skp.Texts(), std::vector<std::string>{"ACQUIRING DATA FROM TELESCOPE 51 %"});
}
