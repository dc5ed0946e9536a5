/*
 * Turns collider contacts into input for the blue fire's controller. UnitAt filters the contacts
 * and mType decides their use: a "Fire" part passes the unit on at once, while a "Bomb" part
 * gathers objects in mSelectObj, which the controller reads when that bomb goes off.
 */
#include "battle/skills/csBlueFireSubController.h"

#include <algorithm>

#include "battle/skills/csBlueFireController.h"
#include "battle/units/csEnemyBase.h"
#include "engine/Collider2D.h"

csCharacterBase* csBlueFireSubController::UnitAt(const eng::Collider2D& other) const {
    if (!other.compareTag(mTag) && !other.compareTag("Wall")) return nullptr;
    auto* unit = other.gameObject()->getComponent<csCharacterBase>();
    // A unit that is not an enemy fails this cast and is returned as it is.
    if (const auto* enemy = dynamic_cast<const csEnemyBase*>(unit);
        enemy && enemy->mCurrentMonsterType == csEnemyBase::MonsterType_Normal_Mine)
        return nullptr;
    return unit;
}

void csBlueFireSubController::onTriggerEnter2D(eng::Collider2D& other) {
    auto* unit = UnitAt(other);
    if (!unit) return;
    if (mType == "Fire") {
        // A fire already turned into its blast meets nothing more.
        auto* controller = mController.get();
        if (controller && controller->mIsPlay) controller->StartFire(*unit);
        return;
    }
    if (mType != "Bomb") return;
    auto* object = other.gameObject();
    // An object listed twice would be struck twice by one explosion.
    if (std::none_of(mSelectObj.begin(), mSelectObj.end(),
                     [object](const auto& ref) { return ref.get() == object; }))
        mSelectObj.emplace_back(object);
}

void csBlueFireSubController::onTriggerExit2D(eng::Collider2D& other) {
    if (mType != "Bomb") return;
    auto* object = other.gameObject();
    // Removal goes by the object alone, without the tag test, and also drops handles whose object
    // is gone.
    std::erase_if(mSelectObj, [object](const auto& ref) { return !ref || ref.get() == object; });
}
