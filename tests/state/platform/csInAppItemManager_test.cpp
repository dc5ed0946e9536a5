/*
 * Checks the waiting Tapjoy points, kept as text in secure storage and read as "0" until set, and
 * the spend counter stored beside them.
 */
#include "state/platform/csInAppItemManager.h"

#include <gtest/gtest.h>

#include "tests/state/StoreTestSupport.h"

namespace {

class csInAppItemManagerTest : public store_test::StoreTest {};

TEST_F(csInAppItemManagerTest, WaitingPointsReadZeroUntilSet) {
    EXPECT_EQ(csInAppItemManager::GetgWaitTapjoyPoint(), "0");
    EXPECT_FALSE(csInAppItemManager::IsWaitForTapjoy());
    csInAppItemManager::SetgWaitTapjoyPoint("120");
    EXPECT_EQ(csInAppItemManager::GetgWaitTapjoyPoint(), "120");
    EXPECT_TRUE(csInAppItemManager::IsWaitForTapjoy());
}

TEST_F(csInAppItemManagerTest, SpendCounterStartsOverPastFive) {
    csInAppItemManager::SetgWaitTapjoyPoint("50");
    for (int i = 1; i <= 5; ++i)
        csInAppItemManager::CheckTapjoy_Spend_Counter();
    EXPECT_EQ(Secure().GetString("CurrentWaitTapjoyPoint_Count"), "5");
    EXPECT_EQ(Secure().GetString("CurrentWaitTapjoyPoint"), "50");
    // The sixth call would take the count past five, so it goes back to 0 and the points are
    // dropped with it: nothing waits any more.
    csInAppItemManager::CheckTapjoy_Spend_Counter();
    EXPECT_EQ(Secure().GetString("CurrentWaitTapjoyPoint_Count"), "0");
    EXPECT_EQ(Secure().GetString("CurrentWaitTapjoyPoint"), "0");
}

} // namespace
