#include <gtest/gtest.h>

#include <string>

#include "battle/flow/csMainGameController.h"
#include "battle/hud/csHeroItemButton.h"
#include "battle/hud/csItemButtonController.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "items/csPopup_ChestOpen.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csMailController.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;
using Cash = links::CashWallet::CashStateType;

class ItemSlotsTest : public BattleFlowTest {
protected:
    void SetUp() override {
        BattleFlowTest::SetUp();
        csPopupTemplates::RegisterCore(engine);
        SetValue("OpenHeroItemButtonSlotCount", "Count_4");
        battleplay::LoadBattleScene(engine, 2);
        main = csMainGameController::GetInstance();
        ASSERT_NE(main, nullptr);
        items = engine.find("Canvas_UI/Bottom/ItemPanel")->getComponent<csItemButtonController>();
        ASSERT_NE(items, nullptr);
        // The item tab is chosen: the bar's buttons take presses.
        items->gameObject()->setActive(true);
    }

    /// Files a chest in the item bar and redraws the bar; its slot is the first.
    csHeroItemButton* Chest(const std::string& chestClass, const std::string& state,
                            const std::string& endTime, const std::string& key = "Box_1_4",
                            const std::string& name = "Field") {
        csGameInfoController::GetInstance()->AddItemInfo("Box", csRecord{{"Key", key},
                                                                         {"Top", "box_D_2"},
                                                                         {"Bottom", "box_D_1"},
                                                                         {"StartServerTime", "0"},
                                                                         {"OpenIngTime", "0"},
                                                                         {"OpenBoxPushIndex", "100"},
                                                                         {"EndTime", endTime},
                                                                         {"OpenState", state},
                                                                         {"Name", name},
                                                                         {"Class", chestClass}});
        items->RefreshList();
        return items->mListButton.front().get();
    }
    static std::string Field(const std::string& name) {
        return csGameInfoController::GetInstance()->GetItemInfo("Box", 0, name);
    }
    static bool Shown(const eng::Ref<eng::SceneObject>& object) { return object->activeSelf(); }
    std::string Toast() {
        auto* toast = main->mPopupController->mToastMessage.get();
        return toast && toast->gameObject()->activeInHierarchy() ? toast->mMessageLabel->text : "";
    }
    eng::SceneObject* Top() { return main->mPopupController->mCurrentShowedObject.get(); }
    csPopup_Choice* Choice() { return Top() ? Top()->getComponent<csPopup_Choice>() : nullptr; }
    csPopup_ChestOpen* Opening() { return Top() ? Top()->getComponent<csPopup_ChestOpen>() : nullptr; }
    static csCashItemInfoManager& Wallet() { return *csCashItemInfoManager::GetInstance(); }

    csMainGameController* main = nullptr;
    csItemButtonController* items = nullptr;
};

TEST_F(ItemSlotsTest, AStartedChestCountsDownToItsCollectButton) {
    auto* slot = Chest("C", "Ready", "3");
    EXPECT_TRUE(Shown(slot->mStartButton));
    EXPECT_TRUE(Shown(slot->mDropButton));
    EXPECT_FALSE(Shown(slot->mGemButton));
    EXPECT_EQ(slot->mTimeLabel->text, "00:00:03");
    EXPECT_EQ(slot->mCountLabel->text, "(1/4)");

    ASSERT_TRUE(slot->mStartButton->getComponent<eng::Button>()->click());
    EXPECT_EQ(Field("OpenState"), "Ing");
    EXPECT_FALSE(Shown(slot->mStartButton));
    EXPECT_TRUE(Shown(slot->mGemButton));
    EXPECT_TRUE(Shown(slot->mVexoButton));
    EXPECT_EQ(slot->mGemPriceLabel->text, "1");
    Seconds(1.05f);
    EXPECT_EQ(slot->mTimeLabel->text, "00:00:02");
    EXPECT_EQ(Field("OpenIngTime"), "1");
    Seconds(2.05f);
    EXPECT_EQ(Field("OpenState"), "End");
    EXPECT_TRUE(Shown(slot->mCollectButton));
    EXPECT_FALSE(Shown(slot->mGemButton));
    EXPECT_EQ(slot->mTimeLabel->text, "00:00:00");
    EXPECT_FLOAT_EQ(slot->mTimeBar->fillAmount(), 0);
    // The tick stopped at the end.
    EXPECT_FALSE(slot->isInvoking("TimeRefresh"));
}

