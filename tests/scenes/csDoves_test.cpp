// The yearly pay contract, the dove call and the white dove's mission scroll: their rules by the
// game's numbers, the screens over a bare scene, and the doves of a real battle scene opening them.
#include <gtest/gtest.h>

#include "battle/flow/csDoveController.h"
#include "battle/flow/csMainGameController.h"
#include "engine/Random.h"
#include "scenes/csDoveRules.h"
#include "scenes/csNewdealRules.h"
#include "scenes/csPopup_InGameAskMission.h"
#include "scenes/csPopup_JustDove.h"
#include "scenes/csPopup_Newdeal.h"
#include "state/stores/csQuestManager.h"
#include "tests/heroes/HeroScreenTestSupport.h"
#include "tests/scenes/WorldMapTestSupport.h"

namespace {

using Kind = links::CashWallet::CashStateType;
namespace deal = csNewdealRules;
namespace doves = csDoveRules;

// The second argument is the number of deals done: 0 gives the flat first price, 1 or more prices
// by pay. The badge figures fit 100 plus 200 for each full 10,000,000 of pay, so 60,000,000 gives
// 6 x 200 + 100 = 1300 and 5,000,000 stays at 100.
TEST(csNewdealRules, PricesByPayAndDealsDone) {
    const struct {
        std::int32_t pay;
        std::int32_t gems, badges;
    } cases[] = {{700000, 5, 100}, {5000000, 15, 100}, {60000000, 125, 1300}, {200000000, 300, 4100}};
    for (const auto& c : cases) {
        // The first visit costs 100 badges and 5 gems whatever the pay.
        EXPECT_EQ(deal::GemPrice(c.pay, 0), 5) << c.pay;
        EXPECT_EQ(deal::HonorPrice(c.pay, 0), 100) << c.pay;
        EXPECT_EQ(deal::GemPrice(c.pay, 1), c.gems) << c.pay;
        EXPECT_EQ(deal::HonorPrice(c.pay, 1), c.badges) << c.pay;
    }
    // The gem price has a ceiling and the badge price has not: from a pay of 200,000,000 to
    // 2,000,000,000 gems stay at 300 while badges go from 4100 to 40100.
    EXPECT_EQ(deal::GemPrice(2000000000, 3), 300);
    EXPECT_EQ(deal::HonorPrice(2000000000, 3), 40100);
}

TEST(csNewdealRules, SigningAtSevenHundredThousandAndThreePercent) {
    // Pay is counted in units of 10,000 and rounded up: 700,000 x 1.03 = 721,000, or 72.1 units,
    // which becomes 73.
    EXPECT_EQ(deal::NextPayUnits(700000, 0.03f), 73);
    // The day's pay is the year's pay over 365 days: 730,000 / 365 = 2000.
    EXPECT_EQ(deal::DayPayText(730000), "2000 G");
    EXPECT_EQ(deal::Percent(0.03f), 3);
    EXPECT_EQ(deal::RateText(0.03f), "3%");
    // The wait for the dove grows with the pay, from 360 seconds at the low end to a ceiling of
    // 86,400, one day. The last row is 214,748 units, the most whole units of 10,000 that fit in
    // an int32.
    const std::pair<std::int64_t, std::int32_t> delays[] = {{700000, 360},       {730000, 360},
                                                            {5000000, 900},      {60000000, 7500},
                                                            {1000000000, 86400}, {2147480000, 86400}};
    for (const auto& [pay, seconds] : delays)
        EXPECT_EQ(deal::DoveDelaySeconds(pay), seconds) << pay;
}

TEST(csNewdealRules, RaisesGoUpToWholePercents) {
    // The start rate drops exactly at 500,000,000, so both sides of the border are checked.
    EXPECT_EQ(deal::StartRate(499999999), 0.03f);
    EXPECT_EQ(deal::StartRate(500000000), 0.01f);
    // Below the border the last argument is the raise in points for badges and gems alike: a draw
    // of 4 on 3% gives 7%.
    for (int u = 1; u <= 5; ++u) {
        EXPECT_EQ(deal::Percent(deal::HonorRaise(0.03f, 700000, u)), 3 + u) << u;
        EXPECT_EQ(deal::Percent(deal::GemRaise(0.03f, 700000, u)), 3 + u) << u;
    }
    // From 500,000,000 on: one point for badges or an ad, two for gems.
    EXPECT_EQ(deal::Percent(deal::HonorRaise(0.01f, 500000000, 5)), 2);
    EXPECT_EQ(deal::Percent(deal::GemRaise(0.01f, 500000000, 5)), 3);
    // One point is added 40 times to 3%, giving 43%. 0.01 has no exact float value, so rounding
    // errors build up over the steps, and the shown percent must still come out whole.
    float rate = 0.03f;
    for (int i = 0; i < 40; ++i)
        rate = deal::HonorRaise(rate, 700000, 1);
    EXPECT_EQ(deal::Percent(rate), 43);
}

TEST(csNewdealRules, APayNearTheTopIsHeldNotWrapped) {
    // Half again on 2,100,000,000 would be 3,150,000,000, past the int32 maximum of 2,147,483,647.
    // The result has to stop at kMostPayUnits, since a wrapped value would turn into a negative or
    // tiny pay.
    const std::int64_t units = deal::NextPayUnits(2100000000, 0.5f);
    EXPECT_EQ(units, deal::kMostPayUnits);
    EXPECT_GT(units * 10000, 0);
    EXPECT_LE(units * 10000, INT32_MAX);
    // A negative pay gives zero units, not a negative offer.
    EXPECT_EQ(deal::NextPayUnits(-5, 0.03f), 0);
}

TEST(csDoveRules, TheCountdownShowsAnHourAsSixtyMinutes) {
    // Exactly 3600 seconds reads "00:60:00", while one second more rolls over to "01:00:01".
    // Negative time reads as zero, and hours may take three digits: 360,000 / 3600 = 100.
    const std::pair<std::int64_t, const char*> cases[] = {
        {0, "00:00:00"},    {-20, "00:00:00"},   {59, "00:00:59"},     {3600, "00:60:00"},
        {3601, "01:00:01"}, {86400, "24:00:00"}, {360000, "100:00:00"}};
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(doves::CountdownText(seconds), text) << seconds;
}

TEST(csDoveRules, CallPrices) {
    // The gem prices fit 5 plus 5 for each full 5,000,000 of pay: 100,000,000 holds 20 of them, so
    // 20 x 5 + 5 = 105. One short of 5,000,000 still costs 5.
    const std::pair<std::int32_t, std::int64_t> gems[] = {
        {4999999, 5}, {5000000, 10}, {100000000, 105}, {1000000000, 1005}};
    for (const auto& [pay, price] : gems)
        EXPECT_EQ(doves::CallGemPrice(pay), price) << pay;
    // Badge calls start at 100 and rise by 50 for each earlier badge call, so the fourth costs 100
    // + 3 x 50 = 250.
    EXPECT_EQ(doves::CallHonorPrice(0), 100);
    EXPECT_EQ(doves::CallHonorPrice(3), 250);
}

// ChooseMission takes the number of scrolls already shown, whether a wave quest is held, and the
// random source. Counts 0 to 7 walk a fixed list; from 8 on, one draw picks the kind and a further
// draw the number in the key.
TEST(csDoveRules, TheFirstScrollsGoInTurnThenDraw) {
    eng::Random random(3);
    const char* first[] = {"Monster01", "Monster02", "Monster03", "Monster04",
                           "Monster05", "Monster06", "Middle01",  "Wave01"};
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(doves::ChooseMission(n, false, random).Key(), first[n]) << n;
    // The eighth scroll while a wave quest is held draws a monster quest instead.
    random.scriptInts({17});
    EXPECT_EQ(doves::ChooseMission(7, true, random).Key(), "Monster17");
    // The first scripted number chooses the kind and the second the mission. 50 is still a monster
    // and 51 already a middle, so these two cases pin the border; 81 falls among the waves.
    random.scriptInts({50, 32});
    EXPECT_EQ(doves::ChooseMission(8, false, random).Key(), "Monster32");
    random.scriptInts({51, 25});
    EXPECT_EQ(doves::ChooseMission(9, false, random).Key(), "Middle25");
    random.scriptInts({81, 10});
    EXPECT_EQ(doves::ChooseMission(9, false, random).Key(), "Wave10");
    // 99 lands on a wave, which is barred while one is held, so the choice goes on drawing and
    // ends as a monster numbered by the last draw, 9.
    random.scriptInts({99, 4, 9});
    EXPECT_EQ(doves::ChooseMission(9, true, random).Key(), "Monster09");
}

TEST(csDoveRules, RewardBracketsAndCounts) {
    // A bracket is named by a lower bound in units of 10,000, and the bound itself belongs to it:
    // 5,000,000 is 500 units and takes "500", while 4,999,999 falls to "0".
    const std::pair<std::int32_t, const char*> brackets[] = {
        {4999999, "0"}, {5000000, "500"}, {19999999, "500"}, {20000000, "2000"}, {60000000, "6000"}};
    for (const auto& [pay, bracket] : brackets)
        EXPECT_EQ(doves::RewardBracket(pay), bracket) << pay;
    eng::Random random(9);
    for (int i = 0; i < 40; ++i) {
        // The upper end of the range is left out, so "5-9" yields 5 to 8. Forty draws are made
        // because a single one could miss a value out of range.
        const int count = doves::DrawCount("5-9", random);
        EXPECT_GE(count, 5);
        EXPECT_LE(count, 8);
    }
    // Text without a dash is not a range and gives -1, which a caller must not take for a count.
    EXPECT_EQ(doves::DrawCount("20", random), -1);
    EXPECT_EQ(doves::MapName("Map_03_05"), "03-05");
}

// The screens over a bare scene with its popup layer.
class DoveScreens : public hero_test::HeroScreenTest {
protected:
    // The base set-up comes first because it provides the engine, wallet and popups used below.
    // The pay of 700,000 and the clock at 5000 are the numbers behind the prices and times
    // expected in these tests.
    void SetUp() override {
        hero_test::HeroScreenTest::SetUp();
        csPopup_Newdeal::Register(*engine);
        csPopup_JustDove::Register(*engine);
        csPopup_InGameAskMission::Register(*engine);
        Wallet().SetItemCount("YearDrovel", BigAmount(700000));
        SetClock(5000);
    }
    template <class T> T* Top() {
        auto* top = popups->mCurrentShowedObject.get();
        return top ? top->getComponent<T>() : nullptr;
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
    // One frame is added so a timer ending exactly on the boundary has run out: 3 seconds become
    // 181 frames.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60) + 1); }
};

TEST_F(DoveScreens, SigningRaisesThePayAndStartsTheDoveCountdown) {
    popups->ShowPopup_Newdeal();
    auto* screen = Top<csPopup_Newdeal>();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(Label("Offer/YearPay"), "70 x 10,000 G");
    EXPECT_EQ(Label("Offer/NextYearPay"), "73 x 10,000 G");
    EXPECT_EQ(Label("Offer/NextDayPay"), "2000 G");
    EXPECT_EQ(Label("Offer/Rate"), "3%");
    EXPECT_EQ(Label("Offer/Button_HonorDeal/Price"), "100");
    EXPECT_EQ(Label("Offer/Button_GemDeal/Price"), "5");
    // Signing plays for a while before the result page shows, so the frames have to run before
    // "Signed" is checked.
    ASSERT_TRUE(Press("Offer/Button_Sign"));
    Seconds(3);
    EXPECT_TRUE(Shown("Signed"));
    EXPECT_EQ(Label("Signed/OldYearPay"), "70 x 10,000 G");
    EXPECT_EQ(Label("Signed/NewYearPay"), "73 x 10,000 G");
    EXPECT_EQ(Label("Signed/NewDayPay"), "2000 G");
    EXPECT_EQ(Label("Signed/Percent"), "Pay raise: 3%");
    // The stored pay is the rounded offer, 73 x 10,000, and not 721,000, the exact 3% raise.
    EXPECT_EQ(Wallet().GetItemCount("YearDrovel"), BigAmount(730000));
    EXPECT_EQ(Value("DealCount"), "Count_1");
    EXPECT_EQ(Value("YearPer"), "Per_3");
    EXPECT_EQ(Value("NextYear"), "73 x 10,000 G");
    // The delay for the dove and the second it started are stored apart. At the moment of signing
    // no time has passed since 5000, so the whole 360 seconds remain.
    EXPECT_EQ(Value("DoevCreateTime"), "Time_360");
    EXPECT_EQ(Value("DoveStartServerTime"), "Time_5000");
    EXPECT_EQ(Value("BlackDoveCreateState"), "N");
    EXPECT_EQ(Value("BlackDoveCreateType"), "NULL");
    EXPECT_EQ(csTimerCheckedUtill::GetInstance()->GetDoveEndTime(), 360);
    // Back on the offer the next deal is priced for a player who has signed once.
    ASSERT_TRUE(Press("Signed/Button_Back"));
    EXPECT_EQ(Label("Offer/YearPay"), "73 x 10,000 G");
}

TEST_F(DoveScreens, AFailedRollSpendsTheBadgesAndKeepsTheDealCount) {
    SetCash(Kind::CashStateType_BADGE, 150);
    popups->ShowPopup_Newdeal();
    auto* screen = Top<csPopup_Newdeal>();
    // One scripted draw is enough here: 85 loses the roll, so no second draw for the size of the
    // raise is needed.
    engine->random().scriptInts({85});
    ASSERT_TRUE(Press("Offer/Button_HonorDeal"));
    // The 100 badges go at the press, before the outcome is shown: 150 - 100 = 50.
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "50");
    // Closing waits for the roll's end.
    screen->CloseObject();
    EXPECT_TRUE(popups->IsShowingPopup());
    Seconds(3);
    EXPECT_TRUE(Shown("Fail"));
    // A lost roll leaves the deal count unset, so the next roll still costs the first price of
    // 100, which the 50 badges left cannot cover.
    EXPECT_EQ(Value("DealCount"), "");
    EXPECT_EQ(screen->mRate, 0.03f);
    // Too few badges for the next roll: a toast, nothing spent.
    ASSERT_TRUE(Press("Fail/Button_Back"));
    ASSERT_TRUE(Press("Offer/Button_HonorDeal"));
    EXPECT_EQ(Toast(), "Not enough badges.");
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "50");
    screen->CloseObject();
    EXPECT_FALSE(popups->IsShowingPopup());
}

