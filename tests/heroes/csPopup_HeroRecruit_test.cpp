/*
 * Checks the timed hero list: when it opens, when its heroes are rolled again, how slots are
 * opened and how heroes are bought. Most of its state is stored text with a prefix, such as
 * "Time_300" or "Index_19", keyed by slot where needed. Tests write these values before Open(),
 * because the popup reads them as it opens. A list lasts 1800 seconds, measured by the server
 * clock when SetClock has set one and by counted seconds otherwise. A normal purchase passes
 * through a yes/no popup, and its outcome is read back from the roster, the wallet and the stored
 * values.
 */
#include "heroes/csPopup_HeroRecruit.h"

#include <gtest/gtest.h>

#include "engine/Device.h"
#include "engine/Random.h"
#include "tests/heroes/HeroScreenTestSupport.h"

namespace {

using Kind = links::CashWallet::CashStateType;

class RecruitTest : public hero_test::HeroScreenTest {
protected:
    csPopup_HeroRecruit* Open() {
        popups->ShowPopup_HeroRecruit();
        auto* top = popups->mCurrentShowedObject.get();
        return top ? top->getComponent<csPopup_HeroRecruit>() : nullptr;
    }
    /// Offers these hero numbers in the first slots.
    static void Offer(std::initializer_list<const char*> numbers) {
        // Slots are filled from 0 upward, and slots past the end of the list keep what they had
        // stored.
        int slot = 0;
        for (const char* number : numbers)
            SetValue("HeroBuySlotHero_" + std::to_string(slot++), std::string("Index_") + number);
    }
    // Runs 60 frames for each second, and one more to carry the count past the last whole second.
    void Seconds(int seconds) { Frames(seconds * 60 + 1); }
    /// Buys the hero of the slot, answering the question with yes.
    void Buy(csPopup_HeroRecruit* screen, int slot) {
        // A purchase can be refused, or made in the tutorial, without a question. The button is
        // pressed only if the choice popup is on top, so the helper serves those cases too. A
        // failed assertion here leaves the helper but not the test that called it.
        screen->ButtonActionBuy(slot);
        if (auto* choice = popups->mCurrentShowedObject.get(); choice && choice->name() == "Popup_Choice") {
            ASSERT_TRUE(Press("Button_Yes"));
        }
    }
};

TEST_F(RecruitTest, OpensFromTheTownAndTheBattleOnly) {
    ASSERT_NE(Open(), nullptr);
    popups->ClearPopup();
    Enter("SceneCrack");
    // The refusal shows as a null result from the popup manager itself, so this checks the call
    // directly and not through Open().
    EXPECT_EQ(popups->ShowPopup_HeroRecruit(), nullptr);
    Enter("SceneBattle");
    EXPECT_NE(Open(), nullptr);
}

TEST_F(RecruitTest, FirstOpeningStartsAWindowFromTheCountedSeconds) {
    SetClock(100000);
    SetValue("HeroBuyIngTime", "Time_300");
    auto* screen = Open();
    // The start is set back by the seconds already counted: 100000 - 300 = 99700. The end is 1800
    // later, at 101500, which leaves 1500 seconds, or 25 minutes.
    EXPECT_EQ(Value("HeroBuyStartServerTime"), "Time_99700");
    EXPECT_EQ(Value("HeroBuyEndTime"), "Time_101500");
    EXPECT_EQ(screen->mTimeLabel->text, "00:25:00");
    // Three slots are open from the start, and they are filled although no hero was offered.
    EXPECT_EQ(screen->mListHeroXmlIndex.size(), 3u);
}

TEST_F(RecruitTest, TimerLabelCountsDownEverySecond) {
    auto* screen = Open();
    Seconds(1);
    EXPECT_EQ(screen->mTimeLabel->text, "00:29:59");
    // The count is stored as it runs, not only on closing, so it can be read while the popup is
    // open.
    EXPECT_EQ(Value("HeroBuyIngTime"), "Time_1");
}

TEST_F(RecruitTest, AWindowThatEndedWhileClosedRollsEveryOpenSlot) {
    SetClock(200000);
    // This window ran from 190000 to 191800 and is long over at 200000.
    SetValue("HeroBuyStartServerTime", "Time_190000");
    SetValue("HeroBuyEndTime", "Time_191800");
    Offer({"19", "19", "19"});
    for (int i = 0; i < 3; ++i) {
        // Marks the slots as bought and turned up, so the roll has to clear both marks and put the
        // covers back.
        SetValue("CharacterBuyIndex_" + std::to_string(i), "Y");
        SetValue("IsCheckedSlot_" + std::to_string(i), "Y");
    }
    // Each roll lands in grade C and takes its third hero, Hero_03.
    engine->random().scriptFloats({1, 1, 1, 1, 1, 1});
    engine->random().scriptInts({2, 2, 2, 2, 2, 2});
    auto* screen = Open();
    EXPECT_EQ(screen->mListHeroXmlIndex, (std::vector<std::string>{"Hero_03", "Hero_03", "Hero_03"}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(Value("CharacterBuyIndex_" + std::to_string(i)), "N");
        EXPECT_EQ(Value("IsCheckedSlot_" + std::to_string(i)), "");
        EXPECT_TRUE(screen->mCoverAnimatorList[i]->gameObject()->activeSelf()) << i;
    }
    // The new window starts at the present time, not at the end of the old one, so time spent
    // closed isn't carried over.
    EXPECT_EQ(Value("HeroBuyStartServerTime"), "Time_200000");
    EXPECT_EQ(Value("HeroBuyEndTime"), "Time_201800");
    // A window that runs out earns one mileage point, whatever the number of slots rolled.
    EXPECT_EQ(Wallet().GetItemCount("Mileage_RandomHeroTicket").ToString(), "1");
}

TEST_F(RecruitTest, WithoutTheClockTheWindowEndsAfterItsCountedSecondsSurvivingAClose) {
    Offer({"19", "19", "19"});
    auto* screen = Open();
    // No clock is set in this test, so only the seconds counted while the popup is open move the
    // window on.
    Seconds(1000);
    screen->CloseObject();
    Frames(2);
    EXPECT_EQ(Value("HeroBuyIngTime"), "Time_1000");
    screen = Open();
    // 1800 - 1000 = 800 seconds remain, shown as 13:20. The offered heroes are still there, so
    // opening again doesn't roll.
    EXPECT_EQ(screen->mTimeLabel->text, "00:13:20");
    EXPECT_EQ(Value("HeroBuySlotHero_0"), "Index_19");
    Seconds(800);
    // The last 800 seconds complete the 1800. The count starts again from 0 and the ended window
    // pays its point.
    EXPECT_EQ(Value("HeroBuyIngTime"), "Time_0");
    EXPECT_EQ(Wallet().GetItemCount("Mileage_RandomHeroTicket").ToString(), "1");
}

TEST_F(RecruitTest, LaggingStartMovesBackSoTheLargerCountWins) {
    SetClock(50000);
    // By the clock only 100 seconds have passed, but 600 are counted. The larger number wins, so
    // the start moves to 50000 - 600 = 49400 and 1200 seconds remain.
    SetValue("HeroBuyStartServerTime", "Time_49900");
    SetValue("HeroBuyEndTime", "Time_51700");
    SetValue("HeroBuyIngTime", "Time_600");
    auto* screen = Open();
    EXPECT_EQ(Value("HeroBuyStartServerTime"), "Time_49400");
    EXPECT_EQ(screen->mIngTime, 600);
    EXPECT_EQ(screen->mTimeLabel->text, "00:20:00");
}

TEST_F(RecruitTest, GemResetNeedsFourGems) {
    Offer({"19", "19", "19"});
    // One gem short: the reset is refused with a message and the list stays as it was.
    SetCash(Kind::CashStateType_GEM, 3);
    auto* screen = Open();
    screen->ButtonActionListReset();
    EXPECT_EQ(Toast(), "Not enough gems.");
    EXPECT_EQ(Value("HeroBuySlotHero_0"), "Index_19");

    SetCash(Kind::CashStateType_GEM, 4);
    // One draw for each of the three open slots. A 1 falls in grade C, and index 2 takes its third
    // hero, Hero_03.
    engine->random().scriptFloats({1, 1, 1});
    engine->random().scriptInts({2, 2, 2});
    screen->ButtonActionListReset();
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "0");
    EXPECT_EQ(Value("HeroBuySlotHero_0"), "Index_03");
    // A paid reset also restarts the counted time, so the new list gets a full window.
    EXPECT_EQ(Value("HeroBuyIngTime"), "Time_0");
    EXPECT_EQ(Wallet().GetItemCount("Recruit_Reset_Count").ToString(), "1");
}

TEST_F(RecruitTest, AdResetsStopAtTheDailyLimit) {
    // Five ad resets are already counted, which is the daily limit, so the next one only shows the
    // message.
    Wallet().SetItemCount("Refresh_AD_Count_Recruit", BigAmount(5));
    auto* screen = Open();
    screen->ButtonActionRefres_AD();
    EXPECT_EQ(Toast(), "You can reset the list with ads 5 times a day.");
}

TEST_F(RecruitTest, SlotsCostTwentyThenFiftyGemsAndOpenInOrder) {
    // Enough for the first slot at 20, but the 49 left are one short of the second at 50.
    SetCash(Kind::CashStateType_GEM, 69);
    auto* screen = Open();
    EXPECT_EQ(screen->mSlotBuyPriceLabel[0]->text, "20");
    // Pressing the last closed slot still opens the next one.
    screen->ButtonActionBuySlot(4);
    ASSERT_TRUE(Press("Button_Yes"));
    // Three slots were open, so the fourth opens, index 3, although slot 4 was pressed. It gets a
    // hero at once and the visible list grows with it.
    EXPECT_EQ(Value("HeroBuySlotCount"), "Count_4");
    EXPECT_EQ(Value("HeroBuySlotOpen_3"), "Y");
    EXPECT_EQ(Value("HeroBuySlotOpen_4"), "");
    EXPECT_FALSE(Value("HeroBuySlotHero_3").empty());
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "49");
    EXPECT_EQ(screen->mListHeroXmlIndex.size(), 4u);
    // The first price label belongs to the next closed slot, so it moves on to 50 after the
    // purchase.
    EXPECT_EQ(screen->mSlotBuyPriceLabel[0]->text, "50");

