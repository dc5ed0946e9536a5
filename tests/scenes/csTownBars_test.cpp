/*
 * Presses the buttons of the town's two bottom bars, heroes and items, and checks what follows in
 * the player data, the popup stack and the toast. Heroes and countdowns are stored first, then
 * OpenTown builds the bars from them, and Press clicks a button by its path and runs one frame so
 * that the result can be read. Rewarded ads are played through the platform's ad service in the
 * order load, reward, close. The last tests hand chests to the town through BoxGet and follow them
 * into the bar's list or the extra storage.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/hud/csBottomTapController.h"
#include "battle/hud/csHeroButtonController.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "battle/hud/csHeroItemButton.h"
#include "battle/hud/csItemButtonController.h"
#include "battle/hud/csPopup_Respawn.h"
#include "core/json/JSONObject.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/PlatformAds.h"
#include "engine/Widgets.h"
#include "scenes/csHouseController.h"
#include "scenes/csHouseHeroController.h"
#include "scenes/csSceneBuilders.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/state/MemoryPlayer.h"

namespace {

using Wallet = links::CashWallet;

/// The town as the game builds it, with its bottom bars, over player data in memory.
class TownBarsTest : public ::testing::Test, protected memory_player::Values {
protected:
    void SetUp() override {
        memory_player::Start(engine);
        SetValue("TutorialSate", "Y");
        SetValue("Check_1_1_6", "Y");
        SetValue("Popup_Attendance_NotShowToday", "Y");
        SetValue("Popup_Attendance_New_NotShowToday", "Y");
        // Both bars get four slots, and the limits that later tests reach depend on this number.
        // The scene is not loaded here, so that a test can still store its heroes first.
        SetValue("OpenHeroButtonSlotCount", "Count_4");
        SetValue("OpenHeroItemButtonSlotCount", "Count_4");
        csSceneBuilders::Register(engine);
    }

    // Replaces the whole hero list, so it is called once, before OpenTown, with all the heroes a
    // test needs.
    void Heroes(const std::string& json) {
        csPlayerSecure::GetInstance()->SetJsonObject("HeroInfo", Raradivav::JSON::JSONObject::Parse(json));
    }
    csHouseController* OpenTown() {
        engine.load("SceneHouse");
        // One frame lets the freshly loaded scene start before anything is read from it.
        engine.step(1.0f / 60);
        return csHouseController::GetInstance();
    }
    // The town holds its bar under a wider type; the cast gives null if something else is there.
    static csHeroButtonController* HeroBar(csHouseController* town) {
        return dynamic_cast<csHeroButtonController*>(town->mHeroButtonController.get());
    }
    // The index is the place in the bar as shown, which is sorted by grade, and not the order in
    // which heroes were stored. A wrong index throws instead of reading past the list.
    static csHeroButtonDragDrop* Slot(csHouseController* town, int i) {
        return HeroBar(town)->mListButton.at(static_cast<std::size_t>(i)).get();
    }
    static csItemButtonController* ItemBar(csHouseController* town) {
        return dynamic_cast<csItemButtonController*>(town->mItemButtonController.get());
    }
    /// Presses the button at the path under the town's UI.
    void Press(const std::string& path) {
        // A missing, hidden or refusing button fails the test, with the path in the message. A
        // failed ASSERT here leaves this helper and not the calling test, which goes on with its
        // next line.
        auto* object = engine.find(path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(object->activeInHierarchy()) << path;
        ASSERT_TRUE(object->getComponent<eng::Button>()->click()) << path;
        engine.step(1.0f / 60);
    }
    /// A fallen hero's revive countdown on the server clock.
    static void Fallen(const std::string& key) {
        // The entry is tied to its hero by name alone: Hero_36 needs Respawn_Hero_36.
        csZavikTimeSyncManager::GetInstance()->AddTimeTableItem("Respawn_" + key, BigAmount(600));
    }
    static std::string Field(const std::string& key, const std::string& field) {
        return csPlayerInfoManager::GetInstance()->GetHeroInfo(key, field);
    }
    std::vector<std::string> Popups() { return csPopupController::CurrentStackNames(); }
    std::string Toast(csHouseController* town) {
        auto* toast = town->mPopupController->mToastMessage.get();
        // An empty string stands for no toast, so comparing with an expected message fails plainly
        // instead of crashing.
        return toast && toast->mMessageLabel ? toast->mMessageLabel->text : "";
    }
    /// The rewarded ad service with an ad loaded.
    eng::PlatformAds& ReadyAds() {
        auto& ads = engine.platform().ads();
        // Called for its effect, with the result dropped: the ads controller has to exist and get
        // a frame before an ad can be filled in.
        csVexoAdsController::GetVexoAdsController();
        engine.step(1.0f / 60);
        EXPECT_TRUE(ads.fill());
        return ads;
    }
    void WatchTheAd(eng::PlatformAds& ads) {
        // The reward comes before the closing, each with a frame of its own, as when a player
        // watches to the end.
        ASSERT_TRUE(ads.earnReward());
        engine.step(1.0f / 60);
        ads.close();
        engine.step(1.0f / 60);
    }

    eng::Engine engine;
};

// The slot's number and the path inside the slot are appended, as in 0/Info/Button_House.
constexpr const char* kSlotPath = "Canvas_UI/Safe/BottomBars/HeroPanel/Scroll/Content/Slot_";

// One hero as JSON text, waiting in a slot at level 1. The battle state is the part that tests
// vary: "Refresh" is a hurt hero and "Die" a fallen one. The text is joined as it stands, so
// callers add the commas and brackets.
std::string SlotHero(const std::string& key, const std::string& state = "Ready") {
    return R"({"Key":")" + key + R"(","State":"Slot","BattleState":")" + state + R"(","Level":"1"})";
}

TEST_F(TownBarsTest, TheTownsHeroSlotsMoveHeroesIntoTheTownUntilItIsFull) {
    // Stored as 30, 36, 09 but shown as 36, 30, 09, so the order seen below comes from the bar's
    // sorting.
    Heroes("[" + SlotHero("Hero_30") + "," + SlotHero("Hero_36") + "," + SlotHero("Hero_09") + "]");
    auto* town = OpenTown();
    ASSERT_NE(HeroBar(town), nullptr);
    ASSERT_NE(ItemBar(town), nullptr);
    ASSERT_NE(town->mBottomTapController.get(), nullptr);
    // The town places no hero on a field: its slots have no battle button.
    EXPECT_EQ(engine.find(std::string(kSlotPath) + "0/Info/Button_Battle"), nullptr);
    EXPECT_FALSE(engine.find(std::string(kSlotPath) + "0/Info/Button_LevelUp")->activeSelf());

    // The bar lists the best grade first: the SS hero, then the S, then the C.
    ASSERT_EQ(Slot(town, 0)->GetHeroKey(), "Hero_36");
    Press(std::string(kSlotPath) + "0/Info/Button_House");
    EXPECT_EQ(Field("Hero_36", "State"), "House");
    EXPECT_EQ(Field("Hero_36", "ArbeitState"), "N");
    // The move is kept in three places that must agree: the hero's own State, this stored count
    // and the town's list of walking heroes.
    EXPECT_EQ(Value("HouseHeroCount"), "Count_1");
    ASSERT_EQ(town->mHouseHeroList.size(), 1u);
    auto* walker = town->mHouseHeroList[0]->getComponent<csHouseHeroController>();
    EXPECT_EQ(walker->mHeroKey, "Hero_36");
    EXPECT_EQ(walker->mRenderingIndex, 1);
    EXPECT_EQ(Slot(town, 0)->GetHeroKey(), "Hero_30") << "the bar closes up";
    EXPECT_EQ(csPlayerInfoManager::GetInstance()->GetHouseHeroCount(), 1);

    // The same path now belongs to Hero_30, because the bar closed up when Hero_36 left.
    Press(std::string(kSlotPath) + "0/Info/Button_House");
    EXPECT_EQ(Value("HouseHeroCount"), "Count_2");
    EXPECT_EQ(town->mHouseHeroList.size(), 2u);

    // The town holds two until more places are bought.
    Press(std::string(kSlotPath) + "0/Info/Button_House");
    EXPECT_EQ(Toast(town), LO::String("Text_1_257"));
    // A refused move changes nothing: the hero stays in its slot and the town still has two.
    EXPECT_EQ(Field("Hero_09", "State"), "Slot");
    EXPECT_EQ(town->mHouseHeroList.size(), 2u);

    // Dropped on the bar, a town hero comes back to its slot.
    walker->Release(-1.0f);
    engine.step(1.0f / 60);
    EXPECT_EQ(Field("Hero_36", "State"), "Slot");
    EXPECT_EQ(Value("HouseHeroCount"), "Count_1");
    // The returning hero takes the first slot again instead of the last, so the bar is sorted anew
    // and not just extended.
    EXPECT_EQ(Slot(town, 0)->GetHeroKey(), "Hero_36");
}

TEST_F(TownBarsTest, TheTownsSlotsAndBarsOpenTheirScreensOnTheTownsPopups) {
    Heroes("[" + SlotHero("Hero_30") + "," + SlotHero("Hero_09", "Refresh") + "," +
           SlotHero("Hero_36", "Die") + "]");
    // Stored before the town opens, so that the fallen hero's countdown is there when its slot is
    // built.
    Fallen("Hero_36");
    auto* town = OpenTown();
    // Emptied first, because the checks below compare the whole stack with a single screen.
    town->mPopupController->ClearPopup();
    const auto opens = [&](const std::string& path, const std::string& screen) {
        Press(path);
        EXPECT_EQ(Popups(), std::vector<std::string>{screen}) << path;
        auto* shown = town->mPopupController->mCurrentShowedObject.get();
        // Cleared after each screen too, so the next press starts from an empty stack.
        town->mPopupController->ClearPopup();
        return shown;
    };
    // In the bar's order: the fallen SS hero, the ready S hero, the hurt C hero.
    opens(std::string(kSlotPath) + "1/Info/Button_Info", "Popup_HeroBook_New");
    // Three heroes fill slots 0 to 2 of the four, so slot 3 is the empty one with a recruit
    // button.
    opens(std::string(kSlotPath) + "3/Empty/Button_HeroBuy", "Popup_HeroRecruit_New");
    opens("Canvas_UI/Safe/BottomBars/HeroPanel/Button_HeroBuy", "Popup_HeroRecruit_New");

    // A hurt C hero heals for 1000 gold; a fallen SS hero revives for 2 gems.
    Press(std::string(kSlotPath) + "2/Info/Button_Heal");
    auto* heal = town->mPopupController->mCurrentShowedObject->getComponent<csPopup_Respawn>();
    ASSERT_NE(heal, nullptr);
    EXPECT_EQ(heal->mType, "Gold");
    EXPECT_EQ(heal->mPrice, 1000);
    town->mPopupController->ClearPopup();
    Press(std::string(kSlotPath) + "0/Die/Button_Respawn");
    auto* revive = town->mPopupController->mCurrentShowedObject->getComponent<csPopup_Respawn>();
    ASSERT_NE(revive, nullptr);
    EXPECT_EQ(revive->mType, "Gem");
    EXPECT_EQ(revive->mPrice, 2);

    // The revive is paid in the town too.
    csCashItemInfoManager::GetInstance()->AddItemCount_Cash(Wallet::CashStateType_GEM, BigAmount(5), true);
    revive->ButtonActionRespawn();
    engine.step(1.0f / 60);
    EXPECT_EQ(Field("Hero_36", "BattleState"), "Ready");
    town->mPopupController->ClearPopup();

    // The item tab takes the "new" mark away; the storage button asks for the storage first.
    town->mTapItemNewObj->setActive(true);
    // The bar counts its tabs from zero, so the item tab is index 1. It also has to be open before
    // the storage button inside its panel can be pressed.
    Press("Canvas_UI/Safe/BottomBars/Tabs/Tab_Item");
    EXPECT_FALSE(town->mTapItemNewObj->activeSelf());
    EXPECT_EQ(town->mBottomTapController->GetSelectIndex(), 1);
    Press("Canvas_UI/Safe/BottomBars/ItemPanel/Button_AddBox");
    EXPECT_EQ(Toast(town), LO::String("Text_1_385"));
    // The storage is not owned here, so the button answers with a message and the shop. Once
    // GetIncentiveState_12 is "Y", as in later tests, ButtonActionAddBox opens the storage itself.
    EXPECT_EQ(Popups(), std::vector<std::string>{"Popup_Shop"});
}

TEST_F(TownBarsTest, AdsWatchedInTheTownReviveTheSlotsHeroAndOpenTheSlotsChest) {
    Heroes("[" + SlotHero("Hero_09", "Die") + "]");
    // Put into the list before the town opens, so the item bar is built with this chest in its
    // first slot. "Ready" means that its opening has not started.
    csGameInfoController::GetInstance()->AddItemInfo("Box", csRecord{{"Key", "Box_1_1"},
                                                                     {"Class", "C"},
                                                                     {"Top", "box_D_2"},
                                                                     {"Bottom", "box_D_1"},
                                                                     {"EndTime", "60"},
                                                                     {"OpenState", "Ready"},
                                                                     {"StartServerTime", "0"},
                                                                     {"OpenIngTime", "0"},
                                                                     {"Name", "Red"}});
    Fallen("Hero_09");
    auto* town = OpenTown();
    town->mPopupController->ClearPopup();
    auto& ads = ReadyAds();

    Press(std::string(kSlotPath) + "0/Die/Button_Respawn");
    auto* revive = town->mPopupController->mCurrentShowedObject->getComponent<csPopup_Respawn>();
    ASSERT_NE(revive, nullptr);
    revive->ButtonActionVexoAdd();
    WatchTheAd(ads);
    // No gems were added to the wallet here, so it is the ad's reward that revives the hero.
    EXPECT_EQ(Field("Hero_09", "BattleState"), "Ready");
    town->mPopupController->ClearPopup();

    // The first ad has been used up by the revive; the chest needs another one loaded.
    ASSERT_TRUE(ads.fill());
    Press("Canvas_UI/Safe/BottomBars/Tabs/Tab_Item");
    auto* chest = ItemBar(town)->mListButton.at(0).get();
    ASSERT_EQ(chest->mMode, "Box");
    chest->ButtonActionVexoOpen();
    // Opening may ask for a yes first. If a choice dialog is up it is accepted, and otherwise the
    // ad simply goes ahead.
    if (auto* choice = town->mPopupController->mCurrentShowedObject.get())
        if (auto* dialog = choice->getComponent<csPopup_Choice>()) dialog->ButtonActionResult(true);
    WatchTheAd(ads);
    EXPECT_EQ(Value("VexoAddBoxOpenCount"), "Count_9");
    EXPECT_EQ(Popups(), std::vector<std::string>{"Popup_ChestOpen"}) << "the chest opens at once";
    town->mPopupController->ClearPopup();

    // A chest of the extra storage opens from the storage on top of the stack.
    SetValue("GetIncentiveState_12", "Y");
    // With the storage owned, the chest goes there and not into the bar, as the count of one in
    // mAddBoxContainer confirms.
    ASSERT_TRUE(town->BoxGet(nullptr, "B", 2, "Green", false));
    ASSERT_EQ(csGameInfoController::GetInstance()->mAddBoxContainer.size(), 1u);
    town->ButtonActionAddBox();
    ASSERT_EQ(Popups(), std::vector<std::string>{"Popup_AddBoxSlot"});
    // Stands in for the state left by an ad started from the storage: what the ad was for, which
    // list the chest is in and its row, counted from zero. VexoAddEnd has to find the chest from
    // these values alone, so they are set before it is called.
    SetValue("VexoAddState", "BoxOpen");
    SetValue("VexoAddBoxType", "AddBox");
    SetValue("VexoAddBoxOpenListIndex", "Index_0");
    town->VexoAddEnd();
    // The stack is listed from the bottom up: the storage stays open beneath the chest.
    EXPECT_EQ(Popups(), (std::vector<std::string>{"Popup_AddBoxSlot", "Popup_ChestOpen"}));
}

/// The chest record the town filed last, from the list it went into.
csRecord LastChest(const std::string& list) {
    const auto chests = csGameInfoController::GetInstance()->GetItemTypeList(list);
    return chests.empty() ? csRecord{} : *chests.back();
}

// A field that is absent gives "(none)", which keeps it apart from a field that is there but
// empty.
std::string Of(const csRecord& record, const char* field) {
    const std::string* value = record.Find(field);
    return value ? *value : std::string("(none)");
}

TEST_F(TownBarsTest, ChestsReachingTheTownAreFiledWithTheirClassesPicturesAndOpenTimes) {
    auto* town = OpenTown();
    struct Case {
        const char* grade;
        bool noTime;
        const char *key, *top, *bottom, *endTime;
    };
    // The key is made of the number passed to BoxGet and a number for the class: class A with 10
    // gives Box_10_3. The noTime flag turns the open time of S into 0. D_E has no EndTime field at
    // all, and PVP has 0 even without the flag; it shares the key of C but has its own pictures.
    const Case cases[] = {
        {"C", false, "Box_10_1", "box_D_2", "box_D_1", "60"},
        {"A", false, "Box_10_3", "box_B_2", "box_B_1", "1800"},
        {"S", true, "Box_10_4", "box_A_2", "box_A_1", "0"},
        {"D_E", false, "Box_10_7", "box_A_2", "box_A_1", "(none)"},
        {"PVP", false, "Box_10_1", "box_P_2", "box_P_1", "0"},
    };
    for (const auto& c : cases) {
        // Emptied for each case because the bar holds four chests and there are five cases; the
        // last one would find no room.
        csGameInfoController::GetInstance()->mBoxContainer.clear();
        // Lowered each time, so that finding it raised afterwards proves that this chest raised
        // it.
        town->mTapItemNewObj->setActive(false);
        ASSERT_TRUE(town->BoxGet(nullptr, c.grade, 10, "Red", c.noTime)) << c.grade;
        const csRecord chest = LastChest("Box");
        EXPECT_EQ(Of(chest, "Key"), c.key) << c.grade;
        EXPECT_EQ(Of(chest, "Top"), c.top) << c.grade;
        EXPECT_EQ(Of(chest, "Bottom"), c.bottom) << c.grade;
        EXPECT_EQ(Of(chest, "EndTime"), c.endTime) << c.grade;
        EXPECT_EQ(Of(chest, "OpenState"), "Ready") << c.grade;
        EXPECT_EQ(Of(chest, "Name"), "Red") << c.grade;
        EXPECT_EQ(Of(chest, "Class"), c.grade) << c.grade;
        EXPECT_TRUE(town->mTapItemNewObj->activeSelf()) << c.grade;
    }
    EXPECT_FALSE(town->BoxGet(nullptr, "Z", 10, "Red", false)) << "a class without pictures";
    // The list holds two pictures and then an ending like those of the keys above, such as the _4
    // of Box_10_4. An unknown class gives an empty list, and BoxGet refuses the chest.
    EXPECT_EQ(csHouseController::SettingImage("Q"), (std::vector<std::string>{"box_Y_1", "box_Y_2", "_5"}));
    EXPECT_TRUE(csHouseController::SettingImage("Z").empty());

    // With automatic opening the chest starts at once.
    SetValue("BoxAutoOpenState", "Y");
    // The setting is read when a chest arrives, so storing it just before is enough: the new chest
    // begins as "Ing" where the earlier ones were "Ready".
    ASSERT_TRUE(town->BoxGet(nullptr, "B", 3, "Green", false));
    EXPECT_EQ(Of(LastChest("Box"), "OpenState"), "Ing");
}

TEST_F(TownBarsTest, AChestGoesToTheStorageWhileItHasRoomThenToTheBarAndIsRefusedWhenBothAreFull) {
    auto* town = OpenTown();
    auto* lists = csGameInfoController::GetInstance();
    // Owning the storage gives one extra row, and that row is filled before the bar.
    SetValue("GetIncentiveState_12", "Y");
    ASSERT_TRUE(town->BoxGet(nullptr, "C", 1, "Red", false));
    EXPECT_EQ(lists->mAddBoxContainer.size(), 1u);

    // The storage's one row is taken; the bar of 4 holds 2 chests and 1 worn item.
    lists->mBoxContainer.clear();
    ASSERT_TRUE(town->BoxGet(nullptr, "C", 1, "Red", false));
    ASSERT_TRUE(town->BoxGet(nullptr, "C", 1, "Red", false));
    // A worn item takes up a place in the same bar as the chests, so 2 chests and 1 item leave one
    // of the 4 places free.
    csItemInfoManager::GetInstance()->AddItemInfo(
        csRecord{{"Key", "Item_Type_1"}, {"Level", "1"}, {"ItemState", "Battle"}});
    ASSERT_EQ(csItemInfoManager::GetInstance()->GetItemCount(csItemInfoManager::ItemState_Battle), 1);
    ASSERT_TRUE(town->BoxGet(nullptr, "C", 1, "Red", false));
    // This chest takes the last place: 3 chests and 1 worn item make 4.
    EXPECT_EQ(lists->mBoxContainer.size(), 3u);
    EXPECT_EQ(ItemBar(town)->mListButton.at(2)->mMode, "Box") << "the bar shows the chest";

    // With both places full the refusal shows in three ways: the result is false, a toast explains
    // it, and the list still has 3 chests, so nothing was filed halfway.
    EXPECT_FALSE(town->BoxGet(nullptr, "C", 1, "Red", false));
    EXPECT_EQ(Toast(town), LO::UILabelString("Text_1_122"));
    EXPECT_EQ(lists->mBoxContainer.size(), 3u);
}

} // namespace
