/*
 * Flies each travelling skill effect across a simulated field and checks which enemies are struck,
 * with what values, how often, and when the effect goes. A case places its enemies, launches the
 * effect through the skill controller's action or straight from its prefab, and lets time pass
 * with `Seconds` or a single contact step. Each `Foe` stores its hits in `blows`, which the checks
 * read afterwards, while effects are counted by object name because a finished one has left the
 * scene. Positions, box widths and waits belong together: moving a start or an end point means
 * working out the waits again.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/skills/csBlueFireController.h"
#include "battle/skills/csBlueFireSubController.h"
#include "battle/skills/csFireBallController.h"
#include "battle/skills/csHeroSwordAuraController.h"
#include "battle/skills/csMeteorController.h"
#include "battle/skills/csSkillArrowController.h"
#include "battle/skills/csSkillController_Impale.h"
#include "core/assets/csGameObjectManager.h"
#include "engine/Collider2D.h"
#include "tests/battle/skills/SkillFixture.h"

namespace {

using skilltest::SkillField;

/// One full hit as it reached the enemy.
struct Blow {
    float at;
    double damage;
    bool cri;
    eng::SceneObject* attacker;
    bool physical;
    bool knockback;
    // Carries a value even when `knockback` is false, so the two need separate checks.
    float knockValue;
    double plus;
    float down;
};

/// An enemy that stays where it is put: it records its hits and takes them as plain damage.
class Foe : public herotest::RecordingEnemy {
public:
    // In order of arrival, so the gaps between the `at` values show an effect's rhythm.
    std::vector<Blow> blows;

protected:
    // The six flags must be off for every effect tested here, and checking them on arrival lets
    // `Blow` leave them out. A failed expectation does not end the test, so the hit is stored all
    // the same.
    void Record(const herotest::Blow& b) override {
        EXPECT_FALSE(b.stun || b.ignore || b.reflect || b.silence || b.damageUp || b.normal);
        blows.push_back(
            {b.at, b.damage, b.cri, b.from, b.physical, b.knockback, b.knockValue, b.plus, b.down});
    }
    // Hands only the bare damage to the unit base. The knock-back is recorded but not passed on,
    // which keeps the enemy in place for later contacts.
    AliveState Take(const herotest::Blow& b) override { return csCharacterBase::SubHp(b.damage); }
};

struct Field : SkillField {
    /// An enemy on the field with a trigger box of the given width (its height reaches the
    /// effects' flight line).
    Foe* Enemy(float x, float width = 0.34f, float y = 0, const char* tag = "enemy") {
        auto* object = engine.createObject("Foe");
        object->setTag(tag);
        object->setLocalPosition({x, y, 0});
        auto* foe = object->addComponent<Foe>();
        // The largest hit in these tests is 300, so with 1e9 HP an enemy is fallen only where a
        // test sets its alive state.
        foe->SetMaxHp(1e9, true);
        auto* box = object->addComponent<eng::BoxCollider2D>();
        box->isTrigger = true;
        box->size = {width, 0.56f};
        link.enemies.emplace_back(foe);
        return foe;
    }
    // Places the prefab's object without launching it; the caller then sets the controller's
    // fields or calls its start method before time runs.
    eng::SceneObject* Effect(const std::string& name, float x, float y = 0) {
        auto* object = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(name, "skill");
        object->setPosition({x, y, 0});
        return object;
    }
    /// One frame of a fixed step's length: contacts are told before anything moves.
    void ContactsFirst() { engine.step(engine.time().fixedDeltaTime); }
};

// --- Skill arrow ---

TEST(csSkillArrowController, TheFirstEnemyOnItsLineTakesTheArrow) {
    Field f;
    SkillField::SetSkill("Skill_14", "3");
    auto* hero = f.MakeHero(0);
    auto* first = f.Enemy(0.5f);
    // The two boxes overlap: the first spans 0.33 to 0.67, this one 0.53 to 0.87. Coming from the
    // left, the arrow meets the first at 0.33 and must be spent by that one hit.
    auto* second = f.Enemy(0.7f);
    f.skills->ActionSkillArrow("Skill_14", nullptr, 80, hero->gameObject(), true, true, 0,
                               [](double&) { return 4.0; });
    ASSERT_EQ(f.Count("Skil_ArrowBase"), 1);
    f.Seconds(3);
    ASSERT_EQ(first->blows.size(), 1u);
    EXPECT_TRUE(second->blows.empty());
    const Blow& b = first->blows[0];
    EXPECT_DOUBLE_EQ(b.damage, 80);
    // The callback's result travels on its own and is not added to the 80.
    EXPECT_DOUBLE_EQ(b.plus, 4);
    EXPECT_TRUE(b.cri);
    EXPECT_TRUE(b.physical);
    EXPECT_FALSE(b.knockback);
    EXPECT_FLOAT_EQ(b.knockValue, 0.2f);
    EXPECT_EQ(b.attacker, hero->gameObject());
    EXPECT_EQ(f.Count("Skil_ArrowBase"), 0);
}

TEST(csSkillArrowController, PassesEnemiesOutsideTheFieldAndOreAndEndsAtItsPoint) {
    Field f;
    // This box spans 1.58 to 1.92, so the arrow's end point at 1.6 lies inside it. The hit fails
    // to come because of the field's edge, not for want of reach.
    auto* outside = f.Enemy(1.75f);
    auto* ore = f.Enemy(0.8f);
    ore->mCurrentMonsterType = csEnemyBase::MonsterType_Normal_Mine;
    auto* wall = f.Enemy(-0.6f, 0.34f, 0, "Wall");
    auto* arrow = f.Effect("Skil_ArrowBase", 0.2f)->getComponent<csSkillArrowController>();
    arrow->ShowSkill(nullptr, {1.6f, 0, 0}, 50, false, true, 0, 0.3f);
    // At 0.8 a second this wait covers 1.76, more than the 1.4 from 0.2 to 1.6, so the arrow must
    // have ended by itself.
    f.Seconds(1.6f / 0.8f + 0.2f);
    EXPECT_TRUE(outside->blows.empty());
    EXPECT_TRUE(ore->blows.empty());
    EXPECT_EQ(f.Count("Skil_ArrowBase"), 0);

    // A wall carrying an enemy is an enemy, and the arrow's knock-back and cut go with the hit.
    auto* back = f.Effect("Skil_ArrowBase", 0)->getComponent<csSkillArrowController>();
    back->ShowSkill(nullptr, {-1.6f, 0, 0}, 50, false, true, 0, 0.3f);
    // The wall's near side is at -0.6 + 0.17 = -0.43, and the arrow's point gets to -0.44 in this
    // time. The contact has come by then, and the hit's effect is still on the field to be
    // counted.
    f.Seconds(0.55f);
    ASSERT_EQ(wall->blows.size(), 1u);
    EXPECT_TRUE(wall->blows[0].knockback);
    EXPECT_FLOAT_EQ(wall->blows[0].down, 0.3f);
    EXPECT_EQ(f.Count("DefaultAttackEffectBase"), 1);
}

// --- Sword aura and drill ---

TEST(csHeroSwordAuraController, CutsEveryEnemyItPassesOnceWithKnockBack) {
    Field f;
    auto* hero = f.MakeHero(0);
    // The first box spans -0.47 to -0.13 and so covers the blade's start at -0.2: a contact that
    // exists from the outset has to count too.
    std::vector<Foe*> passed = {f.Enemy(-0.3f), f.Enemy(-0.8f), f.Enemy(-1.3f)};
    // Its centre is the blade's own end point, so its place outside the field spares it, not the
    // distance.
    auto* beyond = f.Enemy(-1.8f);
    auto* behind = f.Enemy(0.5f);
    auto* blade = f.Effect("Skill_Sword01", -0.2f)->getComponent<csHeroSwordAuraController>();
    blade->mHeroObj = hero->gameObject();
    blade->mTargetPos = {-1.8f, 0, 0};
    blade->mAtt = 120;
    blade->mAttPlus = 3;
    blade->mKnockValue = 0.4f;
    blade->mIsPlay = true;
    // At 2 a second the 1.6 to the end point takes 0.8 s: the blade is still under way after 0.5 s
    // and gone after 1.1 s.
    f.Seconds(0.5f);
    EXPECT_EQ(f.Count("Skill_Sword01"), 1);
    f.Seconds(0.6f);
    for (auto* foe : passed) {
        ASSERT_EQ(foe->blows.size(), 1u);
        EXPECT_DOUBLE_EQ(foe->blows[0].damage, 120);
        EXPECT_DOUBLE_EQ(foe->blows[0].plus, 3);
        EXPECT_TRUE(foe->blows[0].physical);
        EXPECT_TRUE(foe->blows[0].knockback);
        EXPECT_FLOAT_EQ(foe->blows[0].knockValue, 0.4f);
    }
    EXPECT_TRUE(beyond->blows.empty());
    EXPECT_TRUE(behind->blows.empty());
    EXPECT_EQ(f.Count("Skill_Sword01"), 0);
}

// Keeps the tags alone, in order, so a test sees both what was reported and how often.
struct TutorialStandIn : csEventReceiver {
    std::vector<std::string> tags;
    void Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) override {
        tags.push_back(tag);
    }
    using csEventReceiver::Listener;
};

TEST(csHeroSwordAuraController, TheTutorialBladeReportsOnceWhenItPassesX1) {
    Field f;
    auto* tutorial = f.engine.createObject("Tutorial")->addComponent<TutorialStandIn>();
    auto* blade = f.Effect("Skill_Sword01", 0.2f)->getComponent<csHeroSwordAuraController>();
    blade->mTargetPos = {1.8f, 0, 0};
    // Tied to the listener's liveness, so the reference reads as empty once the tutorial object is
    // destroyed.
    blade->mTutorialListener = eng::Ref<csEventReceiver>(tutorial, tutorial->liveness());
    blade->mIsPlay = true;
    f.Seconds(0.35f); // at about x 0.9
    EXPECT_TRUE(tutorial->tags.empty());
    // Another 0.15 s at 2 a second takes the blade from about 0.9 to 1.2. No enemy is on the
    // field, so the "EnemyDie" report hangs on the position alone.
    f.Seconds(0.15f);
    EXPECT_EQ(tutorial->tags, std::vector<std::string>{"EnemyDie"});
    // The blade covers the rest of its way to 1.8 in this time, and the count must stay at one.
    f.Seconds(1);
    EXPECT_EQ(tutorial->tags.size(), 1u);
}

// --- Impale ---

TEST(csSkillController_Impale, CutsAnEnemyAgainAtEveryBlinkWhileItTravels) {
    Field f;
    auto* foe = f.Enemy(0);
    auto* far = f.Enemy(1.8f);
    auto* impale = f.Effect("Skill_Impale", -0.6f)->getComponent<csSkillController_Impale>();
    impale->mTargetPos = {2.3f, 0, 0};
    impale->mAtt = 70;
    impale->mKnockValue = 0;
    impale->mIsPlay = true;
    // The 2.9 from -0.6 to 2.3 takes about 2.23 s at 1.3 a second. The extra 0.1 s brings the
    // blades to rest yet stays well inside their two seconds of resting, so the object still
    // exists when `mIsStop` is read.
    f.Seconds(2.9f / 1.3f + 0.1f);
    // The boxes overlap over about 0.64 of its way, about half a second at 1.3 a second.
    ASSERT_GE(foe->blows.size(), 2u);
    // 0.49 s of overlap at 0.17 s a cut gives about three; two to four leaves room for where in
    // the rhythm the contact begins.
    ASSERT_LE(foe->blows.size(), 4u);
    for (std::size_t i = 1; i < foe->blows.size(); ++i)
        EXPECT_NEAR(foe->blows[i].at - foe->blows[i - 1].at, 0.17f, 0.03f);
    EXPECT_FALSE(foe->blows[0].physical);
    EXPECT_FALSE(foe->blows[0].knockback);
    EXPECT_FLOAT_EQ(foe->blows[0].knockValue, 0);
    EXPECT_TRUE(far->blows.empty()); // x 1.8 lies beyond the blades' limits
    EXPECT_TRUE(impale->mIsStop);
}

TEST(csSkillController_Impale, RestsTwoSecondsWithoutCuttingThenGoes) {
    Field f;
    auto* impale = f.Effect("Skill_Impale", -0.2f)->getComponent<csSkillController_Impale>();
    impale->mTargetPos = {0.1f, 0, 0};
    impale->mAtt = 70;
    impale->mIsPlay = true;
    // The way of 0.3 takes about 0.23 s, so the blades have just stopped.
    f.Seconds(0.3f);
    ASSERT_TRUE(impale->mIsStop);
    auto* foe = f.Enemy(0.1f); // comes under the resting spikes
    // The rest began at about 0.23 s and ends at about 2.23 s. This wait leads to 2.1 s, just
    // before that end, and the next one to 2.4 s, just after it.
    f.Seconds(1.8f);
    EXPECT_TRUE(foe->blows.empty());
    EXPECT_EQ(f.Count("Skill_Impale"), 1);
    f.Seconds(0.3f);
    EXPECT_EQ(f.Count("Skill_Impale"), 0);
}

// --- Fire ball ---

TEST(csFireBallController, BurstsOverItsListWithinReach) {
    Field f;
    SkillField::SetSkill("Skill_20", "100");
    auto* hero = f.MakeHero(-0.1f);
    auto* touched = f.Enemy(0, 0.2f);
    auto* near = f.Enemy(0.3f, 0.1f);
    // Struck at 0.4 from the ball, while the enemies 0.5 to the side and 0.45 above are not.
    // Measured between centres, that holds the burst's reach between 0.4 and 0.45.
    auto* reach = f.Enemy(0.4f, 0.1f);
    auto* beyond = f.Enemy(0.5f, 0.1f);
    auto* above = f.Enemy(0, 0.1f, 0.45f);
    auto* dead = f.Enemy(-0.2f, 0.1f);
    // At 0.2 from the ball it is well within reach, so only this state spares it.
    dead->mCurrentAliveState = csCharacterBase::AliveState_Die;
    // The ball starts at the hero's x + 0.1, that is at 0.
    f.skills->ActionSkillMagic("Skill_20", 300, hero->gameObject(), nullptr, false, true, 0,
                               [](double&) { return 0.0; });
    // Also within reach, but made after the launch, when the ball's list of targets is already
    // settled.
    auto* late = f.Enemy(0.2f, 0.1f);
    // The ball starts inside the touched enemy's box, which spans -0.1 to 0.1. A single step
    // reports that contact with the ball still at 0, which keeps the distances above exact.
    f.ContactsFirst();
    csFireBallController* ball = nullptr;
    // The action made the ball itself, so it is looked up by name among the scene's root objects.
    for (auto* object : f.engine.roots())
        if (object->name() == "Skill_Fireball") ball = object->getComponent<csFireBallController>();
    ASSERT_NE(ball, nullptr);
    EXPECT_FALSE(ball->mIsPlay);
    EXPECT_FLOAT_EQ(ball->gameObject()->position().x, 0);
    for (auto* foe : {touched, near, reach}) {
        ASSERT_EQ(foe->blows.size(), 1u);
        EXPECT_DOUBLE_EQ(foe->blows[0].damage, 300);
        EXPECT_FALSE(foe->blows[0].physical);
        EXPECT_TRUE(foe->blows[0].knockback);
    }
    EXPECT_TRUE(beyond->blows.empty());
    EXPECT_TRUE(above->blows.empty());
    EXPECT_TRUE(dead->blows.empty());
    EXPECT_TRUE(late->blows.empty());
    // The burst clip ends the ball.
    f.Seconds(0.7f);
    EXPECT_EQ(f.Count("Skill_Fireball"), 0);
}

TEST(csFireBallController, FliesThroughNothingAndIsGoneAtItsPoint) {
    Field f;
    auto* ore = f.Enemy(0.5f);
    ore->mCurrentMonsterType = csEnemyBase::MonsterType_Normal_Mine;
    auto* ball = f.Effect("Skill_Fireball", 0)->getComponent<csFireBallController>();
    // Even an entry in the ball's own list does not make ore a target: the ball crosses its box,
    // 0.33 to 0.67, and flies on.
    ball->mSelectEnemy = {ore->gameObject()};
    ball->ShowFireBall(nullptr, 10, nullptr, {1, 0, 0}, false, 0, 0);
    // The way of 1 takes about a second, so the ball is checked just before and just after its
    // arrival.
    f.Seconds(0.9f);
    EXPECT_TRUE(ball->mIsPlay);
    f.Seconds(0.2f);
    EXPECT_EQ(f.Count("Skill_Fireball"), 0);
    EXPECT_TRUE(ore->blows.empty());
}

// --- Meteor ---

TEST(csMeteorController, StrikesWhatIsUnderItWhenItLands) {
    Field f;
    // The value works as a percentage: 200 on an attack of 100 arrives as 200, as the fire ball's
    // 100 on 300 arrives as 300.
    SkillField::SetSkill("Skill_24", "200");
    auto* hero = f.MakeHero(0);
    auto* target = f.Enemy(0.5f);
    auto* beside = f.Enemy(0.7f);
    auto* leaving = f.Enemy(0.3f);
    auto* dying = f.Enemy(0.6f);
    auto* far = f.Enemy(-0.5f);
    f.skills->ActionSkillMagic("Skill_24", 100, hero->gameObject(), target->gameObject(), true, true, 0,
                               [](double&) { return 2.0; });
    f.Seconds(0.45f); // well inside its fall of 2/3 s, all but the far one are under it
    // This enemy and the dying one were under the meteor until now. Victims fixed at the first
    // contact would include both, so place and alive state have to count as they are at the
    // landing.
    leaving->gameObject()->setPosition({-1, 0, 0});
    dying->mCurrentAliveState = csCharacterBase::AliveState_Die;
    EXPECT_EQ(f.Count("Fx_Explosion01"), 0);
    // 0.75 s in all, past the landing at 0.67 s but early enough to find the explosion still
    // showing.
    f.Seconds(0.3f);
    for (auto* foe : {target, beside}) {
        ASSERT_EQ(foe->blows.size(), 1u);
        EXPECT_DOUBLE_EQ(foe->blows[0].damage, 200);
        EXPECT_DOUBLE_EQ(foe->blows[0].plus, 2);
        EXPECT_TRUE(foe->blows[0].cri);
        EXPECT_FALSE(foe->blows[0].physical);
        EXPECT_TRUE(foe->blows[0].knockback);
    }
    for (auto* foe : {leaving, dying, far})
        EXPECT_TRUE(foe->blows.empty());
    EXPECT_EQ(f.Count("Skill_meteor"), 0);
    EXPECT_EQ(f.Count("Fx_Explosion01"), 1);
}

TEST(csMeteorController, WithoutTheExplosionAndOutsideTheFieldNothingShowsOrIsStruck) {
    Field f;
    auto* inside = f.Enemy(0);
    auto* outside = f.Enemy(1.8f);
    for (float x : {0.0f, 1.8f}) {
        // Each meteor starts 1 above its enemy and comes down right on it, so the two cases differ
        // only in where they stand.
        auto* meteor = f.Effect("Skill_meteor", x, 1)->getComponent<csMeteorController>();
        meteor->ShowMeteor(nullptr, {x, 0, 0}, 40, false, false, false, 0, 0);
    }
    f.Seconds(0.8f);
    ASSERT_EQ(inside->blows.size(), 1u);
    EXPECT_FALSE(inside->blows[0].knockback);
    EXPECT_TRUE(outside->blows.empty());
    EXPECT_EQ(f.Count("Fx_Explosion01"), 0);
    EXPECT_EQ(f.Count("Skill_meteor"), 0);
}

// --- Blue fire ---

TEST(csBlueFireController, FullAttackOnTheFirstThenHalfInEachAreaByPairs) {
    Field f;
    auto* hero = f.MakeHero(-1);
    // The areas stand at -0.2, 0.2, -0.4, 0.4, -0.6, 0.6 of the blast, 0.25 wide.
    auto* first = f.Enemy(0, 0.1f);
    auto* second = f.Enemy(0.2f, 0.1f);
    auto* third = f.Enemy(0.4f, 0.1f);
    auto* fifth = f.Enemy(-0.6f, 0.1f);
    auto* object = f.Effect("Skill_BlueFire", 0);
    auto* fire = object->getComponent<csBlueFireController>();
    fire->SettingFire(hero->gameObject(), 90, true, {1.6f, 0, 0});
    // The fire starts on the first enemy, so the blast stands at 0 and the areas lie where the
    // enemies were placed for them.
    f.ContactsFirst();
    EXPECT_FALSE(fire->mIsPlay);
    EXPECT_FALSE(fire->mFireObj->activeSelf());
    EXPECT_TRUE(fire->mFireBombObj->activeSelf());
    ASSERT_EQ(first->blows.size(), 1u);
    EXPECT_DOUBLE_EQ(first->blows[0].damage, 90);
    EXPECT_TRUE(first->blows[0].cri);
    EXPECT_FALSE(first->blows[0].physical);
    EXPECT_DOUBLE_EQ(first->blows[0].plus, 0);
    EXPECT_FLOAT_EQ(first->blows[0].down, 0);
    EXPECT_EQ(first->blows[0].attacker, hero->gameObject());

    f.Seconds(0.32f); // the first explosion ends: areas 1 and 2
    ASSERT_EQ(second->blows.size(), 1u);
    // Half of 90, dealt by the area at 0.2; the third enemy, at 0.4, has to wait for the next
    // pair.
    EXPECT_DOUBLE_EQ(second->blows[0].damage, 45);
    EXPECT_TRUE(third->blows.empty());
    EXPECT_FALSE(fire->mFireBombObj->activeSelf());
    EXPECT_TRUE(fire->mSmallBombList[1]->activeSelf());
    f.Seconds(0.2f); // 3 and 4
    EXPECT_EQ(third->blows.size(), 1u);
    EXPECT_TRUE(fifth->blows.empty());
    f.Seconds(0.2f); // 5 and 6, as the first pair's picture goes
    ASSERT_EQ(fifth->blows.size(), 1u);
    EXPECT_DOUBLE_EQ(fifth->blows[0].damage, 45);
    EXPECT_FALSE(fire->mSmallBombList[0]->activeSelf());
    EXPECT_EQ(first->blows.size(), 1u);
    EXPECT_EQ(second->blows.size(), 1u);
    EXPECT_EQ(f.Count("Skill_BlueFire"), 1);
    f.Seconds(0.45f); // the last small explosion ends the skill
    EXPECT_EQ(f.Count("Skill_BlueFire"), 0);
}

TEST(csBlueFireController, AreasSkipTheFallenTheGoneAndOre) {
    Field f;
    auto* first = f.Enemy(0, 0.1f);
    auto* fallen = f.Enemy(0.2f, 0.1f);
    auto* gone = f.Enemy(-0.2f, 0.1f);
    auto* ore = f.Enemy(0.4f, 0.1f);
    ore->mCurrentMonsterType = csEnemyBase::MonsterType_Normal_Mine;
    auto* fire = f.Effect("Skill_BlueFire", 0)->getComponent<csBlueFireController>();
    fire->SettingFire(nullptr, 90, false, {1.6f, 0, 0});
    f.ContactsFirst();
    ASSERT_EQ(first->blows.size(), 1u);
    fallen->mCurrentAliveState = csCharacterBase::AliveState_Die;
    // Taken before the enemy is destroyed, since the raw pointer must not be used afterwards. The
    // destruction falls between the blast and the first pair, so the area at -0.2 comes up where a
    // known enemy has just gone.
    eng::Ref<csEnemyBase> goneRef(gone, gone->liveness());
    f.engine.destroy(gone->gameObject());
    // Long enough for all three pairs and the end of the skill, which a full run reaches within
    // about 1.2 s.
    f.Seconds(1.3f);
    EXPECT_TRUE(fallen->blows.empty());
    EXPECT_TRUE(ore->blows.empty());
    EXPECT_FALSE(goneRef);
    EXPECT_EQ(f.Count("Skill_BlueFire"), 0);
}

TEST(csBlueFireController, WithoutAContactItIsGoneAtItsPoint) {
    Field f;
    auto* fire = f.Effect("Skill_BlueFire", 0)->getComponent<csBlueFireController>();
    fire->SettingFire(nullptr, 90, false, {-0.5f, 0, 0});
    // The way of 0.5 takes about half a second, so the checks at 0.45 s and 0.55 s stand on either
    // side of the end.
    f.Seconds(0.45f);
    EXPECT_EQ(f.Count("Skill_BlueFire"), 1);
    f.Seconds(0.1f);
    EXPECT_EQ(f.Count("Skill_BlueFire"), 0);
}

} // namespace

namespace {

TEST(csHeroSwordAuraController, TheDarkAurasRaisedChanceGoesPastTheCap) {
    struct Case {
        float chance;
        float roll;
        bool critical;
    };
    // Rolls of 95 and 100 are critical under a chance of 110, so the chance is compared unclipped;
    // one held at 90, say, would pass the roll of 89 and fail those two. The pair around 50 shows
    // that an ordinary chance still decides both ways.
    const Case cases[] = {
        {110, 100, true}, {110, 95, true}, {110, 89, true}, {50, 49, true}, {50, 51, false}};
    for (const auto& c : cases) {
        // A new field for each case, so the lookup by name below cannot find the blade of the case
        // before.
        Field f;
        SkillField::SetSkill("Skill_9", "100");
        auto* hero = f.MakeHero(0);
        // The roll is drawn inside the action, so it must be scripted before the launch.
        f.engine.random().scriptFloats({c.roll});
        f.skills->ActionSkillSwordAura("Skill_9", true, hero->gameObject(), 100, c.chance, 1.5f, 0,
                                       [](double&) { return 0.0; });
        csHeroSwordAuraController* blade = nullptr;
        for (auto* object : f.engine.roots())
            if (object->name() == "Skill_Sword02") blade = object->getComponent<csHeroSwordAuraController>();
        ASSERT_NE(blade, nullptr);
        EXPECT_EQ(blade->mCri, c.critical) << c.chance << " " << c.roll;
        // A critical hit is worked into the attack at launch: 100 x 1.5 = 150.
        EXPECT_DOUBLE_EQ(blade->mAtt, c.critical ? 150 : 100) << c.chance << " " << c.roll;
    }
}

} // namespace