    screen->ButtonActionBuySlot(4);
    ASSERT_TRUE(Press("Button_Yes"));
    // The question comes before the gems are checked, so the refusal appears only after the yes.
    EXPECT_EQ(Toast(), "Not enough gems.");
    EXPECT_EQ(Value("HeroBuySlotCount"), "Count_4");
}

TEST_F(RecruitTest, DuringTheTutorialSlotZeroOffersHero19FaceUp) {
    // An empty value here means the tutorial is still running.
    SetValue("TutorialSate", "");
    auto* guide = AddGuide();
    auto* screen = Open();
    EXPECT_EQ(screen->mListHeroXmlIndex.front(), "Hero_19");
    for (int i = 0; i < 3; ++i) {
        // The open cards count as turned already, so their covers are hidden and the player
        // needn't turn them.
        EXPECT_EQ(Value("IsCheckedSlot_" + std::to_string(i)), "Y");
        EXPECT_FALSE(screen->mCoverAnimatorList[i]->gameObject()->activeSelf());
    }
    EXPECT_EQ(guide->screen, screen);
    // Opening calls the guide once, with an empty tag.
    EXPECT_EQ(guide->tags, (std::vector<std::string>{""}));
}

TEST_F(RecruitTest, RollFollowsTheYearlyPayRowAndFallsPastSsToTheEventHero) {
    auto* screen = Open();
    SetValue("EventHeroKey", "Hero_45");
    const struct {
        int pay;
        float draw;
        const char* hero;
    } cases[] = {
        {0, 10, "03"},       // C below 60
        {0, 85, "19"},       // B: 60 to 90
        {0, 99.5f, "41"},    // SS: the last percent
        {0, 100, "45"},      // past every percent: the event hero
        {1000000, 85, "25"}, // the second row: A from 80 to 97
    };
    for (const auto& c : cases) {
        Wallet().SetItemCount("YearDrovel", BigAmount(c.pay));
        // The float picks the grade by adding up the row's percents, and the int below picks the
        // hero inside it. With no payment, 85 is past C's 60 and within B's 90. In the second row
        // the same 85 lands in A.
        engine->random().scriptFloats({c.draw});
        // The third hero of each grade's pool in table order.
        engine->random().scriptInts({2});
        // The result is the bare number, so the event key "Hero_45" comes back as "45".
        EXPECT_EQ(screen->RandomHero(), c.hero) << c.pay << " " << c.draw;
    }
    // "ALL" names no single hero, so a draw past every percent then yields an empty string.
    SetValue("EventHeroKey", "ALL");
    engine->random().scriptFloats({100});
    EXPECT_EQ(screen->RandomHero(), "");
}

