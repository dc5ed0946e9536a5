/*
 * Wires the game together at start-up: Register provides the service links, registers the popup
 * templates and gives the engine a build function under each scene name. A build function makes
 * the scene's objects and its controller. The small structs implement the link interfaces through
 * which other screens reach the battle, the town and the chat. They hold no fields and look up the
 * controller or manager anew on each call, so they follow whichever scene is loaded. Where neither
 * battle nor town answers, their calls do nothing or return false or null.
 */
#include "scenes/csSceneBuilders.h"
#include "core/links/ItemBars.h"
#include "core/links/ShopScenes.h"
#include "core/links/TutorialGuide.h"
#include "core/scene/SceneRoots.h"

#include <string>

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csChristmasPixie.h"
#include "battle/flow/csMainGameController.h"
#include "battle/hud/csBattleSceneTemplates.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/text/csSimpleStringConverter.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "heroes/csHeroScreenLinks.h"
#include "heroes/csHeroScreenTemplates.h"
#include "scenes/LaunchLinks.h"
#include "scenes/csAnimationStorySceneController.h"
#include "scenes/csCrackSceneBuilder.h"
#include "scenes/csHouseController.h"
#include "scenes/csHouseHeroController.h"
#include "scenes/csHouseSceneTemplate.h"
#include "scenes/csIntroGameController.h"
#include "scenes/csLaunchNickName.h"
#include "scenes/csLoadingSceneController.h"
#include "scenes/csMapButtonController_New.h"
#include "scenes/csPopup_BattleFieldInfo.h"
#include "scenes/csPopup_GetDayDrovel.h"
#include "scenes/csPopup_InGameAskMission.h"
#include "scenes/csPopup_JustDove.h"
#include "scenes/csPopup_Newdeal.h"
#include "scenes/csPopup_RankReward.h"
#include "scenes/csPopup_VillageWork.h"
#include "scenes/csStorySceneController.h"
#include "scenes/csTutorialController.h"
#include "scenes/csTutorialTemplates.h"
#include "social/csMailLinks.h"
#include "social/csSocialScreenTemplates.h"
#include "social/csUi_MainChatView.h"
#include "social/csZavikSimpleChatManager.h"
#include "state/platform/csAndroidEventListener.h"
#include "state/platform/csAndroidPlugInManager.h"
#include "state/platform/csInAppItemController.h"
#include "state/platform/csNativePluginManager.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/stores/csQuestManager.h"

