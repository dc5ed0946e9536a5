/*
 * Checks what a boss's skill does on each map: how many volleys it has, when they fall, whom they
 * strike and for how much. The stored map number selects the skill, and on some maps a scripted
 * random roll then chooses between two effects. Tests call BossSkill directly, or ShowBossSkill on
 * a bare effect, and move time to just before and just after a volley is due. The heroes' hit
 * counters and HP, the sounds played and the pending timers show the outcome.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/units/csBossSkillController.h"
#include "battle/units/csEnemyController.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/battle/units/EnemyFixture.h"

namespace {

using Type = csEnemyBase::MonsterType;

// Counts how often a sound was started over the whole test, so a count matches the number of
// volleys even after the sounds have ended.
int Played(eng::Engine& engine, const std::string& key) {
    const auto keys = engine.audio().played();
    return static_cast<int>(std::count(keys.begin(), keys.end(), key));
}

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}

/// A boss of the template that casts when told; it stands beyond the field's edge, where it
/// attacks nobody.
csEnemyBase* Boss(enemytest::Field& f, const std::string& templateName = "Enemy_Base", int attack = 10) {
    // The HP is high enough that nothing in these tests kills the boss by accident; the one that
    // needs its death deals 1e9.
    auto* boss = f.Enemy(templateName, 5, 100000, 0.3f);
    boss->mCurrentMonsterType = Type::MonsterType_Boss;
    boss->mAttack = attack;
    // With its own play switched off, the skill comes when the test calls for it.
    boss->mIsPlay = false;
    return boss;
}

TEST(csBossSkill, TheFirstMapsBossBreathesSixTimesAndStrikesEveryHeroSixTimesWithSixTimesItsAttack) {
    // The melee boss and the base's own skill (a ranged boss) cast it alike; a missing map is map 1.
    for (const char* templateName : {"Enemy_Base", "EnemyArrow_Base"})
        for (const char* map : {"Number_1", ""}) {
            SCOPED_TRACE(std::string(templateName) + " map '" + map + "'");
            enemytest::Field f;
            // The map number is what BossSkill goes by, so it must be stored before the call.
            battletest::Field::SetValue("MapNumber", map);
            auto* a = f.Hero(0.2f, 10000);
            auto* b = f.Hero(-0.4f, 10000);
            auto* boss = Boss(f, templateName);
            boss->mIsSkill = true;
            boss->BossSkill();
            EXPECT_FALSE(boss->mIsSkill);
            f.Frames(1);
            // The first volley falls at the start and not after the first half second, which puts
            // six volleys at 0, 0.5, 1, 1.5, 2 and 2.5 s.
            EXPECT_EQ(a->hits, 1);
            EXPECT_EQ(b->hits, 1);
            // 0.5 s apart: the sixth volley at 2.5 s, and no seventh.
            f.Seconds(2.35f);
            EXPECT_EQ(a->hits, 5);
            f.Seconds(0.2f);
            EXPECT_EQ(a->hits, 6);
            f.Seconds(2);
            EXPECT_EQ(a->hits, 6);
            EXPECT_EQ(b->hits, 6);
            // Each of the six volleys costs six times the attack of 10, so 360 is lost by both
            // heroes.
            EXPECT_DOUBLE_EQ(a->GetCurrentHP(), 10000 - 6 * 60);
            EXPECT_DOUBLE_EQ(b->GetCurrentHP(), 10000 - 6 * 60);
            // One sound for a volley, however many heroes it strikes: with two heroes the count is
            // 6 and not 12.
            EXPECT_EQ(Played(f.engine, "Sound_2_09_attack_dragon_breath"), 6);
        }
}

TEST(csBossSkill, TheEffectStrikesWhoeverIsOnTheFieldAtEachVolley) {
    enemytest::Field f;
    battletest::Field::SetValue("MapNumber", "Number_1");
    auto* stays = f.Hero(0.2f, 10000);
    auto* leaves = f.Hero(-0.4f, 10000);
    auto* fallen = f.Hero(0.6f, 50);
    fallen->mCurrentAliveState = csCharacterBase::AliveState_Die;
    Boss(f)->BossSkill();
    f.Frames(1);
    ASSERT_EQ(leaves->hits, 1);
    // Taken back into the bar after the first volley; another comes onto the field.
    f.scene.heroes.erase(f.scene.heroes.begin() + 1);
    auto* joins = f.Hero(0, 10000);
    f.Seconds(3);
    EXPECT_EQ(stays->hits, 6);
    EXPECT_EQ(leaves->hits, 1);
    // The newcomer missed the first of six volleys and takes the other five, while the one that
    // left keeps its single hit.
    EXPECT_EQ(joins->hits, 5);
    EXPECT_EQ(fallen->hits, 0);
}

TEST(csBossSkill, TheSixthMapsThunderStrikesARandomHeroEightTimesInThreeAndAHalfSeconds) {
    enemytest::Field f;
    battletest::Field::SetValue("MapNumber", "Number_6");
    auto* a = f.Hero(0.2f, 10000);
    auto* dead = f.Hero(-0.4f, 10);
    auto* b = f.Hero(0.5f, 10000);
    dead->mCurrentAliveState = csCharacterBase::AliveState_Die;
    auto* boss = Boss(f);
    // The third strike falls on the dead hero: it strikes nobody but still counts.
    f.engine.random().scriptInts({0, 2, 1, 0, 0, 2, 2, 0});
    boss->BossSkill();
    // The first strike lands inside the BossSkill call itself, before any frame has run. The
    // remaining seven follow half a second apart, so the eighth comes at 3.5 s.
    EXPECT_EQ(a->hits, 1);
    EXPECT_EQ(f.engine.find("Skill_DarkThunder")->position().x, 0.2f);
    f.Seconds(3.4f);
    EXPECT_EQ(a->hits + b->hits, 6); // seven strikes so far, one on the dead
    f.Seconds(0.2f);
    EXPECT_EQ(a->hits, 4);
    EXPECT_EQ(b->hits, 3);
    EXPECT_EQ(dead->hits, 0);
    f.Seconds(2);
    EXPECT_EQ(a->hits + b->hits, 7);
    // The boss's attack, not six times it.
    EXPECT_DOUBLE_EQ(a->GetCurrentHP(), 10000 - 4 * 10);
    EXPECT_EQ(Played(f.engine, "Sound_1_20_skill_boss6_thunder"), 8);
    // The counter includes the strike on the dead hero. If it counted hits instead, the thunder
    // would go on to a ninth strike.
    EXPECT_EQ(boss->mThunderCount, 8);
}

TEST(csBossSkill, TheEleventhAndTwelfthMapsBossesOnlyShakeTheMap) {
    for (const char* map : {"Number_11", "Number_12"}) {
        enemytest::Field f;
        battletest::Field::SetValue("MapNumber", map);
        auto* hero = f.Hero(0.2f, 10000);
        for (const char* templateName : {"Enemy_Base", "EnemyArrow_Base"})
            Boss(f, templateName)->BossSkill();
        f.Seconds(4);
        // Four seconds would be enough for a full breath or a full thunder, so no hits and no
        // sounds mean that neither was started.
        EXPECT_EQ(hero->hits, 0) << map;
        EXPECT_TRUE(f.engine.audio().played().empty()) << map;
    }
}

TEST(csBossSkill, EachEffectNumberHasItsSchedule) {
    struct Case {
        const char* act;
        float at;
        int volleys;
    };
    // Each row is an effect number, a moment and the volleys that must have fallen by then. Pairs
    // of rows close in on a volley: effect 4 has none at 3.4 s and one at 3.6 s, effect 8 gets its
    // fifth between 7.9 and 8.1 s. The late rows prove that no further volley follows, and 6, 7
    // and 9 strike nobody at all.
    const Case cases[] = {
        {"2", 0.1f, 1}, {"2", 5, 1},    {"3", 5, 1},    {"4", 3.4f, 0}, {"4", 3.6f, 1},
        {"4", 8, 1},    {"5", 1.4f, 3}, {"5", 1.6f, 4}, {"5", 5, 4},    {"8", 7.9f, 4},
        {"8", 8.1f, 5}, {"8", 12, 5},   {"6", 5, 0},    {"7", 5, 0},    {"9", 5, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("act ") + c.act + " at " + std::to_string(c.at));
        enemytest::Field f;
        auto* a = f.Hero(0.2f, 100000);
        auto* b = f.Hero(-0.2f, 100000);
        auto* effect = f.engine.createObject("Effect");
        auto* skill = effect->addComponent<csBossSkillController>();
        // The reference turns empty when its object is destroyed, so the test can ask about the
        // object afterwards without touching freed memory.
        eng::Ref<eng::SceneObject> gone = f.engine.createObject("Gone");
        skill->ShowBossSkill(25, c.act, &f.scene.heroes, gone.get(), nullptr);
        f.Seconds(c.at);
        EXPECT_EQ(a->hits, c.volleys);
        EXPECT_EQ(b->hits, c.volleys);
        EXPECT_DOUBLE_EQ(a->GetCurrentHP(), 100000 - 25.0 * c.volleys);
        // Only skill 8 takes the given object away, after its last volley.
        const bool taken = std::string(c.act) == "8" && c.volleys == 5;
        EXPECT_EQ(!gone, taken);
    }
}

TEST(csBossSkill, TheEighthMapsBossWithoutItsShieldStrikesFiveTimesWithItsAttack) {
    enemytest::Field f;
    battletest::Field::SetValue("MapNumber", "Number_8");
    auto* hero = f.Hero(0.2f, 10000);
    auto* boss = Boss(f);
    // On this map a roll of 1 chooses the strikes over the shield. It has to be scripted before
    // the cast, which draws it at once.
    f.engine.random().scriptInts({1});
    boss->BossSkill();
    EXPECT_FALSE(boss->mShieldObj);
    auto* effect = f.engine.find("Boss_Skill_Act8");
    ASSERT_NE(effect, nullptr);
    auto* skill = effect->getComponent<csBossSkillController>();
    // The effect is tied to the boss that cast it.
    EXPECT_EQ(skill->mEnemy.get(), boss->gameObject());
    eng::Ref<eng::SceneObject> kept(effect);
    f.Seconds(8.2f);
    EXPECT_EQ(hero->hits, 5);
    // The damage is the boss's plain attack of 10 for each volley, unlike the breath, which
    // multiplies it by six.
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 10000 - 5 * 10);
    EXPECT_FALSE(kept); // its last volley takes the effect away
}

TEST(csBossSkill, ASilenceEndsWithTheBossDeath) {
    enemytest::Field f;
    battletest::Field::SetValue("MapNumber", "Number_7");
    auto* hero = f.Hero(0.2f, 10000);
    auto* boss = Boss(f);
    // A roll of 0 chooses the silence on this map; 1 would bring the thunder.
    f.engine.random().scriptInts({0});
    boss->BossSkill();
    // The silence lives in three places: the stored value, the mark on the hero and the boss's
    // timer that ends it. The checks after the death cover all three, since a value left at "Y"
    // would outlast the boss.
    ASSERT_EQ(Value("Boss_Skill_7"), "Y");
    ASSERT_TRUE(hero->mSilenceObj);
    const auto* mark = hero->mSilenceObj->getComponentInChildren<eng::Image>();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->sprite, "Ui_St_Silenc"); // the mark shows its picture, not an empty frame
    ASSERT_TRUE(boss->isInvoking("BossSkil_7_End"));
    EXPECT_NE(f.engine.find("Boss_Skill_Act7"), nullptr);
    // A second skill was announced meanwhile; the death cancels it too.
    boss->invoke("BossSkill", 3);
    f.Seconds(1);
    enemytest::Hit(*boss, 1e9);
    EXPECT_EQ(Value("Boss_Skill_7"), "N");
    EXPECT_FALSE(hero->mSilenceObj);
    EXPECT_FALSE(boss->isInvoking("BossSkil_7_End"));
    EXPECT_FALSE(boss->isInvoking("BossSkill"));
}

TEST(csBossSkill, TheSeventhMapsBossThundersEveryOtherTime) {
    enemytest::Field f;
    battletest::Field::SetValue("MapNumber", "Number_7");
    auto* hero = f.Hero(0.2f, 10000);
    auto* boss = Boss(f, "EnemyArrow_Base");
    // Two draws are used here: 1 picks the thunder over the silence, then 0 picks the hero for the
    // first strike.
    f.engine.random().scriptInts({1, 0});
    boss->BossSkill();
    EXPECT_EQ(Value("Boss_Skill_7"), "");
    EXPECT_EQ(hero->hits, 1);
    // One strike has landed and the timer for the following ones is running.
    EXPECT_TRUE(boss->isInvoking("SkillThunder"));
}

} // namespace
