#pragma once
#include <cstdint>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The dove call ("Popup_JustDove"), from the battle HUD's dove button: the time left until the
/// black dove brings the pay contract, and calling it at once for gems or badges.
class csPopup_JustDove : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_JustDove";

    /// Seconds of the countdown passed and its length, as the game clock held them when shown.
    std::int64_t mElapsed = 0;
    std::int64_t mLength = 0;
    std::int64_t mGemPrice = 0;
    std::int64_t mHonorPrice = 0;

    eng::Ref<eng::Label> mTimeLabel, mYearLabel, mDayLabel, mGemPriceLabel, mHonorPriceLabel;
    eng::Ref<eng::Image> mHonorButtonSprite;

    csPopup_JustDove();

    void CustomOnEnable() override;
    void ButtonActionGem();
    void ButtonActionHonor();
    void ButtonActionEscape() override { CloseObject(); }
    /// One second more of the countdown (timer "TimeInvoke").
    void TimeInvoke();

    static void Register(eng::Engine& engine);

private:
    void ShowTime();
    void CallDove();
};
