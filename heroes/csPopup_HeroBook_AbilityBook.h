#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
#include "core/events/csNotice.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csPopup_HeroBook_New;
class csPopup_HeroBook_Choice;
class csPopup_HeroBook_Ability_Success;

/// The ability book, a panel of the hero book: it sells random permanent bonuses to one owned hero
/// for badges (at most thirty, the price climbing with each), hands each roll to the result panel
/// and resets them all for gems. It shows the hero's values with the stars' and abilities' parts.
class csPopup_HeroBook_AbilityBook : public csEventReceiver {
public:
    std::string mHeroKey;
    int mIndex = 0;
    int mStatusOpenPrice = 1000;
    csInfoMap mHeroUpgradeValue;

    eng::Ref<csPopup_HeroBook_New> mHeroBook;
    eng::Ref<csPopup_HeroBook_Ability_Success> mSuccessPanel;
    eng::Ref<csPopup_HeroBook_Choice> mAskPopup;
    /// The roll animation: its first tag shows the result, its end tag ("EnchanceEnd") closes it.
    eng::Ref<eng::Animator> mRollAnimation;
    eng::Ref<eng::Image> mRollHeroSprite, mHeroSprite, mClassSprite;
    eng::Ref<eng::Label> mNameLabel, mClassLabel, mHpLabel, mAtkLabel, mAtkSpeedLabel, mMoveSpeedLabel,
        mCriLabel, mGoldLabel, mPriceLabel, mBadgeLabel, mGemLabel;
    /// The template's success object; nothing in the book shows it.
    eng::Ref<eng::SceneObject> mSuccessObject;

    csPopup_HeroBook_AbilityBook();

    void ShowStatus(int index, const std::string& heroKey);
    void ButtonActionStatusOpen();
    void ButtonActionStatusReset();
    void ButtonActionClose();
    void ButtonActionSuccessClose();
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    void RefreshCashState();

    void onEnable() override;
    void onDisable() override;

private:
    void Fill();
    void OnResult(const csInfoMap& roll);
    void Toast(const std::string& key);
    /// False, with the network toast, when the device is offline.
    bool Online();
    csNoticeSubscription mWalletHeard;
};
