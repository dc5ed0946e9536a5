/*
 * Opens the town scene on an engine stepped by hand, over player data held in memory, and reads
 * results back from the stores and the controllers' own fields. A test first writes its heroes,
 * item counts and stored values and then calls OpenTown, because jobs, countdowns and day rewards
 * are settled while the scene starts. After that it presses buttons or calls methods directly, and
 * moves time with engine.step or engine.run. The stores are reached through GetInstance, so the
 * tests and the scene work on the same state. Some tests need no scene and call static rules
 * directly.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "battle/units/csHeroAnimation.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/json/JSONObject.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupStandIn.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Platform.h"
#include "engine/PlatformAds.h"
#include "engine/Widgets.h"
#include "scenes/csArbeitController.h"
#include "scenes/csHouseController.h"
#include "scenes/csHouseHeroController.h"
#include "scenes/csPopup_GetDayDrovel.h"
#include "scenes/csPopup_RankReward.h"
#include "scenes/csPopup_VillageWork.h"
#include "scenes/csSceneBuilders.h"
#include "social/csRewardNotices.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikHttpManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csMailController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/state/MemoryPlayer.h"

namespace {

using Wallet = links::CashWallet;

/// The town over player data in memory, its heroes given as records.
class TownHeroTest : public ::testing::Test, protected memory_player::Values {
protected:
    // The in-memory data is started before the first SetValue, and these values are in place
    // before a test can load the scene, whose start-up reads stored values.
    void SetUp() override {
        memory_player::Start(engine);
        SetValue("TutorialSate", "Y");
        // The stored roster is kept as it is.
        SetValue("Check_1_1_6", "Y");
        SetValue("Popup_Attendance_NotShowToday", "Y");
        SetValue("Popup_Attendance_New_NotShowToday", "Y");
        csSceneBuilders::Register(engine);
    }

    // Replaces the whole roster with the given JSON array. Call it before OpenTown, since the
    // figures are made from the roster at start-up, in the order of its records.
    void Heroes(const std::string& json) {
        csPlayerSecure::GetInstance()->SetJsonObject("HeroInfo", Raradivav::JSON::JSONObject::Parse(json));
    }
    // The step after the load gives the scene a frame to start, so the returned town has its
    // figures and jobs settled. A second call loads the scene anew, so take the pointer again
    // then.
    csHouseController* OpenTown() {
        engine.load("SceneHouse");
        engine.step(1.0f / 60);
        return csHouseController::GetInstance();
    }
    // The index counts figures in the town, not hero numbers: with Hero_01 and Hero_09 in town,
    // index 1 is Hero_09. It shifts when a figure leaves the list.
    static csHouseHeroController* Hero(csHouseController* town, int index) {
        return town->mHouseHeroList.at(index)->getComponent<csHouseHeroController>();
    }
    static std::string Field(const std::string& key, const std::string& field) {
        return csPlayerInfoManager::GetInstance()->GetHeroInfo(key, field);
    }
    static void Count(const std::string& key, int value) {
        csCashItemInfoManager::GetInstance()->SetItemCount(key, BigAmount(value));
    }
    static std::string CountText(const std::string& key) {
        return csCashItemInfoManager::GetInstance()->GetItemCount(key).ToString();
    }
    // Gives an empty text when there is no toast or label, so a missing toast fails the comparison
    // instead of ending the run on a null pointer.
    std::string Toast(csHouseController* town) {
        auto* toast = town->mPopupController->mToastMessage.get();
        return toast && toast->mMessageLabel ? toast->mMessageLabel->text : "";
    }

    // GoogleTest builds a new fixture object for each test, so no test inherits another's engine.
    eng::Engine engine;
};

// The job fields of a hero without work, written without braces so that House can splice them into
// a record. Numbers are stored as texts.
constexpr const char* kIdle =
    R"("ArbeitState":"N","ArbeitIndex":"0","ArbeitServerStartTime":"0","ArbeitIngTime":"0")";

std::string House(const std::string& key) {
    return R"({"Key":")" + key + R"(","State":"House",)" + kIdle + "}";
}

TEST_F(TownHeroTest, StartUpMakesAFigureForEachTownHeroAndTheyWander) {
    Heroes("[" + House("Hero_01") + "," + House("Hero_09") + "," + House("Hero_03") + "]");
    // This stored count disagrees with the three records; start-up counts the figures and writes
    // Count_3 over it.
    SetValue("HouseHeroCount", "Count_5");
    auto* town = OpenTown();
    ASSERT_EQ(town->mHouseHeroList.size(), 3u);
    EXPECT_EQ(Value("HouseHeroCount"), "Count_3");
    for (int i = 0; i < 3; ++i) {
        auto* hero = Hero(town, i);
        EXPECT_EQ(hero->mRenderingIndex, i);
        const float x = hero->gameObject()->position().x;
        EXPECT_GE(x, -0.8f);
        EXPECT_LE(x, 0.8f);
    }
    EXPECT_EQ(Hero(town, 0)->mHeroImage->sprite,
              "images/HeroImage/Character/CharacterImage/chara_C_move_01_01");

    // Walking starts after a second and keeps to 0.2 units a game second.
    auto* hero = Hero(town, 0);
    // This passes the one-second wait. The single step after it lets the figure walk a frame
    // before its position is taken as the starting point.
    engine.run(1.1f);
    ASSERT_TRUE(hero->mIsPlay);
    engine.step(1.0f / 60);
    const float before = hero->gameObject()->localPosition().x;
    engine.step(0.5f);
    // At 0.2 units a second, 0.5 s makes 0.1. The absolute value is taken because the figure may
    // walk to either side.
    EXPECT_NEAR(std::fabs(hero->gameObject()->localPosition().x - before), 0.1f, 0.011f);
}

TEST_F(TownHeroTest, HeroesOfOneGradeTakeTheirJobsInOrderAndAThirdStaysIdle) {
    Heroes("[" + House("Hero_02") + "," + House("Hero_10") + "," + House("Hero_19") + "]");
    SetValue("Normal_Stage_Clear_Map_01_02", "Y");
    // Jobs 3 and 4 have two runs each, yet the third hero gets neither: a job has one worker at a
    // time, however many runs are left.
    Count("Arbeit_Count_3", 2);
    Count("Arbeit_Count_4", 2);
    auto* town = OpenTown();
    EXPECT_EQ(Hero(town, 0)->mArbeitIndex, "3");
    EXPECT_EQ(Hero(town, 1)->mArbeitIndex, "4");
    EXPECT_EQ(Hero(town, 2)->mArbeitIndex, "");
    EXPECT_EQ(Field("Hero_10", "ArbeitState"), "Y");
    // A taken job is recorded twice, in the hero's record and under the job's own key, and the two
    // must agree.
    EXPECT_EQ(Value("Arbeit_State_4"), "Y");
    EXPECT_EQ(Field("Hero_19", "ArbeitState"), "N");
}

TEST_F(TownHeroTest, AJobOfALockedStageOrWithoutRunsIsSkipped) {
    Heroes("[" + House("Hero_02") + "]");
    Count("Arbeit_Count_3", 0);
    Count("Arbeit_Count_4", 3);
    // Job 4 waits for its stage; job 3 has no runs today.
    auto* town = OpenTown();
    EXPECT_EQ(Hero(town, 0)->mArbeitIndex, "");
}

TEST_F(TownHeroTest, ARunResumesFromTheGameClockAndAJobShownTwiceGoesIdle) {
    Heroes(R"([{"Key":"Hero_01","State":"House","ArbeitState":"Y","ArbeitIndex":"1",)"
           R"("ArbeitServerStartTime":"9750","ArbeitIngTime":"0"},)"
           R"({"Key":"Hero_09","State":"House","ArbeitState":"Y","ArbeitIndex":"1",)"
           R"("ArbeitServerStartTime":"9000","ArbeitIngTime":"0"}])");
    // The clock is set before the town opens, because the time left is worked out at start-up: 600
    // - (10000 - 9750) = 350 s, which reads 05:50.
    csTimerCheckedUtill::GetInstance()->mServerTime = 10000;
    Count("Arbeit_Count_1", 3);
    auto* town = OpenTown();
    auto* hero = Hero(town, 0);
    // Job 1 takes 600 s; 250 s of it passed while away.
    ASSERT_NE(hero->mArbeitTimeLabel.get(), nullptr);
    EXPECT_EQ(hero->mArbeitTimeLabel->text, "05:50");
    // Both records name job 1. The first in the roster keeps it although the second started
    // earlier, at 9000; the second goes idle on its figure and in its record.
    EXPECT_EQ(Hero(town, 1)->mArbeitIndex, "");
    EXPECT_EQ(Field("Hero_09", "ArbeitState"), "N");
}

TEST_F(TownHeroTest, UnderTheSpeedUpTheCountdownEndsAtTheCollectButton) {
    Heroes(R"([{"Key":"Hero_01","State":"House","ArbeitState":"Y","ArbeitIndex":"1",)"
           R"("ArbeitServerStartTime":"9750","ArbeitIngTime":"0"}])");
    csTimerCheckedUtill::GetInstance()->mServerTime = 10000;
    Count("Arbeit_Count_1", 3);
    auto* town = OpenTown();
    auto* hero = Hero(town, 0);
    // The game runs five times as fast as the clock, which stands still here.
    engine.time().timeScale = 5;
    // Each step is 0.2 s, which at five times the speed is one game second, so 360 steps cover the
    // 350 s left. The server clock stays at 10000, so the countdown has to run on game time.
    for (int i = 0; i < 360; ++i)
        engine.step(1.0f / 5);
    ASSERT_NE(hero->mArbeitTimeLabel.get(), nullptr);
    EXPECT_EQ(hero->mArbeitTimeLabel->text, "00:00");
    EXPECT_NE(hero->mArbeitGetObj.get(), nullptr);
    EXPECT_EQ(hero->mArbeitObj.get(), nullptr);
}

TEST_F(TownHeroTest, AFigureDropsInAndWalksOnItsHerosMoveFrames) {
    Heroes("[" + House("Hero_01") + "]");
    auto* town = OpenTown();
    auto* hero = Hero(town, 0);
    auto* animation = hero->mAnimation.get();
    ASSERT_NE(animation, nullptr);
    // The names are built from the hero's class and image index. For Hero_01, with class C and
    // index 01, the move prefix is "chara_C_move_01_", and a frame number follows it.
    EXPECT_EQ(animation->mMoveString, "chara_" + hero->mClass + "_move_" + hero->mImageIndex + "_");
    EXPECT_EQ(animation->mAttackString, "chara_" + hero->mClass + "_attack_" + hero->mImageIndex + "_");
    engine.step(1.0f / 60);
    EXPECT_TRUE(animation->mAnimator->isInState("CharacterImage_Drop"));
    // 90 frames are 1.5 s, enough for the drop to end and the wait of one second to pass.
    for (int i = 0; i < 90; ++i)
        engine.step(1.0f / 60);
    EXPECT_TRUE(hero->mIsPlay);
    EXPECT_TRUE(animation->mAnimator->isInState("CharacterImage_Move"));
}

TEST_F(TownHeroTest, TheTimeTextCountsWholeMinutes) {
    const std::pair<int, const char*> cases[] = {
        {350, "05:50"}, {425, "07:05"}, {7200, "120:00"}, {0, "00:00"}};
    // Minutes are not carried into hours, so 7200 s reads 120:00. Both parts are padded to two
    // digits: 425 s is 7 minutes and 5 seconds, or 07:05.
    for (const auto& [seconds, text] : cases)
        EXPECT_EQ(csHouseHeroController::ArbeitTimeText(seconds), text) << seconds;
}

TEST_F(TownHeroTest, ACappedGoldCollectPaysUpToTheBagAndShowsWhatWasPaid) {
    Heroes(R"([{"Key":"Hero_01","State":"House","ArbeitState":"Y","ArbeitIndex":"2",)"
           R"("ArbeitServerStartTime":"1","ArbeitIngTime":"0"}])");
    csTimerCheckedUtill::GetInstance()->mServerTime = 10000;
    Count("Arbeit_Count_2", 1);
    auto* town = OpenTown();
    csGameInfoController::GetInstance()->mMaxGoldBagValue = 100000;
    auto* wallet = csCashItemInfoManager::GetInstance();
    // The bag has room for 100000 - 99500 = 500. The pay is cut to that, and the floating label
    // has to show the 500 really added.
    wallet->SetItemCount_Cash(Wallet::CashStateType_GOLD, BigAmount(99500));
    auto* hero = Hero(town, 0);
    // The run is long done: the collect button waits.
    ASSERT_NE(hero->mArbeitGetObj.get(), nullptr);
    hero->mArbeitGetObj->getComponent<csArbeitGetButton>()->ButtonActionGet();
    EXPECT_EQ(wallet->GetItemCount_Cash(Wallet::CashStateType_GOLD).ToString(), "100000");
    auto* floating = engine.find("Town/IngameUI/Ui_St_Arbeit_GetLabel");
    ASSERT_NE(floating, nullptr);
    EXPECT_EQ(floating->getComponent<eng::Label>()->text, "<Color=#FEEBBDFF>500</Color>");
    // The last run of the day: the hero goes idle and the job is free.
    EXPECT_EQ(CountText("Arbeit_Count_2"), "0");
    EXPECT_EQ(Field("Hero_01", "ArbeitState"), "N");
    EXPECT_EQ(Value("Arbeit_State_2"), "N");
    EXPECT_EQ(hero->mArbeitIndex, "");

    // A full bag pays nothing and says so, and the run is still used up.
    Count("Arbeit_Count_1", 2);
    // The hero is idle now and job 1 has two runs, so this hands it job 1.
    town->mArbeitController->CheckArbeit(*hero);
    ASSERT_EQ(hero->mArbeitIndex, "1");
    // The result is the gold paid. The run is spent even for nothing, so 2 becomes 1; as one is
    // left the hero keeps job 1, unlike job 2 above, whose count reached 0.
    EXPECT_EQ(hero->ArbeitEnd({}), 0);
    EXPECT_EQ(Toast(town), LO::UILabelString("Text_1_313"));
    EXPECT_EQ(CountText("Arbeit_Count_1"), "1");
    EXPECT_EQ(hero->mArbeitIndex, "1");
}

TEST_F(TownHeroTest, DroppingAWorkingHeroOnTheBarFreesItsJobForTheNextHero) {
    Heroes("[" + House("Hero_01") + "," + House("Hero_09") + "]");
    SetValue("OpenHeroButtonSlotCount", "Count_3");
    // Job 2 has no runs, so job 1 is the one both heroes could take, and the second has to wait
    // until the first gives it up.
    Count("Arbeit_Count_1", 5);
    Count("Arbeit_Count_2", 0);
    auto* town = OpenTown();
    ASSERT_EQ(Hero(town, 0)->mArbeitIndex, "1");
    ASSERT_EQ(Hero(town, 1)->mArbeitIndex, "");

    // Let go over the town: the hero stays and the scene's speed comes back.
    auto* first = Hero(town, 0);
    // These two lines put the figure in the state of being held, with the game slowed down.
    // Release takes the height of the drop: 0.5 is over the town, -1 is on the bar.
    first->mClickMe = true;
    engine.time().timeScale = 0.01f;
    first->Release(0.5f);
    EXPECT_EQ(engine.time().timeScale, 1.0f);
    EXPECT_EQ(town->mHouseHeroList.size(), 2u);

    // The speed Release restores depends on this value: 1 without it, as above, and 2 with "Y".
    SetValue("SpeedUpState", "Y");
    first->Release(-1.0f);
    EXPECT_EQ(engine.time().timeScale, 2.0f);
    // The move rewrites the hero's states, its job, its health and the house count, and takes the
    // figure out of the list. From here on the checks use Hero(town, 0), which is now Hero_09, and
    // no longer the pointer first.
    EXPECT_EQ(Field("Hero_01", "State"), "Slot");
    EXPECT_EQ(Field("Hero_01", "BattleState"), "Ready");
    EXPECT_EQ(Field("Hero_01", "ArbeitState"), "N");
    EXPECT_EQ(Value("CurrentHp_Hero_01"), "100");
    EXPECT_EQ(Value("HouseHeroCount"), "Count_1");
    ASSERT_EQ(town->mHouseHeroList.size(), 1u);
    EXPECT_EQ(Hero(town, 0)->mArbeitIndex, "1");
    EXPECT_EQ(csPlayerInfoManager::GetInstance()->GetHouseHeroCount(), 1);
}

TEST_F(TownHeroTest, AFullHeroBarRefusesTheDrop) {
    Heroes("[" + House("Hero_01") + R"(,{"Key":"Hero_30","State":"Slot","BattleState":"Ready"}])");
    // Hero_30 already fills the bar's single place. A refusal must leave everything as it was: the
    // hero's state stays "House" and the figure stays in the list.
    SetValue("OpenHeroButtonSlotCount", "Count_1");
    auto* town = OpenTown();
    Hero(town, 0)->Release(-1.0f);
    EXPECT_EQ(Toast(town), LO::UILabelString("Text_1_133"));
    EXPECT_EQ(Field("Hero_01", "State"), "House");
    EXPECT_EQ(town->mHouseHeroList.size(), 1u);
}

TEST_F(TownHeroTest, CapacityPricesFollowTheHeldCount) {
    // Each pair is the number of places held and the price of the next one. The steps are uneven,
    // from 30 to 80 for instance, so each count is listed.
    const std::pair<int, int> cases[] = {{2, 10}, {3, 20}, {4, 30}, {5, 80}, {6, 100}};
    for (const auto& [held, price] : cases)
        EXPECT_EQ(csPopup_VillageWork_First::Price(held), price) << held;
}

TEST_F(TownHeroTest, TheVillageWorkButtonOpensTheJobsAndTheCapacityPageSellsPlaces) {
    Heroes("[" + House("Hero_01") + "]");
    Count("Arbeit_Count_1", 3);
    auto* town = OpenTown();
    town->ButtonActionShowArbeit();
    auto* object = town->mPopupController->mCurrentShowedObject.get();
    ASSERT_NE(object, nullptr);
    auto* screen = object->getComponent<csPopup_VillageWork>();
    ASSERT_NE(screen, nullptr);
    // Rows count from zero: mRows[0] is job 1 and mRows[3] is job 4.
    ASSERT_EQ(screen->mRows.size(), 9u);
    auto* first = screen->mRows[0].get();
    EXPECT_EQ(first->mTimeText->text, "10:00");
    EXPECT_NE(first->mDescText1->text.find("<Color=#E22B3AFF>3</Color>"), std::string::npos);
    EXPECT_TRUE(first->mClosedCover->activeSelf()) << "the town hero works job 1";
    // Job 4 waits for its stage and still shows its reward.
    auto* locked = screen->mRows[3].get();
    EXPECT_TRUE(locked->mLockBaseObject->activeSelf());
    EXPECT_FALSE(locked->mUnLockBaseObject->activeSelf());
    EXPECT_EQ(locked->mPriceText->text, "<color=#FFC046FF>20</color>");

    auto* page = screen->mFirst.get();
    // The page is read after a frame has passed. No capacity was stored, so it starts at 2 places,
    // and the third costs 10.
    engine.step(1.0f / 60);
    EXPECT_EQ(page->mCountText->text, "<Color=#E70303>2</Color> / 7");
    auto* wallet = csCashItemInfoManager::GetInstance();
    // This is exactly the price of the third place: the first purchase leaves 0 gems, and the
    // second, at 20, is refused.
    wallet->SetItemCount_Cash(Wallet::CashStateType_GEM, BigAmount(10));
    page->ButtonActionBuy();
    EXPECT_EQ(wallet->GetItemCount_Cash(Wallet::CashStateType_GEM).ToString(), "0");
    EXPECT_EQ(Value("HouseMaxHeroCount"), "Count_3");
    EXPECT_EQ(page->mPriceText->text, "20");
    page->ButtonActionBuy();
    EXPECT_EQ(Toast(town), LO::UILabelString("Text_1_127"));
    // The wallet is still at 0 here, yet the next toast is the one for a full house, so the limit
    // is checked before the price.
    SetValue("HouseMaxHeroCount", "Count_7");
    page->ButtonActionBuy();
    EXPECT_EQ(Toast(town), LO::UILabelString("Text_1_261"));
    EXPECT_EQ(Value("HouseMaxHeroCount"), "Count_7");
}

TEST_F(TownHeroTest, ARefillSetsTheDaysRunsOnlyForAWatchedAdAndAnyAdShownSpendsIt) {
    Count("Arbeit_Count_1", 3);
    // Two refills: the ad closed early uses one, the watched ad uses the other.
    Count("AddArbeitCountChargeCount", 2);
    auto* town = OpenTown();
    town->ButtonActionShowArbeit();
    auto* screen = town->mPopupController->mCurrentShowedObject->getComponent<csPopup_VillageWork>();
    auto& ads = engine.platform().ads();
    csVexoAdsController::GetVexoAdsController();
    engine.step(1.0f / 60);
    ASSERT_TRUE(ads.fill());
    // Presses the first row's ad button and agrees to the question. An ASSERT inside a lambda
    // leaves just the lambda, which must return void, so the test goes on after such a failure.
    const auto ask = [&] {
        screen->mRows[0]->ButtonActionShowAD();
        auto* choice = town->mPopupController->mCurrentShowedObject->getComponent<csPopup_Choice>();
        ASSERT_NE(choice, nullptr);
        choice->ButtonActionResult(true);
    };
    // An ad closed before its end pays nothing and still spends the refill.
    ask();
    ads.close();
    engine.step(1.0f / 60);
    EXPECT_EQ(CountText("AddArbeitCountChargeCount"), "1");
    EXPECT_EQ(CountText("Arbeit_Count_1"), "3");

    engine.step(1.0f / 60);
    ASSERT_TRUE(ads.fill());
    ask();
    // Earning the reward before the close is what makes the ad count as watched. The job then has
    // 40 runs, not 43: a refill sets the number and does not add to the 3 left.
    ASSERT_TRUE(ads.earnReward());
    engine.step(1.0f / 60);
    ads.close();
    engine.step(1.0f / 60);
    EXPECT_EQ(CountText("AddArbeitCountChargeCount"), "0");
    EXPECT_EQ(CountText("Arbeit_Count_1"), "40");

    Count("AddArbeitCountChargeCount", 0);
    screen->mRows[0]->ButtonActionShowAD();
    EXPECT_EQ(Toast(town), LO::String("Text_1_1801"));
}

TEST_F(TownHeroTest, GoldAdsCountDownToNothingAndPayBeyondTheBag) {
    auto* town = OpenTown();
    // A bag of 100 is smaller than the least an ad pays, so a gain of 1000 or more shows that the
    // bag's limit does not hold here.
    csGameInfoController::GetInstance()->mMaxGoldBagValue = 100;
    auto* wallet = csCashItemInfoManager::GetInstance();
    // Ends a gold ad directly, without showing one, and returns the popup's count text. The gain
    // is taken as a difference and checked as a range. EXPECT is used because ASSERT cannot stand
    // in a function that returns a value.
    const auto pay = [&] {
        SetValue("VexoAddState", "Gold");
        const BigAmount before = wallet->GetItemCount_Cash(Wallet::CashStateType_GOLD);
        town->VexoAddEnd();
        const BigAmount gained = wallet->GetItemCount_Cash(Wallet::CashStateType_GOLD) - before;
        EXPECT_GE(gained, BigAmount(1000));
        EXPECT_LE(gained, BigAmount(4000));
        auto* shown = town->mPopupController->mCurrentShowedObject->getComponent<csPopup_DailyDia>();
        return shown ? shown->mFirstValueLabel->text : std::string();
    };
    EXPECT_EQ(pay(), "( 4 / 5 )");
    EXPECT_EQ(pay(), "( 3 / 5 )");
    // With nothing left the pay still goes through, and the count stays at 0 instead of going
    // below it.
    SetValue("VexoAddGoldCount", "Count_0");
    EXPECT_EQ(pay(), "( 0 / 5 )");
    EXPECT_EQ(Value("VexoAddGoldCount"), "Count_0");
    EXPECT_EQ(Value("VexoAdsViewState"), "N");
}

TEST_F(TownHeroTest, AutoSkillCountsDownAndStopsWhenTurnedOffElsewhere) {
    auto* town = OpenTown();
    // Two seconds are left: the first tick writes Time_1, the second turns the skill off and puts
    // the full 1800 back. Running 1.05 s lands the check just after a tick.
    SetValue("AutoSkillTime", "Time_2");
    SetValue("VexoAddState", "Skill");
    town->VexoAddEnd();
    EXPECT_EQ(Value("SkillAutoState"), "Y");
    engine.run(1.05f);
    EXPECT_EQ(Value("AutoSkillTime"), "Time_1");
    engine.run(1.0f);
    EXPECT_EQ(Value("SkillAutoState"), "N");
    EXPECT_EQ(Value("AutoSkillTime"), "Time_1800");

    SetValue("AutoSkillTime", "Time_100");
    town->AutoSkillVexoAdsOn();
    // The state is cleared between two ticks. The next tick notices and restores 1800 instead of
    // writing 99; the two seconds after it show that no countdown is still running.
    SetValue("SkillAutoState", "N");
    engine.run(1.05f);
    EXPECT_EQ(Value("AutoSkillTime"), "Time_1800");
    engine.run(2.0f);
    EXPECT_EQ(Value("AutoSkillTime"), "Time_1800");
}

TEST_F(TownHeroTest, AJobRunsAdSpendsARefillAndPaysOnlyWithItsJob) {
    Count("AddArbeitCountChargeCount", 3);
    auto* town = OpenTown();
    auto& ads = engine.platform().ads();
    csVexoAdsController::GetVexoAdsController();
    engine.step(1.0f / 60);
    const auto watch = [&] {
        ASSERT_TRUE(ads.fill());
        town->Listener("VexoAddArbeitCount");
        ASSERT_TRUE(ads.earnReward());
        engine.step(1.0f / 60);
        ads.close();
        engine.step(1.0f / 60);
    };
    watch();
    EXPECT_EQ(CountText("AddArbeitCountChargeCount"), "2");
    EXPECT_EQ(CountText("Arbeit_Count_2"), "0") << "nothing named a job to refill";
    // These two values name the job and the runs to give. Without them the ad took refills from 3
    // to 2 and gave no runs; with them job 2 goes from 0 to 3.
    SetValue("ArbeitChargeIndex", "Index_2");
    SetValue("ArbeitChargeCount", "Count_3");
    engine.step(1.0f / 60);
    watch();
    EXPECT_EQ(CountText("AddArbeitCountChargeCount"), "1");
    EXPECT_EQ(CountText("Arbeit_Count_2"), "3");
}

/// The newest local mail's item and count.
std::pair<std::string, std::string> LastMail() {
    // The container is optional. A missing or empty one gives two empty texts, and so does a field
    // the mail lacks. New mails are appended, so the newest is at the back.
    const auto mails = csMailController::GetLocalMailContainer();
    if (!mails || mails->empty()) return {};
    const auto& mail = mails->back();
    const auto field = [&](const char* name) {
        const std::string* value = mail.Find(name);
        return value ? *value : std::string();
    };
    return {field("item"), field("itemCount")};
}

TEST_F(TownHeroTest, TheDayPayMailsADaysShareOfTheYearOncePerDay) {
    SetValue("YearDrovel", "700000");
    auto* town = OpenTown();
    // Clears what start-up may have opened, so the container is empty once the pay popup closes.
    town->mPopupController->ClearPopup();
    // 700000 / 365 is 1917.8, cut to 1917. The result is the amount mailed, or -1 when the day's
    // pay was already taken.
    EXPECT_EQ(town->ShowOneDayReward(), 1917);
    EXPECT_EQ(LastMail(), (std::pair<std::string, std::string>{"Gold", "1917"}));
    auto* popup = town->mPopupController->mCurrentShowedObject->getComponent<csPopup_GetDayDrovel>();
    ASSERT_NE(popup, nullptr);
    // The year's pay is shown in units of ten thousand: 700000 / 10000 = 70.
    EXPECT_EQ(popup->mYearDrovelText->text, "70 " + LO::UILabelString("Text_1_199") + " G");
    EXPECT_EQ(popup->mOnedayDrovelText->text, "1917");
    popup->ButtonActionEscape();
    EXPECT_EQ(town->mPopupController->mObjectContainer.size(), 0u) << "the back key closes it";
    EXPECT_FALSE(town->mOneDayButtonBase->activeSelf());
    EXPECT_EQ(town->ShowOneDayReward(), -1) << "once a game day";

    // Two pay items worn in battle, at 5 % and 7 %.
    auto* items = csItemInfoManager::GetInstance();
    items->AddItemInfo(csRecord{{"Key", "Item_Type_82"}, {"Level", "1"}});
    items->AddItemInfo(csRecord{{"Key", "Item_Type_82"}, {"Level", "3"}});
    // Both items count: 7 % alone would give about 2050, while 2148 is about 12 % above 1917.
    EXPECT_EQ(csHouseController::DayPay(700000), 2148);
    EXPECT_EQ(csHouseController::DayPay(0), 0);
}

TEST_F(TownHeroTest, MonthlyGemsPayWhileDaysAreLeftThenTheOfflineRewardShows) {
    // One paid day is left and an offline reward waits at the same time. The first opening shows
    // just the gem popup; the offline reward stays stored for the next one.
    csCashItemInfoManager::GetInstance()->SetItemCount("GemMonthCount", BigAmount(1));
    SetValue("QuitRewardState", "Y");
    SetValue("QuitRewardCount", "Count_30");
    OpenTown();
    EXPECT_EQ(LastMail(), (std::pair<std::string, std::string>{"Gem", "100"}));
    EXPECT_EQ(CountText("GemMonthCount"), "0");
    EXPECT_EQ(Value("GetMonthGemState"), "Y");
    EXPECT_EQ(csPopupController::CurrentStackNames(), (std::vector<std::string>{"Popup_DailyDia"}));

    // Makes the next opening look at the monthly gems again. With no days left it switches
    // GemMonthState off and mails nothing more, which leaves room for the offline reward.
    SetValue("GetMonthGemState", "N");
    OpenTown();
    EXPECT_EQ(Value("GemMonthState"), "N");
    EXPECT_EQ(csPopupController::CurrentStackNames(), (std::vector<std::string>{"Popup_TimeReward"}));
}

TEST_F(TownHeroTest, SeasonPlacesFallIntoTheirBrackets) {
    struct Case {
        int rank;
        float persentage;
        const char* bracket;
    };
    // High places go by rank, so rank 7 falls into 2-10_ whatever its share. The others go by
    // whole percent: 50.9 becomes 50 and stays in 21-50_, 100.5 becomes 100, and 101 is outside
    // and gives an empty text.
    const Case cases[] = {{1, 0.01f, "1-1_"},       {7, 0.5f, "2-10_"}, {57, 50.9f, "21-50_"},
                          {57, 51, "51-80_"},       {300, 3, "1-5_"},   {300, 100, "81-100_"},
                          {300, 100.5f, "81-100_"}, {300, 101, ""}};
    for (const auto& c : cases)
        EXPECT_EQ(csPopup_RankReward::Bracket(c.rank, csPopup_RankReward::Percent(c.persentage)), c.bracket)
            << c.rank << " " << c.persentage;
    EXPECT_EQ(csPopup_RankReward::Reward("M", 1, 1, "Rewordgem"), "3000");
    EXPECT_EQ(csPopup_RankReward::Reward("M", 300, 101, "Rewordgem"), "");
}

TEST_F(TownHeroTest, TheSeasonRewardScreenMailsEachRankingsRewards) {
    csZavikHttpManager::GetInstance();
    csZavikHttpManager::SetUId("user-1");
    auto* town = OpenTown();
    town->mPopupController->ClearPopup();
    // Mails that are already there are counted, so that just the ones added from this index on are
    // compared.
    const auto before = csMailController::GetLocalMailContainer().value_or(std::vector<csRecord>{}).size();
    town->mPopupController->ShowPopup_RankReward(Raradivav::JSON::JSONObject::Parse(
        R"({"status":"1","M":{"RANK":1,"PERSENTAGE":0.01},"C":{"RANK":57,"PERSENTAGE":50.9}})"));
    ASSERT_NE(town->mPopupController->mCurrentShowedObject.get(), nullptr);
    auto* screen = town->mPopupController->mCurrentShowedObject->getComponent<csPopup_RankReward>();
    ASSERT_NE(screen, nullptr);
    // The "M" result fills mDevil and "C" fills mHeaven. A share below one percent shows as 1%,
    // while 50.9 is cut to 50%.
    EXPECT_EQ(screen->mDevil.mTopLabel->text, "1%");
    EXPECT_EQ(screen->mDevil.mGemLabel->text, "3000");
    EXPECT_EQ(screen->mHeaven.mTopLabel->text, "50%");
    EXPECT_EQ(screen->mHeaven.mGemLabel->text, "200");
    const auto mails = csMailController::GetLocalMailContainer().value_or(std::vector<csRecord>{});
    ASSERT_EQ(mails.size(), before + 4);
    std::vector<std::string> got;
    for (std::size_t i = before; i < mails.size(); ++i)
        got.push_back(*mails[i].Find("item") + " " + *mails[i].Find("itemdesc") + " " +
                      *mails[i].Find("itemCount"));
    EXPECT_EQ(got, (std::vector<std::string>{"Honor C 3000", "ItemBox SS 5", "ItemBox W 2", "Gem C 200"}));

    // Outside every bracket, and no heaven result: nothing is mailed.
    town->mPopupController->ClearPopup();
    town->mPopupController->ShowPopup_RankReward(
        Raradivav::JSON::JSONObject::Parse(R"({"status":"1","M":{"RANK":300,"PERSENTAGE":150},"C":{}})"));
    ASSERT_NE(town->mPopupController->mCurrentShowedObject.get(), nullptr);
    screen = town->mPopupController->mCurrentShowedObject->getComponent<csPopup_RankReward>();
    ASSERT_NE(screen, nullptr);
    // An empty result shows a dash for its rank. The mail count is still the first screen's four
    // above the start, so this screen added none.
    EXPECT_EQ(screen->mHeaven.mRankLabel->text, "-");
    EXPECT_EQ(csMailController::GetLocalMailContainer().value_or(std::vector<csRecord>{}).size(), before + 4);
}

} // namespace
