#pragma once
#include <functional>

#include "core/popups/csPopupBase.h"
#include "core/popups/csPopup_Indicator.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// "Popup_Menu": the option button's menu in the town, the battle and the crack dungeon. It shows
/// the app version and leads to the settings, a save to the server, quitting, the battery saver and
/// the forum's tooltip.
class csPopup_Menu : public csPopupBase {
public:
    static constexpr const char* kTemplateName = "Popup_Menu";
    /// The menu's own busy indicator hides by itself after this long when no answer came.
    static constexpr float kIndicatorSeconds = 8;

    eng::Ref<csPopup_Indicator> mIndicatorPopup;
    eng::Ref<eng::Label> mVersionText;
    eng::Ref<eng::SceneObject> mCafeButtonObj;
    eng::Ref<eng::SceneObject> mToolTipBase;

    csPopup_Menu();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups) override;
    void CustomOnEnable() override;

    void ButtonActionOption();
    void ButtonActionCafe();
    void ButtonAction_CloseToolTip();
    void ButtonActionSaveAll();
    void ButtonActionExit();
    void ButtonAction_BatterySafeMode();
    void ButtonActionEscape() override;
    void ButtonActionClose();
    eng::Routine TimeDelay(std::function<void()> callback, float seconds);

    static void RegisterTemplate(eng::Engine& engine);
};