namespace {

using eng::Engine;
using eng::SceneObject;

// Without a parent the canvas stands at the top of the scene; the loading scene passes its root
// instead.
SceneObject* Canvas(Engine& engine, const char* name, SceneObject* parent = nullptr) {
    auto* canvas = engine.createObject(name, parent);
    canvas->addComponent<eng::Canvas>();
    return canvas;
}

/// A label showing a text key's text.
void KeyLabel(Engine& engine, SceneObject* parent, const char* name, const std::string& key) {
    // No text is set here: the label gets it from the converter, which holds the key. Both have to
    // sit on the same object.
    auto* object = engine.createObject(name, parent);
    object->addComponent<eng::Label>();
    object->addComponent<csSimpleStringConverter>(key);
}

/// The popup layer first, then the root with the controller holding its manager.
template <class T> T* SceneRoot(Engine& engine) {
    auto* popups = csPopupTemplates::CreatePopupLayer(engine);
    auto* controller = engine.createObject("GameController")->addComponent<T>();
    // Set only after addComponent has returned, so the constructor of T cannot use the popup
    // manager yet.
    controller->mPopupController = popups;
    return controller;
}

// Does without SceneRoot, so this scene has no popup layer and its controller gets no popup
// manager; the canvas hangs below the controller's own object.
void BuildLoading(Engine& engine) {
    auto* root = engine.createObject("LoadingScene");
    root->addComponent<csLoadingSceneController>();
    KeyLabel(engine, Canvas(engine, "Canvas_UI", root), "Loading", "Launch_Loading");
}

/// The device's bridges live for the whole run from the first intro on; the Android side sends its
/// messages to their objects by name.
void KeepDeviceBridges(Engine& engine) {
    // Both calls are made for their effect alone, to have the instances exist from here on; the
    // results are dropped.
    csAndroidPlugInManager::GetInstance();
    csNativePluginManager::GetInstance();
    // The intro can be built more than once in a run. The first time nothing is found and the
    // listener is made; the next time the kept one is found by its name, so there are never two
    // objects under the name the messages are sent to.
    if (!engine.find(csAndroidEventListener::kObjectName)) {
        auto* listener = engine.createObject(csAndroidEventListener::kObjectName);
        listener->addComponent<csAndroidEventListener>();
        // Without this the listener would go away with the intro scene, and later messages would
        // find no object.
        listener->keepAcrossLoads();
    }
}

void BuildIntro(Engine& engine) {
    KeepDeviceBridges(engine);
    auto* intro = SceneRoot<csIntroGameController>(engine);
    // Has to follow SceneRoot, which sets mPopupController. The intro shows the popup layer's own
    // indicator and does not make a second one.
    intro->mLoadingIndicator = intro->mPopupController->mIndicator;
    auto* ui = Canvas(engine, "Canvas_UI");
    intro->mCanvas = ui->getComponent<eng::Canvas>();
    intro->mBlurImage = engine.createObject("Blur", ui)->addComponent<eng::Image>("Intro_Blur");
    KeyLabel(engine, ui, "Title", "Launch_Title");
    auto* start = engine.createObject("Button_Start", ui);
    // The button is tied to the controller by the action's name, so renaming the action there
    // means changing this text as well.
    start->addComponent<eng::Button>()->addBinding(intro, "ButtonActionStart");
    auto* startBox = start->addComponent<eng::UiRect>();
    startBox->sizeDelta = {400, 120};
    startBox->anchoredPosition = {0, -300};
    KeyLabel(engine, start, "Label", "Launch_Start");
}

// The roots the player state shows its toasts and scene-bound grants through.
struct LaunchSceneRoots : links::SceneRoots {
    // Each getter asks for the instance at the time of the call and hands a null on, so the caller
    // has to expect one when that scene is not running.
    csGameController* House() override { return csHouseController::GetInstance(); }
    csGameController* Battle() override { return csMainGameController::GetInstance(); }
};

/// The battle's running guide, for the screens below the battle.
links::TutorialGuide* BattleTutorialGuide() {
    auto* battle = csMainGameController::GetInstance();
    // The listener may be of another type or not set at all; the cast then gives null, and the
    // caller sees no guide, just as it does outside a battle.
    return battle ? dynamic_cast<csTutorialController*>(battle->mTutorialListener.get()) : nullptr;
}

// The battle's tutorial guide, for the recruit screen and the hero book.
struct SceneHeroScreens : links::HeroScreenScenes {
    csEventReceiver* BattleTutorialGuide() override {
        auto* battle = csMainGameController::GetInstance();
        // Hands on the listener whatever its type, unlike the function of the same name above,
        // which accepts only a csTutorialController.
        return battle ? battle->mTutorialListener.get() : nullptr;
    }
    void AddTownHero(const std::string& heroKey, int drawOrder) override {
        // Outside the town there is no figure to add, and the call does nothing.
        if (auto* town = csHouseController::GetInstance()) town->CreateHouseHero(heroKey, drawOrder);
    }
    void RemoveTownHero(const std::string& heroKey) override {
        auto* town = csHouseController::GetInstance();
        if (!town) return;
        // A reference, so that the erase below changes the town's own list and not a copy.
        auto& figures = town->mHouseHeroList;
        for (auto it = figures.begin(); it != figures.end(); ++it) {
            auto* figure = it->get();
            // Entries whose figure is gone or carries no hero controller are passed over, not
            // removed.
            auto* hero = figure ? figure->getComponent<csHouseHeroController>() : nullptr;
            if (hero && hero->mHeroKey == heroKey) {
                // The entry leaves the list before its figure is destroyed, so the list does not
                // keep a dead one. The erase makes the iterator invalid, which is why the figure's
                // pointer was taken earlier and the loop is left right away. Only the first figure
                // with this key is removed.
                figures.erase(it);
                town->engine().destroy(figure);
                return;
            }
        }
    }
};

/// The launch hands the chat history it fetched to the chat client.
struct LaunchChat : links::LaunchServices::Chat {
    bool IsVanUser(const std::string& userId) override {
        return csZavikSimpleChatManager::GetInstance()->IsVanUser(userId);
    }
    void AppendMessages(const std::vector<Raradivav::JSON::StringMap>& records) override {
        auto& rows = csZavikSimpleChatManager::GetInstance()->mMessageContainer;
        // Added behind the rows already there, in the order received and with no check for
        // duplicates, so handing over the same records twice would list them twice.
        rows.insert(rows.end(), records.begin(), records.end());
    }
    void TryTo_Report_Refresh() override { csZavikSimpleChatManager::GetInstance()->TryTo_Report_Refresh(); }
};

// Where the mailbox files a mailed chest: the battle's bar, or the town's lists.
struct SceneShopScreens : links::ShopScenes {
    void RefreshHeroSpeedUp() override {
        // Battle and town are asked one after the other, not as alternatives; whichever exists is
        // refreshed.
        if (auto* battle = csMainGameController::GetInstance()) battle->RefreshHeroSpeedUp(true);
        if (auto* town = csHouseController::GetInstance()) town->RefreshHeroSpeedUp(true);
    }
    void VexoAddEnd() override {
        if (auto* battle = csMainGameController::GetInstance()) battle->VexoAddEnd();
        if (auto* town = csHouseController::GetInstance()) town->VexoAddEnd();
    }
    bool BoxGet(const std::string& grade, int mapNumber, const std::string& mapName, bool noWait) override {
        // A running battle takes the chest first, and its answer is final: a false from it does
        // not lead on to the town.
        if (auto* battle = csMainGameController::GetInstance())
            return battle->BoxGet(nullptr, grade, mapNumber, mapName, noWait);
        if (!csHouseController::GetInstance()) return false;
        // In the town the chest is filed through the battle code's static function, with no battle
        // needed. It counts as filed when the result is not empty.
        return !csBattleSceneController::FileChest(grade, mapNumber, mapName, noWait).empty();
    }
    bool InBattle() override { return csMainGameController::GetInstance() != nullptr; }
};

// The mailbox's way to file a chest. CanFileChests is true exactly when BoxGet has a controller to
// turn to, so asking it first tells "no place to file" apart from a false that the battle or the
// town itself returned.
struct SceneMailScreens : links::MailScenes {
    bool CanFileChests() override {
        return csMainGameController::GetInstance() || csHouseController::GetInstance();
    }
    bool BoxGet(const std::string& grade, int mapNumber, const std::string& mapName, bool noWait) override {
        if (auto* battle = csMainGameController::GetInstance())
            return battle->BoxGet(nullptr, grade, mapNumber, mapName, noWait);
        if (auto* town = csHouseController::GetInstance())
            return town->BoxGet(nullptr, grade, mapNumber, mapName, noWait);
        return false;
    }
};

// The battle's item bar or the town's, for the chest screens.
struct SceneItemBars : links::ItemBars {
    void RefreshItemBars() override {
        if (auto* battle = csBattleSceneController::GetBattleSceneController())
            if (auto* bar = battle->mItemButtonController.get()) bar->RefreshList();
        // The bar is tested apart from its controller, since a scene may be up without one.
        if (auto* town = csHouseController::GetInstance())
            if (auto* bar = town->mItemButtonController.get()) bar->RefreshList();
    }
    void ReopenChestStorage() override {
        // Only the battle has a storage to reopen here; in the town the call has no effect.
        if (auto* battle = csBattleSceneController::GetBattleSceneController()) battle->ButtonActionAddBox();
    }
};

} // namespace

