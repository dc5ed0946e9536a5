/*
 * Builds a battle scene from real controllers and fake HUD parts on a test engine, then loads it
 * and runs one frame so a test can look at the result. The fakes write to the fixture's one log
 * through pointers that BuildScene hands them, so calls from the root and the stage land there in
 * the order they were made. Player values that the set-up reads have to be stored before
 * BuildScene. The scene pointers are filled while the scene loads and belong to the scene built
 * last.
 */
#pragma once
// A battle scene made of the flow's own parts, with fakes for the HUD and the bars that record
// what the flow asks of them into one log.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/flow/csBattleLinks.h"
#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csMainGameController.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "core/popups/csPopupStandIn.h"
#include "core/popups/csPopupTemplates.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/state/MemoryPlayer.h"

namespace battle_test {

using Log = std::vector<std::string>;

/// Each fake notes its call with the number of audio calls made so far, so the log shows where
/// the set-up's sound steps fall between them.
inline std::string Mark(const std::string& what) {
    // "cover.hide@2" means two audio calls came before the hide. BuildScene clears the audio calls
    // before loading, so the count starts from 0 for a newly built scene.
    return what + "@" + std::to_string(eng::Engine::current().audio().calls().size());
}

struct FakeCover : eng::Component, csBlackCover {
    Log* log = nullptr;
    // Kept for a test to fire. The fake does not call it, so work that waits for the cover stays
    // pending until the test does.
    csEventListener::ActionListener shown;
    void ShowBlackCover(const csEventListener::ActionListener& onShown) override {
        log->push_back(Mark("cover.show"));
        shown = onShown;
    }
    // The callback is dropped. The log tells the two kinds of hide apart by autoHide alone.
    void HideBlackCover(const csEventListener::ActionListener&, bool autoHide) override {
        log->push_back(Mark(autoHide ? "cover.hide" : "cover.hide-keep"));
    }
};

struct FakeHeroBar : eng::Component, csHeroBar {
    Log* log = nullptr;
    void Init() override { log->push_back(Mark("heroes.init")); }
    void RefreshList(bool) override { log->push_back(Mark("heroes.refresh")); }
    // Logged without the audio count, so a test can compare the entry whatever sounds have played.
    void AllRespawn(int index) override { log->push_back("heroes.respawn " + std::to_string(index)); }
};

struct FakeMapButtons : eng::Component, csMapButtons {
    Log* log = nullptr;
    int rows = 0;
    void CustomStart() override { log->push_back(Mark("maps.start")); }
    int MapListButtonCount() override { return rows; }
};

struct FakeInfoPanel : eng::Component, csStageInfoPanel {
    Log* log = nullptr;
    // Leaves no entry, so tests that compare the whole log do not see releases.
    void ReleaseTargetMonster() override {}
    void SetStageMode(const std::string& key) override { log->push_back(Mark("info.stage " + key)); }
    void SetMonsterGuageValue(int killed, int goal) override {
        log->push_back("info.kills " + std::to_string(killed) + "/" + std::to_string(goal));
    }
    void SetStageName(const std::string& name) override { log->push_back("info.name " + name); }
    csEventListener::ActionListener_BOOL done;
    float seconds = 0;
    // No clock runs here. The time limit and the callback are kept, and the fight ends when a test
    // calls done or when CancelTimer is called.
    void SetTargetMonster(csEnemyBase*, float timer, csEventListener::ActionListener_BOOL callback) override {
        log->push_back("info.boss");
        seconds = timer;
        done = std::move(callback);
    }
    bool CancelTimer() override {
        log->push_back("info.cancel");
        if (!done) return false;
        // The callback is taken out and the field cleared before it runs, so a callback that sets
        // a new target keeps its new timer, and a second cancel finds nothing pending and returns
        // false.
        auto callback = std::move(done);
        done.clear();
        callback(false);
        return true;
    }
};

template <class I, class T> eng::Ref<I> LinkTo(T* fake) {
    // Ties the interface pointer to the liveness of the component behind it, so the link follows
    // the fake's own lifetime.
    return eng::Ref<I>(fake, fake->liveness());
}

/// Player data in memory, the tables from the resources, and the loading scene counted as run.
class BattleFlowTest : public ::testing::Test, protected memory_player::Values {
protected:
    void SetUp() override {
        memory_player::Start(engine);
        // Stored after the player data has started and before a scene exists, so the set-up
        // already finds it. A test can add values of its own in the same gap.
        SetValue("TutorialSate", "Y");
        csPopupStandIn::RegisterTemplates(engine);
        for (const char* name :
             {"Glassland", "Desert", "Cave", "Iceland", "Kingdom", "Lava", "Devilmap", "Havenmap", "Crack"})
            engine.registerTemplate(std::string("Prefabs/bg/") + name,
                                    [name](eng::Engine& e, eng::SceneObject* parent) {
                                        auto* map = e.createObject(name, parent);
                                        e.createObject("Art", map)->addComponent<eng::Animator>();
                                        return map;
                                    });
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine.step(1.0f / 60);
    }
    /// Frames of 1/60 s for that long, to the nearest frame.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    /// An enemy factory whose HP bars go under a layer of its own.
    csMonsterFactoryController* AddEnemyFactory() {
        // BuildScene does not call this, so a test that needs enemies adds the factory itself.
        auto* factory = engine.createObject(csMonsterFactoryController::kObjectName)
                            ->addComponent<csMonsterFactoryController>();
        factory->mDamageUITransform = engine.createObject("DamageUI");
        return factory;
    }

