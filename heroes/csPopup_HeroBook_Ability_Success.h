#pragma once
#include <functional>
#include <string>

#include "core/events/csEventReceiver.h"
#include "core/events/csNotice.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"
#include "state/playerdata/csRecordJson.h"

class csPopup_HeroBook_New;

/// The ability book's roll result, a panel of the hero book: it writes the roll just bought into
/// the hero record at once and offers to keep it, buy a new roll for gold (the price doubles each
/// time), take one free re-roll for an ad, or go back to the roll before. The record always holds
/// the purchase's base record plus one roll, uploaded at every change.
class csPopup_HeroBook_Ability_Success : public csEventReceiver {
public:
    using EventListener_Result = std::function<void(const csInfoMap&)>;

    std::string mHeroKey;
    csInfoMap mAbilityInfoDic, mTempDic;
    csRecord mTempHeroInfo, mHeroInfo;
    int mRetryCount = 0;
    EventListener_Result mEventListener_Result;

    eng::Ref<eng::Image> mHeroSprite;
    eng::Ref<eng::Label> mMessageLabel, mPriceLabel, mGoldLabel, mPrevOptionLabel;
    eng::Ref<eng::SceneObject> mFreeRetryButton, mPrevOptionButton;
    eng::Ref<csPopup_HeroBook_New> mHeroBook;

    csPopup_HeroBook_Ability_Success();

    void ShowAbility_Success(const EventListener_Result& listener, const std::string& sprite,
                             const csInfoMap& roll, const std::string& heroKey);
    void ButtonActionDone();
    /// Refused with "Text_1_121" while the gold is short of the price.
    void ButtonActionRetry();
    void ButtonActionRetry_Free();
    void ButtonAction_Select_PrevOption();

    csRecord AddHeroStat(const csInfoMap& roll);
    void RetryAbility(bool count);
    void ResetValue();
    void RefreshState();
    void RefreshTempOptionInfo();
    void RefreshCashState();

    void onEnable() override;
    void onDisable() override;

private:
    /// The base record with this roll, written and uploaded.
    void WriteRoll(const csInfoMap& roll);
    void Show(bool shown);
    csNoticeSubscription mWalletHeard;
};
