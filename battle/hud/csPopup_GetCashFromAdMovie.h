#pragma once
#include <string>

#include "core/popups/BattleScreens.h"
#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// "Popup_GetCashFromAdMovie": the confirmation before a rewarded ad that pays a currency. It names
/// the reward, shows its icon, amount and a counter text, and hands the answer back to the opener.
class csPopup_GetCashFromAdMovie : public csPopupBase, public links::AdOfferScreen {
public:
    eng::Ref<eng::Label> mTitleLabel;
    eng::Ref<eng::Label> mItemTypeLabel;
    eng::Ref<eng::Image> mItemTypeSprite;
    eng::Ref<eng::Label> mGetItemValueLabel;
    eng::Ref<eng::Label> mCountLabel;
    csEventReceiver::Listening_Bool mListener;

    csPopup_GetCashFromAdMovie();

    using csPopupBase::ShowPopup;
    /// Keeps the listener and the manager and shows the texts as given.
    void ShowPopup(csPopupController* popups, const csEventReceiver::Listening_Bool& listener,
                   const std::string& title, const std::string& typeText, const std::string& sprite,
                   const std::string& count, const std::string& value) override;
    /// Closes first, then tells the listener, so what it opens is not covered by the offer.
    void ButtonActionResult(bool answer);
    /// Closes without an answer.
    void ButtonActionEscape() override { CloseObject(); }

    /// The popup's template under "Prefabs/popup_new/", over the stand-in.
    static void RegisterTemplate(eng::Engine& engine);
};
