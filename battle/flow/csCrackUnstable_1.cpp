/*
 * Bites heroes that stand in the rift and remembers each bitten one for a second. The trigger
 * callback can come again and again while a hero overlaps, so mHitHeroList is what limits the
 * bites: a hero is listed when bitten, and a routine takes it off again. Two timers, bound by name
 * in the constructor and armed in start, switch the biting on and end the object.
 */
#include "battle/flow/csCrackUnstable_1.h"

#include <algorithm>

#include "battle/units/csHeroBase.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

eng::Routine ForgetAfterASecond(csCrackUnstable_1* rift, eng::Ref<csHeroBase> hero) {
    co_await eng::waitSeconds(1.0f);
    // The hero can be gone after the wait, so the reference is read only now and checked before
    // use.
    auto* unit = hero.get();
    if (!unit) co_return;
    auto& list = rift->mHitHeroList;
    list.erase(
        std::remove_if(list.begin(), list.end(), [unit](const auto& entry) { return entry.get() == unit; }),
        list.end());
}

} // namespace

csCrackUnstable_1::csCrackUnstable_1() {
    bind("Active", [this] { Active(); });
    bind("Destroy", [this] { Destroy(); });
}

void csCrackUnstable_1::start() {
    mIsActive = false;
    invoke("Active", 1.0f);
    invoke("Destroy", 8.0f);
}

void csCrackUnstable_1::Destroy() {
    if (auto* object = gameObject(); object && !object->destroyed()) engine().destroy(object);
}

bool csCrackUnstable_1::WasHit(const csHeroBase* hero) const {
    return std::any_of(mHitHeroList.begin(), mHitHeroList.end(),
                       [hero](const auto& entry) { return entry.get() == hero; });
}

void csCrackUnstable_1::RemoveHero(csHeroBase* hero) {
    // The routine belongs to the rift and ends with it.
    startRoutine(ForgetAfterASecond(this, eng::Ref<csHeroBase>(hero)));
}

void csCrackUnstable_1::onTriggerStay2D(eng::Collider2D& other) {
    if (!mIsActive || !other.compareTag("hero")) return;
    auto* hero = other.gameObject()->getComponent<csHeroBase>();
    if (!hero || hero->GetAliveState() != csCharacterBase::AliveState_Alive || WasHit(hero)) return;
    mHitHeroList.emplace_back(hero);
    // The share is taken from current HP, so successive bites shrink: 30 at 200 HP, then 25.5 at
    // 170 HP.
    hero->SubHp(static_cast<float>(hero->GetCurrentHP() * static_cast<double>(0.15f)));
    RemoveHero(hero);
}
