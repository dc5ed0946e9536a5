/*
 * Checks the hero house: its pure rules for prices, limits, time texts and reward draws, then its
 * screen, where slots are bought and heroes are sent away, collected or moved back to the bar. A
 * dispatch goes from "N" to "Y" with a countdown in the clock, to "End" when that runs out, and
 * back to "N" when it is collected. The same row button starts, refuses or collects, depending on
 * that state. The screen tests set the clock's time by hand and script the random numbers, so that
 * the time left and the rewards are exact.
 */
#include "heroes/csPopup_HeroHouse.h"

#include <gtest/gtest.h>

#include "engine/Random.h"
#include "heroes/csHeroHouseRules.h"
#include "heroes/csPopup_HeroHouse_List.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "tests/heroes/HeroScreenTestSupport.h"

namespace {

using Kind = links::CashWallet::CashStateType;
namespace rules = csHeroHouseRules;

TEST(csHeroHouseRules, SlotPricesAlternateGemsAndBadgesByParity) {
    // The argument is the number of slots already open. Odd counts cost gems, from 20 at 3 slots
    // and 10 more every second slot: 99 gives 20 + 48 × 10 = 500. Even counts cost badges, from
    // 2000 at 4 slots and 1000 more at 6.
    const struct {
        int open;
        bool gems;
        std::int64_t amount;
    } cases[] = {{3, true, 20},    {4, false, 2000}, {5, true, 30},
                 {6, false, 3000}, {7, true, 40},    {99, true, 500}};
    for (const auto& c : cases) {
        const auto price = rules::PriceOfSlot(c.open);
        EXPECT_EQ(price.gems, c.gems) << c.open;
        EXPECT_EQ(price.amount, c.amount) << c.open;
    }
}

TEST(csHeroHouseRules, TheDispatchLimitFollowsTheYearlyPay) {
    // The pairs stand on both sides of each border, so a border moved by one would fail: 999999
    // still gives 10, and 1000000 gives 3. A pay below a million and one from 1200000000 up give
    // the same limit, and a negative pay counts as the lowest band.
    const std::pair<std::int32_t, int> cases[] = {
        {-5, 10},       {999999, 10},   {1000000, 3},    {99999999, 3},    {100000000, 6},
        {499999999, 6}, {500000000, 9}, {1199999999, 9}, {1200000000, 10},
    };
    for (const auto& [pay, limit] : cases)
        EXPECT_EQ(rules::DispatchLimit(pay), limit) << pay;
}

TEST(csHeroHouseRules, TimeTextPadsHoursWithOneZeroOnly) {
    // A single zero goes in front of the hours whatever their number, so ten hours read "010"
    // while nine read "09". Minutes and seconds have two digits. Negative time, as when a
    // countdown has passed its end, reads as zero.
    const std::pair<std::int32_t, const char*> cases[] = {
        {36000, "010:00:00"}, {35999, "09:59:59"}, {3600, "01:00:00"}, {3599, "00:59:59"}, {-4, "00:00:00"},
    };
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(rules::DispatchTimeText(seconds), text) << seconds;
}

TEST(csHeroHouseRules, TheRewardDrawSplitsTheHundredByThePercents) {
    for (int d = 0; d < 100; ++d) {
        // The percents are laid end to end from 0: with 10, 20 and 5, the draws 0 to 9 give gems,
        // 10 to 29 "Honor", 30 to 34 "RainBow", and the other 65 nothing.
        const char* expected = d < 10 ? "Gem" : d < 30 ? "Honor" : d < 35 ? "RainBow" : "";
        EXPECT_EQ(rules::ExtraReward(d, 10, 20, 5), expected) << d;
        // Percents of a hundred or more always give something.
        EXPECT_FALSE(rules::ExtraReward(d, 50, 70, 8).empty()) << d;
    }
    // A fixed seed repeats the same draws on each run. Both ends of "2-5" belong to the range, and
    // "3-3" has one possible result.
    eng::Random random(7);
    EXPECT_EQ(rules::DrawAmount("3-3", random), 3);
    for (int i = 0; i < 50; ++i) {
        const int amount = rules::DrawAmount("2-5", random);
        EXPECT_GE(amount, 2);
        EXPECT_LE(amount, 5);
    }
    // A text that is not a range gives -1, which a real amount cannot be, so a caller can tell it
    // apart.
    EXPECT_EQ(rules::DrawAmount("five", random), -1);
}

class HeroHouseTest : public hero_test::HeroScreenTest {
protected:
    void SetUp() override {
        hero_test::HeroScreenTest::SetUp();
        clock = csZavikTimeSyncManager::GetInstance();
        // A round starting time, so that the time left on a countdown can be worked out exactly.
        clock->mTime = BigAmount(1000000);
    }
    /// A hero put in the house, as the hero book's move does.
    void House(const std::string& key, const csRecord& fields = {}) {
        Own(key, fields);
        // The field and the list are separate records; the screen builds its rows from the list,
        // in the order heroes were added.
        Roster().SetHeroInfo(key, "State", "HousePopup");
        Roster().AddHeroInHousePopup(key);
    }
    csPopup_HeroHouse* Open() {
        popups->ShowPopup_HeroHouse();
        // One frame lets the list lay out its rows before a test asks for them.
        Frames(1);
        auto* top = popups->mCurrentShowedObject.get();
        return top ? top->getComponent<csPopup_HeroHouse>() : nullptr;
    }
    std::string Label(const std::string& path) {
        auto* object = popups->mCurrentShowedObject->find(path);
        auto* label = object ? object->getComponent<eng::Label>() : nullptr;
        return label ? label->text : "<none>";
    }
    bool Shown(const std::string& path) {
        auto* object = popups->mCurrentShowedObject->find(path);
        return object && object->activeInHierarchy();
    }
    // Rows are recycled as the list scrolls, so the index is scrolled into view before its row
    // object is taken. Ask again after scrolling elsewhere, because an old pointer may by then
    // show another index. The house must be the popup on top, since "List" is looked up there and
    // used unchecked.
    csPopup_HeroHouse_List* Row(int index) {
        auto* list = popups->mCurrentShowedObject->find("List")->getComponent<eng::RecycledListView>();
        list->scrollToIndex(index);
        auto* row = list->rowObject(index);
        return row ? row->getComponent<csPopup_HeroHouse_List>() : nullptr;
    }
    void Yes() {
        // ASSERT_TRUE leaves this helper but not the test that called it, so the test goes on to
        // its own checks after a failure here.
        ASSERT_TRUE(Press("Button_Yes")) << "no yes/no dialog on top";
        Frames(1);
    }
    csZavikTimeSyncManager* clock = nullptr;
};

TEST_F(HeroHouseTest, AnEmptyHouseShowsThreeOpenSlotsAndNinetySevenForTwentyGems) {
    auto* house = Open();
    ASSERT_NE(house, nullptr);
    EXPECT_EQ(Label("Title"), "Hero house (0/3)");
    auto* list = popups->mCurrentShowedObject->find("List")->getComponent<eng::RecycledListView>();
    EXPECT_EQ(list->rowCount(), 100);
    for (int i : {0, 2}) {
        ASSERT_NE(Row(i), nullptr);
        EXPECT_TRUE(Row(i)->mOpenObj->activeSelf()) << i;
        EXPECT_FALSE(Row(i)->mCloseObj->activeSelf()) << i;
    }
    // The closed slots show the same 20 gems at index 3 and at 99: the price depends on how many
    // slots are open, not on which row is pressed.
    for (int i : {3, 50, 99}) {
        ASSERT_NE(Row(i), nullptr);
        EXPECT_TRUE(Row(i)->mCloseObj->activeSelf()) << i;
        EXPECT_EQ(Row(i)->mPriceLabel->text, "20") << i;
        EXPECT_EQ(Row(i)->mPriceType->sprite, "Ui_Icon_Dia") << i;
    }
}

TEST_F(HeroHouseTest, BuyingASlotAsksThenTakesThePriceAndTheNextCostsBadges) {
    SetCash(Kind::CashStateType_GEM, 25);
    Open();
    ASSERT_TRUE(Row(3)->mCloseObj->activeSelf());
    // Opens the yes/no dialog on top of the house. Nothing is paid until Yes answers it, and Row
    // works again once the dialog is gone.
    Row(3)->ButtonActionSlotOpen();
    Frames(1);
    Yes();
    EXPECT_EQ(Value("HousePopupCount"), "Count_4");
    EXPECT_EQ(Value("HousePopupMaxCount"), "Count_4");
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "5");
    EXPECT_EQ(Label("Title"), "Hero house (0/4)");
    EXPECT_TRUE(Row(3)->mOpenObj->activeSelf());
    // Four slots are open now, an even count, so the price turns to badges. 25 gems less 20 leave
    // the 5 checked above.
    EXPECT_EQ(Row(4)->mPriceLabel->text, "2000");
    EXPECT_EQ(Row(4)->mPriceType->sprite, "Ui_Icon_Badge");
    // 1,999 badges are not enough: a toast, and nothing is spent.
    SetCash(Kind::CashStateType_BADGE, 1999);
    Row(4)->ButtonActionSlotOpen();
    EXPECT_EQ(Toast(), "Not enough badges.");
    EXPECT_EQ(Value("HousePopupCount"), "Count_4");
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "1999");
    // Enough when asked, short at the yes: nothing is bought.
    SetCash(Kind::CashStateType_BADGE, 2000);
    Row(4)->ButtonActionSlotOpen();
    Frames(1);
    // Spends the badges while the question is open. The price has to be checked again at the
    // answer, or the slot would be bought with money that is gone.
    SetCash(Kind::CashStateType_BADGE, 10);
    Yes();
    EXPECT_EQ(Value("HousePopupCount"), "Count_4");
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "10");
}

