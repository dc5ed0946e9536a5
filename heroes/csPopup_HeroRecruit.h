#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/links/CashWallet.h"
#include "core/popups/csPopupBase.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

/// The recruit screen ("Popup_HeroRecruit_New"), opened from the hero bar in the town and in the
/// battle. Its list offers a hero in each open slot (three at first, five at most), face down until
/// turned, rolled from the player's yearly pay; the whole list is rolled again when a 30-minute
/// window of game time ends, or earlier for 4 gems or an ad. A listed hero is bought once a window:
/// a new hero joins the hero bar, an owned one is bought at half price as one more copy toward its
/// stars. Extra slots cost 20 and then 50 gems.
///
/// Player values: "HeroBuySlotCount" ("Count_" n, empty 3), per slot i "HeroBuySlotOpen_" i,
/// "HeroBuySlotHero_" i ("Index_" hero number), "CharacterBuyIndex_" i, "IsCheckedSlot_" i, and the
/// window "HeroBuyStartServerTime", "HeroBuyEndTime", "HeroBuyIngTime" ("Time_" seconds).
class csPopup_HeroRecruit : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_HeroRecruit_New";
    static constexpr int kSlots = 5;
    template <class T> using Slots = std::array<eng::Ref<T>, kSlots>;

    // One entry a slot, in slot order.
    Slots<eng::SceneObject> mOpenList, mCloseList;
    Slots<eng::Animator> mCoverAnimatorList;
    Slots<eng::Image> mHeroSprite;
    Slots<eng::Label> mClassLabel, mNameLabel;
    Slots<eng::Image> mSynergyImageList;
    Slots<eng::SceneObject> mBuyObjList;
    Slots<eng::Label> mBuyPriceLabel;
    Slots<eng::Image> mBuyTypeSprite;
    /// The half-price group; its child "Price_Image" shows the currency.
    Slots<eng::SceneObject> mBuyHalfObjList;
    Slots<eng::Label> mBuyHalfPriceLabel, mBuyHalfDownPriceLabel;
    Slots<eng::SceneObject> mCompleteObj;
    Slots<eng::Button> mBuyButtonList;
    std::vector<eng::Ref<eng::Label>> mSlotBuyPriceLabel;

    eng::Ref<eng::SceneObject> mSelectRecruitBase, mRandomRecruitBase;
    eng::Ref<eng::Animator> mPanelAnim;
    eng::Ref<eng::Label> mTimeLabel, mGemLabel, mHonorLabel, mRainbowLabel;
    eng::Ref<eng::SceneObject> mInfoLayer;
    /// The random page's info panel, which the back key hides first.
    eng::Ref<eng::SceneObject> mRandomGetHeroInfoBase;
    /// The controls the tutorial guide points at.
    eng::Ref<eng::SceneObject> mTutorial_6_Obj, mTutorial_7_Obj, mTutorial_7_1_Obj;

    // The get-hero panel shown after a purchase.
    eng::Ref<eng::SceneObject> mGetHeroBuyPopup;
    eng::Ref<eng::Label> mBuyClassLabel, mBuyNameLabel;
    eng::Ref<eng::Image> mBuyHeroSprite;
    eng::Ref<eng::Image> mbuyHeroCountProgress, mMaxHeroCountProgress;
    eng::Ref<eng::Label> mBuyHeroCountLabel, mMaxHeroCountLabel;
    bool mProgressState = false;
    float mAgoValue = 0, mCurrentValue = 0;

    /// The hero keys of the open slots in slot order, rebuilt by every list refresh.
    std::vector<std::string> mListHeroXmlIndex;
    int mMaxTime = 1800;
    int mIngTime = 0;
    int mEndTime = 0;
    bool mResetHeroSlot = false;
    int mBuyIndex = 0;
    std::string mAnimationType;
    int mHeroBuyIndex = -1;

    csPopup_HeroRecruit();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popupController) override;
    void CustomOnEnable() override;
    void ButtonActionEscape() override;
    /// Each tag acts only with the network; offline the check's toast is all that happens.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    // The list.
    void ShowHeroBuy();
    void ListReset();
    /// Rolls the open slot again and puts it on sale.
    void RefreshList(int slot);
    void ButtonActionCheck(int slot);
    void ButtonActionShowSelectPage();
    void ButtonActionShowRandomPage();

    // The window.
    void TimeRefresh();
    void IngTimer();
    void TimeReset();
    void TimeLabelSetting(int maxTime, int counted);

    // The roll.
    /// The hero number of a new roll as text ("05", "19"); "" when the roll gave no hero.
    std::string RandomHero();
    /// A TableSoldier key rolled by the grade percents of the yearly pay's row.
    std::string YearHeroSetting();
    std::string HeroSetting(float c, float b, float a, float s, float ss, float l);
    /// The TableSoldier key of a hero number: "Hero_0" n up to 9, "Hero_" n above.
    static std::string HeroKey(const std::string& number);

    // Resets and slots.
    void ButtonActionListReset();
    void ButtonActionRefres_AD();
    void ButtonActionBuySlot(int slot);
    void RefreshSlotBuyPrice();
    void RefreshCharge();
    void ButtonAction_Help_Info();
    void ButtonAction_Close_Help_Info();
    void AnimationReset();
    void ButtonActionClose_Custom();

    // Buying.
    void ButtonActionBuy(int slot);
    void ButtonActionShowInfo(int slot);
    void SetActiveGetHeroPopup(bool active);
    void ButtonActionBuyPopupClose();
    void ProgressUp();

    /// The currency a TableSoldier "BuyPriceType" pays in: badges, gems, rainbow gems, else gold.
    static links::CashWallet::CashStateType PriceKind(const std::string& priceType);

private:
    void HeroBuyYes();
    void BuySlotYes();
    void MarkBought(int slot);
    void ShowGetHeroPanel(const csTableRow& row);
    int SlotCount() const;
    /// The slot's stored hero number, rolled and stored first when the slot has none.
    std::string SlotHeroNumber(int slot);
    std::string RollNumber(int slot);
    void SetTrigger(const std::string& trigger);
    void Toast(const std::string& text);
    bool TutorialDone() const;
    eng::Image* FilledBar() const;
};
