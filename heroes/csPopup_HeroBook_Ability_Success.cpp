/*
 * Holds one bought roll while the player decides what to do with it. ShowAbility_Success raises
 * the hero's purchase count and keeps that record as the base in mTempHeroInfo. Each later roll is
 * added to a fresh copy of the base, so re-rolls replace one another instead of adding up.
 * mAbilityInfoDic is the roll now in the record and mTempDic the one before it. ButtonActionDone
 * and ButtonAction_Select_PrevOption end the choice and report the kept roll to the listener.
 */
#include "heroes/csPopup_HeroBook_Ability_Success.h"

#include "core/links/ChangeNotices.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "heroes/csAbilityRules.h"
#include "heroes/csPopup_HeroBook_New.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"

namespace {

using Kind = links::CashWallet::CashStateType;

void SetText(const eng::Ref<eng::Label>& ref, const std::string& text) {
    if (auto* label = ref.get()) label->text = text;
}
void ShowObject(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (auto* object = ref.get()) object->setActive(active);
}

} // namespace

csPopup_HeroBook_Ability_Success::csPopup_HeroBook_Ability_Success() {
    bind("ButtonActionDone", [this] { ButtonActionDone(); });
    bind("ButtonActionRetry", [this] { ButtonActionRetry(); });
    bind("ButtonActionRetry_Free", [this] { ButtonActionRetry_Free(); });
    bind("ButtonAction_Select_PrevOption", [this] { ButtonAction_Select_PrevOption(); });
}

void csPopup_HeroBook_Ability_Success::Show(bool shown) {
    gameObject()->setActive(shown);
}

void csPopup_HeroBook_Ability_Success::onEnable() {
    eng::Ref<csPopup_HeroBook_Ability_Success> self(this);
    mWalletHeard = links::WalletChanged::Listen([self](Kind kind, const BigAmount& amount) {
        if (auto* panel = self.get(); panel && kind == Kind::CashStateType_GOLD)
            SetText(panel->mGoldLabel, amount.ToString());
    });
    // Gold changes made while the panel was disabled were not heard, so the label is read afresh.
    RefreshCashState();
}

void csPopup_HeroBook_Ability_Success::onDisable() {
    mWalletHeard.Reset();
}

void csPopup_HeroBook_Ability_Success::RefreshCashState() {
    SetText(mGoldLabel,
            csCashItemInfoManager::GetInstance()->GetItemCount_Cash(Kind::CashStateType_GOLD).ToString());
}

void csPopup_HeroBook_Ability_Success::ShowAbility_Success(const EventListener_Result& listener,
                                                           const std::string& sprite, const csInfoMap& roll,
                                                           const std::string& heroKey) {
    mHeroKey = heroKey;
    // Every purchase starts again at the first re-roll price.
    mRetryCount = 0;
    Show(false);
    mEventListener_Result = listener;
    mAbilityInfoDic = roll;
    if (auto* image = mHeroSprite.get()) image->sprite = sprite;
    RefreshState();
    Show(true);
    // There is no earlier roll yet, so both maps hold the same one and the button for going back
    // stays hidden below.
    mTempDic = roll;
    if (!roll.empty()) {
        auto* roster = csPlayerInfoManager::GetInstance();
        if (csRecord* hero = roster->GetHeroInfo(heroKey)) {
            const int count = csRecordJson::ParseInt(csRecordJson::Field(*hero, "StatusCount"));
            (*hero)["StatusCount"] = std::to_string(count + 1);
            mTempHeroInfo = *hero;
            WriteRoll(roll);
        }
    }
    SetText(mPrevOptionLabel, "-");
    ShowObject(mFreeRetryButton, true);
    ShowObject(mPrevOptionButton, false);
}

// Adds to whatever mHeroInfo holds, so a second call without restoring the base would add both
// rolls.
csRecord csPopup_HeroBook_Ability_Success::AddHeroStat(const csInfoMap& roll) {
    mHeroInfo = csAbilityRules::AddHeroStat(mHeroInfo, roll);
    return mHeroInfo;
}

