/*
 * Drives the spawn schedule with a bare component as its stage, so timers, cap, keys and modes can
 * be tried without a battle scene. The schedule reads the stage's values through a callback and
 * places monsters through the factory, while the component's named timers call back into the
 * schedule. Tests either arm a timer and let time pass or call a schedule method directly, then
 * count what the factory lists.
 */
#include <gtest/gtest.h>

#include <memory>

#include "battle/flow/csEnemySpawnSchedule.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "tests/battle/BattleTestSupport.h"

namespace {

using Type = csEnemyBase::MonsterType;

// The stage side of the schedule: its timers are this component's.
class Stage : public eng::Component {
public:
    // Declared before the schedule, so it is built first and destroyed last; the callback reads it
    // through this. A change made by a test is seen the next time the schedule asks.
    csEnemySpawnSchedule::StageValues values;
    std::unique_ptr<csEnemySpawnSchedule> schedule =
        std::make_unique<csEnemySpawnSchedule>(*this, [this] { return values; });
};

struct Spawns : battletest::Field {
    csMonsterFactoryController* factory = engine.createObject(csMonsterFactoryController::kObjectName)
                                              ->addComponent<csMonsterFactoryController>();
    Stage* stage = engine.createObject("StageController")->addComponent<Stage>();

    explicit Spawns(const std::string& key = "Map_01_01", int maxCount = 5) {
        factory->mDamageUITransform = engine.createObject("DamageUI");
        stage->values.mCurrentMapKey = key;
        stage->values.mEnemyKey = {"Monster01", "Monster02"};
        stage->values.mMaxCount = maxCount;
        stage->values.mEnemyCreateTime = 3;
    }
    // As a normal stage start arms it.
    void StartNormal() { stage->invoke(csEnemySpawnSchedule::kCreateEnemySetting, 3); }
    int Count() { return factory->GetMonsterCount(); }
};

TEST(csEnemySpawnSchedule, FirstAtThreeSecondsThenEveryThree) {
    Spawns s;
    s.StartNormal();
    // Stops 0.1 s short of the first spawn; the later checks land 0.1 s past 3, 6 and 9 s, so
    // small timing errors do not matter.
    s.Seconds(2.9f);
    EXPECT_EQ(s.Count(), 0);
    s.Seconds(0.2f);
    EXPECT_EQ(s.Count(), 1);
    s.Seconds(3);
    EXPECT_EQ(s.Count(), 2);
    s.Seconds(3);
    EXPECT_EQ(s.Count(), 3);
}

TEST(csEnemySpawnSchedule, TheCapCountsDyingEnemiesAndTheOre) {
    Spawns s("Map_01_01", 3);
    s.factory->CreateOre("Map_01_01");
    s.StartNormal();
    // The ore takes one of the three places, so the spawns at 3 and 6 s already fill the list.
    s.Seconds(6.1f);
    ASSERT_EQ(s.Count(), 3);
    s.Seconds(3);
    EXPECT_EQ(s.Count(), 3);
    EXPECT_FALSE(s.stage->isInvoking(csEnemySpawnSchedule::kCreateEnemySetting)); // stopped at the cap
    auto enemies = s.factory->GetMonsterType(Type::MonsterType_Normal);
    enemies[0]->Die(false);
    // Three are listed, one of them dying, so a cap of 4 leaves room for a single spawn. Die alone
    // frees no place.
    s.stage->values.mMaxCount = 4;
    s.stage->schedule->CreateEnemySetting(); // as the next death re-arms it
    EXPECT_EQ(s.Count(), 4);
    s.stage->schedule->CreateEnemySetting();
    EXPECT_EQ(s.Count(), 4); // the dying one still counts
    s.Seconds(0.6f);         // until its death clip has removed it
    EXPECT_EQ(s.Count(), 3);
    s.stage->schedule->CreateEnemySetting();
    EXPECT_EQ(s.Count(), 4);
}

TEST(csEnemySpawnSchedule, NoSpawnWhileABossIsListed) {
    Spawns s;
    auto* boss = s.factory->CreateMonster("Map_01_01", Type::MonsterType_Boss, "Boss01", 1);
    s.StartNormal();
    s.Seconds(10);
    EXPECT_EQ(s.Count(), 1);
    // No frame runs after Die, so the boss is still on the factory's list at the next call.
    boss->Die(false);
    s.stage->schedule->CreateEnemySetting();
    EXPECT_EQ(s.Count(), 1); // a dead boss still listed holds the spawns too
}

TEST(csEnemySpawnSchedule, TheKeyIsPickedUniformlyFromTheStageList) {
    Spawns s;
    // The key draw is an index: 1 gives Monster02 for the first spawn, 0 gives Monster01 for the
    // second.
    s.engine.random().scriptInts({1, 0, 0, 1});
    for (int i = 0; i < 2; ++i)
        s.stage->schedule->CreateEnemySetting();
    auto listed = s.factory->GetMonsterAll();
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0]->mEnemyKey, "Monster02");
    EXPECT_EQ(listed[1]->mEnemyKey, "Monster01");
}

