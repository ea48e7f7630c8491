// animations_test.cpp - the spacecraft's animations on the real module: a
// sequence restored from its scenario line runs to its end, and every
// spacecraft has its own animations while the two extra transforms are
// shared by all of them.
#include "stargazer_fixture.h"

namespace stargazer_test {
namespace {

using StargazerAnimationsTest = StargazerFixture;

TEST_F(StargazerAnimationsTest, RowFourRunsToItsEndFromItsScenarioLine)
{
    OBJHANDLE h = Load({"ANIM_4 1 0.0000"});
    // Position after each 1 s step; the step after the end still sets it, then
    // the row rests.  (The panel tracking sets its own animation, 5, every
    // step; only row 4's are counted.)
    const std::vector<std::vector<std::string>> expected = {
        {"SetAnimation(4, 0.2)"},
        {"SetAnimation(4, 0.4)"},
        {"SetAnimation(4, 0.6)"},
        {"SetAnimation(4, 0.8)"},
        {"SetAnimation(4, 1)"},
        {"SetAnimation(4, 1)"},
        {},
    };
    for (std::size_t s = 0; s < expected.size(); ++s) {
        SCOPED_TRACE(s + 1);
        Log().Clear();
        W().Step(1.0);
        ExpectCalls(AnimationCalls(4), expected[s]);
        if (s == 4) {
            EXPECT_DOUBLE_EQ(W().Record(h).animations.at(4).state, 1.0);
        }
    }
    EXPECT_EQ(SavedValue(h, "ANIM_4"), "2 1.0000");
}

TEST_F(StargazerAnimationsTest, EachSpacecraftHasItsOwnAnimationsAndSharesTheExtraTransforms)
{
    OBJHANDLE a = Load({}, "SG1");
    OBJHANDLE b = Load({}, "SG2");
    const vhost::VesselRecord& ra = W().Record(a);
    const vhost::VesselRecord& rb = W().Record(b);

    ASSERT_EQ(ra.animations.size(), 7u);
    ASSERT_EQ(rb.animations.size(), 7u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(ra.animations[i].state, 0.0) << "animation " << i;
        EXPECT_EQ(rb.animations[i].state, 0.0) << "animation " << i;
    }

    ASSERT_EQ(ra.components.size(), 18u);
    ASSERT_EQ(rb.components.size(), 18u);
    // The sixteen table components: one transform per spacecraft.
    for (std::size_t i = 0; i < 16; ++i) EXPECT_NE(ra.components[i].transform, rb.components[i].transform) << i;
    // Sun tracking (16) and CAM (17): one transform for both, in each
    // spacecraft's own animation.
    for (std::size_t i = 16; i < 18; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(ra.components[i].transform, nullptr);
        EXPECT_EQ(ra.components[i].transform, rb.components[i].transform);
        EXPECT_EQ(ra.components[i].anim, i - 11);
        EXPECT_EQ(rb.components[i].anim, i - 11);
    }
    const std::vector<vhost::Call> adds = Log().Named("AddAnimationComponent");
    ASSERT_EQ(adds.size(), 36u);
    EXPECT_EQ(adds[16].Text(), adds[34].Text());
    EXPECT_EQ(adds[17].Text(), adds[35].Text());
    EXPECT_EQ(adds[16].vessel, "SG1");
    EXPECT_EQ(adds[34].vessel, "SG2");
}

}  // namespace
}  // namespace stargazer_test
