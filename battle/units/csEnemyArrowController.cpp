/*
 * Drives an enemy that attacks from a distance, with a flying shot or an ent strike. A hero
 * entering the trigger becomes the target when in range, or else a goal to walk to. From then on
 * the attack runs as a chain of delayed calls: SettingAttack waits, DistanceCheck turns the enemy
 * and starts the animation or a walk, AttackTiming releases the strike, and AttackEnd begins the
 * next round. The chain shares mTargetObj, which may vanish during a wait, so each step asks for
 * it again.
 */
#include "battle/units/csEnemyArrowController.h"

#include "battle/units/csArrowControllerEnemy.h"
#include "battle/units/csCrackSealer.h"
#include "battle/units/csEntController.h"
#include "battle/units/csHeroBase.h"
#include "core/assets/csGameObjectManager.h"
#include "core/logging/Debug.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

csEnemyArrowController::csEnemyArrowController() {
    bind("SettingAttack", [this] { SettingAttack(); });
    bind("DistanceCheck", [this] { DistanceCheck(); });
}

void csEnemyArrowController::update() {
    // A stun stops both kinds of movement but leaves their flags set, so the walk goes on
    // afterwards.
    if (!mIsPlay || mIsStun) return;
    if (mIsMove) MoveToRandom();
    if (mIsTargetMove) TargetToMove();
}

void csEnemyArrowController::onTriggerEnter2D(eng::Collider2D& other) {
    if (!InsideAttackField()) {
        Debug::Log("111");
        return;
    }
    // The first target is kept; further heroes entering do not draw the enemy away from it.
    if (!other.compareTag("hero") || mTargetObj) return;
    auto* hero = other.gameObject();
    if (HorizontalDistanceTo(hero) <= mRange) {
        mIsAttack = true;
        mTargetObj = hero;
        mIsMove = false;
        SettingAttack();
        return;
    }
    mIsMove = false;
    mMoveTargetObj = hero;
    PlayMoveIfNotMoving();
    mIsTargetMove = true;
}

void csEnemyArrowController::SettingAttack() {
    // No new wait is started while stunned, so the chain stops here until SettingAttack is called
    // again.
    if (!mIsAttack || mIsStun) return;
    if (!mTargetObj) {
        mIsAttack = false;
        invoke("FindTarget", mAttackSpeed);
        return;
    }
    invoke("DistanceCheck", mAttackSpeed);
}

void csEnemyArrowController::DistanceCheck() {
    auto* target = mTargetObj.get();
    if (!target || !InsideAttackField()) {
        mIsAttack = false;
        FindTarget();
        return;
    }
    FaceTo(target->position().x);
    if (HorizontalDistanceTo(target) < mRange) {
        PlayAttackAnimation();
    } else if (mEnableMoving) {
        // An enemy that may roam drops a target out of range and goes back to random walking. One
        // that may not keeps its target and walks up to it.
        mIsAttack = false;
        mIsMove = true;
        mTargetObj = nullptr;
        mMoveRandomPos = {};
    } else {
        mMoveTargetObj = mTargetObj;
        PlayMoveIfNotMoving();
        mIsTargetMove = true;
    }
}

void csEnemyArrowController::AttackTiming() {
    auto* target = mTargetObj.get();
    if (!target) return;
    auto* hero = target->getComponent<csHeroBase>();
    auto* gate = hero ? nullptr : target->getComponent<csCrackSealer>();
    // One test for both kinds of target: a hero must be alive, and otherwise there must be a gate
    // still standing. An object with neither component ends here too.
    if (hero ? hero->GetAliveState() != AliveState_Alive : !gate || gate->IsDie()) return;
    if (mIsEntAttack) {
        EntStrike(*target, hero, gate);
        if (gate && gate->IsDie()) mTargetObj = nullptr;
        return;
    }
    auto* shot = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
        mIsArrow ? "EnemyArrow_1_Base" : "EnemyArrowBase", "char");
    auto* arrow = shot ? shot->getComponent<csArrowControllerEnemy>() : nullptr;
    if (!arrow) {
        // A spawned object without the arrow component would stay in the scene with nothing to
        // steer it, so it is removed.
        if (shot) engine().destroy(shot);
        return;
    }
    shot->setLocalScale({1, 1, 1});
    arrow->mEnemyController = this;
    arrow->mAttack = mAttack;
    arrow->mAttackType = mEnemyType;
    // The shot starts 0.1 ahead of the enemy: from x = 2 it starts at 2.1 with mTargetPos.x at
    // 1.6, or, facing the other way, at 1.9 with -1.6 and a half turn.
    const float x = gameObject()->position().x;
    if (mDirection) {
        shot->setLocalPosition({x + 0.1f, 0, 0});
        const eng::Vec3 turn = shot->localEulerAngles();
        shot->setLocalEulerAngles({turn.x, 0, turn.z});
        arrow->mTargetPos = {1.6f, 0, 0};
    } else {
        shot->setLocalPosition({x - 0.1f, 0, 0});
        const eng::Vec3 turn = shot->localEulerAngles();
        shot->setLocalEulerAngles({turn.x, 180, turn.z});
        arrow->mTargetPos = {-1.6f, 0, 0};
    }
    // Set last, when attacker, damage, position and mTargetPos are all filled in.
    arrow->mIsPlay = true;
    if (gate && gate->IsDie()) mTargetObj = nullptr;
}

void csEnemyArrowController::EntStrike(eng::SceneObject& target, csHeroBase* hero, csCrackSealer* gate) {
    auto* object = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Fx_Ent", "etc");
    auto* roots = object ? object->getComponent<csEntController>() : nullptr;
    if (!roots) {
        Debug::LogError("The template Fx_Ent has no ent strike");
        if (object) engine().destroy(object);
        return;
    }
    const eng::Vec3 at = target.position();
    const eng::Vec3 turn = object->localEulerAngles();
    object->setLocalEulerAngles({turn.x, mDirection ? 0.0f : 180.0f, turn.z});
    // The effect stands 0.3 from the target on the side the enemy faces from: for a target at x =
    // 3 that is 2.7, or 3.3 when mDirection is false.
    object->setPosition({mDirection ? at.x - 0.3f : at.x + 0.3f, at.y, at.z});
    roots->mObj = gameObject();
    roots->mAtt = mAttack;
    // Only one of the two fields is filled, matching the kind of target that AttackTiming found.
    if (hero)
        roots->mHeroBase = hero;
    else
        roots->mCrackSealer = gate;
}

void csEnemyArrowController::AttackEnd() {
    if (!mTargetObj) {
        mIsAttack = false;
        invoke("FindTarget", mAttackSpeed);
        return;
    }
    // SettingAttack waits mAttackSpeed once more, so at 1.5 the next DistanceCheck comes 3 seconds
    // after this attack's end.
    invoke("SettingAttack", mAttackSpeed);
}
