#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/events/csEventListener.h"
#include "core/links/CashWallet.h"
#include "core/popups/csPopupBase.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopup_HeroRecruit_New_ContractInfo;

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

    // The random page: the three recruit buttons, the ticket count, the recruit level and its odds.
    eng::Ref<eng::SceneObject> mRandomGetheroButton_Gem_1, mRandomGetheroButton_Gem_11,
        mRandomGetheroButton_Ticket_1;
    eng::Ref<eng::Label> mTicketCountText, mTitleText, mExpText;
    eng::Ref<eng::Image> mProgressRecruitExp;
    eng::Ref<csPopup_HeroRecruit_New_ContractInfo> mRecruit_InfoController;
    std::vector<std::string> mPercentKeyContainer{"C", "B", "A", "S", "SS", "L", "LH"};

    // The mileages: the refresh gauge and the two hero mileages with their exchange buttons.
    eng::Ref<eng::Image> mTicketMileageSliderImage;
    eng::Ref<eng::Label> mTicketMileageSliderText;
    eng::Ref<eng::Label> mBonusGetHeroText_L, mBonusGetHeroText_LH;
    eng::Ref<eng::SceneObject> mBonusGetButtonBase_Enable_L, mBonusGetButtonBase_Enable_LH,
        mBonusGetButtonBase_Disable;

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

    // The random recruit.
    /// One hero for 30 gems a draw; ten give eleven heroes.
    void ButtonActionGetRandomHero_Gem(int count);
    void ButtonActionGetRandomHero_Ticket(int count);
    /// Draws by the recruit level's odds, mails the heroes, uploads and opens the reveal. False when
    /// every draw gave nothing: nothing is mailed and the caller gives back what it took.
    bool GetRandomHero(int draws, const std::string& priceType, int price,
                       const csEventListener::ActionListener& continueMethod);
    static void AddHero_SendMail(const std::vector<std::string>& heroKeys);
    void RefreshRandomGetHeroTab();
    void RefreshLevelText();
    void ButtonAction_Recruit_Percent();
    void ButtonActionHow_GetTicket();

    // The mileages.
    void RefreshTicketMileageSlider();
    void RefreshMileage();
    void ButtonActionUseMileage_L();
    void ButtonActionUseMileage_LH();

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
    void RefreshTicketCount();
    void UseMileage(const char* counter, int cost, const char* kind);
};
