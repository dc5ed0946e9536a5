/*
 * Runs the item screens inside a loaded town scene, mostly by clicking buttons found by path and
 * reading back labels, wallet counts and item records. The fixture loads the scene with no popup
 * showing; a test then seeds the wallet and item store, opens a screen and takes the popup on top
 * as the screen under test. Items and currency live in singletons shared by the screens and the
 * tests, so a change made directly in a store shows on an open screen only after that screen
 * redraws. Expected prices, levels and row counts are written as literal numbers, which ties the
 * tests to the game's item data.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/popups/csPopupController.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "engine/ListViews.h"
#include "engine/Widgets.h"
#include "items/csPopup_Inventory.h"
#include "items/csPopup_Inventory_List.h"
#include "items/csPopup_Inventory_List_Cell.h"
#include "items/csPopup_ItemCrash.h"
#include "items/csPopup_ItemDevelop.h"
#include "items/csPopup_ItemDevelop_List_Cell.h"
#include "items/csPopup_ItemInfo.h"
#include "items/csPopup_ItemInfo_Book.h"
#include "items/csPopup_ItemInfo_Book_Cell.h"
#include "items/csPopup_ItemInfo_Book_Detail.h"
#include "items/csPopup_ItemInfo_Book_Row.h"
#include "scenes/csHouseController.h"
#include "scenes/csSceneBuilders.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "tests/state/MemoryPlayer.h"

namespace {

using Cash = links::CashWallet::CashStateType;
using csRecordJson::Field;

// The equipment screens in the town, opened from the town's buttons as a player opens them.
class ItemScreensInTownTest : public ::testing::Test, protected memory_player::Values {
protected:
    // The order matters: the stored values are in place before the scene loads, the builders are
    // registered before a scene is loaded by name, and a frame runs before the controller is
    // fetched. Clearing the popups at the end makes Top() null, so whatever a test finds there
    // later was opened by the test itself.
    void SetUp() override {
        memory_player::Start(engine);
        SetValue("TutorialSate", "Y");
        SetValue("Popup_Attendance_NotShowToday", "Y");
        SetValue("Popup_Attendance_New_NotShowToday", "Y");
        csSceneBuilders::Register(engine);
        engine.load("SceneHouse");
        Frames(1);
        town = csHouseController::GetInstance();
        ASSERT_NE(town, nullptr);
        town->mPopupController->ClearPopup();
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine.step(1.0f / 60);
    }
    // False when the town has no object at that path or the click is not taken, so one ASSERT_TRUE
    // covers both. A true result says only that the button took the click, not that its action
    // succeeded.
    bool PressTown(const std::string& button) {
        auto* object = engine.find("Canvas_UI/Safe/Right/" + button);
        return object && object->getComponent<eng::Button>()->click();
    }
    // Accepts a null root and a missing object or button, and answers false for each, so the
    // result of a lookup can be passed in unchecked.
    static bool Press(eng::SceneObject* root, const std::string& path) {
        auto* object = root ? root->find(path) : nullptr;
        auto* button = object ? object->getComponent<eng::Button>() : nullptr;
        return button && button->click();
    }
    // Null when no popup is showing, which is how the tests check that the last screen has closed.
    eng::SceneObject* Top() { return town->mPopupController->mCurrentShowedObject.get(); }
    // Null both when nothing is showing and when the popup on top is of another type. Comparing
    // the result with a pointer kept from before therefore proves that the very same screen is on
    // top again.
    template <class T> T* Screen() { return Top() ? Top()->getComponent<T>() : nullptr; }
    // A hidden toast reads as an empty string, so comparing with "" checks that nothing was said,
    // and text left over from an earlier message does not count.
    std::string Toast() {
        auto* toast = town->mPopupController->mToastMessage.get();
        return toast && toast->gameObject()->activeInHierarchy() ? toast->mMessageLabel->text : "";
    }
    // Dereferences the singleton directly, so use it only once SetUp has run.
    static csCashItemInfoManager& Wallet() { return *csCashItemInfoManager::GetInstance(); }
    /// A town item of the kind and level, its `PID`.
    static std::string AddHouseItem(const std::string& key, const std::string& level) {
        auto* inventory = csItemInfoManager::GetInstance();
        const std::string pid =
            Field(inventory->AddItemInfo(csRecord{{"Key", key}, {"Level", level}}), "PID");
        inventory->MoveItemState(pid, "HOUSE");
        return pid;
    }
    /// The row in view, scrolled to as a player scrolls to it.
    static eng::SceneObject* Row(csPopup_Inventory* inventory, int index) {
        auto* list = inventory->mItemListView.get();
        if (!list) return nullptr;
        if (!list->rowObject(index)) list->scrollToIndex(index);
        return inventory->mItemListContainerObj->find("Row_" + std::to_string(index));
    }

    // A new fixture is built for each test, so no test sees another's engine. The town pointer is
    // borrowed from the loaded scene and is valid only after SetUp.
    eng::Engine engine;
    csHouseController* town = nullptr;
};

// Covers the row shop at its edges: one gem short, four purchases in a row, and the locked row
// that remains afterwards. The title counts items against places, seven to an owned row, so one
// row reads 0/7.
TEST_F(ItemScreensInTownTest, TheInventoryShowsItsRowsAndSellsTheNextRowForGems) {
    ASSERT_TRUE(PressTown("Button_Inventory"));
    auto* inventory = Screen<csPopup_Inventory>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->mTitleText->text, LO::UILabelString("Text_1_356") + " ( 0/7 )");
    // The first row is open with seven empty places; every further row shows the next row's price.
    auto* first = Row(inventory, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->find("Locked")->activeSelf());
    for (int k = 0; k < 7; ++k)
        EXPECT_FALSE(first->find("Place_" + std::to_string(k) + "/Content")->activeSelf());
    // Rows 1 to 4 all read 40, since a locked row shows the price of the next purchase and not a
    // price of its own.
    for (int i = 1; i < 5; ++i) {
        auto* row = Row(inventory, i);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->find("Locked")->activeSelf());
        EXPECT_EQ(row->find("Locked/Price")->getComponent<eng::Label>()->text, "40");
    }

    // One gem below the price of 40. The button of row 3 is pressed although row 1 is next in
    // line; the click is taken, but the purchase is refused with a toast and the owned count stays
    // at 1.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 39);
    ASSERT_TRUE(Press(Row(inventory, 3), "Locked/Button_BuyRow"));
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_127"));
    EXPECT_EQ(csPopup_Inventory::RowsOwned(), 1);
    Wallet().SetItemCount_Cash(Cash::CashStateType_GEM, 1000);
    // The four prices add up to 280, so 1000 gems cover them all. Reading the balance before each
    // purchase checks every price by itself, so a wrong one cannot be hidden by a correct total.
    const std::int64_t prices[] = {40, 60, 80, 100};
    for (const auto price : prices) {
        const auto before = Wallet().GetItemCount_Cash(Cash::CashStateType_GEM);
        inventory->ButtonActionBuyCell();
        EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GEM), before - BigAmount(price));
    }
    EXPECT_EQ(csPopup_Inventory::RowsOwned(), 5);
    // Five rows of seven places make 35; the title is updated by the purchases without reopening
    // the screen.
    EXPECT_EQ(inventory->mTitleText->text, LO::UILabelString("Text_1_356") + " ( 0/35 )");
    EXPECT_FALSE(Row(inventory, 4)->find("Locked")->activeSelf());
    // After the fifth row the next one costs 150, and the list keeps one locked row to buy.
    EXPECT_EQ(Row(inventory, 5)->find("Locked/Price")->getComponent<eng::Label>()->text, "150");
}

// The lower level is added first and the SS item last, so a list left in the order of adding would
// fail the index checks. The sorted order is Item_Type_100 at 0, level 7 at 1 and level 2 at 2.
TEST_F(ItemScreensInTownTest, AnInventoryCellOpensItsItemAndAMoveToBattleRedrawsTheList) {
    SetValue("OpenHeroItemButtonSlotCount", "Count_4");
    const std::string low = AddHouseItem("Item_Type_02", "2");
    const std::string high = AddHouseItem("Item_Type_02", "7");
    AddHouseItem("Item_Type_100", "1");
    ASSERT_TRUE(PressTown("Button_Inventory"));
    auto* inventory = Screen<csPopup_Inventory>();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->mTitleText->text, LO::UILabelString("Text_1_356") + " ( 3/7 )");
    // SS first; of one kind the higher level first.
    auto* row = Row(inventory, 0);
    auto* highCell = row->find("Item_" + high);
    ASSERT_NE(highCell, nullptr);
    EXPECT_EQ(highCell->getComponent<csPopup_Inventory_List_Cell>()->mCurrentIndex, 1);
    EXPECT_EQ(row->find("Item_" + low)->getComponent<csPopup_Inventory_List_Cell>()->mCurrentIndex, 2);
    EXPECT_EQ(highCell->find("Content/Level")->getComponent<eng::Label>()->text, "Lv. 7");

    ASSERT_TRUE(highCell->getComponent<eng::Button>()->click());
    auto* info = Screen<csPopup_ItemInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_TRUE(info->mIsHouseInventory);
    EXPECT_EQ(info->mToInventoryLabel->text, LO::UILabelString("Text_1_350"));
    // Despite its name, this button moves an item opened from the house inventory to "BATTLE". The
    // move also closes the item screen, which brings the same inventory object back on top.
    ASSERT_TRUE(Press(info->gameObject(), "Info/Buttons/Button_ToHouse"));
    EXPECT_EQ(Field(*csItemInfoManager::GetInstance()->GetItemInfo(high), "CURRENT_STATE"), "BATTLE");
    ASSERT_EQ(Screen<csPopup_Inventory>(), inventory);
    // A frame passes before the list is read again. The row pointer can still be used because
    // nothing has scrolled, and the moved item's name is gone from it once its cell has been
    // redrawn.
    Frames(1);
    EXPECT_EQ(inventory->mTitleText->text, LO::UILabelString("Text_1_356") + " ( 2/7 )");
    EXPECT_EQ(row->find("Item_" + high), nullptr);
}

// Compares the pooled rows with the store's full list at many scroll positions, to catch a reused
// row that keeps the name, lock or cells of the row it showed before.
TEST_F(ItemScreensInTownTest, TheItemListsRowsInViewEqualTheWholeListAtEveryScroll) {
    // 66 items over 10 owned rows (the last part full), so the view of five rows scrolls over
    // owned, part-filled, empty and locked rows.
    Wallet().SetItemCount("HouseItemInventoryCount", BigAmount(10));
    // Kinds run from 01 to 12 with a padded zero below 10, and levels from 1 to 9. For i = 20, 20
    // % 12 = 8 gives Item_Type_09 and 20 % 9 = 2 gives level 3. The two cycles have different
    // lengths, so neighbouring items differ in both kind and level.
    for (int i = 0; i < 66; ++i)
        AddHouseItem("Item_Type_" + std::string(i % 12 < 9 ? "0" : "") + std::to_string(i % 12 + 1),
                     std::to_string(i % 9 + 1));
    ASSERT_TRUE(PressTown("Button_Inventory"));
    auto* inventory = Screen<csPopup_Inventory>();
    ASSERT_NE(inventory, nullptr);
    auto* list = inventory->mItemListView.get();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->rowCount(), 11);
    // Taken once and used as the reference for all scroll positions, so the test must not add,
    // move or remove items after this point.
    const auto items = csItemInfoManager::GetInstance()->GetItemList(csItemInfoManager::ItemState_House);
    ASSERT_EQ(items.size(), 66u);

    // What row i of the whole list shows: the items 7i .. 7i + 6 of the store's list, locked past
    // the owned rows.
    auto check = [&](float scroll) {
        SCOPED_TRACE("scrolled " + std::to_string(scroll));
        list->setScrollPosition(scroll);
        const auto rows = list->visibleRows();
        ASSERT_EQ(static_cast<int>(rows.size()), list->visibleCount());
        for (const auto& [i, object] : rows) {
            SCOPED_TRACE("row " + std::to_string(i));
            // Finding the object by name must give the same object the list reports, which fails
            // if a reused row kept its old name and is found first.
            ASSERT_EQ(object, inventory->mItemListContainerObj->find("Row_" + std::to_string(i)));
            EXPECT_EQ(object->find("Locked")->activeSelf(), i >= 10);
            if (i >= 10) {
                EXPECT_EQ(object->find("Locked/Price")->getComponent<eng::Label>()->text, "400");
            }
            for (int k = 0; k < 7; ++k) {
                const int index = 7 * i + k;
                auto* cell = object->getComponent<csPopup_Inventory_List>()->mCellListContainer[k].get();
                ASSERT_NE(cell, nullptr);
                // Row 9 is the part-filled one: it covers indexes 63 to 69, so its first three
                // places hold items 63 to 65 and the other four must be empty. Row 10 is locked
                // and starts at 70, past the last item.
                if (i < 10 && index < 66) {
                    const csRecord& item = *items[static_cast<std::size_t>(index)];
                    EXPECT_EQ(cell->gameObject()->name(), "Item_" + Field(item, "PID"));
                    EXPECT_EQ(cell->mCurrentIndex, index);
                    EXPECT_TRUE(cell->mEnableBaseObject->activeSelf());
                    EXPECT_EQ(cell->mLevelText->text, "Lv. " + Field(item, "Level"));
                } else {
                    // An empty place must be reset, not just hidden: an index left over from the
                    // cell's former item would still point at that item.
                    EXPECT_EQ(cell->mCurrentIndex, -1);
                    EXPECT_FALSE(cell->mEnableBaseObject->activeSelf());
                }
            }
        }
        // A row out of view answers to no name, nor do its items.
        for (int i = 0; i < list->rowCount(); ++i)
            if (!list->rowObject(i)) {
                auto* stale = inventory->mItemListContainerObj->find("Row_" + std::to_string(i));
                EXPECT_TRUE(stale == nullptr || !stale->activeSelf()) << "row " << i;
            }
    };
    // Quarter-row steps going down and third-row steps going up stop at different part-scrolled
    // positions, and the two directions make rows enter the view from opposite ends.
    for (float scroll = 0; scroll <= list->contentHeight(); scroll += csPopup_Inventory::kItemRowHeight / 4)
        check(scroll);
    for (float scroll = list->contentHeight(); scroll >= 0; scroll -= csPopup_Inventory::kItemRowHeight / 3)
        check(scroll);
    // The view keeps only the rows in sight (and the one a part scroll shows).
    EXPECT_LE(list->pooledRowCount(), inventory->mShownRowCount + 1);

    // An item opened from a scrolled row is that row's item.
    list->scrollToIndex(8);
    auto* cell = list->rowObject(8)->getComponent<csPopup_Inventory_List>()->mCellListContainer[3].get();
    ASSERT_TRUE(cell->gameObject()->getComponent<eng::Button>()->click());
    auto* info = Screen<csPopup_ItemInfo>();
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->mPid, Field(*items[59], "PID"));
}

// With no memories owned the tab still has one row, although its key list is empty.
TEST_F(ItemScreensInTownTest, TheMemoryTabHostsOneRowAtLeast) {
    ASSERT_TRUE(PressTown("Button_Inventory"));
    auto* inventory = Screen<csPopup_Inventory>();
    ASSERT_NE(inventory, nullptr);
    inventory->ButtonActionTabMemory();
    EXPECT_TRUE(inventory->mMemoryTabBase->activeSelf());
    EXPECT_FALSE(inventory->mLegacyTabBase->activeSelf());
    EXPECT_TRUE(inventory->GetMemoryKeyList().empty());
    EXPECT_EQ(inventory->mMemoryScrollView->rowCount(), 1);

    // Leaves the tab and enters it again, so that the new counts are picked up on opening.
    // Memory_Unknown must be listed too: a key is not dropped for being unfamiliar.
    inventory->ButtonActionTabLegacy();
    Wallet().SetItemCount("Memory_Hero_02", BigAmount(2));
    Wallet().SetItemCount("Memory_Unknown", BigAmount(1));
    inventory->ButtonActionTabMemory();
    EXPECT_EQ(inventory->GetMemoryKeyList(), (std::vector<std::string>{"Memory_Hero_02", "Memory_Unknown"}));
    // The memory panel closes before the screen does.
    inventory->mMemoryInfoPopup->setActive(true);
    inventory->ButtonActionEscape();
    EXPECT_EQ(Screen<csPopup_Inventory>(), inventory);
    inventory->ButtonActionEscape();
    EXPECT_EQ(Top(), nullptr);
}

// Splits breaking into its two halves: the item is removed and the payout credited at the moment
// of confirmation, while the frames that follow only reveal the result.
TEST_F(ItemScreensInTownTest, BreakingPaysAtTheConfirmationAndHoldsTheScreenUntilTheAnimationEnds) {
    const std::string pid = AddHouseItem("Item_Type_100", "3"); // SS
    // Both balances start at zero, so the amounts checked after the break are exactly the payout.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 0);
    Wallet().SetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM, 0);
    town->mPopupController->ShowPopup_ItemInfo(pid, true);
    auto* info = Screen<csPopup_ItemInfo>();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(Press(info->gameObject(), "Info/Buttons/Button_Break"));
    auto* crash = Screen<csPopup_ItemCrash>();
    ASSERT_NE(crash, nullptr);
    // The break screen does not lie on top of the item screen. That is why closing it at the end
    // of the test leaves no popup at all, and no screen for an item that is gone.
    EXPECT_EQ(town->mPopupController->StackNames().size(), 1u);
    EXPECT_EQ(crash->mRainbowPerlabel->text, "/ 70%");
    EXPECT_EQ(crash->mRainbowCountLabel->text, " 1 - 4");

    ASSERT_TRUE(Press(crash->gameObject(), "Buttons/Button_Break"));
    auto* choice = Screen<csPopup_Choice>();
    ASSERT_NE(choice, nullptr);
    // Scripts the draws in the order the break uses them: 69 just passes the 70 percent chance,
    // 20000 is the gold, and 3 is the rainbow gem count within the 1 - 4 shown. A draw added or
    // reordered in the break would shift these values.
    engine.random().scriptInts({69, 20000, 3});
    // No frame runs between this answer and the checks below, so removal and payment cannot depend
    // on the animation.
    choice->ButtonActionResult(true);
    EXPECT_EQ(csItemInfoManager::GetInstance()->GetItemInfo(pid), nullptr);
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD), BigAmount(20000));
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM), BigAmount(3));
    EXPECT_EQ(crash->mBreakState, "Ing");
    // Escape is ignored while the state is "Ing"; the screen stays until the results have been
    // shown.
    crash->ButtonActionEscape();
    EXPECT_EQ(Screen<csPopup_ItemCrash>(), crash);

    // 70 frames are about 1.17 seconds, enough for both result panels. Another 60, about 2.17
    // seconds in all, bring the state to "End".
    Frames(70);
    EXPECT_TRUE(crash->mResultOneObj->activeSelf());
    EXPECT_EQ(crash->mOneGoldLabel->text, "20000 G");
    EXPECT_TRUE(crash->mResultTowObj->activeSelf());
    EXPECT_EQ(crash->mTowRainbowLabel->text, LO::UILabelString("Text_1_396") + " X 3");
    Frames(60);
    EXPECT_EQ(crash->mBreakState, "End");
    EXPECT_EQ(crash->mButtonActionLabel->text, LO::UILabelString("Text_1_29"));
    // The same button that starts a break closes the screen once the state is "End", as its
    // changed label shows.
    crash->ButtonActionBreak();
    EXPECT_EQ(Top(), nullptr);
}

// The lock is set after the break screen has opened, so a check made only on opening would miss
// it. The confirmation has to read the item's lock state again.
TEST_F(ItemScreensInTownTest, ALockedItemIsNotBrokenEvenWhenItsBreakScreenIsOpen) {
    const std::string pid = AddHouseItem("Item_Type_02", "1");
    town->mPopupController->ShowPopup_ItemCrash(nullptr, pid, true);
    auto* crash = Screen<csPopup_ItemCrash>();
    ASSERT_NE(crash, nullptr);
    csItemInfoManager::GetInstance()->GetItemInfo(pid)->Set("ItemLockState", "Lock");
    // Delivers the confirmation message straight to the screen, without the choice popup. The
    // empty state afterwards shows that the animation never began.
    crash->Listener("ItemBreakYes");
    EXPECT_NE(csItemInfoManager::GetInstance()->GetItemInfo(pid), nullptr);
    EXPECT_EQ(crash->mBreakState, "");
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_393"));
}

TEST_F(ItemScreensInTownTest, TheBookListsEveryItemHighestGradeFirstAndShowsTheTopValue) {
    const std::string pid = AddHouseItem("Item_Type_02", "1");
    town->mPopupController->ShowPopup_ItemInfo(pid, true);
    auto* info = Screen<csPopup_ItemInfo>();
    ASSERT_NE(info, nullptr);
    ASSERT_TRUE(Press(info->gameObject(), "Info/Buttons/Button_Book"));
    auto* book = info->mBookController.get();
    ASSERT_TRUE(book->gameObject()->activeSelf());
    const auto& keys = book->GetItemKeyList();
    ASSERT_EQ(keys.size(), csGameInfoController::GetInstance()->GetItemXmlInfo("Item").Keys().size());
    // Within a grade the keys follow text order, not number order: Item_Type_100 comes before
    // Item_Type_91 because "1" sorts before "9".
    const std::vector<std::string> ssFirst = {
        "Item_Type_100", "Item_Type_101", "Item_Type_102", "Item_Type_91", "Item_Type_92",
        "Item_Type_94",  "Item_Type_95",  "Item_Type_96",  "Item_Type_98", "Item_Type_99"};
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 10), ssFirst);
    EXPECT_EQ(keys.back(), "Item_Type_01"); // the only "C"
    // Rounds up to rows of six: 12 keys give 11 / 6 + 1 = 2 rows, and 13 give 12 / 6 + 1 = 3.
    const int rows = (static_cast<int>(keys.size()) - 1) / 6 + 1;
    EXPECT_EQ(book->mScrollView->rowCount(), rows);

    auto* row = book->mScrollView->rowObject(0);
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(Press(row, "Item_Type_100"));
    auto* page = book->mDetailPopup.get();
    ASSERT_TRUE(page->gameObject()->activeSelf());
    // 5 + 1 a level up to 10.
    EXPECT_NE(page->mDescText->text.find("<Color=#D23303FF>14</Color>"), std::string::npos);
    EXPECT_EQ(csPopup_ItemInfo_Book_Detail::MaxLevelValue("Item_Type_55"), "18.5");

    // Back closes the page, then the list, then the screen.
    info->ButtonActionEscape();
    EXPECT_FALSE(page->gameObject()->activeSelf());
    EXPECT_TRUE(book->gameObject()->activeSelf());
    info->ButtonActionEscape();
    EXPECT_FALSE(book->gameObject()->activeSelf());
    EXPECT_EQ(Screen<csPopup_ItemInfo>(), info);
    info->ButtonActionEscape();
    EXPECT_EQ(Top(), nullptr);

    // Opened on one kind alone, closing its page closes the screen.
    town->mPopupController->ShowPopup_ItemInfoBook("Item_Type_20");
    info = Screen<csPopup_ItemInfo>();
    ASSERT_NE(info, nullptr);
    // No owned item stands behind a screen opened this way, so mPid is empty. Escape must then
    // close the whole screen at once, since there is no item page to fall back to.
    EXPECT_TRUE(info->mPid.empty());
    EXPECT_TRUE(info->mBookController->mDetailPopup->gameObject()->activeSelf());
    info->ButtonActionEscape();
    EXPECT_EQ(Top(), nullptr);
}

// Builds a row by hand, so that the key list can be cut to an exact length without depending on
// the game's data.
TEST_F(ItemScreensInTownTest, BookRowsHideTheirEmptyPlaces) {
    town->mPopupController->ShowPopup_ItemInfoBook("Item_Type_20");
    auto* book = Screen<csPopup_ItemInfo>()->mBookController.get();
    // With six places to a row, row 2 starts at key 12. Of 13 keys only that last one is left for
    // it, so one cell shows and five hide.
    book->mItemKeyList = std::vector<std::string>(13, "Item_Type_01");
    auto* object = engine.createObject("Row");
    auto* made = object->addComponent<csPopup_ItemInfo_Book_Row>();
    made->mPopupController = eng::Ref<csPopup_ItemInfo_Book>(book, book->liveness());
    for (int k = 0; k < 6; ++k) {
        auto* cell = engine.createObject("Cell", object)->addComponent<csPopup_ItemInfo_Book_Cell>();
        made->mItemList.emplace_back(cell, cell->liveness());
    }
    made->Reload(2);
    int shown = 0;
    for (auto& cell : made->mItemList)
        shown += cell->gameObject()->activeSelf() ? 1 : 0;
    EXPECT_EQ(shown, 1);
    // With no keys at all the row hides its whole object, not just its cells, and this holds for
    // row 0 as well.
    book->mItemKeyList.clear();
    made->Reload(0);
    EXPECT_FALSE(object->activeSelf());
}

// Follows one item from locked through its first upgrade to its top level, checking that the price
// on the cell is the price charged.
TEST_F(ItemScreensInTownTest, DevelopmentOpensWithItsStageAndChargesItsRule) {
    ASSERT_TRUE(PressTown("Button_ItemDevelop"));
    auto* develop = Screen<csPopup_ItemDevelop>();
    ASSERT_NE(develop, nullptr);
    const auto& keys = develop->GetKeyContainer(csPopup_ItemDevelop::TabType_1);
    // Two items share a row, rounded up, so an odd last item gets a row of its own.
    EXPECT_EQ(develop->mScrollView->rowCount(), (static_cast<int>(keys.size()) + 1) / 2);
    auto* row = develop->mScrollView->rowObject(0);
    ASSERT_NE(row, nullptr);
    auto* bag = row->find("Item_01");
    ASSERT_NE(bag, nullptr);
    auto* cell = bag->getComponent<csPopup_ItemDevelop_List_Cell>();
    // Locked until its stage is cleared, or its older map flag is set.
    EXPECT_TRUE(cell->mLockBaseObj->activeSelf());
    cell->ButtonAction_OpenInfo();
    EXPECT_NE(Toast().find(LO::UILabelString("Text_1_262")), std::string::npos);
    // The flag is written behind the screen's back, so the list has to be refreshed before the
    // cell unlocks. The same cell object is redrawn in place, which keeps the pointers taken above
    // usable.
    SetValue("Map_1_1_State", "Y");
    develop->mScrollView->refresh();
    EXPECT_FALSE(cell->mLockBaseObj->activeSelf());
    EXPECT_EQ(cell->mItemPrice->text, "500");
    EXPECT_EQ(cell->mItemDescValue->text, "<Color=#322B22FF>1000 > </Color><Color=#FF5028FF>1100</Color>");

    // One gold below the price of 500: the upgrade is refused with a toast and the level stays at
    // 0.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 499);
    cell->ButtonActionUpgrade();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_121"));
    EXPECT_EQ(Wallet().GetItemCount("Item_01_Level"), BigAmount(0));
    // Pays for the first level and leaves exactly 760, which is also the price of the next one.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 500 + 760);
    const int bagBefore = csGameInfoController::GetInstance()->GetMaxGoldBagValue();
    ASSERT_TRUE(Press(bag, "Button_Upgrade"));
    EXPECT_EQ(Wallet().GetItemCount("Item_01_Level"), BigAmount(1));
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_GOLD), BigAmount(760));
    EXPECT_GT(csGameInfoController::GetInstance()->GetMaxGoldBagValue(), bagBefore);
    EXPECT_EQ(cell->mItemLevel->text, "Lv.1");
    EXPECT_EQ(cell->mItemPrice->text, "760"); // 500 + trunc(1.3 x 200)
    EXPECT_EQ(cell->mItemDescValue->text, "<Color=#322B22FF>1100 > </Color><Color=#FF5028FF>1200</Color>");

    // At the top the price reads "MAX" and the development is refused.
    Wallet().SetItemCount("Item_01_Level", BigAmount(55));
    cell->RefreshItemInfo(cell->mCurrentIndex);
    EXPECT_EQ(cell->mItemPrice->text, "MAX");
    EXPECT_EQ(cell->mItemDescValue->text, "<Color=#322B22FF>6500 > </Color><Color=#FF5028FF>6500</Color>");
    // Plenty of gold, so the refusal can only come from the level limit; its toast differs from
    // the one for too little gold.
    Wallet().SetItemCount_Cash(Cash::CashStateType_GOLD, 1000000);
    cell->ButtonActionUpgrade();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_129"));
}

// Two counters are set apart on purpose, the class plus at 3 and the item's level at 1, so the
// checks can tell which one feeds the label and price and which one feeds the charge.
TEST_F(ItemScreensInTownTest, AGradeRowShowsItsPlusCountButPaysByItsLevel) {
    for (const char* stage : {"Map_02_02"})
        SetValue(std::string("Normal_Stage_Clear_") + stage, "Y");
    Wallet().SetItemCount("Class_C_MaxLevelPlus", BigAmount(3));
    Wallet().SetItemCount("Item_07_Level", BigAmount(1));
    town->mPopupController->ShowcsPopup_ItemDevelop();
    auto* develop = Screen<csPopup_ItemDevelop>();
    ASSERT_NE(develop, nullptr);
    // Looks through the rows in view first and scrolls only if needed. At two items a row, a
    // seventh item has index 6 and sits in row 6 / 2 = 3.
    eng::SceneObject* found = nullptr;
    for (auto& [index, row] : develop->mScrollView->visibleRows())
        if (!found) found = row->find("Item_07");
    if (!found) {
        develop->mScrollView->scrollToIndex(3);
        for (auto& [index, row] : develop->mScrollView->visibleRows())
            if (!found) found = row->find("Item_07");
    }
    ASSERT_NE(found, nullptr);
    auto* cell = found->getComponent<csPopup_ItemDevelop_List_Cell>();
    EXPECT_EQ(cell->mItemLevel->text, "Lv.3");
    EXPECT_EQ(cell->mItemPrice->text, "1408"); // its shown level 3 prices 800 + trunc(1.9 x 320)
    // Too few badges: refused without a word.
    Wallet().SetItemCount_Cash(Cash::CashStateType_BADGE, 1119);
    cell->ButtonActionUpgrade();
    EXPECT_EQ(Wallet().GetItemCount("Class_C_MaxLevelPlus"), BigAmount(3));
    EXPECT_EQ(Toast(), "");
    // The charge follows the level counter: 800 + trunc(1.3 x 320) = 1216.
    Wallet().SetItemCount_Cash(Cash::CashStateType_BADGE, 1216);
    cell->ButtonActionUpgrade();
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_BADGE), BigAmount(0));
    EXPECT_EQ(Wallet().GetItemCount("Class_C_MaxLevelPlus"), BigAmount(4));
    EXPECT_EQ(Wallet().GetItemCount("Item_07_Level"), BigAmount(2));

    // The gem tab prices by its own rule.
    develop->ButtonActionUpgrade_2();
    auto* rare = develop->mScrollView->rowObject(0)->find("Item_2_01");
    ASSERT_NE(rare, nullptr);
    SetValue("Normal_Stage_Clear_Map_03_02", "Y");
    develop->mScrollView->refresh();
    EXPECT_EQ(rare->getComponent<csPopup_ItemDevelop_List_Cell>()->mItemPrice->text, "8");
}

} // namespace