TEST_F(DoveScreens, AWonRollRaisesTheRateAndCounts) {
    SetCash(Kind::CashStateType_BADGE, 100);
    popups->ShowPopup_Newdeal();
    // 69 wins the roll and 4 is the raise in points, taking 3% to 7%.
    engine->random().scriptInts({69, 4});
    ASSERT_TRUE(Press("Offer/Button_HonorDeal"));
    Seconds(3);
    EXPECT_TRUE(Shown("Raised"));
    EXPECT_EQ(Label("Raised/Percent"), "Pay raise: 7%");
    // A won roll counts as a deal although nothing is signed yet. The stored pay stays at 700,000;
    // only the offer moves, to 749,000 rounded up to 75 units.
    EXPECT_EQ(Value("DealCount"), "Count_1");
    EXPECT_EQ(Wallet().GetItemCount("YearDrovel"), BigAmount(700000));
    ASSERT_TRUE(Press("Raised/Button_Back"));
    EXPECT_EQ(Label("Offer/Rate"), "7%");
    EXPECT_EQ(Label("Offer/NextYearPay"), "75 x 10,000 G");
}

TEST_F(DoveScreens, AGemRollAsksFirstAndNeverFails) {
    SetCash(Kind::CashStateType_GEM, 5);
    popups->ShowPopup_Newdeal();
    ASSERT_TRUE(Press("Offer/Button_GemDeal"));
    // Gems need no draw for success, so the single scripted number is the raise itself: 3% + 3
    // points = 6%.
    engine->random().scriptInts({3});
    ASSERT_TRUE(Press("Button_Yes"));
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "0");
    Seconds(3);
    EXPECT_EQ(Label("Raised/Percent"), "Pay raise: 6%");
    EXPECT_EQ(Value("DealCount"), "Count_1");
    // Enough when asked, short at the yes: no roll.
    ASSERT_TRUE(Press("Raised/Button_Back"));
    SetCash(Kind::CashStateType_GEM, 15);
    ASSERT_TRUE(Press("Offer/Button_GemDeal"));
    // The balance drops between the question and the yes, so the price must be checked again when
    // the answer comes. Otherwise 2 gems would buy a roll priced for more.
    SetCash(Kind::CashStateType_GEM, 2);
    ASSERT_TRUE(Press("Button_Yes"));
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "2");
    EXPECT_TRUE(Shown("Offer"));
    Seconds(3);
    EXPECT_EQ(Value("DealCount"), "Count_1");
}