    /// Builds a battle scene of the given root kind under the scene name and starts it.
    template <class Root> void BuildScene(const std::string& sceneName, const std::string& sceneType) {
        // The lambda runs at engine.load, after this call has registered it, so it holds its own
        // copy of sceneType and reaches the fixture through this.
        engine.registerScene(sceneName, [this, sceneType](eng::Engine& e) {
            auto* popups = csPopupTemplates::CreatePopupLayer(e);
            auto* rootObject = e.createObject("GameController");
            root = rootObject->addComponent<Root>();
            root->mPopupController = popups;
            cover = rootObject->addComponent<FakeCover>();
            cover->log = &log;
            heroes = rootObject->addComponent<FakeHeroBar>();
            heroes->log = &log;
            maps = rootObject->addComponent<FakeMapButtons>();
            maps->log = &log;
            root->mBlackCoverController = LinkTo<csBlackCover>(cover);
            root->mHeroButtonController = LinkTo<csHeroBar>(heroes);
            root->mMapButtonController = LinkTo<csMapButtons>(maps);
            root->mGoldLabel = e.createObject("Gold")->addComponent<eng::Label>();
            root->mGemLabel = e.createObject("Gem")->addComponent<eng::Label>();

            auto* stageObject = e.createObject("StageController");
            stage = stageObject->addComponent<csStageController>();
            stage->mSceneType = sceneType;
            info = stageObject->addComponent<FakeInfoPanel>();
            info->log = &log;
            stage->mStageInfoBase = LinkTo<csStageInfoPanel>(info);
            // The same fake cover serves the root and the stage, so the log does not tell which of
            // them asked.
            stage->mBlackCoverController = LinkTo<csBlackCover>(cover);
            stage->mStageLabel = e.createObject("StageName")->addComponent<eng::Label>();
            stage->mNormal_Dmg_ReduceLabel = e.createObject("Normal")->addComponent<eng::Label>();
            stage->mMagic_Dmg_ReduceLabel = e.createObject("Magic")->addComponent<eng::Label>();
            stage->mTimerObj = e.createObject("Timer");
            stage->mTimerNameText =
                e.createObject("TimerName", stage->mTimerObj.get())->addComponent<eng::Label>();
            stage->mTimerLabel =
                e.createObject("TimerValue", stage->mTimerObj.get())->addComponent<eng::Label>();
            stage->mMapNameObj = e.createObject("MapName");
        });
        // Only the audio calls start afresh. The log keeps its entries, so a second build in one
        // test appends to them.
        engine.audio().clearCalls();
        engine.load(sceneName);
        // This frame lets the set-up run, so a test sees its results as soon as BuildScene
        // returns.
        engine.step(1.0f / 60);
    }

    eng::Engine engine;
    Log log;
    // Raw pointers into the loaded scene. Building again refills them, and after another scene is
    // loaded they must not be followed.
    csBattleSceneController* root = nullptr;
    csStageController* stage = nullptr;
    FakeCover* cover = nullptr;
    FakeHeroBar* heroes = nullptr;
    FakeMapButtons* maps = nullptr;
    FakeInfoPanel* info = nullptr;
};

} // namespace battle_test