TEST_F(RecruitTest, TurningACardPlaysItsGrade) {
    // Hero_25 is grade A, and the trigger's name ends in that grade.
    Offer({"25"});
    auto* screen = Open();
    screen->ButtonActionCheck(0);
    EXPECT_EQ(Value("IsCheckedSlot_0"), "Y");
    EXPECT_TRUE(screen->mCoverAnimatorList[0]->triggerSet("Recruit_A"));
}

// ---- Buying ----

TEST_F(RecruitTest, NewHeroJoinsTheBarAndTheSlotSellsOnce) {
    Offer({"03", "19", "22"});
    // Exactly the price of Hero_19, so the gold ends at 0.
    SetCash(Kind::CashStateType_GOLD, 300);
    auto* screen = Open();
    Buy(screen, 1);
    ASSERT_TRUE(Roster().HaveHeroState("Hero_19"));
    // The whole record is compared, so an added or missing field fails the test. State "Slot" puts
    // the hero on the bar, and HeroCount starts at 0 because the first one isn't a copy.
    EXPECT_EQ(*Roster().GetHeroInfo("Hero_19"), (csRecord{{"Key", "Hero_19"},
                                                          {"Level", "1"},
                                                          {"BattleState", "Ready"},
                                                          {"HeroLockState", "UnLock"},
                                                          {"DieTimeAddCount", "0"},
                                                          {"HeroCount", "0"},
                                                          {"HeroUpGradeCount", "0"},
                                                          {"State", "Slot"}}));
    EXPECT_EQ(Value("CurrentHp_Hero_19"), "100");
    EXPECT_EQ(Value("CharacterBuyIndex_1"), "Y");
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "0");
    EXPECT_TRUE(screen->mGetHeroBuyPopup->activeSelf());
    EXPECT_EQ(screen->mBuyNameLabel->text, "You got Sir Bramble!");
    EXPECT_EQ(screen->mBuyHeroCountLabel->text, "0 / 1");
    EXPECT_TRUE(screen->mCompleteObj[1]->activeSelf());
    EXPECT_FALSE(screen->mBuyButtonList[1]->interactable);
    // -1 means that no slot is waiting for an answer.
    EXPECT_EQ(screen->mHeroBuyIndex, -1);
    EXPECT_EQ(rosterChanges, 1);
    // Now owned, the slot is still bought for this window.
    SetCash(Kind::CashStateType_GOLD, 1000);
    Buy(screen, 1);
    // The gold would cover a copy, so it's the slot's bought mark that stops the second purchase.
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "1000");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_19", "HeroCount"), "0");
}

