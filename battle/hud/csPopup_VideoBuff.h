#pragma once
#include <string>
#include <vector>

#include "battle/flow/csBuffVideoManager.h"
#include "core/popups/csPopupBase.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

namespace eng {
class Engine;
}

/// The video buff popup "Popup_VideoBuff": one row per buff (attack, HP, gold) with its level,
/// bonus, experience towards the next level, time left, a button that plays an ad for 30 minutes
/// more and a level-up button. It reads everything from the buff manager each time it draws, and
/// follows the manager's events while it is on top. The back key leaves it open.
class csPopup_VideoBuff : public csPopupBase {
public:
    using VideoBuff = csBuffVideoManager::VideoBuff;

    /// Level-up button faces: experience at the goal, and below it.
    std::string mEnable_Btn_Sprite;
    std::string mDisable_Btn_Sprite;
    /// The rows, index 0 attack, 1 HP, 2 gold.
    std::vector<eng::Ref<eng::SceneObject>> mItemContainer;

    csPopup_VideoBuff();

    using csPopupBase::ShowPopup;
    /// Keeps the manager, starts the 1 s time refresh and draws every row.
    void ShowPopup(csPopupController* popupController) override;
    /// Level, bonus and the cover of each row.
    void RefreshUI();
    /// Experience, its bar and the level-up face of each row.
    void Refresh_ExpUI();
    /// Time left of each row ("HH:MM:SS", "-" while off).
    void RefreshUI_Time();
    void CustomInvokeRepeater() { RefreshUI_Time(); }
    void OnChangeVideoBuffState(VideoBuff buff, bool enabled);

    /// Plays an ad for the row's buff; once watched it runs 30 minutes longer.
    void ButtonAction_VideoShow(int index);
    /// Raises the row's buff a level when its experience has reached the goal.
    void ButtonAction_LevelUp(int index);

    void CustomOnEnable() override;
    void CustomOnDisable() override;

    /// The popup's template under "Prefabs/popup_new/", over the stand-in.
    static void RegisterTemplate(eng::Engine& engine);

private:
    eng::Ref<csBuffVideoManager> mFollowed;
    csBuffVideoManager::ChangeVideoBuffState::Token mChangeToken = 0;
    csBuffVideoManager::AddVideoExpState::Token mExpToken = 0;
};
