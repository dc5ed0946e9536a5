/*
 * Drives the drink timer through engine steps and checks both the time it shows and the values it
 * stores. The fixture's write hook collects each time that is saved, in order. A test fills in the
 * stored values first and then calls GetInstance, because the timer takes its starting state from
 * them when it is created.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/clock/csSoulTimerController.h"
#include "engine/Engine.h"
#include "tests/core/FakePlayerValues.h"

namespace {

class csSoulTimerControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        playerValues.Provide();
        playerValues.onWrite = [this](const std::string& key, const std::string& value) {
            if (key == "CURRETN_DRINK_TIME") savedTimes.push_back(value);
        };
    }
    void Seconds(int n) {
        for (int i = 0; i < n; ++i)
            engine.step(1.0f);
    }

    eng::Engine engine;
    FakePlayerValues playerValues;
    std::map<std::string, std::string>& values = playerValues.values;
    std::vector<std::string> savedTimes;
};

} // namespace

TEST_F(csSoulTimerControllerTest, ResumesAWorkingDrinkAndEndsItAtZero) {
    values["DrinkItemState"] = "Y";
    values["CURRETN_DRINK_TIME"] = "Time_2";
    auto* timer = csSoulTimerController::GetInstance();
    EXPECT_EQ(timer->GetTime(), 2);
    Seconds(1);
    EXPECT_EQ(timer->GetTime(), 1);
    Seconds(1);
    // At zero the stored time goes back to 7200, two hours, while GetTime stays at 0.
    EXPECT_EQ(savedTimes, (std::vector<std::string>{"Time_1", "Time_0", "Time_7200"}));
    EXPECT_EQ(values["DrinkItemState"], "N");
    EXPECT_EQ(timer->GetTime(), 0);
    EXPECT_FALSE(timer->isInvoking("Timer"));
}

TEST_F(csSoulTimerControllerTest, StartsOnlyOnceAndFromTwoHoursWhenNothingIsStored) {
    auto* timer = csSoulTimerController::GetInstance();
    EXPECT_FALSE(timer->isInvoking("Timer")) << "no drink working at creation";
    timer->StartTimer();
    // A second repeat would count six in three seconds and leave 7194.
    timer->StartTimer();
    Seconds(3);
    EXPECT_EQ(timer->GetTime(), 7197);
    EXPECT_EQ(values["CURRETN_DRINK_TIME"], "Time_7197");
    // Short frames that never land on a whole second lose no ticks.
    engine.run(59.5f, 1.0f / 60.0f);
    // 59.5 s hold 59 whole seconds, and 7197 - 59 = 7138.
    EXPECT_EQ(timer->GetTime(), 7138);
}
