#include "battle/units/csEntController.h"

#include "battle/units/csCrackSealer.h"
#include "battle/units/csHeroBase.h"
#include "core/assets/csBGMManager.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

void csEntController::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "AttackTiming")
        Strike();
    else if (tag == "Destroy")
        engine().destroy(gameObject());
}

void csEntController::Strike() {
    // The ent fills one of the two: a hero that fell before the strike is spared, and the roots
    // never turn to the gate then.
    if (auto* hero = mHeroBase.get()) {
        if (hero->GetAliveState() != csCharacterBase::AliveState_Alive) return;
        csBGMManager::PlayEffect("Sound_2_02_attack_punch");
        hero->SubHp({.mDamage = static_cast<double>(mAtt), .mAttacker = mObj.get(), .mKnockValue = 0.2f});
        return;
    }
    if (auto* gate = mCrackSealer.get(); gate && !gate->IsDie()) gate->SubHp(1);
}
