/*
 * Flies an enemy's shot to its point and spends it on the first living hero or standing gate it
 * touches. update drives MoveArrow while mIsPlay is set, and onTriggerEnter2D deals the damage; a
 * shot that ends its flight unspent is destroyed there.
 */
#include "battle/units/csArrowControllerEnemy.h"

#include "battle/units/csCrackSealer.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csShotFlight.h"
#include "engine/Audio.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

void csArrowControllerEnemy::MoveArrow() {
    if (csShotFlight::Step(*gameObject(), mTargetPos, kSpeed * engine().time().deltaTime))
        engine().destroy(gameObject());
}

void csArrowControllerEnemy::onTriggerEnter2D(eng::Collider2D& other) {
    if (gameObject()->destroyed() || !other.compareTag("hero")) return;
    // Heard on every shot's touch: the names are made once.
    static const std::string seed = "Sound_2_07_attack_seed";
    static const std::string punch = "Sound_2_02_attack_punch";
    // Played before the target's state is checked, so touching a fallen hero is heard too; other
    // types are silent.
    if (mAttackType == "Long")
        engine().audio().playSound(seed);
    else if (mAttackType == "Arrow")
        engine().audio().playSound(punch);
    auto* object = other.gameObject();
    if (auto* hero = object->getComponent<csHeroBase>()) {
        if (hero->GetAliveState() != csCharacterBase::AliveState_Alive) return;
        hero->SubHp(
            {.mDamage = static_cast<double>(mAttack), .mAttacker = gameObject(), .mKnockValue = 0.2f});
        engine().destroy(gameObject());
        return;
    }
    // Reached by objects without a csHeroBase. The gate's collider needs the tag "hero" as well,
    // or the first test turns it away.
    if (auto* gate = object->getComponent<csCrackSealer>(); gate && !gate->IsDie()) {
        gate->SubHp(mAttack);
        engine().destroy(gameObject());
    }
}
