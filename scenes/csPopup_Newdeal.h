#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The yearly pay contract ("Popup_Newdeal"), which the black dove brings: the player rolls a raise
/// rate for badges, gems or a watched ad as often as they like, then signs, which multiplies the
/// yearly pay by the rate and starts the wait for the next black dove. The rate, prices and roll
/// state live only while the screen is open; a roll or signing closed before its end is not kept.
class csPopup_Newdeal : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Newdeal";
    static constexpr float kMarkSeconds = 2.5f;
    static constexpr float kEndSeconds = 3.0f;
    static constexpr int kDovePushId = 500;

    float mRate = 0.03f;
    std::int32_t mHonorPrice = 0;
    std::int32_t mGemPrice = 0;
    /// "", "Fail", "Success" (a signing) or "VerySuccess" (a raise).
    std::string mDealState;
    bool mIsCloseState = true;

    eng::Ref<eng::SceneObject> mOfferObj;
    eng::Ref<eng::SceneObject> mWaitObj;
    eng::Ref<eng::SceneObject> mWaitCaptionObj;
    eng::Ref<eng::SceneObject> mSuccessMarkObj;
    eng::Ref<eng::SceneObject> mFailMarkObj;
    eng::Ref<eng::SceneObject> mFailObj;
    eng::Ref<eng::SceneObject> mSignObj;
    eng::Ref<eng::SceneObject> mRaiseObj;
    /// Index 0 for honor and video rolls, 1 for gem rolls.
    std::array<eng::Ref<eng::SceneObject>, 2> mRollMarkObj;
    eng::Ref<eng::SceneObject> mVideoButtonObj;
    eng::Ref<eng::Label> mYearLabel, mDayLabel, mNextYearLabel, mNextDayLabel, mRateLabel;
    eng::Ref<eng::Label> mHonorPriceLabel, mGemPriceLabel;
    /// Old yearly pay, old day pay, new yearly pay, new day pay.
    std::array<eng::Ref<eng::Label>, 4> mSignLabel;
    /// Index 0 on the signing panel, 1 on the raise panel.
    std::array<eng::Ref<eng::Label>, 2> mPercentLabel;

    csPopup_Newdeal();

    void ShowPopup(csPopupController* popupController) override;

    void ButtonActionNormalDeal();
    void ButtonActionNormalDeal_AD();
    void ButtonActionGemDeal();
    void ButtonActionSign();
    void ButtonActionShow();
    void ButtonActionTwitter() {}
    /// Refused while a roll runs.
    void CloseObject() override;
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    /// Shows the waiting mark of the roll (timer "DealState").
    void DealState();
    /// Ends the roll or signing (timer "DealEnd").
    void DealEnd();

    static void Register(eng::Engine& engine);

private:
    void RefreshLabels();
    void ShowWaiting();
    void StartTimers();
    void HonorOrVideoRaise();
    void GemDealYes();
    void StartDoveCountdown(std::int64_t newPay);
    void Toast(const std::string& key);
};
