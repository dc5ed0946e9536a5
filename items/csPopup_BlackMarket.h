#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace eng {
class Animator;
}

/// The black market "Popup_BlackMarket": five offers a stock, each bought once. Slots 0 to 2 hold
/// a devil or angel chest (opened at once) or a hero, for rainbow gems; slot 3 trades badges for
/// rainbow gems, slot 4 gems for badges. A stock lasts 90 minutes on the game clock, also while
/// the market is closed, or ends at once for 10 gems.
class csPopup_BlackMarket : public csPopupBase {
public:
    int mAddGem = 500;
    int mDevilBoxPrice = 15;
    int mHeavenBoxPrice = 60;
    int mEndTime = 5400;

    std::vector<std::string> mHeroKeyList;
    int mBuyIndex = 0;
    long long mIngTime = 0;

    eng::Ref<eng::Animator> mPanelAnim;
    eng::Ref<eng::Label> mRainBowStoneLabel;
    eng::Ref<eng::Label> mGemLabel;
    eng::Ref<eng::Label> mHonorLabel;
    eng::Ref<eng::Label> mTimeLabel;
    // By slot: all five.
    std::vector<eng::Ref<eng::Label>> mPriceLabel;
    std::vector<eng::Ref<eng::Label>> mNameLabel;
    std::vector<eng::Ref<eng::SceneObject>> mBuyObj;
    std::vector<eng::Ref<eng::SceneObject>> mSoldOutList;
    // By slot: 0 to 2.
    std::vector<eng::Ref<eng::Image>> mTopSprite;
    std::vector<eng::Ref<eng::Image>> mBottomSprite;
    std::vector<eng::Ref<eng::SceneObject>> mChestType;
    std::vector<eng::Ref<eng::SceneObject>> mHeroType;
    std::vector<eng::Ref<eng::Image>> mHeroSprite;
    std::vector<eng::Ref<eng::SceneObject>> mHalfObj;
    std::vector<eng::Ref<eng::Label>> mHalfPriceLabel;
    std::vector<eng::Ref<eng::Label>> mHalfDownPriceLabel;
    std::vector<eng::Ref<eng::SceneObject>> mPriceTypeObj;
    // The bought hero.
    eng::Ref<eng::SceneObject> mGetHeroPopup;
    eng::Ref<eng::Image> mBuyHeroSprite;
    eng::Ref<eng::Label> mBuyNameLabel;
    eng::Ref<eng::Image> mProgress;
    eng::Ref<eng::Image> mMaxProgress;
    eng::Ref<eng::Label> mCountLabel;
    eng::Ref<eng::Label> mMaxCountLabel;
    float mCurrentValue = 0;
    float mAgoValue = 0;
    eng::Ref<eng::Image> mProgressState;

    csPopup_BlackMarket();

    void ShowPopup(csPopupController* popups) override;
    void RefreshMarket();
    void Refresh();
    void RefreshCharge();
    void TimeSetting();
    void TimeRefresh();
    void TimeLabelSetting(long long passed);
    void ListTypeSetting();
    void Reset();
    void ButtonActionReset();
    /// "ButtonActionListener" and "ShowHeroInfo" (the slot in "RESULT"), "ItemBuyYes", "CloseExit_END".
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    bool HeroGet(const std::string& heroKey);
    void ProgressUp();
    bool CheckNetwork();
    void ButtonActionGetPopupOk();
    void CloseObjectCustom();
    void ButtonActionEscape() override;
    void CloseObject() override;
    void ButtonActionDungeonnEnter();
    void ButtonActionShowBlackMarket();

private:
    std::string Good(int slot) const;
    std::string HeroOf(int slot) const;
    /// The hero's price in rainbow gems, halved when owned; none without its row.
    std::optional<long long> HeroPrice(const std::string& heroKey) const;
    void Buy();
    void Toast(const std::string& key);
    void ShowBoughtHero(const std::string& heroKey);
};
