#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/flow/csStageController.h"
#include "battle/flow/csStageManager.h"
#include "scenes/csMapButtonController.h"
#include "scenes/csPopup_DungeonFail.h"
#include "scenes/csPopup_GoldMineClear.h"
#include "scenes/csPopup_GoldMineEnter.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "tests/scenes/WorldMapTestSupport.h"

namespace {

using Cash = links::CashWallet;

[[maybe_unused]] std::string Cash_(Cash::CashStateType kind) {
    return csCashItemInfoManager::GetInstance()->GetItemCount_Cash(kind).ToString();
}
[[maybe_unused]] void SetCash(Cash::CashStateType kind, int amount) {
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
        Popups()->ClearPopup();
        stage = csStageController::GetInstance();
        ASSERT_NE(stage, nullptr);
        // The server clock of a day long after the epoch.
        csZavikTimeSyncManager::GetInstance()->mTime = BigAmount(1700000000);
    }
    template <class T> T* Top() {
        auto* top = Popups()->mCurrentShowedObject.get();
        return top ? top->getComponent<T>() : nullptr;
    }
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
    const std::int32_t now = Now();
    for (const Case& c : std::vector<Case>{{"", true, "00:00"},
                                           {std::to_string(now - 7199), false, "00:00:01"},
                                           {std::to_string(now - 7200), true, "00:00"},
                                           {std::to_string(now + 100), false, "02:01:40"}}) {
        SCOPED_TRACE(c.lastEntry);
        SetValue("GoldMine_LastEnterTime", c.lastEntry);
        Popups()->ClearPopup();
        ASSERT_TRUE(Press("Canvas_UI/WorldMap/Button_GoldMine"));
        auto* entry = Top<csPopup_GoldMineEnter>();
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->mIsEnter, c.open);
        EXPECT_EQ(TextOnTop("Time"), c.label);
    }
}

TEST_F(EntryTest, TheMinesShowTheirGoldAndRocksAndAClosedOrOfflineMineStaysShut) {
    csCashItemInfoManager::GetInstance()->SetItemCount("Item_14_Level", "0");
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
    csCashItemInfoManager::GetInstance()->SetItemCount("Item_14_Level", "3");
    EXPECT_EQ(csPopup_GoldMineEnter::GoldText("1"), "+10000G");

    ASSERT_TRUE(PressOnTop("Mines/Button_Mine_1"));
    EXPECT_EQ(Toast(), "This map is cooling down.");
    SetValue("GoldMine_LastEnterTime", "");
    Top<csPopup_GoldMineEnter>()->RefreshTimer();
    engine.device().internetReachability = eng::Reachability::NotReachable;
    ASSERT_TRUE(PressOnTop("Mines/Button_Mine_1"));
    EXPECT_EQ(Toast(), "Please check your network connection.");
    EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_GoldMineEnter"});
    EXPECT_EQ(Value("GoldMine_LastEnterTime"), "");
}

TEST_F(EntryTest, AChosenMineStartsTheStagesGoldMineAndItsResultsLeaveIt) {
    for (const char* button : {"Canvas_UI/WorldMap/Button_GoldMine", "list"}) {
        SCOPED_TRACE(button);
        SetValue("GoldMine_LastEnterTime", "");
        stage->InitStage("Map_01_01");
        if (std::string(button) == "list") {
            auto* list = Find("Canvas_UI/WorldMap/MapList")->getComponent<csMapButtonController>();
            list->OnButtonReady(10);
        } else {
            ASSERT_TRUE(Press(button));
        }
        ASSERT_TRUE(PressOnTop("Mines/Button_Mine_2"));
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
    ASSERT_TRUE(PressOnTop("Button_Done"));
    EXPECT_EQ(heard, 2);
    EXPECT_TRUE(Stack().empty());
}

} // namespace
