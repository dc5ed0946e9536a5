#pragma once
#include <string>
#include <vector>

#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The screen of a popup whose own class is not in the game yet. Its template sits under the
/// screen's own "Prefabs/popup_new/<name>" path, so the manager opens it exactly as it will open the
/// real screen; it shows the screen's class and the arguments it was opened with, and closes on its
/// button or the back key. A screen that lands registers its own template over it.
class csPopupStandIn : public csPopupBase {
public:
    /// A screen that stands in: its template name and the class that will own it.
    struct Screen {
        const char* templateName;
        const char* className;
    };
    /// Every screen that stands in, one row each.
    static const std::vector<Screen>& Screens();
    /// The class that will own the template, "" for a template that is not a stand-in.
    static std::string ClassOf(const std::string& templateName);

    eng::Ref<eng::Label> mNameLabel;
    /// Parent of one label per argument ("Arg_0", "Arg_1", ...).
    eng::Ref<eng::SceneObject> mArgumentsParent;
    std::string mScreenClass;
    std::vector<std::string> mArguments;

    using csPopupBase::ShowPopup;
    /// Stores the manager, then shows the class and one label per argument, in order.
    void ShowPopup(csPopupController* popupController, const std::string& screenClass,
                   const std::vector<std::string>& arguments);
    void ButtonActionEscape() override { CloseObject(); }

    /// Registers the stand-in template of every screen that has none yet.
    static void RegisterTemplates(eng::Engine& engine);
};
