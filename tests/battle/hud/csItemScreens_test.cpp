#include <gtest/gtest.h>

#include <string>

#include "battle/flow/csMainGameController.h"
#include "battle/hud/csHeroItemButton.h"
#include "battle/hud/csItemButtonController.h"
#include "battle/units/csHeroBase.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "items/csPopup_Enhance.h"
#include "items/csPopup_ItemInfo.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;
using Cash = links::CashWallet::CashStateType;
using csRecordJson::Field;

// The equipment screens in the battle scene, opened from the item bar as a player opens them.
class ItemScreensTest : public BattleFlowTest {
protected:
    void SetUp() override {
        BattleFlowTest::SetUp();
        csPopupTemplates::RegisterCore(engine);
        SetValue("OpenHeroItemButtonSlotCount", "Count_4");
        battleplay::LoadBattleScene(engine, 2);
        main = csMainGameController::GetInstance();
        ASSERT_NE(main, nullptr);
        bar = engine.find("Canvas_UI/Bottom/ItemPanel")->getComponent<csItemButtonController>();
        ASSERT_NE(bar, nullptr);
        bar->gameObject()->setActive(true);
        Wallet().SetItemCount("HouseItemInventoryCount", BigAmount(1));
    }

    /// A battle item of the kind and level, its `PID`.
    std::string AddItem(const std::string& key, const std::string& level) {
        auto& stored =
            csItemInfoManager::GetInstance()->AddItemInfo(csRecord{{"Key", key}, {"Level", level}});
        return Field(stored, "PID");
    }
    /// Opens the item detail from the item's slot on the bar.
    csPopup_ItemInfo* Open(const std::string& pid) {
        bar->RefreshList();
        for (auto& slot : bar->mListButton) {
            if (!slot || !slot->mInfo || Field(*slot->mInfo, "PID") != pid) continue;
            auto* button = slot->gameObject()->find("Item/Button_ItemInfo");
            if (!button || !button->getComponent<eng::Button>()->click()) return nullptr;
            return Screen<csPopup_ItemInfo>();
        }
        return nullptr;
    }
    template <class T> T* Screen() { return Top() ? Top()->getComponent<T>() : nullptr; }
    eng::SceneObject* Top() { return main->mPopupController->mCurrentShowedObject.get(); }
    static bool Press(eng::SceneObject* root, const std::string& path) {
        auto* object = root ? root->find(path) : nullptr;
        auto* button = object ? object->getComponent<eng::Button>() : nullptr;
        return button && button->click();
    }
    std::string Toast() {
        auto* toast = main->mPopupController->mToastMessage.get();
        return toast && toast->gameObject()->activeInHierarchy() ? toast->mMessageLabel->text : "";
    }
    static csRecord& Item(const std::string& pid) {
        return *csItemInfoManager::GetInstance()->GetItemInfo(pid);
    }
    static csCashItemInfoManager& Wallet() { return *csCashItemInfoManager::GetInstance(); }
    static std::string Text(const eng::Ref<eng::Label>& label) { return label->text; }
    /// Plays the result to its tap and taps it away.
    void CloseResult() {
        auto* result = Screen<csPopup_Enhance>();
        ASSERT_NE(result, nullptr);
        Seconds(3);
        ASSERT_TRUE(result->mIsNext);
        result->ButtonActionClose();
    }

    csMainGameController* main = nullptr;
    csItemButtonController* bar = nullptr;
};

TEST_F(ItemScreensTest, AGoldLevelUpPaysItsPriceAndTheResultHandsBackARedrawnScreen) {
    const std::string pid = AddItem("Item_Type_02", "1"); // A: 400 gold + 200 a level, value 5 + 1 a level
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 1000);
    auto* info = Open(pid);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Text(info->mCurrentLevel), "1/10");
    EXPECT_EQ(Text(info->mItemLevelUpPrice), "400");
    EXPECT_EQ(Text(info->mItemGemLevelUpPrice), "4");
    EXPECT_EQ(Text(info->mItemSellPrice), "+ 200");
    EXPECT_EQ(Text(info->mToInventoryLabel), LO::UILabelString("Text_1_351"));
    EXPECT_NE(Text(info->mItemInfoLabel).find("<Color=#D23303FF>5</Color>"), std::string::npos);

    ASSERT_TRUE(Press(info->gameObject(), "Info/Buttons/Button_LevelUp"));
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD), BigAmount(600));
    EXPECT_EQ(Field(Item(pid), "Level"), "2");
    auto* result = Screen<csPopup_Enhance>();
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(result->mLevelLabel->text, "+2");
    EXPECT_TRUE(result->mSuccess);
    // A tap before the animation allows it only fast-forwards.
    result->ButtonActionClose();
    EXPECT_EQ(Screen<csPopup_Enhance>(), result);
    CloseResult();
    ASSERT_EQ(Screen<csPopup_ItemInfo>(), info);
    EXPECT_EQ(Text(info->mCurrentLevel), "2/10");
    EXPECT_EQ(Text(info->mItemLevelUpPrice), "600");
    EXPECT_NE(Text(info->mItemInfoLabel).find("<Color=#D23303FF>6</Color>"), std::string::npos);
}

