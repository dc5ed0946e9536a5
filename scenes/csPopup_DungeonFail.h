#pragma once
#include "core/popups/csScreenArgs.h"
#include "scenes/csResultDialog.h"

/// A timed mode's failure dialog ("Popup_DungeonFail"): the gold mine's time ran out; Done leaves.
class csPopup_DungeonFail : public csResultDialog, public csOpenedWith<csDungeonFailArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_DungeonFail";
    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popupController, const csDungeonFailArgs& args) override {
        ShowResult(popupController, args.listener, args.title, args.desc, args.okBtnText);
    }
    static void Register(eng::Engine& engine);
};
