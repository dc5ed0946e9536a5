#pragma once
#include "battle/flow/csBuffVideoManager.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// One video buff on the HUD: its level, a running mark, its time left ("MM:SS") and a mark when
/// a level-up is ready; a tap opens the buff popup. It follows the buff's changes, not its
/// experience, so the level-up mark waits for the next change.
class csUiVideoBuffItem : public eng::Component {
public:
    eng::Ref<eng::Label> mLevelText;
    eng::Ref<eng::SceneObject> mLoadingBaseObj;
    eng::Ref<eng::SceneObject> mNotiBaseObj;
    eng::Ref<eng::SceneObject> mTimeTextBaseObj;
    eng::Ref<eng::Label> mTimeText;
    csBuffVideoManager::VideoBuff mCurrentBuff = csBuffVideoManager::VideoBuff_ATT;

    csUiVideoBuffItem();

    void RefreshUI();
    /// The time text only.
    void RefreshTimeUI();
    void InvokeRepeat_1Sec() { RefreshTimeUI(); }
    void ChangeVideoBuffState(csBuffVideoManager::VideoBuff, bool) { RefreshUI(); }
    /// Opens the buff popup on the current scene's popup manager.
    void ButtonAction_Popup();

    void start() override;
    void onEnable() override;
    void onDisable() override;

    /// The three items (attack, HP, gold) in a row under the parent, each a button.
    static void CreateItems(eng::Engine& engine, eng::SceneObject* parent);

private:
    eng::Ref<csBuffVideoManager> mFollowed;
    csBuffVideoManager::ChangeVideoBuffState::Token mChangeToken = 0;
};