TEST_F(ItemScreensTest, AFailedGoldLevelUpStillCostsAndShowsTheSameLevel) {
    const std::string pid = AddItem("Item_Type_02", "5"); // 60 in 100 at level 5
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 1200);
    auto* info = Open(pid);
    ASSERT_NE(info, nullptr);
    engine.random().scriptInts({61});
    info->ButtonActionLevelUp();
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD), BigAmount(0));
    EXPECT_EQ(Field(Item(pid), "Level"), "5");
    auto* result = Screen<csPopup_Enhance>();
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(result->mSuccess);
    EXPECT_EQ(result->mLevelLabel->text, "+5");
}

TEST_F(ItemScreensTest, LevelUpsAreRefusedOfflineForTooLittleMoneyAndAtTheTop) {
    struct Case {
        const char* name;
        const char* level;
        int gold, gems;
        bool offline, gemsButton;
        const char* toast;
    };
    const Case cases[] = {
        {"offline", "1", 5000, 50, true, false, "Text_1_388"},
        {"too little gold", "1", 399, 50, false, false, "Text_1_121"},
        {"too little gold at the top: the gold toast", "10", 10, 50, false, false, "Text_1_121"},
        {"at the top", "10", 5000, 50, false, false, "Text_1_129"},
        {"too few gems", "1", 0, 3, false, true, "Text_1_127"},
        {"gems at the top", "10", 0, 50, false, true, "Text_1_129"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string pid = AddItem("Item_Type_02", c.level);
        Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, c.gold);
        Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, c.gems);
        engine.device().internetReachability =
            c.offline ? eng::Reachability::NotReachable : eng::Reachability::ViaLocalArea;
        auto* info = Open(pid);
        ASSERT_NE(info, nullptr);
        c.gemsButton ? info->ButtonActionGemLevelUp() : info->ButtonActionLevelUp();
        EXPECT_EQ(Toast(), LO::UILabelString(c.toast));
        EXPECT_EQ(Field(Item(pid), "Level"), c.level);
        EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD), BigAmount(c.gold));
        EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GEM), BigAmount(c.gems));
        EXPECT_EQ(Screen<csPopup_ItemInfo>(), info);
        info->ButtonActionEscape();
        csItemInfoManager::GetInstance()->RemoveItem(pid, "TEST");
    }
}

TEST_F(ItemScreensTest, ARangeItemStartsItsSumAtZeroAndAGemLevelUpAlwaysSucceeds) {
    const std::string pid = AddItem("Item_Type_55", "1"); // S, value 5, gains of 0.5-1.5
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 25);
    auto* info = Open(pid);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Field(Item(pid), "UpgradeValue"), "0");
    EXPECT_NE(Text(info->mItemInfoLabel).find(">5<"), std::string::npos);
    EXPECT_EQ(Text(info->mItemGemLevelUpPrice), "10");

    engine.random().scriptFloats({0.51f});
    ASSERT_TRUE(Press(info->gameObject(), "Info/Buttons/Button_GemLevelUp"));
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GEM), BigAmount(15));
    EXPECT_EQ(Field(Item(pid), "Level"), "2");
    EXPECT_EQ(Field(Item(pid), "UpgradeValue"), "0.6");
    CloseResult();
    EXPECT_NE(Text(info->mItemInfoLabel).find(">5.6<"), std::string::npos);
    engine.random().scriptFloats({1.5f});
    info->ButtonActionGemLevelUp();
    EXPECT_EQ(Field(Item(pid), "UpgradeValue"), "2.1");
}

TEST_F(ItemScreensTest, ReachingTheTopSwapsTheGemButtonForTheEnchantButton) {
    const std::string pid = AddItem("Item_Type_02", "9");
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 4);
    auto* info = Open(pid);
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->mGemLevelUpButton->activeSelf());
    EXPECT_FALSE(info->mStatusButton->activeSelf());
    info->ButtonActionGemLevelUp();
    CloseResult();
    EXPECT_EQ(Text(info->mCurrentLevel), "10/10");
    EXPECT_FALSE(info->mGemLevelUpButton->activeSelf());
    EXPECT_TRUE(info->mStatusButton->activeSelf());
}

