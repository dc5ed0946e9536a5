#pragma once
#include <string>

#include "battle/flow/csBattleSceneController.h"
#include "core/links/BattleMap.h"
#include "core/screen/csBatterySafeMode.h"

/// The root controller of the normal battle scene "SceneBattle": the battle root of every battle
/// scene plus what only the normal battle has: the tutorial start of a new player, the black
/// pay-day dove and the white quest dove with their timers and time label, the event buttons, the
/// currency labels and the tags of the shop and ad offers. It is the battle map the game clock
/// drives (`links::BattleMap`).
class csMainGameController : public csBattleSceneController, public links::BattleMap {
public:
    eng::Ref<eng::SceneObject> mTutorialBase;
    eng::Ref<eng::SceneObject> mDoveBaseTransform;
    /// The running tutorial guide, else none; every tag for the guide goes through it.
    eng::Ref<csEventReceiver> mTutorialListener;
    // The controls the tutorial guide points at: the tab that opens the chest bar, the first chest
    // slot, that chest's open control, the hero bar's recruit button, the map tab and the world
    // map's town button. None until their bars are in the scene.
    eng::Ref<eng::SceneObject> mTutorial_2_Obj;
    eng::Ref<eng::SceneObject> mTutorial_3_Obj;
    eng::Ref<eng::SceneObject> mTutorial_3_1_Obj;
    eng::Ref<eng::SceneObject> mTutorial_5_Obj;
    eng::Ref<eng::SceneObject> mTutorial_8_Obj;
    eng::Ref<eng::SceneObject> mTutorial_9_Obj;
    bool mWhiteDoveState = false;
    int mWhiteDoveTime = 0;
    int mWhiteDoveMaxTime = 180;
    eng::Ref<eng::SceneObject> mBlackDoveObj;
    eng::Ref<eng::Label> mDoveTimeLabel;
    eng::Ref<eng::SceneObject> mLeftLuckyButton;
    eng::Ref<eng::SceneObject> mLeftTreeButton;
    /// The battle's battery saver overlay, started from the main menu; may be unset.
    eng::Ref<csBatterySafeMode> mBatterySafeMode;

    csMainGameController();

    /// The current scene controller when it is the normal battle's, else none (also in the crack
    /// dungeon, so what is reached only through it does nothing there).
    static csMainGameController* GetInstance() { return GetCurrentAs<csMainGameController>(); }
    /// The popup manager of the normal battle scene, else none.
    static csPopupController* GetMainPopups() {
        auto* root = GetInstance();
        return root ? root->mPopupController.get() : nullptr;
    }
    /// The base's step, then this root is also the battle map the game clock reaches.
    void SetInstance() override;

    /// The battle set-up, then the clock's link, then the tutorial or the doves.
    void Init() override;
    void MyOnEnable() override;
    /// Every currency label of the HUD.
    void OnCashChangeEventDelegate() override;
    void OnCashChangeEventDelegate(CashStateType kind, const BigAmount& amount) override;

    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    // Doves.
    void BlackDoveCreate() override;
    void WhiteDoveCreate();
    void WhiteDoveCreateSetting();
    void SettingDoveTime(int secondsLeft) override;
    void ButtonActionDove();
    void MacroPopupCreate() override { csBattleSceneController::MacroPopupCreate(); }

    void EventBoss();
    void EventTreeMap() {}
    void ButtonActionEventLuckBox() {}
    void Start_NormalMap(const std::string&) {}

    /// The gold label text: the amount over the gold bag's capacity, red once it is full.
    static std::string GoldLabelText(const BigAmount& gold);

private:
    eng::SceneObject* CreateDove(const std::string& colour);
    void StartTutorial();
};
