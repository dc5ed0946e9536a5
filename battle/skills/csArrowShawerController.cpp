/*
 * Strikes the enemies standing in an area over a fixed series of timed rounds. ShowArrowShawer
 * stores the hit's values and schedules the first round; ArrowShawer strikes, counts and schedules
 * itself again until the last round destroys the object. Between rounds the trigger callbacks
 * update mEnemyList, so an enemy takes just the rounds it is present for.
 */
#include "battle/skills/csArrowShawerController.h"

#include "battle/units/csEnemyBase.h"
#include "battle/units/csSkillArea.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

csArrowShawerController::csArrowShawerController() {
    bind("ArrowShawer", [this] { ArrowShawer(); });
}

void csArrowShawerController::ShowArrowShawer(double _att, eng::SceneObject* _obj, bool _cri, double _plus,
                                              float _down, bool _wanted, bool _wantedEnemy) {
    // One sixteenth, to match kRounds: an attack of 1600 gives 100 a round. A change to kRounds
    // needs this factor changed too.
    mAtt = _att * 0.0625;
    mHero = _obj;
    mCri = _cri;
    mAttackPlus = _plus;
    mResistDown = _down;
    mWantedState = _wanted;
    mWantedEnemy = _wantedEnemy;
    invoke("ArrowShawer", kFirstRoundSeconds);
}

void csArrowShawerController::ArrowShawer() {
    // A hit may kill an enemy, and its leaving changes the list.
    const auto listed = mEnemyList;
    for (const auto& ref : listed) {
        auto* enemy = csSkillArea::LivingEnemy(ref);
        // An enemy outside the attack field is passed over this round but stays listed and can be
        // struck later.
        if (!enemy || !csSkillArea::InAttackField(enemy->gameObject()->position().x)) continue;
        static_cast<csCharacterBase*>(enemy)->SubHp({.mDamage = mAtt,
                                                     .mCri = mCri,
                                                     .mAttacker = mHero.get(),
                                                     .mPhysical = true,
                                                     .mPlus = mAttackPlus,
                                                     .mResistDown = mResistDown});
    }
    ++mCount;
    // The sixteenth round makes mCount 16, which exceeds 15 and ends the shower, 0.2 + 15 * 0.5 =
    // 7.7 seconds after the cast.
    if (mCount > kRounds - 1) {
        engine().destroy(gameObject());
        return;
    }
    invoke("ArrowShawer", kRoundSeconds);
}

void csArrowShawerController::onTriggerEnter2D(eng::Collider2D& other) {
    if (auto* enemy = csSkillArea::EnemyContact(other)) csSkillArea::Enter(mEnemyList, enemy->gameObject());
}

void csArrowShawerController::onTriggerExit2D(eng::Collider2D& other) {
    csSkillArea::Exit(mEnemyList, other.gameObject());
}
