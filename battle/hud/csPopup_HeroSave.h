#pragma once
#include "core/popups/csPopupBase.h"

/// "Popup_HeroSave": revives every hero of the hero bar at once, for 10 gems or a watched ad. The
/// battle offers it when the last hero on the field has fallen.
class csPopup_HeroSave : public csPopupBase {
public:
    static constexpr int kGemPrice = 10;

    csPopup_HeroSave();

    void ButtonActionGem();
    /// Stays open until the ad has its answer.
    void ButtonActionVexoAdd();
    void ButtonActionEscape() override;

    /// The normal battle, where a revive of all happens; elsewhere nothing is taken and a toast says
    /// why. Both revive-all popups ask it.
    static bool ReviveAllHere();
    /// The gem path of both revive-all popups: true when the heroes were revived and the popup may
    /// close; false (offline, too few gems, not in battle) when nothing was taken.
    static bool ReviveAllForGems();

    static void RegisterTemplate(eng::Engine& engine);
};
