/*
 * Tests the miner both when it works by itself and when the player drags it. For the first, units
 * are placed, the clock runs and the blows recorded by rocks and enemies are read. For the second,
 * pointer events in screen coordinates go through the engine's input one frame at a time, and the
 * results show in the hero, in a guide that logs its calls, and in the stored battle count and
 * hero state. The miner becomes active about a second after it is placed, so that time has to pass
 * before digging or dragging is checked.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csHeroGoldController.h"
#include "battle/units/csUnitTemplates.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/battle/units/HeroFixture.h"

namespace {

using herotest::Blow;
using Rock = herotest::Dummy;

struct Mine : herotest::HeroField<> {
    // Lets touches through to the field, which the drags further down depend on.
    Mine() { scene.touchBlocked = false; }
    csHeroGoldController* Miner(float x) {
        auto* hero = PlaceFighter<csHeroGoldController>("CharacterGold_Base", x, "Hero_01", 0.3f, "Gold", "",
                                                        "Attack");
        // With critical hits ruled out, this is exactly the damage that each blow on a rock must
        // show.
        hero->mAttack = 30;
        hero->mCri = 100; // a miner never rolls it
        hero->mMaxMoney = 1000;
        return hero;
    }
    // Rocks and enemies differ in tag and monster type but share one list, so the miner has to
    // sort them out itself. The huge HP keeps a rock from being used up during a test.
    Rock* Enemy(float x, bool rock, float y = 0.02f) {
        auto* enemy = PlaceEnemy(x, 1e9, y, {0.2f, 0.3f}, rock ? "Ore" : "Enemy");
        enemy->mCurrentMonsterType =
            rock ? csEnemyBase::MonsterType_Normal_Mine : csEnemyBase::MonsterType_Normal;
        return enemy;
    }
    eng::Vec2 Screen(eng::Vec3 world) const {
        const eng::Vec3 s = camera->worldToScreenPoint(world);
        return {s.x, s.y};
    }
};

TEST(csHeroGoldController, TheTemplateCarriesAMiner) {
    Mine f;
    auto* object = f.engine.instantiate("Prefabs/char/CharacterGold_Base");
    ASSERT_NE(object, nullptr);
    auto* hero = object->getComponent<csHeroGoldController>();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(object->compareTag("hero"));
    EXPECT_FALSE(hero->mWantedState);
    ASSERT_TRUE(hero->mAnimation);
    EXPECT_EQ(hero->mAnimation->mHeroController.get(), hero);
}

TEST(csHeroGoldController, DigsTheFirstListedRockNotTheNearestAndNeverAnEnemy) {
    Mine f;
    auto* first = f.Enemy(0.8f, true);
    auto* nearer = f.Enemy(0.1f, true);
    auto* enemy = f.Enemy(0.05f, false);
    auto* hero = f.Miner(0);
    f.Seconds(1.05f);
    EXPECT_TRUE(hero->mIsPlay);
    EXPECT_EQ(hero->mSelectEnemy.get(), first->gameObject());
    // Leaves time for the walk to 0.8 and for at least two blows.
    f.Seconds(4);
    ASSERT_GE(first->blows.size(), 2u);
    for (const Blow& b : first->blows) {
        EXPECT_DOUBLE_EQ(b.damage, 30) << "the plain attack, no critical hit";
        EXPECT_FALSE(b.cri);
        EXPECT_FALSE(b.physical);
        EXPECT_FALSE(b.normal);
        EXPECT_FLOAT_EQ(b.down, 1.0f);
    }
    EXPECT_TRUE(nearer->blows.empty());
    EXPECT_TRUE(enemy->blows.empty());
    // The miner stops as soon as the rock is within its range, with a little room for the last
    // step.
    EXPECT_NEAR(hero->gameObject()->position().x, 0.8f, hero->mRange + 0.01f);
}

TEST(csHeroGoldController, WandersWhileThereIsNoRock) {
    Mine f;
    auto* enemy = f.Enemy(0.1f, false);
    auto* hero = f.Miner(0);
    f.Seconds(1.1f);
    EXPECT_TRUE(hero->mRandomMoveState);
    EXPECT_FALSE(hero->mIsAttack);
    f.Seconds(3);
    EXPECT_TRUE(enemy->blows.empty());
}

// Only the distance in x counts for the reach, so a rock a full unit higher at the same x can be
// dug from where the miner stands.
TEST(csHeroGoldController, ARockStraightAboveIsDugWithoutAStepSideways) {
    Mine f;
    auto* rock = f.Enemy(0.2f, true, 1.0f);
    auto* hero = f.Miner(0.2f);
    f.Seconds(3);
    EXPECT_FALSE(rock->blows.empty());
    EXPECT_NEAR(hero->gameObject()->position().x, 0.2f, 1e-4);
}

TEST(csHeroGoldController, ADeadRockStillListedIsSearchedAgainUntilItGoes) {
    Mine f;
    auto* rock = f.Enemy(0.1f, true);
    auto* hero = f.Miner(0);
    // The qualified call runs the base version alone and passes over any override in the rock's
    // own class.
    rock->csCharacterBase::Die(true); // dead, but kept in the list
    f.Seconds(3);
    EXPECT_TRUE(rock->blows.empty());
    EXPECT_EQ(hero->mSelectEnemy.get(), rock->gameObject()) << "picked like a living one";
    f.engine.destroy(rock->gameObject());
    f.Seconds(1);
    EXPECT_TRUE(hero->mRandomMoveState);
}

// Notes what the hero reports during a drag: for each frame held over the field whether it showed
// the enemy form, and how often the drag ended.
struct Guide : csHeroDragGuide {
    std::vector<bool> forms;
    int ended = 0;
    bool GridShown() override { return false; }
    void BeginDrag(float) override {}
    void HoldOverField(eng::Vec3, eng::Vec3, bool enemyForm) override { forms.push_back(enemyForm); }
    void HoldOverBar(eng::Vec3, const std::string&) override {}
    bool MoveMode() override { return false; }
    void EndDrag() override { ++ended; }
    void ReleaseOverBar(eng::SceneObject*) override { ADD_FAILURE() << "a miner leaves the field by itself"; }
};

// The guide and the hero's stored entry are set up before the miner is placed, and the wait then
// carries it past its start. The provider keeps a pointer to this object, so it must not be used
// after the fixture is gone.
struct Drag : Mine {
    csHeroGoldController* hero = nullptr;
    Guide guide;
    Drag() {
        links::ServiceLink<csHeroDragGuide>::Provide([this]() -> csHeroDragGuide* { return &guide; });
        csPlayerInfoManager::GetInstance()->AddHeroInfoDic({{"Key", "Hero_01"}, {"BattleState", "Battle"}});
        hero = Miner(0);
        Seconds(1.1f);
    }
    void Press() {
        // Aims 0.2 above the hero's position so that the press lands on its body.
        engine.input().queuePointerDown(Screen(hero->gameObject()->position() + eng::Vec3{0, 0.2f, 0}));
        Frames(1);
    }
    void MoveTo(eng::Vec3 world) {
        engine.input().queuePointerMove(Screen(world));
        Frames(1);
    }
    void Release(eng::Vec3 world) {
        // The move gets a frame of its own, so the hero has already seen the final position when
        // the pointer goes up.
        engine.input().queuePointerMove(Screen(world));
        Frames(1);
        engine.input().queuePointerUp(Screen(world));
        Frames(1);
    }
};

TEST(csHeroGoldController, ADragOntoARockSelectsNothingOntoAnEnemySelectsIt) {
    Drag f;
    auto* rock = f.Enemy(0.6f, true);
    auto* enemy = f.Enemy(-0.6f, false);
    f.Press();
    ASSERT_TRUE(f.hero->mClickMe);
    // The game almost stands still while the hero is held, and the release must bring the scale
    // back to 1.
    EXPECT_FLOAT_EQ(f.engine.time().timeScale, 0.01f);
    f.MoveTo(rock->gameObject()->position() + eng::Vec3{0, 0.1f, 0});
    ASSERT_FALSE(f.guide.forms.empty());
    EXPECT_FALSE(f.guide.forms.back()) << "a rock is not a drag's target";
    f.MoveTo(enemy->gameObject()->position() + eng::Vec3{0, 0.1f, 0});
    EXPECT_TRUE(f.guide.forms.back());
    EXPECT_EQ(f.hero->mSelectEnemy.get(), enemy->gameObject());
    EXPECT_TRUE(f.hero->mIsSelectEnemyMove);
    f.Release({0.3f, 0.0f, 0}); // y exactly 0 is the field
    EXPECT_FALSE(f.hero->mClickMe);
    EXPECT_EQ(f.guide.ended, 1);
    EXPECT_FLOAT_EQ(f.engine.time().timeScale, 1.0f);
    EXPECT_TRUE(f.scene.left.empty()) << "still on the field";
}

// A release below y = 0 is over the bar and takes the hero off the field. The number after Count_
// drops by one, and an empty value counts as 0, giving -1. A hero at 500 of 1000 HP goes to
// Refresh, an unhurt one to Ready.
TEST(csHeroGoldController, LetGoOverTheHeroBarItLeavesTheField) {
    struct Case {
        const char* count;
        const char* after;
        bool hurt;
        const char* state;
    };
    for (const Case& c :
         {Case{"Count_3", "Count_2", false, "Ready"}, Case{"Count_1", "Count_0", true, "Refresh"},
          Case{"", "Count_-1", false, "Ready"}}) {
        Drag f;
        if (c.hurt) f.hero->SetCurrentHp(500);
        f.SetValue("BattleHeroCount", c.count);
        // This reference turns empty once the object is destroyed, so it can be tested after the
        // hero is gone, when f.hero may no longer be used.
        const eng::Ref<eng::SceneObject> object = f.hero->gameObject();
        f.Press();
        f.Release({0.2f, -0.5f, 0});
        EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("BattleHeroCount"), c.after) << c.count;
        EXPECT_EQ(csPlayerInfoManager::GetInstance()->GetHeroInfo("Hero_01", "BattleState"), c.state);
        ASSERT_EQ(f.scene.left.size(), 1u);
        f.Frames(1);
        EXPECT_FALSE(object);
    }
}

} // namespace