TEST_F(DoveScreens, TheDoveCallShowsTheCountdownAndCallsForGems) {
    auto* clock = csTimerCheckedUtill::GetInstance();
    // The countdown is the delay less the time since the start: 3660 - (5000 - 4940) = 3600
    // seconds, chosen to land on the "00:60:00" form.
    clock->mDoveStartTime = 5000 - 60;
    clock->mDoveCreateTime = 3660;
    SetCash(Kind::CashStateType_GEM, 12);
    popups->ShowPopup_JustDove();
    ASSERT_NE(Top<csPopup_JustDove>(), nullptr);
    EXPECT_EQ(Label("Time"), "00:60:00");
    Seconds(1);
    EXPECT_EQ(Label("Time"), "00:59:59");
    EXPECT_EQ(Label("Button_Gem/Price"), "5");
    EXPECT_EQ(Label("Button_Honor/Price"), "100");
    // The day's pay drops its fraction: 700,000 / 365 is about 1917.8 and shows as 1917.
    EXPECT_EQ(Label("DayPay"), "1917");
    ASSERT_TRUE(Press("Button_Gem"));
    EXPECT_FALSE(popups->IsShowingPopup());
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "7");
    EXPECT_EQ(Value("BlackDoveCreateType"), "Gem");
    EXPECT_EQ(Value("BlackDoveCreateState"), "Y");
    // Calling the dove also ends the wait. The start goes to zero and no time remains, so the old
    // countdown cannot go on after the call.
    EXPECT_EQ(Value("DoveStartServerTime"), "Time_0");
    EXPECT_EQ(clock->GetDoveEndTime(), 0);
}

