/*
 * Drives the enemy factory on an engine without a display: it creates enemies, ores, castles and
 * gold mine rocks, then reads back their stats, position, health bar and place in the factory's
 * list. Factory supplies the scene objects that creation needs, and Tower adds the wave record and
 * bar position for the castle. Random draws are scripted before the call that consumes them.
 * Destroyed objects are looked for after a frame has run, while the factory's own list is checked
 * at once.
 */
#include <gtest/gtest.h>

#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageManager.h"
#include "battle/units/csEnemyArrowController.h"
#include "battle/units/csEnemyController.h"
#include "battle/units/csHeroProgressBarController.h"
#include "core/text/csConvertToClickerString.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "tests/battle/BattleTestSupport.h"

namespace {

using Type = csEnemyBase::MonsterType;

// The base Field is constructed first, so its engine exists by the time the member initializers
// and the constructor create objects in it.
struct Factory : battletest::Field {
    eng::SceneObject* hpLayer = engine.createObject("DamageUI");
    csMonsterFactoryController* factory = nullptr;

    Factory() {
        // The object carries kObjectName because GetInstance is expected to find the factory
        // through its scene object.
        factory = engine.createObject(csMonsterFactoryController::kObjectName)
                      ->addComponent<csMonsterFactoryController>();
        factory->mDamageUITransform = hpLayer;
        // These percents stand in for what a stage would set. An enemy receives them as fractions,
        // so 30 becomes 0.3 and 20 becomes 0.2.
        factory->mNormal_Dmg_Reduce = 30;
        factory->mMagic_Dmg_Reduce = 20;
    }
    // Counts scene roots by exact name, which shows whether an enemy's object is still in the
    // scene even when the factory no longer lists it.
    int Objects(const std::string& name) {
        int n = 0;
        for (auto* root : engine.roots())
            if (root->name() == name) ++n;
        return n;
    }
};

TEST(csMonsterFactoryController, LevelScaling) {
    struct Case {
        int value;
        double level;
        int scaled;
    };
    // Each level above the first adds a tenth of the base: 100 at level 3 gives 120 and 60 at
    // level 2 gives 66. A level below 1 does not shrink the value. 1000 at level 10 gives 1901,
    // one above the exact 1900, so a rewrite of the arithmetic has to keep this rounding.
    const Case cases[] = {{100, 1, 100}, {100, 0.5, 100}, {100, 3, 120}, {1000, 10, 1901}, {60, 2, 66}};
    for (const auto& c : cases)
        EXPECT_EQ(csMonsterFactoryController::ScaleByLevel(c.value, c.level), c.scaled)
            << c.value << " L" << c.level;
}

TEST(csMonsterFactoryController, IsFoundOnItsSceneObject) {
    Factory f;
    EXPECT_EQ(csMonsterFactoryController::GetInstance(), f.factory);
    // After the object is destroyed and a frame has passed, the lookup must yield null and not a
    // remembered pointer.
    f.engine.destroy(f.factory->gameObject());
    f.Frames(1);
    EXPECT_EQ(csMonsterFactoryController::GetInstance(), nullptr);
}

TEST(csMonsterFactoryController, AMeleeEnemyOfANormalMap) {
    // Both spawn sides are covered, with a fresh scene for each so that the object and bar counts
    // start from nothing.
    for (int side : {0, 1}) {
        Factory f;
        // The one scripted integer picks the side: 0 places the enemy at x 1.9 and 1 at x -1.9.
        f.engine.random().scriptInts({side});
        auto* enemy = f.factory->CreateMonster("Map_01_01", Type::MonsterType_Normal, "Monster01", 3);
        ASSERT_NE(enemy, nullptr);
        auto* object = enemy->gameObject();
        EXPECT_EQ(object->localPosition(), (eng::Vec3{side == 0 ? 1.9f : -1.9f, 0.02f, 0}));
        EXPECT_EQ(enemy->mDirection, side == 1); // facing the middle
        EXPECT_EQ(object->localScale(), (eng::Vec3{0.28f, 0.28f, 1}));
        // 4 × 1.2 is 4.8, which is rounded up to 5.
        EXPECT_EQ(enemy->mAttack, 5);       // 4 at level 3
        EXPECT_EQ(enemy->GetMaxHP(), 72.0); // 60 at level 3
        EXPECT_EQ(enemy->GetCurrentHP(), 72.0);
        EXPECT_EQ(enemy->mRewardMoney, 10); // the stage's MonsterGold, not the row's Money
        // The stage's percents become the shares that the damage entry ignores.
        EXPECT_FLOAT_EQ(enemy->mDamageDown, 0.3f);
        EXPECT_FLOAT_EQ(enemy->mMagicDamageDown, 0.2f);
        EXPECT_EQ(enemy->mEnemyKey, "Monster01");
        EXPECT_NE(dynamic_cast<csEnemyController*>(enemy), nullptr);
        EXPECT_EQ(enemy->mSprite->sprite, "monster_move_01_01");
        EXPECT_FLOAT_EQ(enemy->mHpBarPos->position().y, 120 * 0.01f / 3);
        ASSERT_TRUE(enemy->mHpBar);
        // The bar hangs under the damage layer and not under the enemy, so removing an enemy has
        // to remove its bar separately.
        EXPECT_EQ(enemy->mHpBar->gameObject()->parent(), f.hpLayer);
        EXPECT_EQ(f.factory->GetMonsterCount(), 1);
        EXPECT_FALSE(enemy->mIsPlay);
        f.Seconds(0.6f);
        EXPECT_TRUE(enemy->mIsPlay); // started at once, acting half a second later
    }
}

TEST(csMonsterFactoryController, ARangedEnemyStandsInTheMiddle) {
    Factory f;
    // A ranged enemy takes its x straight from a float draw, unlike the melee enemy, which draws
    // an integer for its side.
    f.engine.random().scriptFloats({-0.4f});
    auto* enemy = f.factory->CreateMonster("Map_01_02", Type::MonsterType_Normal, "Monster03", 1);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->gameObject()->localPosition(), (eng::Vec3{-0.4f, 0.02f, 0}));
    EXPECT_FALSE(enemy->mDirection);
    EXPECT_TRUE(enemy->mIsArrow);
    EXPECT_TRUE(enemy->mEnableMoving);
    EXPECT_EQ(enemy->gameObject()->name(), "EnemyArrow_Base");
    EXPECT_NE(dynamic_cast<csEnemyArrowController*>(enemy), nullptr); // a shooter, not a bare base