TEST(csEnemySpawnSchedule, ADataErrorSkipsTheSpawnAndTheScheduleGoesOn) {
    Spawns s;
    s.stage->values.mEnemyKey = {"Monster99"};
    s.StartNormal();
    s.Seconds(3.1f);
    EXPECT_EQ(s.Count(), 0);
    EXPECT_TRUE(s.Logged("Error"));
    EXPECT_TRUE(s.stage->isInvoking(csEnemySpawnSchedule::kCreateEnemySetting));
    // The timer is not armed again by hand: the tick at 6 s reads the new key by itself.
    s.stage->values.mEnemyKey = {"Monster01"};
    s.Seconds(3);
    EXPECT_EQ(s.Count(), 1);
    s.stage->values.mEnemyKey.clear();
    s.Seconds(3);
    EXPECT_EQ(s.Count(), 1);
    EXPECT_TRUE(s.stage->isInvoking(csEnemySpawnSchedule::kCreateEnemySetting));
}

TEST(csEnemySpawnSchedule, CrackStagesSpawnEverySecondWithNoCap) {
    Spawns s("Crack_01_01", 2);
    s.engine.registerTemplate("Prefabs/skill/Dark_Aura", [](eng::Engine& e, eng::SceneObject* parent) {
        return e.createObject("Dark_Aura", parent);
    });
    s.stage->values.mEnemyCreateTime = 1;
    // With no delay the spawns fall at 0, 1, 2, 3 and 4 s: five in 4.5 s, though the cap is set to
    // 2.
    s.stage->invoke(csEnemySpawnSchedule::kCreateCrackEnemySetting, 0);
    s.Seconds(4.5f);
    EXPECT_EQ(s.Count(), 5);
}

TEST(csEnemySpawnSchedule, TheCrackTutorialOpensOncePerPlayer) {
    Spawns s("Map_01_01");
    s.stage->schedule->CreateCrackEnemySetting(); // in any mode, but no spawn outside a crack
    EXPECT_EQ(s.Count(), 0);
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("IsShowCrackIngameTutorial"), "Y");
    s.stage->values.mEnemyKey.clear();
    // Reset so that a second write of the flag would show.
    csPlayerSecure::GetInstance()->SetString("IsShowCrackIngameTutorial", "");
    s.stage->schedule->CreateCrackEnemySetting(); // no keys: nothing at all
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("IsShowCrackIngameTutorial"), "");
}

TEST(csEnemySpawnSchedule, OreEveryTenSecondsOnNormalMapsOnly) {
    for (const char* key : {"Map_01_01", "GoldMine_1", "Tower", "Crack_01_01"}) {
        Spawns s(key);
        s.stage->schedule->StartOreTimer();
        s.stage->schedule->StartOreTimer(); // a second start arms nothing more
        // One frame is enough because the first ore comes at once, not after ten seconds. A count
        // of 1 also shows that the doubled start made only one.
        s.Frames(1);
        const bool normal = std::string(key) == "Map_01_01";
        EXPECT_EQ(s.Count(), normal ? 1 : 0) << key;
        if (!normal) continue;
        auto ore = s.factory->GetMonsterAll()[0];
        // Taking the first ore away brings the count to 0, so the next one stands out. The checks
        // fall at about 9.5 and 10.1 s.
        s.factory->DeleteMonsterObject(ore->gameObject());
        s.Seconds(9.5f);
        EXPECT_EQ(s.Count(), 0);
        s.Seconds(0.6f);
        EXPECT_EQ(s.Count(), 1);
    }
}

TEST(csEnemySpawnSchedule, TheWaveTimerArmsOnlyOnARunningWave) {
    Spawns s("Tower");
    s.stage->values.mCurrentWaveInfo = csTableRow{{"Delay", "2.5"}};
    s.stage->schedule->WaveSettingEnemy();
    EXPECT_FALSE(s.stage->isInvoking(csEnemySpawnSchedule::kWaveCreateEnemy));
    s.stage->values.mIsWaveStage = true;
    s.stage->schedule->WaveSettingEnemy();
    s.stage->schedule->WaveSettingEnemy();
    EXPECT_TRUE(s.stage->isInvoking(csEnemySpawnSchedule::kWaveCreateEnemy));
    // Longer than the 2.5 s delay, so the timer has fired and did not arm itself again.
    s.Seconds(3);
    EXPECT_FALSE(s.stage->isInvoking(csEnemySpawnSchedule::kWaveCreateEnemy));
    EXPECT_EQ(s.Count(), 0); // nothing answers it: the wave holds only its castle
    s.stage->values.mCastleDestroy = true;
    s.stage->schedule->WaveSettingEnemy();
    EXPECT_FALSE(s.stage->isInvoking(csEnemySpawnSchedule::kWaveCreateEnemy));
}

} // namespace