TEST_F(DoveScreens, BadgeCallsGrowInPriceAndAreNotOfferedAtAHighPay) {
    csTimerCheckedUtill::GetInstance()->mDoveCreateTime = 0;
    SetCash(Kind::CashStateType_BADGE, 120);
    popups->ShowPopup_JustDove();
    EXPECT_EQ(Label("Time"), "00:00:00");
    ASSERT_TRUE(Press("Button_Honor"));
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "20");
    // The counter of badge calls drives the next price: one call made gives 100 + 50 = 150, and
    // the 20 badges left fall short of it.
    EXPECT_EQ(Wallet().GetItemCount("BlackDoveCreateHonorCount"), BigAmount(1));
    popups->ShowPopup_JustDove();
    EXPECT_EQ(Label("Button_Honor/Price"), "150");
    // Too few badges: nothing happens.
    ASSERT_TRUE(Press("Button_Honor"));
    EXPECT_TRUE(popups->IsShowingPopup());
    popups->ClearPopup();
    // From this pay on the badge button is hidden and gems remain: 500,000,000 / 5,000,000 = 100
    // steps, so 100 x 5 + 5 = 505.
    Wallet().SetItemCount("YearDrovel", BigAmount(500000000));
    popups->ShowPopup_JustDove();
    EXPECT_FALSE(Shown("Button_Honor"));
    EXPECT_EQ(Label("Button_Gem/Price"), "505");
}