TEST_F(HeroHouseTest, MoreHeroesThanSlotsAllShowAndAStoredCountOfSevenCostsForty) {
    SetValue("HousePopupCount", "Count_7");
    Open();
    EXPECT_EQ(Row(7)->mPriceLabel->text, "40");
    popups->ClearPopup();
    // An empty count falls back to three open slots. Five heroes are more than that, and they
    // still get a row each, so that none is hidden; row 5 is then the first closed one.
    SetValue("HousePopupCount", "");
    for (const char* key : {"Hero_01", "Hero_02", "Hero_05", "Hero_09", "Hero_10"})
        House(key);
    Open();
    EXPECT_EQ(Label("Title"), "Hero house (5/3)");
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(Row(i)->mHeroObj->activeSelf()) << i;
    EXPECT_EQ(Row(4)->mHeroKey, "Hero_10");
    EXPECT_TRUE(Row(5)->mCloseObj->activeSelf());
    EXPECT_EQ(Row(0)->mLevelLabel->text, "Lv. 1/30");
    EXPECT_EQ(Row(0)->mTypeLabel->text, "Miner");
    EXPECT_EQ(Row(0)->mTypeSprite->sprite, "Synergy_Miner");
}

TEST_F(HeroHouseTest, MovingBackNeedsAnOpenBarSlotAndLeavesTheHouse) {
    // Three heroes on the bar: the fourth bar slot must be open.
    for (const char* key : {"Hero_19", "Hero_22", "Hero_25"})
        Own(key);
    // Bar slots are numbered from 0, so this closes the fourth. The three heroes on the bar then
    // leave nowhere to go, although the bar is not full.
    SetValue("OpenHeroButtonSlot_3", "");
    House("Hero_05");
    Open();
    Row(0)->ButtonActionMoveToSlot();
    EXPECT_EQ(Toast(), "There is no free slot on the hero bar.");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_05", "State"), "HousePopup");
    SetValue("OpenHeroButtonSlot_3", "Y");
    // Taken after the refused move, so the change seen below comes from the move that succeeds.
    const int changes = rosterChanges;
    Row(0)->ButtonActionMoveToSlot();
    EXPECT_EQ(Roster().GetHeroInfo("Hero_05", "State"), "Slot");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_05", "BattleState"), "Ready");
    EXPECT_EQ(Value("CurrentHp_Hero_05"), "100");
    EXPECT_EQ(Roster().HousePopupHaveHeroState("Hero_05"), -1);
    EXPECT_GT(rosterChanges, changes);
    EXPECT_EQ(Label("Title"), "Hero house (0/3)");
}

