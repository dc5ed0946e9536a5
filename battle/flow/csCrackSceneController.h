#pragma once
#include <string>

#include "battle/flow/csBattleSceneController.h"
#include "battle/units/csCrackSealer.h"

/// The crack dungeon's cover between its stages (`csPopupCrackDungeonCover` of the scenes), as the
/// stage flow shows it. When its animation has run it sends "StartNextWave" to the crack root.
class csCrackCover {
public:
    virtual ~csCrackCover() = default;
    virtual void SetCrackName(const std::string& name) = 0;
    /// `type` is "Start_In" before the first stage and "Clear" between stages; `warningType` is
    /// the hazard kind of the stage to come (0 none), `stage` the number of the stage just played.
    virtual void ShowCover(const std::string& stageKey, const std::string& type, bool showShop,
                           int warningType, int stage) = 0;
};

/// The root controller of the crack dungeon scene "SceneCrack": the battle root plus the flag that
/// a crack run is being played, the next stage on the cover's request and the way back to the town.
class csCrackSceneController : public csBattleSceneController {
public:
    eng::Ref<csCrackCover> mCrackCoverController;
    bool mIsPlayCrackDungeon = true;

    csCrackSceneController();

    /// The current scene controller when it is the crack dungeon's, else none.
    static csCrackSceneController* GetInstance() { return GetCurrentAs<csCrackSceneController>(); }
    void SetInstance() override;
    /// The battle set-up; the stage controller then starts the crack stage by itself.
    void Init() override;

    /// "ButtonActionListener", "StartNextWave", "MoveMent" once the run is left, "ButtonActionGoldYes".
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    /// The exit button: asks first, and on yes goes to the town.
    void MoveScene();
    using csBattleSceneController::MoveScene;
    /// Ends the run and goes to the town behind the black cover.
    void MoveHouseScene();
};