    // An x of exactly 0 is the boundary for the facing: it counts as the left half, so the enemy
    // looks right.
    f.engine.random().scriptFloats({0.0f});
    auto* fixed = f.factory->CreateMonster("Map_08_01", Type::MonsterType_Normal, "Monster05", 1);
    ASSERT_NE(fixed, nullptr);
    EXPECT_FALSE(fixed->mEnableMoving); // "Long" stays where it is
    EXPECT_TRUE(fixed->mDirection);     // x 0 faces right
}

TEST(csMonsterFactoryController, ABossHasNoFloatingBarAndMayCastItsSkill) {
    Factory f;
    auto* boss = f.factory->CreateMonster("Map_01_01", Type::MonsterType_Boss, "Boss01", 1);
    ASSERT_NE(boss, nullptr);
    EXPECT_FALSE(boss->mHpBar);
    // Checking the layer as well as the boss's own reference catches a bar that was created but
    // not linked.
    EXPECT_EQ(f.hpLayer->childCount(), 0);
    EXPECT_EQ(boss->mSkillPer, csEnemyBase::kBossSkillPer);
    // The same figure makes ordinary monsters, which never cast.
    auto* monster = f.factory->CreateMonster("Map_01_01", Type::MonsterType_Normal, "Monster01", 1);
    ASSERT_NE(monster, nullptr);
    EXPECT_EQ(monster->mSkillPer, 0);
}

