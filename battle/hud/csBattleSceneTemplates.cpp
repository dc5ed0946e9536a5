/*
 * Builds the battle scene's object tree in code and registers the templates its flow creates by
 * path. BuildSceneBattle makes the popup layer and the root, then hands the root to
 * BuildBattleBody, which creates cameras, field, HUD, stage and covers and writes their pointers
 * into the root, the stage and the drag guide. Order matters: a pointer is passed on once its
 * object exists, and layout by name follows the creation of the child. A csMainGameController root
 * also gets the doves, the tutorial and the battery saver. Two small adapters join the synergy
 * controller and the scene, one for each direction.
 */
#include "battle/hud/csBattleSceneTemplates.h"

#include <string>

#include "battle/flow/csBattleSettings.h"
#include "battle/flow/csBuffVideoManager.h"
#include "battle/flow/csMainGameController.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csSkillFieldLink.h"
#include "battle/flow/csStageController.h"
#include "battle/flow/csStageTemplates.h"
#include "battle/flow/csTeamAuraLink.h"
#include "battle/hud/csBossSkillEffect.h"
#include "battle/hud/csBottomBarTemplates.h"
#include "battle/hud/csDragArrowController.h"
#include "battle/hud/csPopup_Auto.h"
#include "battle/hud/csPopup_GetCashFromAdMovie.h"
#include "battle/hud/csPopup_HeroSave.h"
#include "battle/hud/csPopup_Respawn.h"
#include "battle/hud/csPopup_VideoBuff.h"
#include "battle/hud/csResistLabel.h"
#include "battle/hud/csStageInfoBase.h"
#include "battle/hud/csUIBlackCoverController.h"
#include "battle/hud/csUiVideoBuffItem.h"
#include "battle/units/csCharacterBase.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csSynergyController.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupStandIn.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csTemplateParts.h"
#include "core/screen/csCamera.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "items/csItemScreenTemplates.h"
#include "items/csPopup_ChestInfo.h"
#include "items/csPopup_ChestOpen.h"
#include "items/csShopScreenTemplates.h"
#include "social/csPopup_Menu.h"
#include "social/csPopup_NickNameSet.h"
#include "social/csPopup_Setting.h"
#include "state/platform/csInAppItemController.h"

namespace {

using eng::Engine;
using eng::SceneObject;

/// The synergy's view of the scene: the root's icons and the heroes the stage keeps on the field.
struct SynergySceneLink : eng::Component, csSynergyScene {
    // Both references are tested at each use, so a call that comes when the root or the stage is
    // gone does nothing.
    eng::Ref<csBattleSceneController> root;
    eng::Ref<csStageController> stage;
    void RefreshSynergyIcon(int index) override {
        if (auto* scene = root.get()) scene->RefreshSynergyIcon(index);
    }
    void RefreshMeleeHeroHp() override {
        auto* field = stage.get();
        if (!field) return;
        // Empty hero slots and objects without a csHeroBase are passed over; of the rest, the
        // melee heroes get HeroHpItemAdd(true).
        for (const auto& object : field->mHeroObj)
            if (auto* hero = object.get() ? object->getComponent<csHeroBase>() : nullptr)
                if (hero->IsMeleeHero()) hero->HeroHpItemAdd(true);
    }
};

/// The root's synergy icons read the counts of the running scene's controller.
struct SynergyCountsLink : csSynergyCounts {
    // The controller is looked up again at each call, not kept, so a count asked for while there
    // is none comes back as 0.
    int GetHeroCount(const std::string& classKey) override {
        auto* synergy = csSynergyController::GetInstance();
        return synergy ? synergy->GetHeroCount(classKey) : 0;
    }
    void RefreshAddValues() override {
        if (auto* synergy = csSynergyController::GetInstance()) synergy->RefreshAddValues();
    }
};

// One name serves three uses: "Desert" gives the template path "Prefabs/bg/Desert", the object
// name "Desert" and the image "Bg_Desert". Renaming an entry changes them together.
const char* const kBackgrounds[] = {"Glassland", "Desert",   "Cave",     "Iceland", "Kingdom",
                                    "Lava",      "Devilmap", "Havenmap", "Crack"};

/// The backgrounds loop an idle clip; hero skills shake them with the trigger "Skill".
SceneObject* BuildBackground(Engine& engine, SceneObject* parent, const std::string& name) {
    // Built once, when the first background is created, and then shared by the later ones through
    // a pointer to const; a change to these clips therefore shows on every background.
    static const auto clips = [] {
        auto controller = std::make_shared<eng::AnimatorController>();
        controller->addState("Idle", csBattleSettings::kMapIdleSeconds, true);
        // "Skill" does not loop and names "Idle" as its follower, so a shaken background falls
        // back to its idle clip without another trigger.
        controller->addState("Skill", csBattleSettings::kMapSkillSeconds, false, "Idle");
        controller->addAnyTransition("Skill", "Skill");
        return std::shared_ptr<const eng::AnimatorController>(controller);
    }();
    auto* map = engine.createObject(name, parent);
    map->setLocalPosition({0, csBattleSettings::kGroundY, 0});
    map->addComponent<eng::Image>("Bg_" + name);
    map->addComponent<eng::Animator>()->setController(clips);
    return map;
}

using csTemplateParts::Button;
using csTemplateParts::Canvas;
using csTemplateParts::Hidden;
using csTemplateParts::Label;

// Makes a reference to an interface while taking the liveness from the component that carries it.
// In the calls below target and carrier are the same object, seen once as csBlackCover and once as
// a component.
template <class I> eng::Ref<I> Link(I* target, eng::Component* carrier) {
    return eng::Ref<I>(target, carrier->liveness());
}

} // namespace