TEST_F(HeroHouseTest, ADispatchRunsItsHourAndPaysItsRowOnce) {
    House("Hero_01"); // grade C
    Open();
    EXPECT_EQ(Label("DispatchCount"), "Dispatches (0/10)");
    // The hero is not away, so the button opens the panel for choosing a time.
    Row(0)->ButtonActionDispatch();
    ASSERT_TRUE(Shown("DispatchPopup"));
    EXPECT_EQ(Label("DispatchPopup/Gold"), "1000");
    EXPECT_EQ(Label("DispatchPopup/Gem"), "1-3(15%)");
    // The longest choice of the two is tried first and the shortest last, which shows that the
    // rewards follow the selection and that the last one picked is the one that starts.
    ASSERT_TRUE(Press("DispatchPopup/Button_Time_3"));
    EXPECT_EQ(Label("DispatchPopup/Gold"), "10000");
    ASSERT_TRUE(Press("DispatchPopup/Button_Time_0"));
    ASSERT_TRUE(Press("DispatchPopup/Button_Start"));
    Frames(1);
    Yes();
    EXPECT_FALSE(Shown("DispatchPopup"));
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "DispatchState"), "Y");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "DispatchSelectTime"), "1");
    // The countdown is kept in the clock under "Dispatch_" and the hero's key, apart from the
    // hero's own fields.
    EXPECT_EQ(clock->GetRestTime("Dispatch_Hero_01"), BigAmount(3600));
    EXPECT_EQ(Label("DispatchCount"), "Dispatches (1/10)");
    EXPECT_EQ(Row(0)->mDispatchTimeLabel->text, "01:00:00");
    EXPECT_EQ(Row(0)->mDispatchLabel->text, "Away");
    // The same button refuses now, because the state is "Y".
    Row(0)->ButtonActionDispatch();
    EXPECT_EQ(Toast(), "This hero is away on a dispatch.");

    // The hour passes; the sweep ends the dispatch and the row shows it back.
    clock->mTime = BigAmount(1000000 + 3600);
    // Moving the time forward changes nothing by itself; this sweep finds the countdown over and
    // sets the state to "End". The row updates without being reopened.
    clock->FlowTimeTable();
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "DispatchState"), "End");
    EXPECT_EQ(Row(0)->mDispatchTimeLabel->text, "00:00:00");
    EXPECT_EQ(Row(0)->mDispatchLabel->text, "Collect");

    // d = 20 falls in the badges (15 to 49), an amount of 10 to 20.
    SetCash(Kind::CashStateType_GOLD, 0);
    // The draws are taken in this order: the first picks the kind of extra reward, the second its
    // amount. The gold is fixed by the time chosen and needs no draw.
    engine->random().scriptInts({20, 12});
    Row(0)->ButtonActionDispatch();
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "DispatchState"), "N");
    EXPECT_TRUE(Shown("DispatchResult"));
    EXPECT_EQ(Label("DispatchResult/Gold"), "1000");
    EXPECT_EQ(Label("DispatchResult/Extra/Amount"), "12");
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "1000");
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "12");
    // The chosen time is kept after collecting, while the state goes back to "N" and the place in
    // the limit is free again.
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "DispatchSelectTime"), "1");
    EXPECT_EQ(Label("DispatchCount"), "Dispatches (0/10)");
}

