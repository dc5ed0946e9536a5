/*
 * Presses the buttons of the popups that revive fallen heroes, all at once or one at a time, and
 * of the popup that offers money for an ad. Each test builds a scene, sets the wallet, readies an
 * ad where one is needed, opens the popup and presses. The outcome is read from the wallet, the
 * toast, the popup stack and the fixture's log, where a revive leaves a line starting with
 * "heroes.respawn". The scene has to come first because the popup controller is reached through
 * its root. Ad answers arrive on a later frame, so Frames() follows them.
 */
#include <gtest/gtest.h>

#include "battle/hud/csAllDiePopupController.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "battle/hud/csPopup_GetCashFromAdMovie.h"
#include "battle/hud/csPopup_HeroSave.h"
#include "battle/hud/csPopup_Respawn.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/PlatformAds.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using links::CashWallet;

// Fixture with a roster of exactly two heroes and helpers for gems, toasts, ads and the revive
// log.
class RevivePopupTest : public battle_test::BattleFlowTest {
protected:
    // The templates are registered before any test shows their popups. The roster is emptied
    // before the two heroes are added, which is why a revive of all is expected to log slots 0 and
    // 1 and no more.
    void SetUp() override {
        BattleFlowTest::SetUp();
        csPopup_HeroSave::RegisterTemplate(engine);
        csPopup_Respawn::RegisterTemplate(engine);
        csPopup_GetCashFromAdMovie::RegisterTemplate(engine);
        auto* roster = csPlayerInfoManager::GetInstance();
        roster->ResetHeroInfo();
        roster->AddHeroCount("Hero_01");
        roster->AddHeroCount("Hero_02");
    }
    csCashItemInfoManager* Wallet() { return csCashItemInfoManager::GetInstance(); }
    BigAmount Gems() { return Wallet()->GetItemCount_Cash(CashWallet::CashStateType_GEM); }
    csPopupController* Popups() { return root->mPopupController.get(); }
    // Empty when there is no toast or it is switched off, so an old text left in the label is not
    // taken for a message on screen.
    std::string Toast() {
        auto* toast = Popups()->mToastMessage.get();
        return toast && toast->gameObject()->activeSelf() ? toast->mMessageLabel->text : std::string();
    }
    // Fetching the controller and running a frame lets its loads begin. The loop then completes
    // them one after another until none is pending.
    void AdReady() {
        csVexoAdsController::GetVexoAdsController();
        Frames(1);
        while (engine.platform().ads().loadingCount() > 0)
            engine.platform().ads().fill();
    }
    /// The revives the hero bar was asked for.
    battle_test::Log Revived() const {
        // Keeps the lines that begin with the prefix, in their order, so other entries in the log
        // do not disturb the comparison. rfind with position 0 can match at the start of the line
        // alone.
        battle_test::Log revived;
        for (const auto& line : log)
            if (line.rfind("heroes.respawn", 0) == 0) revived.push_back(line);
        return revived;
    }
    /// A hero slot of the bar bound to the hero, which lies in the state.
    csHeroButtonDragDrop* Slot(const std::string& heroKey, const std::string& state) {
        // The hero's state is saved before the slot exists, and the slot finds it through the key
        // set below.
        csPlayerInfoManager::GetInstance()->SetHeroInfo(heroKey, "BattleState", state);
        auto* slot = engine.createObject("Slot_" + heroKey)->addComponent<csHeroButtonDragDrop>();
        slot->mHeroKey = heroKey;
        return slot;
    }
};

// The price is 10 gems: 9 are refused without loss and 10 are taken down to 0.
TEST_F(RevivePopupTest, ReviveAllForGemsIsRefusedWithTooFewGemsAndTakesExactlyTen) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    Wallet()->SetItemCount_Cash(CashWallet::CashStateType_GEM, BigAmount(9));
    auto* popup = dynamic_cast<csPopup_HeroSave*>(Popups()->ShowPopup_HeroSave());
    ASSERT_NE(popup, nullptr);
    // Drops what building the scene and opening the popup logged, so that the later lines come
    // from the presses.
    log.clear();
    popup->ButtonActionGem();
    EXPECT_EQ(Gems(), BigAmount(9));
    EXPECT_EQ(Toast(), LO::String("Text_1_127"));
    EXPECT_EQ(Popups()->StackNames(), std::vector<std::string>{"Popup_HeroSave"}) << "the popup stays";
    EXPECT_TRUE(Revived().empty());

    // The refusal left the popup open, so the same one is pressed again with one more gem.
    Wallet()->SetItemCount_Cash(CashWallet::CashStateType_GEM, BigAmount(10));
    popup->ButtonActionGem();
    EXPECT_EQ(Gems(), BigAmount(0));
    EXPECT_EQ(Revived(), (battle_test::Log{"heroes.respawn 0", "heroes.respawn 1"}));
    EXPECT_FALSE(Popups()->IsShowingPopup());
}