void csBattleSceneTemplates::RegisterTemplates(Engine& engine) {
    for (const char* name : kBackgrounds) {
        const std::string path = std::string("Prefabs/bg/") + name;
        // Makes a repeated call harmless for the backgrounds and lets a template registered
        // earlier under the same path stay in force.
        if (engine.hasTemplate(path)) continue;
        engine.registerTemplate(path, [name = std::string(name)](Engine& e, SceneObject* parent) {
            return BuildBackground(e, parent, name);
        });
    }
    csPopupStandIn::RegisterTemplates(engine);
    csPopup_Auto::RegisterTemplate(engine);
    csPopup_VideoBuff::RegisterTemplate(engine);
    csBottomBarTemplates::RegisterTemplates(engine);
    csStageTemplates::Register(engine);
    csPopup_GetCashFromAdMovie::RegisterTemplate(engine);
    csPopup_HeroSave::RegisterTemplate(engine);
    csPopup_Respawn::RegisterTemplate(engine);
    csPopup_ChestOpen::RegisterTemplate(engine);
    csPopup_ChestInfo::RegisterTemplate(engine);
    csShopScreenTemplates::Register(engine);
    csItemScreenTemplates::Register(engine);
    // The option button's screens, shared by the town, the battle and the crack dungeon.
    csPopup_Menu::RegisterTemplate(engine);
    csPopup_Setting::RegisterTemplate(engine);
    csPopup_NickNameSet::RegisterTemplate(engine);
}

// The templates and the popup layer come before the root, and mPopupController is set before
// BuildBattleBody runs, because the body expects a root that already has its popup manager.
void csBattleSceneTemplates::BuildSceneBattle(Engine& engine) {
    RegisterTemplates(engine);
    auto* popups = csPopupTemplates::CreatePopupLayer(engine);
    auto* root = engine.createObject("GameController")->addComponent<csMainGameController>();
    root->mPopupController = popups;
    // The shop's random hero packages are granted by their tags here, as in the town.
    engine.createObject("InAppItemController")->addComponent<csInAppItemController>();
    BuildBattleBody(engine, root);
}

