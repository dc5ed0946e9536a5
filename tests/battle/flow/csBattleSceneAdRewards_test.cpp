/*
 * Checks what rewarded ads pay, when they pay and when they refuse. The full path goes from a
 * button tag through Listener to a shown ad, then to the earned reward and its payment in the next
 * frame. Other tests take a shorter path: they store the reward's name in VexoAddState and call
 * VexoAddEnd directly, which needs no ad. Results are read from the stored player values, the
 * wallet, the toast and the arguments of the popup on top. The scene must be built before the
 * toast and popup helpers are used, since both go through root.
 */
#include <gtest/gtest.h>

#include <thread>

#include "battle/flow/csAdRewardLinks.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupStandIn.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "engine/Platform.h"
#include "engine/PlatformAds.h"
#include "engine/Random.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using links::CashWallet;

class AdRewardTest : public battle_test::BattleFlowTest {
protected:
    eng::PlatformAds& Ads() { return engine.platform().ads(); }
    csCashItemInfoManager* Wallet() { return csCashItemInfoManager::GetInstance(); }
    /// The ad service started and one ad loaded.
    void AdReady() {
        csVexoAdsController::GetVexoAdsController();
        // Gives the service a frame to begin loading before the loads are counted.
        Frames(1);
        // Fills until nothing is loading, so it does not depend on how many loads were started.
        while (Ads().loadingCount() > 0)
            Ads().fill();
        // A fatal assertion leaves only this helper. The test that called it still goes on, with
        // the failure recorded.
        ASSERT_TRUE(csVexoAdsController::GetVexoAdsController()->IsReady());
    }
    std::string Toast() {
        auto* toast = root->mPopupController->mToastMessage.get();
        // A hidden toast reads as empty, so a message from an earlier step is not taken for a new
        // one once it has gone.
        return toast && toast->gameObject()->activeSelf() ? toast->mMessageLabel->text : std::string();
    }
    std::vector<std::string> StandInArguments() {
        auto* top = root->mPopupController->mCurrentShowedObject.get();
        auto* popup = top ? top->getComponent<csPopupStandIn>() : nullptr;
        return popup ? popup->mArguments : std::vector<std::string>{};
    }
    BigAmount Cash(CashWallet::CashStateType kind) { return Wallet()->GetItemCount_Cash(kind); }
};

TEST_F(AdRewardTest, AWatchedAdPaysOnceOnTheMainThreadAndAClosedOrMissingAdPaysNothing) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    AdReady();
    // Payments are measured as differences, so the test does not depend on what the wallet starts
    // with.
    const BigAmount badges = Cash(CashWallet::CashStateType_BADGE);

    root->Listener("VexoAddHonorYes");
    ASSERT_EQ(Ads().shows().size(), 1u);
    std::thread service([this] { Ads().earnReward(); });
    // The join makes sure the reward has been reported before the balance is read, so an unchanged
    // balance shows that payment waits for the frame.
    service.join();
    EXPECT_EQ(Cash(CashWallet::CashStateType_BADGE), badges)
        << "paid in the frame, not on the service's thread";
    Frames(1);
    const BigAmount paid = Cash(CashWallet::CashStateType_BADGE) - badges;
    // The amount varies between payments, so only its bounds of 50 and 300 can be checked.
    EXPECT_GE(paid, BigAmount(50));
    EXPECT_LE(paid, BigAmount(300));
    // An unset counter stands for five ads, so the first payment writes 4. The popup shows the
    // same count and the exact amount paid.
    EXPECT_EQ(Value("VexoAddHonorCount"), "Count_4");
    EXPECT_EQ(Value("VexoAdsViewState"), "N");
    const auto shown = StandInArguments();
    ASSERT_GE(shown.size(), 5u);
    EXPECT_EQ(shown[2], "( 4 / 5 )");
    EXPECT_EQ(shown[4], paid.ToString());
    Ads().close();
    // Several frames, so a second payment arriving late would still be caught.
    Frames(3);
    EXPECT_EQ(Cash(CashWallet::CashStateType_BADGE) - badges, paid) << "the close pays nothing more";

    // Closed before its reward: nothing paid, no ad taken, and the player is told.
    const BigAmount gold = Cash(CashWallet::CashStateType_GOLD);
    // The first ad has been used up, so another has to be loaded before the gold offer can show
    // one.
    Ads().fill();
    root->Listener("VexoAddGoldYes");
    Ads().close("skipped");
    Frames(1);
    EXPECT_EQ(Cash(CashWallet::CashStateType_GOLD), gold);
    // Still empty rather than "Count_5": the counter is first written when a reward is paid.
    EXPECT_EQ(Value("VexoAddGoldCount"), "");
    EXPECT_EQ(Toast(), LO::String("Text_1_1802"));

    // No ad loaded: the same.
    root->Listener("VexoAddGoldYes");
    // Nothing was filled after the skipped ad, so this request has no loaded ad to show.
    Frames(1);
    EXPECT_EQ(Cash(CashWallet::CashStateType_GOLD), gold);
    EXPECT_EQ(Value("VexoAddGoldCount"), "");
}