// In the crack scene there is nobody to revive, so neither gems nor an ad may be spent, in the
// current popup or in the csAllDiePopupController.
TEST_F(RevivePopupTest, OutsideTheBattleAReviveTakesNothing) {
    BuildScene<csBattleSceneController>("SceneCrack", "CrackBattle");
    // An ad is made ready on purpose: that none is shown then comes from the refusal and not from
    // a lack of ads.
    AdReady();
    Wallet()->SetItemCount_Cash(CashWallet::CashStateType_GEM, BigAmount(50));
    auto* popup = dynamic_cast<csPopup_HeroSave*>(Popups()->ShowPopup_HeroSave());
    ASSERT_NE(popup, nullptr);
    popup->ButtonActionGem();
    EXPECT_EQ(Gems(), BigAmount(50));
    EXPECT_EQ(Toast(), LO::String("Text_1_1803"));
    popup->ButtonActionVexoAdd();
    EXPECT_TRUE(engine.platform().ads().shows().empty()) << "no ad is shown for a revive that cannot happen";

    // This component is put on a bare object without the popup controller, so its handlers are
    // tried by themselves. The 50 gems would cover the price of 10 here too.
    auto* old = engine.createObject("AllDie")->addComponent<csAllDiePopupController>();
    old->ButtonActionGem();
    old->ButtonActionVexoAdd();
    EXPECT_EQ(Gems(), BigAmount(50));
    EXPECT_TRUE(engine.platform().ads().shows().empty());
}

// Compares an ad closed early, which revives nobody, with the ad-free package, which revives both
// heroes without an ad. The popup closes either way.
TEST_F(RevivePopupTest, ReviveAllForAnAdPaysOnlyWhenWatchedAndThenCloses) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    AdReady();
    auto* popup = dynamic_cast<csPopup_HeroSave*>(Popups()->ShowPopup_HeroSave());
    ASSERT_NE(popup, nullptr);
    log.clear();
    popup->ButtonActionVexoAdd();
    EXPECT_EQ(Value("VexoAddState"), "AllRespawn");
    EXPECT_TRUE(Popups()->IsShowingPopup()) << "open until the ad answers";
    // Closed with no reward earned, so the answer that arrives on the next frame is a no.
    engine.platform().ads().close();
    Frames(1);
    EXPECT_TRUE(Revived().empty());
    EXPECT_FALSE(Popups()->IsShowingPopup());

    // The ad-free package answers at once, inside the call.
    SetValue("vozuvored_video_buff_5000_Purcased", "Y");
    popup = dynamic_cast<csPopup_HeroSave*>(Popups()->ShowPopup_HeroSave());
    // No frame runs between this press and the checks, so the revive and the closing both happen
    // inside the call. The log was still empty of revives before it, so the two lines are new.
    popup->ButtonActionVexoAdd();
    EXPECT_EQ(Revived(), (battle_test::Log{"heroes.respawn 0", "heroes.respawn 1"}));
    EXPECT_FALSE(Popups()->IsShowingPopup());
}

// The popup takes its slot index, currency and price as text. Payment depends on two things:
// enough money, and a hero whose state is Die.
TEST_F(RevivePopupTest, TheSingleReviveShowsItsPriceAndChargesOnlyAFallenHero) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    auto* slot = Slot("Hero_01", "Die");
    auto* popup = dynamic_cast<csPopup_Respawn*>(Popups()->ShowPopup_Respawn(slot, "0", "Gold", "1000"));
    ASSERT_NE(popup, nullptr);
    EXPECT_FALSE(popup->mGemType->activeSelf());
    EXPECT_TRUE(popup->mGoldType->activeSelf());
    EXPECT_EQ(popup->mGoldPriceLabel->text, "1000");
    EXPECT_TRUE(popup->mCoverObj->activeSelf()) << "no ad is ready";

    // One short of 1000: the toast appears, and both the gold and the hero's state stay as they
    // were.
    Wallet()->SetItemCount_Cash(CashWallet::CashStateType_GOLD, BigAmount(999));
    popup->ButtonActionRespawn();
    EXPECT_EQ(Toast(), LO::String("Text_1_121"));
    EXPECT_EQ(Wallet()->GetItemCount_Cash(CashWallet::CashStateType_GOLD), BigAmount(999));
    EXPECT_EQ(slot->GetCharacterState(), "Die");

    Wallet()->SetItemCount_Cash(CashWallet::CashStateType_GOLD, BigAmount(1000));
    popup->ButtonActionRespawn();
    EXPECT_EQ(Wallet()->GetItemCount_Cash(CashWallet::CashStateType_GOLD), BigAmount(0));
    // After payment the hero is Ready to be placed again, not put straight back on the field.
    EXPECT_EQ(slot->GetCharacterState(), "Ready");
    EXPECT_FALSE(Popups()->IsShowingPopup());

    // A hero fighting on the field has nothing to revive: nothing is taken.
    auto* fighting = Slot("Hero_02", "Battle");
    // 5 gems would cover the price of 2, so the refusal can come from the hero's state alone.
    Wallet()->SetItemCount_Cash(CashWallet::CashStateType_GEM, BigAmount(5));
    popup = dynamic_cast<csPopup_Respawn*>(Popups()->ShowPopup_Respawn(fighting, "1", "Gem", "2"));
    popup->ButtonActionRespawn();
    EXPECT_EQ(Gems(), BigAmount(5));
    EXPECT_EQ(Toast(), LO::String("Text_1_1806"));
}