TEST(csMonsterFactoryController, OutsideNormalMapsTheRowPays) {
    Factory f;
    // Crack enemies need this aura template. It has to be registered before creation, since a
    // missing one makes CreateMonster fail, as the failure test below shows.
    f.engine.registerTemplate("Prefabs/skill/Dark_Aura", [](eng::Engine& e, eng::SceneObject* parent) {
        return e.createObject("Dark_Aura", parent);
    });
    auto* enemy = f.factory->CreateMonster("Crack_01_01", Type::MonsterType_Normal, "Monster02", 1);
    ASSERT_NE(enemy, nullptr);
    // The normal map paid its stage's gold of 10, whereas here the 7 comes from the monster's own
    // row.
    EXPECT_EQ(enemy->mRewardMoney, 7);
    EXPECT_NE(enemy->gameObject()->find("Dark_Aura"), nullptr);
}

TEST(csMonsterFactoryController, AFailedCreationLeavesNothingBehind) {
    struct Case {
        const char* stage;
        const char* monster;
    };
    // No such row; a row without a figure; the crack aura's template missing after the enemy was listed.
    for (const auto& c :
         {Case{"Map_01_01", "Monster99"}, Case{"Map_01_01", "Ore01"}, Case{"Crack_01_01", "Monster01"}}) {
        Factory f;
        EXPECT_EQ(f.factory->CreateMonster(c.stage, Type::MonsterType_Normal, c.monster, 1), nullptr)
            << c.monster;
        EXPECT_TRUE(f.Logged("Error")) << c.monster;
        // The count must already be 0 before a frame runs. The third case is the hard one, because
        // its enemy is in the list when the aura fails and has to be taken out again.
        EXPECT_EQ(f.factory->GetMonsterCount(), 0) << c.monster;
        f.Frames(1);
        // Passing true widens the search, so an enemy that was merely switched off would also be
        // found and fail the check.
        EXPECT_TRUE(f.engine.findAll<csEnemyBase>(true).empty()) << c.monster;
        EXPECT_EQ(f.hpLayer->childCount(), 0) << c.monster;
    }
}

TEST(csMonsterFactoryController, OneOreAtATime) {
    Factory f;
    f.engine.random().scriptFloats({1.2f});
    auto* ore = f.factory->CreateOre("Map_01_01");
    ASSERT_NE(ore, nullptr);
    EXPECT_EQ(ore->mCurrentMonsterType, Type::MonsterType_Normal_Mine);
    // The reward works out to 150, where the 10 is the same stage gold that the melee enemy of
    // this map pays.
    EXPECT_EQ(ore->mRewardMoney, 10 * 5 + 100);
    EXPECT_EQ(ore->GetMaxHP(), 300.0);
    EXPECT_EQ(ore->gameObject()->localPosition(), (eng::Vec3{1.2f, 0, 0}));
    EXPECT_EQ(ore->gameObject()->localScale(), (eng::Vec3{0.3f, 0.3f, 1}));
    EXPECT_TRUE(ore->mHpBar);
    // A second request returns the ore already on the field, so callers can repeat it without
    // adding to the count.
    EXPECT_EQ(f.factory->CreateOre("Map_01_01"), ore);
    EXPECT_EQ(f.factory->GetMonsterCount(), 1);
}

TEST(csMonsterFactoryController, DeletingEveryEnemyRemovesEachOnce) {
    Factory f;
    // References are kept instead of raw pointers, because they read as empty once their object is
    // destroyed and can be tested afterwards.
    std::vector<eng::Ref<csEnemyBase>> made;
    for (int i = 0; i < 4; ++i)
        made.emplace_back(f.factory->CreateMonster("Map_01_01", Type::MonsterType_Normal, "Monster01", 1));
    made[1]->Die(false); // dying enemies stay listed
    EXPECT_EQ(f.factory->GetMonsterCount(), 4);
    // One went by its own death before the clearing, another vanished with its object.
    f.factory->DeleteMonsterObject(made[1]->gameObject());
    // This destroys the object behind the factory's back. Its list may still hold an entry for it,
    // and the clearing that follows must cope with the empty reference.
    f.engine.destroy(made[2]->gameObject());
    EXPECT_FALSE(made[2]);
    f.factory->DeleteMonsterAll();
    EXPECT_EQ(f.factory->GetMonsterCount(), 0);
    f.Frames(1);
    for (const auto& e : made)
        EXPECT_FALSE(e);
    EXPECT_EQ(f.Objects("Enemy_Base"), 0);
    EXPECT_EQ(f.hpLayer->childCount(), 0); // the bars went with their units
    // Clearing an empty field and deleting a null object must both be harmless, as callers may do
    // either after the enemies are gone.
    f.factory->DeleteMonsterAll();
    f.factory->DeleteMonsterObject(nullptr);
}