TEST_F(DoveScreens, TheScrollOffersTheNextMissionAndTheStoreTakesItOnAccept) {
    Wallet().SetItemCount("QuestCount", BigAmount(8));
    SetValue("WhiteDoveCreateState", "Y");
    // The first scroll's mission is fixed, so the one scripted number goes to the count of
    // monsters, 6.
    engine->random().scriptInts({6});
    popups->QuestScrollPopupCreate();
    // Opening the scroll already clears the white dove's state and moves the sequence on, before
    // the player accepts.
    EXPECT_EQ(Value("WhiteDoveCreateState"), "N");
    EXPECT_EQ(Value("FirstQuestCount"), "Count_1");
    EXPECT_EQ(Label("Info"), "< 01-01 >  Defeat 6 monsters");
    EXPECT_EQ(Label("Reward"), "<Color=#FFF9D4FF>1000</Color>");
    ASSERT_TRUE(Press("Button_Ok"));
    EXPECT_FALSE(popups->IsShowingPopup());
    auto* store = csQuestManager::GetInstance();
    ASSERT_EQ(store->GetQuestCount(), 1);
    EXPECT_EQ(store->GetQuestInfo(0, "Key"), "Monster01");
    EXPECT_EQ(store->GetQuestInfo(0, "Type"), "Monster");
    EXPECT_EQ(store->GetQuestInfo(0, "Count"), "6");
    EXPECT_EQ(store->GetQuestInfo(0, "CurrentCount"), "0");
    EXPECT_EQ(store->GetQuestInfo(0, "EnemyKey"), "Monster01");
    EXPECT_EQ(store->GetQuestInfo(0, "Map"), "01-01");
    EXPECT_EQ(store->GetQuestInfo(0, "RewardValue"), "1000");
    // Accepting uses up one of the 8 scrolls.
    EXPECT_EQ(Value("QuestCount"), "7");
}

