#pragma once
#include <string>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The map info ("Popup_MapInfo"): the item featured in an act, its grade, and on request for
/// three seconds its effect at full level.
class csPopup_MapInfo : public csPopupBase, public csOpenedWith<csMapInfoArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_MapInfo";
    static constexpr float kInfoSeconds = 3;

    std::string mItemKey;
    eng::Ref<eng::Image> mItemImage;
    eng::Ref<eng::Label> mItemNameLabel;
    eng::Ref<eng::Image> mGradeBgImage;
    eng::Ref<eng::Label> mGradeLabel;
    eng::Ref<eng::SceneObject> mInfoObj;
    eng::Ref<eng::Label> mInfoLabel;

    csPopup_MapInfo();

    /// The featured item of an act: "Item_Type_" and the act's number; the bare prefix for no act.
    static std::string ItemOf(int act);
    /// The item's description with "[Value]" replaced by its value at full level.
    static std::string FullLevelText(const std::string& itemKey);

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popupController, const csMapInfoArgs& args) override;
    void ButtonActionInfo();
    void InfoClose();
    void ButtonActionEscape() override { csPopupBase::CloseObject(); }

    static void Register(eng::Engine& engine);
};