TEST_F(AdRewardTest, CountedRewardsStopAtZeroAndTheirCounterGoesOnlyWithThePayment) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    struct Case {
        const char* state;
        const char* counter;
    };
    for (const Case& c : {Case{"Gold", "VexoAddGoldCount"}, Case{"Honor", "VexoAddHonorCount"},
                          Case{"BoxOpen", "VexoAddBoxOpenCount"}}) {
        SCOPED_TRACE(c.state);
        SetValue(c.counter, "Count_0");
        SetValue("VexoAddState", c.state);
        const BigAmount gold = Cash(CashWallet::CashStateType_GOLD);
        const BigAmount badges = Cash(CashWallet::CashStateType_BADGE);
        // Called with no ad, to reach the payment step itself. At "Count_0" it must refuse there
        // too, leave the counter at 0 rather than go to -1, and tell the player.
        root->VexoAddEnd();
        EXPECT_EQ(Value(c.counter), "Count_0");
        EXPECT_EQ(Cash(CashWallet::CashStateType_GOLD), gold);
        EXPECT_EQ(Cash(CashWallet::CashStateType_BADGE), badges);
        EXPECT_EQ(Toast(), LO::String("Text_1_1801"));
    }

    // The village work refill: not taken when asked, taken once when paid, refused at 0.
    AdReady();
    // One refill is held, aimed at slot 3 and worth 5. Paying should take the refill from 1 to 0
    // and bring Arbeit_Count_3 from 0 to 5.
    Wallet()->SetItemCount("AddArbeitCountChargeCount", BigAmount(1));
    SetValue("ArbeitChargeIndex", "Index_3");
    SetValue("ArbeitChargeCount", "Count_5");
    root->Listener("VexoAddArbeitCount");
    // Asking only starts the ad, so the refill is still held while the ad is open.
    EXPECT_EQ(Wallet()->GetItemCount("AddArbeitCountChargeCount"), BigAmount(1));
    Ads().close();
    Frames(1);
    EXPECT_EQ(Wallet()->GetItemCount("AddArbeitCountChargeCount"), BigAmount(1))
        << "a closed ad takes nothing";
    EXPECT_EQ(Wallet()->GetItemCount("Arbeit_Count_3"), BigAmount(0));
    // This tag pays at once without an ad, which makes it a direct way to test the payment.
    root->Listener("VexoAddArbeitCount_NoHave");
    EXPECT_EQ(Wallet()->GetItemCount("AddArbeitCountChargeCount"), BigAmount(0));
    EXPECT_EQ(Wallet()->GetItemCount("Arbeit_Count_3"), BigAmount(5));
    // Set back to 0 so that a wrong second payment would show up as 5.
    Wallet()->SetItemCount("Arbeit_Count_3", BigAmount(0));
    root->Listener("VexoAddArbeitCount_NoHave");
    EXPECT_EQ(Wallet()->GetItemCount("Arbeit_Count_3"), BigAmount(0)) << "none left today";
}

TEST_F(AdRewardTest, AnIndexOutsideItsListPaysNothing) {
    auto* roster = csPlayerInfoManager::GetInstance();
    // Starts from an empty roster so that the two heroes added below hold indexes 0 and 1, and
    // index 2 is the first one past the end.
    roster->ResetHeroInfo();
    roster->AddHeroCount("Hero_01");
    roster->AddHeroCount("Hero_02");
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");

    SetValue("VexoAddState", "Respawn");
    // One past the end, a negative number, text that is no number, and no value. None of them may
    // fall back to hero 0.
    for (const char* index : {"Index_2", "Index_-1", "Index_x", ""}) {
        SCOPED_TRACE(index);
        // Building the scene has already written entries, and so could an earlier case.
        log.clear();
        SetValue("VexoAddRespawnIndex", index);
        root->VexoAddEnd();
        // The message is evaluated only on failure, when the log has an entry, so front() is not
        // called on an empty log.
        EXPECT_TRUE(log.empty()) << log.front();
    }
    // The last valid index, which proves that the refusals above came from the range and not from
    // the reward being unavailable.
    SetValue("VexoAddRespawnIndex", "Index_1");
    root->VexoAddEnd();
    EXPECT_EQ(log, battle_test::Log{"heroes.respawn 1"});

    // A chest index past the held chests opens nothing and takes no chest ad.
    csGameInfoController::GetInstance()->AddItemInfo("Box", {{"Key", "Box_1_4"}, {"Class", "C"}}, false);
    // One chest is held, so index 0 is the only valid one and "Index_1" is just past it.
    SetValue("VexoAddState", "BoxOpen");
    SetValue("VexoAddBoxType", "Box");
    SetValue("VexoAddBoxOpenListIndex", "Index_1");
    root->VexoAddEnd();
    EXPECT_EQ(Value("VexoAddBoxOpenCount"), "");
    // This type reads a different list, the storage. It is empty, so even index 0 is out of range,
    // although the same index would be valid for "Box".
    SetValue("VexoAddBoxType", "AddBox");
    SetValue("VexoAddBoxOpenListIndex", "Index_0");
    root->VexoAddEnd();
    EXPECT_EQ(Value("VexoAddBoxOpenCount"), "") << "the storage holds no chest";
}

