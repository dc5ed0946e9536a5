#pragma once
#include "core/popups/csScreenArgs.h"
#include "scenes/csResultDialog.h"

/// The gold mine's clear dialog ("Popup_GoldMineClear"): the gold paid; Done leaves the mine.
class csPopup_GoldMineClear : public csResultDialog, public csOpenedWith<csGoldMineClearArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_GoldMineClear";
    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popupController, const csGoldMineClearArgs& args) override {
        ShowResult(popupController, args.listener, args.title, args.goldAmountText, args.okBtnText);
    }
    static void Register(eng::Engine& engine);
};
