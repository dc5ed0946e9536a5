/*
 * Flies an arrow to a fixed point and spends it on the first valid enemy it touches. ShowSkill
 * stores the hit values and starts the flight; from then on either arrival or a contact ends the
 * object, whichever comes first.
 */
#include "battle/skills/csSkillArrowController.h"

#include "battle/skills/csSkillContact.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csSkillArea.h"
#include "core/assets/csGameObjectManager.h"
#include "engine/Engine.h"

void csSkillArrowController::ShowSkill(eng::SceneObject* _hero, eng::Vec3 _pos, double _att, bool _cri,
                                       bool _knockback, double _plus, float _down, bool _wanted,
                                       bool _wantedEnemy) {
    mHeroObj = _hero;
    mTargetPos = _pos;
    mAttack = _att;
    mCri = _cri;
    mKnockBack = _knockback;
    mAttPlus = _plus;
    mResistDown = _down;
    mWantedState = _wanted;
    mWantedEnemy = _wantedEnemy;
    mIsPlay = true;
}

void csSkillArrowController::update() {
    if (mIsPlay && csSkillContact::Travel(*gameObject(), mTargetPos, kSpeed)) engine().destroy(gameObject());
}

void csSkillArrowController::onTriggerEnter2D(eng::Collider2D& other) {
    // Two enemies met in one step: the first took the arrow.
    if (!mIsPlay || gameObject()->destroyed()) return;
    auto* enemy = csSkillArea::EnemyContact(other);
    if (!enemy) return;
    const eng::Vec3 at = enemy->gameObject()->position();
    // The enemy's own position decides, not the arrow's. One outside the field does not use the
    // arrow up, which flies on and can still strike another.
    if (!csSkillArea::InAttackField(at.x)) return;
    if (auto* effect = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
            "DefaultAttackEffectBase", "etc"))
        effect->setPosition(at);
    // The arrow is marked spent and destroyed before the hit is dealt, so a contact raised during
    // the hit is turned away by the check at the top.
    mIsPlay = false;
    engine().destroy(gameObject());
    csSkillContact::Hit(*enemy, mAttack, mCri, mHeroObj.get(), true, mKnockBack, kKnockValue, mAttPlus,
                        mResistDown);
}