// The cover over the ad button depends on the wanted state as well as on a loaded ad. The slot's
// index is saved because the popup is gone by the time the ad answers.
TEST_F(RevivePopupTest, TheSingleReviveAdStoresItsSlotAndIsCoveredWhileWanted) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    AdReady();
    auto* slot = Slot("Hero_02", "Die");
    // Set before the popup opens, since its cover is checked right after opening. The popup is
    // opened anew for the other value below.
    SetValue("WantedState", "Y");
    auto* popup = dynamic_cast<csPopup_Respawn*>(Popups()->ShowPopup_Respawn(slot, "1", "Gem", "2"));
    EXPECT_TRUE(popup->mCoverObj->activeSelf()) << "covered even with an ad ready";
    Popups()->ClearPopup();

    SetValue("WantedState", "N");
    popup = dynamic_cast<csPopup_Respawn*>(Popups()->ShowPopup_Respawn(slot, "1", "Gem", "2"));
    EXPECT_FALSE(popup->mCoverObj->activeSelf());
    EXPECT_TRUE(popup->mGemType->activeSelf());
    log.clear();
    popup->ButtonActionVexoAdd();
    EXPECT_FALSE(Popups()->IsShowingPopup()) << "closed at once";
    // The index "1" given to the popup is saved as Index_1. The reward comes later and revives
    // that slot, which the log shows as "heroes.respawn 1".
    EXPECT_EQ(Value("VexoAddRespawnIndex"), "Index_1");
    engine.platform().ads().earnReward();
    Frames(1);
    EXPECT_EQ(Revived(), battle_test::Log{"heroes.respawn 1"});
}

// The offer leaves the stack before it calls its listener, so a listener may open another popup
// without it being closed in turn.
TEST_F(RevivePopupTest, TheAdOfferClosesBeforeItsAnswerAndTheBackKeyAnswersNothing) {
    BuildScene<csMainGameController>("SceneBattle", "NormalBattle");
    std::vector<std::string> heard;
    // Notes the answer together with the number of open popups at that moment, so the text "yes
    // with 0 open" proves the order of closing and answering.
    auto listener = [&](bool yes) {
        heard.push_back(std::string(yes ? "yes" : "no") + " with " +
                        std::to_string(Popups()->StackNames().size()) + " open");
    };
    auto* offer = dynamic_cast<csPopup_GetCashFromAdMovie*>(
        Popups()->ShowAddGetPopup(listener, "Title", "Badges", "Ui_Icon_Badge", "Yes (5 / 5 )", "50 ~ 300"));
    ASSERT_NE(offer, nullptr);
    EXPECT_EQ(offer->mTitleLabel->text, "Title");
    EXPECT_EQ(offer->mItemTypeLabel->text, "Badges");
    EXPECT_EQ(offer->mCountLabel->text, "Yes (5 / 5 )");
    EXPECT_EQ(offer->mGetItemValueLabel->text, "50 ~ 300");
    offer->ButtonActionResult(true);
    EXPECT_EQ(heard, std::vector<std::string>{"yes with 0 open"});

    Popups()->ShowAddGetPopup(listener, "Title", "Badges", "Ui_Icon_Badge", "", "");
    // The back key is queued and handled during the following frames. It closes the offer, and the
    // list still holds the one answer from before, so the listener was not called.
    engine.input().queueBack();
    Frames(2);
    EXPECT_FALSE(Popups()->IsShowingPopup());
    EXPECT_EQ(heard.size(), 1u);
}

} // namespace