TEST_F(AdRewardTest, TheBoostsKeepTheirTimeAcrossARestart) {
    // 1198 of 1200 seconds are used, so the speed boost goes 1199, 1200 and then ends on the third
    // tick. The auto skill counts the other way, from 3 to 2 to 1, and ends on the same tick.
    SetValue("HeroSpeedUpState", "Y");
    SetValue("HeroSpeedUpTime", "Time_1200");
    SetValue("HeroSpeedUpIngTime", "Time_1198");
    SetValue("EventSlot_1", "Y");
    SetValue("SkillAutoState", "Y");
    SetValue("AutoSkillTime", "Time_3");
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    EXPECT_TRUE(root->isInvoking("HeroSpeedTime"));
    EXPECT_TRUE(root->isInvoking("AutoSkillTime"));
    // 1.05 s is 63 frames: enough for one tick of a one-second clock and too short for two.
    Seconds(1.05f);
    EXPECT_EQ(Value("HeroSpeedUpIngTime"), "Time_1199");
    EXPECT_EQ(Value("AutoSkillTime"), "Time_2");

    // The game starts again: the timers went with the scene, the time left with the player data.
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    // The rebuilt scene must arm its clocks again from the stored values. Nothing in the test
    // restarts them.
    Seconds(1.05f);
    EXPECT_EQ(Value("HeroSpeedUpIngTime"), "Time_1200");
    EXPECT_EQ(Value("HeroSpeedUpState"), "Y");
    EXPECT_EQ(Value("AutoSkillTime"), "Time_1");
    Seconds(1.05f);
    EXPECT_EQ(Value("HeroSpeedUpState"), "N") << "1200 of 1200 used: the tick after ends it";
    // The event slot follows the speed boost and is switched off with it.
    EXPECT_EQ(Value("EventSlot_1"), "N");
    EXPECT_EQ(Value("HeroSpeedUpIngTime"), "Time_0");
    EXPECT_FALSE(root->isInvoking("HeroSpeedTime"));
    EXPECT_EQ(Value("SkillAutoState"), "N");
    // The time is put back to a full 1800 when the boost ends, ready for the next grant.
    EXPECT_EQ(Value("AutoSkillTime"), "Time_1800");
    EXPECT_FALSE(root->mAutoButtonState);
}

TEST_F(AdRewardTest, AutoSkillOwnedForGoodArmsNoClockAndASecondGrantTicksOnce) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    SetValue("VexoAddState", "Skill");
    root->VexoAddEnd();
    // The second grant comes while the clock is running. If it added another clock, one second
    // would take two ticks and leave 1798.
    root->AutoSkillVexoAdsOn();
    EXPECT_TRUE(root->mAutoButtonState);
    Seconds(1.05f);
    EXPECT_EQ(Value("AutoSkillTime"), "Time_1799") << "one tick a second";
    SetValue("SkillAutoVexoAds", "Y");
    // With permanent ownership the same call also stops the clock that the earlier grants left
    // running.
    root->AutoSkillVexoAdsOn();
    EXPECT_FALSE(root->isInvoking("AutoSkillTime"));
}

