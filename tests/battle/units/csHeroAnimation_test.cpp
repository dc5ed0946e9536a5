/*
 * Checks how csHeroAnimation turns clip events and play requests into sprite names, animator
 * triggers and calls on its hero. A small scene holds the animation component, a recording hero
 * and an image, all wired by hand. Tests either call the component's methods directly or attach an
 * animator and step the engine at 60 frames a second, so that clip events drive those methods.
 * Results are read from the image's sprite name, the component's state and the hero's list of
 * calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBase.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Resources.h"
#include "engine/SceneObject.h"

namespace {

// Stands in for a real hero: each override only notes its name, so a test can check which calls
// were relayed, in what order and how often.
class Hero : public csHeroBase {
public:
    std::vector<std::string> calls;
    void AttackTiming() override { calls.push_back("AttackTiming"); }
    void AttackEnd() override { calls.push_back("AttackEnd"); }
    void HeroDestroy() override { calls.push_back("HeroDestroy"); }
    void FindTarget() override { calls.push_back("FindTarget"); }
};

// Members are initialised in declaration order, so the engine must come first, and the object
// before the components added to it.
struct Figure {
    eng::Engine engine;
    eng::SceneObject* object = engine.createObject("Hero_01");
    Hero* hero = object->addComponent<Hero>();
    csHeroAnimation* anim = object->addComponent<csHeroAnimation>();
    eng::Image* picture = engine.createObject("Image", object)->addComponent<eng::Image>();
    eng::Animator* animator = nullptr;

    Figure() {
        anim->mHeroController = hero;
        anim->mSpriteRenderer = picture;
        anim->mMoveString = "C_01_Move_";
        anim->mAttackString = "C_01_Attack_";
        const std::string atlas = "images/HeroImage/Character/CharacterImage";
        // Frames 01 to 10 exist and 11 does not; the walking test relies on that gap.
        for (int i = 1; i <= 10; ++i)
            engine.resources().addSprite(atlas, "C_01_Move_" + csHeroAnimation::FrameNumber(i), 90, 90);
        engine.resources().addSprite(atlas, "C_01_Attack_01", 90, 90);
    }
    // Tests that skip this call leave the animator unset and drive the frame methods directly.
    void WithAnimator(eng::AnimatorController controller) {
        animator = object->addComponent<eng::Animator>();
        animator->setController(std::move(controller));
        anim->mAnimator = animator;
    }
};

TEST(csHeroAnimation, FrameNumbersHaveTwoDigits) {
    EXPECT_EQ(csHeroAnimation::FrameNumber(1), "01");
    EXPECT_EQ(csHeroAnimation::FrameNumber(9), "09");
    EXPECT_EQ(csHeroAnimation::FrameNumber(12), "12");
}

TEST(csHeroAnimation, WalkingFramesCountOnPastAMissingOne) {
    Figure f;
    f.anim->MoveAnimationStart();
    EXPECT_EQ(f.picture->sprite, "C_01_Move_01");
    // The index moves on before the sprite is chosen: from 9 the next call shows frame 10, and the
    // one after reaches 11, which has no sprite.
    f.anim->mMoveIndex = 9;
    f.anim->MoveAnimation();
    EXPECT_EQ(f.picture->sprite, "C_01_Move_10");
    f.anim->MoveAnimation();
    EXPECT_EQ(f.anim->mMoveIndex, 11);
    EXPECT_EQ(f.picture->sprite, ""); // no frame 11: an empty sprite
    f.anim->MoveAnimationEnd();
    EXPECT_EQ(f.anim->mState, "MoveEnd");
    EXPECT_EQ(f.anim->mMoveIndex, 1);
    EXPECT_EQ(f.picture->sprite, "C_01_Move_01");
}

TEST(csHeroAnimation, PlayMoveFiresNoTriggerWhileTheWalkPlays) {
    Figure f;
    eng::AnimatorController c;
    c.addState("Idle", 1, true);
    c.addState("CharacterImage_Move", 1, true);
    c.addAnyTransition("Move", "CharacterImage_Move");
    f.WithAnimator(std::move(c));
    // One step runs before the request. The trigger set by PlayMove then stays pending until the
    // following step, which uses it to enter the walking state.
    f.engine.step(1.0f / 60.0f);
    f.anim->PlayMove();
    EXPECT_EQ(f.anim->mState, "Move");
    EXPECT_TRUE(f.animator->triggerSet("Move"));
    f.engine.step(1.0f / 60.0f);
    ASSERT_TRUE(f.animator->isInState("CharacterImage_Move"));
    f.anim->mState = "Attack"; // the state says otherwise, the animator decides
    f.anim->PlayMove();
    EXPECT_EQ(f.anim->mState, "Attack");
    EXPECT_FALSE(f.animator->triggerSet("Move"));
}

TEST(csHeroAnimation, TheAttackClipRelaysItsMomentsToTheHero) {
    Figure f;
    f.anim->mAttackType = "Attack_8";
    eng::AnimatorController c;
    c.addState("Idle", 1, true);
    // The clip lasts 0.5 seconds. Six steps reach about 0.1, past the start event only; thirty
    // more reach about 0.6, past the events at 0.2 and 0.45.
    c.addState("Attack", 0.5f, false, "Idle")
        .call(0, "AttackAnimationStart")
        .call(0.2f, "AttackTiming")
        .call(0.45f, "AttackAnimationEnd");
    c.addAnyTransition("Attack_8", "Attack");
    f.WithAnimator(std::move(c));
    f.anim->PlayAttack();
    EXPECT_EQ(f.anim->mState, "Attack");
    for (int i = 0; i < 6; ++i)
        f.engine.step(1.0f / 60.0f);
    EXPECT_EQ(f.picture->sprite, "C_01_Attack_01");
    for (int i = 0; i < 30; ++i)
        f.engine.step(1.0f / 60.0f);
    // The start event changes the picture but calls nothing on the hero, so just two entries are
    // expected.
    EXPECT_EQ(f.hero->calls, (std::vector<std::string>{"AttackTiming", "AttackEnd"}));
    EXPECT_EQ(f.picture->sprite, "C_01_Move_01"); // the end shows the first walking frame
    f.anim->DieEnd();
    EXPECT_EQ(f.hero->calls.back(), "HeroDestroy");
}

TEST(csHeroAnimation, OnlyADuelHeroStartsByItself) {
    Figure f;
    f.anim->PvpSetting();
    EXPECT_TRUE(f.hero->calls.empty());
    f.anim->mPvpHero = true;
    f.anim->PvpSetting();
    f.anim->PvpSetting(); // the hero starts once
    EXPECT_EQ(f.hero->calls, (std::vector<std::string>{"FindTarget"}));
}

TEST(csHeroAnimation, OnlyHero69GetsItsAttackEffect) {
    Figure f;
    int made = 0;
    f.engine.registerTemplate("Prefabs/etc/Fx_SueAtk", [&](eng::Engine& e, eng::SceneObject* parent) {
        ++made;
        auto* fx = e.createObject("Fx_SueAtk", parent);
        // The offset is deliberately not zero, so the later check proves that the effect is moved
        // to its anchor's origin.
        fx->setLocalPosition({3, 3, 0});
        return fx;
    });
    auto* anchor = f.engine.createObject("EffectPos", f.object);
    f.anim->mEffectPos = anchor;
    f.hero->mHeroKey = "Hero_01";
    f.anim->SueAttackEffect();
    EXPECT_EQ(made, 0);
    f.hero->mHeroKey = "Hero_69";
    // With this flag false the effect is turned 180 degrees about the y axis.
    f.hero->mCurrentDir = false;
    f.anim->SueAttackEffect();
    ASSERT_EQ(anchor->childCount(), 1);
    EXPECT_EQ(anchor->child(0)->localPosition(), (eng::Vec3{0, 0, 0}));
    EXPECT_EQ(anchor->child(0)->localEulerAngles().y, 180.0f);
}

} // namespace
