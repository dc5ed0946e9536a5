/*
 * Plays the gold mine, the tower and the crack dungeon through the stage controller, with a real
 * enemy factory in a small test scene. A test enters a mode, runs the step held by the fake cover,
 * lets seconds pass and then reads labels, popups, saved values and the call log. ModeScene holds
 * the shared scene building and popup access, and one fixture for each mode adds its own entry
 * steps. The build must come before any entry, because the stage needs its enemy field, canvas and
 * popup templates. Random draws are scripted where a result depends on them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/flow/csBuffVideoManager.h"
#include "battle/flow/csCrackSceneController.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageManager.h"
#include "battle/units/csCrackSealer.h"
#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopupStandIn.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;
using battle_test::LinkTo;
using Type = csEnemyBase::MonsterType;

std::string Cash(links::CashWallet::CashStateType kind) {
    return csCashItemInfoManager::GetInstance()->GetItemCount_Cash(kind).ToString();
}

/// A mode's scene: the flow fixture with a real enemy factory. The crack's root gets its gate and
/// a cover that notes what it is shown.
template <class Root> class ModeScene : public BattleFlowTest {
protected:
    // Set by Build and owned by the engine's object, so it is null before Build and must not be
    // deleted here.
    csMonsterFactoryController* factory = nullptr;

    void Build(const char* scene, const char* type) {
        BuildScene<Root>(scene, type);
        factory = engine.createObject(csMonsterFactoryController::kObjectName)
                      ->template addComponent<csMonsterFactoryController>();
        csPopupTemplates::RegisterCore(engine);
        factory->mDamageUITransform = engine.createObject("DamageUI");
        stage->mEnemyField = LinkTo<csEnemyField>(factory);
        root->mUICanvasTransform = engine.createObject("Canvas_UI");
        // Calls already scheduled are dropped before the first frame runs, and enemies are deleted
        // after it. A test therefore starts with an empty field, and the enemies it counts come
        // from its own steps.
        stage->cancelInvoke();
        engine.step(1.0f / 60);
        factory->DeleteMonsterAll();
    }
    /// Runs the step waiting behind the fake black cover.
    void CoverIn() {
        // The assertion only leaves this helper, so the calling test goes on after a failure. The
        // step is moved out and the slot cleared before it runs, so a step that shows the cover
        // again can store a new one without it being wiped afterwards.
        ASSERT_TRUE(cover->shown);
        auto shown = std::move(cover->shown);
        cover->shown.clear();
        shown();
    }
    // The result belongs to the popup controller and is null when nothing is shown. Fetch it again
    // after closing a popup rather than keeping the pointer.
    eng::SceneObject* Top() { return root->mPopupController->mCurrentShowedObject.get(); }
    std::string TopName() {
        auto* top = Top();
        return top ? top->name() : std::string("none");
    }
    std::vector<std::string> TopArguments() {
        eng::SceneObject* top = Top();
        csPopupStandIn* standIn = top ? top->template getComponent<csPopupStandIn>() : nullptr;
        return standIn ? standIn->mArguments : std::vector<std::string>();
    }
    // Needs a shown popup. Tests follow it with GoldMineClear or WaveMapEnd, called by hand in
    // place of the result's own callback, and then CoverIn.
    void CloseTop() {
        root->mPopupController->CloseObject(Top(), false);
        engine.step(1.0f / 60);
        engine.step(1.0f / 60);
    }
    // An item's level is kept as an item count under a derived key: "Item_14" is stored as
    // "Item_14_Level".
    static void SetLevel(const char* item, const char* level) {
        csCashItemInfoManager::GetInstance()->SetItemCount(std::string(item) + "_Level",
                                                           BigAmount::Parse(level));
    }
};

// ---- Gold mine ----

class GoldMine : public ModeScene<csMainGameController> {
protected:
    void SetUp() override {
        BattleFlowTest::SetUp();
        Build("SceneBattle", "NormalBattle");
    }
    void Enter(const char* level) {
        // The map is built only in the step behind the cover, so both calls are needed before the
        // mine can be checked.
        stage->SettingMap_GoldMine(level);
        CoverIn();
    }
};

TEST_F(GoldMine, PayByLevelWithTheItemBonusInSinglePrecision) {
    // "Item_14": 15 points at level 1 and 5 more a level.
    struct Case {
        const char* level;
        const char* itemLevel;
        int gold;
    };
    // Item level 3 gives 15 + 2 * 5 = 25 points, which turns 24000 into 30000 at mine level 2.
    // Item level 2 gives 20 points and lands on 28799, one below the exact 28800. Item level 0
    // adds nothing, and mine level 9 pays the same as level 3.
    const Case cases[] = {{"1", "0", 8000},  {"2", "3", 30000}, {"2", "2", 28799},
                          {"3", "0", 60000}, {"9", "0", 60000}, {"1", "1", 9199}};
    // 15 points: 0.15 in single precision times 8000 falls just short of 1200.
    for (const auto& c : cases) {
        SetLevel("Item_14", c.itemLevel);
        EXPECT_EQ(csStageController::GoldMineGold(c.level), c.gold)
            << c.level << " at item level " << c.itemLevel;
    }
}

TEST_F(GoldMine, EnteringByItsKeyBuildsTheMineAndItsRock) {
    stage->InitStage("Map_02_01");
    // Set by hand to stand for a boss still being prepared on the map; entering the mine has to
    // clear it.
    stage->mBossCreating = true;
    Enter("2");
    EXPECT_EQ(stage->mCurrentMapKey, "GoldMine_2");
    EXPECT_EQ(csStageManager::GetCurrentStage(), "GoldMine_2");
    EXPECT_EQ(Value("GoldMineLevel"), "Level_2");
    EXPECT_FALSE(Value("GoldMine_LastEnterTime").empty());
    EXPECT_FALSE(stage->mBossCreating);
    EXPECT_EQ(stage->mTimerLabel->text, "02:00");
    EXPECT_EQ(stage->mTimerNameText->text, "WARNING");
    EXPECT_EQ(stage->mMapObj->name(), "Cave");
    EXPECT_EQ(factory->GetMonsterType(Type::MonsterType_Gold_Mine).size(), 1u);
    // The mine holds its single rock, so the normal map's repeating spawn must not be running.
    EXPECT_FALSE(stage->isInvoking("CreateEnemySetting"));
    EXPECT_NE(std::find(log.begin(), log.end(), "info.name Gold Mine"), log.end());
}

TEST_F(GoldMine, ABossFightLeftForTheMineTakesItsTimerAlong) {
    stage->InitStage("Map_02_01");
    bool timedOut = false;
    // The flag is combined with "or", so a later call with false cannot hide an earlier time-out.
    // Entering the mine must cancel this timer without reporting that it ran out.
    stage->mStageInfoBase->SetTargetMonster(nullptr, 60, [&](bool out) { timedOut = timedOut || out; });
    Enter("1");
    EXPECT_NE(std::find(log.begin(), log.end(), "info.cancel"), log.end());
    // A false result means there was nothing left to cancel.
    EXPECT_FALSE(stage->mStageInfoBase->CancelTimer()) << "no boss timer runs in the mine";
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stage->mCurrentMapKey, "GoldMine_1");
}

TEST_F(GoldMine, TheCountdownFailsExactlyAtItsLimitAndALateKillPaysNothing) {
    stage->InitStage("Map_02_01");
    Enter("1");
    Seconds(1);
    EXPECT_EQ(stage->mTimerLabel->text, "01:59");
    // 1 + 118 = 119 seconds have now passed of the 120, so exactly one tick is left and the
    // failure must not have happened yet.
    Seconds(118);
    EXPECT_EQ(stage->mTimerLabel->text, "00:01");
    EXPECT_FALSE(stage->mGoldMineTimeOver);
    Seconds(1);
    EXPECT_EQ(stage->mTimerLabel->text, "00:00");
    EXPECT_TRUE(stage->mGoldMineTimeOver);
    EXPECT_FALSE(stage->isInvoking("GoldMineTimeRefresh"));
    EXPECT_NE(TopName().find("Popup_DungeonFail"), std::string::npos);
    EXPECT_EQ(TopArguments().at(1), "Time is up");

    // The rock is still on the field after the time is up, so it can be killed late. Taking one
    // more than its full health makes sure that it is dead, and the gold must still stay at 0.
    auto* rock = factory->GetMonsterType(Type::MonsterType_Gold_Mine).front().get();
    rock->SubHp(rock->GetMaxHP() + 1);
    stage->EnemyDie(rock->gameObject());
    EXPECT_EQ(Cash(links::CashWallet::CashStateType_GOLD), "0");

    // The result's callback leaves for the recent normal stage.
    CloseTop();
    stage->GoldMineClear();
    CoverIn();
    EXPECT_EQ(stage->mCurrentMapKey, "Map_02_01");
    // Leaving resets the flag; if it stayed set, the next visit would begin as already failed.
    EXPECT_FALSE(stage->mGoldMineTimeOver);
    EXPECT_EQ(factory->GetMonsterType(Type::MonsterType_Gold_Mine).size(), 0u);
}

TEST_F(GoldMine, AKilledRockPaysWithTheGoldBuffAndTheDialogShowsTheUnbuffedGold) {
    // Level 3 is worth 25 points, so mine level 2 gives 24000 * 1.25 = 30000. The buff applies on
    // top, 30000 * 1.2 = 36000, and that is what reaches the wallet.
    SetLevel("Item_14", "3");
    csBuffVideoManager::GetInstance()->StartBuff(links::VideoBuffs::VideoBuff_GOLD); // 20 %
    Enter("2");
    Seconds(10);
    auto* rock = factory->GetMonsterType(Type::MonsterType_Gold_Mine).front().get();
    rock->SubHp(rock->GetMaxHP() + 1);
    stage->EnemyDie(rock->gameObject());
    EXPECT_EQ(Cash(links::CashWallet::CashStateType_GOLD), "36000");
    EXPECT_NE(TopName().find("Popup_GoldMineClear"), std::string::npos);
    EXPECT_EQ(TopArguments().at(2), "30000G");
    EXPECT_FALSE(stage->isInvoking("GoldMineTimeRefresh"));
    // The kill stops the countdown and sets the count back from 10 to 0.
    EXPECT_EQ(stage->mIngTimer, 0);
    // The broken rock stays until the mine is left.
    EXPECT_EQ(factory->GetMonsterCount(), 1);
    CloseTop();
    stage->GoldMineClear();
    CoverIn();
    EXPECT_EQ(stage->mCurrentMapKey, csStageManager::GetRecentNormalStage());
    EXPECT_EQ(factory->GetMonsterType(Type::MonsterType_Gold_Mine).size(), 0u);
}

// ---- Tower ----

class Tower : public ModeScene<csMainGameController> {
protected:
    void SetUp() override {
        BattleFlowTest::SetUp();
        Build("SceneBattle", "NormalBattle");
        // A normal map is entered first, so that the tower is reached from a real stage and there
        // is a current stage that the run must leave alone.
        stage->InitStage("Map_02_01");
    }
    void Enter() {
        stage->EnterCastleBattle();
        CoverIn();
    }
    // Null when no castle stands, which the tests use to tell that the tower has been left.
    csEnemyBase* Castle() {
        auto castles = factory->GetMonsterType(Type::MonsterType_Castle);
        return castles.empty() ? nullptr : castles.front().get();
    }
    void FellCastle() {
        // The pointer is fetched anew on each call because a fallen castle is replaced by the next
        // wave's. Do not use it after EnemyDie.
        auto* castle = Castle();
        ASSERT_NE(castle, nullptr);
        castle->SubHp(castle->GetMaxHP() + 1);
        stage->EnemyDie(castle->gameObject());
        engine.step(1.0f / 60);
    }
    static std::string WaveCell(int wave, const char* column) {
        // The results are dereferenced unchecked, so the wave row and the column must both exist
        // in the table.
        return *csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Wave,
                                                                std::to_string(wave), column);
    }
};

TEST_F(Tower, AFreshRunPlaysWaveOneWithTwoMinutes) {
    Enter();
    EXPECT_EQ(stage->mCurrentMapKey, "Tower");
    EXPECT_TRUE(stage->mIsWaveStage);
    EXPECT_EQ(stage->mTimerLabel->text, "02:00");
    EXPECT_EQ(stage->mMapObj->name(), "Kingdom");
    EXPECT_NE(Castle(), nullptr);
    EXPECT_TRUE(stage->isInvoking("CastleTimeRefresh"));
    EXPECT_NE(std::find(log.begin(), log.end(), "info.name Tower 1F"), log.end());
    // The run never saves "Tower" as the current stage.
    EXPECT_EQ(csStageManager::GetCurrentStage(), "Map_02_01");
}

TEST_F(Tower, EachFallenCastlePaysItsWaveAndBuildsTheNextWithoutTouchingTheClock) {
    // Progress is saved as a prefixed number, so these two values make the run resume at wave 3
    // with 4 gems already earned. No honor is set, so that total starts from zero.
    SetValue("WaveStage", "Wave_3");
    SetValue("WaveGetGem", "Count_4");
    Enter();
    Seconds(7);
    ASSERT_EQ(stage->mIngTimer, 7);
    FellCastle();
    EXPECT_EQ(Value("WaveStage"), "Wave_4");
    // The gems of the fallen wave, row 3, are added to the 4 from before. The castle's health
    // below comes from row 4, the wave that is about to be played.
    EXPECT_EQ(Value("WaveGetGem"), "Count_" + std::to_string(4 + std::stoi(WaveCell(3, "Gem"))));
    EXPECT_EQ(Value("WaveGetHonor"), "Count_" + WaveCell(3, "Honor"));
    EXPECT_EQ(Value("CastleCurrentHp"), "Hp_" + WaveCell(4, "Hp"));
    EXPECT_EQ(stage->mCurrentWaveInfo,
              *csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Wave, "4"));
    // All waves share one countdown, so building the next castle must not give any time back.
    EXPECT_EQ(stage->mIngTimer, 7);
    EXPECT_FALSE(stage->mCastleDestroy);
    EXPECT_NE(Castle(), nullptr);
    // Counts the log entries instead of just finding one, so that announcing the new floor twice
    // would fail.
    EXPECT_EQ(std::count(log.begin(), log.end(), "info.name Tower 4F"), 1);
}

TEST_F(Tower, TheLastWaveEndsTheRunAtTheNextTickAfterItsMessage) {
    SetValue("WaveStage", "Wave_35");
    Enter();
    // The castle falls well before the limit, so a count that stands at kTowerTime further down
    // can only come from the message's button and not from time passing.
    Seconds(30);
    FellCastle();
    EXPECT_EQ(Value("WaveStageAllClear"), "Y");
    // There is no wave 36, so the saved wave stays at the last one and the separate flag records
    // the full clear.
    EXPECT_EQ(Value("WaveStage"), "Wave_35");
    EXPECT_NE(TopName().find("Popup_MessageDefault"), std::string::npos);
    // Its button closes it and sends "WaveComplete": the count is at the limit.
    Top()->getComponent<csPopupBase>()->ButtonActionEscape();
    engine.step(1.0f / 60);
    EXPECT_EQ(stage->mIngTimer, csStageController::kTowerTime);
    Seconds(1);
    // The next tick passes the limit and still ends the run, showing no negative time.
    EXPECT_EQ(stage->mTimerLabel->text, "00:00");
    EXPECT_FALSE(stage->isInvoking("CastleTimeRefresh"));
    EXPECT_EQ(stage->mIngTimer, 0);
    EXPECT_NE(TopName().find("Popup_Tower"), std::string::npos);
    EXPECT_EQ(TopArguments(), std::vector<std::string>{"False"});
}

TEST_F(Tower, GivingUpOrRunningOutEndsTheRunAndTheTreeShowsTheTowerResult) {
    struct Case {
        bool tree, giveUp;
        int seconds;
    };
    // Giving up ends the run at the next tick, hence 1 second, while the others wait the full 120.
    // The passes share one scene, so each has to get back to the map before the next one enters.
    for (const Case c :
         {Case{false, true, 1}, Case{false, false, 120}, Case{true, false, 120}, Case{true, true, 1}}) {
        SCOPED_TRACE(std::to_string(c.tree) + " " + std::to_string(c.giveUp));
        stage->mChristmasTree = c.tree;
        Enter();
        if (c.giveUp) stage->TowerGiveUp();
        // Stops half a second before the deciding tick to show that the countdown still runs, then
        // crosses it. This catches a run that ends a second early as well as one that ends late.
        Seconds(static_cast<float>(c.seconds) - 0.5f);
        EXPECT_TRUE(stage->isInvoking("CastleTimeRefresh"));
        Seconds(0.5f);
        EXPECT_FALSE(stage->isInvoking("CastleTimeRefresh"));
        EXPECT_EQ(stage->mTimerLabel->text, "00:00");
        ASSERT_NE(TopName().find("Popup_Tower"), std::string::npos);
        EXPECT_EQ(TopArguments(), std::vector<std::string>{c.tree ? "True" : "False"});
        // The result's end button takes the player back to the map.
        CloseTop();
        stage->WaveMapEnd();
        EXPECT_FALSE(stage->mIsWaveStage);
        CoverIn();
        EXPECT_EQ(stage->mCurrentMapKey, "Map_02_01");
        EXPECT_EQ(Castle(), nullptr);
    }
}

TEST_F(Tower, TheEndGoesBackToTheMapLeftOrTheMapChosenOnGivingUp) {
    struct Case {
        const char* ago;
        const char* giveUp;
        const char* changeMap;
        const char* state;
        const char* mapNumber;
    };
    // The state index is the number left, and the map number is one higher: "Number_2" gives
    // "MapState_2" and "Number_3". "Number_10" goes back to map 0. With the give-up state "Y" the
    // chosen "Map_4" is used and the number left is ignored.
    const Case cases[] = {{"Number_10", "N", "", "MapState_0", "Number_1"},
                          {"Number_2", "", "", "MapState_2", "Number_3"},
                          {"Number_11", "Y", "Map_4", "MapState_4", "Number_5"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.ago);
        SetValue("AgoMapNumber", c.ago);
        SetValue("WaveGiveUpState", c.giveUp);
        SetValue("WaveGiveUpChangeMap", c.changeMap);
        Enter();
        stage->WaveMapEnd();
        EXPECT_EQ(Value(c.state), "Battle");
        EXPECT_EQ(Value("MapNumber"), c.mapNumber);
        EXPECT_EQ(Value("StageNumber"), "Number_1");
        EXPECT_EQ(Value("MapState_11"), "Ready");
        // The choice is used up by this end; if it stayed "Y", the next run would go to the same
        // chosen map again.
        EXPECT_EQ(Value("WaveGiveUpState"), "N");
        CoverIn();
        EXPECT_TRUE(stage->isInvoking("CreateEnemySetting"));
    }
}

// ---- Crack dungeon ----

struct FakeCrackCover : eng::Component, csCrackCover {
    // Holds one line of text for each ShowCover call, oldest first, so tests can compare the whole
    // history or just look at back().
    std::vector<std::string> shown;
    std::string name;
    void SetCrackName(const std::string& crackName) override { name = crackName; }
    void ShowCover(const std::string& key, const std::string& type, bool shop, int warning,
                   int stageNumber) override {
        // A call reads like "Crack_01_01 Clear shop hazard 1 stage 2". The word " shop" is there
        // only when the shop is offered, and the shop test searches for it.
        shown.push_back(key + " " + type + (shop ? " shop" : "") + " hazard " + std::to_string(warning) +
                        " stage " + std::to_string(stageNumber));
    }
};

class Crack : public ModeScene<csCrackSceneController> {
protected:
    FakeCrackCover* crackCover = nullptr;
    csCrackSealer* gate = nullptr;
    std::vector<std::pair<int, std::string>> hazards; // (second of the stage, template)

    void SetUp() override {
        BattleFlowTest::SetUp();
        // These templates replace the hazards' looks with plain objects and note each creation.
        // The stage is read when a hazard is created, not here, so they can be registered before
        // the scene is built.
        for (const char* name : {"CrackUnstable_1", "CrackUnstable_2", "CrackUnstable_3"})
            engine.registerTemplate(std::string("Prefabs/etc/") + name,
                                    [this, name](eng::Engine& e, eng::SceneObject* parent) {
                                        hazards.emplace_back(stage->mIngTimer, name);
                                        return e.createObject(name, parent);
                                    });
        Build("SceneCrack", "CrackBattle");
        // The cast holds because Build was run for this fixture's root type,
        // csCrackSceneController.
        auto* crack = static_cast<csCrackSceneController*>(root);
        crackCover = root->gameObject()->addComponent<FakeCrackCover>();
        crack->mCrackCoverController = LinkTo<csCrackCover>(crackCover);
        gate = engine.createObject("CrackSealer")->addComponent<csCrackSealer>();
        root->mCrackSealer = gate;
        // The run's start, now that the scene has its gate and cover.
        stage->mCrackStageLev = 1;
        stage->InitStage("Crack_01_01");
    }
    /// The stage as the cover's end starts it, with the hazard kind given; the spawn is stopped so
    /// that only the countdown draws.
    void StartStage(int hazard) {
        stage->mCrackWarningTypeIndex = hazard;
        stage->StartCrackWave();
        stage->cancelInvoke("CreateCrackEnemySetting");
        // Drops what earlier stages recorded, so the seconds collected from here on belong to this
        // stage alone.
        hazards.clear();
    }
    std::vector<int> HazardSeconds() {
        std::vector<int> seconds;
        for (const auto& [second, name] : hazards)
            seconds.push_back(second);
        return seconds;
    }
    int Bosses() { return static_cast<int>(factory->GetMonsterType(Type::MonsterType_Boss).size()); }
};

TEST_F(Crack, TheRunStartsOnTheCoverWithTheGateAndNoNormalSpawn) {
    // The hazard kind is drawn at random when the run starts, so the expected text is put together
    // from the stage's own field. The other parts are fixed.
    EXPECT_EQ(crackCover->shown,
              std::vector<std::string>{"Crack_01_01 Start_In hazard " +
                                       std::to_string(stage->mCrackWarningTypeIndex) + " stage 0"});
    EXPECT_EQ(crackCover->name, "Crack of Ashes");
    EXPECT_EQ(gate->mHp, 200);
    EXPECT_EQ(stage->mSealer.get(), gate);
    EXPECT_EQ(stage->mMagic_Dmg_ReduceLabel->text, "20%");
    EXPECT_EQ(stage->mNormal_Dmg_ReduceLabel->text, "0%");
    // The countdown waits for the cover: nothing ticks until the "StartNextWave" message arrives.
    EXPECT_FALSE(stage->isInvoking("CrackDungeonTimeRefresh"));
    root->Listener("StartNextWave");
    EXPECT_EQ(stage->mTimerLabel->text, "01:00");
    EXPECT_TRUE(stage->isInvoking("CrackDungeonTimeRefresh"));
    Seconds(3.5f);
    EXPECT_GE(factory->GetMonsterCount(), 3);
    EXPECT_FALSE(stage->isInvoking("CreateEnemySetting"));
}

TEST_F(Crack, EveryStageHasThreeBossesAndEndsExactlyAtSixtySeconds) {
    StartStage(0);
    std::vector<int> bossAt;
    for (int second = 1; second <= 59; ++second) {
        // A boss is noticed by the count rising within one second. This works because nothing
        // kills enemies here, so an arrival is never hidden by a death.
        const int before = Bosses();
        Seconds(1);
        if (Bosses() > before) bossAt.push_back(second);
        if (second == 1) {
            EXPECT_EQ(stage->mTimerLabel->text, "00:59");
        }
    }
    EXPECT_EQ(bossAt, (std::vector<int>{15, 30, 45}));
    EXPECT_EQ(stage->mTimerLabel->text, "00:01");
    EXPECT_EQ(stage->mCrackStageLev, 1);
    Seconds(1);
    EXPECT_EQ(stage->mTimerLabel->text, "00:00");
    EXPECT_EQ(stage->mCrackStageLev, 2);
    EXPECT_EQ(stage->mIngTimer, 0);
    // The boss moment is back at its first value; left at a later one, the next stage would miss
    // its early bosses.
    EXPECT_EQ(stage->mCrackBossCreateTime, 15);
    EXPECT_FALSE(stage->isInvoking("CrackDungeonTimeRefresh"));
    EXPECT_EQ(factory->GetMonsterCount(), 0);
    EXPECT_EQ(stage->mCurrentMapKey, "Crack_01_02");
    EXPECT_NE(std::find(log.begin(), log.end(), "info.name Crack of Ashes[2/5]"), log.end());
    // The cover is still given the key of the stage just cleared, although the current key has
    // moved on to "Crack_01_02". The first 24 characters stop before the hazard kind, which is
    // random.
    EXPECT_EQ(crackCover->shown.back().substr(0, 24), "Crack_01_01 Clear hazard");
}

TEST_F(Crack, ACountPushedPastTheLimitStillEndsTheStageWithoutNegativeTime) {
    StartStage(0);
    // The tick takes the count from 70 to 71 and never meets 60 exactly, so the end has to be a
    // "reached or passed" check. The label must be held at zero as well.
    stage->mIngTimer = 70;
    Seconds(1);
    EXPECT_EQ(stage->mTimerLabel->text, "00:00");
    EXPECT_EQ(stage->mCrackStageLev, 2);
}

TEST_F(Crack, HazardsFollowTheirKindFromThirtySecondsInTheFirstStage) {
    // The first stage: kind 1 from 30 s. Each later stage's first moment comes from the kind
    // drawn at the end of the one before (an integer below 20, then the kind).
    StartStage(1);
    // Stops half a second before the stage ends, so the recorded hazards can be read before the
    // draw for the next kind.
    Seconds(59.5f);
    EXPECT_EQ(HazardSeconds(), (std::vector<int>{30, 40, 50}));
    for (const auto& [second, name] : hazards)
        EXPECT_EQ(name, "CrackUnstable_1");
    struct Next {
        int kind;
        std::vector<int> seconds;
    };
    // Kind 1 repeats every 10 seconds, kinds 2 and 3 every 20. Nothing rises at 60, because the
    // stage ends there.
    for (const Next& next :
         {Next{1, {10, 20, 30, 40, 50}}, Next{2, {20, 40}}, Next{3, {20, 40}}, Next{0, {}}}) {
        SCOPED_TRACE(next.kind);
        // A first draw of 19 is below 20, so a second draw picks the kind. A first draw of 20
        // means no hazard, and since no kind is drawn then, one number is enough.
        engine.random().scriptInts(next.kind == 0 ? std::vector<int>{20} : std::vector<int>{19, next.kind});
        Seconds(0.5f); // the stage ends and draws the next kind
        ASSERT_EQ(stage->mCrackWarningTypeIndex, next.kind);
        StartStage(next.kind);
        Seconds(59.5f);
        EXPECT_EQ(HazardSeconds(), next.seconds);
        for (const auto& [second, name] : hazards)
            EXPECT_EQ(name, "CrackUnstable_" + std::to_string(next.kind));
    }
}

TEST_F(Crack, KindsOneAndThreeRiseAnywhereOnTheFieldAndKindTwoInTheMiddle) {
    for (int kind : {1, 2, 3}) {
        stage->mCrackWarningTypeIndex = kind;
        // With the count at 0 and the moment at 1, a single tick raises the hazard. The tick is
        // called directly and its repeat cancelled, so no second hazard can appear.
        stage->mCrackUnstableCreateTime = 1;
        stage->mIngTimer = 0;
        engine.random().scriptFloats({1.4f});
        stage->CrackDungeonTimeRefresh();
        stage->cancelInvoke("CrackDungeonTimeRefresh");
        auto* hazard = engine.find("CrackUnstable_" + std::to_string(kind));
        ASSERT_NE(hazard, nullptr);
        EXPECT_FLOAT_EQ(hazard->position().x, kind == 2 ? 0.0f : 1.4f);
        EXPECT_FLOAT_EQ(hazard->position().y, 0.0f);
        engine.destroy(hazard);
        engine.step(1.0f / 60);
    }
}

TEST_F(Crack, EachStageRaisesTheResistancesOfItsCrack) {
    struct Case {
        const char* key;
        int stageJustPlayed;
        int normal, magic;
    };
    // The first crack starts at 0 and 20 percent and stands at 10 and 30 once its first stage is
    // played. The third crack is 20 and 40 higher at the same point. From the fifth crack's fourth
    // stage the values are 65 and 125, so magic resistance may pass 100.
    const Case cases[] = {
        {"Crack_03_01", 1, 30, 70}, {"Crack_05_04", 4, 65, 125}, {"Crack_01_01", 1, 10, 30}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        stage->mCurrentMapKey = c.key;
        stage->mCrackStageLev = c.stageJustPlayed;
        stage->ClearCrackDungeon();
        EXPECT_EQ(stage->Get_Normal_Dmg_Reduce(), c.normal);
        EXPECT_EQ(stage->Get_Magic_Dmg_Reduce(), c.magic);
        EXPECT_EQ(stage->mNormal_Dmg_ReduceLabel->text, std::to_string(c.normal) + "%");
    }
}

TEST_F(Crack, TheShopIsOfferedAfterTheThirdStageOnceADayForTheCrack) {
    // The third crack is index 2 to the choice screen and to the day's reset.
    const auto playRun = [this](int crack = 3) {
        bool offered = false;
        // ClearCrackDungeon works from the key, the map row and the stage number, so the three are
        // set together for each stage. The fourth stage is played too, to show that the offer does
        // not come again after the third.
        for (int played = 1; played <= 4; ++played) {
            stage->mCurrentMapKey = "Crack_0" + std::to_string(crack) + "_0" + std::to_string(played);
            stage->mCurrentMapInfo = *csTableInfoManager::GetInstance()->GetTableData(
                csTableInfoManager::TABLEKEY_StageLevel_Crack, stage->mCurrentMapKey);
            stage->mCrackStageLev = played;
            stage->ClearCrackDungeon();
            const bool now = crackCover->shown.back().find(" shop") != std::string::npos;
            EXPECT_TRUE(!now || played == 3) << played;
            offered = offered || now;
        }
        return offered;
    };
    EXPECT_TRUE(playRun());
    EXPECT_EQ(Value("IsShowCrackShop_2"), "Y");
    // The offer is remembered by the crack's index and not by its stage key, so this second form
    // must stay unused.
    EXPECT_EQ(Value("IsShowCrackShop_Crack_03_03"), "");
    EXPECT_FALSE(playRun());
    // Another crack has its own offer.
    EXPECT_TRUE(playRun(1));
    EXPECT_EQ(Value("IsShowCrackShop_0"), "Y");
    // A new day clears the mark, and the same crack may offer its shop again.
    csZavikTimeSyncManager::GetInstance()->OnNewDay();
    EXPECT_EQ(Value("IsShowCrackShop_2"), "");
    EXPECT_TRUE(playRun());
}

TEST_F(Crack, EveryCrackPlaysFiveStagesOfRowsThatStepUpFromTheCrackBefore) {
    auto* tables = csTableInfoManager::GetInstance();
    const auto* monsters = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_Monster);
    ASSERT_NE(monsters, nullptr);
    const auto cell = [](const csTableRow* row, const char* column) {
        const std::string* text = row ? row->Find(column) : nullptr;
        return text ? *text : std::string();
    };
    // Not reset between cracks, so the first stage of a crack must also be stronger than the last
    // stage of the one before.
    float lastLevel = 0;
    for (int crack = 1; crack <= 5; ++crack) {
        std::string key = "Crack_0" + std::to_string(crack) + "_01";
        for (int played = 1; played <= 5; ++played) {
            SCOPED_TRACE(key);
            const csTableRow* row = tables->GetTableData(csTableInfoManager::TABLEKEY_StageLevel_Crack, key);
            ASSERT_NE(row, nullptr);
            EXPECT_EQ(cell(row, "SubName"), std::to_string(crack) + "-" + std::to_string(played));
            std::string enemies =
                cell(row, "MonsterComing") + "_" + cell(row, "BossComing") + "_" + cell(row, "ActBoss");
            // The three cells are joined with "_" and split again, and each name must be a row of
            // the monster table. An empty cell gives an empty name, which is looked up like the
            // others. For the last name the length runs past the end, and substr cuts it there.
            for (std::size_t at = 0; at != std::string::npos;) {
                const auto next = enemies.find('_', at);
                EXPECT_NE(monsters->Find(enemies.substr(at, next - at)), nullptr)
                    << enemies.substr(at, next - at);
                at = next == std::string::npos ? next : next + 1;
            }
            const float level = std::stof(cell(row, "MonsterLevel"));
            EXPECT_GT(level, lastLevel);
            lastLevel = level;
            const csTableRow* gate = tables->GetTableData(csTableInfoManager::TABLEKEY_Crack_Dungeon, key);
            EXPECT_GT(std::stoi(cell(gate, "Sealer_Hp")), 0);
            EXPECT_FALSE(cell(gate, "Reward_Gem_Count").empty());
            // The walk follows the table's own links, so a broken chain shows up as a missing row.
            // After the fifth stage the link must read "NONE".
            key = cell(row, "NextStage");
        }
        EXPECT_EQ(key, "NONE");
    }
}

TEST_F(Crack, TheFifthStagePaysRainbowGemsWithinItsRangeAndMemoriesByChance) {
    // "Crack_01_05": 10-20 rainbow gems, 1 memory item at 30 %.
    struct Case {
        int gemDraw;
        float memoryDraw;
        const char* gems;
        const char* memories;
    };
    // Gem draws outside the range end at its limits: 99 pays 20 and -5 pays 10. The memory item is
    // given up to and including 30, so 30.0 pays and 30.5 does not.
    const Case cases[] = {
        {10, 30.0f, "10", "1"}, {20, 30.5f, "20", "0"}, {99, 0.0f, "20", "1"}, {-5, 100.0f, "10", "0"}};
    int total = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.gemDraw);
        stage->mCurrentMapKey = "Crack_01_05";
        stage->mCrackStageLev = 5;
        engine.random().scriptInts({c.gemDraw});
        engine.random().scriptFloats({c.memoryDraw});
        const BigAmount memoriesBefore = csCashItemInfoManager::GetInstance()->GetItemCount("Memory_Unknown");
        stage->ClearCrackDungeon();
        // The wallet keeps its gems between the cases, so it is compared with a running sum of 10,
        // 30, 50 and 60. Memories are compared by difference instead.
        total += std::stoi(c.gems);
        EXPECT_EQ(Cash(links::CashWallet::CashStateType_RAINBOW_GEM), std::to_string(total));
        EXPECT_EQ((csCashItemInfoManager::GetInstance()->GetItemCount("Memory_Unknown") - memoriesBefore)
                      .ToString(),
                  c.memories);
        ASSERT_NE(TopName().find("Popup_Crack_Clear"), std::string::npos);
        EXPECT_EQ(TopArguments(), (std::vector<std::string>{"Crack_01_05", c.gems, c.memories}));
        root->mPopupController->CloseObject(Top(), false);
        engine.step(1.0f / 60);
    }
}

TEST_F(Crack, TheGateFallingStopsTheRunAtOnce) {
    StartStage(0);
    // StartStage has stopped the spawn, so it is started again here. Otherwise the check that the
    // gate's fall stops it would pass without proving anything.
    stage->Spawns().CreateCrackEnemySetting();
    Seconds(40);
    const int enemies = factory->GetMonsterCount();
    // Gives the gate a single point of health, so the next hit brings it down.
    gate->SetGateInfo(1);
    gate->SubHp(1);
    EXPECT_FALSE(stage->isInvoking("CrackDungeonTimeRefresh"));
    EXPECT_FALSE(stage->isInvoking("CreateCrackEnemySetting"));
    EXPECT_NE(TopName().find("Popup_Crack_Fail"), std::string::npos);
    // The enemies stay on the field when the run fails, unlike at the end of a stage, which clears
    // them.
    EXPECT_EQ(factory->GetMonsterCount(), enemies);
}

TEST_F(Crack, TheMovementTagReturnsToTheTownMapOnlyOnceTheRunIsLeft) {
    auto* crack = static_cast<csCrackSceneController*>(root);
    engine.registerScene("SceneHouse", [](eng::Engine& e) { e.createObject("Town"); });
    SetValue("AgoMapNumber", "Number_7");
    // While the run is still on, the message must change nothing. MoveHouseScene ends the run, and
    // only then does the same message write the map.
    crack->Listener("MoveMent");
    EXPECT_EQ(Value("MapState_0"), "");
    crack->MoveHouseScene();
    EXPECT_FALSE(crack->mIsPlayCrackDungeon);
    struct Case {
        const char* ago;
        const char* state;
        const char* number;
    };
    // Numbers 7 and 34 lead back to map 0, while 3 and 35 keep their own index, with the map
    // number one higher.
    for (const Case& c :
         {Case{"Number_7", "MapState_0", "Number_1"}, Case{"Number_3", "MapState_3", "Number_4"},
          Case{"Number_34", "MapState_0", "Number_1"}, Case{"Number_35", "MapState_35", "Number_36"}}) {
        SetValue("AgoMapNumber", c.ago);
        // Cleared first because "MapState_0" is expected in two cases, and the value from the
        // earlier one would let the later one pass unproven.
        SetValue(c.state, "");
        crack->Listener("MoveMent");
        EXPECT_EQ(Value(c.state), "Battle") << c.ago;
        EXPECT_EQ(Value("MapNumber"), c.number);
        EXPECT_EQ(Value("StageNumber"), "Number_1");
    }
}

} // namespace
