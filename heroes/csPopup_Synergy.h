#pragma once
#include <array>
#include <string>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The class synergy view ("Popup_Synergy"): one class's icon, its synergy's name and two levels
/// with the heroes each needs, and a tab for each of the six classes. It only reads the class table;
/// the battle grants the bonuses.
class csPopup_Synergy : public csPopupBase, public csOpenedWith<csSynergyArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_Synergy";

    std::string mSynergyKey;
    eng::Ref<eng::Image> mClassIcon;
    eng::Ref<eng::Label> mNameLabel, mCountLabel_1, mCountLabel_2, mDescLabel_1, mDescLabel_2;
    std::array<eng::Ref<eng::SceneObject>, 6> mTabCovers;

    csPopup_Synergy();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csSynergyArgs& args) override;
    void ShowSynergyEffect(const std::string& classKey);
    void ButtonActionShowSynergy(int tab);
    void ButtonActionEscape() override;
    void RefreshUI();

    static void Register(eng::Engine& engine);
};
