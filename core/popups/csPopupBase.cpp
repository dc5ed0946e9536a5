/*
 * Gives popup screens their shared wiring: buttons reach the methods by bound name, and closing or
 * opening the shop goes through the stored manager. While a popup is enabled, wallet notices and
 * the refresh both run through OnCashChangeEventDelegate, so each kind is formatted in one place.
 * Without a manager, closing destroys the object directly and the shop buttons do nothing.
 */
#include "core/popups/csPopupBase.h"

#include "core/popups/csPopupController.h"
#include "core/text/csStringNumberConverter.h"
#include "engine/Engine.h"
#include "engine/Input.h"

csPopupBase::csPopupBase() {
    bind("CloseObject", [this] { CloseObject(); });
    bind("ButtonActionEscape", [this] { ButtonActionEscape(); });
    bind("ButtonActionMoveShop_Gold", [this] { ButtonActionMoveShop_Gold(); });
    bind("ButtonActionMoveShop_Gem", [this] { ButtonActionMoveShop_Gem(); });
}

void csPopupBase::ShowPopup(csPopupController* popupController) {
    mPopupController = popupController;
}

void csPopupBase::CloseObject() {
    if (auto* manager = mPopupController.get()) {
        // With true, the manager raises OnAllPopupClosed if this was the last popup.
        manager->CloseObject(gameObject(), true);
    } else {
        // Opened without a manager (a template placed in a scene): nothing keeps it but itself.
        engine().destroy(gameObject());
    }
}

void csPopupBase::OnCashChangeEventDelegate(links::CashWallet::CashStateType kind, const BigAmount& amount) {
    switch (kind) {
    case links::CashWallet::CashStateType_GOLD:
        if (auto* label = mGoldText.get()) label->text = amount.ToString();
        break;
    case links::CashWallet::CashStateType_BADGE:
        if (auto* label = mBadgeText.get())
            label->text = csStringNumberConverter::CreateDigitString(amount, false);
        break;
    case links::CashWallet::CashStateType_GEM:
        if (auto* label = mGemText.get())
            label->text = csStringNumberConverter::CreateDigitString(amount, false);
        break;
    case links::CashWallet::CashStateType_RAINBOW_GEM:
        if (auto* label = mRainbowGemText.get())
            label->text = csStringNumberConverter::CreateDigitString(amount, false);
        break;
    default:
        break;
    }
}

void csPopupBase::RefreshCashState() {
    auto* wallet = links::CashWallet::Get();
    if (!wallet) return;
    for (auto kind : {links::CashWallet::CashStateType_GOLD, links::CashWallet::CashStateType_BADGE,
                      links::CashWallet::CashStateType_RAINBOW_GEM, links::CashWallet::CashStateType_GEM})
        OnCashChangeEventDelegate(kind, wallet->GetItemCount_Cash(kind));
}

void csPopupBase::ButtonActionMoveShop_Gold() {
    if (auto* manager = mPopupController.get())
        manager->ShowPopup_Shop(csPopupController::ShopTab_Package, "");
}

void csPopupBase::ButtonActionMoveShop_Gem() {
    if (auto* manager = mPopupController.get())
        manager->ShowPopup_Shop(csPopupController::ShopTab_Package, "");
}

void csPopupBase::onEnable() {
    // The handle keeps a raise that is under way when this popup goes from reaching it.
    eng::Ref<csPopupBase> self(this);
    mWalletHeard =
        links::WalletChanged::Listen([self](links::CashWallet::CashStateType kind, const BigAmount& amount) {
            if (auto* popup = self.get()) popup->OnCashChangeEventDelegate(kind, amount);
        });
    // Catches up on changes missed while disabled, and runs before CustomOnEnable so that a
    // subclass can still overwrite the labels.
    RefreshCashState();
    CustomOnEnable();
}

void csPopupBase::onDisable() {
    // Dropped before the hook, so wallet changes made in CustomOnDisable no longer reach the
    // labels.
    mWalletHeard.Reset();
    CustomOnDisable();
}

void csPopupBase::update() {
    // CustomUpdate still follows in this frame when the back action closes the popup, so overrides
    // must cope with that.
    if (engine().input().backPressed()) ButtonActionEscape();
    CustomUpdate();
}
