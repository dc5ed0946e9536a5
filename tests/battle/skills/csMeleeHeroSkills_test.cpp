/*
 * Runs active skills from a melee hero down to the real executor, by a direct call, by a won roll
 * in HeroAttack or by the skill button. The Melee fixture adds a battle field service to
 * SkillField, and its Hero method builds a hero from the prefab and lists it for both. Tests set
 * the skill key and the target and script the rolls before firing, because the hero reads them as
 * it acts. Most then let half a second pass, so that the swing lands, and look at hits, effects
 * and hero flags.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csHeroController.h"
#include "battle/units/csWhirlwindController.h"
#include "core/assets/csTableInfoManager.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "tests/battle/skills/SkillFixture.h"

// A melee hero's active skills carried out by the real executor.

namespace {

using skilltest::SkillField;

// A minimal battle field for the hero to talk to. It owns none of the lists: the pointers are null
// until Melee aims them at the fixture's own, so units added there show up here at once.
struct Battle : csHeroBattleField {
    eng::Ref<eng::SceneObject> hud;
    std::vector<eng::Ref<csEnemyBase>>* enemies = nullptr;
    std::vector<eng::Ref<eng::SceneObject>>* heroes = nullptr;
    // Hands out the list as it is; nothing is filtered, so a test that kills an enemy would still
    // find it here.
    const std::vector<eng::Ref<csEnemyBase>>* LivingEnemies() override { return enemies; }
    void HeroDie(eng::SceneObject*) override {}
    bool HeroTouchBlocked() override { return true; }
    void ShowToast(const std::string&, float) override {}
    eng::SceneObject* IngameUi() override { return hud.get(); }
    const std::vector<eng::Ref<eng::SceneObject>>* HeroesOnField() override { return heroes; }
};

// Extends the skill fixture with the battle field. The base is built first, which the constructor
// relies on when it uses the engine and the lists.
struct Melee : SkillField {
    Battle battle;
    Melee() {
        battle.hud = engine.createObject("IngameUi");
        battle.enemies = &link.enemies;
        battle.heroes = &link.heroes;
        // The provider keeps the address of this fixture, so the fixture must stay where it was
        // built.
        links::ServiceLink<csHeroBattleField>::Provide([this]() -> csHeroBattleField* { return &battle; });
    }
    // Withdraws the service before the fixture's members go, so no later lookup reaches a dead
    // battle field.
    ~Melee() { links::ServiceLink<csHeroBattleField>::Provide(nullptr); }
    /// A melee hero of the template, never critical, its chance 40.
    csHeroController* Hero(float x, const std::string& skill, double attack = 1000) {
        auto* object = engine.instantiate("Prefabs/char/Character_Base");
        object->setLocalPosition({x, 0, 0});
        object->setLocalScale({0.26f, 0.26f, 1});
        auto* hero = object->getComponent<csHeroController>();
        hero->mHeroKey = "Hero_09";
        hero->mAttack = attack;
        hero->mRange = 0.3f;
        hero->mAttackSpeed = 1;
        hero->mSkillKey = skill;
        hero->mSkillPer = 40;
        hero->mAnimation->mAttackType = "Attack";
        hero->SetMaxHp(1000, true);
        // The executor and the battle field share this list, so one entry makes the hero known to
        // both.
        link.heroes.emplace_back(object);
        return hero;
    }
};

// Follows the damage from the hero's attack to the whirlwind it spawns: 200 % of 1000 with a bonus
// of 0.1 gives 2200. A negative bonus leaves the damage at 1500, although the hero still stores
// the value of -0.1.
TEST(csMeleeHeroSkills, WhirlwindDamageThroughTheHero) {
    struct Case {
        const char* key;
        float skillAdd;
        double damage;
    };
    // "Skill_12" has a SkillPer of 150, "Skill_13" of 200.
    const Case cases[] = {
        {"Skill_12", 0, 1500},
        {"Skill_12", 0.1f, 1650},
        {"Skill_13", 0.1f, 2200},
        {"Skill_12", -0.1f, 1500},
    };
    for (const auto& c : cases) {
        Melee f;
        f.skills->mSkillAdd = c.skillAdd;
        auto* hero = f.Hero(0, c.key);
        // High rolls lose, which keeps a critical hit out of the expected damage.
        f.engine.random().scriptFloats({99.0f});
        f.engine.random().scriptInts({99});
        hero->ActiveSkill();
        ASSERT_TRUE(hero->mWhirlwindObj) << c.key;
        auto* spin = hero->mWhirlwindObj->getComponent<csWhirlwindController>();
        EXPECT_DOUBLE_EQ(spin->mAtt, c.damage) << c.key << " " << c.skillAdd;
        EXPECT_FLOAT_EQ(hero->mAllSkillDamageUp, c.skillAdd);
        EXPECT_TRUE(hero->mWhirlwindState);
    }
}

// The two ways to a skill must end alike. With auto on, the won roll fires the skill in the same
// swing. With auto off, the roll only brings up the button, the current swing lands as a normal
// hit of 1000, and the press then starts the skill.
TEST(csMeleeHeroSkills, RollWinAndButtonBothFireTheSkill) {
    struct Case {
        const char* name;
        const char* autoState;
    };
    for (const Case& c : {Case{"roll win", "Y"}, Case{"button", "N"}}) {
        Melee f;
        SkillField::SetValue("SkillAutoState", c.autoState);
        auto* hero = f.Hero(0, "Skill_5");
        auto* enemy = f.MakeEnemy(0.2f);
        hero->mSelectEnemy = enemy->gameObject();
        // The skill roll wins, the critical rolls lose, no extra damage.
        f.engine.random().scriptFloats({10.0f, 99.0f, 99.0f});
        f.engine.random().scriptInts(std::vector<int>(16, 99));
        hero->HeroAttack(true);
        if (std::string(c.autoState) == "N") {
            EXPECT_FALSE(hero->mIsSkill) << c.name;
            ASSERT_TRUE(hero->mSkillButtonObj) << c.name;
            f.Seconds(0.5f); // the swing stays a normal hit
            ASSERT_EQ(enemy->hits.size(), 1u);
            EXPECT_DOUBLE_EQ(enemy->hits[0].damage, 1000);
            hero->Listener("ActionSkill");
            EXPECT_FALSE(hero->mSkillButtonObj);
        }
        EXPECT_TRUE(hero->mIsSkill) << c.name;
        // The button path has already landed one hit and the roll path none, so the bash is
        // counted from here.
        const size_t before = enemy->hits.size();
        f.Seconds(0.5f);
        ASSERT_EQ(enemy->hits.size(), before + 1) << c.name;
        EXPECT_GT(enemy->hits.back().damage, 1000) << c.name; // the bash, not a normal hit
        EXPECT_EQ(f.Count("Skill_Smash"), 1) << c.name;
        EXPECT_FALSE(hero->mIsSkill);
        EXPECT_EQ(hero->mContinuityActiveSkillCount, 1);
    }
}

// The whirlwind keeps running instead of landing one hit, so it is checked by its state and object
// after the press.
TEST(csMeleeHeroSkills, ButtonStartsTheWhirlwind) {
    Melee f;
    SkillField::SetValue("SkillAutoState", "N");
    auto* hero = f.Hero(0, "Skill_12");
    auto* enemy = f.MakeEnemy(0.2f);
    hero->mSelectEnemy = enemy->gameObject();
    f.engine.random().scriptFloats({10.0f, 99.0f, 99.0f});
    f.engine.random().scriptInts(std::vector<int>(16, 99));
    hero->HeroAttack(true);
    ASSERT_TRUE(hero->mSkillButtonObj);
    hero->Listener("ActionSkill");
    f.Seconds(0.5f);
    EXPECT_TRUE(hero->mWhirlwindState);
    ASSERT_TRUE(hero->mWhirlwindObj);
}

// The three keys go through different actions: a bash, an arrow skill and one of the remaining
// kind. The second enemy stands at 0.25, inside the hero's range of 0.3, so a skill that picked a
// new target would hit it. The skill flag must clear in both cases, or the hero would stay stuck
// in its skill.
TEST(csMeleeHeroSkills, GoneTargetIsSkipped) {
    for (const char* key : {"Skill_5", "Skill_49", "Skill_27"})
        for (const bool gone : {false, true}) {
            Melee f;
            auto* hero = f.Hero(0, key);
            auto* enemy = f.MakeEnemy(0.2f);
            auto* other = f.MakeEnemy(0.25f);
            hero->mSelectEnemy = enemy->gameObject();
            if (gone) {
                f.engine.destroy(enemy->gameObject());
                f.Frames(1);
            }
            f.engine.random().scriptFloats({99.0f});
            hero->ActiveSkill();
            f.Seconds(0.5f); // before the hero starts looking for enemies by itself
            // The enemy may be read only where it was not destroyed.
            if (!gone) {
                EXPECT_EQ(enemy->hits.size(), 1u) << key;
            }
            EXPECT_TRUE(other->hits.empty()) << key;
            EXPECT_FALSE(hero->mIsSkill);
        }
}

// A key without an action gives neither a hit nor an effect, even with a valid target in range.
TEST(csMeleeHeroSkills, UnknownKeyDoesNothing) {
    Melee f;
    auto* hero = f.Hero(0, "Skill_999");
    auto* enemy = f.MakeEnemy(0.2f);
    hero->mSelectEnemy = enemy->gameObject();
    f.engine.random().scriptFloats({99.0f});
    hero->ActiveSkill();
    f.Seconds(0.5f);
    EXPECT_TRUE(enemy->hits.empty());
    EXPECT_EQ(f.EffectCount(), 0);
}

// Every active skill a hero of the tables carries, as its own or as the one it may switch to,
// has its row and reaches an action of the executor when a melee hero fires it.
TEST(csMeleeHeroSkills, EveryActiveSkillOfTheHeroTablesDispatches) {
    // Holds copies of the keys, which outlive the probe's tables; a skill carried by several
    // heroes is tested once.
    std::set<std::string> keys;
    {
        // Lives in its own block so that it is gone before the loop below builds fixtures that
        // register the same service.
        Melee probe; // loads the tables
        auto* tables = csTableInfoManager::GetInstance();
        const auto* soldiers = tables->GetTableDataContainer(csTableInfoManager::TABLEKEY_TableSoldier);
        ASSERT_NE(soldiers, nullptr);
        for (const auto& hero : soldiers->Keys())
            for (const char* column : {"SkillType", "Sub_Skill_1"}) {
                const auto key =
                    tables->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, hero, column);
                ASSERT_TRUE(key) << hero << " " << column;
                // The table writes the text NULL where a hero has no such skill.
                if (*key == "NULL") continue;
                const auto type = tables->GetTableData(csTableInfoManager::TABLEKEY_Skill, *key, "Type");
                ASSERT_TRUE(type) << hero << " carries " << *key << " without its row";
                if (*type == "Active") keys.insert(*key);
            }
    }
    // Without this, an empty table would let the test pass with nothing checked.
    ASSERT_FALSE(keys.empty());
    for (const auto& key : keys) {
        Melee f;
        auto* hero = f.Hero(0, key);
        auto* enemy = f.MakeEnemy(0.2f);
        hero->mSelectEnemy = enemy->gameObject();
        f.engine.random().scriptFloats({99.0f});
        hero->ActiveSkill();
        f.Frames(1);
        EXPECT_EQ(f.LogCount("no action for the skill"), 0) << key;
        EXPECT_EQ(f.LogCount(": no skill "), 0) << key;
        EXPECT_EQ(f.LogCount("Skill " + key), 0) << key; // no unreadable row
        // Skills leave different traces, so one is enough: a whirlwind, a hit, an effect, a ready
        // flag that dropped or a pending call. Only one frame has run, so the trace must appear at
        // once. A new kind of skill that shows itself in another way needs its own term here.
        const bool acted = hero->mWhirlwindState || !enemy->hits.empty() || f.EffectCount() > 0 ||
                           !hero->mTinaShield || !hero->mAbsolute || !hero->mImmortalityState ||
                           hero->isInvoking("InvokeChecker_Skill_98");
        EXPECT_TRUE(acted) << key;
    }
}

} // namespace
