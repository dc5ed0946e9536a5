/*
 * Runs the battle roots and their stage in the fixture's scene and checks the order of set-up,
 * what is left after a scene change, daily gems, the gold label, the dove timer and the HUD
 * buttons. Tests build either the normal root, csMainGameController, or the plain
 * csBattleSceneController for the crack scene, and several checks turn on how the two differ.
 * Values that steer the set-up are stored before the build, and later steps call the root
 * directly. Singletons and links are compared with the fixture's pointers to show that they follow
 * the loaded scene.
 */
#include <gtest/gtest.h>

#include "core/clock/csTimerCheckedUtill.h"
#include "core/links/BattleMap.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupStandIn.h"
#include "engine/Audio.h"
#include "engine/Preferences.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csGameInfoController.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

TEST_F(BattleFlowTest, TheBattleRootSetsUpInItsFixedOrder) {
    // A leftover count that the set-up has to bring back to 0.
    SetValue("BattleHeroCount", "Count_3");
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");

    // Two sound volumes come before the hero states, the button sound of the monthly check before
    // the hero bar's start, and the stage starts last.
    const battle_test::Log expected{
        "cover.hide@0",  "heroes.refresh@2",       "maps.start@2",    "cover.hide@2",
        "heroes.init@3", "info.stage Map_01_01@5", "info.kills 0/10",
    };
    // Compares the whole log, so an extra, missing or swapped call fails. The number after @
    // places a step among the sounds: heroes.init@3 comes just after the third audio call, the
    // button sound at index 2.
    EXPECT_EQ(log, expected);
    const auto& calls = engine.audio().calls();
    // Fatal, because the lines below index into the list.
    ASSERT_EQ(calls.size(), 5u);
    EXPECT_EQ(calls[2].key, "Sound_0_01_button1");
    EXPECT_EQ(calls[3].key, "Stage_1");
    // The button sound comes a second time after the stage music, and info.stage@5 shows that the
    // stage starts once both have played.
    EXPECT_EQ(calls[4].key, "Sound_0_01_button1");
    EXPECT_EQ(Value("BattleHeroCount"), "Count_0");
    EXPECT_EQ(engine.prefs().getString("BGM_AudioOption"), "Y");
    EXPECT_EQ(csTimerCheckedUtill::GetInstance()->mMainController.get(), root);
    // The map link and the singleton must give the same object, so code that goes through the link
    // reaches this root.
    EXPECT_EQ(links::BattleMap::Get(), csMainGameController::GetInstance());
}

TEST_F(BattleFlowTest, ARootAndItsStageReadAsNoneOnceTheirSceneHasGone) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    // Shows that the accessors held something first, so the nulls at the end come from the scene
    // change.
    ASSERT_NE(csMainGameController::GetInstance(), nullptr);
    ASSERT_EQ(csStageController::GetInstance(), stage);
    // A scene with no root or stage, so nothing takes the place of the old ones.
    engine.registerScene("SceneHouse", [](eng::Engine& e) { e.createObject("Empty"); });
    engine.load("SceneHouse");
    engine.step(1.0f / 60);
    // The fixture's root and stage pointers are stale from here on, so the test asks the accessors
    // and does not follow the pointers.
    EXPECT_EQ(csMainGameController::GetInstance(), nullptr);
    EXPECT_EQ(csBattleSceneController::GetBattleSceneController(), nullptr);
    EXPECT_EQ(csStageController::GetInstance(), nullptr);
    EXPECT_EQ(links::BattleMap::Get(), nullptr);
}

TEST_F(BattleFlowTest, TheCrackSceneStartsOnlyItsOwnStage) {
    BuildScene<csBattleSceneController>("SceneCrack", "CrackBattle");
    // Checked before the stage controller's own start and again after it, since either step could
    // begin creating enemies.
    EXPECT_FALSE(stage->isInvoking("CreateEnemySetting"));
    EXPECT_EQ(Value("recent_normal_play_stage"), "");
    engine.step(1.0f / 60); // the stage controller's own start
    EXPECT_EQ(stage->mCurrentMapKey, "Crack_01_01");
    EXPECT_FALSE(stage->isInvoking("CreateEnemySetting"));
    EXPECT_EQ(stage->mMagic_Dmg_ReduceLabel->text, "20%");
    // The crack scene has a root of the base kind, so the normal battle's accessor gives none
    // while the shared one finds it.
    EXPECT_EQ(csMainGameController::GetInstance(), nullptr);
    EXPECT_EQ(csBattleSceneController::GetBattleSceneController(), root);
}

