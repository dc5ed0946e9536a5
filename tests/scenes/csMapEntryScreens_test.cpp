/*
 * Plays the screens around the world map in the battle scene: gold mine, tower, act clear, map
 * info and lucky box. Tests write saved values as text, open a popup by its map button or through
 * the popup manager, press its controls by path, then read labels, toasts, the popup stack and the
 * saved values. Choosing a stage closes the popup at once, but the stage itself changes behind a
 * black cover, so its key is checked only after Covered(). Popups read saved values when shown, so
 * values are set first or the page is shown again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/flow/csStageController.h"
#include "battle/flow/csStageManager.h"
#include "core/text/csConvertToClickerString.h"
#include "core/text/csETCUtill.h"
#include "scenes/csMapButtonController.h"
#include "scenes/csPopup_DungeonFail.h"
#include "scenes/csPopup_GoldMineClear.h"
#include "scenes/csPopup_GoldMineEnter.h"
#include "scenes/csPopup_LuckyBoxClear.h"
#include "scenes/csPopup_LuckyBoxEnter.h"
#include "scenes/csPopup_MapClear.h"
#include "scenes/csPopup_MapInfo.h"
#include "scenes/csPopup_Tower.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csMailController.h"
#include "state/stores/csQuestManager.h"
#include "tests/scenes/WorldMapTestSupport.h"

namespace {

using Cash = links::CashWallet;

std::string Cash_(Cash::CashStateType kind) {
    return csCashItemInfoManager::GetInstance()->GetItemCount_Cash(kind).ToString();
}
// Takes away whatever the wallet holds before adding, so the result does not depend on earlier
// steps: with 35 gems, SetCash(GEM, 260) goes 35, 0, 260.
void SetCash(Cash::CashStateType kind, int amount) {
    auto* wallet = csCashItemInfoManager::GetInstance();
    wallet->SubItemCount_Cash(kind, wallet->GetItemCount_Cash(kind));
    wallet->AddItemCount_Cash(kind, BigAmount(amount), false);
}

/// The battle scene with its world map, its stage and its popup manager.
class EntryTest : public world_test::SceneTest {
protected:
    void SetUp() override {
        SceneTest::SetUp();
        Open("SceneBattle");
        engine.run(1.0f);
        // Popups that opened with the scene would otherwise stay in the stack, which many tests
        // compare as a whole.
        Popups()->ClearPopup();
        stage = csStageController::GetInstance();
        ASSERT_NE(stage, nullptr);
        // The server clock of a day long after the epoch.
        csZavikTimeSyncManager::GetInstance()->mTime = BigAmount(1700000000);
    }
    // Null both when no popup is open and when the front one has no T, so one null check covers
    // the two.
    template <class T> T* Top() {
        auto* top = Popups()->mCurrentShowedObject.get();
        return top ? top->getComponent<T>() : nullptr;
    }
    // The last name in the stack is the front popup. The stack must not be empty, and the path is
    // worked out anew on each call, so it follows popups as they open and close.
    std::string TopPath() { return "Canvas_Popup/Popups/" + Stack().back(); }
    bool PressOnTop(const std::string& child) { return Press(TopPath() + "/" + child); }
    std::string TextOnTop(const std::string& child) { return Text(TopPath() + "/" + child); }
    /// The stage's step waiting behind the black cover has run.
    void Covered() { engine.run(2.0f); }
    static std::int32_t Now() { return csZavikTimeSyncManager::GetInstance()->CurrentTimeStamp(); }

    csStageController* stage = nullptr;
};

// ---- Gold mine ----

TEST(csPopup_GoldMineEnter, TheBonusRoundsUpToAHundredthAndTruncatesInSinglePrecision) {
    // The gold is the base raised by points per cent and cut to a whole number: 7 points on 8000
    // add 560.
    struct Case {
        int points, base, gold;
    };
    // 5 points: 0.05 in single precision falls just short of each whole product.
    const Case cases[] = {{7, 8000, 8560},   {7, 24000, 25680}, {7, 60000, 64200}, {5, 8000, 8399},
                          {5, 24000, 25199}, {5, 60000, 62999}, {0, 8000, 8000}};
    for (const auto& c : cases)
        EXPECT_EQ(csStageController::GoldWithBonus(c.base, c.points), c.gold) << c.points << " on " << c.base;
}

TEST_F(EntryTest, TheGoldMineOpensTwoHoursAfterItsLastEntry) {
    struct Case {
        std::string lastEntry;
        bool open;
        const char* label;
    };
    // Two hours are 7200 s: 7199 s after the entry leaves one second, and 7200 s opens the mine.
    // An entry 100 s in the future leaves 7300 s, shown as 02:01:40. An empty value means no entry
    // yet.
    const std::int32_t now = Now();
    for (const Case& c : std::vector<Case>{{"", true, "00:00"},
                                           {std::to_string(now - 7199), false, "00:00:01"},
                                           {std::to_string(now - 7200), true, "00:00"},
                                           {std::to_string(now + 100), false, "02:01:40"}}) {
        SCOPED_TRACE(c.lastEntry);
        SetValue("GoldMine_LastEnterTime", c.lastEntry);
        // Closes the entry of the row before, so each row opens one that reads its own saved time.
        Popups()->ClearPopup();
        ASSERT_TRUE(Press("Canvas_UI/WorldMap/Button_GoldMine"));
        auto* entry = Top<csPopup_GoldMineEnter>();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->mIsEnter, c.open);
        EXPECT_EQ(TextOnTop("Time"), c.label);
    }
}

TEST_F(EntryTest, TheMinesShowTheirGoldAndRocksAndAClosedOrOfflineMineStaysShut) {
    // Level 0 gives no bonus, so the labels show the plain gold of each mine.
    csCashItemInfoManager::GetInstance()->SetItemCount("Item_14_Level", BigAmount(0));
    SetValue("GoldMine_LastEnterTime", std::to_string(Now() - 100));
    ASSERT_TRUE(Press("Canvas_UI/WorldMap/Button_GoldMine"));
    const char* golds[] = {"+8000G", "+24000G", "+60000G"};
    const char* rocks[] = {"3000", "6000", "12000"};
    for (int k = 0; k < 3; ++k) {
        const std::string mine = "Mines/Button_Mine_" + std::to_string(k + 1);
        EXPECT_EQ(TextOnTop(mine + "/Gold"), golds[k]);
        EXPECT_EQ(TextOnTop(mine + "/Hp"), rocks[k]);
    }
    // The item's 15 points a level 1 and 5 more a level: 25 points at level 3.
    csCashItemInfoManager::GetInstance()->SetItemCount("Item_14_Level", BigAmount(3));
    // 25 points on the first mine's 8000 add 2000.
    EXPECT_EQ(csPopup_GoldMineEnter::GoldText("1"), "+10000G");

    ASSERT_TRUE(PressOnTop("Mines/Button_Mine_1"));
    EXPECT_EQ(Toast(), "This map is cooling down.");
    SetValue("GoldMine_LastEnterTime", "");
    // The entry must read the emptied time again first; otherwise the cooldown would still refuse
    // the press and the network check would not be reached.
    Top<csPopup_GoldMineEnter>()->RefreshTimer();
    engine.device().internetReachability = eng::Reachability::NotReachable;
    ASSERT_TRUE(PressOnTop("Mines/Button_Mine_1"));
    EXPECT_EQ(Toast(), "Please check your network connection.");
    EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_GoldMineEnter"});
    // A refused press must not start the two-hour wait.
    EXPECT_EQ(Value("GoldMine_LastEnterTime"), "");
}

// The mine can be reached from its own map button or from the map list, and both ways must lead to
// the same entry, stage and way out.
TEST_F(EntryTest, AChosenMineStartsTheStagesGoldMineAndItsResultsLeaveIt) {
    for (const char* button : {"Canvas_UI/WorldMap/Button_GoldMine", "list"}) {
        SCOPED_TRACE(button);
        SetValue("GoldMine_LastEnterTime", "");
        // Sets the normal stage that leaving the mine has to return to, also for the second round,
        // which follows a mine run.
        stage->InitStage("Map_01_01");
        if (std::string(button) == "list") {
            auto* list = Find("Canvas_UI/WorldMap/MapList")->getComponent<csMapButtonController>();
            list->OnButtonReady(10);
        } else {
            ASSERT_TRUE(Press(button));
        }
        ASSERT_TRUE(PressOnTop("Mines/Button_Mine_2"));
        // The popup is gone at once, while the new stage key waits for the cover.
        EXPECT_TRUE(Stack().empty());
        Covered();
        EXPECT_EQ(stage->mCurrentMapKey, "GoldMine_2");
        EXPECT_EQ(Value("GoldMineLevel"), "Level_2");
        EXPECT_EQ(Value("GoldMine_LastEnterTime"), std::to_string(Now()));
        // Out of time: the failure dialog, whose Done leaves for the recent normal stage.
        engine.run(121.0f);
        ASSERT_NE(Top<csPopup_DungeonFail>(), nullptr);
        EXPECT_EQ(TextOnTop("Title"), "Time is up");
        EXPECT_EQ(TextOnTop("Button_Done/Label"), "OK");
        ASSERT_TRUE(PressOnTop("Button_Done"));
        EXPECT_TRUE(Stack().empty());
        Covered();
        EXPECT_EQ(stage->mCurrentMapKey, "Map_01_01");
    }
}

TEST_F(EntryTest, TheBackKeyOnAResultRunsItsCallbackAndLeavesItOpen) {
    int heard = 0;
    Popups()->ShowPopup_GoldMineClear([&heard] { ++heard; }, "Cleared", "8000G", "");
    auto* dialog = Top<csPopup_GoldMineClear>();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(TextOnTop("Desc"), "8000G");
    EXPECT_EQ(TextOnTop("Button_Done/Label"), "OK");
    dialog->ButtonActionEscape();
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_GoldMineClear"});
    // Done runs the same callback and also closes the dialog. The callback can therefore run more
    // than once in a showing, so it has to bear being repeated.
    ASSERT_TRUE(PressOnTop("Button_Done"));
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(Stack().empty());
}

// ---- Tower ----

class TowerTest : public EntryTest {
protected:
    // Starts from an empty stack so that the tower is the front popup. Null when the button cannot
    // be pressed or something else opened, which callers assert on.
    csPopup_Tower* OpenTower() {
        Popups()->ClearPopup();
        if (!Press("Canvas_UI/WorldMap/Button_Tower")) return nullptr;
        return Top<csPopup_Tower>();
    }
    // Answers the question that must be in front. A failed assertion here leaves only this helper,
    // not the test that called it.
    void Yes() {
        ASSERT_EQ(Stack().back(), "Popup_Choice");
        ASSERT_TRUE(Press("Canvas_Popup/Popups/Popup_Choice/Button_Yes"));
    }
};

TEST_F(TowerTest, AFreshDayShowsFloorOneThreeEntriesAndTheFirstResetPrice) {
    auto* tower = OpenTower();
    ASSERT_NE(tower, nullptr);
    EXPECT_TRUE(Shown(TopPath() + "/StartPage"));
    EXPECT_FALSE(Shown(TopPath() + "/ClearPage"));
    EXPECT_EQ(TextOnTop("StartPage/Floor"), "1F Challenge");
    EXPECT_EQ(TextOnTop("StartPage/Entries"), "Entries (3/3)");
    EXPECT_EQ(TextOnTop("StartPage/Button_Reset/Price"), "100");
    EXPECT_EQ(tower->mHpBar->fillAmount(), 1.0f);
    SetValue("WaveStage", "Wave_2");
    SetValue("CastleCurrentHp", "Hp_5000");
    // Shows the page again on the open popup, so that it reads the values just saved.
    tower->ShowStartPopup();
    EXPECT_EQ(TextOnTop("StartPage/Floor"), "2F Challenge");
    EXPECT_EQ(tower->mHpBar->fillAmount(), 0.5f);
}

TEST_F(TowerTest, ResetsCostMoreEachTimeTheSameDayAndRestoreTheRun) {
    SetCash(Cash::CashStateType_GEM, 260);
    SetValue("WaveStage", "Wave_7");
    SetValue("WaveEnterCount", "Count_0");
    SetValue("WaveGetGem", "Count_9");
    SetValue("WaveStageAllClear", "Y");
    ASSERT_NE(OpenTower(), nullptr);
    // The first reset costs 100 and the second 150: 260 - 100 = 160, then 160 - 150 = 10. The
    // third would cost 200, which 10 gems cannot pay.
    for (int left : {160, 10}) {
        ASSERT_TRUE(PressOnTop("StartPage/Button_Reset"));
        Yes();
        EXPECT_EQ(Cash_(Cash::CashStateType_GEM), std::to_string(left));
        EXPECT_EQ(TextOnTop("StartPage/Entries"), "Entries (3/3)");
    }
    // WaveClearCount counts the day's resets, and the next price follows from it.
    EXPECT_EQ(Value("WaveClearCount"), "Count_2");
    EXPECT_EQ(TextOnTop("StartPage/Button_Reset/Price"), "200");
    EXPECT_EQ(Value("WaveStage"), "Wave_1");
    EXPECT_EQ(Value("WaveEnterCount"), "Count_3");
    EXPECT_EQ(Value("WaveGetGem"), "Count_0");
    EXPECT_EQ(Value("WaveStageAllClear"), "N");
    EXPECT_EQ(Value("CastleCurrentHp"), "5000");
    // Too few gems: refused before any question.
    ASSERT_TRUE(PressOnTop("StartPage/Button_Reset"));
    EXPECT_EQ(Toast(), "Not enough gems.");
    // No Popup_Choice on the stack: the balance is checked before the question is put.
    EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_Tower"});
    // A new day starts the price again.
    csZavikTimeSyncManager::GetInstance()->OnNewDay();
    // The tower is opened again because the price has to be read after the day has changed.
    ASSERT_NE(OpenTower(), nullptr);
    EXPECT_EQ(TextOnTop("StartPage/Button_Reset/Price"), "100");
}

TEST_F(TowerTest, EnteringSpendsAnEntryAndStartsTheRunUnlessRefused) {
    struct Case {
        const char* entries;
        const char* allClear;
        bool online;
        const char* toast;
    };
    // Each row breaks a single condition and leaves the others in order, so the toast shows which
    // check refused. An empty entry count stands for the full three.
    for (const Case& c : std::vector<Case>{{"Count_0", "", true, "No entries are left today."},
                                           {"", "Y", true, "Every floor of the tower is cleared."},
                                           {"", "", false, "Please check your network connection."}}) {
        SCOPED_TRACE(c.toast);
        SetValue("WaveEnterCount", c.entries);
        SetValue("WaveStageAllClear", c.allClear);
        engine.device().internetReachability =
            c.online ? eng::Reachability::ViaLocalArea : eng::Reachability::NotReachable;
        ASSERT_NE(OpenTower(), nullptr);
        ASSERT_TRUE(PressOnTop("StartPage/Button_Enter"));
        EXPECT_EQ(Toast(), c.toast);
        // A refusal costs no entry.
        EXPECT_EQ(Value("WaveEnterCount"), c.entries);
        EXPECT_FALSE(stage->mIsWaveStage);
    }
    // The last row left the device offline, which would refuse the entry below too.
    engine.device().internetReachability = eng::Reachability::ViaLocalArea;
    SetValue("WaveEnterCount", "");
    SetValue("WaveStageAllClear", "");
    SetValue("MapNumber", "Number_3");
    ASSERT_NE(OpenTower(), nullptr);
    ASSERT_TRUE(PressOnTop("StartPage/Button_Enter"));
    // The empty count is read as three, so one entry spent leaves Count_2. The map number before
    // the tower is saved one lower, 3 becoming 2.
    EXPECT_EQ(Value("WaveEnterCount"), "Count_2");
    EXPECT_EQ(Value("AgoMapNumber"), "Number_2");
    EXPECT_TRUE(Stack().empty());
    // The stage is marked as a tower run at once; only its key waits for the cover.
    EXPECT_TRUE(stage->mIsWaveStage);
    EXPECT_FALSE(stage->mChristmasTree);
    Covered();
    EXPECT_EQ(stage->mCurrentMapKey, "Tower");
}

TEST_F(TowerTest, TheResultPaysTheRunOnceAdvancesTowerQuestsAndItsEndGoesBackToTheMap) {
    // Provide() comes before GetInstance(), whose result is used without a null check.
    csQuestManager::Provide();
    auto* quests = csQuestManager::GetInstance();
    // Two quests of one kind with different goals: both must advance to 4, the floor reached, and
    // the goal of 3 does not cap its count.
    for (const char* goal : {"3", "10"})
        quests->AddQuestInfo(std::make_shared<csRecord>(
            csRecord{{"Type", "Wave"}, {"Key", "Wave1"}, {"Count", goal}, {"CurrentCount", "0"}}));
    auto* mark = engine.createObject("QuestNew");
    // Hidden at first, so finding it shown later proves that the result switched it on.
    mark->setActive(false);
    Popups()->mQuestNewObj = mark;
    SetCash(Cash::CashStateType_GEM, 0);
    SetCash(Cash::CashStateType_BADGE, 0);
    stage->EnterCastleBattle();
    Covered();
    // Written once the run is under way, so that starting it cannot replace what the result will
    // read. The empty honor value counts as 0.
    SetValue("WaveStage", "Wave_4");
    SetValue("WaveGetGem", "Count_35");
    SetValue("WaveGetHonor", "");
    stage->TowerGiveUp();
    engine.run(1.1f);
    auto* tower = Top<csPopup_Tower>();
    ASSERT_NE(tower, nullptr);
    EXPECT_TRUE(Shown(TopPath() + "/ClearPage"));
    EXPECT_EQ(TextOnTop("ClearPage/Floor"), "4F");
    EXPECT_EQ(TextOnTop("ClearPage/Gem"), "35");
    EXPECT_EQ(TextOnTop("ClearPage/Honor"), "0");
    EXPECT_EQ(Cash_(Cash::CashStateType_GEM), "35");
    EXPECT_EQ(Cash_(Cash::CashStateType_BADGE), "0");
    // The paid amounts are set to zero in the saved values, and this is what keeps a second
    // showing from paying again.
    EXPECT_EQ(Value("WaveGetGem"), "Count_0");
    EXPECT_EQ(Value("WaveGetHonor"), "Count_0");
    EXPECT_EQ(quests->GetQuestInfo(0, "CurrentCount"), "4");
    EXPECT_EQ(quests->GetQuestInfo(1, "CurrentCount"), "4");
    EXPECT_TRUE(mark->activeSelf());
    // A second showing finds nothing left to pay.
    tower->ShowClearPopup(false);
    EXPECT_EQ(Cash_(Cash::CashStateType_GEM), "35");
    // The back key ends the run like the end button, rather than leaving the battle in the tower.
    tower->ButtonActionEscape();
    EXPECT_TRUE(Stack().empty());
    EXPECT_FALSE(stage->mIsWaveStage);
    Covered();
    EXPECT_EQ(stage->mCurrentMapKey, "Map_01_01");
}

TEST_F(TowerTest, TheTreeReadsItsOwnKeysButAGemResetRestoresTheCastle) {
    Popups()->ClearPopup();
    auto* tower = dynamic_cast<csPopup_Tower*>(Popups()->ShowPopup_Tower());
    ASSERT_NE(tower, nullptr);
    // The popup was opened as the tower, so the flag takes effect on the page only with the
    // ShowStartPopup() call below.
    tower->mIsTree = true;
    SetValue("TreeStage", "Wave_3");
    SetValue("TreeEnterCount", "Count_1");
    SetValue("TreeCurrentHp", "");
    // A decoy: if the page read the tower's key, it would show 9F instead of 3F.
    SetValue("WaveStage", "Wave_9");
    tower->ShowStartPopup();
    EXPECT_EQ(TextOnTop("StartPage/Floor"), "3F Challenge");
    EXPECT_EQ(TextOnTop("StartPage/Entries"), "Entries (1/3)");
    // An empty saved value counts as full, so both halves show the same number.
    EXPECT_EQ(TextOnTop("StartPage/Hp"), csConvertToClickerString::DoubleToStringNumber(2780) + "/" +
                                             csConvertToClickerString::DoubleToStringNumber(2780));
    SetCash(Cash::CashStateType_GEM, 100);
    // Hands over the answer to the reset question directly, without opening the question. The 100
    // gems are just enough for the day's first reset.
    tower->Listener("TowerClearYes");
    EXPECT_EQ(Value("WaveStage"), "Wave_1");
    EXPECT_EQ(Value("TreeStage"), "Wave_3");
    // Unlike the gem reset, this one follows mIsTree and writes the tree's keys.
    tower->ButtonActionTestClear();
    EXPECT_EQ(Value("TreeStage"), "Wave_1");
    EXPECT_EQ(Value("TreeEnterCount"), "Count_3");
    EXPECT_EQ(Value("TreeCurrentHp"), "2000");
}

// ---- Act clear and map info ----

TEST_F(EntryTest, AnActClearPaysItsRewardsOnlyTheFirstTime) {
    auto* wallet = csCashItemInfoManager::GetInstance();
    SetCash(Cash::CashStateType_BADGE, 0);
    SetCash(Cash::CashStateType_GEM, 0);
    // Read beforehand, because the reward is added to what the player already has. Both rounds
    // compare with this same start, so a second payment would show.
    const BigAmount year = wallet->GetItemCount("YearDrovel");
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        Popups()->ClearPopup();
        Popups()->ShowPopup_MapClear("4");
        EXPECT_EQ(TextOnTop("Title"), "ACT. 4 Clear");
        EXPECT_EQ(TextOnTop("YearDrovel"), "800,000");
        EXPECT_EQ(TextOnTop("Badge"), "2000");
        EXPECT_EQ(TextOnTop("Gem"), "40");
        EXPECT_EQ(TextOnTop("RewardName"), "Storm Knight");
        EXPECT_EQ(wallet->GetItemCount("YearDrovel"), year + BigAmount(800000));
        EXPECT_EQ(Cash_(Cash::CashStateType_BADGE), "2000");
        EXPECT_EQ(Cash_(Cash::CashStateType_GEM), "40");
        std::size_t count = 0;
        // The reward hero comes by mail. Exactly one such mail must exist after each showing: the
        // first sends it and the second adds none. With no mail stored, the loop runs over an
        // empty list.
        for (const auto& mail : csMailController::GetLocalMailContainer().value_or(std::vector<csRecord>{}))
            if (csRecordJson::Field(mail, "item") == "Hero" &&
                csRecordJson::Field(mail, "itemdesc") == "Hero_48")
                ++count;
        EXPECT_EQ(count, 1u);
    }
    Popups()->ClearPopup();
    // An act without rewards still shows its title, but leaves the reward labels empty and the
    // wallet alone.
    Popups()->ShowPopup_MapClear("7");
    EXPECT_EQ(TextOnTop("Title"), "ACT. 7 Clear");
    EXPECT_EQ(TextOnTop("Badge"), "");
    EXPECT_EQ(Cash_(Cash::CashStateType_GEM), "40");
}

TEST_F(EntryTest, ClosingAnActClearOffersTheReviewOnce) {
    // The order matters: "Y" holds the offer back without using it up, so the second round can
    // still make it. That round then saves ReviewPopupState, which silences the third showing
    // below.
    for (const char* today : {"Y", ""}) {
        SetValue("TodaySuccess", today);
        Popups()->ClearPopup();
        Popups()->ShowPopup_MapClear("1");
        ASSERT_TRUE(PressOnTop("Button_Close"));
        EXPECT_EQ(Stack(), std::string(today) == "Y" ? std::vector<std::string>{}
                                                     : std::vector<std::string>{"Popup_Comment"});
    }
    EXPECT_EQ(Value("ReviewPopupState"), "Y");
    Popups()->ClearPopup();
    Popups()->ShowPopup_MapClear("1");
    ASSERT_TRUE(PressOnTop("Button_Close"));
    EXPECT_TRUE(Stack().empty());
}

TEST_F(EntryTest, AnActIsClearedByItsLastNormalStage) {
    // The answer is the act's number, or 0 when the stage ends no act: an earlier stage of the
    // act, a seventh act or a map with H in its key.
    EXPECT_EQ(csStageManager::ActClearedBy("Map_01_05"), 1);
    EXPECT_EQ(csStageManager::ActClearedBy("Map_06_05"), 6);
    EXPECT_EQ(csStageManager::ActClearedBy("Map_01_04"), 0);
    EXPECT_EQ(csStageManager::ActClearedBy("Map_07_05"), 0);
    EXPECT_EQ(csStageManager::ActClearedBy("Map_H_01_03"), 0);
}

TEST_F(EntryTest, TheMapInfoShowsTheActsItemAndItsFullLevelForThreeSeconds) {
    auto* list = Find("Canvas_UI/WorldMap/MapList");
    ASSERT_NE(list, nullptr);
    // The list starts out of use here, so it is shown and given a frame before one of its rows is
    // pressed.
    list->setActive(true);
    Frame();
    // The second row of field 1 (rows 2 and 3 repeat maps 0 and 1).
    ASSERT_TRUE(Press("Canvas_UI/WorldMap/MapList/Content/Row_2/MapInfo"));
    ASSERT_EQ(Stack(), std::vector<std::string>{"Popup_MapInfo"});
    auto* info = Top<csPopup_MapInfo>();
    EXPECT_EQ(info->mItemKey, "Item_Type_03");
    EXPECT_EQ(TextOnTop("ItemName"), "Eye No.3");
    EXPECT_EQ(info->mGradeBgImage->sprite, "Item_Bg_B");
    EXPECT_EQ(TextOnTop("Grade"), csETCUtill::ConverterClass("B"));
    // A field without an item gives the bare prefix with no number.
    EXPECT_EQ(csPopup_MapInfo::ItemOf(7), "Item_Type_");
    EXPECT_FALSE(Shown(TopPath() + "/Info"));
    ASSERT_TRUE(PressOnTop("Button_Info"));
    // 5 + 1 x (10 - 1)
    EXPECT_EQ(TextOnTop("Info/Text"), "Attack of every hero +14%");
    engine.run(2.0f);
    // Pressing again starts the three seconds over: shown at 0 s and pressed at 2 s, the text is
    // still there at 4 s and gone by 5.1 s.
    ASSERT_TRUE(PressOnTop("Button_Info"));
    engine.run(2.0f);
    EXPECT_TRUE(Shown(TopPath() + "/Info"));
    engine.run(1.1f);
    EXPECT_FALSE(Shown(TopPath() + "/Info"));
    EXPECT_EQ(csPopup_MapInfo::FullLevelText("Item_Type_09"), "Gold bag +26%");
}

// ---- Lucky box ----

TEST_F(EntryTest, TheLuckyBoxRowOpensItsEntryWithItsStagesAndEntries) {
    auto* list = Find("Canvas_UI/WorldMap/MapList")->getComponent<csMapButtonController>();
    ASSERT_NE(list->mLuckyBoxRow.get(), nullptr);
    list->gameObject()->setActive(true);
    EXPECT_EQ(list->mLuckyBoxRow->mIndex, 30);
    EXPECT_EQ(list->mLuckyBoxRow->mNameLabel->text, "Lucky Box");
    // Set before the entry opens, since the marks are decided when it is shown.
    SetValue("LuckBoxStage_2_Clear", "Y");
    ASSERT_TRUE(list->mLuckyBoxRow->mReadyStateObj->getComponent<eng::Button>()->click());
    ASSERT_EQ(Stack(), std::vector<std::string>{"Popup_LuckyBoxEnter"});
    // Opening the entry already sets this flag on the stage, before any box is chosen.
    EXPECT_TRUE(stage->mChristmasTree);
    EXPECT_EQ(TextOnTop("Entries"), "3/3");
    EXPECT_EQ(TextOnTop("Stages/Stage_1/Name"), "Wooden box");
    EXPECT_EQ(TextOnTop("Stages/Stage_4/Hp"), "135000");
    EXPECT_FALSE(Shown(TopPath() + "/Stages/Stage_1/Clear"));
    EXPECT_TRUE(Shown(TopPath() + "/Stages/Stage_2/Clear"));
    // The reset writes every stage open again; a mark already shown stays while the entry is open.
    auto* entry = Top<csPopup_LuckyBoxEnter>();
    // One entry left, so that the 3/3 below can only come from the reset, which also renews the
    // entry label.
    SetValue("LuckBoxEnterCount", "Count_1");
    entry->ButtonActionTestReset();
    EXPECT_EQ(Value("LuckBoxStage_2_Clear"), "N");
    EXPECT_EQ(TextOnTop("Entries"), "3/3");
    EXPECT_TRUE(Shown(TopPath() + "/Stages/Stage_2/Clear"));
}

TEST_F(EntryTest, TheTestResetsAreBoundToNoControl) {
    Popups()->ShowPopup_LuckyBoxEnter();
    // Opened on top of the first without clearing, so both can be found in the scene for the loop.
    Popups()->ShowPopup_Tower();
    for (const char* screen : {"Popup_LuckyBoxEnter", "Popup_Tower"}) {
        auto* root = Find(std::string("Canvas_Popup/Popups/") + screen);
        ASSERT_NE(root, nullptr) << screen;
        // The true takes in inactive children, so buttons on hidden pages are checked too. The
        // test goes by method name: a new test action is caught here only if its name contains
        // "Test".
        for (auto* button : root->getComponentsInChildren<eng::Button>(true))
            for (const auto& binding : button->bindings())
                EXPECT_EQ(binding.method.find("Test"), std::string::npos) << screen << " " << binding.method;
    }
}

TEST_F(EntryTest, TheLuckyBoxResultShowsWhatTheLevelsBoxHolds) {
    struct Case {
        const char* level;
        const char* gold;
        bool honor, gem, gem2;
        const char* gemAmount;
        const char* gemSprite;
    };
    // The gold is 10000 times the level squared: level 3 gives 90000 and level 4 gives 160000. A
    // null amount means the text is not checked, and the empty texts of level 1 are skipped
    // because its gem is hidden.
    for (const Case& c : std::vector<Case>{{"1", "10000", false, false, false, "", ""},
                                           {"3", "90000", true, true, false, "60", "Ui_Icon_Dia"},
                                           {"4", "160000", true, true, false, "2", "Ui_Icon_RainDia"},
                                           {"5", "250000", true, true, true, nullptr, "Ui_Icon_Dia"}}) {
        SCOPED_TRACE(c.level);
        Popups()->ClearPopup();
        Popups()->ShowPopup_LuckyBoxClear(c.level);
        auto* result = Top<csPopup_LuckyBoxClear>();
        ASSERT_NE(result, nullptr);
        EXPECT_EQ(TextOnTop("Gold"), c.gold);
        EXPECT_EQ(Shown(TopPath() + "/Honor"), c.honor);
        EXPECT_EQ(Shown(TopPath() + "/Gem"), c.gem);
        EXPECT_EQ(Shown(TopPath() + "/Gem_2"), c.gem2);
        if (c.gem) {
            EXPECT_EQ(result->mGemImage->sprite, c.gemSprite);
        }
        if (c.gemAmount && c.gem) {
            EXPECT_EQ(TextOnTop("Gem/Amount"), c.gemAmount);
        }
    }
    // Taken after the results were shown, to prove that closing the last one adds no gold.
    const std::string gold = Cash_(Cash::CashStateType_GOLD);
    ASSERT_TRUE(PressOnTop("Button_Close"));
    EXPECT_TRUE(Stack().empty());
    EXPECT_EQ(Cash_(Cash::CashStateType_GOLD), gold);
}

} // namespace