TEST(csMonsterFactoryController, TheStageClearsTheFieldOneEnemyAtATime) {
    Factory f;
    eng::Ref<csEnemyBase> first =
        f.factory->CreateMonster("Map_01_01", Type::MonsterType_Normal, "Monster01", 1);
    eng::Ref<csEnemyBase> second =
        f.factory->CreateMonster("Map_01_01", Type::MonsterType_Normal, "Monster02", 1);
    // The states are recorded from inside the destroy notice, since the enemies can no longer be
    // asked after DeleteFirstEnemy returns.
    std::vector<csCharacterBase::AliveState> atEnd;
    for (auto* e : {first.get(), second.get()})
        e->OnDestroyNotice.add([&atEnd, e] { atEnd.push_back(e->GetAliveState()); });
    EXPECT_TRUE(f.factory->DeleteFirstEnemy(true));
    EXPECT_FALSE(first);
    // Removal goes from the front of the list in creation order, which leaves the second enemy as
    // the new front.
    EXPECT_EQ(f.factory->GetMonsterAll().front(), second);
    EXPECT_TRUE(f.factory->DeleteFirstEnemy(false));
    EXPECT_FALSE(second);
    EXPECT_FALSE(f.factory->DeleteFirstEnemy(true));
    // The flag decides the state in which an enemy leaves: true makes it die first, false removes
    // it while still alive. A third call on the empty field returned false and added no entry.
    EXPECT_EQ(atEnd, (std::vector{csCharacterBase::AliveState_Die, csCharacterBase::AliveState_Alive}));
}

TEST(csMonsterFactoryController, TypeQueriesAreCopies) {
    Factory f;
    f.factory->CreateMonster("Map_01_01", Type::MonsterType_Normal, "Monster01", 1);
    f.factory->CreateMonster("Map_01_01", Type::MonsterType_Boss, "Boss01", 1);
    f.factory->CreateOre("Map_01_01");
    auto bosses = f.factory->GetMonsterType(Type::MonsterType_Boss);
    ASSERT_EQ(bosses.size(), 1u);
    EXPECT_EQ(bosses[0]->mEnemyKey, "Boss01");
    EXPECT_EQ(f.factory->GetMonsterType_Exclude(Type::MonsterType_Boss).size(), 2u);
    // Emptying the returned list must not touch the factory's own, so callers may change a query
    // result or delete enemies while walking it.
    bosses.clear();
    EXPECT_EQ(f.factory->GetMonsterCount(), 3);
}

} // namespace

