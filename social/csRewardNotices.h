#pragma once
#include <string>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The two-line reward notice of the daily gems, ads and package grants; it only shows what its
/// opener granted. Closed with the month flag it hands over a waiting offline reward.
class csPopup_DailyDia : public csPopupBase, public csOpenedWith<csDailyDiaArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_DailyDia";

    eng::Ref<eng::Label> mTitleLabel;
    eng::Ref<eng::Label> mFirstNameLabel;
    eng::Ref<eng::Label> mFirstValueLabel;
    eng::Ref<eng::Label> mSecondNameLabel;
    eng::Ref<eng::Label> mSecondValueLabel;
    eng::Ref<eng::Image> mSecondValueSprite;
    bool mIsMonth = false;

    csPopup_DailyDia();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csDailyDiaArgs& args) override;
    void SettingPopup(const std::string& title, const std::string& firstName, const std::string& firstValue,
                      const std::string& secondName, const std::string& secondValue,
                      const std::string& secondSprite);
    void ButtonActionClose();
    void ButtonActionEscape() override { ButtonActionClose(); }
};

/// What a package gave: badges, gems and the chests that came with it.
class csPopup_GetPurchaseCash : public csPopupBase, public csOpenedWith<csPaymentArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_GetPurchaseCash";

    eng::Ref<eng::Label> mHonorLabel;
    eng::Ref<eng::Label> mGemLabel;
    eng::Ref<eng::Image> mTopBoxSprite;
    eng::Ref<eng::Image> mBottomBoxSprite;
    eng::Ref<eng::Label> mBoxCountLabel;

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csPaymentArgs& args) override;
    void ButtonActionEscape() override { csPopupBase::CloseObject(); }
};

/// The offline reward: the gems earned away are mailed once when it opens.
class csPopup_TimeReward : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_TimeReward";

    eng::Ref<eng::Label> mGemCountLabel;
    eng::Ref<eng::Label> mTimeLabel;

    csPopup_TimeReward();

    /// Hands the reward over only while one is pending, so a second opening mails nothing.
    void ShowPopup(csPopupController* popupController) override;
    void ButtonActionClose() { csPopupBase::CloseObject(); }
    void ButtonActionEscape() override { csPopupBase::CloseObject(); }
};
