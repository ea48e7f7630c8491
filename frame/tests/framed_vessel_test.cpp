// The step callbacks a framed instance names as overridden: exactly those its
// class (or a base of it between VESSEL2 and the class) declares.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "framed_vessel.h"

namespace {

constexpr unsigned kPre = VESSEL2::kPreStepCallback;
constexpr unsigned kPost = VESSEL2::kPostStepCallback;

class Neither : public VESSEL2 {
public:
    using VESSEL2::VESSEL2;
    void clbkPostCreation() override {}
};

class PreOnly : public VESSEL3 {
public:
    using VESSEL3::VESSEL3;
    void clbkPreStep(double, double, double) override {}
};

class PostOnly : public VESSEL2 {
public:
    using VESSEL2::VESSEL2;
    void clbkPostStep(double, double, double) override {}
};

class Both : public VESSEL3 {
public:
    using VESSEL3::VESSEL3;
    void clbkPreStep(double, double, double) override {}
    void clbkPostStep(double, double, double) override {}
};

// The override sits in a base the class derives from.
class InheritsPost : public PostOnly {
public:
    using PostOnly::PostOnly;
};

// The base's default named again in the class: still the default.
class NamesTheDefault : public VESSEL3 {
public:
    using VESSEL2::clbkPreStep;
    using VESSEL3::VESSEL3;
};

// Another function of a callback's name beside the default, and beside an
// override.
class OverloadsTheDefault : public VESSEL2 {
public:
    using VESSEL2::clbkPostStep;
    using VESSEL2::VESSEL2;
    void clbkPostStep(int) {}
};

class OverloadsAnOverride : public VESSEL3 {
public:
    using VESSEL3::VESSEL3;
    void clbkPreStep(double, double, double) override {}
    void clbkPreStep(const char*) {}
};

template <class CLASS>
unsigned FramedBits()
{
    vhost_frame::FramedVessel<CLASS> vessel(nullptr, 1);
    return vessel.OverriddenStepCallbacks();
}

TEST(FramedVesselTest, NamesExactlyTheStepCallbacksItsClassOverrides)
{
    struct Case {
        const char* name;
        unsigned named, expected;
    };
    const std::vector<Case> cases = {
        {"neither", FramedBits<Neither>(), 0u},
        {"pre only", FramedBits<PreOnly>(), kPre},
        {"post only", FramedBits<PostOnly>(), kPost},
        {"both", FramedBits<Both>(), kPre | kPost},
        {"post inherited", FramedBits<InheritsPost>(), kPost},
        {"default named again", FramedBits<NamesTheDefault>(), 0u},
        {"default overloaded", FramedBits<OverloadsTheDefault>(), 0u},
        {"override overloaded", FramedBits<OverloadsAnOverride>(), kPre},
        {"bare VESSEL3", FramedBits<VESSEL3>(), 0u},
    };
    for (const Case& c : cases) EXPECT_EQ(c.named, c.expected) << c.name;
}

TEST(FramedVesselTest, AnInstanceMadeWithoutTheFrameNamesEveryStepCallback)
{
    Neither bare(nullptr, 1);
    EXPECT_EQ(bare.OverriddenStepCallbacks(), kPre | kPost);
    VESSEL3 base(nullptr, 1);
    EXPECT_EQ(base.OverriddenStepCallbacks(), kPre | kPost);
}

}  // namespace
