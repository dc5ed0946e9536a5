/*
 * Flies a ball to a point and, on touching an enemy, strikes those near it. ShowFireBall stores
 * the throw and starts the flight, update moves the ball, and a contact ends the flight and calls
 * Boom. The burst goes through mSelectEnemy, which has to be filled from outside, so the touched
 * enemy is struck only if it is listed there.
 */
#include "battle/skills/csFireBallController.h"

#include "battle/skills/csSkillContact.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroRules.h"
#include "battle/units/csSkillArea.h"
#include "engine/Engine.h"

void csFireBallController::ShowFireBall(eng::SceneObject* _hero, double _att, eng::Animator* _anim,
                                        eng::Vec3 _pos, bool _cri, double _plus, float _down, bool _wanted,
                                        bool _wantedEnemy) {
    mHero = _hero;
    mAtt = _att;
    mAnim = _anim;
    mTargetPos = _pos;
    mCri = _cri;
    mAttPlus = _plus;
    mResistDown = _down;
    mWantedState = _wanted;
    mWantedEnemy = _wantedEnemy;
    mIsPlay = true;
}

void csFireBallController::update() {
    if (mIsPlay && csSkillContact::Travel(*gameObject(), mTargetPos, kSpeed)) engine().destroy(gameObject());
}

void csFireBallController::onTriggerEnter2D(eng::Collider2D& other) {
    // The ball may already be marked for destruction on arrival when a contact comes in; it must
    // not burst then.
    if (gameObject()->destroyed() || !csSkillArea::EnemyContact(other)) return;
    // Keeps update from moving the ball on, or destroying it at the target, while the burst plays.
    mIsPlay = false;
    Boom();
}

void csFireBallController::Boom() {
    if (auto* anim = mAnim.get()) anim->setTrigger("Attack");
    const eng::Vec3 here = gameObject()->position();
    // A hit may kill an enemy; the list holds handles, so the gone read as empty.
    for (const auto& ref : mSelectEnemy) {
        auto* object = ref.get();
        auto* enemy = object ? object->getComponent<csEnemyBase>() : nullptr;
        if (!csSkillContact::Alive(enemy)) continue;
        const eng::Vec3 at = object->position();
        // Distance is measured from the ball, not from the enemy it touched: 0.3 away is hit, 0.5
        // is not.
        if (!csSkillArea::InAttackField(at.x) || csHeroRules::Planar(at, here) > kBurstReach) continue;
        csSkillContact::Hit(*enemy, mAtt, mCri, mHero.get(), false, true, kKnockValue, mAttPlus, mResistDown);
    }
}