namespace {

// The castle and gold mine tests use this scene. Its wave record gives the castle 1000 HP unless a
// test replaces it.
struct Tower : Factory {
    eng::SceneObject* holdPos = engine.createObject("HoldBossHpBar");
    Tower() {
        factory->mHoldBossHpBarPosition = holdPos;
        factory->mCurrentWaveInfo = csTableRow{{"Hp", "1000"}};
    }
    // Reads the saved castle HP as raw text, including the "Hp_" in front of the number.
    static std::string Stored() { return csPlayerSecure::GetInstance()->GetString("CastleCurrentHp"); }
};

TEST(csMonsterFactoryController, TheCastleStartsAtTheStoredHp) {
    struct Case {
        const char* stored;
        double current;
    };
    // An empty value and "Hp_0" both mean a full castle of 1000, while "Hp_500" resumes at 500
    // without lowering the maximum.
    for (const auto& c : {Case{"", 1000}, Case{"Hp_0", 1000}, Case{"Hp_500", 500}}) {
        Tower t;
        // The value must be stored before Create_Tower, which reads it for the current HP and then
        // overwrites it.
        battletest::Field::SetValue("CastleCurrentHp", c.stored);
        auto* castle = t.factory->Create_Tower();
        ASSERT_NE(castle, nullptr);
        EXPECT_EQ(castle->GetMaxHP(), 1000.0) << c.stored;
        EXPECT_EQ(castle->GetCurrentHP(), c.current) << c.stored;
        EXPECT_EQ(castle->mCurrentMonsterType, Type::MonsterType_Castle);
        EXPECT_TRUE(castle->mIsWaveStage);
        EXPECT_TRUE(castle->mCastleAnim->triggerSet("Open"));
        ASSERT_TRUE(castle->mHpBar);
        EXPECT_EQ(castle->mHpBar->mTarget.get(), t.holdPos);
        EXPECT_EQ(castle->mHpBar->mIconImage->sprite, "Ui_Icon_Tower");
        EXPECT_EQ(castle->mHpBar->mHpLabel->text, csConvertToClickerString::DoubleToStringNumber(c.current));
        // What is saved afterwards is the wave's maximum, even in the case where the castle itself
        // started at 500.
        EXPECT_EQ(Tower::Stored(), "Hp_1000");
    }
}

TEST(csMonsterFactoryController, TheFallenCastleIsReusedForTheNextWave) {
    Tower t;
    auto* castle = t.factory->Create_Tower();
    t.factory->CreateMonster("Map_01_01", Type::MonsterType_Normal, "Monster01", 1);
    // 5000 damage is well over the 1000 HP, so the castle is dead but stays in the list for the
    // next wave to pick up.
    castle->SubHp(5000);
    ASSERT_EQ(castle->GetAliveState(), csCharacterBase::AliveState_Die);
    t.factory->mCurrentWaveInfo = csTableRow{{"Hp", "2000"}};
    // Getting the same pointer back proves the reuse. The total of 2 below is the castle and the
    // ordinary enemy, with no second castle.
    EXPECT_EQ(t.factory->Create_Tower(), castle);
    EXPECT_EQ(castle->GetAliveState(), csCharacterBase::AliveState_Alive);
    EXPECT_EQ(castle->GetMaxHP(), 2000.0);
    // The first Create_Tower saved "Hp_1000", so the revived castle starts at 1000 of 2000. The
    // call then saves the new maximum for the wave after.
    EXPECT_EQ(castle->GetCurrentHP(), 1000.0); // the stored HP of the wave before
    EXPECT_EQ(t.factory->GetMonsterType(Type::MonsterType_Castle).size(), 1u);
    EXPECT_EQ(t.factory->GetMonsterCount(), 2);
    EXPECT_EQ(Tower::Stored(), "Hp_2000");
}

TEST(csMonsterFactoryController, TheGoldMineRock) {
    Tower t;
    auto* rock = t.factory->CreateMonster_GoldMine("2");
    ASSERT_NE(rock, nullptr);
    EXPECT_EQ(rock->mCurrentMonsterType, Type::MonsterType_Gold_Mine);
    EXPECT_EQ(rock->GetMaxHP(), 6000.0);
    EXPECT_EQ(rock->mRewardMoney, 4500);
    // A Factory stage has 30 percent reduction set, yet the rock takes none of it.
    EXPECT_EQ(rock->mDamageDown, 0.0f);
    EXPECT_FALSE(rock->mIsPlay);
    EXPECT_EQ(rock->gameObject()->localPosition(), (eng::Vec3{0, 0.02f, 0}));
    EXPECT_FALSE(rock->mDirection);
    EXPECT_EQ(rock->mHpBar->mHpLabel->text, "6000<Size=18>/6000</Size>");
    EXPECT_EQ(t.factory->CreateOre("Map_01_01"), rock); // a rock is on the field already
    // An unknown level gives null and leaves the rock's entry alone, so the count stays at 1.
    EXPECT_EQ(t.factory->CreateMonster_GoldMine("99"), nullptr);
    EXPECT_EQ(t.factory->GetMonsterCount(), 1);
}

} // namespace
