/*
 * Puts a timed shift on a hero and takes it back through a named delayed call. SetBuff applies the
 * value and starts the wait, which ends in DestroyDebuff; that reverses the shift and destroys the
 * component. For kinds other than ResistDown only the wait and the destruction remain.
 */
#include "battle/units/csBuffBase.h"

#include "battle/units/csHeroBase.h"
#include "engine/Engine.h"

csBuffBase::csBuffBase() {
    bind("DestroyDebuff", [this] { DestroyDebuff(); });
}

void csBuffBase::SetBuff(csHeroBase* user, csHeroBase* target, const std::string& kind, float value,
                         float lifetime, bool isAddStack) {
    mUseCharacter = user;
    mTarget = target;
    mBuffType = kind;
    if (isAddStack) {
        ++mStackCount;
        // Stacked values are summed so that one ending returns them together: 5 and then 3 leave 8
        // to give back.
        mBuffValue += value;
    } else {
        mBuffValue = value;
    }
    mLifeTime = lifetime;
    if (auto* hero = mTarget.get(); hero && mBuffType == "ResistDown") {
        hero->ShiftTimed(&csHeroTimedBonus::mDamageDown, value);
        hero->ShiftTimed(&csHeroTimedBonus::mMagicDamageDown, value);
    }
    // The earlier wait is dropped first, or the buff would still end at its old time.
    cancelInvoke("DestroyDebuff");
    invoke("DestroyDebuff", mLifeTime);
}

void csBuffBase::DestroyDebuff() {
    if (auto* hero = mTarget.get(); hero && mBuffType == "ResistDown") {
        hero->ShiftTimed(&csHeroTimedBonus::mDamageDown, -mBuffValue);
        hero->ShiftTimed(&csHeroTimedBonus::mMagicDamageDown, -mBuffValue);
    }
    if (!destroyed()) engine().destroy(this);
}