// The root must not be null, as its fields are written without a test. With a root of another type
// the cast below gives null and the blocks under main are skipped. The stage is returned so that
// the caller can go on working with it.
csStageController* csBattleSceneTemplates::BuildBattleBody(Engine& engine, csBattleSceneController* root) {
    // The doves, the event buttons and the tutorial are the normal battle's only.
    auto* main = dynamic_cast<csMainGameController*>(root);

    auto* fieldCamera = engine.createObject("Main Camera");
    fieldCamera->setTag("MainCamera");
    fieldCamera->setLocalPosition({0, 0, -10});
    auto* mainCam = fieldCamera->addComponent<eng::Camera>();
    // Fits the view to the screen as it comes alive (on 16:9 it spans about -1.78 to +1.78 in x,
    // the attack field with a small margin), shakes, and runs the boss zoom.
    auto* fitted = fieldCamera->addComponent<csCamera>();
    fitted->mCam = mainCam;
    fitted->mAnimator = fieldCamera->addComponent<eng::Animator>();
    root->mMainCam = mainCam;
    auto* uiCamera = engine.createObject("UICamera")->addComponent<eng::Camera>();
    root->mUiCam = uiCamera;
    // Called after both camera fields are filled, so the root already holds its cameras when it
    // sizes the one of the UI.
    root->SetUiCamSize();

    auto* field = engine.createObject("Field");
    root->mDamageUITransform = engine.createObject("DamageUI", field);
    root->mIngameUiTransform = engine.createObject("IngameUI", field);
    root->mDragGrid = Hidden(engine, field, "DragGrid");
    auto* guide = csDragArrowController::Create(engine, field);
    // Moves the guide's parent, not the guide, so the guide keeps its own local position. The
    // height is the same kGroundY the backgrounds use, which keeps the two on one ground line.
    guide->gameObject()->parent()->setLocalPosition({0, csBattleSettings::kGroundY, 0});
    if (main) main->mDoveBaseTransform = engine.createObject("DoveBase", field);

    // The number sets the stacking of the canvases: HUD 10, tutorial 50, cover 200, battery saver
    // 300. A new canvas needs a number that fits between its neighbours.
    auto* ui = Canvas(engine, "Canvas_UI", 10);
    root->mUICanvasTransform = ui;
    auto* top = engine.createObject("Top", ui);
    root->mGoldLabel = Label(engine, top, "Gold");
    root->mGemLabel = Label(engine, top, "Gem");
    root->mHonorLabel = Label(engine, top, "Honor");
    root->mRainbowGemLabel = Label(engine, top, "RainbowGem");
    // Buttons find their target by the method's name as text, so a renamed method has to be
    // changed here too; the compiler does not notice a mismatch.
    Button(engine, top, "Button_GoldPlus", root, "ButtonActionGoldPlus");
    Button(engine, top, "Button_GemPlus", root, "ButtonActionGemPlus");
    Button(engine, top, "Button_HonorPlus", root, "ButtonActionHonorPlus");

    auto* stageObject = engine.createObject("StageController");
    auto* stage = stageObject->addComponent<csStageController>();
    auto* mapName = engine.createObject("MapName", ui);
    stage->mMapNameObj = mapName;
    stage->mStageLabel = Label(engine, mapName, "StageName");
    // Both timer texts are children of this hidden object, so the stage can show or hide them
    // together through mTimerObj.
    auto* timer = Hidden(engine, ui, "Timer");
    stage->mTimerObj = timer;
    stage->mTimerNameText = Label(engine, timer, "TimerName");
    stage->mTimerLabel = Label(engine, timer, "TimerValue");
    auto* resist = engine.createObject("Resistance", ui);
    stage->mNormal_Dmg_ReduceLabel = Label(engine, resist, "Normal");
    stage->mMagic_Dmg_ReduceLabel = Label(engine, resist, "Magic");
    csResistLabel::Create(engine, resist);
    stage->mLoadingController = Hidden(engine, ui, "Moving");
    Button(engine, mapName, "Button_ChangeStage", stage, "ButtonAction_ChangeStage");
    stage->mStageInfoBase = csStageInfoBase::Create(engine, top);
    // Placed under the field and not under the canvas, so its height is measured in the field's
    // units, not in those of the HUD.
    stage->mHoldBossHpBarPosition = engine.createObject("HoldBossHpBar", field);
    stage->mHoldBossHpBarPosition->setLocalPosition({0, csBattleSettings::kHoldBossHpBarY, 0});
    stage->mEnemyField = engine.createObject(csMonsterFactoryController::kObjectName)
                             ->addComponent<csMonsterFactoryController>();

    root->mSkillController = engine.createObject("SkillController")->addComponent<csHeroSkillController>();
    csSkillFieldLink::Provide();
    csTeamAuraLink::Provide();

    csBuffVideoManager::ProvideLink();
    // The result is not used: the call is made for its effect, after the manager's link is
    // provided and before the buff items are created.
    csBuffVideoManager::GetInstance();
    csUiVideoBuffItem::CreateItems(engine, top);
    csTemplateParts::Place(top, {0.5f, 1}, {1500, 60}, {150, 50}, {160, 0});
    csTemplateParts::Place(mapName, {0.5f, 1}, {600, 60}, {280, 50}, {300, 0});
    // Set after Place, so that Place cannot overwrite it. MapName sits at -70 and Resistance
    // further down at -130 with the same anchor, which puts them 60 apart; move one with the other
    // in mind.
    mapName->getComponent<eng::UiRect>()->anchoredPosition = {0, -70};
    auto* bossSkill = Hidden(engine, ui, "BossSkillPicture");
    bossSkill->addComponent<csBossSkillEffect>()->mBossSprite = bossSkill->addComponent<eng::Image>();

    auto* synergyObject = engine.createObject("SynergyController");
    auto* synergyLink = synergyObject->addComponent<SynergySceneLink>();
    // The adapter gets the root and the stage before the controller is added and linked to it, so
    // the controller receives a complete view of the scene.
    synergyLink->root = root;
    synergyLink->stage = stage;
    synergyObject->addComponent<csSynergyController>()->mBattleSceneController = synergyLink;
    // This is the other direction, from the root's icons to the controller. The function captures
    // nothing and may outlive this call; it asks for the current engine each time and gives null
    // while no synergy controller exists, which callers have to expect.
    links::ServiceLink<csSynergyCounts>::Provide([]() -> csSynergyCounts* {
        if (!csSynergyController::GetInstance()) return nullptr;
        return &eng::Engine::current().runScoped<SynergyCountsLink>();
    });

    auto* synergy = engine.createObject("Synergy", ui);
    // Object names count from 1, the list and the button argument from 0: for i = 0 the slot is
    // "Synergy_1", the argument "0" and the image entry 0 of mSynergyIconUISpriteList. The order
    // of the push_back calls keeps them matched, provided the list starts empty.
    for (int i = 0; i < 6; ++i) {
        auto* slot = Hidden(engine, synergy, ("Synergy_" + std::to_string(i + 1)).c_str());
        auto* icon = engine.createObject("Icon", slot);
        root->mSynergyIconUISpriteList.push_back(icon->addComponent<eng::Image>());
        icon->addComponent<eng::Button>()->addBinding(root, "ButtonActionShowSynergyEffect",
                                                      std::to_string(i));
    }

    // Without main there is no "Left" object at all, which is why the layout step further down
    // looks it up and tests it.
    if (main) {
        auto* left = engine.createObject("Left", ui);
        main->mLeftLuckyButton = Hidden(engine, left, "Button_LuckyBox");
        main->mLeftTreeButton = Hidden(engine, left, "Button_Tree");
        auto* dove = engine.createObject("Button_Dove", left);
        dove->addComponent<eng::Button>()->addBinding(main, "ButtonActionDove");
        main->mDoveTimeLabel = Label(engine, dove, "DoveTime");
    }

    auto* right = engine.createObject("Right", ui);
    struct Entry {
        const char* name;
        const char* method;
    };
    // Each pair is an object name and the root method it calls. The rows become children of
    // "Right" in this order, ahead of the auto skill button and the two icons.
    const Entry buttons[] = {
        {"Button_Shop", "ButtonActionShowShop"},        {"Button_Menu", "ButtonActionShowOptionPopup"},
        {"Button_Quest", "ButtonActionShowQuestPopup"}, {"Button_ItemDevelop", "ButtonActionShowItemDevelop"},
        {"Button_Arbeit", "ButtonActionShowArbeit"},    {"Button_Inventory", "ButtonActionHouseInventory"},
        {"Button_Mail", "ButtonActionMailBox"},         {"Button_BlackMarket", "ButtonActionBlackMarket"},
        {"Button_HeroHouse", "ButtonActionHousePopup"}, {"Button_Dungeon", "ButtonActionDungeonPopup"},
        {"Button_AddBox", "ButtonActionAddBox"},        {"Button_Auto", "ButtonActionShowAutoPopup"},
        {"Button_Event", "ButtonActionEventPopup"},     {"Button_LeaderBoard", "ButtonActionLeaderBoardOne"},
    };
    for (const auto& entry : buttons)
        Button(engine, right, entry.name, root, entry.method);
    // Built by hand instead of through the table, because the root keeps this button's image in
    // mAutoSkillImage.
    auto* autoSkill = engine.createObject("Button_AutoSkill", right);
    root->mAutoSkillImage = autoSkill->addComponent<eng::Image>();
    autoSkill->addComponent<eng::Button>()->addBinding(root, "ButtonActionSkillAuto");
    root->mSpeedIcon = Hidden(engine, right, "SpeedIcon");
    root->mAutoBoxIcon = Hidden(engine, right, "AutoBoxIcon");
    csTemplateParts::Place(right, {1, 1}, {200, 900}, {190, 50}, {0, -53});
    if (auto* left = ui->find("Left")) csTemplateParts::Place(left, {0, 1}, {200, 180}, {190, 50}, {0, -55});
    csTemplateParts::Place(synergy, {0, 1}, {200, 400}, {60, 60}, {0, -65});
    // "VideoBuffs" and "ResistLabel" are found by name. If such a child is renamed, its layout is
    // skipped without any error.
    if (auto* buffs = top->find("VideoBuffs"))
        csTemplateParts::Place(buffs, {1, 0}, {360, 60}, {110, 50}, {120, 0});
    if (auto* labels = resist->find("ResistLabel"))
        csTemplateParts::Place(labels, {0.5f, 1}, {600, 50}, {140, 40}, {150, 0});
    csTemplateParts::Place(resist, {0.5f, 1}, {600, 110}, {100, 40}, {110, 0});
    resist->getComponent<eng::UiRect>()->anchoredPosition = {0, -130};

    auto* tabs = engine.createObject("BottomTabs", ui);
    root->mTapHeroNewObj = Hidden(engine, tabs, "HeroNew");
    root->mTapItemNewObj = Hidden(engine, tabs, "ItemNew");
    root->mTapMapNewObj = Hidden(engine, tabs, "MapNew");
    // The guide's dim cover lies over the whole HUD, under the popups (the quit question, the recruit
    // screen it points into); the chest screen it opens stands with it, above the cover.
    if (main)
        main->mTutorialBase =
            csTemplateParts::FillRoot(engine, Canvas(engine, "Canvas_Tutorial", 50), "TutorialBase");
    // Needs the root, the stage, the guide and the damage layer, so it cannot move above the steps
    // that create them.
    csBottomBarTemplates::Build(engine, ui, root, stage, guide, root->mDamageUITransform.get());

    auto* coverCanvas = Canvas(engine, "Canvas_Cover", 200);
    root->mUnderBlackCover = Hidden(engine, coverCanvas, "UnderBlackCover");
    // The guide and the root hold the same grid and cover objects, so what one of them shows or
    // hides is changed for the other as well.
    guide->mDragGrid = root->mDragGrid;
    guide->mUnderBlackCover = root->mUnderBlackCover;
    auto* heroIcon = Hidden(engine, field, "HeroDragIcon");
    heroIcon->addComponent<eng::Image>();
    guide->mCharacterDrag = heroIcon;
    // Comes after the grid, cover and drag icon are set, so whoever reaches the guide through the
    // link finds these fields filled.
    guide->ProvideLink();
    auto* cover = csUIBlackCoverController::Create(engine, coverCanvas);
    // The root and the stage share one cover, each through a reference that follows the cover's
    // liveness.
    root->mBlackCoverController = Link<csBlackCover>(cover, cover);
    stage->mBlackCoverController = Link<csBlackCover>(cover, cover);

    // The battery saver is the normal battle's; the crack scene has none.
    if (main) {
        auto* saverCanvas = Canvas(engine, "Canvas_BatterySafe", 300);
        main->mBatterySafeMode = csBatterySafeMode::Create(engine, saverCanvas, mainCam);
    }
    return stage;
}