TEST_F(BattleFlowTest, MonthlyGemsPayOncePerDay) {
    // Three days left and today's gems not yet taken. The set-up pays once, which leaves 2 and
    // turns the state to "Y".
    csCashItemInfoManager::GetInstance()->SetItemCount("GemMonthCount", BigAmount(3));
    SetValue("GetMonthGemState", "N");
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    EXPECT_EQ(csCashItemInfoManager::GetInstance()->GetItemCount("GemMonthCount"), BigAmount(2));
    EXPECT_EQ(Value("GetMonthGemState"), "Y");
    ASSERT_EQ(root->mPopupController->StackNames(), std::vector<std::string>{"Popup_DailyDia"});
    const auto* popup = root->mPopupController->mCurrentShowedObject->getComponent<csPopupStandIn>();
    ASSERT_GE(popup->mArguments.size(), 3u);
    // The popup names the days left after today's payment, 2 and not 3.
    EXPECT_NE(popup->mArguments[2].find("2 more days"), std::string::npos);

    // A second check on the same day finds the state at "Y" and must leave the count at 2.
    root->CheckOnRefreshDrovel();
    EXPECT_EQ(csCashItemInfoManager::GetInstance()->GetItemCount("GemMonthCount"), BigAmount(2));
}

TEST_F(BattleFlowTest, GoldCountsUpOnTheLabelInShrinkingSteps) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    // A bag of 1000 with 900 shown and 120 coming in, so the count-up ends at 1020, over the bag's
    // size. The label goes past the maximum and does not stop at it.
    csGameInfoController::GetInstance()->mMaxGoldBagValue = 1000;
    root->mGoldLabel->text = csMainGameController::GoldLabelText(BigAmount(900));
    root->GetGoldInvoke(120);
    // Steps of 0.01 s, so that every 0.02 s tick falls in a frame of its own.
    int ticks = 0;
    // Counts changes of the label rather than frames. The limit of 100 ends the loop if the
    // count-up never finishes.
    for (std::string last = root->mGoldLabel->text; root->isInvoking("GetGoldOne") && ticks < 100;) {
        engine.step(0.01f);
        if (root->mGoldLabel->text != last) ++ticks, last = root->mGoldLabel->text;
    }
    EXPECT_EQ(ticks, 51);
    EXPECT_EQ(root->mGoldLabel->text, "<Color=#FF4F16FF>1020</Color> <Color=#BBAE8BB8>/ 1000</Color>");

    // The normal battle's labels follow the wallet and leave the count-up running.
    root->GetGoldInvoke(30);
    // The count-up changed only the label and paid nothing into the wallet, so after adding 5 the
    // label drops from 1020 to 5.
    csCashItemInfoManager::GetInstance()->AddItemCount_Cash(links::CashWallet::CashStateType_GOLD, 5, true);
    EXPECT_EQ(root->mGoldLabel->text, "<Color=#FEEBBDFF>5</Color> <Color=#BBAE8BB8>/ 1,000</Color>");
    EXPECT_TRUE(root->isInvoking("GetGoldOne"));
}

TEST_F(BattleFlowTest, InTheCrackSceneAGoldChangeDropsTheCountUp) {
    BuildScene<csBattleSceneController>("SceneCrack", "CrackBattle");
    root->GetGoldInvoke(30);
    // Same steps as in the normal battle with the opposite result: here the wallet change cancels
    // the count-up and clears what it still had to add.
    csCashItemInfoManager::GetInstance()->AddItemCount_Cash(links::CashWallet::CashStateType_GOLD, 5, true);
    EXPECT_FALSE(root->isInvoking("GetGoldOne"));
    EXPECT_EQ(root->mGetGold, 0);
}