TEST_F(RecruitTest, TooLittleMoneyIsRefused) {
    const struct {
        const char* number;
        const char* hero;
        Kind kind;
        int money;
        const char* toast;
    } cases[] = {
        {"03", "Hero_03", Kind::CashStateType_GOLD, 99, ""},
        {"22", "Hero_22", Kind::CashStateType_BADGE, 74, "Not enough badges."},
        {"25", "Hero_25", Kind::CashStateType_GEM, 899, "Not enough gems."},
    };
    // Each amount is one below the price: 100 gold, 75 badges and 900 gems. Gold is refused
    // without a message, the other two with one.
    for (const auto& c : cases) {
        popups->ClearPopup();
        Frames(3);
        Offer({c.number});
        SetCash(c.kind, c.money);
        auto* screen = Open();
        Buy(screen, 0);
        EXPECT_EQ(Toast(), c.toast) << c.hero;
        EXPECT_FALSE(Roster().HaveHeroState(c.hero)) << c.hero;
        EXPECT_EQ(Cash(c.kind), std::to_string(c.money)) << c.hero;
        // The mark may be empty or "N" in an unsold slot, so the check is only that it isn't "Y".
        EXPECT_NE(Value("CharacterBuyIndex_0"), "Y") << c.hero;
        EXPECT_FALSE(screen->mGetHeroBuyPopup->activeSelf()) << c.hero;
    }
}