TEST_F(DoveScreens, TheEighthScrollOffersAWaveUnlessOneIsHeldAndEscapingDropsIt) {
    Wallet().SetItemCount("QuestCount", BigAmount(3));
    Wallet().SetItemCount("YearDrovel", BigAmount(20000000));
    SetValue("FirstQuestCount", "Count_7");
    popups->QuestScrollPopupCreate();
    EXPECT_EQ(Top<csPopup_InGameAskMission>()->mQuestInfo->Find("Key") != nullptr, true);
    EXPECT_EQ(*Top<csPopup_InGameAskMission>()->mQuestInfo->Find("Key"), "Wave01");
    EXPECT_EQ(*Top<csPopup_InGameAskMission>()->mQuestInfo->Find("Map"), "");
    // A pay of 20,000,000 takes the "2000" rewards.
    EXPECT_EQ(*Top<csPopup_InGameAskMission>()->mQuestInfo->Find("RewardValue"), "480");
    ASSERT_TRUE(Press("Button_Ok"));
    // The counter is put back to 7 with Wave01 now in the store, so the same place in the sequence
    // has to give a drawn monster. 12 becomes its key.
    SetValue("FirstQuestCount", "Count_7");
    engine->random().scriptInts({12, 10});
    popups->QuestScrollPopupCreate();
    EXPECT_EQ(*Top<csPopup_InGameAskMission>()->mQuestInfo->Find("Key"), "Monster12");
    Top<csPopup_InGameAskMission>()->ButtonActionEscape();
    EXPECT_FALSE(popups->IsShowingPopup());
    // Of the 3 scrolls only the accepted one was spent. Escaping leaves the number of scrolls and
    // the store alone, but the sequence has still moved on to 8.
    EXPECT_EQ(Value("QuestCount"), "2");
    EXPECT_EQ(Value("FirstQuestCount"), "Count_8");
    EXPECT_EQ(csQuestManager::GetInstance()->GetQuestCount(), 1);
}