// Large amounts are compared by their leading digits. For 6543 of 123456 the lengths differ by
// two, so 65 is divided by 1234, giving 0.0527 where the exact ratio is 0.0530. The function is
// static, so no scene is needed.
TEST(csBattleSceneController, BarFillFromBigValues) {
    struct Case {
        const char* max;
        const char* current;
        float fill;
    };
    const Case cases[] = {
        {"1000", "500", 0.5f},               // short maximum: a plain ratio
        {"100000", "50", 0.0f},              // more than three digits apart
        {"123456", "6543", 65.0f / 1234.0f}, // leading digits: 2 of the current, 2 + 2 of the maximum
        {"123456", "123456", 12.0f / 12.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(csBattleSceneController::GetFloatFromBigintegerBase(BigAmount::Parse(c.max),
                                                                            BigAmount::Parse(c.current)),
                        c.fill)
            << c.max << " " << c.current;
}

TEST_F(BattleFlowTest, DoveTimeLabel) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    auto* main = csMainGameController::GetInstance();
    // The fixture's scene has no label for the dove time, so the test supplies one.
    main->mDoveTimeLabel = engine.createObject("DoveTime")->addComponent<eng::Label>();
    const std::pair<int, const char*> cases[] = {
        {0, "00:00"}, {59, "00:01"}, {600, "00:10"}, {3600, "00:60"}, {3601, "01:00"}, {7325, "02:02"},
    };
    // Hours and minutes, with odd cases at the edges. Less than a minute shows as 00:01, exactly
    // 3600 stays at sixty minutes, and the hour turns at 3601. 7325 is two hours and 125 seconds,
    // shown as 02:02 with the last 5 seconds dropped.
    for (const auto& [seconds, shown] : cases) {
        main->SettingDoveTime(seconds);
        EXPECT_EQ(main->mDoveTimeLabel->text, shown) << seconds;
    }
    // With this item held the timer leaves its label alone. 59 seconds would show 00:01, but the
    // label keeps 02:02 from the last case, and the dove button opens nothing.
    csCashItemInfoManager::GetInstance()->SetItemCount("YearDrovel", BigAmount(2000000000));
    main->SettingDoveTime(59);
    EXPECT_EQ(main->mDoveTimeLabel->text, "02:02");
    main->ButtonActionDove();
    EXPECT_TRUE(root->mPopupController->StackNames().empty());
}

TEST_F(BattleFlowTest, TheWhiteDoveCountsOnlyWhileQuestsRemain) {
    // Stored before the build because the set-up decides whether to count. With no quests left,
    // the stored "Y" is not enough to start it.
    csCashItemInfoManager::GetInstance()->SetItemCount("QuestCount", BigAmount(0));
    SetValue("WhiteDoveCreateState", "Y");
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    auto* main = csMainGameController::GetInstance();
    EXPECT_FALSE(main->mWhiteDoveState);
    EXPECT_FALSE(main->isInvoking("WhiteDoveCreateSetting"));
}

TEST_F(BattleFlowTest, HudButtonsOpenTheirScreens) {
    // The menu lives above the battle; a bare screen of its name stands for it here.
    engine.registerTemplate(csPopupController::TemplatePath("Popup_Menu"),
                            [](eng::Engine& e, eng::SceneObject* parent) {
                                auto* menu = e.createObject("Popup_Menu", parent);
                                menu->addComponent<csPopupBase>();
                                return menu;
                            });
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    auto* popups = root->mPopupController.get();
    // Removes anything the set-up may have opened, so the stack names only what the button under
    // test opens.
    popups->ClearPopup();
    // Called by name, which also checks that the method can be found under that text.
    root->callMethod("ButtonActionShowOptionPopup");
    EXPECT_EQ(popups->StackNames(), std::vector<std::string>{"Popup_Menu"});
    popups->ClearPopup();

    root->ButtonActionDungeonPopup();
    // The dungeon stays shut until the map state below is "Y". A press before that opens nothing.
    EXPECT_TRUE(popups->StackNames().empty());
    SetValue("Map_6_1_State", "Y");
    root->ButtonActionDungeonPopup();
    EXPECT_EQ(popups->StackNames(), std::vector<std::string>{"Popup_DnSEnter"});
    popups->ClearPopup();

    root->callMethodText("ButtonActionShowSynergyEffect", "2");
    ASSERT_EQ(popups->StackNames(), std::vector<std::string>{"Popup_Synergy"});
    // The button passes an index counted from 0 and the popup takes a class counted from 1, so "2"
    // becomes "Class_3".
    EXPECT_EQ(popups->mCurrentShowedObject->getComponent<csPopupStandIn>()->mArguments,
              std::vector<std::string>{"Class_3"});
    popups->ClearPopup();

    // The leader board is the ranking on its first tab.
    root->callMethod("ButtonActionLeaderBoardOne");
    ASSERT_EQ(popups->StackNames(), std::vector<std::string>{"Popup_Rank"});
    EXPECT_EQ(popups->mCurrentShowedObject->getComponent<csPopupStandIn>()->mArguments,
              std::vector<std::string>{"M"});
}

} // namespace