// Builds no scene itself: it hands over functions that are called later. The links' lambdas
// capture nothing and ask for the current engine when they run, so they do not hold on to the
// engine passed in here.
void csSceneBuilders::Register(Engine& engine) {
    links::ServiceLink<links::SceneRoots>::Provide(
        [] { return &eng::Engine::current().runScoped<LaunchSceneRoots>(); });
    // The quit steps release the in-app store and the review opens the store page through these.
    links::ServiceLink<links::TutorialGuide>::Provide(BattleTutorialGuide);
    csZavikInAppManager::ProvidePlatformLinks();
    csQuestManager::Provide();
    csPopupTemplates::RegisterCore(engine);
    csLaunchNickName::Register(engine);
    links::ServiceLink<links::LaunchServices::Chat>::Provide(
        [] { return &eng::Engine::current().runScoped<LaunchChat>(); });
    csUi_MainChatView::RegisterTemplates(engine);
    csPopup_BattleFieldInfo::Register(engine);
    csPopup_VillageWork::Register(engine);
    csPopup_RankReward::Register(engine);
    csPopup_GetDayDrovel::Register(engine);
    csPopup_Newdeal::Register(engine);
    csPopup_JustDove::Register(engine);
    csPopup_InGameAskMission::Register(engine);
    csHeroScreenTemplates::Register(engine);
    csSocialScreenTemplates::Register(engine);
    links::ServiceLink<links::ShopScenes>::Provide(
        [] { return &eng::Engine::current().runScoped<SceneShopScreens>(); });
    links::ServiceLink<links::MailScenes>::Provide(
        [] { return &eng::Engine::current().runScoped<SceneMailScreens>(); });
    links::ServiceLink<links::HeroScreenScenes>::Provide(
        [] { return &eng::Engine::current().runScoped<SceneHeroScreens>(); });
    links::ServiceLink<links::ItemBars>::Provide(
        [] { return &eng::Engine::current().runScoped<SceneItemBars>(); });
    engine.registerScene("SceneLoading", BuildLoading);
    engine.registerScene("SceneIntro", BuildIntro);
    engine.registerScene("SceneStory", csStorySceneController::BuildScene);
    engine.registerScene("SceneStory_Animation", csAnimationStorySceneController::BuildScene);
    // The order matters: the town's template makes the objects first, and the chat view is then
    // hung below the one found as Canvas_UI/Safe. If that path is not found, the town simply has
    // no chat view.
    engine.registerScene("SceneHouse", [](Engine& e) {
        csHouseSceneTemplate::BuildSceneHouse(e);
        csMapButtonController_New::AddToTown(e);
        if (auto* safe = e.find("Canvas_UI/Safe")) csUi_MainChatView::AddTo(e, safe);
    });
    csBattleSceneTemplates::RegisterTemplates(engine);
    // After the battle's templates, so that a field chest or sword aura of theirs is kept.
    csTutorialTemplates::Register(engine);
    // As in the town, the template comes first because the lookups after it go by object name.
    // Here the chat view hangs directly below Canvas_UI.
    engine.registerScene("SceneBattle", [](Engine& e) {
        csBattleSceneTemplates::BuildSceneBattle(e);
        csMapButtonController_New::AddToBattle(e);
        if (auto* ui = e.find("Canvas_UI")) csUi_MainChatView::AddTo(e, ui);
        // The tutorial's last pointer: the world map's town button.
        if (auto* battle = e.find("GameController")->getComponent<csMainGameController>())
            battle->mTutorial_9_Obj = e.find("Canvas_UI/WorldMap/Button_Town");
        // While the Christmas event is on, a pixie flies over every battle.
        if (csHouseController::ChristmasOpen()) csChristmasPixie::Create(e);
    });
    engine.registerScene("SceneCrack", csCrackSceneBuilder::BuildSceneCrack);
}
