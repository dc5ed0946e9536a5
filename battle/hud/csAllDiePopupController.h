#pragma once
#include "core/popups/csPopupBase.h"

/// The older revive-all popup: 10 gems or a watched ad. It follows no wallet and has no back-key
/// action of its own.
class csAllDiePopupController : public csPopupBase {
public:
    csAllDiePopupController();

    void ButtonActionGem();
    /// Closes at once; the ad's answer pays on its own.
    void ButtonActionVexoAdd();

    // Its enable and disable steps are its own, and empty: no currency labels, no wallet.
    void onEnable() override {}
    void onDisable() override {}
};
