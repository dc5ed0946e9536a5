#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The lucky box entry ("Popup_LuckyBoxEnter"): its five stages with their box's HP and clear
/// marks, and the entries left.
class csPopup_LuckyBoxEnter : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_LuckyBoxEnter";
    static constexpr int kStages = 5;
    static constexpr int kEntries = 3;

    eng::Ref<eng::Label> mEnterCountLabel;
    int mEnterCount = kEntries;
    std::vector<eng::Ref<eng::SceneObject>> mClearMarks;
    std::vector<eng::Ref<eng::Label>> mNameLabels;
    std::vector<eng::Ref<eng::Label>> mHpLabels;

    csPopup_LuckyBoxEnter();

    /// The stages and the entries; a clear mark once shown stays while the popup is open.
    void CustomOnEnable() override { Refresh(); }
    void Refresh();
    void ButtonActionEscape() override { csPopupBase::CloseObject(); }
    /// Opens every stage and restores the entries; a developer's reset that no control of the
    /// game reaches.
    void ButtonActionTestReset();

    static std::string ClearKey(int stage) { return "LuckBoxStage_" + std::to_string(stage) + "_Clear"; }
    static void Register(eng::Engine& engine);
};