TEST_F(AdRewardTest, TheAutomaticChestOpeningCatchesUpFromItsStartAndEndsAfterADay) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    // 90000 - 4000 gives 86000 seconds already used of the day's 86400. After 399 ticks it stands
    // at 86399 and is still on, and the 400th tick reaches the limit and ends it.
    csTimerCheckedUtill::GetInstance()->mServerTime = 90000;
    SetValue("BoxAutoOpenState", "Y");
    SetValue("AutoBoxOpenStartTime", "Time_4000");
    root->AutoBoxOpenTimeSetting();
    EXPECT_EQ(root->mAutoBoxOpenIng, 86000);
    for (int i = 0; i < 399; ++i)
        root->AutoBoxOpenTimeRefresh();
    EXPECT_EQ(Value("BoxAutoOpenState"), "Y");
    root->AutoBoxOpenTimeRefresh();
    EXPECT_EQ(Value("BoxAutoOpenState"), "N");
    EXPECT_EQ(Value("AutoBoxOpenIngTime"), "Time_0");

    // The monthly package has no limit: the first tick stops the clock.
    SetValue("BoxAutoOpenState", "Y");
    Wallet()->SetItemCount("Autobox_Month_Package", BigAmount(3));
    root->AutoBoxOpenStart();
    // 66 frames, enough for the first tick, which finds the package and stops the clock while the
    // opening itself stays on.
    Seconds(1.1f);
    EXPECT_FALSE(root->isInvoking("AutoBoxOpenTimeRefresh"));
    EXPECT_EQ(Value("BoxAutoOpenState"), "Y");
}

/// The auto play popup's rows as the scene's payments switch them.
struct FakeAutoRows : eng::Component, csAutoPlayRows {
    // Row numbers in the order they were switched on, so a row switched twice would show twice.
    std::vector<int> rows;
    void ShowRowOn(int row) override { rows.push_back(row); }
};

TEST_F(AdRewardTest, AnAdWatchedInTheCrackDungeonIsPaidThereThroughTheSharedRoot) {
    BuildScene<csBattleSceneController>("SceneCrack", "CrackBattle");
    AdReady();
    auto* popups = root->mPopupController.get();
    auto* autoPopup = popups->ShowPopup_Auto();
    ASSERT_NE(autoPopup, nullptr);
    // The fake goes on the popup's own object, where the payment finds it as the popup's rows.
    auto* rows = autoPopup->gameObject()->addComponent<FakeAutoRows>();

    // A static call that names no scene root. The reward must still reach this scene's root and
    // start the clock there.
    csBattleSceneController::ShowRewardedAd("HeroSpeedUp", "VEXO_AD_SPEED_UP");
    Ads().earnReward();
    Frames(1);
    EXPECT_EQ(Value("HeroSpeedUpState"), "Y");
    EXPECT_EQ(Value("HeroSpeedUpTime"), "Time_1200");
    EXPECT_EQ(Value("EventSlot_1"), "Y");
    EXPECT_TRUE(root->isInvoking("HeroSpeedTime"));
    EXPECT_EQ(rows->rows, std::vector<int>{1});

    // The crack root takes the ad offer tags too.
    Ads().close();
    Frames(1);
    // The ad shown before is closed and a new one loaded, since a shown ad cannot serve the next
    // offer.
    Ads().fill();
    const BigAmount badges = Cash(CashWallet::CashStateType_BADGE);
    root->Listener("VexoAddHonorYes");
    Ads().earnReward();
    Frames(1);
    // The badge amount is drawn from a range, so the check is only that some were paid.
    EXPECT_GT(Cash(CashWallet::CashStateType_BADGE), badges);
}

TEST_F(AdRewardTest, TheBadgeOfferCountsItsAdsAndRefusesWithoutOne) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    root->ButtonActionHonorPlus();
    // With no ad loaded the player gets a different message from the one for a used-up counter,
    // and the offer popup stays closed.
    EXPECT_EQ(Toast(), LO::String("Text_1_1800"));
    EXPECT_FALSE(root->mPopupController->IsShowingPopup());

    AdReady();
    root->ButtonActionHonorPlus();
    const auto shown = StandInArguments();
    ASSERT_EQ(shown.size(), 6u);
    EXPECT_EQ(shown[3], "Ui_Icon_Badge");
    // The counter has not been written yet, so the offer shows the full five. Opening it uses none
    // of them.
    EXPECT_EQ(shown[4], LO::UILabelString("Text_1_60") + " (5 / 5 )");
    EXPECT_EQ(shown[5], "50 ~ 300");

    SetValue("VexoAddHonorCount", "Count_0");
    // The first offer is still open. It is cleared so that IsShowingPopup below speaks for the
    // refused one alone.
    root->mPopupController->ClearPopup();
    root->ButtonActionHonorPlus();
    EXPECT_EQ(Toast(), LO::String("Text_1_1801"));
    EXPECT_FALSE(root->mPopupController->IsShowingPopup());
}

} // namespace
