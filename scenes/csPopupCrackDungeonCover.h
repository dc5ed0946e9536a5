#pragma once
#include <string>

#include "battle/flow/csCrackSceneController.h"
#include "core/events/csEventReceiver.h"
#include "core/json/JSONObject.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// The crack dungeon's cover before and between its stages: the crack's name, the stage just
/// played and the next one, the warning of the coming hazard and, once a crack, the shop. When
/// its animation has run it hides and the crack root hears "StartNextWave".
class csPopupCrackDungeonCover : public csEventReceiver, public csCrackCover {
public:
    /// Seconds the cover's "Start_In" and "Clear" animations last.
    static constexpr float kCoverSeconds = 3.0f;
    /// Seconds its closing animation lasts.
    static constexpr float kCloseSeconds = 0.5f;

    eng::Ref<eng::SceneObject> mPanel;
    eng::Ref<eng::Label> mCrackNameLabel;
    eng::Ref<eng::Label> mStageLabel;
    eng::Ref<eng::Label> mNextStageLabel;
    eng::Ref<eng::SceneObject> mWarningObj;
    eng::Ref<eng::Label> mWarningLabel;
    eng::Ref<eng::SceneObject> mShopButton;
    eng::Ref<eng::SceneObject> mNextButton;
    /// The shop's stock this cover rolled (null without a shop), with the bought flags.
    Raradivav::JSON::JSONObject mShopStock;
    bool mIsAnimating = false;
    eng::Ref<eng::Animator> mAnimator;
    /// The crack root that starts the next stage.
    eng::Ref<csCrackSceneController> mCrackController;
    std::string mType;

    csPopupCrackDungeonCover();

    /// Builds the cover hidden under `parent`.
    static csPopupCrackDungeonCover* Create(eng::Engine& engine, eng::SceneObject* parent);

    void SetCrackName(const std::string& name) override;
    void ShowCover(const std::string& stageKey, const std::string& type, bool showShop, int warningType,
                   int stage) override;
    /// "StartNextWave": hides the cover and passes the tag on to the crack root.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
    /// The shop button: the crack shop on the crack scene's popup manager.
    void ButtonActionShowCrackShop();
    /// Runs the closing animation, after which the next stage starts. A cover without the shop
    /// closes by itself once its animation has run; the shop's cover waits for this press.
    void CloseCover();
    bool IsShowing() const;
};
