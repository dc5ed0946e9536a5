#pragma once
#include <string>
#include <vector>

#include "core/events/csMulticast.h"
#include "core/popups/csPopupBase.h"

namespace eng {
class Engine;
}

/// The stand-in of a battle screen that is not in the game yet: a popup of the screen's own
/// template name that shows the values it was opened with and closes on its button. The battle
/// HUD opens these through the popup manager's common show operation, so that each press is seen
/// and the stack behaves as it will with the real screen.
class csPlainPopup : public csPopupBase {
public:
    using ResultListener = csMulticast<const std::string&>;

    eng::Ref<eng::Label> mTitleText;
    eng::Ref<eng::Label> mMessageText;
    /// Hears the text of "ButtonActionResult" (a chosen stage key, for the stage selection).
    ResultListener mResultListener;

    csPlainPopup();

    void ShowPopup(csPopupController* popupController) override;
    void ShowPopup(csPopupController* popupController, const std::vector<std::string>& values);
    void ButtonActionEscape() override { CloseObject(); }
    /// Closes, then tells the listener the result.
    void ButtonActionResult(const std::string& result);

    /// Opens the stand-in of the screen on the manager with the values shown; none when the
    /// manager is missing.
    static csPlainPopup* Show(csPopupController* popups, const std::string& screen,
                              const std::vector<std::string>& values = {});
    /// The stage selection: the listener hears the chosen stage key.
    static csPlainPopup* ShowPopup_BattleFieldInfo(csPopupController* popups, const ResultListener& listener);

    /// The screens the battle opens that have no template of their own yet.
    static const std::vector<std::string>& ScreenNames();
    /// Registers "Prefabs/popup_new/<screen>" for every screen of ScreenNames that has no
    /// template yet; a real screen registered before keeps its own.
    static void RegisterStandIns(eng::Engine& engine);
};
