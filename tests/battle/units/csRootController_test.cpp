/*
 * Checks the roots a hero's hit raises at an enemy, which strike once more after a delay and then
 * vanish with their clip. Most tests raise the roots by hand with known values, run time past the
 * strike moment and read the blows each dummy enemy has recorded. The last test lets the hero
 * attack by itself and follows the chain from its swing to the second blow. Where the magic burst
 * matters, it is switched on before the roots are raised.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroArrowController.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csRootController.h"
#include "battle/units/csUnitTemplates.h"
#include "engine/Collider2D.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/battle/units/HeroFixture.h"

namespace {

using T = csUnitTemplates;

using herotest::Blow;
using herotest::Dummy;

// One hero stands at -0.5 as the source of every hit, so its auras and item bonuses are what the
// roots work with.
struct Roots : herotest::HeroField<> {
    csHeroArrowController* hero = nullptr;
    Roots() {
        hero = PlaceFighter<csHeroArrowController>("CharacterArrow_Base", -0.5f, "Hero_84", 0.9f, "Magic",
                                                   "AP", "Magic");
    }
    Dummy* Enemy(float x, float y = 0.02f) { return PlaceEnemy(x, 1e9, y, {0, 0}); }
    /// Roots raised by hand at the enemy with the hit's values.
    eng::SceneObject* Raise(Dummy* target, double atk = 120, double plus = 7, bool cri = true) {
        auto* object = engine.instantiate("Prefabs/etc/Hellen_Root");
        object->setPosition(target->gameObject()->position());
        object->getComponent<csRootController>()->Setting(atk, plus, cri, hero->gameObject(),
                                                          target->gameObject());
        return object;
    }
};

TEST(csRootController, StrikesItsEnemyAgainAtItsMomentThenGoes) {
    Roots f;
    f.hero->EditAuras([](csHeroAuraBonus& a) { a.mEnemyResistDown = 0.25f; });
    auto* enemy = f.Enemy(0);
    auto* other = f.Enemy(0.1f);
    const eng::Ref<eng::SceneObject> roots = f.Raise(enemy);
    // Stops 0.05 s short of the strike to prove nothing lands early; the next 0.1 s carries the
    // time 0.05 s past it.
    f.Seconds(T::kRootStrikeSeconds - 0.05f);
    EXPECT_TRUE(enemy->blows.empty());
    f.Seconds(0.1f);
    ASSERT_EQ(enemy->blows.size(), 1u);
    const Blow& b = enemy->blows[0];
    EXPECT_DOUBLE_EQ(b.damage, 120);
    EXPECT_DOUBLE_EQ(b.plus, 7);
    EXPECT_TRUE(b.cri);
    EXPECT_FALSE(b.physical);
    EXPECT_FALSE(b.normal);
    // The resistance cut comes from the hero's aura, not from an argument of Raise.
    EXPECT_FLOAT_EQ(b.down, 0.25f);
    EXPECT_EQ(b.from, f.hero->gameObject());
    EXPECT_TRUE(other->blows.empty()) << "without the magic burst only the enemy hit is struck";
    f.Seconds(T::kRootClipSeconds);
    EXPECT_FALSE(roots) << "the roots' clip takes them away";
}

TEST(csRootController, RootsWhoseEnemyWentFirstDoNothing) {
    Roots f;
    f.hero->SetItemBonus({.mMagicSplashDamage = true});
    auto* enemy = f.Enemy(0);
    // At 0.1 this enemy is well within the burst's reach, so it would be struck if the roots still
    // burst after losing their target.
    auto* near = f.Enemy(0.1f);
    f.Raise(enemy);
    f.engine.destroy(enemy->gameObject());
    f.Seconds(T::kRootClipSeconds);
    EXPECT_TRUE(near->blows.empty());
}

TEST(csRootController, WithTheMagicBurstEveryListedEnemyWithinReachIsStruckOnce) {
    Roots f;
    f.hero->SetItemBonus({.mMagicSplashDamage = true});
    auto* target = f.Enemy(0);
    // The reach is 0.3 and inclusive: 0.3 to the side and 0.29 above are struck, while 0.31 on the
    // other side is not.
    auto* edge = f.Enemy(0.3f);              // exactly at the reach
    auto* above = f.Enemy(0, 0.02f + 0.29f); // reach counts in x and y
    auto* beyond = f.Enemy(-0.31f);
    auto* outside = f.Enemy(1.9f); // outside the attack field, far away
    auto* ore = f.Enemy(-0.2f);
    ore->mCurrentMonsterType = csEnemyBase::MonsterType_Normal_Mine;
    f.Raise(target);
    f.Seconds(T::kRootClipSeconds);
    EXPECT_EQ(target->blows.size(), 1u);
    EXPECT_EQ(edge->blows.size(), 1u);
    EXPECT_EQ(above->blows.size(), 1u);
    EXPECT_EQ(ore->blows.size(), 1u) << "ore is struck like any listed enemy";
    EXPECT_TRUE(beyond->blows.empty());
    EXPECT_TRUE(outside->blows.empty());
}

TEST(csRootController, HellensHitRaisesRootsThatStrikeTheSameHitAgain) {
    Roots f;
    // Scripted draws take chance out of the attack, so the blows come out the same on each run.
    f.engine.random().scriptInts(std::vector<int>(64, 99));
    f.engine.random().scriptFloats(std::vector<float>(64, 99));
    auto* enemy = f.Enemy(0);
    f.hero->HeroSettingDone();
    f.Seconds(1.0f + 0.1f); // started, in reach, swinging
    // Waits until the hit's share of the attack clip has passed, plus 0.05 s, so the first blow
    // has landed but the roots have not yet struck.
    f.Seconds(T::kHeroAttackClipSeconds * T::kHeroAttackHitShare + 0.05f);
    ASSERT_GE(enemy->blows.size(), 1u);
    EXPECT_TRUE(enemy->blows[0].normal);
    auto roots = f.engine.findAll<csRootController>();
    ASSERT_EQ(roots.size(), 1u);
    EXPECT_EQ(roots[0]->mEnemyObj.get(), enemy->gameObject());
    EXPECT_EQ(roots[0]->mHeroController.get(), f.hero);
    f.Seconds(T::kRootStrikeSeconds + 0.05f);
    ASSERT_GE(enemy->blows.size(), 2u);
    EXPECT_FALSE(enemy->blows[1].normal);
    // The roots must carry the first blow's damage and extra unchanged, without working them out
    // again; only the normal flag differs.
    EXPECT_DOUBLE_EQ(enemy->blows[1].damage, enemy->blows[0].damage);
    EXPECT_DOUBLE_EQ(enemy->blows[1].plus, enemy->blows[0].plus);
}

} // namespace
