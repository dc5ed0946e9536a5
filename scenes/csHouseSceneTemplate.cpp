/*
 * Lays out the town scene in code: BuildSceneHouse makes the objects, and RegisterTemplates
 * supplies the prefabs that are created by path later, such as the town hero and its job widgets.
 * The house controller is made near the start because most later steps either fill one of its
 * fields or bind a button to one of its methods by name. World objects hang under the town field
 * and the screen controls under the "Safe" object of the UI canvas. The numbers passed to Canvas,
 * rising from 10 to 300, decide which layer covers which.
 */
#include "scenes/csHouseSceneTemplate.h"

#include <string>

#include "battle/hud/csBottomBarTemplates.h"
#include "battle/hud/csBottomTapController.h"
#include "battle/hud/csHeroButtonController.h"
#include "battle/hud/csItemButtonController.h"
#include "battle/hud/csUIBlackCoverController.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csUnitTemplates.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csTemplateParts.h"
#include "core/screen/CanvasPropertyOverrider.h"
#include "core/screen/csAnimationReceiver.h"
#include "core/screen/csBackGroundScrolling.h"
#include "core/screen/csCamera.h"
#include "core/screen/csCanvasResolution.h"
#include "core/screen/csMyFollowUI.h"
#include "core/screen/csTouchPoint.h"
#include "core/text/csSimpleStringConverter.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "scenes/csArbeitController.h"
#include "scenes/csHouseController.h"
#include "scenes/csHouseHeroController.h"
#include "state/platform/csInAppItemController.h"

namespace {

using eng::Engine;
using eng::SceneObject;

/// Seconds a touch panel stays on screen.
constexpr float kTouchPanelSeconds = 0.5f;

using csTemplateParts::Canvas;
using csTemplateParts::Hidden;
using csTemplateParts::Label;

/// The town's buttons click when pressed.
SceneObject* Button(Engine& engine, SceneObject* parent, const char* name, eng::Component* target,
                    const char* method) {
    // The shared part hands back a component; callers here need its object, to hang a caption, a
    // mark or a lock under the button.
    auto* object = csTemplateParts::Button(engine, parent, name, target, method)->gameObject();
    object->addComponent<csButtonSoundTrigger>();
    return object;
}

// The three clouds hang under one parent whose csMainCloudMove keeps a separate list for each
// height. The heights, the lists and the sprite numbers share one index, so a fourth cloud needs
// an entry in both arrays, a list in the component and a sprite.
void BuildBackground(Engine& engine, SceneObject* field) {
    auto* background = engine.createObject("Background", field);
    background->addComponent<eng::Image>("Bg_Town");
    auto* clouds = engine.createObject("Clouds", field);
    auto* drift = clouds->addComponent<csMainCloudMove>();
    const float heights[] = {1.4f, 1.0f, 0.6f};
    std::vector<eng::Ref<SceneObject>>* lists[] = {&drift->mCloudObj_0, &drift->mCloudObj_1,
                                                   &drift->mCloudObj_2};
    for (int i = 0; i < 3; ++i) {
        auto* cloud = engine.createObject("Cloud_" + std::to_string(i), clouds);
        // The clouds start 6 units apart: i = 0, 1, 2 gives x = -6, 0, 6 at heights 1.4, 1.0 and
        // 0.6.
        cloud->setLocalPosition({-6.0f + 6.0f * static_cast<float>(i), heights[i], 0});
        cloud->addComponent<eng::Image>("Bg_Town_Cloud_" + std::to_string(i));
        lists[i]->push_back(cloud->ref());
    }
}

} // namespace

