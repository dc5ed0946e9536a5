/*
 * Drives the battle's item bar, the chest popups and the extra chest storage through their own
 * button handlers, then reads the outcome from labels, the top popup, the player records and the
 * wallet. A test files a chest record, has the bar or storage redrawn, presses a button, answers
 * the yes/no dialog and lets time run with Seconds(). Records, money and saved values live in
 * singletons shared by the bar, the popups and the test, so they have to be set before the press
 * that reads them. The popup on top changes with most steps, so the typed getters are asked again
 * after each one instead of keeping an old pointer.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/flow/csMainGameController.h"
#include "battle/hud/csAddBoxList.h"
#include "battle/hud/csAddBoxPopupController.h"
#include "battle/hud/csHeroItemButton.h"
#include "battle/hud/csItemButtonController.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "engine/Platform.h"
#include "engine/PlatformAds.h"
#include "items/csPopup_ChestInfo.h"
#include "items/csPopup_ChestOpen.h"
#include "state/platform/csVexoAdsController.h"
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

// Fixture for a battle on stage 2 with four open item slots. Its helpers return raw pointers into
// the scene and the popup stack; the fixture owns none of them.
class ItemSlotsTest : public BattleFlowTest {
protected:
    // The popup templates and the slot count are in place before the scene loads. A fatal
    // assertion here ends the set-up and gtest then skips the test body, so tests may use main and
    // items without checking them.
    void SetUp() override {
        BattleFlowTest::SetUp();
        csPopupTemplates::RegisterCore(engine);
        // Four open slots make mListButton[0] to [3] usable and [4] the first locked one. Tests
        // that fill the bar with four chests or buy the fifth slot depend on this number.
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
        // Numbers are stored as text, as in the other record fields. Calls add up: each one files
        // another chest, while the returned button stays the first, so a test that wants a later
        // chest takes it from mListButton by index or clears the "Box" list beforehand.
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
        // The redraw follows the new record, so the button handed back already shows it.
        items->RefreshList();
        return items->mListButton.front().get();
    }
    // Reads the record of the first chest, not what its button shows, so a test can tell a saved
    // change from one that was merely drawn.
    static std::string Field(const std::string& name) {
        return csGameInfoController::GetInstance()->GetItemInfo("Box", 0, name);
    }
    // Looks at the object's own flag and ignores its parents, so a button counts as shown even if
    // a panel above it is hidden.
    static bool Shown(const eng::Ref<eng::SceneObject>& object) { return object->activeSelf(); }
    // Gives an empty string when there is no toast or it is hidden, itself or through a parent.
    // The label's text alone would not tell whether a message is on screen.
    std::string Toast() {
        auto* toast = main->mPopupController->mToastMessage.get();
        return toast && toast->gameObject()->activeInHierarchy() ? toast->mMessageLabel->text : "";
    }
    // Null when no popup is open. The typed getters below build on this one object, so a null from
    // them means that the popup is not on top; it may still be open underneath, as the details are
    // while a dialog covers them.
    eng::SceneObject* Top() { return main->mPopupController->mCurrentShowedObject.get(); }
    csPopup_Choice* Choice() { return Top() ? Top()->getComponent<csPopup_Choice>() : nullptr; }
    csPopup_ChestOpen* Opening() { return Top() ? Top()->getComponent<csPopup_ChestOpen>() : nullptr; }
    csPopup_ChestInfo* Details() { return Top() ? Top()->getComponent<csPopup_ChestInfo>() : nullptr; }
    csAddBoxPopupController* Storage() {
        return Top() ? Top()->getComponent<csAddBoxPopupController>() : nullptr;
    }
    /// Files a chest in the extra storage and opens the storage from the item bar.
    csAddBoxList* Stored(const std::string& chestClass, const std::string& state,
                         const std::string& endTime) {
        // The value, the record and the cleared popup stack all come before the press that opens
        // the storage.
        SetValue("GetIncentiveState_12", "Y");
        csGameInfoController::GetInstance()->AddItemInfo("AddBox", csRecord{{"Key", "Box_1_4"},
                                                                            {"Top", "box_C_2"},
                                                                            {"Bottom", "box_C_1"},
                                                                            {"StartServerTime", "0"},
                                                                            {"OpenIngTime", "0"},
                                                                            {"EndTime", endTime},
                                                                            {"OpenState", state},
                                                                            {"Name", "Field"},
                                                                            {"Class", chestClass}});
        // A popup left by an earlier step, such as the opening screen of a previous stored chest,
        // is removed first, so that the storage ends up on top where Storage() looks.
        main->mPopupController->ClearPopup();
        items->ButtonActionAddBox();
        // Null when the storage did not open, which is why callers assert the row before using it.
        return Storage() ? Storage()->mListButton.front().get() : nullptr;
    }
    static csCashItemInfoManager& Wallet() { return *csCashItemInfoManager::GetInstance(); }

    // Both point into the loaded scene and are set by SetUp.
    csMainGameController* main = nullptr;
    csItemButtonController* items = nullptr;
};

// Follows one chest of three seconds through its states: Ready, then Ing after the press, then End
// when the elapsed time reaches EndTime.
TEST_F(ItemSlotsTest, AStartedChestCountsDownToItsCollectButton) {
    auto* slot = Chest("C", "Ready", "3");
    EXPECT_TRUE(Shown(slot->mStartButton));
    EXPECT_TRUE(Shown(slot->mDropButton));
    EXPECT_FALSE(Shown(slot->mGemButton));
    EXPECT_EQ(slot->mTimeLabel->text, "00:00:03");
    EXPECT_EQ(slot->mCountLabel->text, "(1/4)");

    // The click goes through the Button component, so the link from button to handler is tested
    // along with the handler.
    ASSERT_TRUE(slot->mStartButton->getComponent<eng::Button>()->click());
    EXPECT_EQ(Field("OpenState"), "Ing");
    EXPECT_FALSE(Shown(slot->mStartButton));
    EXPECT_TRUE(Shown(slot->mGemButton));
    EXPECT_TRUE(Shown(slot->mVexoButton));
    EXPECT_EQ(slot->mGemPriceLabel->text, "1");
    // The extra 0.05 seconds puts the clock safely past the one-second tick: 3 - 1 leaves 00:00:02
    // and OpenIngTime becomes 1.
    Seconds(1.05f);
    EXPECT_EQ(slot->mTimeLabel->text, "00:00:02");
    EXPECT_EQ(Field("OpenIngTime"), "1");
    // Together 1.05 + 2.05 = 3.10 seconds have run, just past the third tick, so the chest has
    // ended and the collect button takes the place of the gem button.
    Seconds(2.05f);
    EXPECT_EQ(Field("OpenState"), "End");
    EXPECT_TRUE(Shown(slot->mCollectButton));
    EXPECT_FALSE(Shown(slot->mGemButton));
    EXPECT_EQ(slot->mTimeLabel->text, "00:00:00");
    EXPECT_FLOAT_EQ(slot->mTimeBar->fillAmount(), 0);
    // The tick stopped at the end.
    EXPECT_FALSE(slot->isInvoking("TimeRefresh"));
}

// Runs one tick on chests whose class, wait or name takes them off the usual countdown, and checks
// which of the two buttons appears.
TEST_F(ItemSlotsTest, ChestsThatNeedNoWaitAndChestsThatNeverEnd) {
    // collect and bigGem are the expected visibility of the collect button and the big gem button
    // after the tick. Both false means that the chest is still waiting in the ordinary way.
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
    // The list is emptied for each case because Chest() adds to it and returns the first button,
    // which would otherwise still belong to the case before.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        csGameInfoController::GetInstance()->ResetInfo("Box");
        auto* slot = Chest(c.chestClass, "Ready", c.endTime, "Box_2_4", c.chestName);
        // Starts the chest by a direct call, so the cases do not depend on which start button
        // their class displays.
        slot->BoxOpen();
        Seconds(1.05f);
        EXPECT_EQ(Shown(slot->mCollectButton), c.collect);
        EXPECT_EQ(Shown(slot->mBigGemButton), c.bigGem);
        if (c.bigGem) {
            // A chest that shows the big gem button offers no ad beside it.
            EXPECT_FALSE(Shown(slot->mVexoButton));
        }
        // After more than a second OpenIngTime is still 0: for a chest of this name the elapsed
        // time in the record does not advance.
        if (std::string(c.chestName) == "연습용") {
            EXPECT_EQ(Field("OpenIngTime"), "0");
        }
        // A second redraw has to give the same answer, so the button follows from the saved record
        // and not just from the press that came before.
        items->RefreshList();
        EXPECT_EQ(Shown(slot->mCollectButton), c.collect);
    }
}

// The price is checked twice, when the button is pressed and again on yes, because the wallet can
// change while the dialog is open. Three rounds cover it: 0 gems gives no dialog, 1 gem spent
// before the yes opens nothing, and 1 gem kept until the yes pays and opens.
TEST_F(ItemSlotsTest, GemOpeningChecksTheMoneyAgainOnYesAndHandsTheChestOverOnce) {
    // Filing the chest as Ing skips the start press. With 600 seconds to run this class C chest
    // costs 1 gem.
    auto* slot = Chest("C", "Ing", "600");
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 0);
    // With an empty wallet the refusal comes before any dialog: the toast appears and Choice()
    // stays null.
    slot->ButtonActionGemOpen();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_127"));
    EXPECT_EQ(Choice(), nullptr);

    // Exactly the price in the wallet, then spent while the dialog stands open.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 1);
    slot->ButtonActionGemOpen();
    ASSERT_NE(Choice(), nullptr);
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 0);
    // The yes finds 0 gems against a price of 1, so no opening screen comes and the chest keeps
    // counting as Ing, free to be tried again.
    Choice()->ButtonActionResult(true);
    EXPECT_EQ(Opening(), nullptr);
    EXPECT_EQ(Field("OpenState"), "Ing");

    // Clears what the refused round left behind, so the dialog found next belongs to the new
    // press.
    main->mPopupController->ClearPopup();
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 1);
    slot->ButtonActionGemOpen();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    ASSERT_NE(Opening(), nullptr);
    // In the battle the screen stands in the guide's layer, above the guide's dim cover.
    EXPECT_EQ(Opening()->gameObject()->parent(), main->mTutorialBase.get());
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GEM), BigAmount(0));
    // The slot marks itself Open when it hands the chest over. That is what a second attempt
    // meets: RealBoxOpen() returns false, so one chest cannot bring up two opening screens.
    EXPECT_EQ(slot->mState, "Open");
    EXPECT_FALSE(slot->RealBoxOpen());
}

// With four slots open the next costs 5 gems and the one after it 10. The purchase checks the
// wallet at the press and again on yes, like the gem opening of a chest.
TEST_F(ItemSlotsTest, TheNextSlotCostsFiveMoreEachAndIsCheckedAgainOnYes) {
    items->RefreshList();
    // Index 4 is the fifth button, the first one past the four open slots.
    auto* locked = items->mListButton[4].get();
    ASSERT_EQ(locked->mMode, "Close");
    EXPECT_EQ(locked->mPriceLabel->text, "5");
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 5);
    locked->ButtonActionSlotOpen();
    ASSERT_NE(Choice(), nullptr);
    // One gem is missing at the moment of the yes: 4 against a price of 5. The saved count has to
    // stay at Count_4.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 4);
    Choice()->ButtonActionResult(true);
    EXPECT_EQ(Value("OpenHeroItemButtonSlotCount"), "Count_4");
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_127"));

    main->mPopupController->ClearPopup();
    // Exactly the price is enough and leaves 0, so the comparison lets equal amounts through.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 5);
    locked->ButtonActionSlotOpen();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    EXPECT_EQ(Value("OpenHeroItemButtonSlotCount"), "Count_5");
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GEM), BigAmount(0));
    // The test calls no redraw after the purchase, so the bar has to refresh itself: the bought
    // slot turns Empty and its neighbour now asks 10.
    EXPECT_EQ(items->mListButton[4]->mMode, "Empty");
    EXPECT_EQ(items->mListButton[5]->mPriceLabel->text, "10");

    // The wallet holds 0 gems at this point, yet the toast is Text_1_123 and not the Text_1_127 of
    // too few gems, so the limit on slots is answered ahead of the price.
    SetValue("OpenHeroItemButtonSlotCount", "Count_15");
    locked->ButtonActionSlotOpen();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_123"));
}

// Checks the two faces a slot can take, first for a chest and then for an item, since each fills
// its own set of sprites and labels.
TEST_F(ItemSlotsTest, TheSlotFacesShowTheChestsHalvesAndTheItemsIconLevelMaximumAndGrade) {
    auto* chest = Chest("C", "Ready", "60");
    EXPECT_EQ(chest->mBoxTopSprite->sprite, "box_D_2");
    EXPECT_EQ(chest->mBoxBottomSprite->sprite, "box_D_1");

    // The chest goes away first, leaving the bar to show the item.
    csGameInfoController::GetInstance()->ResetInfo("Box");
    csItemInfoManager::GetInstance()->AddItemInfo(csRecord{{"Key", "Item_Type_1"}, {"Level", "3"}});
    items->RefreshList();
    // The item's slot is found by its mode, so the test does not rely on where in the bar items
    // are placed.
    csHeroItemButton* slot = nullptr;
    for (auto& entry : items->mListButton)
        if (entry->mMode == "Item") slot = entry.get();
    ASSERT_NE(slot, nullptr);
    // The expected icon, maximum level and grade are read from the item table itself, so the test
    // holds when the table's values change. The level 3 comes from the record filed above.
    auto* lists = csGameInfoController::GetInstance();
    EXPECT_EQ(slot->mInfoSprite->sprite, lists->GetItemXmlInfo("Item", "Item_Type_1", "Icon"));
    EXPECT_EQ(slot->mInfoCurrLevel->text, "3");
    EXPECT_EQ(slot->mInfoMaxLevel->text, "/" + lists->GetItemXmlInfo("Item", "Item_Type_1", "MaxLevel"));
    EXPECT_EQ(slot->mInfoClass->text,
              csETCUtill::ConverterClass(lists->GetItemXmlInfo("Item", "Item_Type_1", "Class")));
}

// Dropping asks first and acts on yes. The record goes and the bar redraws by itself, for the test
// makes no RefreshList() call after the answer.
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
    // Starting from zero makes any grant visible as an amount above 0.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 0);
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 0);
    ASSERT_TRUE(slot->mCollectButton->getComponent<eng::Button>()->click());
    auto* opening = Opening();
    ASSERT_NE(opening, nullptr);
    // The press starts a delay and does not roll yet: the chest is unopened right after it and
    // opened once 1.1 seconds have passed. Tests that do not care about the delay call
    // Listener("BoxOpen") instead.
    opening->ButtonActionBoxOpen();
    EXPECT_FALSE(opening->mIsBoxOpened);
    Seconds(1.1f);
    ASSERT_TRUE(opening->mIsBoxOpened);
    EXPECT_TRUE(csGameInfoController::GetInstance()->GetItemTypeList("Box").empty());
    // Granted when rolled, before any result is looked at or kept.
    EXPECT_GT(Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD), BigAmount(0));
    ASSERT_FALSE(opening->mShowList.empty());
    EXPECT_EQ(csRecordJson::Field(opening->mShowList.front(), "Type"), "Gold");
    // The first reward is on display as soon as the roll is done, so the index already stands at
    // 1, one past the entry shown.
    EXPECT_EQ(opening->mShowItemIndex, 1);
    // Each step shows one more reward. When the index reaches the size of the list nothing is left
    // to show and the yes button has to be active.
    while (opening->mShowItemIndex < static_cast<int>(opening->mShowList.size()))
        opening->ButtonActionNextItem();
    EXPECT_TRUE(opening->mYesObj->activeSelf());
    opening->ButtonActionYes();
    EXPECT_EQ(Opening(), nullptr);
}

// The same roll is made twice, with a full bar and with an empty one, to show that the room on the
// bar decides where the item goes.
TEST_F(ItemSlotsTest, TheRolledItemJoinsTheBarOrTheMailAndSellsForItsPrice) {
    // t = 0 falls in the field chest's B window, r1 and r2 above every chance: gold and an item.
    auto* lists = csGameInfoController::GetInstance();
    auto* inventory = csItemInfoManager::GetInstance();
    // Counts are compared with this starting number, so items the player already holds do not
    // matter.
    const int before = inventory->GetItemCount(csItemInfoManager::ItemState_Battle);
    // The four bar slots are full of chests and the shop's chest frees none: the item is mailed.
    for (int i = 0; i < 4; ++i)
        Chest("C", "Ready", "60");
    // Index -1 stands for a chest that has no place in the bar. The roll therefore removes none of
    // the four filed chests, and the list still counts 4 afterwards.
    main->mPopupController->ShowPopup_ChestOpen("Box_1_4", -1, "Box");
    auto* opening = Opening();
    ASSERT_NE(opening, nullptr);
    // The draws are scripted after the screen is up and directly before the roll that uses them.
    // They are taken in order: 101 for r1, 101 for r2 and 0 for t.
    engine.random().scriptFloats({101, 101, 0});
    // Listener("BoxOpen") rolls within the call, so no time has to pass before the results are
    // read.
    opening->Listener("BoxOpen");
    EXPECT_EQ(lists->GetItemTypeList("Box").size(), 4u);
    // The item's record is filled in either case. An empty mGetItemPid with an unchanged inventory
    // count is the sign that the item did not enter the inventory.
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
    // Now the item has an id in the inventory, which the sale needs to find it again.
    ASSERT_FALSE(opening->mGetItemPid.empty());
    EXPECT_EQ(inventory->GetItemCount(csItemInfoManager::ItemState_Battle), before + 1);
    const std::string key = csRecordJson::Field(opening->mGetItemInfo, "Key");
    // Read after the roll, just before the sale, so that the difference is the price and nothing
    // else.
    const BigAmount badges = Wallet().GetItemCount_Cash(Cash::CashStateType_BADGE);
    opening->ButtonActionSell();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    EXPECT_EQ(inventory->GetItemCount(csItemInfoManager::ItemState_Battle), before);
    const std::string price = lists->GetItemXmlInfo("Item", key, "Price");
    ASSERT_FALSE(price.empty());
    // The price is text in the item table, so it is parsed before being added to the badges.
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_BADGE), badges + BigAmount(std::stoll(price)));
}

// Covers three ways back: a mailed item sold, a mailed item broken, and an item from the bar
// broken. A sale asks for a yes and pays badges, while a break acts at once and pays gold.
TEST_F(ItemSlotsTest, TheScreensSaleAndBreakTakeTheGrantedItemBackFromTheBarOrTheMail) {
    auto* lists = csGameInfoController::GetInstance();
    auto* inventory = csItemInfoManager::GetInstance();
    const int before = inventory->GetItemCount(csItemInfoManager::ItemState_Battle);
    // Counts the player's local mails, and takes a missing container as 0.
    auto mails = [] {
        auto list = csMailController::GetLocalMailContainer();
        return list ? list->size() : 0u;
    };
    // Opens the shop's chest and rolls it with the same three draws each time, so the kind of
    // result is fixed and the room on the bar is what differs. Returns null when the screen did
    // not open.
    auto roll = [&] {
        main->mPopupController->ShowPopup_ChestOpen("Box_1_4", -1, "Box");
        auto* opening = Opening();
        engine.random().scriptFloats({101, 101, 0});
        if (opening) opening->Listener("BoxOpen");
        return opening;
    };
    for (int i = 0; i < 4; ++i)
        Chest("C", "Ready", "60");

    // The bar is full: the item went to the mail, and selling it takes the mail back.
    auto* opening = roll();
    ASSERT_NE(opening, nullptr);
    // A mail number is what leads the sale back to the mail that holds the item.
    ASSERT_FALSE(opening->mGetItemMailNo.empty());
    const std::string key = csRecordJson::Field(opening->mGetItemInfo, "Key");
    // Counted after the roll has posted its mail, so one fewer means that this mail was taken
    // back.
    const auto mailed = mails();
    const BigAmount badges = Wallet().GetItemCount_Cash(Cash::CashStateType_BADGE);
    opening->ButtonActionSell();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    EXPECT_EQ(mails(), mailed - 1);
    const std::string price = lists->GetItemXmlInfo("Item", key, "Price");
    ASSERT_FALSE(price.empty());
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_BADGE), badges + BigAmount(std::stoll(price)));

    // Breaking a mailed item takes the mail back too, and pays gold.
    main->mPopupController->ClearPopup();
    opening = roll();
    ASSERT_NE(opening, nullptr);
    const auto mailedAgain = mails();
    // The roll pays gold too, so the wallet is read after it. An earlier reading would pass even
    // if the break paid nothing.
    BigAmount gold = Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD);
    opening->ButtonActionBreak();
    EXPECT_EQ(mails(), mailedAgain - 1);
    EXPECT_GT(Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD), gold);

    // With room the item is in the bar, and breaking takes it out of the inventory.
    main->mPopupController->ClearPopup();
    // Emptying the chest list makes room on the bar, and the next rolled item goes there instead
    // of to the mail.
    lists->ResetInfo("Box");
    opening = roll();
    ASSERT_NE(opening, nullptr);
    ASSERT_FALSE(opening->mGetItemPid.empty());
    EXPECT_EQ(inventory->GetItemCount(csItemInfoManager::ItemState_Battle), before + 1);
    gold = Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD);
    opening->ButtonActionBreak();
    EXPECT_EQ(inventory->GetItemCount(csItemInfoManager::ItemState_Battle), before);
    EXPECT_GT(Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD), gold);
    // The break closes the screen itself, with no dialog and no further press.
    EXPECT_EQ(Opening(), nullptr);
}

// No draws are scripted, yet the result is exact: 20000 gold, three entries to show and no item,
// whatever the chest's key would otherwise bring.
TEST_F(ItemSlotsTest, BeforeTheTutorialEndsEveryChestGivesTheSameAndTellsTheGuide) {
    SetValue("TutorialSate", "");
    main->mPopupController->ShowPopup_ChestOpen("Box_7_5", -3, "Box");
    auto* opening = Opening();
    ASSERT_NE(opening, nullptr);
    // The gold is set to 0 once the screen is open and before the roll, so the wallet afterwards
    // is the grant alone.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 0);
    opening->Listener("BoxOpen");
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD), BigAmount(20000));
    EXPECT_EQ(opening->mShowList.size(), 3u);
    EXPECT_TRUE(opening->mGetItemInfo.empty());
}

// A chest of two seconds is watched through its details popup, from the texts at opening to the
// change of price when the countdown ends under an open gem dialog.
TEST_F(ItemSlotsTest, TheChestPictureShowsItsDetailsFedByTheCountdown) {
    auto* slot = Chest("C", "Ready", "2");
    // The chest is started before its details open, so the popup shows a running countdown.
    slot->BoxOpen();
    slot->ButtonActionShowInfo();
    auto* info = Details();
    ASSERT_NE(info, nullptr);
    // The slot keeps a link to its open details and passes the countdown on through it. The link
    // is gone again once the opening screen has taken over.
    EXPECT_EQ(slot->mBoxInfo.get(), info);
    EXPECT_EQ(info->mBoxClassName->text, LO::UILabelString("Text_1_150"));
    EXPECT_EQ(info->mMapNameLabel->text, "Field");
    // The Box row's ranges, and B-S for a row with a B treasure window.
    EXPECT_EQ(info->mGoldLabel->text, "300-600");
    EXPECT_EQ(info->mHonorLabel->text, "20-50");
    EXPECT_EQ(info->mGemLabel->text, "1-3");
    EXPECT_EQ(info->mItemClasslabel->text, "B-S");
    EXPECT_EQ(info->mGemSprite->sprite, "Ui_Icon_Dia");
    EXPECT_EQ(info->mPriceGemLabel->text, "1");
    EXPECT_EQ(info->mTimeLabel->text, "00:00:02");

    // The countdown ends while the gem dialog stands open: the price read back is then 0.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 5);
    // The dialog opens while the price is still 1, with 5 gems in the wallet.
    info->ButtonActionGemOpen();
    ASSERT_NE(Choice(), nullptr);
    Seconds(2.05f);
    EXPECT_TRUE(info->mTimeSetting);
    EXPECT_EQ(info->mTimeLabel->text, "00:00:00");
    EXPECT_EQ(info->mPriceGemLabel->text, "0");
    // The yes charges the price of this moment and not the one at the press: 5 - 0 leaves 5, and
    // the chest still opens.
    Choice()->ButtonActionResult(true);
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GEM), BigAmount(5));
    auto* opening = Opening();
    ASSERT_NE(opening, nullptr);
    EXPECT_EQ(opening->mType, "Box");
    EXPECT_EQ(opening->mIndex, 0);
    EXPECT_EQ(slot->mBoxInfo.get(), nullptr);
}

// Goes through classes that differ in name, price, gem icon or grade range, each filed as a fresh
// chest and read from the details popup.
TEST_F(ItemSlotsTest, TheDetailsGoByTheChestsClass) {
    // name is a std::string because most rows hold the result of a text lookup. The other columns
    // are plain literals.
    struct Case {
        const char* chestClass;
        const char* endTime;
        std::string name;
        const char* price;
        const char* icon;
        const char* grades;
    };
    // A marker written into the name label before each lookup. If it is still there afterwards,
    // the class supplied no name of its own.
    const std::string kept = "kept";
    const Case cases[] = {
        {"X", "60", LO::UILabelString("Text_1_150"), "20", "Ui_Icon_Dia", "B-SS"},
        {"XX", "60", LO::UILabelString("Text_1_151"), "20", "Ui_Icon_Dia", "SS-SS"},
        {"W", "60", LO::UILabelString("Text_1_378"), "20", "Ui_Icon_Rainbow", "B-SS"},
        {"Q", "60", "Box", "20", "Ui_Icon_Dia", "S-SS"},
        {"Christmas", "60", LO::String("Text_1_1931"), "20", "Ui_Icon_Dia", "B-S"},
        // A class the table does not know keeps the template's name and costs 1 while counting.
        {"ZZ", "60", kept, "1", "Ui_Icon_Dia", "B-S"},
        // No wait: free, but a riddle chest costs what the day's free openings leave.
        {"A", "0", LO::UILabelString("Text_1_152"), "0", "Ui_Icon_Dia", "B-S"},
        {"J_E", "0", "BOX", "0", "Ui_Icon_Dia", "A-SS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chestClass);
        // Both the popup and the chest of the previous row are removed, so index 0 is the chest of
        // this row.
        main->mPopupController->ClearPopup();
        csGameInfoController::GetInstance()->ResetInfo("Box");
        Chest(c.chestClass, "Ready", c.endTime);
        // The popup is opened bare and filled by ShowBoxInfo() afterwards, which leaves room to
        // write the marker in between.
        auto* info = dynamic_cast<csPopup_ChestInfo*>(main->mPopupController->ShowPopup_ChestInfo());
        ASSERT_NE(info, nullptr);
        info->mBoxClassName->text = kept;
        info->ShowBoxInfo("Box", 0);
        EXPECT_EQ(info->mBoxClassName->text, c.name);
        EXPECT_EQ(info->mPriceGemLabel->text, c.price);
        EXPECT_EQ(info->mGemSprite->sprite, c.icon);
        EXPECT_EQ(info->mItemClasslabel->text, c.grades);
    }
    // With the day's free riddle openings used up, the riddle chest costs 30, also once ended.
    SetValue("RiddleBoxNoTimeCount", "Count_0");
    // The last row of the table was the riddle chest, and its popup and record are still in place,
    // so the new count can be tried on them.
    auto* info = Details();
    ASSERT_NE(info, nullptr);
    info->ShowBoxInfo("Box", 0);
    EXPECT_EQ(info->mPriceGemLabel->text, "30");
    // For an ordinary chest the end of the countdown brings the price to 0. The riddle chest has
    // to keep its 30.
    info->TimeSetting("00:00:00", true);
    EXPECT_EQ(info->mPriceGemLabel->text, "30");
}

// Opening from the details needs a free slot as well as the gems, and dropping from them removes
// the chest that was looked at.
TEST_F(ItemSlotsTest, TheDetailsOpenOnlyWithRoomAndDropTheChest) {
    // This chest and the three below fill all four slots. The returned button stays valid for the
    // first one while the others are added.
    auto* slot = Chest("B", "Ing", "600");
    for (int i = 0; i < 3; ++i)
        Chest("C", "Ready", "60");
    slot->ButtonActionShowInfo();
    auto* info = Details();
    ASSERT_NE(info, nullptr);
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 10);
    // The 10 gems would be enough, so the refusal comes from the full bar. The details stay on top
    // and no dialog covers them.
    info->ButtonActionGemOpen();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_122"));
    EXPECT_EQ(Details(), info);

    // A fifth slot is opened by its saved value, which gives the bar the one free place that was
    // missing.
    SetValue("OpenHeroItemButtonSlotCount", "Count_5");
    info->ButtonActionGemOpen();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    ASSERT_NE(Opening(), nullptr);
    // This class B chest costs 2 gems: 10 - 2 = 8.
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GEM), BigAmount(8));

    main->mPopupController->ClearPopup();
    items->RefreshList();
    // Index 1 is the first of the three class C chests, not the one just opened for gems.
    items->mListButton[1]->ButtonActionShowInfo();
    ASSERT_NE(Details(), nullptr);
    Details()->ButtonActionDrop();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    // Four chests were filed and one is dropped. The one whose opening screen came up was never
    // rolled, so it still counts: 4 - 1 = 3.
    EXPECT_EQ(csGameInfoController::GetInstance()->GetItemTypeList("Box").size(), 3u);
    EXPECT_EQ(Details(), nullptr);
}

// The second row costs 40000 badges and the third 250 gems, so both currencies are tried here,
// each with an amount just short of the price and with the exact price.
TEST_F(ItemSlotsTest, StorageRowsAreBoughtWithBadgesThenGems) {
    auto* row = Stored("C", "Ready", "60");
    ASSERT_NE(row, nullptr);
    auto* storage = Storage();
    // One open row: every locked row offers the second for 40000 badges.
    for (int i = 1; i < csAddBoxPopupController::kRowCount; ++i) {
        // The price belongs to the next purchase and not to the row's position, so all locked rows
        // show the same text and icon.
        auto& locked = *storage->mListButton[static_cast<std::size_t>(i)];
        EXPECT_TRUE(locked.mLockObj->activeSelf());
        EXPECT_EQ(locked.mSlotPriceLabel->text, "40000");
        EXPECT_EQ(locked.mSlotPriceType->sprite, "Ui_Icon_Badge");
    }
    auto* locked = storage->mListButton[1].get();
    // One badge short: the press ends in a toast and no dialog opens.
    Wallet().SetItemCount_Cash(Cash::CashStateType_BADGE, 39999);
    locked->ButtonActionSlotOpen();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_128"));
    EXPECT_EQ(Choice(), nullptr);

    Wallet().SetItemCount_Cash(Cash::CashStateType_BADGE, 40000);
    locked->ButtonActionSlotOpen();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    EXPECT_EQ(Value("OpenAddBoxSlotCount"), "Count_2");
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_BADGE), BigAmount(0));
    // The rows are taken from the storage again after the purchase. Row 1 has changed from locked
    // to empty, and row 2 now carries the next price in the other currency.
    EXPECT_TRUE(storage->mListButton[1]->mEmptyObj->activeSelf());
    EXPECT_FALSE(storage->mListButton[1]->mLockObj->activeSelf());
    EXPECT_EQ(storage->mListButton[2]->mSlotPriceLabel->text, "250");
    EXPECT_EQ(storage->mListButton[2]->mSlotPriceType->sprite, "Ui_Icon_Dia");

    // The gems spent while the dialog stands open: nothing is bought.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 250);
    storage->mListButton[2]->ButtonActionSlotOpen();
    ASSERT_NE(Choice(), nullptr);
    // 249 against 250 at the moment of the yes. The count stays at Count_2, so the second check
    // covers the gem price of rows as well.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 249);
    Choice()->ButtonActionResult(true);
    EXPECT_EQ(Value("OpenAddBoxSlotCount"), "Count_2");
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_127"));
}

// A stored chest runs its own countdown, but its opening depends on the item bar: the same ended
// chest is refused with four chests there and opened with none.
TEST_F(ItemSlotsTest, AStoredChestCountsDownAndOpensOnlyWithRoomOnTheBar) {
    auto* row = Stored("C", "Ready", "2");
    ASSERT_NE(row, nullptr);
    EXPECT_TRUE(row->mOpenButton->activeSelf());
    EXPECT_EQ(row->mTimeLabel->text, "00:00:02");
    ASSERT_TRUE(row->mOpenButton->getComponent<eng::Button>()->click());
    EXPECT_TRUE(row->mGemButton->activeSelf());
    EXPECT_EQ(row->mBoxGemOpenPriceLabel->text, "1");
    // Just past the second tick of a two-second chest, so it has ended and offers its collect
    // button.
    Seconds(2.05f);
    EXPECT_EQ(csGameInfoController::GetInstance()->GetItemInfo("AddBox", 0, "OpenState"), "End");
    EXPECT_TRUE(row->mItemGetButton->activeSelf());

    // Four chests fill the bar: the ended chest stays where it is.
    for (int i = 0; i < 4; ++i)
        csGameInfoController::GetInstance()->AddItemInfo("Box",
                                                         csRecord{{"Class", "C"}, {"OpenState", "Ready"}});
    // The four chests were added to the records without a redraw of the bar, so the free room is
    // counted from the records.
    EXPECT_FALSE(row->RealBoxOpen());
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_122"));
    EXPECT_EQ(Storage()->mListButton.front().get(), row);

    csGameInfoController::GetInstance()->ResetInfo("Box");
    // The same chest now opens: the refusal before changed nothing in it.
    ASSERT_TRUE(row->mItemGetButton->getComponent<eng::Button>()->click());
    auto* opening = Opening();
    ASSERT_NE(opening, nullptr);
    // The screen is told which list the chest lies in, and the roll then removes it from "AddBox"
    // and not from the bar's "Box".
    EXPECT_EQ(opening->mType, "AddBox");
    opening->Listener("BoxOpen");
    EXPECT_TRUE(csGameInfoController::GetInstance()->GetItemTypeList("AddBox").empty());
    // Back on top, the storage shows the row empty.
    opening->ButtonActionYes();
    ASSERT_NE(Storage(), nullptr);
    // One frame lets the storage, on top again, redraw its rows from the shortened list.
    Frames(1);
    EXPECT_TRUE(Storage()->mListButton.front()->mEmptyObj->activeSelf());
}

// Opens a stored chest in three ways: for gems, by an ad closed too early, and by an ad watched to
// its reward. The early close must not open the chest, and must not leave the storage stuck
// either.
TEST_F(ItemSlotsTest, AStoredChestOpensForItsGemsAndAnAdNotWatchedFreesTheStorage) {
    auto* row = Stored("C", "Ing", "600");
    ASSERT_NE(row, nullptr);
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 1);
    row->ButtonActionGemOpen();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    ASSERT_NE(Opening(), nullptr);
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GEM), BigAmount(0));

    row = Stored("C", "Ing", "600");
    ASSERT_NE(row, nullptr);
    // The ads controller is fetched and given a frame before fill(), which needs a load in
    // progress to complete.
    csVexoAdsController::GetVexoAdsController();
    Frames(1);
    ASSERT_TRUE(engine.platform().ads().fill());
    row->ButtonActionVexoOpen();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    auto* storage = Storage();
    ASSERT_NE(storage, nullptr);
    // While the ad is running the storage refuses to close, so that it is still there when the
    // answer comes.
    EXPECT_FALSE(storage->mCloseStat);
    // Notes which list the ad was started for, as the answer arrives later and outside this call.
    EXPECT_EQ(Value("VexoAddBoxType"), "AddBox");
    // Closing without earnReward() first is how the test plays an ad that was not watched to its
    // end.
    engine.platform().ads().close();
    Frames(2);
    EXPECT_TRUE(storage->mCloseStat);
    EXPECT_EQ(Opening(), nullptr);
    // With mCloseStat true again the escape button works and the storage goes away.
    storage->ButtonActionEscape();
    EXPECT_EQ(Storage(), nullptr);

    // Watched to its reward, the ad opens the row's chest.
    row = Stored("C", "Ing", "600");
    ASSERT_NE(row, nullptr);
    // The first ad has been used up by its showing, so another one has to be loaded.
    ASSERT_TRUE(engine.platform().ads().fill());
    row->ButtonActionVexoOpen();
    ASSERT_NE(Choice(), nullptr);
    Choice()->ButtonActionResult(true);
    // The reward comes before the close, in the order of a watched ad. After the close the chest's
    // opening screen is on top.
    ASSERT_TRUE(engine.platform().ads().earnReward());
    Frames(1);
    engine.platform().ads().close();
    Frames(2);
    ASSERT_NE(Opening(), nullptr);
    EXPECT_EQ(Opening()->mType, "AddBox");
}

} // namespace
