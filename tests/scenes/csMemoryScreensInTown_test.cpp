/*
 * Drives the town's memory screens in a running engine: the cells of the inventory tab, the detail
 * they open, and the screens that break, unseal or carve a memory. Tests that need memories in the
 * tab stock the wallet before opening it. They mostly call the screens' button handlers directly,
 * step frames where a screen needs time, and read the outcome from labels, the popup on top and
 * the wallet. The wallet is a singleton, so the tests and the screens work on the same counts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/popups/csPopupController.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "engine/ListViews.h"
#include "engine/Widgets.h"
#include "heroes/csPopupCarving.h"
#include "items/csPopupInventory_MemoryTab.h"
#include "items/csPopupMemoryDisassemble.h"
#include "items/csPopup_Inventory.h"
#include "scenes/csHouseController.h"
#include "scenes/csSceneBuilders.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "tests/state/MemoryPlayer.h"

namespace {

using Cash = links::CashWallet::CashStateType;

// The memory tab of the town inventory with its detail, breaking and unsealing screens.
class MemoryScreensInTownTest : public ::testing::Test, protected memory_player::Values {
protected:
    // The saved values go in before the scene loads, so its start-up already finds them. One frame
    // runs before the controller is looked up, and clearing the popups keeps anything the town
    // opened by itself out of Top().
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
    // Fixed steps of 1/60 second make waits predictable: 70 frames are about 1.17 seconds, 30 are
    // half a second.
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine.step(1.0f / 60);
    }
    // Presses the town's button, then switches the tab through its handler and runs a frame before
    // the rows are read. Returns null when no inventory is on top.
    csPopup_Inventory* OpenMemoryTab() {
        auto* object = engine.find("Canvas_UI/Safe/Right/Button_Inventory");
        EXPECT_TRUE(object && object->getComponent<eng::Button>()->click());
        auto* inventory = Screen<csPopup_Inventory>();
        if (inventory) inventory->ButtonActionTabMemory();
        Frames(1);
        return inventory;
    }
    eng::SceneObject* Top() { return town->mPopupController->mCurrentShowedObject.get(); }
    // Null both when no popup is up and when the top one is of another kind, so comparing the
    // result with a known screen also proves which one is on top.
    template <class T> T* Screen() { return Top() ? Top()->getComponent<T>() : nullptr; }
    // A hidden toast reads as empty, so text left over from an earlier one does not count.
    std::string Toast() {
        auto* toast = town->mPopupController->mToastMessage.get();
        return toast && toast->gameObject()->activeInHierarchy() ? toast->mMessageLabel->text : "";
    }
    static csCashItemInfoManager& Wallet() { return *csCashItemInfoManager::GetInstance(); }
    static std::string Count(const std::string& key) { return Wallet().GetItemCount(key).ToString(); }
    // Inactive rows are collected too; without them the row that hides itself on an empty tab
    // could not be examined.
    static std::vector<csPopupInventory_MemoryTab_Row*> Rows(csPopup_Inventory* inventory) {
        std::vector<csPopupInventory_MemoryTab_Row*> rows;
        for (auto* row : inventory->mMemoryScrollView->gameObject()
                             ->getComponentsInChildren<csPopupInventory_MemoryTab_Row>(true))
            rows.push_back(row);
        return rows;
    }

    eng::Engine engine;
    csHouseController* town = nullptr;
};

// Fourteen hero memories fill two rows of seven, so the unknown one, the fifteenth kind, falls
// alone into the third: 15 / 7 rounded up is 3.
TEST_F(MemoryScreensInTownTest, FifteenKindsFillThreeRowsOfSeven) {
    const char* heroes[] = {"Hero_01", "Hero_02", "Hero_05", "Hero_09", "Hero_10", "Hero_12", "Hero_21",
                            "Hero_30", "Hero_36", "Hero_40", "Hero_41", "Hero_42", "Hero_43", "Hero_44"};
    for (const char* hero : heroes)
        Wallet().SetItemCount(std::string("Memory_") + hero, BigAmount(1));
    Wallet().SetItemCount("Memory_Unknown", BigAmount(3));
    auto* inventory = OpenMemoryTab();
    ASSERT_NE(inventory, nullptr);
    ASSERT_EQ(inventory->GetMemoryKeyList().size(), 15u);
    EXPECT_EQ(inventory->mMemoryScrollView->rowCount(), 3);
    auto rows = Rows(inventory);
    // A lower bound is enough here: the view may hold more row objects than filled rows.
    ASSERT_GE(rows.size(), 3u);
    auto* last = rows[2];
    // Makes sure the third object found also draws the third row before its cells are judged.
    ASSERT_EQ(last->rowIndex(), 2);
    EXPECT_TRUE(last->gameObject()->activeSelf());
    EXPECT_TRUE(last->mItems[0]->gameObject()->activeSelf());
    EXPECT_EQ(last->mItems[0]->mMemoryKey, "Memory_Unknown");
    EXPECT_EQ(last->mItems[0]->mCountLabel->text, "x3");
    EXPECT_FALSE(last->mItems[0]->mHeroPortrait->gameObject()->activeSelf());
    // Cells 1 to 6 have no kind left to show and must hide.
    for (int i = 1; i < 7; ++i)
        EXPECT_FALSE(last->mItems[static_cast<std::size_t>(i)]->gameObject()->activeSelf()) << i;
    // A hero memory shows the hero and the icon of its grade.
    EXPECT_EQ(rows[0]->mItems[0]->mIcon->sprite, "Icon_Memory_C");
    EXPECT_EQ(rows[0]->mItems[0]->mHeroPortrait->sprite, "User_Icon_Hero_01");
    // Each cell's button reads as the memory and its hero by name, never by the hero's key.
    EXPECT_EQ(rows[0]->mItems[0]->mNameLabel->text, "Memory of Pickaxe Pete");
    EXPECT_EQ(rows[0]->mItems[0]->mNameLabel->gameObject()->parent()->name(), "Button_Show");
    EXPECT_EQ(last->mItems[0]->mNameLabel->text, "Unknown memory");
}

// With nothing held the row count is still 1, not 0; the row object hides itself instead.
TEST_F(MemoryScreensInTownTest, NoMemoriesLeaveOneRowThatHidesItself) {
    auto* inventory = OpenMemoryTab();
    ASSERT_NE(inventory, nullptr);
    EXPECT_EQ(inventory->mMemoryScrollView->rowCount(), 1);
    auto rows = Rows(inventory);
    ASSERT_FALSE(rows.empty());
    EXPECT_FALSE(rows[0]->gameObject()->activeSelf());
}

// Breaking takes the whole stock here, so both the breaking screen and the detail behind it have
// to go.
TEST_F(MemoryScreensInTownTest, BreakingTheLastMemoriesClosesTheScreenAndTheDetail) {
    Wallet().SetItemCount("Memory_Hero_19", BigAmount(4));
    auto* inventory = OpenMemoryTab();
    auto rows = Rows(inventory);
    ASSERT_FALSE(rows.empty());
    rows[0]->mItems[0]->ShowMemoryInfo();
    auto* info = inventory->mMemoryInfoPopup->getComponent<csPopupInventory_MemoryInfo>();
    ASSERT_TRUE(info->gameObject()->activeSelf());
    EXPECT_EQ(info->mNameLabel->text, "Memory of Sir Bramble");
    EXPECT_TRUE(info->mCarvingButton->activeSelf());
    EXPECT_FALSE(info->mUnsealButton->activeSelf());

    info->ButtonActionCrash();
    auto* screen = Screen<csPopupMemoryDisassemble>();
    ASSERT_NE(screen, nullptr);
    // The count starts at 1, so three presses reach the four held and the other two change
    // nothing.
    for (int i = 0; i < 5; ++i)
        screen->ButtonActionCountUp();
    EXPECT_EQ(screen->mDisassembleCount, 4) << "never above the memories held";
    EXPECT_TRUE(screen->mUpCover->activeSelf());
    EXPECT_EQ(screen->mRewardRangeLabel->text, "4 - 8");
    // One scripted draw serves the whole batch: 7 lies within 4 to 8 and becomes the chip total.
    engine.random().scriptInts({7});
    screen->ButtonActionAssemble();
    // The wallet changes at the press, before a frame of the animation has run.
    EXPECT_EQ(Count("Memory_Hero_19"), "0");
    EXPECT_EQ(Count("Memory_Chip"), "7");
    screen->ButtonActionEscape();
    EXPECT_EQ(Screen<csPopupMemoryDisassemble>(), screen) << "held while the animation plays";
    Frames(70);
    EXPECT_TRUE(screen->mRewardPanel->activeSelf());
    // With the reward shown, the same button closes the screen instead of breaking again.
    screen->ButtonActionAssemble();
    EXPECT_EQ(Screen<csPopup_Inventory>(), inventory);
    Frames(1);
    EXPECT_FALSE(info->gameObject()->activeSelf()) << "the detail of a memory no longer held hides";
}

// The draw is left unscripted, so only its bounds are checked: four memories give 4 x 3 = 12 to 4
// x 6 = 24 chips.
TEST_F(MemoryScreensInTownTest, SealedMemoriesBreakIntoThreeToSixChipsEach) {
    Wallet().SetItemCount("Memory_Unknown", BigAmount(4));
    town->mPopupController->ShowPopupMemoryDisassemble("Memory_Unknown");
    auto* screen = Screen<csPopupMemoryDisassemble>();
    ASSERT_NE(screen, nullptr);
    // The starting count of 1 is the lowest, hence the cover on the down button.
    EXPECT_TRUE(screen->mDownCover->activeSelf());
    for (int i = 0; i < 3; ++i)
        screen->ButtonActionCountUp();
    EXPECT_EQ(screen->mRewardRangeLabel->text, "12 - 24");
    screen->ButtonActionAssemble();
    const int chips = std::stoi(Count("Memory_Chip"));
    EXPECT_GE(chips, 12);
    EXPECT_LE(chips, 24);
}

// Goes through both refusals before the success: first no memory, then one gem short of the price
// of 30, then exactly enough.
TEST_F(MemoryScreensInTownTest, UnsealingGivesAHeroMemoryOfTheDrawnGrade) {
    auto* popups = town->mPopupController.get();
    popups->ShowPopupUnseal();
    auto* screen = Screen<csPopupUnseal>();
    ASSERT_NE(screen, nullptr);
    screen->ButtonActionUnseal();
    EXPECT_EQ(Toast(), LO::String("Text_1_1936"));
    Wallet().SetItemCount("Memory_Unknown", BigAmount(1));
    Wallet().SetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM, BigAmount(29));
    screen->ButtonActionUnseal();
    EXPECT_EQ(Toast(), LO::String("Text_1_371"));
    // A refused attempt must leave the memory in the wallet.
    EXPECT_EQ(Count("Memory_Unknown"), "1");

    Wallet().SetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM, BigAmount(30));
    // 6 draws "SS"; the fourth hero of that grade in table order is Hero_42.
    engine.random().scriptInts({6, 3});
    screen->ButtonActionUnseal();
    EXPECT_EQ(Count("Memory_Unknown"), "0");
    EXPECT_EQ(Count("Memory_Hero_42"), "1");
    EXPECT_EQ(Wallet().GetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM).ToString(), "0");
    EXPECT_EQ(screen->mRewardHeroKey, "Hero_42");
    // The memory is granted at once; the reveal waits for the upload, which this player never gets.
    Frames(30);
    EXPECT_FALSE(screen->mRewardPanel->activeSelf());
    // Leaving works although the reveal has not come, so a missing upload does not hold the player
    // here.
    screen->ButtonActionEscape();
    EXPECT_EQ(Screen<csPopupUnseal>(), nullptr);
}

// The carving screen must receive the hero's key, Hero_19, not the wallet key Memory_Hero_19.
TEST_F(MemoryScreensInTownTest, TheDetailCarvesAHeroMemoryIntoItsHero) {
    Wallet().SetItemCount("Memory_Hero_19", BigAmount(1));
    auto* inventory = OpenMemoryTab();
    Rows(inventory)[0]->mItems[0]->ShowMemoryInfo();
    inventory->mMemoryInfoPopup->getComponent<csPopupInventory_MemoryInfo>()->ButtonActionCarving();
    auto* carving = Screen<csPopupCarving>();
    ASSERT_NE(carving, nullptr);
    EXPECT_EQ(carving->mHeroKey, "Hero_19");
}

} // namespace