// The doves of the real battle scene.
class BattleDoves : public world_test::SceneTest {
protected:
    csMainGameController* Battle() {
        Open("SceneBattle");
        return csMainGameController::GetInstance();
    }
    // Matches on the dove's state text, so it finds the right one when both are on the field; null
    // means no dove of that colour exists under the base transform.
    csDoveController* Dove(csMainGameController* battle, const std::string& colour) {
        for (auto* dove : battle->mDoveBaseTransform->getComponentsInChildren<csDoveController>())
            if (dove->mDoveState == colour) return dove;
        return nullptr;
    }
    // Searches inside the popup on top, unlike Press, which walks a path from a scene object. The
    // scene must be open, since the controller from Popups is used unchecked.
    bool PressOnTop(const std::string& path) {
        auto* top = Popups()->mCurrentShowedObject.get();
        auto* object = top ? top->find(path) : nullptr;
        auto* button = object ? object->getComponent<eng::Button>() : nullptr;
        return button && button->click();
    }
};

TEST_F(BattleDoves, TappingTheDovesOpensTheScrollAndTheContract) {
    csCashItemInfoManager::GetInstance()->SetItemCount("QuestCount", BigAmount(8));
    auto* battle = Battle();
    ASSERT_NE(battle, nullptr);
    battle->WhiteDoveCreate();
    auto* white = Dove(battle, "White");
    ASSERT_NE(white, nullptr);
    white->ButtonActionDove();
    Frame();
    ASSERT_EQ(Stack(), std::vector<std::string>{"Popup_InGameAskMission"});
    ASSERT_TRUE(PressOnTop("Button_Ok"));
    EXPECT_EQ(csQuestManager::GetInstance()->GetQuestInfo(0, "Key"), "Monster01");
    // Taking the scroll leaves the white dove's longest wait at 360 seconds.
    EXPECT_EQ(battle->mWhiteDoveMaxTime, 360);

    battle->BlackDoveCreate();
    auto* black = Dove(battle, "Black");
    ASSERT_NE(black, nullptr);
    black->ButtonActionDove();
    Frame();
    EXPECT_EQ(Stack(), std::vector<std::string>{"Popup_Newdeal"});
}

TEST_F(BattleDoves, TheDoveButtonCallsTheBlackDoveOntoTheField) {
    csCashItemInfoManager::GetInstance()->SetItemCount_Cash(links::CashWallet::CashStateType_GEM,
                                                            BigAmount(10));
    auto* battle = Battle();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(Press("Canvas_UI/Left/Button_Dove"));
    Frame();
    ASSERT_EQ(Stack(), std::vector<std::string>{"Popup_JustDove"});
    ASSERT_TRUE(PressOnTop("Button_Gem"));
    Frame();
    EXPECT_TRUE(Stack().empty());
    // Paying in the popup must reach the battle scene itself: the dove object exists there once
    // the popup has closed.
    EXPECT_TRUE(battle->mBlackDoveObj);
}

} // namespace
