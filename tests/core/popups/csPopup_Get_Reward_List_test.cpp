#include <gtest/gtest.h>

#include "tests/core/PopupTestSupport.h"
#include "core/popups/csPopup_Get_Reward_List.h"
#include "core/popups/csRewardRowBase.h"

using namespace popup_test;

namespace {

/// Records what the list filled in, and when.
struct RecordingRow : csRewardRowBase {
    std::vector<std::string> filled;
    double at = -1;
    void ShowGetPopup(const std::string& type, const std::string& count, bool isClear,
                      const std::string& hero) override {
        filled = {type, count, isClear ? "clear" : "-", hero};
        at = engine().time().time;
    }
};

} // namespace

TEST(csPopup_Get_Reward_List, RowsComeOneByOneAndThePopupClosesOnceAfterFiveSeconds) {
    PopupScene s;
    s.engine.registerTemplate("Prefabs/popup_new/Popup_Get_Reward_List_Row",
                              [](eng::Engine& e, eng::SceneObject* parent) {
                                  auto* row = e.createObject("Row", parent);
                                  row->addComponent<RecordingRow>();
                                  row->setActive(false);
                                  return row;
                              });
    int allClosed = 0;
    s.manager->OnAllPopupClosed = [&] { ++allClosed; };
    const std::vector<Raradivav::JSON::StringMap> rewards{
        {{"TYPE", "Gold"}, {"COUNT", "500"}, {"DESC", ""}},
        {{"TYPE", "Gem"}, {"COUNT", "20"}},
        {{"TYPE", "Hero"}, {"COUNT", "1"}, {"DESC", "Hero_7"}},
    };
    const double opened = s.engine.time().time;
    auto* popup = s.manager->ShowPopup_Get_Reward_List(rewards);
    auto* rows = popup->mRewardsParents.get();
    EXPECT_EQ(rows->childCount(), 0);
    s.Step();
    EXPECT_EQ(rows->childCount(), 1); // the first row in the next frame

    s.Run(0.5f);
    ASSERT_EQ(rows->childCount(), 3);
    const std::vector<std::vector<std::string>> expected{
        {"Gold", "500", "-", ""}, {"Gem", "20", "-", ""}, {"Hero", "1", "-", "Hero_7"}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        auto* row = rows->child(i)->getComponent<RecordingRow>();
        EXPECT_TRUE(row->gameObject()->activeSelf());
        EXPECT_EQ(row->filled, expected[i]);
        EXPECT_NEAR(row->at - opened, 0.2 * i, 1.5 * kFrame);
    }

    // The back key does nothing here; the countdown runs down on real time.
    s.PressBack();
    ASSERT_TRUE(s.manager->IsShowingPopup());
    s.Run(2);
    EXPECT_NEAR(popup->mTimeCurrent, 5 - 2.5f - 2 * kFrame, 0.05f);
    EXPECT_EQ(popup->mTimerText->text.substr(0, 2), "2.");
    EXPECT_NEAR(popup->mTimerProgress->ProgressValue(), popup->mTimeCurrent / 5, 1e-6);

    s.Run(2.4f);
    EXPECT_TRUE(s.manager->IsShowingPopup());
    s.Run(0.3f);
    EXPECT_FALSE(s.manager->IsShowingPopup());
    s.Run(1);
    EXPECT_EQ(allClosed, 1);
}

TEST(csPopup_Get_Reward_List, TheCountdownClosesItWhileTheGameIsPaused) {
    PopupScene s;
    eng::Ref<csPopup_Get_Reward_List> popup(s.manager->ShowPopup_Get_Reward_List({}));
    s.engine.time().timeScale = 0; // game-time timers stand still; the countdown is on real time
    s.Run(4.9f);
    EXPECT_TRUE(popup);
    s.Run(0.3f);
    EXPECT_FALSE(popup);
}
