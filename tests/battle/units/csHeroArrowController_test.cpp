/*
 * Runs csHeroArrowController in a simulated battle field and checks its shots, magazine, critical
 * hits, target choice and skills. Some tests let time pass and read the blows that the enemy
 * recorded with their times; others set the target by hand and call one attack method for a single
 * exact result. Random draws are scripted so that bonuses and critical hits happen only where a
 * test wants them. Skill tests put a recording executor behind the service link, so casts are
 * counted without doing damage.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "battle/units/csArrowController.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroArrowController.h"
#include "battle/units/csHeroBattleLinks.h"
#include "engine/Collider2D.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/battle/units/HeroFixture.h"

namespace {

using herotest::Dummy;

// Builds the field for each test. Heroes come back with HeroSettingDone already called, so state
// such as the gunner's magazine is ready to check at once.
struct Ranged : herotest::HeroField<> {
    csHeroArrowController* Hero(float x, const std::string& key, const std::string& attackType) {
        auto* hero = PlaceFighter<csHeroArrowController>("CharacterArrow_Base", x, key, 0.9f, attackType,
                                                         "AD", "Arrow");
        hero->HeroSettingDone();
        return hero;
    }
    // The huge default health keeps the enemy alive through long runs, so its list of blows can go
    // on growing.
    Dummy* Enemy(float x, double hp = 1e9) { return PlaceEnemy(x, hp); }
    // Scripts 256 draws of 99 for both kinds of random number. A 99 is too high for the plus
    // damage, which needs an integer draw of 5 or less, and for a critical hit, whose chance stops
    // at 90.
    void NoLuck() {
        engine.random().scriptInts(std::vector<int>(256, 99));
        engine.random().scriptFloats(std::vector<float>(256, 99));
    }
};

TEST(csHeroArrowController, TheTemplatesCarryARangedHero) {
    Ranged f;
    for (const char* name : {"CharacterArrow_Base", "WantedCharacterArrow_Base"}) {
        auto* object = f.engine.instantiate(std::string("Prefabs/char/") + name);
        ASSERT_NE(object, nullptr) << name;
        auto* hero = object->getComponent<csHeroArrowController>();
        ASSERT_NE(hero, nullptr) << name;
        // Only the second template's name begins with W, so this expects the wanted flag on that
        // one and not on the other.
        EXPECT_EQ(hero->mWantedState, name[0] == 'W');
        EXPECT_TRUE(object->compareTag("hero"));
        ASSERT_TRUE(hero->mAnimation);
        EXPECT_EQ(hero->mAnimation->mHeroController.get(), hero);
        // A hero fresh from its template has -1 in both magazine fields. A gunner gets its 6
        // during setup, while other heroes keep -1 in the magazine size.
        EXPECT_EQ(hero->mBulletCounterHero, -1);
        EXPECT_EQ(hero->mReroadedCount, -1);
    }
}

TEST(csHeroArrowController, GunnerShootsSixThenReloadsForFourIntervals) {
    Ranged f;
    auto* hero = f.Hero(0, "Hero_80", "Bullet");
    EXPECT_EQ(hero->mBulletCounterHero, 6);
    EXPECT_EQ(hero->mReroadedCount, 6);
    auto* enemy = f.Enemy(0.4f);
    f.NoLuck();
    f.Seconds(16);
    // Eight blows are needed because the checks below read up to index 7. A shorter list must stop
    // the test here, before any index runs past the end.
    ASSERT_GE(enemy->blows.size(), 8u);
    for (int i = 1; i < 6; ++i)
        EXPECT_LT(enemy->blows[i].at - enemy->blows[i - 1].at, hero->mAttackSpeed) << "shot " << i;
    // Blows 0 to 5 empty the magazine of six, so the reload falls between index 5 and index 6 and
    // must last at least four attack intervals.
    EXPECT_GE(enemy->blows[6].at - enemy->blows[5].at, 4 * hero->mAttackSpeed);
    // The magazine is full again after the reload.
    EXPECT_LT(enemy->blows[7].at - enemy->blows[6].at, hero->mAttackSpeed);
}

TEST(csHeroArrowController, OtherHeroesHaveNoMagazine) {
    Ranged f;
    auto* hero = f.Hero(0, "Hero_79", "Long");
    EXPECT_EQ(hero->mBulletCounterHero, -1);
    auto* enemy = f.Enemy(0.4f);
    f.NoLuck();
    f.Seconds(8);
    ASSERT_GE(enemy->blows.size(), 3u);
    // The clip and then one attack interval between shots.
    EXPECT_NEAR(enemy->blows[2].at - enemy->blows[1].at, 1.6f, 0.05f);
}

TEST(csHeroArrowController, NormalHitWithoutBonuses) {
    struct Case {
        const char* name;
        int draw;
        float roll;
        double damage, plus;
        bool cri;
    };
    // Base damage is 100 and the critical chance is 20 in every case. A roll of 99 misses that
    // chance, while a roll of 10 is under it and gives 100 * 1.5 = 150. The plus is reported apart
    // from the damage, so the first case stays at 100 with 5 beside it.
    const Case cases[] = {
        {"the plus on a draw of 5", 5, 99, 100, 5, false},
        {"no plus on a draw of 6", 6, 99, 100, 0, false},
        {"critical doubles by half", 99, 10, 150, 0, true},
    };
    for (const auto& c : cases) {
        Ranged f;
        auto* hero = f.Hero(0, "Hero_79", "Long");
        hero->mCri = 20;
        auto* enemy = f.Enemy(0.4f);
        hero->mSelectEnemy = enemy->gameObject();
        // One attack uses one float for the critical roll and one integer for the plus, so a
        // single scripted value of each settles the result.
        f.engine.random().scriptFloats({c.roll});
        f.engine.random().scriptInts({c.draw});
        hero->HeroNormalAttack();
        ASSERT_EQ(enemy->blows.size(), 1u) << c.name;
        EXPECT_DOUBLE_EQ(enemy->blows[0].damage, c.damage) << c.name;
        EXPECT_DOUBLE_EQ(enemy->blows[0].plus, c.plus) << c.name;
        EXPECT_EQ(enemy->blows[0].cri, c.cri) << c.name;
        EXPECT_TRUE(enemy->blows[0].normal) << c.name;
    }
}

TEST(csHeroArrowController, CriticalChanceIsCappedAtNinety) {
    // The chance is set to 95, so without the cap both rolls would be critical. With it 89.9 still
    // is and 90.0 is not, which also shows that the roll must be strictly below the limit.
    for (const float roll : {89.9f, 90.0f}) {
        Ranged f;
        auto* hero = f.Hero(0, "Hero_79", "Long");
        hero->mCri = 95;
        auto* enemy = f.Enemy(0.4f);
        hero->mSelectEnemy = enemy->gameObject();
        f.engine.random().scriptFloats({roll});
        f.engine.random().scriptInts({99});
        hero->HeroNormalAttack();
        ASSERT_EQ(enemy->blows.size(), 1u);
        EXPECT_EQ(enemy->blows[0].cri, roll < 90) << roll;
    }
}

TEST(csHeroArrowController, ArcherLaunchesAnArrowWithTheBaseAttack) {
    Ranged f;
    auto* hero = f.Hero(0, "Hero_36", "Long");
    hero->mCri = 30;
    hero->SetItemBonus({.mAllAttAdd = 0.5f}); // the shot works out its own value when it hits
    auto* enemy = f.Enemy(-0.4f);
    hero->mSelectEnemy = enemy->gameObject();
    hero->HeroAttack(false);
    f.NoLuck();
    hero->HeroNormalAttack();
    auto shots = f.engine.findAll<csArrowController>();
    ASSERT_EQ(shots.size(), 1u);
    auto* shot = shots[0];
    EXPECT_EQ(shot->gameObject()->name(), "ArrowBase");
    // The item bonus of 0.5 would make this 150 if it were applied at launch. The arrow carries
    // the plain 100 instead.
    EXPECT_DOUBLE_EQ(shot->mAttack, 100);
    EXPECT_FLOAT_EQ(shot->mCri, 30);
    EXPECT_EQ(shot->mHeroController.get(), hero);
    EXPECT_TRUE(shot->mIsPlay);
    EXPECT_FALSE(shot->mIsPass);
    EXPECT_FLOAT_EQ(shot->gameObject()->position().x, -0.15f);
    // The aim point lies well beyond the enemy at -0.4, on the same side of the hero, so the arrow
    // meets its target on the way.
    EXPECT_FLOAT_EQ(shot->mTargetPos.x, -1.6f);
    // The arrow reaches the enemy and strikes it.
    f.Seconds(1);
    EXPECT_FALSE(enemy->blows.empty());
}

TEST(csHeroArrowController, BossSilenceTurnsAPendingSkillIntoANormalShot) {
    Ranged f;
    battletest::Field::SetValue("Boss_Skill_7", "Y");
    auto* hero = f.Hero(0, "Hero_79", "Long");
    auto* enemy = f.Enemy(0.4f);
    hero->mSelectEnemy = enemy->gameObject();
    hero->mSkillKey = "Skill_14";
    herotest::ExpectLockedSkillHitsPlainly(f, hero, enemy, 2);
    // The value is set through a static call and not through this test's field, so it is put back
    // for the tests that follow. A fatal check inside the helper returns only from the helper, so
    // this line still runs.
    battletest::Field::SetValue("Boss_Skill_7", "N");
}

TEST(csHeroArrowController, SkillChanceIsCappedAtFifty) {
    Ranged f;
    auto* hero = f.Hero(0, "Hero_79", "Long");
    hero->mSkillPer = 35;
    hero->SetItemBonus({.mAllSkillPerAdd = 100}); // doubled to 70
    EXPECT_FLOAT_EQ(hero->SkillChance(), 50);
    hero->SetItemBonus({});
    // Clearing the bonus brings back 35, which shows that the cap limits the returned chance and
    // leaves the hero's own value alone.
    EXPECT_FLOAT_EQ(hero->SkillChance(), 35);
}

TEST(csHeroArrowController, IdleContactSelectsAnyEnemyButAMine) {
    // Both runs use the same position and differ only in the monster type, so the type alone
    // decides whether the hero takes the enemy as its target.
    for (const bool mine : {true, false}) {
        Ranged f;
        auto* hero = f.Hero(0, "Hero_79", "Long");
        hero->mIsPlay = true;
        auto* enemy = f.Enemy(0.1f);
        if (mine) enemy->mCurrentMonsterType = csEnemyBase::MonsterType_Normal_Mine;
        f.NoLuck();
        f.Frames(2);
        EXPECT_EQ(hero->mSelectEnemy.get(), mine ? nullptr : enemy->gameObject()) << mine;
    }
}

/// The skill executor as far as the arrow skills go: it keeps each cast, and a repeating arrow
/// skill asks for `repeat` shots as the real one does.
struct Skills : csHeroSkillActions {
    std::vector<std::string> arrows;
    std::vector<bool> directions;
    std::vector<float> auraMultipliers;
    int repeat = 3;
    void ActionSkillHeal(const std::string&, eng::SceneObject*, double, float, csHeroBase*) override {}
    void ActionSkillBash(const std::string&, bool, eng::SceneObject*, eng::SceneObject*, double, bool,
                         const AddDamageMethod&) override {}
    void ActionSkillSwordAura(const std::string&, bool, eng::SceneObject*, double, float, float _criDamage,
                              float, const AddDamageMethod&) override {
        // The critical multiplier is the one argument kept, since the chained cast test compares
        // how it grows from cast to cast.
        auraMultipliers.push_back(_criDamage);
    }
    void ActionSkillWhirlwind(const std::string&) override {}
    void ActionSkillArrow(const std::string& _type, eng::SceneObject*, double, eng::SceneObject* _hero, bool,
                          bool _dir, float, const AddDamageMethod&) override {
        arrows.push_back(_type);
        directions.push_back(_dir);
        // The repeat is requested by writing to the hero itself. The controller then has to count
        // the casts and clear the flag when the count is reached.
        if (_type == "Skill_14") {
            auto* hero = _hero->getComponent<csHeroBase>();
            hero->mIsAgainAttack = true;
            hero->mMaxAgainAttack = repeat;
        }
    }
    void ActionSkillHellBoom(const std::string&, double, bool, eng::SceneObject*, float,
                             const AddDamageMethod&) override {}
    void ActionSkillMagic(const std::string&, double, eng::SceneObject*, eng::SceneObject*, bool, bool, float,
                          const AddDamageMethod&) override {}
    void ActionSkillAggro(const std::string&, eng::SceneObject*) override {}
    void ActionSkillEtc(const std::string&, double, eng::SceneObject*, bool, eng::SceneObject*,
                        const AddDamageMethod&) override {}
    void ActionShield(const std::string&, const std::vector<eng::Ref<eng::SceneObject>>&,
                      eng::SceneObject*) override {}
    void ActionSpeedUp(csHeroBase*) override {}
    float SkillAdd() const override { return 0; }
    std::optional<double> WhirlwindDamage(const std::string&, double) override { return std::nullopt; }
};

TEST(csHeroArrowController, RepeatingArrowSkillShootsItsCountThenReturnsToNormalShots) {
    // Declared before the field so that it is destroyed after it: the hero can reach the executor
    // for as long as the field exists.
    Skills skills;
    Ranged f;
    links::ServiceLink<csHeroSkillActions>::Provide([&skills]() -> csHeroSkillActions* { return &skills; });
    auto* hero = f.Hero(0, "Hero_79", "Long");
    auto* enemy = f.Enemy(0.4f);
    hero->mSkillKey = "Skill_14";
    f.NoLuck();
    // Lets the hero find its target with normal attacks first, so the skill flag raised below is
    // used by an attack already under way.
    f.Seconds(1.1f);
    ASSERT_EQ(hero->mSelectEnemy.get(), enemy->gameObject());
    hero->mIsSkill = true; // due at this attack's timing
    f.Seconds(3);
    // The first cast counts towards the requested three, so the total is three and not one plus
    // three repeats.
    EXPECT_EQ(skills.arrows, std::vector<std::string>(3, "Skill_14"));
    EXPECT_FALSE(hero->mIsAgainAttack);
    EXPECT_EQ(hero->mCurrentAgainAttack, 0);
    // The recording executor never deals damage, so blows added after this point can only come
    // from normal shots, while the number of casts must stay at three.
    const auto before = enemy->blows.size();
    f.Seconds(3);
    EXPECT_GT(enemy->blows.size(), before);
    EXPECT_EQ(skills.arrows.size(), 3u);
}

TEST(csHeroArrowController, VolleyEmptiesTheGunnersMagazine) {
    Skills skills;
    Ranged f;
    links::ServiceLink<csHeroSkillActions>::Provide([&skills]() -> csHeroSkillActions* { return &skills; });
    auto* hero = f.Hero(0, "Hero_80", "Bullet");
    hero->mSkillKey = "Skill_96";
    hero->mIsSkill = true;
    f.NoLuck();
    // Called directly, so the cast happens at once without waiting for a target or a clip.
    hero->AttackTiming();
    EXPECT_EQ(skills.arrows, std::vector<std::string>{"Skill_96"});
    // A single cast uses up all six bullets and schedules the reload. This test places no enemy,
    // so no shot should take from the refilled magazine before the last check.
    EXPECT_EQ(hero->mReroadedCount, 0);
    EXPECT_TRUE(hero->isInvoking("ReloadingType_Delay"));
    f.Seconds(4.1f);
    EXPECT_EQ(hero->mReroadedCount, 6);
}

TEST(csHeroArrowController, ChainedCastsRaiseTheCriticalMultiplierFromTheSecondUpToFourSteps) {
    Skills skills;
    Ranged f;
    links::ServiceLink<csHeroSkillActions>::Provide([&skills]() -> csHeroSkillActions* { return &skills; });
    auto* hero = f.Hero(0, "Hero_79", "Long");
    hero->mSkillKey = "Skill_8";
    hero->mSkillKey_1 = "Skill_85";
    const float step = csHeroBase::SkillValue("Skill_85") * 0.01f;
    // A step of zero would make all the expected values 1.5, and the test would pass without
    // showing any growth.
    ASSERT_GT(step, 0);
    f.NoLuck();
    for (int cast = 0; cast < 6; ++cast) {
        // Raised again before each call so that all six timings are casts and not normal shots.
        hero->mIsSkill = true;
        hero->AttackTiming();
    }
    // The first cast has the plain 1.5, the next four add one step each, and the sixth stays at
    // four steps. With a skill value of 10, for example, the step is 0.1 and the row reads 1.5,
    // 1.6, 1.7, 1.8, 1.9, 1.9.
    const std::vector<float> expected{
        1.5f, 1.5f + step, 1.5f + step * 2, 1.5f + step * 3, 1.5f + step * 4, 1.5f + step * 4};
    ASSERT_EQ(skills.auraMultipliers.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i)
        EXPECT_FLOAT_EQ(skills.auraMultipliers[i], expected[i]) << "cast " << i + 1;
}

} // namespace
