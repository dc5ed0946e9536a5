/*
 * Follows a reward list popup over simulated time: rows appear one by one under a parent object,
 * and a five-second countdown then closes the popup. Step and Run move the clock, so the expected
 * row counts and remaining times depend on the calls made before them. The second test stops game
 * time to show that the countdown goes on without it.
 */
#include <gtest/gtest.h>

#include "core/popups/csPopup_Get_Reward_List.h"
#include "tests/core/PopupTestSupport.h"

using namespace popup_test;
using Strings = std::vector<std::string>;

namespace {

/// What a row shows: its icon or type, count and description, the hidden parts left out.
Strings Shown(eng::SceneObject* row) {
    Strings out;
    for (const char* part : {"Icon", "Type", "Count", "Desc"}) {
        auto* object = row->find(part);
        if (!object->activeSelf()) continue;
        if (auto* image = object->getComponent<eng::Image>()) out.push_back("icon " + image->sprite);
        if (auto* label = object->getComponent<eng::Label>()) out.push_back(label->text);
    }
    return out;
}

} // namespace

TEST(csPopup_Get_Reward_List, RowsAreCopiesOfItsSampleRowComingOneByOneAndItClosesOnceAfterFiveSeconds) {
    PopupScene s;
    int allClosed = 0;
    s.manager->OnAllPopupClosed = [&] { ++allClosed; };
    // The rewards differ in what they leave out: an empty DESC and a missing one must both hide
    // the description, and Hero shows its type as text where the other two show an icon.
    const std::vector<Raradivav::JSON::StringMap> rewards{
        {{"TYPE", "Gold"}, {"COUNT", "500"}, {"DESC", ""}},
        {{"TYPE", "RainBow"}, {"COUNT", "20"}},
        {{"TYPE", "Hero"}, {"COUNT", "1"}, {"DESC", "Hero_7"}},
    };
    auto* popup = s.manager->ShowPopup_Get_Reward_List(rewards);
    auto* rows = popup->mRewardsParents.get();
    EXPECT_FALSE(popup->mRewardBaseObject->activeSelf()); // the sample stays hidden
    EXPECT_EQ(rows->childCount(), 0);
    s.Step();
    EXPECT_EQ(rows->childCount(), 1); // the first row in the next frame
    s.Run(0.2f);
    EXPECT_EQ(rows->childCount(), 2);
    s.Run(0.2f);
    ASSERT_EQ(rows->childCount(), 3);
    const std::vector<Strings> expected{
        {"icon icon_gold", "500"}, {"icon icon_rainbow", "20"}, {"Hero", "1", "Hero_7"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* row = rows->child(i);
        EXPECT_TRUE(row->activeSelf());
        EXPECT_EQ(Shown(row), expected[i]);
        EXPECT_FALSE(row->find("Clear")->activeSelf());
    }
    EXPECT_FALSE(popup->mRewardBaseObject->activeSelf());

    // The back key does nothing here; the countdown runs down on real time.
    s.PressBack();
    // Stops the test if the popup has closed, because the lines below read through its pointer.
    ASSERT_TRUE(s.manager->IsShowingPopup());
    s.Run(2);
    // The runs of 0.2, 0.2 and 2 seconds make 2.4, which leaves 2.6 less a few single frames, so
    // the text begins with "2.".
    EXPECT_NEAR(popup->mTimeCurrent, 5 - 2.4f - 3 * kFrame, 0.05f);
    EXPECT_EQ(popup->mTimerText->text.substr(0, 2), "2.");
    EXPECT_NEAR(popup->mTimerProgress->ProgressValue(), popup->mTimeCurrent / 5, 1e-6);

    // Brings the runs to 4.9 seconds, just short of five; the 0.3 after it goes past the end.
    s.Run(2.5f);
    EXPECT_TRUE(s.manager->IsShowingPopup());
    s.Run(0.3f);
    EXPECT_FALSE(s.manager->IsShowingPopup());
    s.Run(1);
    EXPECT_EQ(allClosed, 1);
}

TEST(csPopup_Get_Reward_List, TheCountdownClosesItWhileTheGameIsPaused) {
    PopupScene s;
    // Held by a Ref, which turns false once the popup is destroyed, so it can be tested after the
    // close where a raw pointer could not.
    eng::Ref<csPopup_Get_Reward_List> popup(s.manager->ShowPopup_Get_Reward_List({}));
    s.engine.time().timeScale = 0; // game-time timers stand still; the countdown is on real time
    s.Run(4.9f);
    EXPECT_TRUE(popup);
    s.Run(0.3f);
    EXPECT_FALSE(popup);
}
