/*
 * Drops an effect onto a point and strikes once, on landing, whatever is then beneath it. Contact
 * callbacks keep the list of enemies current during the fall, the frame update moves the object,
 * and arrival hands that list to the landing step, which deals the hits and destroys the object.
 * Movement waits for ShowMeteor, but gathering does not.
 */
#include "battle/skills/csMeteorController.h"

#include <algorithm>

#include "battle/skills/csSkillContact.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csSkillArea.h"
#include "core/assets/csGameObjectManager.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"

void csMeteorController::ShowMeteor(eng::SceneObject* _hero, eng::Vec3 _target, double _att, bool _cri,
                                    bool _knockback, bool _meteor, double _plus, float _down, bool _wanted,
                                    bool _wantedEnemy) {
    mHero = _hero;
    mTargetpos = _target;
    mAtt = _att;
    mCri = _cri;
    mIsKnockBack = _knockback;
    mMeteor = _meteor;
    mAttPlus = _plus;
    mResistDown = _down;
    mWantedState = _wanted;
    mWantedEnemy = _wantedEnemy;
    mIsPlay = true;
}

void csMeteorController::update() {
    if (mIsPlay && csSkillContact::Travel(*gameObject(), mTargetpos, kSpeed)) Land();
}

void csMeteorController::Land() {
    if (mMeteor)
        if (auto* fx =
                csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Fx_Explosion01", "etc"))
            fx->setPosition(gameObject()->position());
    // Both flags drop before the first hit, so a contact that begins because of a hit can no
    // longer join the list.
    mIsPlay = false;
    mSelectState = false;
    // A hit may kill an enemy and end its contact, which changes the list.
    const auto listed = mSelectEnemy;
    for (const auto& ref : listed) {
        auto* object = ref.get();
        auto* enemy = object ? object->getComponent<csEnemyBase>() : nullptr;
        // Judged at landing, not at contact: an enemy that died or left the attack field during
        // the fall stays listed but takes nothing.
        if (!csSkillContact::Alive(enemy) || !csSkillArea::InAttackField(object->position().x)) continue;
        csSkillContact::Hit(*enemy, mAtt, mCri, mHero.get(), false, mIsKnockBack, kKnockValue, mAttPlus,
                            mResistDown);
    }
    engine().destroy(gameObject());
}

void csMeteorController::onTriggerEnter2D(eng::Collider2D& other) {
    if (!mSelectState || !csSkillArea::EnemyContact(other)) return;
    auto* object = other.gameObject();
    // An object is listed once even if its contact is reported again, so landing strikes it once.
    if (std::none_of(mSelectEnemy.begin(), mSelectEnemy.end(),
                     [object](const auto& ref) { return ref.get() == object; }))
        mSelectEnemy.emplace_back(object);
}

void csMeteorController::onTriggerExit2D(eng::Collider2D& other) {
    auto* object = other.gameObject();
    // Also drops references whose object is gone, since those can no longer match a leaving
    // collider.
    std::erase_if(mSelectEnemy, [object](const auto& ref) { return !ref || ref.get() == object; });
}