// May run more than once for an engine: each template registered directly here is first looked up
// by its path, and one already present is kept. A scene therefore can't replace a template by
// registering the same path again.
void csHouseSceneTemplate::RegisterTemplates(Engine& engine) {
    csBottomBarTemplates::RegisterTemplates(engine);
    if (!engine.hasTemplate("Prefabs/TouchPanel"))
        engine.registerTemplate("Prefabs/TouchPanel", [](Engine& e, SceneObject* parent) {
            auto* panel = e.createObject("TouchPanel", parent);
            panel->addComponent<eng::Image>("Ui_TouchPanel");
            panel->addComponent<csTimerDestroy>()->mTime = kTouchPanelSeconds;
            return panel;
        });
    if (!engine.hasTemplate("Prefabs/char/HouseHeroBase"))
        engine.registerTemplate("Prefabs/char/HouseHeroBase", [](Engine& e, SceneObject* parent) {
            // The controller, the image and the animation sit on one object and are joined here,
            // so code that creates this prefab gets the figure wired. What differs from hero to
            // hero, such as the sprite, is not set here.
            auto* figure = e.createObject("HouseHeroBase", parent);
            figure->addComponent<eng::BoxCollider2D>()->size = {0.3f, 0.4f};
            auto* hero = figure->addComponent<csHouseHeroController>();
            hero->mHeroImage = figure->addComponent<eng::Image>();
            auto* animation = figure->addComponent<csHeroAnimation>();
            auto* animator = figure->addComponent<eng::Animator>();
            animator->setController(csUnitTemplates::HeroAnimatorClips());
            animation->mAnimator = animator;
            // The animation draws into the same image the controller holds as mHeroImage, so there
            // is one picture to change or hide, whichever of the two does it.
            animation->mSpriteRenderer = hero->mHeroImage;
            hero->mAnimation = animation;
            // As a child of the figure the anchor moves along with it, staying 0.35 above its
            // origin; the job widgets take their place from this point and not from the figure.
            auto* anchor = e.createObject("ArbeitPos", figure);
            anchor->setLocalPosition({0, 0.35f, 0});
            hero->mArbeitObjPos = anchor->ref();
            return figure;
        });
    // The job widgets stand over their town hero.
    const auto widget = [&engine](const std::string& name, auto&& fill) {
        // One name serves as the end of the path and as the name of the object: "Ui_St_Arbeit" is
        // registered as "Prefabs/ui_new/Ui_St_Arbeit". Code that creates a widget must use the
        // full path.
        const std::string path = "Prefabs/ui_new/" + name;
        if (engine.hasTemplate(path)) return;
        // The name and the fill function are copied into the factory, because the factory runs
        // long after this call has returned. The outer lambda may hold the engine by reference,
        // since it is used only inside this function.
        engine.registerTemplate(path, [name, fill](Engine& e, SceneObject* parent) {
            auto* object = e.createObject(name, parent);
            fill(e, object);
            return object;
        });
    };
    widget("Ui_St_Arbeit", [](Engine&, SceneObject* o) {
        o->addComponent<csMyFollowUI>();
        o->addComponent<eng::Image>();
    });
    widget("Ui_St_Arbeit_Time", [](Engine&, SceneObject* o) {
        o->addComponent<csMyFollowUI>();
        o->addComponent<eng::Label>();
    });
    widget("Ui_St_Arbeit_Get", [](Engine&, SceneObject* o) {
        o->addComponent<csMyFollowUI>();
        // The widget is both the picture and the button: a press calls ButtonActionGet on the
        // component of the same object. Its mHeroController is not set here, so the code that
        // makes the widget has to link it to a hero.
        auto* get = o->addComponent<csArbeitGetButton>();
        get->mGetItemSprite = o->addComponent<eng::Image>();
        o->addComponent<eng::Button>()->addBinding(get, "ButtonActionGet");
    });
    // Unlike the other three widgets this one has no follow component: it stays where it is put
    // and is removed by its one-second timer.
    widget("Ui_St_Arbeit_GetLabel", [](Engine&, SceneObject* o) {
        o->addComponent<eng::Label>();
        o->addComponent<csTimerDestroy>()->mTime = 1.0f;
    });
}