TEST_F(HeroHouseTest, TheLimitCountsHeroesAwayAndBackUncollected) {
    // A pay of 5000000 lies between 1000000 and 99999999, so three dispatches may run at once. Two
    // heroes back but not collected and one away use them up, and the fourth is refused before the
    // time panel opens.
    Wallet().SetItemCount("YearDrovel", BigAmount(5000000)); // limit 3
    House("Hero_01", {{"DispatchState", "End"}, {"DispatchSelectTime", "3"}});
    House("Hero_02", {{"DispatchState", "End"}, {"DispatchSelectTime", "3"}});
    House("Hero_05", {{"DispatchState", "Y"}, {"DispatchSelectTime", "5"}});
    clock->AddTimeTableItem("Dispatch_Hero_05", BigAmount(36000));
    House("Hero_09");
    Open();
    EXPECT_EQ(Label("DispatchCount"), "Dispatches (3/3)");
    EXPECT_EQ(Row(2)->mDispatchTimeLabel->text, "010:00:00");
    Row(3)->ButtonActionDispatch();
    EXPECT_EQ(Toast(), "No more heroes can go on a dispatch at once.");
    EXPECT_FALSE(Shown("DispatchPopup"));
}

TEST_F(HeroHouseTest, CallingBackAnAwayHeroAsksAndGivesNoReward) {
    House("Hero_05", {{"DispatchState", "Y"}, {"DispatchSelectTime", "5"}});
    // A countdown still running keeps the hero away when the screen opens; without it the row
    // would turn the state to "End".
    clock->AddTimeTableItem("Dispatch_Hero_05", BigAmount(18000));
    SetCash(Kind::CashStateType_GOLD, 0);
    Open();
    Row(0)->ButtonActionMoveToSlot();
    Frames(1);
    Yes();
    EXPECT_EQ(Roster().GetHeroInfo("Hero_05", "State"), "Slot");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_05", "DispatchState"), "N");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_05", "DispatchSelectTime"), "5");
    // The countdown has to go together with the state. If it stayed, its end would still be
    // reported for a hero who is already on the bar.
    EXPECT_FALSE(clock->IsContainsKey_DestTime("Dispatch_Hero_05"));
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "0");
}

