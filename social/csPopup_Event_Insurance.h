#pragma once
#include <array>
#include <string>
#include <vector>

#include "core/events/csMulticast.h"
#include "core/popups/csPopupBase.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"
#include "social/csEventPassRules.h"

class csEventPassPopup;

/// One tier of one mission: the progress on the mission's counter and the default and bonus claims,
/// each mailed once.
class csPopup_Event_Insurance_Item : public csEventReceiver {
public:
    eng::Ref<csEventPassPopup> mPopupController;
    int mTypeIndex = 0;
    int mIndex = 0;
    eng::Ref<eng::Image> mSliderImage;
    eng::Ref<eng::Label> mCountText;
    eng::Ref<eng::Animator> mOpenCoverAnimator_Default;
    eng::Ref<eng::SceneObject> mEnableBase_Default;
    eng::Ref<eng::Animator> mOpenCoverAnimator_Bonus;
    eng::Ref<eng::SceneObject> mEnableBase_Bonus;
    eng::Ref<eng::SceneObject> mLockCoverBase_Bonus;

    csPopup_Event_Insurance_Item();

    void SetIndex(csEventPassPopup* popup, int mission, int tier);
    void RefreshUI();
    void ButtonActionGetRewardDefault();
    /// Only a pass flag of exactly "Y" claims; anything else offers the pass.
    void ButtonActionGetRewardBonus();
    void SendRewardMail(bool bonus);

private:
    const csEventPassRules::Event* Event() const;
    long long Counter() const;
    int Need() const;
    void Toast(const char* key) const;
};

/// The New Year's tier row, the same rules on the New Year's counters and keys.
class csPopup_Event_Newyear_Item : public csPopup_Event_Insurance_Item {};

/// What the pass events' popups share: the period line, the tier rows and the pass sale.
class csEventPassPopup : public csPopupBase {
public:
    eng::Ref<eng::Label> mDateText;
    eng::Ref<eng::SceneObject> mBuyPassPopupBase;
    eng::Ref<eng::Label> mPriceText;

    csEventPassPopup();

    void ShowPopup(csPopupController* popupController) override;
    virtual void RefreshUI();
    /// The event's rules, none for one without missions.
    virtual const csEventPassRules::Event* Event() const { return nullptr; }
    void ButtonActionSHowBuyPassPopup();
    void ButtonActionBuyPass();
    void RefreshOnPurchase(const std::string& productId);
    void ButtonActionClose();
    void ButtonActionEscape() override { ButtonActionClose(); }
    void CustomOnEnable() override;
    void CustomOnDisable() override;

protected:
    /// The flag a pass bought here sets besides the one the grant sets.
    virtual const char* PassFlag() const = 0;
    virtual std::array<std::vector<eng::Ref<csPopup_Event_Insurance_Item>>*, 4> Lists() { return {}; }
    /// Whether the line is cleared when a period text is missing (else left as it was).
    virtual bool ClearsMissingPeriod() const { return false; }
    virtual std::array<const char*, 4> PeriodKeys() const = 0;
    /// Whether the pass panel shows while the store works.
    virtual bool ShowsPanelWhileBuying() const { return true; }
    void RefreshPeriod();

private:
    csMulticast<const std::string&>::Token mPurchaseToken = 0;
};

/// The mission pass of the third season.
class csPopup_Event_Insurance : public csEventPassPopup {
public:
    static constexpr const char* kTemplateName = "Popup_Event_Insurance_2";
    std::vector<eng::Ref<csPopup_Event_Insurance_Item>> mItemList_Box, mItemList_Boss, mItemList_Gold,
        mItemList_Castle;
    const csEventPassRules::Event* Event() const override { return &csEventPassRules::MissionPass(); }

protected:
    const char* PassFlag() const override { return "IsBuyInsuranceEventPass3"; }
    std::array<std::vector<eng::Ref<csPopup_Event_Insurance_Item>>*, 4> Lists() override {
        return {&mItemList_Box, &mItemList_Boss, &mItemList_Gold, &mItemList_Castle};
    }
    bool ClearsMissingPeriod() const override { return true; }
    std::array<const char*, 4> PeriodKeys() const override;
};

/// The New Year pass, with a cover over its offer while the pass is held.
class csPopup_Event_Newyear : public csEventPassPopup {
public:
    static constexpr const char* kTemplateName = "Popup_Event_Newyear";
    std::vector<eng::Ref<csPopup_Event_Insurance_Item>> mItemList_Box, mItemList_Monster, mItemList_Boss,
        mItemList_Fairy;
    eng::Ref<eng::SceneObject> mBuyClosedBase;

    csPopup_Event_Newyear();
    void RefreshUI() override;
    const csEventPassRules::Event* Event() const override { return &csEventPassRules::NewYear(); }
    void ButtonActionShowPixiePopup();

protected:
    const char* PassFlag() const override { return "IsBuyNewYearEventPass"; }
    std::array<std::vector<eng::Ref<csPopup_Event_Insurance_Item>>*, 4> Lists() override {
        return {&mItemList_Box, &mItemList_Monster, &mItemList_Boss, &mItemList_Fairy};
    }
    std::array<const char*, 4> PeriodKeys() const override;
    bool ShowsPanelWhileBuying() const override { return false; }
};

/// The Christmas pass: its period, the pass sale and the pixie notice.
class csPopup_Event_Xmas : public csEventPassPopup {
public:
    static constexpr const char* kTemplateName = "Popup_Event_Xmas";

    csPopup_Event_Xmas();
    void ButtonActionShowPixiePopup();

protected:
    const char* PassFlag() const override { return "IsBuyXMasEventPass"; }
    std::array<const char*, 4> PeriodKeys() const override;
};
