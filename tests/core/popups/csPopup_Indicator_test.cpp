/*
 * Exercises the manager's indicator, which can be shown again while it is already up. A show
 * changes the text, may set the time of the hide and may store a close listener for the next hide
 * to run. A positive delay is the number of seconds until the hide, while 0 and -1 set none.
 */
#include <gtest/gtest.h>

#include "core/popups/csPopup_Indicator.h"
#include "tests/core/PopupTestSupport.h"

using namespace popup_test;

TEST(csPopup_Indicator, AnEndlessShowKeepsAPendingHide) {
    PopupScene s;
    auto* indicator = s.manager->mIndicator.get();
    auto* object = indicator->gameObject();
    indicator->ShowPopup("Loading", 8);
    EXPECT_TRUE(object->activeSelf());
    EXPECT_EQ(Label(object, "Message"), "Loading");
    s.Run(3);
    indicator->ShowPopup("Still loading", -1);
    EXPECT_EQ(Label(object, "Message"), "Still loading");
    // The hide set for 8 seconds still stands: 3 + 4.9 = 7.9 is before it, and 0.2 more is past
    // it.
    s.Run(4.9f);
    EXPECT_TRUE(object->activeSelf());
    s.Run(0.2f);
    EXPECT_FALSE(object->activeSelf());
}

TEST(csPopup_Indicator, ALaterDelayReplacesThePendingHide) {
    PopupScene s;
    auto* indicator = s.manager->mIndicator.get();
    auto* object = indicator->gameObject();
    indicator->ShowPopup("A", 8);
    s.Run(2);
    indicator->ShowPopup("B", 20);
    // The new hide falls at 2 + 20 = 22 seconds, and this run ends at 21.9.
    s.Run(19.9f);
    EXPECT_TRUE(object->activeSelf()); // past the first call's 8 seconds
    s.Run(0.2f);
    EXPECT_FALSE(object->activeSelf());
}

TEST(csPopup_Indicator, TheCloseListenerRunsOnceAtTheNextHide) {
    PopupScene s;
    auto* indicator = s.manager->mIndicator.get();
    int first = 0, second = 0;
    indicator->ShowPopup("Sending", 0, [&] { ++first; });
    indicator->ShowPopup("Sending", 0); // none given: the stored one stays
    s.Run(30);
    EXPECT_EQ(first, 0);
    indicator->HideIndicator();
    EXPECT_EQ(first, 1);
    EXPECT_FALSE(indicator->gameObject()->activeSelf());

    indicator->ShowPopup("Again", 1);
    s.Run(1.1f);
    EXPECT_EQ(first, 1); // one-shot

    indicator->ShowPopup("Replaced", 1, [&] { ++first; });
    indicator->ShowPopup("Replaced", 1, [&] { ++second; });
    s.Run(1.1f);
    // Stays at 1, as the replaced listener is dropped without being called.
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}