TEST_F(ItemScreensTest, MovingCountsTheOpenSlotsAndTheInventoryRows) {
    // Four open slots: two chests and one battle item leave one.
    for (int i = 0; i < 2; ++i)
        csGameInfoController::GetInstance()->AddItemInfo("Box", csRecord{{"Key", "Box_1_4"}, {"Class", "C"}});
    const std::string pid = AddItem("Item_Type_02", "1");
    auto* info = Open(pid);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(Press(info->gameObject(), "Info/Buttons/Button_ToHouse"));
    EXPECT_EQ(Field(Item(pid), "CURRENT_STATE"), "HOUSE");
    EXPECT_EQ(Top(), nullptr);

    // From the inventory it goes back while one slot is free, not when the bar is full.
    main->mPopupController->ShowPopup_ItemInfo(pid, true);
    info = Screen<csPopup_ItemInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Text(info->mToInventoryLabel), LO::UILabelString("Text_1_350"));
    const std::string other = AddItem("Item_Type_01", "1");
    AddItem("Item_Type_01", "1");
    info->ButtonActionToHouse();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_122"));
    EXPECT_EQ(Field(Item(pid), "CURRENT_STATE"), "HOUSE");
    csItemInfoManager::GetInstance()->RemoveItem(other, "TEST");
    info->ButtonActionToHouse();
    EXPECT_EQ(Field(Item(pid), "CURRENT_STATE"), "BATTLE");

    // A full inventory of one row (7 places) takes nothing more.
    for (int i = 0; i < 7; ++i)
        csItemInfoManager::GetInstance()->MoveItemState(AddItem("Item_Type_01", "1"), "HOUSE");
    info = Open(pid);
    ASSERT_NE(info, nullptr);
    info->ButtonActionToHouse();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_352"));
    EXPECT_EQ(Field(Item(pid), "CURRENT_STATE"), "BATTLE");
}

TEST_F(ItemScreensTest, ALockedItemIsNeitherSoldNorBrokenAndSellingPaysTheTablePrice) {
    const std::string pid = AddItem("Item_Type_02", "7");
    Wallet().SetItemCount_Cash(Cash::CashStateType_BADGE, 0);
    auto* info = Open(pid);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(Press(info->gameObject(), "Info/Buttons/Button_Lock"));
    EXPECT_EQ(Field(Item(pid), "ItemLockState"), "Lock");
    EXPECT_EQ(info->mItemLock->sprite, "Ui_Icon_lock");
    EXPECT_TRUE(info->mItemLockCover->activeSelf());
    EXPECT_TRUE(info->mBreakLockCover->activeSelf());

    // The covers do not stop a press: the handlers refuse on their own.
    ASSERT_TRUE(Press(info->gameObject(), "Info/Buttons/Button_Sell"));
    EXPECT_EQ(Screen<csPopup_ItemInfo>(), info);
    ASSERT_TRUE(Press(info->gameObject(), "Info/Buttons/Button_Break"));
    EXPECT_EQ(Screen<csPopup_ItemInfo>(), info);
    EXPECT_NE(csItemInfoManager::GetInstance()->GetItemInfo(pid), nullptr);

    // Unlocked, the dialog opens; locked again before "yes", nothing is sold.
    info->ButtonActionLock();
    EXPECT_EQ(Field(Item(pid), "ItemLockState"), "UnLock");
    info->ButtonActionSell();
    auto* choice = Screen<csPopup_Choice>();
    ASSERT_NE(choice, nullptr);
    Item(pid).Set("ItemLockState", "Lock");
    choice->ButtonActionResult(true);
    EXPECT_NE(csItemInfoManager::GetInstance()->GetItemInfo(pid), nullptr);
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_BADGE), BigAmount(0));

    info->ButtonActionLock();
    info->ButtonActionSell();
    choice = Screen<csPopup_Choice>();
    ASSERT_NE(choice, nullptr);
    choice->ButtonActionResult(true);
    EXPECT_EQ(csItemInfoManager::GetInstance()->GetItemInfo(pid), nullptr);
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_BADGE), BigAmount(200));
    EXPECT_EQ(Top(), nullptr);
}

TEST_F(ItemScreensTest, AHeroOnTheFieldTakesTheNewBonusWithoutBeingPlacedAgain) {
    const std::string pid = AddItem("Item_Type_02", "1"); // attack of every hero: 5 %, then 6 %
    csPlayerInfoManager::GetInstance()->AddHeroCount("Hero_02", 1);
    auto* hero = battleplay::PlaceHero(engine, "Hero_02", 0);
    ASSERT_NE(hero, nullptr);
    main->HeroItemRefresh();
    EXPECT_NEAR(hero->mAllAttAdd, 0.05f, 1e-6f);
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 400);
    auto* info = Open(pid);
    ASSERT_NE(info, nullptr);
    info->ButtonActionLevelUp();
    EXPECT_NEAR(hero->mAllAttAdd, 0.06f, 1e-6f);
}

} // namespace