TEST_F(RecruitTest, OwnedHeroIsACopyAtHalfPrice) {
    Own("Hero_22", {{"HeroUpGradeCount", "2"}, {"HeroCount", "1"}});
    Offer({"22"});
    SetCash(Kind::CashStateType_BADGE, 100);
    auto* screen = Open();
    EXPECT_TRUE(screen->mBuyHalfObjList[0]->activeSelf());
    EXPECT_EQ(screen->mBuyHalfPriceLabel[0]->text, "75");
    // Half of 75 is rounded down to 37, which leaves 100 - 37 = 63 badges.
    EXPECT_EQ(screen->mBuyHalfDownPriceLabel[0]->text, "37");
    Buy(screen, 0);
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "63");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_22", "HeroCount"), "2");
    // At two stars the next one needs three copies, and this purchase brings the count from 1 to
    // 2.
    EXPECT_EQ(screen->mBuyHeroCountLabel->text, "2/3");
    EXPECT_TRUE(screen->mbuyHeroCountProgress->gameObject()->activeSelf());
    Seconds(2);
    // The bar fills in twentieths of the step and stops on the first one at or past its goal.
    EXPECT_GE(screen->mbuyHeroCountProgress->fillAmount(), 2.0f / 3.0f);
    EXPECT_LT(screen->mbuyHeroCountProgress->fillAmount(), 2.0f / 3.0f + 1.0f / 60.0f + 1e-4f);
    // A grade B copy is not logged.
    EXPECT_TRUE(StoredText("LOG_TYPE_GET_HERO_RECRUIT").empty());
}

TEST_F(RecruitTest, TheLastCopyMarksTheHeroMaxedAndMoreAreRefused) {
    // Hero_22 (7 stars at most) at 6 stars needs 7 copies for the last star.
    Own("Hero_22", {{"HeroUpGradeCount", "6"}, {"HeroCount", "6"}});
    // The same hero is in two slots, because a slot sells once and the refusal needs a second one.
    Offer({"22", "22"});
    SetCash(Kind::CashStateType_BADGE, 100);
    auto* screen = Open();
    Buy(screen, 0);
    EXPECT_EQ(Roster().GetHeroInfo("Hero_22", "HeroCount"), "7");
    EXPECT_EQ(Value("Hero_22_MaxGradeState"), "Y");
    EXPECT_TRUE(screen->mMaxHeroCountProgress->gameObject()->activeSelf());
    EXPECT_EQ(screen->mMaxHeroCountLabel->text, "7/7");
    Buy(screen, 1);
    EXPECT_EQ(Toast(), "You already hold every copy this hero can use.");
    // Still 100 - 37: the second purchase was affordable but took nothing.
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "63");
    EXPECT_NE(Value("CharacterBuyIndex_1"), "Y");
}