// Order matters here: the templates come first, the controllers before anything that is wired to
// them, and the groups are placed only after their children have been added.
void csHouseSceneTemplate::BuildSceneHouse(Engine& engine) {
    RegisterTemplates(engine);
    auto* popups = csPopupTemplates::CreatePopupLayer(engine);
    auto* house = engine.createObject("GameController")->addComponent<csHouseController>();
    house->mPopupController = popups;
    auto* jobs = engine.createObject("ArbeitController")->addComponent<csArbeitController>();
    // The two controllers point at each other, so both have to exist before either link can be
    // made.
    jobs->mHouseControler = eng::Ref<csHouseController>(house);
    house->mArbeitController = eng::Ref<csArbeitController>(jobs);

    auto* cameraObject = engine.createObject("Main Camera");
    cameraObject->setTag("MainCamera");
    // The town's objects lie at z = 0, so the camera stands 10 units back from them.
    cameraObject->setLocalPosition({0, 0, -10});
    auto* fitted = cameraObject->addComponent<csCamera>();
    // The fitting component keeps the camera in mCam; the battery saver at the end of this
    // function takes it from there.
    fitted->mCam = cameraObject->addComponent<eng::Camera>();

    auto* field = engine.createObject("Town");
    BuildBackground(engine, field);
    // Belongs to the town field and not to a canvas. The same object is handed to BuildBars below,
    // so it must exist before the bars are built.
    house->mIngameUIBase = engine.createObject("IngameUI", field);
    auto* touch = engine.createObject("TouchPoint");
    auto* marker = touch->addComponent<csTouchPoint>();
    // The marker names its own object as the parent, which keeps the touch panels together under
    // "TouchPoint".
    marker->mParentObj = touch->ref();
    marker->mCam = cameraObject->ref();

    auto* ui = Canvas(engine, "Canvas_UI", 10);
    auto* scaler = ui->addComponent<csCanvasScaler>();
    ui->addComponent<csCanvasResolution>()->mCanvasScaler = scaler;
    ui->addComponent<csSafeAreaController>();
    // Status, Top, Right, Bottom and the battle's bars all hang under this object, so they move
    // together when the safe area changes. Its own rectangle is set further down.
    auto* safe = engine.createObject("Safe", ui);
    safe->addComponent<CanvasPropertyOverrider>()->additionalSortingOrder = 1;

    auto* status = engine.createObject("Status", safe);
    auto* title = engine.createObject("Title", status);
    title->addComponent<eng::Label>();
    title->addComponent<csSimpleStringConverter>("Launch_Town");
    house->mNickNameLabel = Label(engine, status, "NickName");
    house->mYearDrovelLabel = Label(engine, status, "YearDrovel");
    house->mHeroCountLabel = Label(engine, status, "HeroCount");
    auto* leader = engine.createObject("Leader", status);
    house->mLeaderCharacterBgImage =
        engine.createObject("LeaderBg", leader)->addComponent<eng::Image>("Ui_Leader_Bg");
    house->mLeaderCharacterImage = engine.createObject("LeaderPortrait", leader)->addComponent<eng::Image>();

    auto* top = engine.createObject("Top", safe);
    house->mGoldLabel = Label(engine, top, "Gold");
    house->mGemLabel = Label(engine, top, "Gem");
    house->mHonorLabel = Label(engine, top, "Honor");
    house->mRainbowGemLabel = Label(engine, top, "RainbowGem");
    // Each of the town's buttons carries its caption, so a player reads what it opens.
    auto captioned = [&](SceneObject* parent, const char* name, const char* method) {
        auto* button = Button(engine, parent, name, house, method);
        // Cuts the seven characters of "Button_" and puts "Town_" in their place: "Button_Shop"
        // gets the caption key "Town_Shop". A name with another prefix would give a wrong key, and
        // one shorter than seven characters would make substr throw.
        csTemplateParts::KeyLabel(engine, button, "Label", "Town_" + std::string(name).substr(7));
        return button;
    };
    // Methods are given as text, which the compiler can't check. Renaming one in the house
    // controller means changing the string here as well.
    captioned(top, "Button_GoldPlus", "ButtonActionGoldPlus");
    captioned(top, "Button_GemPlus", "ButtonActionGemPlus");
    captioned(top, "Button_HonorPlus", "ButtonActionHonorPlus");

    struct Entry {
        const char* name;
        const char* method;
    };
    auto* right = engine.createObject("Right", safe);
    // The buttons are created in the order of this table. Those whose object the controller must
    // keep, or which carry a child of their own, are made separately below.
    const Entry buttons[] = {
        {"Button_Shop", "ButtonActionShowShop"},
        {"Button_Menu", "ButtonActionShowOptionPopup"},
        {"Button_Quest", "ButtonActionShowQuestPopup"},
        {"Button_ItemDevelop", "ButtonActionShowItemDevelop"},
        {"Button_Arbeit", "ButtonActionShowArbeit"},
        {"Button_Inventory", "ButtonActionHouseInventory"},
        {"Button_BlackMarket", "ButtonActionBlackMarket"},
        {"Button_HeroBook", "ButtonActionHousePopup"},
        {"Button_AddBox", "ButtonActionAddBox"},
        {"Button_Event", "ButtonActionEventPopup"},
        {"Button_EventXmas", "ButtonActionOpenEvent"},
        {"Button_EventNewYear", "ButtonActionOpenEvent_NewYear"},
        {"Button_EventInsurance", "ButtonAction_Event_Insurance2"},
        {"Button_Event1120", "ButtonAction_Event_20191120"},
        {"Button_Share", "ButtonAction_Share_SNS"},
    };
    for (const auto& entry : buttons)
        captioned(right, entry.name, entry.method);
    auto* mail = captioned(right, "Button_Mail", "ButtonActionMailBox");
    house->mMailNotiMarkObj = Hidden(engine, mail, "MailMark");
    auto* dungeon = captioned(right, "Button_Dungeon", "ButtonActionDungeonPopup");
    // The controller gets the button and its lock as two fields, so the lock can be switched while
    // the button stays in view.
    house->mDungeonButtonBase = dungeon;
    house->mDungeonLockObj = engine.createObject("DungeonLock", dungeon);
    house->mOneDayButtonBase = captioned(right, "Button_OneDay", "ShowOneDayReward");

    auto* bottom = engine.createObject("Bottom", safe);
    house->mTapItemNewObj = Hidden(engine, bottom, "ItemNew");
    captioned(bottom, "Button_Battle", "ButtonActionMainMove");
    house->mDragSprite = Hidden(engine, bottom, "DragSprite")->addComponent<eng::Image>();
    // The crack guide points into the popups, so it draws above them.
    house->mTutorialBase =
        csTemplateParts::FillRoot(engine, Canvas(engine, "Canvas_Tutorial", 150), "TutorialBase");
    // The safe area fills the canvas; the groups keep to its edges as the screen shows them.
    auto* safeRect = safe->addComponent<eng::UiRect>();
    safeRect->anchorMin = {0, 0};
    safeRect->anchorMax = {1, 1};
    // The groups are placed after they are filled, and their sizes match what they hold. Right has
    // 18 buttons, 15 from the table and 3 made singly: 50 high at a step of 53 they take 17 * 53 +
    // 50 = 951 of its 960, so a nineteenth needs a taller group.
    csTemplateParts::Place(status, {0, 1}, {420, 330}, {400, 50}, {0, -55});
    csTemplateParts::Place(top, {0.5f, 1}, {1200, 60}, {160, 50}, {170, 0});
    csTemplateParts::Place(right, {1, 1}, {200, 960}, {190, 50}, {0, -53});
    csTemplateParts::Place(bottom, {0.5f, 0}, {800, 120}, {240, 100}, {260, 0});

    // The bottom bars of the battle stand in the town too, with the town's buttons above them.
    csBottomBarTemplates::Roots roots;
    // Only the town root is filled in here; the other roots keep their defaults. The bars reach
    // the town through this link, so it has to be set before BuildBars runs.
    roots.town = eng::Ref<csTownRoot>(house);
    const auto bars = csBottomBarTemplates::BuildBars(engine, safe, "BottomBars", roots, nullptr, nullptr,
                                                      house->mIngameUIBase.get());
    csTemplateParts::Place(bars.group, {0.5f, 0}, {1600, 260}, {0, 0}, {0, 0});
    // The fields hold the bars under their csHeroBar, csBottomTabs and csItemBar types, so each
    // component's own liveness is passed beside the pointer; through it the ref can tell that the
    // bar is gone.
    house->mHeroButtonController = eng::Ref<csHeroBar>(bars.heroes, bars.heroes->liveness());
    house->mBottomTapController = eng::Ref<csBottomTabs>(bars.tabs, bars.tabs->liveness());
    house->mItemButtonController = eng::Ref<csItemBar>(bars.items, bars.items->liveness());
    // Lifts the town's buttons by 260, the height given to the bars' group above, so they start
    // where the bars end. The two numbers have to change together, and this must follow the Place
    // call for the bottom group.
    if (auto* box = bottom->getComponent<eng::UiRect>()) box->anchoredPosition = {0, 260};

    // The shop's and events' buttons send their package tags here.
    engine.createObject("InAppItemController")->addComponent<csInAppItemController>();

    // At 200 the cover lies above the UI at 10 and the tutorial at 150, so a fade hides both.
    auto* coverCanvas = Canvas(engine, "Canvas_Cover", 200);
    house->mUnderBlackCover = Hidden(engine, coverCanvas, "UnderBlackCover");
    auto* cover = csUIBlackCoverController::Create(engine, coverCanvas);
    house->mBlackCoverController = eng::Ref<csBlackCover>(cover, cover->liveness());

    auto* saverCanvas = Canvas(engine, "Canvas_BatterySafe", 300);
    // The highest canvas of those made here, so the battery saver's screen covers even the black
    // cover. It is also given the scene's camera.
    house->mBatterySafeMode = csBatterySafeMode::Create(engine, saverCanvas, fitted->mCam.get());
}
