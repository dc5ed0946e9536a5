/*
 * Checks how the hero book card moves an owned hero between the battle bar, the town and the hero
 * house, and how it locks and sells one. A test places heroes with the fixture helpers, shows the
 * card on one of them, then presses a button by its path or calls the handler directly. It then
 * reads back the roster, the stored values, the toast and the town figures, because a move has to
 * keep these separate records in step. A hero must be placed before the card is shown on it.
 */
#include <gtest/gtest.h>

#include "heroes/csPopup_HeroBook_Choice.h"
#include "heroes/csPopup_HeroBook_New.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "tests/heroes/HeroScreenTestSupport.h"

namespace {

using Kind = links::CashWallet::CashStateType;

class HeroPlaceTest : public hero_test::HeroScreenTest {
protected:
    void SetUp() override {
        hero_test::HeroScreenTest::SetUp();
        // Four open bar slots: three heroes leave room for one more, and a fourth fills the bar.
        SetValue("OpenHeroButtonSlotCount", "Count_4");
    }
    /// The book in its card mode on the hero.
    csPopup_HeroBook_New* OpenOn(const std::string& key) {
        // Opening by key gives the preview of the hero at its maximum. The ShowHeroBookInfo call
        // below then switches the same card to the owned hero's real state, which the move, lock
        // and sell tests need. The component is used without a null check, so the popup must have
        // opened.
        popups->ShowPopup_HeroBook(key, "");
        auto* book = popups->mCurrentShowedObject->getComponent<csPopup_HeroBook_New>();
        book->ShowHeroBookInfo(key);
        return book;
    }
    // A town hero has two records, its State field and its entry in the roster's house list, and
    // both are set here. The extra fields are written after Own, so they can override its values.
    // HouseHeroCount is not touched; a test that expects the count to go down sets it itself.
    static void InTown(const std::string& key, const csRecord& fields = {}) {
        Own(key, {{"State", "House"}});
        for (const auto& [field, value] : fields)
            Roster().SetHeroInfo(key, field, value);
        Roster().AddHeroInHouse(key);
    }
    // The hero house has a list of its own beside the State field, so a hero placed here is absent
    // from the town's list.
    static void InHeroHouse(const std::string& key) {
        Own(key, {{"State", "HousePopup"}});
        Roster().AddHeroInHousePopup(key);
    }
    static std::string State(const std::string& key) { return Roster().GetHeroInfo(key, "State"); }
    // Answers yes even if the sale was refused before the question came up. A refusal test
    // therefore holds whether the check sits in the button's handler or in the answer's.
    void Sell(csPopup_HeroBook_New* book) {
        book->ButtonActionSellPopup();
        book->mAskPopup->ButtonActionResult(true);
    }
};

TEST_F(HeroPlaceTest, MoveButtonsFollowThePlace) {
    Own("Hero_01");
    InTown("Hero_02");
    InHeroHouse("Hero_03");
    // The place a hero is in decides which two moves it is offered. The hero in the hero house
    // shows neither place icon. One card is reused for the three rows, so buttons left on by the
    // hero before would fail the next row.
    const struct {
        const char* hero;
        bool village, battle, home, villageIcon, battleIcon;
    } cases[] = {
        {"Hero_01", true, false, true, false, true},
        {"Hero_02", false, true, true, true, false},
        {"Hero_03", true, true, false, false, false},
    };
    auto* book = OpenOn("Hero_01");
    for (const auto& c : cases) {
        book->ShowHeroBookInfo(c.hero);
        EXPECT_EQ(book->mButton_Hero_To_Village->activeSelf(), c.village) << c.hero;
        EXPECT_EQ(book->mButton_Hero_To_Battle->activeSelf(), c.battle) << c.hero;
        EXPECT_EQ(book->mButton_Hero_To_Home->activeSelf(), c.home) << c.hero;
        EXPECT_EQ(book->mVillageStateIcon->activeSelf(), c.villageIcon) << c.hero;
        EXPECT_EQ(book->mBattleStateIcon->activeSelf(), c.battleIcon) << c.hero;
    }
    // A hero not owned has no place to move from.
    book->ShowMaxHeroBookInfo("Hero_45", "");
    EXPECT_FALSE(book->mButton_Hero_To_Village->activeSelf());
    EXPECT_FALSE(book->mButton_Hero_To_Battle->activeSelf());
    EXPECT_FALSE(book->mButton_Hero_To_Home->activeSelf());
}

TEST_F(HeroPlaceTest, ATownHeroTakesTheLastFreeSlotAndLeavesItsJob) {
    for (const char* key : {"Hero_01", "Hero_02", "Hero_03"})
        Own(key);
    InTown("Hero_05", {{"ArbeitState", "Y"}, {"ArbeitIndex", "2"}, {"ArbeitIngTime", "40"}});
    // The stored count is set to match the one hero placed in town, so that the move has something
    // to take down to Count_0.
    SetValue("HouseHeroCount", "Count_1");
    // Starts below full so that the refill to 100 on joining the bar can be seen.
    SetValue("CurrentHp_Hero_05", "30");
    auto* book = OpenOn("Hero_05");
    ASSERT_TRUE(Press("InfoPage/Place/Button_ToBattle"));
    EXPECT_EQ(State("Hero_05"), "Slot");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_05", "BattleState"), "Ready");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_05", "ArbeitState"), "N");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_05", "ArbeitIndex"), "0");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_05", "ArbeitIngTime"), "0");
    EXPECT_EQ(Value("CurrentHp_Hero_05"), "100");
    EXPECT_EQ(Roster().HouseHaveHeroState("Hero_05"), -1);
    EXPECT_EQ(Value("HouseHeroCount"), "Count_0");
    EXPECT_EQ(scenes.townFigures, (std::vector<std::string>{"-Hero_05"}));
    EXPECT_TRUE(book->mBattleStateIcon->activeSelf());

    // Four in slots: the fifth stays where it is.
    InHeroHouse("Hero_09");
    book->ShowHeroBookInfo("Hero_09");
    book->ButtonAction_Hero_To_Battle();
    EXPECT_EQ(Toast(), "There is no free slot on the hero bar.");
    EXPECT_EQ(State("Hero_09"), "HousePopup");
    // Index 0 means the hero is still the first entry of the hero house list, so the refusal comes
    // before it is taken out of anything.
    EXPECT_EQ(Roster().HousePopupHaveHeroState("Hero_09"), 0);
}

