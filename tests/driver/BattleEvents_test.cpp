#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "battle/hud/csBattleSceneTemplates.h"
#include "battle/hud/csHeroButtonController.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "battle/hud/csStageInfoBase.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBase.h"
#include "core/links/CashWallet.h"
#include "driver/Driver.h"
#include "driver/GameView.h"
#include "engine/Engine.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/battle/ScriptedBattle.h"
#include "tests/state/MemoryPlayer.h"

namespace {

eng::SceneObject* TestHero(eng::Engine& engine, eng::SceneObject* parent) {
    auto* root = engine.createObject("TestHero", parent);
    root->addComponent<csHeroBase>()->mAnimation = root->addComponent<csHeroAnimation>();
    return root;
}

/// The battle scene under the driver, with one hero of the player's in the first slot of the bar.
struct EventBattle {
    eng::Engine engine;
    std::ostringstream out;
    drv::Driver driver{engine, out};
    csStageController* stage = nullptr;

    EventBattle() {
        memory_player::Start(engine);
        auto* values = csPlayerSecure::GetInstance();
        values->SetString("TutorialSate", "Y");
        values->SetString("OpenHeroButtonSlotCount", "Count_4");
        values->SetString("GetBoxAutoState", "N");
        csPlayerInfoManager::GetInstance()->AddHeroInfoDic(
            {{"Key", "Hero_09"}, {"Level", "1"}, {"State", "Slot"}, {"BattleState", "Ready"}});
        csCashItemInfoManager::GetInstance()->AddItemCount_Cash(links::CashWallet::CashStateType_GOLD,
                                                                BigAmount(100000), false);
        battleplay::RegisterHeroFigures(engine, TestHero);
        engine.registerScene("SceneBattle", csBattleSceneTemplates::BuildSceneBattle);
        drv::attachGame(engine, driver);
        engine.load("SceneBattle");
        driver.stepFrames(1);
        stage = csStageController::GetInstance();
    }
    /// How often the event line has been printed so far.
    int told(const std::string& line) const {
        const std::string text = out.str(), wanted = "* " + line;
        int n = 0;
        for (auto at = text.find(wanted); at != std::string::npos; at = text.find(wanted, at + 1))
            ++n;
        return n;
    }
    csHeroButtonDragDrop* slot() {
        return engine.findFirst<csHeroButtonController>()->mListButton.front().get();
    }
    csStageInfoBase* info() { return dynamic_cast<csStageInfoBase*>(stage->mStageInfoBase.get()); }
    csEnemyBase* boss() {
        for (const auto& enemy : csMonsterFactoryController::GetInstance()->GetMonsterAll())
            if (enemy && enemy->mCurrentMonsterType == csEnemyBase::MonsterType_Boss) return enemy.get();
        return nullptr;
    }
    /// Runs until the boss is on the field, at most ten seconds.
    csEnemyBase* awaitBoss() {
        for (int i = 0; i < 600 && !boss(); ++i)
            driver.stepFrames(1);
        return boss();
    }
};

TEST(BattleEvents, EachIsToldOnceAtItsMoment) {
    EventBattle b;
    ASSERT_NE(b.stage, nullptr);
    ASSERT_TRUE(b.driver.execute("drag-hero 1 0.4 0").ok) << b.out.str();
    b.stage->cancelInvoke("CreateEnemySetting");

    // Outside the live prompt, watch draws the summary once.
    EXPECT_NE(b.driver.execute("watch").message.find("battle: Grassland 1-1"), std::string::npos);

    // A chest left on the field.
    EXPECT_EQ(b.told("chest dropped"), 0);
    b.stage->CreateBoxButton("B", 0.2f);
    b.driver.stepFrames(1);
    EXPECT_EQ(b.told("chest dropped: grade B\n"), 1) << b.out.str();

    // The slot's level-up.
    b.slot()->ButtonActionHeroLevelUp();
    b.driver.stepFrames(1);
    EXPECT_EQ(b.told("Squire Tom reached level 2\n"), 1) << b.out.str();

    // The boss warning, then the boss with its timer; its timer runs out.
    b.stage->ButtonActionBossCreate();
    b.driver.stepFrames(1);
    EXPECT_EQ(b.told("boss warning: the boss of Grassland 1-1 is coming\n"), 1) << b.out.str();
    EXPECT_EQ(b.told("boss "), 1) << "nothing else of the boss yet";
    ASSERT_NE(b.awaitBoss(), nullptr);
    b.driver.stepFrames(1);
    EXPECT_EQ(b.told("boss " + b.boss()->mEnemyKey + " arrived: 60 s to beat it\n"), 1) << b.out.str();
    b.info()->mTimeCurrent = 0.05f;
    b.driver.runSeconds(0.2);
    EXPECT_EQ(b.told("boss timer ran out: Grassland 1-1 starts again\n"), 1) << b.out.str();
    EXPECT_EQ(b.out.str().find(" beaten"), std::string::npos) << b.out.str();
    EXPECT_EQ(b.told("stage cleared"), 0) << b.out.str();

    // A second boss falls: the first clear pays.
    b.driver.runSeconds(3);
    b.stage->cancelInvoke("CreateEnemySetting");
    b.stage->ButtonActionBossCreate();
    csEnemyBase* boss = b.awaitBoss();
    ASSERT_NE(boss, nullptr);
    b.driver.stepFrames(1);
    const std::string bossKey = boss->mEnemyKey; // the boss is gone once it falls
    boss->SubHp(1e12);
    b.stage->EnemyDie(boss->gameObject());
    b.driver.stepFrames(1);
    EXPECT_EQ(b.told("boss warning"), 2) << b.out.str();
    EXPECT_EQ(b.told("boss " + bossKey + " beaten\n"), 1) << b.out.str();
    EXPECT_EQ(b.told("stage cleared: Grassland 1-1 (Map_01_01), paid "), 1) << b.out.str();
    EXPECT_NE(b.out.str().find(", paid 500 gold"), std::string::npos) << b.out.str();

    // The one hero on the field falls: its revive time, and the team is down.
    b.driver.runSeconds(3);
    auto* hero = b.slot()->mHeroBase.get();
    ASSERT_NE(hero, nullptr);
    EXPECT_EQ(b.told("Squire Tom fell"), 0);
    hero->SubHp(1e12);
    b.driver.runSeconds(0.5);
    EXPECT_EQ(b.told("Squire Tom fell: revives in "), 1) << b.out.str();
    EXPECT_EQ(b.told("the whole team is down\n"), 1) << b.out.str();
}

// The watch reads the slots again only once something it reads of them moved; a change made in the
// hero's record alone, or in the level label alone, after frames in which nothing moved, is told.
TEST(BattleEvents, ASlotChangedAfterStillFramesIsTold) {
    struct Case {
        const char* name;
        std::function<void(EventBattle&)> change;
        std::string line;
    };
    const std::vector<Case> cases{
        {"the record's state",
         [](EventBattle&) {
             csPlayerInfoManager::GetInstance()
                 ->GetHeroInfo(std::string("Hero_09"))
                 ->Set("BattleState", "Die");
         },
         "Squire Tom fell: "},
        {"the level label", [](EventBattle& b) { b.slot()->mInfoLevelLabel->text = "9/30"; },
         "Squire Tom reached level 9\n"},
        // The watch looks for the state where it stood; a record whose fields moved must still be
        // read by the field's name.
        {"the record written again with its state first",
         [](EventBattle&) {
             *csPlayerInfoManager::GetInstance()->GetHeroInfo(std::string("Hero_09")) =
                 csRecord{{"BattleState", "Die"}, {"Key", "Hero_09"}, {"Level", "1"}, {"State", "Slot"}};
         },
         "Squire Tom fell: "},
        {"a field before the state removed",
         [](EventBattle&) {
             auto* record = csPlayerInfoManager::GetInstance()->GetHeroInfo(std::string("Hero_09"));
             record->Remove("Key");
             record->Set("BattleState", "Die");
         },
         "Squire Tom fell: "},
        // The watch keeps the hero's record while the store's keys stand: records dropped (frames
        // pass with none) and stored anew are read where they are now.
        {"the records dropped and stored anew",
         [](EventBattle& b) {
             auto* heroes = csPlayerInfoManager::GetInstance();
             heroes->ResetHeroInfo();
             b.driver.stepFrames(5);
             heroes->AddHeroInfoDic(
                 {{"Key", "Hero_09"}, {"Level", "1"}, {"State", "Slot"}, {"BattleState", "Battle"}});
             heroes->GetHeroInfo(std::string("Hero_09"))->Set("BattleState", "Die");
         },
         "Squire Tom fell: "},
    };
    for (const Case& c : cases) {
        EventBattle b;
        ASSERT_TRUE(b.driver.execute("drag-hero 1 0.4 0").ok) << b.out.str();
        b.stage->cancelInvoke("CreateEnemySetting");
        b.driver.stepFrames(30);
        ASSERT_EQ(b.told(c.line), 0) << c.name << "\n" << b.out.str();
        c.change(b);
        b.driver.stepFrames(1);
        EXPECT_EQ(b.told(c.line), 1) << c.name << "\n" << b.out.str();
        b.driver.stepFrames(5);
        EXPECT_EQ(b.told(c.line), 1) << c.name << " is told once\n" << b.out.str();
    }
}

} // namespace
