#pragma once
#include "core/events/csEventReceiver.h"
#include "core/json/BigAmount.h"
#include "core/links/CashWallet.h"
#include "core/links/ChangeNotices.h"
#include "core/popups/csPopupController.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// Base of every popup screen: a component on the root of the popup's template that the popup
/// manager creates for each showing and destroys when it closes. Only the top popup of the stack is
/// active, so only it sees the back key and follows the wallet.
///
/// A popup class that declares its own onEnable, onDisable or update replaces the base's step
/// entirely (it then neither follows the wallet nor takes the back key, as that class chose).
class csPopupBase : public csEventReceiver {
public:
    // Money labels of the template; a popup without money display leaves them empty.
    eng::Ref<eng::Label> mGoldText;
    eng::Ref<eng::Label> mBadgeText;
    eng::Ref<eng::Label> mRainbowGemText;
    eng::Ref<eng::Label> mGemText;
    eng::Ref<csPopupController> mPopupController;
    // Template settings that nothing in the base consults.
    bool mIsCloseEscapeState = true;
    bool mIsSoundOn = true;

    /// Binds "CloseObject", "ButtonActionEscape" and the two shop shortcuts for the template's buttons.
    csPopupBase();

    /// Stores the manager that opened this popup. Popups add overloads with their content.
    virtual void ShowPopup(csPopupController* popupController);
    /// Asks the manager to close (and destroy) this popup.
    virtual void CloseObject();
    /// The back key's action; none here.
    virtual void ButtonActionEscape() {}
    /// Updates the money label of the kind: gold in plain digits, the others with separators.
    virtual void OnCashChangeEventDelegate(links::CashWallet::CashStateType kind, const BigAmount& amount);
    virtual void CustomUpdate() {}
    /// Pushes the wallet's gold, badge, rainbow gem and gem amounts through the label update.
    virtual void RefreshCashState();
    virtual void CustomOnEnable() {}
    virtual void CustomOnDisable() {}

    csPopupController* GetPopupController() const { return mPopupController.get(); }
    /// Both open the shop on its package tab, when a manager is set.
    void ButtonActionMoveShop_Gold();
    void ButtonActionMoveShop_Gem();

    /// Follows the wallet, refreshes the labels, then CustomOnEnable.
    void onEnable() override;
    /// Stops following the wallet, then CustomOnDisable.
    void onDisable() override;
    /// The back key's action when it went down this frame, then CustomUpdate.
    void update() override;

private:
    csNoticeSubscription mWalletHeard;
};