TEST_F(HeroPlaceTest, TheTownHoldsTwoHeroesUntilItsCapacityIsRaised) {
    InTown("Hero_01");
    InTown("Hero_02");
    InHeroHouse("Hero_03");
    auto* book = OpenOn("Hero_03");
    book->ButtonAction_Hero_To_Village();
    EXPECT_EQ(Toast(), "The house is full.");
    EXPECT_EQ(State("Hero_03"), "HousePopup");
    // Nothing was stored here before, and the limit of two applied. Raising it to three lets the
    // same call succeed on the same open card, with no reopening.
    SetValue("HouseMaxHeroCount", "Count_3");
    book->ButtonAction_Hero_To_Village();
    EXPECT_EQ(State("Hero_03"), "House");
    EXPECT_EQ(Roster().HousePopupHaveHeroState("Hero_03"), -1);
    EXPECT_EQ(Roster().HouseHaveHeroState("Hero_03"), 2);
    // The test has not written HouseHeroCount, so Count_3 reflects the three heroes in the list
    // rather than one added to a count set up here.
    EXPECT_EQ(Value("HouseHeroCount"), "Count_3");
    // The 2 after the key is the hero's index in the house list, the same value HouseHaveHeroState
    // gives above.
    EXPECT_EQ(scenes.townFigures, (std::vector<std::string>{"+Hero_03 2"}));
}

TEST_F(HeroPlaceTest, TheHeroHouseTakesAHeroFromTheTownWithoutALimit) {
    InTown("Hero_01");
    SetValue("HouseHeroCount", "Count_1");
    auto* book = OpenOn("Hero_01");
    ASSERT_TRUE(Press("InfoPage/Place/Button_ToHome"));
    EXPECT_EQ(State("Hero_01"), "HousePopup");
    EXPECT_EQ(Roster().HouseHaveHeroState("Hero_01"), -1);
    EXPECT_EQ(Roster().HousePopupHaveHeroState("Hero_01"), 0);
    EXPECT_EQ(Value("HouseHeroCount"), "Count_0");
    EXPECT_EQ(scenes.townFigures, (std::vector<std::string>{"-Hero_01"}));
    EXPECT_FALSE(book->mButton_Hero_To_Home->activeSelf());
}

TEST_F(HeroPlaceTest, ADispatchedHeroMovesAndKeepsItsDispatch) {
    InHeroHouse("Hero_03");
    // The dispatch is kept in fields apart from State, so two moves in a row must leave both of
    // them as they are.
    Roster().SetHeroInfo("Hero_03", "DispatchState", "Y");
    Roster().SetHeroInfo("Hero_03", "DispatchSelectTime", "3600");
    auto* book = OpenOn("Hero_03");
    book->ButtonAction_Hero_To_Battle();
    EXPECT_EQ(State("Hero_03"), "Slot");
    book->ButtonAction_Hero_To_Village();
    EXPECT_EQ(State("Hero_03"), "House");
    // The dispatch runs on: the hero house still counts it out.
    EXPECT_EQ(Roster().GetHeroInfo("Hero_03", "DispatchState"), "Y");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_03", "DispatchSelectTime"), "3600");
}

