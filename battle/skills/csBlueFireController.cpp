/*
 * Runs a fire through flight, a first explosion and a chain of small ones. The flight in update
 * lasts until the fire arrives or StartFire, called by the fire part on contact, ends it. From
 * there animation tags reaching Listener drive it: the end of the first explosion sets off a small
 * pair and schedules Bomb, which repeats itself for the later pairs. Between these steps
 * mBombIndex carries the first index of the next pair.
 */
#include "battle/skills/csBlueFireController.h"

#include "battle/skills/csBlueFireSubController.h"
#include "battle/skills/csSkillContact.h"
#include "battle/units/csCharacterBase.h"
#include "engine/Engine.h"

namespace {

void Show(const eng::Ref<eng::SceneObject>& ref, bool shown) {
    if (auto* object = ref.get()) object->setActive(shown);
}

} // namespace

csBlueFireController::csBlueFireController() {
    bind("Bomb", [this] { Bomb(); });
}

void csBlueFireController::SettingFire(eng::SceneObject* _hero, double _atk, bool _cri, eng::Vec3 _target,
                                       bool /*_wanted*/) {
    mHeroObj = _hero;
    mAtk = _atk;
    mCri = _cri;
    mTargetpos = _target;
    mIsPlay = true;
}

void csBlueFireController::update() {
    if (mIsPlay && csSkillContact::Travel(*gameObject(), mTargetpos, kSpeed)) engine().destroy(gameObject());
}

void csBlueFireController::StartFire(csCharacterBase& _unit) {
    // Stops the flight in update and bars further contacts, since the fire part checks this flag
    // before calling here.
    mIsPlay = false;
    Show(mFireObj, false);
    Show(mFireBombObj, true);
    Strike(_unit, mAtk);
}

void csBlueFireController::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "FireBombEnd") {
        // With mBombIndex at 0 this sets off bombs 0 and 1; the index becomes 2, and Bomb takes 2
        // and 3 after 0.2 s, then 4 and 5 after 0.4 s.
        for (int i = 0; i <= mBombIndex + 1; ++i) {
            Show(mFireBombObj, false);
            SmallBomb(i);
        }
        mBombIndex += 2;
        invoke("Bomb", kBombSeconds);
    } else if (tag == "SmallBombEnd") {
        for (std::size_t i = 0; i < 2 && i < mSmallBombList.size(); ++i)
            Show(mSmallBombList[i], false);
    } else if (tag == "SkillEnd") {
        engine().destroy(gameObject());
    }
}

void csBlueFireController::Bomb() {
    SmallBomb(mBombIndex);
    SmallBomb(mBombIndex + 1);
    mBombIndex += 2;
    // After bombs 4 and 5 the index is 6, past kLastBomb, and the chain stops.
    if (mBombIndex <= kLastBomb) invoke("Bomb", kBombSeconds);
}

void csBlueFireController::SmallBomb(int index) {
    if (index < 0) return;
    const auto at = static_cast<std::size_t>(index);
    // The effect and the area share an index but are looked up separately, so a missing effect
    // does not stop the strike.
    if (at < mSmallBombList.size()) Show(mSmallBombList[at], true);
    auto* area = at < mSmallBoxList.size() ? mSmallBoxList[at].get() : nullptr;
    if (!area) return;
    // A hit may kill a unit and end its contact, which changes the list.
    const auto inside = area->mSelectObj;
    for (const auto& ref : inside) {
        auto* object = ref.get();
        auto* unit = object ? object->getComponent<csCharacterBase>() : nullptr;
        // An attack of 200 deals 100 here; a unit inside two areas takes it from both.
        if (csSkillContact::Alive(unit)) Strike(*unit, mAtk * 0.5);
    }
}

void csBlueFireController::Strike(csCharacterBase& unit, double damage) {
    csSkillContact::Hit(unit, damage, mCri, mHeroObj.get(), false, false, kKnockValue, 0, 0);
}