TEST_F(RecruitTest, NewHeroNeedsAnOpenBarSlotWhileCopiesStillSell) {
    SetCash(Kind::CashStateType_GOLD, 10000);
    SetCash(Kind::CashStateType_GEM, 10000);
    // Opens bar slots 0 to 10 and leaves slot 11 closed, so the eleven heroes below fill every
    // open one.
    for (int i = 0; i < 11; ++i)
        SetValue("OpenHeroButtonSlot_" + std::to_string(i), "Y");
    const char* bar[] = {"Hero_01", "Hero_02", "Hero_05", "Hero_09", "Hero_10", "Hero_12",
                         "Hero_21", "Hero_30", "Hero_36", "Hero_40", "Hero_41"};
    for (const char* key : bar)
        Own(key);
    Offer({"03", "41"});
    auto* screen = Open();
    // Eleven on the bar and bar slot 11 closed.
    Buy(screen, 0);
    EXPECT_EQ(Toast(), "There is no free slot on the hero bar.");
    EXPECT_FALSE(Roster().HaveHeroState("Hero_03"));
    SetValue("OpenHeroButtonSlot_11", "Y");
    Buy(screen, 0);
    EXPECT_TRUE(Roster().HaveHeroState("Hero_03"));
    // Twelve on the bar: only copies.
    popups->ClearPopup();
    Frames(2);
    // Slot 0 has just been sold, so its mark is cleared to let the next hero be bought from it.
    SetValue("CharacterBuyIndex_0", "N");
    Offer({"19", "41"});
    screen = Open();
    Buy(screen, 0);
    EXPECT_EQ(Toast(), "There is no free slot on the hero bar.");
    EXPECT_FALSE(Roster().HaveHeroState("Hero_19"));
    // Hero_41 is already owned, so its copy needs no place on the full bar.
    Buy(screen, 1);
    EXPECT_EQ(Roster().GetHeroInfo("Hero_41", "HeroCount"), "1");
    // An SS copy goes to the recruit log.
    EXPECT_FALSE(StoredText("LOG_TYPE_GET_HERO_RECRUIT").empty());
}

TEST_F(RecruitTest, TheTutorialBuysWithoutTheQuestion) {
    Enter("SceneBattle");
    SetValue("TutorialSate", "");
    auto* guide = AddGuide();
    SetCash(Kind::CashStateType_GOLD, 300);
    auto* screen = Open();
    // Calls the button directly, not through Buy(), so a question would stay on top and fail the
    // next check.
    screen->ButtonActionBuy(0);
    EXPECT_EQ(popups->mCurrentShowedObject->name(), csPopup_HeroRecruit::kTemplateName);
    EXPECT_TRUE(Roster().HaveHeroState("Hero_19"));
    EXPECT_EQ(guide->tags, (std::vector<std::string>{"", "", "HeroBuy"}));
    screen->ButtonActionBuyPopupClose();
    // The guide moves on when the result popup is closed, not when the hero is bought.
    EXPECT_EQ(guide->tags.back(), "HeroBuySuccess");
}

TEST_F(RecruitTest, ClosingPlaysTheExitThenCloses) {
    auto* screen = Open();
    Frames(30);
    screen->ButtonActionEscape();
    // The popup still counts as showing right after the escape, and is gone once the exit has had
    // its 30 frames.
    EXPECT_TRUE(popups->IsShowingPopup());
    Frames(30);
    EXPECT_FALSE(popups->IsShowingPopup());
}

TEST_F(RecruitTest, OfflineTagsAreDropped) {
    Offer({"03"});
    SetCash(Kind::CashStateType_GOLD, 500);
    auto* screen = Open();
    // The connection drops only after the popup is open. The 500 gold would cover the price of
    // 100, so being offline is what stops the purchase.
    engine->device().internetReachability = eng::Reachability::NotReachable;
    Buy(screen, 0);
    EXPECT_FALSE(Roster().HaveHeroState("Hero_03"));
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "500");
}

} // namespace