TEST_F(HeroPlaceTest, LockCoversTheSaleAndTheSaleIsRefusedWhateverTheCover) {
    Own("Hero_01");
    auto* book = OpenOn("Hero_01");
    ASSERT_TRUE(Press("InfoPage/Sell/Button_Lock"));
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "HeroLockState"), "Lock");
    EXPECT_EQ(Toast(), "The hero is locked.");
    EXPECT_TRUE(book->mSellCover->activeSelf());
    EXPECT_TRUE(book->mLockMark->activeSelf());
    ASSERT_TRUE(Press("InfoPage/Sell/SellCover/Button_Cover"));
    EXPECT_EQ(Toast(), "A locked hero cannot be sold.");
    // With no badges at the start, a payment would show at once. Sell calls the handler directly
    // and so gets past the cover, which proves that the lock itself stops the sale.
    SetCash(Kind::CashStateType_BADGE, 0);
    Sell(book);
    EXPECT_EQ(Toast(), "A locked hero cannot be sold.");
    EXPECT_TRUE(Roster().HaveHeroState("Hero_01"));
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "0");

    book->ButtonActionLock();
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "HeroLockState"), "UnLock");
    EXPECT_EQ(Toast(), "The hero is unlocked.");
    EXPECT_FALSE(book->mLockMark->activeSelf());
    // The town's rule: a hero opened from the bar is not covered.
    EXPECT_FALSE(book->mSellCover->activeSelf());
}

TEST_F(HeroPlaceTest, SellingPaysItsBadgesAndTakesTheHeroOutOfEveryList) {
    InTown("Hero_02");
    SetValue("HouseHeroCount", "Count_1");
    SetValue("Hero_02_MaxGradeState", "Y");
    SetCash(Kind::CashStateType_BADGE, 5);
    auto* book = OpenOn("Hero_02");
    ASSERT_TRUE(Press("InfoPage/Sell/Button_Sell"));
    ASSERT_TRUE(book->mAskPopup->gameObject()->activeSelf());
    book->mAskPopup->ButtonActionResult(true);
    EXPECT_FALSE(Roster().HaveHeroState("Hero_02"));
    EXPECT_EQ(Roster().HouseHaveHeroState("Hero_02"), -1);
    // The 5 badges already held plus 100 for this hero.
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "105");
    EXPECT_EQ(Value("Hero_02_MaxGradeState"), "N");
    EXPECT_EQ(Value("HouseHeroCount"), "Count_0");
    EXPECT_EQ(scenes.townFigures, (std::vector<std::string>{"-Hero_02"}));
    EXPECT_FALSE(popups->IsShowingPopup());
}

TEST_F(HeroPlaceTest, HeroesOnTheFieldOrWaitingToRespawnAreNotSold) {
    Enter("SceneBattle");
    Own("Hero_01", {{"BattleState", "Battle"}});
    Own("Hero_02");
    auto* book = OpenOn("Hero_01");
    Sell(book);
    EXPECT_EQ(Toast(), "The hero is in battle.");
    EXPECT_TRUE(Roster().HaveHeroState("Hero_01"));

    // Hero_02 is not marked as in battle, so the running countdown under its Respawn_ key is what
    // stands against the sale.
    csZavikTimeSyncManager::GetInstance()->AddTimeTableItem("Respawn_Hero_02", BigAmount(60));
    book->ShowHeroBookInfo("Hero_02");
    Sell(book);
    EXPECT_TRUE(Roster().HaveHeroState("Hero_02"));
    // The battle's cover rule follows the respawn after an unlock.
    book->ButtonActionLock();
    // The first call locks and this one unlocks, so the lock cannot be what keeps the cover on.
    book->ButtonActionLock();
    EXPECT_TRUE(book->mSellCover->activeSelf());
}

TEST_F(HeroPlaceTest, TheListTabModeNeitherLocksNorExplains) {
    Own("Hero_01");
    // Opening with neither key nor index gives the list tab mode. The lock handler then refuses
    // before it writes HeroLockState, which keeps its UnLock value.
    popups->ShowPopup_HeroBook();
    auto* book = popups->mCurrentShowedObject->getComponent<csPopup_HeroBook_New>();
    book->ShowHeroBookInfo("Hero_01");
    book->ButtonActionLock();
    EXPECT_EQ(Toast(), "Open the hero from the bar to do this.");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "HeroLockState"), "UnLock");
}

} // namespace
