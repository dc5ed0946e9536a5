/*
 * Runs a timed area attack: trigger contacts keep the list of enemies, and a named timer strikes
 * that list round after round. ShowWhirlwind comes first, since it stores the caster and damage
 * the rounds read and arms the timer. Each round arms the next until the count is spent.
 */
#include "battle/units/csWhirlwindController.h"

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csSkillArea.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

csWhirlwindController::csWhirlwindController() {
    // The name must match the one given to invoke, which finds the round by it.
    bind("Whirlwind", [this] { Whirlwind(); });
}

void csWhirlwindController::ShowWhirlwind(double _att, eng::SceneObject* _obj, bool _cri, double _plus,
                                          bool _wanted, bool _wantedEnemy) {
    mAtt = _att;
    mHero = _obj;
    mCri = _cri;
    mAttPlus = _plus;
    mWantedState = _wanted;
    mWantedEnemy = _wantedEnemy;
    invoke("Whirlwind", kFirstRoundSeconds);
}

void csWhirlwindController::Whirlwind() {
    auto* heroObject = mHero.get();
    auto* hero = heroObject ? heroObject->getComponent<csHeroBase>() : nullptr;
    // A caster that is gone or fallen strikes nothing more; its spin still runs out.
    const bool striking = hero && hero->GetAliveState() == csCharacterBase::AliveState_Alive;
    if (striking) {
        // A hit may kill an enemy and change the list.
        const auto listed = mEnemyList;
        for (const auto& ref : listed) {
            auto* enemy = csSkillArea::LivingEnemy(ref);
            if (!enemy) continue;
            const float x = enemy->gameObject()->position().x;
            // Tests the position's x, not the distance from the hero; an enemy passed over stays
            // listed and can be struck in a later round.
            if (x <= -kStrikeLimitX || x >= kStrikeLimitX) continue;
            double share = mAtt;
            mAttPlus = hero->AddDamage(share);
            static_cast<csCharacterBase*>(enemy)->SubHp({.mDamage = mAtt,
                                                         .mCri = mCri,
                                                         .mAttacker = heroObject,
                                                         .mPhysical = true,
                                                         .mPlus = mAttPlus,
                                                         .mResistDown = mResisttDown});
        }
    }
    // Counts rounds that struck nothing too, so the spin ends on time: the tenth falls at 0.2 + 9
    // * 0.5 = 4.7 s.
    ++mCount;
    if (mCount <= kRounds - 1) {
        invoke("Whirlwind", kRoundSeconds);
        return;
    }
    // Asks for the caster again without the alive check, so a fallen one still has its whirlwind
    // ended.
    if (auto* caster = mHero.get())
        if (auto* base = caster->getComponent<csHeroBase>()) base->EndWhirlwind();
    engine().destroy(gameObject());
}

void csWhirlwindController::onTriggerEnter2D(eng::Collider2D& other) {
    if (auto* enemy = csSkillArea::EnemyContact(other)) csSkillArea::Enter(mEnemyList, enemy->gameObject());
}

void csWhirlwindController::onTriggerExit2D(eng::Collider2D& other) {
    // Leaving objects are not filtered, so Exit also gets ones that were never listed.
    csSkillArea::Exit(mEnemyList, other.gameObject());
}
