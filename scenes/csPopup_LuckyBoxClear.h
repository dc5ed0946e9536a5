#pragma once
#include <string>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

class csStageController;

/// The lucky box result ("Popup_LuckyBoxClear"): what a cleared stage's box holds by its level;
/// closing it leaves the special map through the stage it was given.
class csPopup_LuckyBoxClear : public csPopupBase, public csOpenedWith<csLuckyBoxClearArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_LuckyBoxClear";

    eng::Ref<eng::Label> mGoldLabel;
    eng::Ref<eng::Label> mHonorLabel;
    eng::Ref<eng::SceneObject> mHonorObj;
    eng::Ref<eng::Label> mGemLabel;
    eng::Ref<eng::Image> mGemImage;
    eng::Ref<eng::SceneObject> mGemObj;
    eng::Ref<eng::Label> mGemLabel_2;
    eng::Ref<eng::SceneObject> mGemObj_2;
    /// Set by the template; none in the game's own.
    eng::Ref<csStageController> mStageController;

    csPopup_LuckyBoxClear();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popupController, const csLuckyBoxClearArgs& args) override;
    /// Fills the labels from the level's row; the result grants nothing itself.
    void ShowClearPopup(const std::string& level);
    void ButtonActionEscape() override { csPopupBase::CloseObject(); }
    void CloseObject() override;

    static void Register(eng::Engine& engine);
};
