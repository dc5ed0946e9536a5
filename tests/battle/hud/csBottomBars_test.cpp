/*
 * Drives the battle scene's bottom bars as a player would, with drags, button actions and passing
 * engine time, and checks what the labels, stored values and field show afterwards. The fixture
 * loads the scene with six slotted heroes and eight open slots. Tests then change settings,
 * roster, wallet or inventory and either ask a bar to redraw or rely on the stores' change
 * notices. Tables of cases run in order within one scene, so what one case leaves behind is the
 * next one's start unless the loop resets it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/flow/csMainGameController.h"
#include "battle/flow/csStageController.h"
#include "battle/hud/csAddBoxList.h"
#include "battle/hud/csAddBoxPopupController.h"
#include "battle/hud/csBottomBarTemplates.h"
#include "battle/hud/csBottomTapController.h"
#include "battle/hud/csHeroButtonController.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "battle/hud/csHeroItemButton.h"
#include "battle/hud/csItemButtonController.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBase.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/links/ChangeNotices.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csToastMessage.h"
#include "core/settings/csStaticGameSetting.h"
#include "core/text/LO.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Input.h"
#include "engine/PointerEvent.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;
using Gold = links::CashWallet::CashStateType;

// Six heroes serve two checks: against eight open slots they leave two empty, hence the "(6/8)"
// counters, and they are one more than the field takes, so the last drag of the placement test is
// refused.
const std::vector<std::string> kHeroes = {"Hero_01", "Hero_02", "Hero_05", "Hero_09", "Hero_10", "Hero_12"};

/// A hero figure for the tests alone: the unit with its animation driver and a body the finger
/// can pick up, as the hero templates of the game carry.
eng::SceneObject* TestHero(eng::Engine& engine, eng::SceneObject* parent) {
    auto* root = engine.createObject("TestHero", parent);
    root->setTag("hero");
    auto* hero = root->addComponent<csHeroBase>();
    auto* animation = root->addComponent<csHeroAnimation>();
    hero->mAnimation = animation;
    auto* body = root->addComponent<eng::BoxCollider2D>();
    body->isTrigger = true;
    // The box is 1.6 high and its centre sits 0.8 above the root, so it spans from the hero's feet
    // up to 1.6. A finger placed slightly above the root position therefore hits it.
    body->size = {1.2f, 1.6f};
    body->offset = {0, 0.8f};
    return root;
}

// Fixture that prepares roster, slots and settings, loads the scene and keeps the bar and the main
// controller at hand. The helpers below turn stored text and screen state into values a test can
// compare directly.
class BottomBarsTest : public BattleFlowTest {
protected:
    void SetUp() override {
        BattleFlowTest::SetUp();
        // Templates, hero figures, open slots and the roster are put in place before the scene
        // loads, so the bars find them when they first bind. The first test reads "(6/8)" without
        // asking for a redraw, which depends on this order.
        csPopupTemplates::RegisterCore(engine);
        battleplay::RegisterHeroFigures(engine, TestHero);
        battleplay::OpenHeroSlots(8);
        SetValue("OpenHeroItemButtonSlotCount", "Count_4");
        SetValue("MapOpenCount", "Count_2");
        battleplay::SlotHeroes(kHeroes, "1");
        battleplay::LoadBattleScene(engine, 2);
        main = csMainGameController::GetInstance();
        ASSERT_NE(main, nullptr);
        bar = engine.find("Canvas_UI/Bottom/HeroPanel")->getComponent<csHeroButtonController>();
        ASSERT_NE(bar, nullptr);
        stage = csStageController::GetInstance();
    }

    // Queued pointer input is given in screen coordinates, while the tests think in field units.
    // The point is taken at z = 0 and projected through the main camera.
    eng::Vec2 Screen(float x, float y) {
        const eng::Vec3 p = eng::Camera::main(engine)->worldToScreenPoint({x, y, 0});
        return {p.x, p.y};
    }
    /// The slot of this hero in the bar.
    csHeroButtonDragDrop* Slot(const std::string& key) { return battleplay::HeroSlot(*bar, key); }
    /// A finger goes down on the slot, moves up to the field point and lets go there.
    void DragSlot(csHeroButtonDragDrop* slot, float x, float y) {
        auto& input = engine.input();
        // The press starts at y -0.9, below the field and straight under the target, so the finger
        // travels vertically and x stays the same throughout the drag.
        const eng::Vec2 start = Screen(x, -0.9f);
        input.queuePointerDown(start);
        Frames(1);
        // The press is handed to the slot directly as well as queued as input. The moves and the
        // release that follow go through the input queue alone, so the slot has to follow the
        // finger from there by itself.
        slot->Listener("OnPointerDown", eng::PointerEventData{0, start, start, {}, slot->gameObject()});
        for (int k = 1; k <= 4; ++k) {
            // The way is split into four equal steps with a frame after each: k = 1 is a quarter
            // of the path and k = 4 is exactly the target. The slot thus sees positions in between
            // and not one jump.
            input.queuePointerMove(start + (Screen(x, y) - start) * (static_cast<float>(k) / 4));
            Frames(1);
        }
        // Over the field the hero's icon follows the finger on the darkened screen.
        const bool overField = y > -0.2f;
        // mBattleState tells whether the slot may send its hero out; it is false while the hero
        // fights, waits or is dead. It is read before the finger lifts, because a successful drop
        // changes it.
        EXPECT_EQ(slot->mCharacterDrag->activeSelf(), overField && slot->mBattleState);
        EXPECT_EQ(slot->mBlackPanel->activeSelf(), overField && slot->mBattleState);
        input.queuePointerUp(Screen(x, y));
        Frames(2);
    }
    // Gives the toast's text only while the toast is visible in the scene; a missing or hidden one
    // reads as no message. A test can therefore check for silence and for a certain message with
    // the same comparison.
    std::string Toast() {
        auto* toast = main->mPopupController->mToastMessage.get();
        return toast && toast->gameObject()->activeInHierarchy() ? toast->mMessageLabel->text : "";
    }
    // Counts are stored as text with a prefix: "Count_8" has its first six characters cut and
    // gives 8. Text without the prefix gives 0. The prefix with no number behind it would make
    // std::stoi throw.
    static int Count(const std::string& key) {
        const std::string text = Value(key);
        return text.rfind("Count_", 0) == 0 ? std::stoi(text.substr(6)) : 0;
    }
    // The tests meet five states here: "Ready" in the slot, "Battle" on the field, "BattleReady"
    // for the short wait after a return at full HP, "Refresh" while a hurt hero recovers, and
    // "Die" during the death countdown.
    static std::string BattleState(const std::string& key) {
        return csPlayerInfoManager::GetInstance()->GetHeroInfo(key, "BattleState");
    }
    csHeroBase* OnField(const std::string& key) { return battleplay::HeroOnField(*stage, key); }

    // Plain pointers to components that belong to scene objects. They do not follow a destroy or a
    // new scene load, so a test that does either must look up what it needs again.
    csMainGameController* main = nullptr;
    csHeroButtonController* bar = nullptr;
};

TEST_F(BottomBarsTest, TheBarBindsTheSlotHeroesThenEmptySlotsThenTheSlotOnSale) {
    EXPECT_EQ(bar->mCountLabel->text, "(6/8)");
    // Roster order, as the roster keeps its slot heroes.
    const auto order = csPlayerInfoManager::GetInstance()->GetSlotHeroListJO();
    ASSERT_EQ(order.size(), kHeroes.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        auto* slot = bar->mListButton[i].get();
        EXPECT_EQ(slot->GetHeroKey(), order[i]);
        EXPECT_TRUE(slot->mInfoObj->activeSelf());
        EXPECT_EQ(slot->mStateLabel->text, LO::UILabelString("Text_1_4"));
    }
    // With six heroes and eight open slots, indices 6 and 7 are open but unoccupied, index 8 is
    // the ninth slot and is for sale, and index 9 stays hidden because one slot is offered at a
    // time.
    EXPECT_TRUE(bar->mListButton[6]->mEmptyObj->activeSelf());
    EXPECT_TRUE(bar->mListButton[7]->mEmptyObj->activeSelf());
    EXPECT_TRUE(bar->mListButton[8]->mCloseObj->activeSelf());
    // Eight open slots: 8 × 2500 − 9500 gold for the ninth.
    EXPECT_EQ(bar->mListButton[8]->mPriceLabel->text, "10500 G");
    EXPECT_FALSE(bar->mListButton[9]->gameObject()->activeSelf());
    // Room for the slot on sale: nine cells and eight gaps.
    const float width = bar->mScrollView->content->getComponent<eng::UiRect>()->sizeDelta.x;
    EXPECT_FLOAT_EQ(width, 9 * csBottomBarTemplates::kCellWidth + 8 * csBottomBarTemplates::kSpacing);
    // A hero with no stored HP shows full HP and gets 100 stored.
    EXPECT_EQ(Value("CurrentHp_Hero_01"), "Hp_100");
}

TEST_F(BottomBarsTest, DraggingSlotsPlacesAtMostFiveHeroesEachOnceInsideTheField) {
    // expectedX matters only when placed is true. countAfter is a running total, since the heroes
    // placed by earlier cases stay on the field.
    struct Case {
        const char* hero;
        float x, y;
        bool placed;
        float expectedX;
        int countAfter;
        const char* toast;
    };
    // A drop beyond an edge still places the hero, moved to 0.001 inside that edge: x 9.0 ends at
    // right - 0.001 and x -9.0 at left + 0.001.
    const float left = csStaticGameSetting::ATTACK_FIELD_X_LEFT();
    const float right = csStaticGameSetting::ATTACK_FIELD_X_RIGHT();
    // The order matters. Hero_02 comes twice, because its first drop fails and must leave it free
    // to be dragged again. Hero_12 comes last, when five heroes already stand on the field, so it
    // is refused for the limit and not for its position.
    const Case cases[] = {
        {"Hero_01", 0.5f, 0.4f, true, 0.5f, 1, ""},
        // Dropped at or below the field's lower edge: nothing, the drag image hides.
        {"Hero_02", 0.2f, -0.3f, false, 0, 1, ""},
        {"Hero_02", 9.0f, 0.4f, true, right - 0.001f, 2, ""},
        {"Hero_05", -9.0f, 0.4f, true, left + 0.001f, 3, ""},
        {"Hero_09", 0.0f, 0.4f, true, 0.0f, 4, ""},
        {"Hero_10", -0.5f, 0.4f, true, -0.5f, 5, ""},
        {"Hero_12", 0.3f, 0.4f, false, 0, 5, "Text_1_125"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.hero) + " at " + std::to_string(c.x) + "," + std::to_string(c.y));
        auto* slot = Slot(c.hero);
        ASSERT_NE(slot, nullptr);
        DragSlot(slot, c.x, c.y);
        auto* hero = OnField(c.hero);
        EXPECT_EQ(hero != nullptr, c.placed);
        if (hero) {
            EXPECT_FLOAT_EQ(hero->gameObject()->position().x, c.expectedX);
            EXPECT_EQ(BattleState(c.hero), "Battle");
            // The slot must hold the very unit that stands on the field, not merely one with the
            // same key.
            EXPECT_EQ(slot->mHeroBase.get(), hero);
            EXPECT_GT(hero->mMaxHp, 0);
            EXPECT_NE(hero->mProgressController.get(), nullptr);
        }
        EXPECT_EQ(Count("BattleHeroCount"), c.countAfter);
        // The first character of the expected key decides the comparison: with no key no toast may
        // be visible, otherwise the toast must carry the label text looked up for that key.
        EXPECT_EQ(Toast(), *c.toast ? LO::UILabelString(c.toast) : "");
        EXPECT_FALSE(slot->mCharacterDrag->activeSelf());
    }
    EXPECT_EQ(stage->mHeroObj.size(), 5u);
    // The refused hero keeps its state, so it can be sent as soon as there is room.
    EXPECT_EQ(BattleState("Hero_12"), "Ready");
}

// A second press of the battle button would take the hero back from the field, so the repeated
// placement is requested through HeroBattle directly.
TEST_F(BottomBarsTest, AHeroAlreadyOnTheFieldIsNotPlacedAgain) {
    auto* slot = Slot("Hero_01");
    slot->ButtonActionBattle();
    ASSERT_NE(OnField("Hero_01"), nullptr);
    // The slot is in battle now; asked to place again (as a second drag would) it places nothing.
    slot->HeroBattle(0.2f, false);
    EXPECT_EQ(stage->mHeroObj.size(), 1u);
    EXPECT_EQ(Count("BattleHeroCount"), 1);
    // This refusal is silent, unlike the one for a full field, which shows a toast.
    EXPECT_EQ(Toast(), "");
}

TEST_F(BottomBarsTest, AHeroLetGoOverTheBarLeavesTheFieldAndWaitsInItsSlot) {
    auto* slot = Slot("Hero_02");
    DragSlot(slot, 0.3f, 0.4f);
    // A second hero goes onto the field to show that only the one picked up leaves: the count must
    // drop from 2 to 1 and Hero_05 must stay.
    DragSlot(Slot("Hero_05"), -0.3f, 0.4f);
    auto* hero = OnField("Hero_02");
    ASSERT_NE(hero, nullptr);
    hero->mIsPlay = true;
    ASSERT_EQ(Count("BattleHeroCount"), 2);

    // The finger picks the hero up on the field and lets it go over the hero bar.
    auto& input = engine.input();
    const eng::Vec3 at = hero->gameObject()->position();
    // The press aims at the unit's present position plus 0.1, which lies inside its body box, and
    // not at the point where it was dropped.
    input.queuePointerDown(Screen(at.x, at.y + 0.1f));
    Frames(1);
    // y -0.5 is below the field's lower edge, so letting go here counts as giving the hero back to
    // the bar.
    input.queuePointerMove(Screen(at.x, -0.5f));
    Frames(1);
    input.queuePointerUp(Screen(at.x, -0.5f));
    Frames(2);

    EXPECT_EQ(OnField("Hero_02"), nullptr);
    EXPECT_NE(OnField("Hero_05"), nullptr);
    EXPECT_EQ(Count("BattleHeroCount"), 1);
    // Back at full HP: a short wait before it may go again.
    EXPECT_EQ(BattleState("Hero_02"), "BattleReady");
    EXPECT_FALSE(slot->mBattleState);
    EXPECT_EQ(slot->mUnderStateLabel->text, "3" + LO::UILabelString("Text_1_349"));
    // 3.5 s covers the three-second wait with some slack.
    engine.run(3.5f);
    EXPECT_EQ(BattleState("Hero_02"), "Ready");
    EXPECT_TRUE(slot->mBattleState);
}

TEST_F(BottomBarsTest, TheSlotsBattleButtonTakesAHurtHeroBackToRecover) {
    auto* slot = Slot("Hero_01");
    slot->ButtonActionBattle();
    auto* hero = OnField("Hero_01");
    ASSERT_NE(hero, nullptr);
    hero->SetCurrentHp(hero->mMaxHp * 0.5);
    // The slot follows the unit's HP while it fights.
    EXPECT_FLOAT_EQ(slot->mInfoHpProgressbar->fillAmount(), 0.5f);
    // The label shows current and maximum HP as whole numbers with the current one in larger type.
    // With a maximum of 120, half HP reads 60 inside the size tag, followed by /120.
    EXPECT_EQ(slot->mInfoHpLabel->text, "<Size=22>" + std::to_string(static_cast<int>(hero->mMaxHp / 2)) +
                                            "</Size>/" + std::to_string(static_cast<int>(hero->mMaxHp)));
    // The same button works both ways: it sent the hero out above and now calls it back. Because
    // the hero is hurt, it goes to "Refresh" with the heal button shown, not into the short wait
    // that follows a return at full HP.
    slot->ButtonActionBattle();
    Frames(1);
    EXPECT_EQ(OnField("Hero_01"), nullptr);
    EXPECT_EQ(Count("BattleHeroCount"), 0);
    EXPECT_EQ(BattleState("Hero_01"), "Refresh");
    EXPECT_TRUE(slot->mHealButtonObj->activeSelf());
    // Stored HP is a percentage of the maximum, not a number of points: 60 of 120 is kept as 50.
    // The first tick below brings 63 points, which is 63 / 120 = 52.5 percent.
    EXPECT_EQ(Value("CurrentHp_Hero_01"), "Hp_50");

    // 3 HP a second in the bar: 60 of 120 becomes 63 after the first tick, full after twenty.
    engine.run(1.05f);
    EXPECT_EQ(Value("CurrentHp_Hero_01"), "Hp_52.5");
    EXPECT_EQ(slot->mInfoHpLabel->text, "<Size=22>63</Size>/120");
    // Together with the 1.05 s above this makes 20.55 s, enough for twenty ticks: 60 + 20 × 3 =
    // 120. At full HP the hero leaves recovery and may be sent again.
    engine.run(19.5f);
    EXPECT_EQ(BattleState("Hero_01"), "Ready");
    EXPECT_EQ(Value("CurrentHp_Hero_01"), "Hp_100");
    EXPECT_TRUE(slot->mBattleState);
}

TEST_F(BottomBarsTest, AFallenHeroShowsItsCountdownUntilRevived) {
    auto* slot = Slot("Hero_01");
    slot->ButtonActionBattle();
    auto* hero = OnField("Hero_01");
    ASSERT_NE(hero, nullptr);
    // Damage of twice the maximum kills the hero whatever its HP is at that moment.
    hero->SubHp(hero->mMaxHp * 2);
    engine.run(1);
    EXPECT_EQ(OnField("Hero_01"), nullptr);
    EXPECT_EQ(BattleState("Hero_01"), "Die");
    EXPECT_TRUE(slot->mDieObj->activeSelf());
    EXPECT_FALSE(slot->mBattleState);
    // Its row's 20 s death time counts down on the server clock.
    EXPECT_EQ(slot->mTimeLabel->text.substr(0, 3), "00:");
    EXPECT_NE(slot->mTimeLabel->text, "00:00");
    // The all-heroes revive brings back the fallen one and leaves a hero on the field fighting.
    Slot("Hero_02")->ButtonActionBattle();
    ASSERT_NE(OnField("Hero_02"), nullptr);
    main->AllHeroRespawn();
    EXPECT_EQ(BattleState("Hero_02"), "Battle");
    EXPECT_FALSE(Slot("Hero_02")->mBattleState);
    EXPECT_EQ(BattleState("Hero_01"), "Ready");
    EXPECT_EQ(Value("CurrentHp_Hero_01"), "Hp_100");
    EXPECT_TRUE(slot->mInfoObj->activeSelf());
    EXPECT_TRUE(slot->mBattleState);
}

TEST_F(BottomBarsTest, NobodyLeavesTheFieldWhileASpecialMapBattleRuns) {
    auto* slot = Slot("Hero_01");
    slot->ButtonActionBattle();
    // With this map in battle, the press that would normally call the hero back has to leave the
    // unit and the count as they were and only show a message.
    SetValue("MapState_6", "Battle");
    slot->ButtonActionBattle();
    EXPECT_NE(OnField("Hero_01"), nullptr);
    EXPECT_EQ(Count("BattleHeroCount"), 1);
    // This message is compared as literal text and not through a label key, unlike the other
    // toasts checked here.
    EXPECT_EQ(Toast(), "Heroes cannot leave the field during Devil Map.");
}

TEST_F(BottomBarsTest, ASlotIsSoldOnlyForEnoughGoldCheckedAgainOnYes) {
    struct Case {
        const char* name;
        int open;
        int gold;
        int goldAtYes; // the gold when the player says yes; -1: no dialog expected
        const char* toast;
        int openAfter;
        int goldAfter;
    };
    // The price grows with the open slots as open × 2500 - 9500: four open slots give 500 and five
    // give 3000. So 800 gold leaves 300, 499 is one short, and exactly 3000 is enough and leaves
    // 0.
    const Case cases[] = {
        {"the fifth slot for 500", 4, 800, 800, "", 5, 300},
        {"too little money", 4, 499, -1, "Text_1_121", 4, 499},
        {"money spent while the dialog was open", 4, 800, 100, "Text_1_121", 4, 100},
        {"the sixth slot for 3000", 5, 3000, 3000, "", 6, 0},
        {"twelve slots already", 12, 99999, -1, "Text_1_123", 12, 99999},
    };
    auto* wallet = csCashItemInfoManager::GetInstance();
    // Four heroes: the slot on sale follows the unlocked ones.
    csPlayerInfoManager::GetInstance()->RemoveHero("Hero_10");
    csPlayerInfoManager::GetInstance()->RemoveHero("Hero_12");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The dialog and the toast of the previous case are cleared first; otherwise this case
        // could find the old dialog or read the old message as its own result.
        main->mPopupController->ClearPopup();
        main->mPopupController->ShowToastMessage("", 0);
        // The flags of the twelve slots and the count are rewritten together so that they agree.
        // An earlier case may have opened one slot more than this one starts with.
        for (int i = 0; i < 12; ++i)
            SetValue("OpenHeroButtonSlot_" + std::to_string(i), i < c.open ? "Y" : "");
        SetValue("OpenHeroButtonSlotCount", "Count_" + std::to_string(c.open));
        wallet->SetItemCount_Cash(Gold::CashStateType_GOLD, c.gold);
        bar->RefreshList(true);
        // Indices start at zero, so with four slots open the one for sale is index 4. With twelve
        // open that would be index 12, so the last slot, 11, is used and its action must refuse.
        auto* onSale = bar->mListButton[static_cast<std::size_t>(std::min(c.open, 11))].get();
        onSale->ButtonActionSlotOpen();
        auto* dialog = main->mPopupController->mCurrentShowedObject.get();
        auto* choice = dialog ? dialog->getComponent<csPopup_Choice>() : nullptr;
        EXPECT_EQ(choice != nullptr, c.goldAtYes >= 0);
        if (choice) {
            // The gold is set again between opening the dialog and answering it. Dropping from 800
            // to 100 makes the price of 500 unaffordable, so the sale has to check the wallet a
            // second time at the answer.
            wallet->SetItemCount_Cash(Gold::CashStateType_GOLD, c.goldAtYes);
            choice->ButtonActionResult(true);
        }
        EXPECT_EQ(Toast(), *c.toast ? LO::UILabelString(c.toast) : "");
        EXPECT_EQ(Count("OpenHeroButtonSlotCount"), c.openAfter);
        EXPECT_EQ(wallet->GetItemCount_Cash(Gold::CashStateType_GOLD), BigAmount(c.goldAfter));
        if (c.openAfter > c.open) {
            // The number of slots open before is also the index of the newly sold one: after a
            // sale from four, flag 4 belongs to the fifth slot.
            EXPECT_EQ(Value("OpenHeroButtonSlot_" + std::to_string(c.open)), "Y");
            EXPECT_TRUE(onSale->mEmptyObj->activeSelf());
            auto* tabs = engine.find("Canvas_UI/Bottom/Tabs")->getComponent<csBottomTapController>();
            // The tab's counter must follow the sale with no redraw asked for here; it reads
            // "(4/5)" after the first case, for four heroes in five slots.
            EXPECT_EQ(tabs->mListCountLabel[0]->text, "(4/" + std::to_string(c.openAfter) + ")");
        }
    }
}

TEST_F(BottomBarsTest, LevelUpPaysTheShownPriceUpToTheCap) {
    auto* wallet = csCashItemInfoManager::GetInstance();
    auto* roster = csPlayerInfoManager::GetInstance();
    auto* slot = Slot("Hero_02"); // grade B, 200 gold a level, cap 40
    struct Case {
        int level;
        int gold;
        int levelAfter;
        int goldAfter;
        const char* toast;
        const char* priceLabel;
    };
    // Level 1 costs the base price of 200. At level 5 the price is 280, tested at exactly that
    // amount, which succeeds and leaves 0, and at one gold less, which changes nothing. At the cap
    // of 40 the label reads "Max", and no amount of gold buys another level.
    const Case cases[] = {
        {1, 1000, 2, 800, "", "200"},
        // 200 + ceil(4 × 0.1 × 200) = 280.
        {5, 280, 6, 0, "", "280"},
        {5, 279, 5, 279, "Text_1_121", "280"},
        {40, 99999, 40, 99999, "Text_1_129", "Max"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        roster->SetHeroInfo("Hero_02", "Level", std::to_string(c.level));
        wallet->SetItemCount_Cash(Gold::CashStateType_GOLD, c.gold);
        // The level was written straight into the roster, so the slot is refreshed to show the
        // price of that level before the button is pressed.
        slot->RefreshInfo();
        EXPECT_EQ(slot->mInfoLevelUpLabel->text, c.priceLabel);
        main->mPopupController->ShowToastMessage("", 0);
        slot->ButtonActionHeroLevelUp();
        EXPECT_EQ(roster->GetHeroInfo("Hero_02", "Level"), std::to_string(c.levelAfter));
        EXPECT_EQ(wallet->GetItemCount_Cash(Gold::CashStateType_GOLD), BigAmount(c.goldAfter));
        EXPECT_EQ(Toast(), *c.toast ? LO::UILabelString(c.toast) : "");
    }

    // A row that lacks its price or its currency never levels for nothing.
    for (const char* lacking : {"UpgradePrice", "LevelUpType"}) {
        SCOPED_TRACE(lacking);
        roster->SetHeroInfo("Hero_02", "Level", "3");
        wallet->SetItemCount_Cash(Gold::CashStateType_GOLD, 5000);
        slot->RefreshInfo();
        // The field is removed after the refresh, so the button meets the gap directly. At level 3
        // the price would be 200 + 2 × 0.1 × 200 = 240, and with 5000 gold at hand only the
        // missing field can stop the level-up.
        slot->mXml.Remove(lacking);
        slot->ButtonActionHeroLevelUp();
        EXPECT_EQ(roster->GetHeroInfo("Hero_02", "Level"), "3");
        EXPECT_EQ(wallet->GetItemCount_Cash(Gold::CashStateType_GOLD), BigAmount(5000));
    }
}

TEST_F(BottomBarsTest, ALevelUpUnderTheSpeedUpKeepsTheHalvedIntervalAndItsEndGivesItBack) {
    // The speed-up is on before the hero is placed, so the unit must enter the field with its
    // interval of 1.2 already halved to 0.6.
    SetValue("HeroSpeedUpState", "Y");
    csCashItemInfoManager::GetInstance()->SetItemCount_Cash(Gold::CashStateType_GOLD, 10000);
    auto* slot = Slot("Hero_02"); // "AttSpeed" 1.2
    slot->ButtonActionBattle();
    auto* hero = OnField("Hero_02");
    ASSERT_NE(hero, nullptr);
    EXPECT_FLOAT_EQ(hero->mAttackSpeed, 0.6f);
    slot->ButtonActionHeroLevelUp();
    ASSERT_EQ(csPlayerInfoManager::GetInstance()->GetHeroInfo("Hero_02", "Level"), "2");
    // The level-up must neither lose the halving, which would give 1.2, nor apply it a second
    // time, which would give 0.3.
    EXPECT_FLOAT_EQ(hero->mAttackSpeed, 0.6f);
    hero->RefreshSpeedUp(false); // the speed-up ends
    EXPECT_FLOAT_EQ(hero->mAttackSpeed, 1.2f);
    EXPECT_FLOAT_EQ(hero->mItemAttackSpeed, 1.2f);
}

TEST_F(BottomBarsTest, TheSplashThunderAndPierceItemsReachTheHeroesOnTheField) {
    auto* inventory = csItemInfoManager::GetInstance();
    // Puts a level 1 item into battle. The record passed in has no "PID", so the id is read back
    // from the stored item and then used to move it.
    auto toBattle = [&](const char* key) {
        auto& item = inventory->AddItemInfo(csRecord{{"Key", key}, {"Level", "1"}});
        inventory->MoveItemState(csRecordJson::Field(item, "PID"), "BATTLE");
    };
    toBattle("Item_Type_88");              // knights' sword splash
    toBattle("Item_Type_89");              // wizards' magic splash
    Slot("Hero_09")->ButtonActionBattle(); // a knight, placed with the first two
    auto* knight = OnField("Hero_09");
    ASSERT_NE(knight, nullptr);
    // Both splash items are in battle, yet the knight takes only the sword splash. The wizard
    // further down shows the opposite, so each bonus goes by the kind of hero.
    EXPECT_TRUE(knight->mSwordSplashDamage);
    EXPECT_FALSE(knight->mMagicSplashDamage);
    EXPECT_FLOAT_EQ(knight->mDarkThunderAdd, 0);

    // Items that come later reach the heroes already fighting.
    toBattle("Item_Type_93");              // dark thunder: 10 % as a fraction
    toBattle("Item_Type_97");              // arrow pierce: 10, a chance in percent
    Slot("Hero_05")->ButtonActionBattle(); // a wizard
    auto* wizard = OnField("Hero_05");
    ASSERT_NE(wizard, nullptr);
    EXPECT_TRUE(wizard->mMagicSplashDamage);
    EXPECT_FALSE(wizard->mSwordSplashDamage);
    EXPECT_FLOAT_EQ(wizard->mDarkThunderAdd, 0.1f);
    EXPECT_FLOAT_EQ(wizard->mArrowPassAdd, 10);
    // The inventory's change notice already gave them to the knight fighting since before.
    EXPECT_TRUE(knight->mSwordSplashDamage);
    EXPECT_FLOAT_EQ(knight->mDarkThunderAdd, 0.1f);
    EXPECT_FLOAT_EQ(knight->mArrowPassAdd, 10);
    // The item screens' own refresh through the hero bar gives them again.
    knight->SetItemBonus({});
    bar->RefreshValue();
    EXPECT_FLOAT_EQ(knight->mArrowPassAdd, 10);
    EXPECT_TRUE(knight->mSwordSplashDamage);
}

TEST_F(BottomBarsTest, TheTabsCountAfterARecruitAndAfterARestart) {
    auto* tabs = engine.find("Canvas_UI/Bottom/Tabs")->getComponent<csBottomTapController>();
    EXPECT_EQ(tabs->mListCountLabel[0]->text, "(6/8)");
    csPlayerInfoManager::GetInstance()->AddHeroCount("Hero_19"); // a recruit
    // Nothing is redrawn by the test between the recruit and this check; the tab has to react to
    // the roster's change by itself.
    EXPECT_EQ(tabs->mListCountLabel[0]->text, "(7/8)");
    // The Item panel was never opened, yet its count follows the chests filed.
    csGameInfoController::GetInstance()->AddItemInfo(
        "Box", csRecord{{"Class", "B"}, {"Name", "Red"}, {"OpenState", "Ready"}});
    EXPECT_EQ(tabs->mListCountLabel[1]->text, "(1/4)");

    auto* chests = csGameInfoController::GetInstance();
    for (int i = 0; i < 3; ++i)
        chests->AddItemInfo("Box", csRecord{{"Class", "B"}, {"Name", "Red"}, {"OpenState", "Ready"}});
    // Loading the scene again plays the restart. The stores keep their content, one chest from
    // before and three new ones, so the new tabs must show four of four from the start. The tab
    // component is looked up again, since the old one belonged to the previous scene.
    battleplay::LoadBattleScene(engine, 2);
    auto* again = engine.find("Canvas_UI/Bottom/Tabs")->getComponent<csBottomTapController>();
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetSelectIndex(), 0); // the Item panel was never opened
    EXPECT_EQ(again->mListCountLabel[1]->text, "(4/4)");
    EXPECT_EQ(again->mListCountLabel[0]->text, "(7/8)");
}

TEST_F(BottomBarsTest, TheItemBarShowsChestsThenItemsThenEmptySlotsThenTheLockedOne) {
    auto* items = engine.find("Canvas_UI/Bottom/ItemPanel")->getComponent<csItemButtonController>();
    auto* chests = csGameInfoController::GetInstance();
    auto* inventory = csItemInfoManager::GetInstance();
    // Lists the mode of each slot in bar order and writes a dash for a hidden one, so a single
    // comparison covers content, order and visibility.
    auto modes = [&] {
        std::vector<std::string> out;
        for (auto& ref : items->mListButton)
            out.push_back(ref->gameObject()->activeSelf() ? ref->mMode : "-");
        return out;
    };
    auto width = [&] { return items->mScrollView->content->getComponent<eng::UiRect>()->sizeDelta.x; };
    const float c = csBottomBarTemplates::kCellWidth, s = csBottomBarTemplates::kSpacing;

    chests->AddItemInfo("Box", csRecord{{"Class", "B"}, {"Name", "Red"}, {"OpenState", "Ready"}});
    for (const char* key : {"Item_1", "Item_2"}) {
        auto& item = inventory->AddItemInfo(csRecord{{"Key", key}, {"Level", "1"}});
        inventory->MoveItemState(csRecordJson::Field(item, "PID"), "BATTLE");
    }
    items->RefreshList();
    // One chest and two items fill three of the four open slots, which leaves one empty and one
    // locked slot after them. The remaining ten of the fifteen are hidden, and resize fills them
    // in as dashes.
    std::vector<std::string> expected = {"Box", "Item", "Item", "Empty", "Close"};
    expected.resize(15, "-");
    EXPECT_EQ(modes(), expected);
    // Hidden slots take no room: five visible cells have four gaps between them.
    EXPECT_FLOAT_EQ(width(), 5 * c + 4 * s);
    auto* tabs = engine.find("Canvas_UI/Bottom/Tabs")->getComponent<csBottomTapController>();
    // Chests and items share the same slots, so the counter adds them: one chest and two items
    // give 3 of 4.
    EXPECT_EQ(tabs->mListCountLabel[1]->text, "(3/4)");

    // All fifteen slots in use: nothing locked, nothing hidden.
    SetValue("OpenHeroItemButtonSlotCount", "Count_15");
    items->RefreshList();
    expected = {"Box", "Item", "Item"};
    // resize fills only the places it adds, so the three occupied slots stay in front and twelve
    // empty ones follow.
    expected.resize(15, "Empty");
    EXPECT_EQ(modes(), expected);
    EXPECT_FLOAT_EQ(width(), 15 * c + 14 * s);
}

TEST_F(BottomBarsTest, TheBarsRedrawAsTheirStoresChangeUntilTheyAreGone) {
    auto* items = engine.find("Canvas_UI/Bottom/ItemPanel")->getComponent<csItemButtonController>();
    ASSERT_NE(items, nullptr);
    // The item tab's panel starts once it is first shown.
    items->gameObject()->setActive(true);
    Frames(1);
    ASSERT_FALSE(items->mListButton.empty());
    EXPECT_EQ(items->mListButton[0]->mMode, "Empty");

    // No redraw asked for: the roster and the chest list tell the bars themselves.
    csPlayerInfoManager::GetInstance()->AddHeroCount("Hero_19");
    // The label is read straight after the change, without a frame in between, so the bar has to
    // redraw within the store's notice.
    EXPECT_EQ(bar->mCountLabel->text, "(7/8)");
    csGameInfoController::GetInstance()->AddItemInfo("Box", csRecord{{"Class", "B"}, {"OpenState", "Ready"}});
    EXPECT_EQ(items->mListButton[0]->mMode, "Box");

    // The counts are taken before the bars go and compared by difference, so other listeners to
    // the same notices do not disturb the check.
    const std::size_t rosterListeners = links::RosterChanged::ListenerCount();
    const std::size_t chestListeners = links::ChestListChanged::ListenerCount();
    engine.destroy(bar->gameObject());
    engine.destroy(items->gameObject());
    // A frame passes before the listeners are counted, so the check does not depend on the destroy
    // calls taking effect at once.
    Frames(1);
    EXPECT_EQ(links::RosterChanged::ListenerCount(), rosterListeners - 1);
    EXPECT_EQ(links::ChestListChanged::ListenerCount(), chestListeners - 1);
    // No check follows these two changes. They have to run through without a notice reaching one
    // of the destroyed bars.
    csPlayerInfoManager::GetInstance()->AddHeroCount("Hero_20");
    csGameInfoController::GetInstance()->AddItemInfo("Box", csRecord{{"Class", "C"}, {"OpenState", "Ready"}});
}

/// What a storage row shows: its chest by open state, empty, or locked.
std::string Face(const csAddBoxList& row) {
    // The lock is looked at first, so a locked row reads "Close" whatever else is active in it.
    // The chest record is read only when the chest is shown. A row showing none of the three gives
    // an empty text, which matches no expected row.
    if (row.mLockObj->activeSelf()) return "Close";
    if (row.mBoxObj->activeSelf()) return "Box " + csRecordJson::Field(*row.mInfo, "OpenState");
    return row.mEmptyObj->activeSelf() ? "Empty" : "";
}

TEST_F(BottomBarsTest, TheExtraStorageShowsItsOpenRowsThenLockedOnes) {
    auto* items = engine.find("Canvas_UI/Bottom/ItemPanel")->getComponent<csItemButtonController>();
    SetValue("GetIncentiveState_12", "Y");
    auto* chests = csGameInfoController::GetInstance();
    chests->AddItemInfo("AddBox",
                        csRecord{{"Class", "A"}, {"Name", "Blue"}, {"OpenState", "Ing"}, {"EndTime", "600"}});
    chests->AddItemInfo("AddBox", csRecord{{"Class", "C"}, {"Name", "Wind"}, {"OpenState", "End"}});
    struct Case {
        const char* open;
        std::vector<std::string> rows;
        const char* counter;
    };
    // The counter sets stored chests against open rows and may exceed them: two chests with one
    // open row read "(2/1)". With three rows open both chests appear, the third row is empty and
    // the last two stay locked.
    const Case cases[] = {
        // Empty reads as one open row: the second chest is not shown.
        {"", {"Box Ing", "Close", "Close", "Close", "Close"}, "(2/1)"},
        {"Count_3", {"Box Ing", "Box End", "Empty", "Close", "Close"}, "(2/3)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.open);
        // The popup of the previous case is closed first, so that the button opens one that reads
        // the new number of open rows.
        main->mPopupController->ClearPopup();
        SetValue("OpenAddBoxSlotCount", c.open);
        items->ButtonActionAddBox();
        auto* object = main->mPopupController->mCurrentShowedObject.get();
        auto* popup = object ? object->getComponent<csAddBoxPopupController>() : nullptr;
        ASSERT_NE(popup, nullptr);
        std::vector<std::string> rows;
        for (auto& row : popup->mListButton)
            rows.push_back(Face(*row));
        EXPECT_EQ(rows, c.rows);
        EXPECT_EQ(items->mAddBoxCount->text, c.counter);
    }
    // A locked row offers the next row for its price: 80000 badges after three open rows.
    auto* popup = main->mPopupController->mCurrentShowedObject->getComponent<csAddBoxPopupController>();
    // Index 3 is the first locked row, as three rows are open after the last case.
    EXPECT_EQ(popup->mListButton[3]->mSlotPriceLabel->text, "80000");
    EXPECT_EQ(popup->mListButton[3]->mSlotPriceType->sprite, "Ui_Icon_Badge");
    // While a row runs its ad the popup stays open.
    popup->mCloseStat = false;
    // Escape is pressed once with mCloseStat false and once with it true. Only the second press
    // may close the popup, which leaves the popup controller with nothing shown.
    popup->ButtonActionEscape();
    EXPECT_EQ(main->mPopupController->mCurrentShowedObject.get(), popup->gameObject());
    popup->mCloseStat = true;
    popup->ButtonActionEscape();
    EXPECT_EQ(main->mPopupController->mCurrentShowedObject.get(), nullptr);

    // The HUD's storage button opens the same storage, with the item bar.
    ASSERT_TRUE(engine.find("Canvas_UI/Right/Button_AddBox")->getComponent<eng::Button>()->click());
    auto* object = main->mPopupController->mCurrentShowedObject.get();
    ASSERT_NE(object, nullptr);
    auto* again = object->getComponent<csAddBoxPopupController>();
    ASSERT_NE(again, nullptr);
    // This way in must also hand the item bar to the popup, just as the bar's own button does.
    EXPECT_EQ(again->mItemController.get(), items);
    EXPECT_EQ(Face(*again->mListButton[2]), "Empty");
}

/// The tutorial guide as the tabs see it: the tags it is sent.
struct TutorialTags : csEventReceiver {
    // Kept in order of arrival, so a test can check the sequence as well as the tags themselves.
    std::vector<std::string> tags;
    // In C++, overriding one overload hides the base's other functions of the same name, so the
    // using line below makes the other Listener overloads callable again.
    void Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) override {
        tags.push_back(tag);
    }
    using csEventReceiver::Listener;
};

TEST_F(BottomBarsTest, WhileTheTutorialRunsTheTabsTellTheGuide) {
    auto* tabs = engine.find("Canvas_UI/Bottom/Tabs")->getComponent<csBottomTapController>();
    auto* guide = engine.createObject("Guide")->addComponent<TutorialTags>();
    main->mTutorialListener = guide;
    // Two tab changes are made first, to show that the guide hears nothing although it is already
    // connected.
    tabs->ButtonActionTapItem();
    tabs->ButtonActionTapHero();
    EXPECT_TRUE(guide->tags.empty()); // the tutorial is over
    SetValue("TutorialSate", "");
    // The hero tab is selected at this point, so each of the three taps is a real change of tab
    // and sends one tag. The expected list has them in tap order, with "TutorialGoTown" for the
    // map tab.
    tabs->ButtonActionTapItem();
    tabs->ButtonActionTapMap();
    tabs->ButtonActionTapHero();
    EXPECT_EQ(guide->tags, (std::vector<std::string>{"ItemTapClick", "TutorialGoTown", "HeroTapClick"}));
}

TEST_F(BottomBarsTest, TabsSwitchPanelsAndCountOnlyOnAChange) {
    auto* tabs = engine.find("Canvas_UI/Bottom/Tabs")->getComponent<csBottomTapController>();
    auto* heroPanel = engine.find("Canvas_UI/Bottom/HeroPanel");
    auto* itemPanel = engine.find("Canvas_UI/Bottom/ItemPanel");
    EXPECT_EQ(tabs->mListCountLabel[0]->text, "(6/8)");
    // Sounds recorded so far are dropped, so what follows shows only what the taps cause.
    engine.audio().clearCalls();
    // The hero tab is already selected, so this tap must do nothing, not even play a sound. The
    // item tap after it is a change and must be heard.
    tabs->ButtonActionTapHero();
    EXPECT_TRUE(engine.audio().calls().empty());
    tabs->ButtonActionTapItem();
    EXPECT_FALSE(engine.audio().calls().empty());
    EXPECT_EQ(tabs->GetSelectIndex(), 1);
    EXPECT_FALSE(heroPanel->activeSelf());
    EXPECT_TRUE(itemPanel->activeSelf());
    EXPECT_EQ(tabs->mListCountLabel[1]->text, "(0/4)");
    tabs->ButtonActionTapMap();
    EXPECT_EQ(tabs->GetSelectIndex(), 2);
    tabs->MapCount();
    // The 2 comes from the "MapOpenCount" set before the scene was loaded. This counter has spaces
    // inside its brackets, unlike those of the other two tabs.
    EXPECT_EQ(tabs->mListCountLabel[2]->text, "( 2 / 7 )");
}

} // namespace

namespace {

TEST_F(BottomBarsTest, AHurtHeroRegainsTheItemBonusAndTheSecondsItWasAway) {
    // A plain tick gives 3, so 60 becomes 63. Item level 3 adds 6 and gives 69. Ten seconds away
    // add 10 × 3 = 30 to the tick, which gives 93, while five seconds are not more than five and
    // add nothing. At item level 2 a second is worth 7, so 100 seconds away go far beyond the
    // maximum and stop at 120.
    struct Case {
        const char* name;
        int itemLevel;
        int awaySeconds;
        double hpAfterTick; // of 120, from half
    };
    // The bonus item adds 2 at level 1 and 2 more a level; more than 5 s away adds those seconds.
    const Case cases[] = {{"plain", 0, 0, 63},
                          {"item level 3", 3, 0, 69},
                          {"away 5 s", 0, 5, 63},
                          {"away 10 s", 0, 10, 93},
                          {"away long", 2, 100, 120}};
    // A large fixed server time keeps the stored tick time positive even for the longest absence,
    // where 99 seconds are taken from the present time.
    csTimerCheckedUtill::GetInstance()->mServerTime = 100000;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        csCashItemInfoManager::GetInstance()->SetItemCount("Item_02_Level", BigAmount(c.itemLevel));
        const int now = csTimerCheckedUtill::GetInstance()->GetTime();
        // The last tick was this long before the first tick, which comes a second from now.
        SetValue("HpRefreshTime_Hero_01",
                 c.awaySeconds > 0 ? "Time_" + std::to_string(now + 1 - c.awaySeconds) : "Time_0");
        SetValue("CurrentHp_Hero_01", "Hp_50");
        csPlayerInfoManager::GetInstance()->SetHeroInfo("Hero_01", "BattleState", "Refresh");
        // The stored values were written behind the slot's back, so the bar binds its slots again
        // and the recovery starts from them.
        bar->RefreshList(false);
        auto* slot = Slot("Hero_01");
        // Long enough for the first tick and too short for a second one.
        engine.run(1.02f);
        const std::string max = "120";
        // Prints a whole number without decimals, as the label does; to_string on a double would
        // turn 63 into "63.000000".
        const auto shown = [](double hp) {
            return hp == static_cast<int>(hp) ? std::to_string(static_cast<int>(hp)) : std::to_string(hp);
        };
        EXPECT_EQ(slot->mInfoHpLabel->text, "<Size=22>" + shown(c.hpAfterTick) + "</Size>/" + max);
        const bool full = c.hpAfterTick >= 120;
        EXPECT_EQ(BattleState("Hero_01"), full ? "Ready" : "Refresh");
        // The tick's own time is kept for the next return, until the hero is whole.
        if (full)
            EXPECT_EQ(Value("HpRefreshTime_Hero_01"), "Time_0");
        else
            EXPECT_GE(std::stoi(Value("HpRefreshTime_Hero_01").substr(5)), now);
    }
}

TEST_F(BottomBarsTest, TheWaitAfterAFullHpReturnLastsThreeSecondsWhateverRedrawsTheSlot) {
    auto* slot = Slot("Hero_02");
    slot->ButtonActionBattle();
    auto* hero = OnField("Hero_02");
    ASSERT_NE(hero, nullptr);
    // Called back at once, the hero is still at full HP and so enters the wait instead of
    // recovering.
    slot->ButtonActionBattle();
    ASSERT_EQ(BattleState("Hero_02"), "BattleReady");
    engine.run(1.02f);
    EXPECT_EQ(slot->mUnderStateLabel->text, "2" + LO::UILabelString("Text_1_349"));
    // The redraw falls about one second into the wait. If it started the wait over, the label a
    // second later would not have come down to 1.
    slot->RefreshInfo(); // a level-up's redraw during the wait
    engine.run(1.0f);
    EXPECT_EQ(slot->mUnderStateLabel->text, "1" + LO::UILabelString("Text_1_349"));
    EXPECT_EQ(BattleState("Hero_02"), "BattleReady");
    EXPECT_FALSE(slot->mBattleState);
    // The three runs add up to 3.02 s, just past the wait counted from the hero's return.
    engine.run(1.0f);
    EXPECT_EQ(BattleState("Hero_02"), "Ready");
    EXPECT_TRUE(slot->mBattleState);
}

TEST_F(BottomBarsTest, ACountdownThatEndedAwayMakesTheHeroReadyAtTheNextBinding) {
    auto* roster = csPlayerInfoManager::GetInstance();
    roster->SetHeroInfo("Hero_05", "BattleState", "Die");
    SetValue("CurrentHp_Hero_05", "Hp_0");
    // A hero recorded as dead, with no HP and a leftover death time, is set up by hand. The stored
    // state alone must not keep it dead: the next binding finds no running countdown and gives it
    // back with full HP and a cleared death time.
    SetValue("DieTimeIng_Hero_05", "Time_4");
    // No "Respawn_" countdown is left on the server clock.
    bar->RefreshList(false);
    EXPECT_EQ(BattleState("Hero_05"), "Ready");
    EXPECT_EQ(Value("CurrentHp_Hero_05"), "Hp_100");
    EXPECT_EQ(Value("DieTimeIng_Hero_05"), "Time_0");
    auto* slot = Slot("Hero_05");
    EXPECT_TRUE(slot->mInfoObj->activeSelf());
    EXPECT_TRUE(slot->mBattleState);
}

TEST_F(BottomBarsTest, TheRecordsOwnDeathCountdownRunsOneSecondACall) {
    auto* roster = csPlayerInfoManager::GetInstance();
    roster->SetHeroInfo("Hero_09", "BattleState", "Die");
    roster->SetHeroInfo("Hero_09", "CurrentDieTime", "3");
    roster->SetHeroInfo("Hero_09", "DieServerTime", "77");
    // A long countdown on the server clock keeps the binding from making the hero ready at once,
    // as happens when none is left. That leaves the record's own three seconds to be counted down
    // by the calls below.
    csZavikTimeSyncManager::GetInstance()->AddTimeTableItem("Respawn_Hero_09", BigAmount(600));
    bar->RefreshList(false);
    auto* slot = Slot("Hero_09");
    slot->HeroDie();
    EXPECT_TRUE(slot->mDieObj->activeSelf());
    EXPECT_FALSE(slot->mInfoObj->activeSelf());
    EXPECT_EQ(slot->mStateLabel->text, LO::UILabelString("Text_1_126"));
    // Engine time stands still here, so the label moves only through these calls, one second each:
    // from 3 to 2, with the slider at two thirds.
    slot->RespawnTime();
    EXPECT_EQ(slot->mTimeLabel->text, "00:02");
    EXPECT_FLOAT_EQ(slot->mTimeSlider->fillAmount(), 2.0f / 3);
    slot->RespawnTime();
    EXPECT_EQ(slot->mTimeLabel->text, "00:01");
    // The stored value is not the number on the label: after two calls the label shows one second
    // left while this setting holds 2.
    EXPECT_EQ(Value("DieTimeIng_Hero_09"), "Time_2");
    // The third call uses up the last second, so it also has to end the death: the state turns
    // ready, both stored death times go to zero and HP is full again.
    slot->RespawnTime();
    EXPECT_EQ(BattleState("Hero_09"), "Ready");
    EXPECT_EQ(roster->GetHeroInfo("Hero_09", "DieServerTime"), "0");
    EXPECT_EQ(Value("DieTimeIng_Hero_09"), "Time_0");
    EXPECT_EQ(Value("CurrentHp_Hero_09"), "Hp_100");
}

TEST_F(BottomBarsTest, AReviveRemovesTheServerCountdownAndMakesTheHeroReadyAtOnce) {
    auto* roster = csPlayerInfoManager::GetInstance();
    auto* clock = csZavikTimeSyncManager::GetInstance();
    roster->SetHeroInfo("Hero_10", "BattleState", "Die");
    // The lead time is the whole wait and the clock holds what is left of it: 90 of 120 seconds
    // read "01:30" and fill the slider to 0.75.
    roster->SetHeroInfo("Hero_10", "RespawnLeadTime", "120");
    clock->AddTimeTableItem("Respawn_Hero_10", BigAmount(90));
    // A leftover tick time is planted so that its reset can be seen. If it stayed, a later
    // recovery could count the seconds since then as time away.
    SetValue("HpRefreshTime_Hero_10", "Time_55");
    bar->RefreshList(false);
    auto* slot = Slot("Hero_10");
    EXPECT_EQ(slot->mTimeLabel->text, "01:30");
    EXPECT_FLOAT_EQ(slot->mTimeSlider->fillAmount(), 0.75f);
    slot->AllRespawn();
    EXPECT_EQ(BattleState("Hero_10"), "Ready");
    // Zero or less both mean that no time is left, so the check does not ask for an exact value.
    EXPECT_LE(csRecordJson::Low32(clock->GetRestTime("Respawn_Hero_10")), 0);
    EXPECT_EQ(Value("CurrentHp_Hero_10"), "Hp_100");
    EXPECT_EQ(Value("HpRefreshTime_Hero_10"), "Time_0");
    EXPECT_TRUE(Slot("Hero_10")->mBattleState);
}

} // namespace