TEST_F(ItemSlotsTest, ChestsThatNeedNoWaitAndChestsThatNeverEnd) {
    struct Case {
        const char* name;
        const char* chestClass;
        const char* endTime;
        const char* chestName;
        bool collect;
        bool bigGem;
    };
    const Case cases[] = {
        {"a chest of no wait collects at once", "B", "0", "Field", true, false},
        {"a riddle chest is opened for gems, never collected", "J_E", "0", "Field", false, true},
        {"a big class opens with the big gem button alone", "S", "100", "Field", false, true},
        {"the practice chest keeps its countdown", "B", "100", "연습용", false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        csGameInfoController::GetInstance()->ResetInfo("Box");
        auto* slot = Chest(c.chestClass, "Ready", c.endTime, "Box_2_4", c.chestName);
        slot->BoxOpen();
        Seconds(1.05f);
        EXPECT_EQ(Shown(slot->mCollectButton), c.collect);
        EXPECT_EQ(Shown(slot->mBigGemButton), c.bigGem);
        if (c.bigGem) {
            EXPECT_FALSE(Shown(slot->mVexoButton));
        }
        if (std::string(c.chestName) == "연습용") {
            EXPECT_EQ(Field("OpenIngTime"), "0");
        }
        items->RefreshList();
        EXPECT_EQ(Shown(slot->mCollectButton), c.collect);
    }
}

TEST_F(ItemSlotsTest, GemOpeningChecksTheMoneyAgainOnYesAndHandsTheChestOverOnce) {
    auto* slot = Chest("C", "Ing", "600");
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 0);
    slot->ButtonActionGemOpen();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_127"));
    EXPECT_EQ(Choice(), nullptr);

    // Exactly the price in the wallet, then spent while the dialog stands open.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 1);
    slot->ButtonActionGemOpen();
    ASSERT_NE(Choice(), nullptr);
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 0);
    Choice()->ButtonActionResult(true);
    EXPECT_EQ(Opening(), nullptr);
    EXPECT_EQ(Field("OpenState"), "Ing");

    main->mPopupController->ClearPopup();
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 1);
    slot->ButtonActionGemOpen();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    ASSERT_NE(Opening(), nullptr);
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GEM), BigAmount(0));
    EXPECT_EQ(slot->mState, "Open");
    EXPECT_FALSE(slot->RealBoxOpen());
}

TEST_F(ItemSlotsTest, TheNextSlotCostsFiveMoreEachAndIsCheckedAgainOnYes) {
    items->RefreshList();
    auto* locked = items->mListButton[4].get();
    ASSERT_EQ(locked->mMode, "Close");
    EXPECT_EQ(locked->mPriceLabel->text, "5");
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 5);
    locked->ButtonActionSlotOpen();
    ASSERT_NE(Choice(), nullptr);
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 4);
    Choice()->ButtonActionResult(true);
    EXPECT_EQ(Value("OpenHeroItemButtonSlotCount"), "Count_4");
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_127"));

    main->mPopupController->ClearPopup();
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 5);
    locked->ButtonActionSlotOpen();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    EXPECT_EQ(Value("OpenHeroItemButtonSlotCount"), "Count_5");
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GEM), BigAmount(0));
    EXPECT_EQ(items->mListButton[4]->mMode, "Empty");
    EXPECT_EQ(items->mListButton[5]->mPriceLabel->text, "10");

    SetValue("OpenHeroItemButtonSlotCount", "Count_15");
    locked->ButtonActionSlotOpen();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_123"));
}

TEST_F(ItemSlotsTest, ADroppedChestLeavesTheBar) {
    auto* slot = Chest("A", "Ready", "60");
    slot->BoxDrop();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    EXPECT_TRUE(csGameInfoController::GetInstance()->GetItemTypeList("Box").empty());
    EXPECT_EQ(items->mListButton.front()->mMode, "Empty");
}

