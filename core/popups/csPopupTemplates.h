#pragma once

namespace eng {
class Engine;
class SceneObject;
} // namespace eng

class csPopupController;

/// The object templates of the shared popups, registered under "Prefabs/popup_new/". The game's
/// start-up and tests call RegisterCore; the screens of each later part register their own.
class csPopupTemplates {
public:
    /// The scene's popup layer: "Canvas_Popup" holding the popup manager, the toast and the indicator.
    static constexpr const char* kPopupLayerTemplate = "Prefabs/popup_new/Canvas_Popup";

    /// "Popup_Choice", "Popup_MessageDefault", "Popup_Comment", "Popup_Get_Reward",
    /// "Popup_Get_Reward_List", "CheckEventPopupPanel", "DontClosePanel", the popup layer, and the
    /// stand-in of every screen that has not registered its own template yet.
    static void RegisterCore(eng::Engine& engine);

    /// Builds the popup layer under the parent (a root when none) and returns its manager, wired to
    /// its toast and indicator (both hidden).
    static csPopupController* CreatePopupLayer(eng::Engine& engine, eng::SceneObject* parent = nullptr);
};
