/*
 * Plays the item detail screen and the popups it leads to inside a loaded battle scene. The tests
 * put items and money into shared manager singletons, open an item through its slot on the bar,
 * then press buttons by path or call the handlers directly. Results are read from three places:
 * the wallet, the stored item record and the labels on screen. Random outcomes are queued before
 * the action that draws them, and result popups need battle time to pass before they can be
 * closed. A popup counts as open only while it is the one currently shown by the popup controller.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/flow/csMainGameController.h"
#include "battle/hud/csHeroItemButton.h"
#include "battle/hud/csItemButtonController.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csSynergyController.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "items/csPopup_Enhance.h"
#include "items/csPopup_ItemInfo.h"
#include "items/csPopup_ItemInfo_Enchance.h"
#include "items/csPopup_ItemInfo_Success.h"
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
    // The controller and the bar are looked up after the scene loads because they belong to it. A
    // failed assertion here makes the test framework skip the test body, so the tests use both
    // pointers without checking them again. The inventory count of 1 is the single row that the
    // moving test fills.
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
        // The PID is not part of the record passed in, so it is read back from the stored one. It
        // is what tells apart two items of the same key and level.
        auto& stored =
            csItemInfoManager::GetInstance()->AddItemInfo(csRecord{{"Key", key}, {"Level", level}});
        return Field(stored, "PID");
    }
    /// Opens the item detail from the item's slot on the bar.
    csPopup_ItemInfo* Open(const std::string& pid) {
        // Items are added straight to the manager, so the bar is refreshed first to give a new one
        // its slot. The result is null when the item has no slot on the bar, the click is refused
        // or another kind of popup ends up on top.
        bar->RefreshList();
        for (auto& slot : bar->mListButton) {
            // Empty slots carry no record and are skipped before the PID is read.
            if (!slot || !slot->mInfo || Field(*slot->mInfo, "PID") != pid) continue;
            auto* button = slot->gameObject()->find("Item/Button_ItemInfo");
            if (!button || !button->getComponent<eng::Button>()->click()) return nullptr;
            return Screen<csPopup_ItemInfo>();
        }
        return nullptr;
    }
    // Looks at the current popup only, and gives null both when nothing is shown and when the
    // popup is of another kind. Comparing the result with a kept pointer therefore shows that the
    // very same screen is on top.
    template <class T> T* Screen() { return Top() ? Top()->getComponent<T>() : nullptr; }
    eng::SceneObject* Top() { return main->mPopupController->mCurrentShowedObject.get(); }
    // The path is relative to the given root. A missing root, object or button gives false instead
    // of a crash, so a wrong path fails the assertion around the call.
    static bool Press(eng::SceneObject* root, const std::string& path) {
        auto* object = root ? root->find(path) : nullptr;
        auto* button = object ? object->getComponent<eng::Button>() : nullptr;
        return button && button->click();
    }
    // A hidden toast reads as no text, so a message that has already gone is not mistaken for a
    // new one.
    std::string Toast() {
        auto* toast = main->mPopupController->mToastMessage.get();
        return toast && toast->gameObject()->activeInHierarchy() ? toast->mMessageLabel->text : "";
    }
    // The item must exist, since the pointer is dereferenced unchecked; after a sale the tests ask
    // the manager instead. The reference is to the stored record, so a Set through it changes the
    // game state directly.
    static csRecord& Item(const std::string& pid) {
        return *csItemInfoManager::GetInstance()->GetItemInfo(pid);
    }
    static csCashItemInfoManager& Wallet() { return *csCashItemInfoManager::GetInstance(); }
    static std::string Text(const eng::Ref<eng::Label>& label) { return label->text; }
    /// Plays the result to its tap and taps it away.
    void CloseResult() {
        auto* result = Screen<csPopup_Enhance>();
        ASSERT_NE(result, nullptr);
        // Three seconds are enough for the popup to set mIsNext, after which a tap closes it. An
        // assertion that fails in this helper leaves only the helper, and the calling test goes
        // on.
        Seconds(3);
        ASSERT_TRUE(result->mIsNext);
        result->ButtonActionClose();
    }

    csMainGameController* main = nullptr;
    csItemButtonController* bar = nullptr;
};

// The same button is clicked twice and only the stored tutorial value changes in between, so the
// value has to be read at the click and not when the scene loads.
TEST_F(ItemScreensTest, TheGoldButtonOffersTheTownOnlyOnceTheTutorialIsOver) {
    auto* button = engine.find("Canvas_UI/Top/Button_GoldPlus")->getComponent<eng::Button>();
    SetValue("TutorialSate", "");
    button->click();
    EXPECT_EQ(Screen<csPopup_Choice>(), nullptr);
    SetValue("TutorialSate", "Y");
    button->click();
    EXPECT_NE(Screen<csPopup_Choice>(), nullptr);
}

// Follows one paid level-up from the bar to the result and back.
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

    // Payment and level are settled within the press: 1000 - 400 leaves 600 and the record says
    // level 2 before any time passes. The result popup only plays an outcome that is already
    // stored.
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
    // Closing the result brings back the same screen object, so the old pointer stays usable. Its
    // labels now follow level 2: a price of 400 + 200 = 600 and a value of 5 + 1 = 6.
    ASSERT_EQ(Screen<csPopup_ItemInfo>(), info);
    EXPECT_EQ(Text(info->mCurrentLevel), "2/10");
    EXPECT_EQ(Text(info->mItemLevelUpPrice), "600");
    EXPECT_NE(Text(info->mItemInfoLabel).find("<Color=#D23303FF>6</Color>"), std::string::npos);
}

TEST_F(ItemScreensTest, AFailedGoldLevelUpStillCostsAndShowsTheSameLevel) {
    const std::string pid = AddItem("Item_Type_02", "5"); // 60 in 100 at level 5
    // Level 5 costs 400 + 4 x 200 = 1200, so the exact price is enough and the failed attempt
    // leaves 0.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 1200);
    auto* info = Open(pid);
    ASSERT_NE(info, nullptr);
    // 61 lies just past the 60 in 100 chance. It has to be queued before the handler runs, because
    // the handler draws it at once.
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
    // One refused attempt: the item level, the money held, the connection, which of the two
    // handlers is called and the text key of the toast expected.
    struct Case {
        const char* name;
        const char* level;
        int gold, gems;
        bool offline, gemsButton;
        const char* toast;
    };
    // Each row isolates one reason. Offline has plenty of money at level 1; 399 gold and 3 gems
    // are one short of the prices 400 and 4. At level 10 the gold price would be 400 + 9 x 200 =
    // 2200, so 5000 leaves only the level to refuse, while 10 gold shows that money is checked
    // before the level. The gem row at the top has enough gems and does not test that order.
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
        // Set in every round, since the first case leaves the device offline for those after it.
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
        // The screen is closed and the item removed after each case, because six cases would not
        // fit the four open slots.
        info->ButtonActionEscape();
        csItemInfoManager::GetInstance()->RemoveItem(pid, "TEST");
    }
}

// A range item keeps the sum of its random gains in UpgradeValue, apart from the base value 5; the
// label shows both added together.
TEST_F(ItemScreensTest, ARangeItemStartsItsSumAtZeroAndAGemLevelUpAlwaysSucceeds) {
    const std::string pid = AddItem("Item_Type_55", "1"); // S, value 5, gains of 0.5-1.5
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 25);
    auto* info = Open(pid);
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Field(Item(pid), "UpgradeValue"), "0");
    EXPECT_NE(Text(info->mItemInfoLabel).find(">5<"), std::string::npos);
    EXPECT_EQ(Text(info->mItemGemLevelUpPrice), "10");

    // The gain 0.51 is stored as 0.6, so it is rounded up to one decimal; rounding to the nearest
    // would give 0.5. The label then shows 5 + 0.6 = 5.6, and the 10 gems paid leave 15.
    engine.random().scriptFloats({0.51f});
    ASSERT_TRUE(Press(info->gameObject(), "Info/Buttons/Button_GemLevelUp"));
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GEM), BigAmount(15));
    EXPECT_EQ(Field(Item(pid), "Level"), "2");
    EXPECT_EQ(Field(Item(pid), "UpgradeValue"), "0.6");
    CloseResult();
    EXPECT_NE(Text(info->mItemInfoLabel).find(">5.6<"), std::string::npos);
    // The second gain is added to the stored sum and does not replace it: 0.6 + 1.5 = 2.1.
    engine.random().scriptFloats({1.5f});
    info->ButtonActionGemLevelUp();
    EXPECT_EQ(Field(Item(pid), "UpgradeValue"), "2.1");
}

// Starts one level below the top with 4 gems, the price this kind also shows at level 1, so a
// single gem level-up reaches level 10. The buttons are compared before it and after the result is
// closed.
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
    // A successful move also closes the detail screen, which is why nothing is on top afterwards.
    ASSERT_TRUE(Press(info->gameObject(), "Info/Buttons/Button_ToHouse"));
    EXPECT_EQ(Field(Item(pid), "CURRENT_STATE"), "HOUSE");
    EXPECT_EQ(Top(), nullptr);

    // From the inventory it goes back while one slot is free, not when the bar is full.
    main->mPopupController->ShowPopup_ItemInfo(pid, true);
    info = Screen<csPopup_ItemInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(Text(info->mToInventoryLabel), LO::UILabelString("Text_1_350"));
    // Two chests and these two items fill all four slots, so the way back is refused. Removing one
    // of them below frees exactly the slot that the second attempt takes.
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

// Locking is tested at three moments: before the buttons are pressed, while the sale dialog is
// open, and released for a real sale. The badge count starts at 0, so any payment shows up as an
// exact amount.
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
    // The item screen still being on top shows that no confirmation dialog was opened.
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
    // Writes the lock into the stored record behind the open dialog. The "yes" handler has to read
    // the state again, since the check made when the dialog opened is out of date by now.
    Item(pid).Set("ItemLockState", "Lock");
    choice->ButtonActionResult(true);
    EXPECT_NE(csItemInfoManager::GetInstance()->GetItemInfo(pid), nullptr);
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_BADGE), BigAmount(0));

    // The lock handler toggles, so this call releases the lock that was set directly in the
    // record.
    info->ButtonActionLock();
    info->ButtonActionSell();
    choice = Screen<csPopup_Choice>();
    ASSERT_NE(choice, nullptr);
    choice->ButtonActionResult(true);
    // A sold item is gone from the manager. The payment of 200 equals the sell price shown for
    // this kind at level 1, so the six levels in between add nothing to it.
    EXPECT_EQ(csItemInfoManager::GetInstance()->GetItemInfo(pid), nullptr);
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_BADGE), BigAmount(200));
    EXPECT_EQ(Top(), nullptr);
}

TEST_F(ItemScreensTest, AHeroOnTheFieldTakesTheNewBonusWithoutBeingPlacedAgain) {
    const std::string pid = AddItem("Item_Type_02", "1"); // attack of every hero: 5 %, then 6 %
    csPlayerInfoManager::GetInstance()->AddHeroCount("Hero_02", 1);
    auto* hero = battleplay::PlaceHero(engine, "Hero_02", 0);
    ASSERT_NE(hero, nullptr);
    // The item reached the manager without going through the screen, so the first bonus is applied
    // by hand. The level-up below gets no such call and has to refresh the hero itself.
    main->HeroItemRefresh();
    EXPECT_NEAR(hero->mAllAttAdd, 0.05f, 1e-6f);
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 400);
    auto* info = Open(pid);
    ASSERT_NE(info, nullptr);
    info->ButtonActionLevelUp();
    // Checked before the result is closed: the new bonus arrives with the level-up, not with the
    // return to the item screen.
    EXPECT_NEAR(hero->mAllAttAdd, 0.06f, 1e-6f);
    CloseResult();

    // A class item's synergy follows too: the Ranger item 70 gives 10, then 12.
    const std::string ranger = AddItem("Item_Type_70", "1");
    auto* synergy = csSynergyController::GetInstance();
    ASSERT_NE(synergy, nullptr);
    EXPECT_FLOAT_EQ(synergy->GetSynergyAddValue("Class_6"), 10.0f);
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 4);
    csPopup_ItemInfo* rangerInfo = Open(ranger);
    ASSERT_NE(rangerInfo, nullptr);
    rangerInfo->ButtonActionGemLevelUp();
    EXPECT_FLOAT_EQ(synergy->GetSynergyAddValue("Class_6"), 12.0f);
    // Leaving the bar takes the bonus off the hero as well.
    CloseResult();
    // Works on the kept pointer because closing the result returns to the same screen. The
    // inventory is empty here, so the move is not refused.
    rangerInfo->ButtonActionToHouse();
    EXPECT_FLOAT_EQ(synergy->GetSynergyAddValue("Class_6"), 0.0f);
}

TEST_F(ItemScreensTest, AnEnchantAtTheTopCostsTenRainbowGemsAndShowsItsOption) {
    const std::string pid = AddItem("Item_Type_02", "10");
    Wallet().SetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM, 10);
    auto* info = Open(pid);
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(Press(info->gameObject(), "Info/Buttons/Button_Enchant"));
    // The enchant panel belongs to the item screen and is not a popup of its own, so the item
    // screen stays the current one while the panel is open.
    auto* panel = info->mStatusController.get();
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->mStatusLabel->text, LO::UILabelString("Text_1_407"));
    EXPECT_EQ(panel->mType, "Item");

    ASSERT_TRUE(Press(panel->gameObject(), "Buttons/Button_Enchance"));
    auto* choice = Screen<csPopup_Choice>();
    ASSERT_NE(choice, nullptr);
    // The first draw picks the option and the second its value: 0 gives Atk, and 6 becomes 6%.
    // Both are drawn when "yes" is pressed, so they are queued before it.
    engine.random().scriptInts({0, 6});
    choice->ButtonActionResult(true);
    // Exactly ten are enough, and leave none.
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM), BigAmount(0));
    EXPECT_EQ(Field(Item(pid), "StatusType"), "Atk");
    EXPECT_EQ(Field(Item(pid), "StatusValue"), "6");
    const std::string line = "\n" + LO::UILabelString("Text_1_1835");
    EXPECT_NE(Text(info->mItemInfoLabel).find("\n"), std::string::npos);
    // The option stands on a second line under the item's own effect, so only the text after the
    // first line break is compared. Without a break, npos + 1 wraps to 0 and the whole label would
    // be compared, hence the check before.
    EXPECT_EQ(Text(info->mItemInfoLabel).substr(Text(info->mItemInfoLabel).find('\n') + 1), "Attack +6%");

    // The record and the item label are already updated at this point; the panel's success view
    // and status text are read after its two seconds of animation.
    Seconds(2);
    const std::string shown = LO::UILabelString("Text_1_402") + " + 6%";
    EXPECT_TRUE(panel->mSuccessView->gameObject()->activeSelf());
    EXPECT_EQ(panel->mSuccessView->mDescText->text, shown);
    EXPECT_EQ(panel->mStatusLabel->text, shown);

    // The back key closes the panel first, then the screen.
    info->ButtonActionEscape();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
    EXPECT_EQ(Screen<csPopup_ItemInfo>(), info);
}

// Covers the refusals before and after the dialog, then the difference between a fixed item, which
// can be rolled again, and a range item, which cannot.
TEST_F(ItemScreensTest, EnchantRollsAreRefusedAndARangeItemTakesOneOptionOnly) {
    // Too few rainbow gems, and too few again by the time "yes" is pressed.
    const std::string plain = AddItem("Item_Type_02", "10");
    Wallet().SetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM, 9);
    auto* info = Open(plain);
    ASSERT_NE(info, nullptr);
    info->ButtonActionStatusOpen();
    auto* panel = info->mStatusController.get();
    panel->ButtonActionEnchance();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_371"));
    EXPECT_EQ(Screen<csPopup_ItemInfo>(), info);
    Wallet().SetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM, 10);
    panel->ButtonActionEnchance();
    auto* choice = Screen<csPopup_Choice>();
    ASSERT_NE(choice, nullptr);
    // Takes one gem away while the dialog is open. The price must be checked again on "yes",
    // otherwise the roll would go ahead with 9 gems.
    Wallet().SetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM, 9);
    choice->ButtonActionResult(true);
    EXPECT_FALSE(Item(plain).Contains("StatusType"));
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM), BigAmount(9));

    // A fixed item rolled twice keeps the second option.
    Wallet().SetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM, 20);
    // Twenty gems pay for exactly two rolls. The second pair, 3 and 7, gives AtkSpeed with 7 and
    // overwrites what the first pair stored, as the record holds a single option.
    for (auto draws : {std::vector<int>{2, 16}, std::vector<int>{3, 7}}) {
        panel->ButtonActionEnchance();
        choice = Screen<csPopup_Choice>();
        ASSERT_NE(choice, nullptr);
        engine.random().scriptInts(draws);
        choice->ButtonActionResult(true);
        Seconds(2);
    }
    EXPECT_EQ(Field(Item(plain), "StatusType"), "AtkSpeed");
    EXPECT_EQ(Field(Item(plain), "StatusValue"), "7");
    // The first call closes the enchant panel and the second the item screen, which clears the way
    // for the next item.
    info->ButtonActionEscape();
    info->ButtonActionEscape();

    // A range item without an option rolls once; the refill closes further rolls.
    const std::string range = AddItem("Item_Type_55", "10");
    Wallet().SetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM, 20);
    info = Open(range);
    ASSERT_NE(info, nullptr);
    info->ButtonActionStatusOpen();
    panel = info->mStatusController.get();
    EXPECT_TRUE(panel->mUpgradeState);
    panel->ButtonActionEnchance();
    choice = Screen<csPopup_Choice>();
    ASSERT_NE(choice, nullptr);
    // A range item draws its option as an integer, here 1 for Cri, but its value as a float, where
    // a fixed item draws two integers.
    engine.random().scriptInts({1});
    engine.random().scriptFloats({0.1f});
    choice->ButtonActionResult(true);
    EXPECT_EQ(Field(Item(range), "StatusType"), "Cri");
    EXPECT_EQ(Field(Item(range), "StatusValue"), "0.1");
    Seconds(2);
    // The flag is read after the two seconds, when the panel has been filled again from the item
    // that now has an option.
    EXPECT_FALSE(panel->mUpgradeState);
    panel->ButtonActionEnchance();
    // Ten gems are left after the first roll, enough for another, so this refusal comes from the
    // option already present and not from the price. The unchanged 10 shows that nothing was
    // charged.
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_668"));
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM), BigAmount(10));
}

} // namespace