void csPopup_HeroBook_Ability_Success::WriteRoll(const csInfoMap& roll) {
    // Going back to the base first is what removes the previous roll from the record.
    mHeroInfo = mTempHeroInfo;
    const csRecord written = AddHeroStat(roll);
    csSavePoint save;
    csPlayerInfoManager::GetInstance()->SetHeroInfo(mHeroKey, &written);
    save.UploadWhole();
}

void csPopup_HeroBook_Ability_Success::RefreshState() {
    SetText(mPriceLabel, csAbilityRules::RetryPrice(mRetryCount).ToString());
    SetText(mMessageLabel, csAbilityRules::RollText(mAbilityInfoDic));
}

void csPopup_HeroBook_Ability_Success::RefreshTempOptionInfo() {
    const std::string text = csAbilityRules::RollText(mTempDic);
    // A roll without text leaves the label as it was.
    if (!text.empty()) SetText(mPrevOptionLabel, text);
}

void csPopup_HeroBook_Ability_Success::ButtonActionDone() {
    // Nothing is written here, because the record already holds the shown roll.
    Show(false);
    if (mEventListener_Result) mEventListener_Result(mAbilityInfoDic);
}

void csPopup_HeroBook_Ability_Success::ButtonActionRetry() {
    // The price grows without bound; held exactly, a price past the wallet is simply refused.
    // The price and the new roll go up in one upload.
    csSavePoint save;
    // Charged at the current count; RetryAbility raises the count afterwards, for the next price.
    if (csReward::Of(Kind::CashStateType_GOLD, csAbilityRules::RetryPrice(mRetryCount)).Pay()) {
        RetryAbility(true);
        return;
    }
    if (auto* book = mHeroBook.get())
        if (auto* popups = book->GetPopupController()) popups->ShowToastMessage(LO::String("Text_1_121"), 2);
}

void csPopup_HeroBook_Ability_Success::ButtonActionRetry_Free() {
    auto* ads = csVexoAdsController::GetVexoAdsController();
    if (ads && ads->IsReady()) {
        eng::Ref<csPopup_HeroBook_Ability_Success> self(this);
        ads->ShowAD([self](bool watched) {
            auto* panel = self.get();
            // An ad that was not watched to its reward leaves the button in place for another try.
            if (!panel || !watched) return;
            panel->RetryAbility(false);
            ShowObject(panel->mFreeRetryButton, false);
        });
        return;
    }
    // With no ad ready the free re-roll is given at once. It does not raise the count, so the gold
    // price stays where it was.
    RetryAbility(false);
    ShowObject(mFreeRetryButton, false);
}

void csPopup_HeroBook_Ability_Success::RetryAbility(bool count) {
    Show(false);
    // The current roll has to be saved before ResetValue overwrites it.
    mTempDic = mAbilityInfoDic;
    if (count) ++mRetryCount;
    ResetValue();
    WriteRoll(mAbilityInfoDic);
    RefreshState();
    RefreshTempOptionInfo();
    Show(true);
    ShowObject(mPrevOptionButton, true);
}

// Replaces only the roll in memory; the record follows when WriteRoll runs.
void csPopup_HeroBook_Ability_Success::ResetValue() {
    mAbilityInfoDic = csAbilityRules::Roll(engine().random());
}

void csPopup_HeroBook_Ability_Success::ButtonAction_Select_PrevOption() {
    Show(false);
    // The kept roll and the book's own upload on its result are one upload.
    csSavePoint save;
    mAbilityInfoDic = mTempDic;
    // Rebuilt from the base, so the rejected roll leaves no trace in the sums.
    WriteRoll(mAbilityInfoDic);
    if (mEventListener_Result) mEventListener_Result(mAbilityInfoDic);
}
