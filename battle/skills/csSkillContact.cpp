/*
 * Gives self-moving skill effects one shared way to step, to test a target and to deal damage. It
 * keeps no state, so calls need no order.
 */
#include "battle/skills/csSkillContact.h"

#include "battle/units/csCharacterBase.h"
#include "battle/units/csShotFlight.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace csSkillContact {

// Speed is units per second: 1.5 over a 0.02 s frame moves the effect by at most 0.03.
bool Travel(eng::SceneObject& effect, eng::Vec3 target, float speed) {
    return csShotFlight::Step(effect, target, speed * effect.engine().time().deltaTime);
}

bool InBladeField(float x) {
    // Both limits are excluded, so a unit standing exactly at 1.74 is not cut.
    return x > -kBladeFieldX && x < kBladeFieldX;
}

bool Alive(const csCharacterBase* unit) {
    return unit && !unit->destroyed() && unit->GetAliveState() == csCharacterBase::AliveState_Alive;
}

void Hit(csCharacterBase& unit, double damage, bool cri, eng::SceneObject* hero, bool physical,
         bool knockback, float knockValue, double plus, float resistDown) {
    // Fields not named here keep their defaults.
    unit.SubHp({.mDamage = damage,
                .mCri = cri,
                .mAttacker = hero,
                .mPhysical = physical,
                .mKnockBack = knockback,
                .mKnockValue = knockValue,
                .mPlus = plus,
                .mResistDown = resistDown});
}

} // namespace csSkillContact
