// driver_test.cpp - the per-step driver on the real module: the order of its
// steps, the 18-second battery timer, the dynamic pressure limit and the
// generic-message answer.
#include "stargazer_fixture.h"

namespace stargazer_test {
namespace {

class StargazerDriverTest : public StargazerFixture {
protected:
    // One step ending at simulation time t_s.
    void StepTo(double t_s)
    {
        W().SetSimTime(t_s);
        W().Step(0.0);
    }
};

// Without a Sun the spacecraft is never in shadow, so with tracking off each
// battery update adds 0.01 to the charge: the saved charge counts updates.
struct TimerCase {
    const char* name;
    std::vector<std::pair<double, const char*>> steps;  // step end time, charge after it
};

const TimerCase kTimerCases[] = {
    {"updates at 0 and then every 18 s",
     {{0.0, "50.010000"}, {17.9, "50.010000"}, {18.0, "50.020000"}, {35.9, "50.020000"}, {36.0, "50.030000"}}},
    {"a long step stretches the interval from its own time",
     {{0.0, "50.010000"}, {17.9, "50.010000"}, {36.5, "50.020000"}, {54.4, "50.020000"}, {54.5, "50.030000"}}},
    {"a step far past the due time updates once",
     {{0.0, "50.010000"}, {100.0, "50.020000"}, {117.9, "50.020000"}, {118.0, "50.030000"}}},
};

TEST_F(StargazerDriverTest, BatteryTimer)
{
    for (const TimerCase& c : kTimerCases) {
        SCOPED_TRACE(c.name);
        NewWorld();
        OBJHANDLE h = Load({"BATTERY 50"});
        for (const auto& step : c.steps) {
            StepTo(step.first);
            EXPECT_EQ(SavedValue(h, "BATTERY"), step.second) << "at t = " << step.first;
        }
    }
}

TEST_F(StargazerDriverTest, BatteryTimerRestartsAtLoad)
{
    UseLinkedClass();
    OBJHANDLE h = Load({"BATTERY 50"});
    StepTo(0.0);
    EXPECT_DOUBLE_EQ(Linked(h).nextBatteryUpdate_s_, 18.0);
    Linked(h).clbkLoadStateEx(nullptr, nullptr);
    EXPECT_DOUBLE_EQ(Linked(h).nextBatteryUpdate_s_, 0.0);
}

TEST_F(StargazerDriverTest, StepRunsItsJobsInOrder)
{
    OBJHANDLE h = Load({"ANIM_0 1 0.0000", "CAM 1"});
    W().SetDynPressure(h, 12000.5);
    Log().Clear();
    W().Step(1.0);
    const std::vector<std::string> expected = {
        "SetAnimation(0, 0.1)",         // the sequences
        "oapiGetGbodyByName(\"Sun\")",  // the shadow test
        "GetSurfaceRef()",
        "GetHandle()",
        "GetHandle()",  // the panel tracking
        "oapiGlobalToEqu(obj(\"SG\"), (0, 0, 0))",
        "oapiGetTimeAcceleration()",
        "SetAnimation(5, 0)",
        "oapiGetObjectByName(\"baylid\")",  // the released cover's clean-up
        "SetAnimation(6, 1)",               // the CAM at the end of its run
        "GetDynPressure()",                 // the pressure limit
        "GetHandle()",
        "oapiDeleteVessel(obj(\"SG\"), null)",
    };
    ExpectCalls(CallsInside("SG", "clbkPostStep"), expected);
}

TEST_F(StargazerDriverTest, DeletesItselfAboveTheDynamicPressureLimit)
{
    const struct {
        double q_pa;
        bool deleted;
    } cases[] = {{0.0, false}, {11999.0, false}, {12000.0, false}, {12000.001, true}, {50000.0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q_pa);
        NewWorld();
        OBJHANDLE h = Load({});
        W().SetDynPressure(h, c.q_pa);
        W().Step(1.0);
        EXPECT_EQ(W().IsLiveVessel(h), !c.deleted);
        EXPECT_EQ(Log().Count("oapiDeleteVessel"), c.deleted ? 1u : 0u);
    }
}

TEST_F(StargazerDriverTest, GenericMessageReturnsItsId)
{
    OBJHANDLE h = Create();
    for (int id : {18, 0, -3, 1000}) EXPECT_EQ(W().SendGeneric(h, id, 7, nullptr), id);
}

}  // namespace
}  // namespace stargazer_test
