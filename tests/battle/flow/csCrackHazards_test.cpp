/*
 * Runs three kinds of crack hazard against heroes in a crack battle scene: a rift that takes HP, a
 * lock on hero control and a field that weakens. Helpers place a hero with a trigger body and a
 * hazard made from its numbered prefab; the tests then let time pass and look around each expected
 * moment. The waits in a test add up, so changing one shifts the checks after it.
 */
#include <gtest/gtest.h>

#include <string>

#include "battle/flow/csCrackUnstable_1.h"
#include "battle/flow/csCrackUnstable_2.h"
#include "battle/flow/csCrackUnstable_3.h"
#include "battle/units/csHeroBase.h"
#include "engine/Collider2D.h"
#include "tests/battle/flow/BattleFlowFixture.h"

namespace {

using battle_test::BattleFlowTest;

/// HP after one bite: 15 % of the current HP taken in single precision.
double Bitten(double hp) {
    // From 1000 HP the share rounds to exactly 150, leaving 850. From 850 the nearest float is
    // about 127.5000076, leaving about 722.4999924, so a plain factor of 0.85 would miss the exact
    // comparisons.
    return hp - static_cast<float>(hp * static_cast<double>(0.15f));
}

class CrackHazards : public BattleFlowTest {
protected:
    void SetUp() override {
        BattleFlowTest::SetUp();
        BuildScene<csBattleSceneController>("SceneCrack", "CrackBattle");
        Seconds(0.1f);
    }
    /// A hero standing at x on the ground line, with a hero's feet-high body.
    csHeroBase* Hero(float x, double hp = 1000) {
        auto* object = engine.createObject("Hero");
        object->setTag("hero");
        object->setLocalPosition({x, 0.02f, 0});
        auto* body = object->addComponent<eng::BoxCollider2D>();
        body->isTrigger = true;
        body->size = {0.3f, 0.4f};
        // Half the height as offset puts the lower edge of the box at the object's own y.
        body->offset = {0, 0.2f};
        auto* hero = object->addComponent<csHeroBase>();
        hero->SetMaxHp(hp, true);
        return hero;
    }
    eng::SceneObject* Hazard(int kind, float x) {
        auto* object = engine.instantiate("Prefabs/etc/CrackUnstable_" + std::to_string(kind));
        // EXPECT is used because the ASSERT macros need a function that returns void.
        EXPECT_NE(object, nullptr);
        if (object) object->setLocalPosition({x, 0, 0});
        return object;
    }
};

TEST_F(CrackHazards, ARiftBitesFifteenPercentOfTheCurrentHpOnceASecondFromItsFirstToItsEighth) {
    auto* hero = Hero(0.5f);
    auto* far = Hero(-1.2f);
    const eng::Ref<eng::SceneObject> rift = Hazard(1, 0.5f);
    Seconds(0.9f);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 1000); // not active yet
    Seconds(0.2f);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 850);
    Seconds(0.7f);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), 850); // at most once a second
    Seconds(0.35f);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), Bitten(850)); // 722.5 but for the float share
    // The waits so far make 2.15 s; six more reach 8.15 s, just past the rift's end.
    Seconds(6);
    // Bites at 1, 2, ... 7 s; the rift is gone at 8 s.
    EXPECT_FALSE(rift);
    double expected = 1000;
    for (int bite = 0; bite < 7; ++bite)
        expected = Bitten(expected);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), expected);
    Seconds(2);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), expected);
    EXPECT_DOUBLE_EQ(far->GetCurrentHP(), 1000);
}

TEST_F(CrackHazards, OverlappingRiftsBiteTheSameHeroEachOnTheirOwn) {
    auto* hero = Hero(0);
    // Both rifts are centred inside the hero's body, which spans -0.15 to 0.15. Each keeps its own
    // once-a-second limit, and the second bite takes its share of the 850 left by the first.
    Hazard(1, 0.1f);
    Hazard(1, -0.1f);
    Seconds(1.1f);
    EXPECT_DOUBLE_EQ(hero->GetCurrentHP(), Bitten(Bitten(1000)));
}

TEST_F(CrackHazards, ADeadHeroIsNotBitten) {
    auto* hero = Hero(0);
    hero->mCurrentAliveState = csCharacterBase::AliveState_Die;
    auto* rift = Hazard(1, 0)->getComponent<csCrackUnstable_1>();
    // The first bite would have come at 1 s, so an empty list means the hero was passed over, not
    // that the rift was still waiting.
    Seconds(1.5f);
    EXPECT_TRUE(rift->mHitHeroList.empty());
}

TEST_F(CrackHazards, AControlLockKeepsTheHeroesFromTheTouchForFiveSeconds) {
    Hazard(2, 0);
    Seconds(0.1f);
    EXPECT_FALSE(root->GetHeroControlState());
    EXPECT_TRUE(root->HeroTouchBlocked());
    Seconds(2);
    // A second lock while the first runs: control comes back when the first one ends.
    const eng::Ref<eng::SceneObject> second = Hazard(2, 0);
    // Now 5.1 s after the first lock and 3 s after the second, which still exists but no longer
    // holds control.
    Seconds(3);
    EXPECT_TRUE(root->GetHeroControlState());
    EXPECT_TRUE(second);
    Seconds(2.2f);
    EXPECT_TRUE(root->GetHeroControlState());
    EXPECT_FALSE(second);
}

TEST_F(CrackHazards, AWeakeningFieldWeakensWhoeverStandsInItUntilSevenSecondsAfter) {
    auto* hero = Hero(0.3f);
    auto* dead = Hero(0.2f);
    dead->mCurrentAliveState = csCharacterBase::AliveState_Die;
    auto* far = Hero(-1);
    const eng::Ref<eng::SceneObject> field = Hazard(3, 0.3f);
    Seconds(0.9f);
    EXPECT_FALSE(hero->mIsWeakState);
    Seconds(0.2f);
    EXPECT_TRUE(hero->mIsWeakState);
    EXPECT_TRUE(dead->mIsWeakState); // the alive state plays no part
    Seconds(3);
    EXPECT_FALSE(field); // gone at 4 s
    // Adds up to 10.9 s, just short of 11 s: the field's end at 4 s plus seven.
    Seconds(6.8f);
    EXPECT_TRUE(hero->mIsWeakState);
    Seconds(0.3f);
    EXPECT_FALSE(hero->mIsWeakState);
    EXPECT_FALSE(far->mIsWeakState);
}

} // namespace