TEST_F(ItemSlotsTest, TheRollRemovesTheChestAndGrantsEverythingAtOnce) {
    // A row whose every draw pays, with one treasure list of one item.
    auto* slot = Chest("A", "End", "60", "Box_3_4");
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 0);
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 0);
    ASSERT_TRUE(slot->mCollectButton->getComponent<eng::Button>()->click());
    auto* opening = Opening();
    ASSERT_NE(opening, nullptr);
    opening->ButtonActionBoxOpen();
    EXPECT_FALSE(opening->mIsBoxOpened);
    Seconds(1.1f);
    ASSERT_TRUE(opening->mIsBoxOpened);
    EXPECT_TRUE(csGameInfoController::GetInstance()->GetItemTypeList("Box").empty());
    // Granted when rolled, before any result is looked at or kept.
    EXPECT_GT(Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD), BigAmount(0));
    ASSERT_FALSE(opening->mShowList.empty());
    EXPECT_EQ(csRecordJson::Field(opening->mShowList.front(), "Type"), "Gold");
    EXPECT_EQ(opening->mShowItemIndex, 1);
    while (opening->mShowItemIndex < static_cast<int>(opening->mShowList.size()))
        opening->ButtonActionNextItem();
    EXPECT_TRUE(opening->mYesObj->activeSelf());
    opening->ButtonActionYes();
    EXPECT_EQ(Opening(), nullptr);
}

TEST_F(ItemSlotsTest, TheRolledItemJoinsTheBarOrTheMailAndSellsForItsPrice) {
    // t = 0 falls in the field chest's B window, r1 and r2 above every chance: gold and an item.
    auto* lists = csGameInfoController::GetInstance();
    auto* inventory = csItemInfoManager::GetInstance();
    const int before = inventory->GetItemCount(csItemInfoManager::ItemState_Battle);
    // The four bar slots are full of chests and the shop's chest frees none: the item is mailed.
    for (int i = 0; i < 4; ++i)
        Chest("C", "Ready", "60");
    main->mPopupController->ShowPopup_ChestOpen("Box_1_4", -1, "Box");
    auto* opening = Opening();
    ASSERT_NE(opening, nullptr);
    engine.random().scriptFloats({101, 101, 0});
    opening->Listener("BoxOpen");
    EXPECT_EQ(lists->GetItemTypeList("Box").size(), 4u);
    ASSERT_FALSE(opening->mGetItemInfo.empty());
    EXPECT_TRUE(opening->mGetItemPid.empty());
    EXPECT_EQ(inventory->GetItemCount(csItemInfoManager::ItemState_Battle), before);
    opening->ButtonActionYes();

    // With room the item is in the bar at once, and selling takes it back for its price.
    lists->ResetInfo("Box");
    main->mPopupController->ShowPopup_ChestOpen("Box_1_4", -1, "Box");
    opening = Opening();
    ASSERT_NE(opening, nullptr);
    engine.random().scriptFloats({101, 101, 0});
    opening->Listener("BoxOpen");
    ASSERT_FALSE(opening->mGetItemPid.empty());
    EXPECT_EQ(inventory->GetItemCount(csItemInfoManager::ItemState_Battle), before + 1);
    const std::string key = csRecordJson::Field(opening->mGetItemInfo, "Key");
    const BigAmount badges = Wallet().GetItemCount_Cash(Cash::CashStateType_BADGE);
    opening->ButtonActionSell();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    EXPECT_EQ(inventory->GetItemCount(csItemInfoManager::ItemState_Battle), before);
    const std::string price = lists->GetItemXmlInfo("Item", key, "Price");
    ASSERT_FALSE(price.empty());
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_BADGE), badges + BigAmount(std::stoll(price)));
}

TEST_F(ItemSlotsTest, BeforeTheTutorialEndsEveryChestGivesTheSameAndTellsTheGuide) {
    SetValue("TutorialSate", "");
    main->mPopupController->ShowPopup_ChestOpen("Box_7_5", -3, "Box");
    auto* opening = Opening();
    ASSERT_NE(opening, nullptr);
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 0);
    opening->Listener("BoxOpen");
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD), BigAmount(20000));
    EXPECT_EQ(opening->mShowList.size(), 3u);
    EXPECT_TRUE(opening->mGetItemInfo.empty());
}

} // namespace