TEST_F(HeroHouseTest, AHeroBackWhileAwayFromTheGameCollectsFirstThenMoves) {
    // Away with no countdown left: the row finds it back.
    House("Hero_02", {{"DispatchState", "Y"}, {"DispatchSelectTime", "3"}});
    SetCash(Kind::CashStateType_GOLD, 0);
    Open();
    EXPECT_EQ(Roster().GetHeroInfo("Hero_02", "DispatchState"), "End");
    EXPECT_EQ(Row(0)->mDispatchTimeLabel->text, "00:00:00");
    // 99 is the highest draw of the hundred, so it gives an extra only if the percents add up to a
    // hundred or more.
    engine->random().scriptInts({99});
    // With a reward waiting, the first press on the move button collects it and leaves the hero in
    // the house. The second press moves the hero.
    Row(0)->ButtonActionMoveToSlot();
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "6000");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_02", "State"), "HousePopup");
    Row(0)->ButtonActionMoveToSlot();
    EXPECT_EQ(Roster().GetHeroInfo("Hero_02", "State"), "Slot");
}

TEST_F(HeroHouseTest, TheRosterTellsOtherScreensAHeroIsAway) {
    House("Hero_05", {{"DispatchState", "Y"}});
    House("Hero_09", {{"DispatchState", "End"}});
    // Away means "Y" alone: a hero that is back but not collected does not count, nor does one
    // that is not owned.
    EXPECT_TRUE(Roster().IsDispatched("Hero_05"));
    EXPECT_FALSE(Roster().IsDispatched("Hero_09"));
    EXPECT_FALSE(Roster().IsDispatched("Hero_01"));
}

TEST_F(HeroHouseTest, TheBackKeyClosesTheDialogBeforeTheHouse) {
    House("Hero_01");
    auto* house = Open();
    Row(0)->ButtonActionDispatch();
    ASSERT_TRUE(Shown("DispatchPopup"));
    // The panel is part of the house popup, so the house itself has to close it first; a second
    // press then closes the house.
    house->ButtonActionEscape();
    EXPECT_TRUE(popups->IsShowingPopup());
    EXPECT_FALSE(Shown("DispatchPopup"));
    house->ButtonActionEscape();
    EXPECT_FALSE(popups->IsShowingPopup());
}

} // namespace
