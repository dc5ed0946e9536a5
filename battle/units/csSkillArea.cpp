/*
 * Decides what a skill area touches and keeps the list of objects inside it. Contacts are first
 * filtered by tag or enemy type, then Enter and Exit maintain the list. Entries are references
 * whose objects can die or vanish while listed, so LivingEnemy and LivingHero check each one when
 * it is used.
 */
#include "battle/units/csSkillArea.h"

#include <algorithm>

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroBase.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Collider2D.h"
#include "engine/SceneObject.h"

namespace csSkillArea {

csEnemyBase* EnemyContact(const eng::Collider2D& other) {
    if (!other.compareTag("enemy") && !other.compareTag("Wall")) return nullptr;
    auto* enemy = other.gameObject()->getComponent<csEnemyBase>();
    // Mine rocks are enemies by component but are refused here, so areas using this filter pass
    // over them.
    if (!enemy || enemy->mCurrentMonsterType == csEnemyBase::MonsterType_Normal_Mine) return nullptr;
    return enemy;
}

eng::SceneObject* TaggedContact(eng::Collider2D& other, const char* tag) {
    return other.compareTag(tag) ? other.gameObject() : nullptr;
}

void Enter(List& list, eng::SceneObject* object) {
    if (!object) return;
    // An object already listed is not added again, so it holds one entry however often it enters.
    const bool known =
        std::any_of(list.begin(), list.end(), [object](const auto& ref) { return ref.get() == object; });
    if (!known) list.emplace_back(object);
}

void Exit(List& list, eng::SceneObject* object) {
    // Also clears entries whose object no longer exists, so even a null object tidies the list.
    std::erase_if(list, [object](const auto& ref) { return !ref || ref.get() == object; });
}

bool InAttackField(float x) {
    // Both bounds are exclusive: a unit exactly on an edge is outside.
    return x > csStaticGameSetting::ATTACK_FIELD_X_LEFT() && x < csStaticGameSetting::ATTACK_FIELD_X_RIGHT();
}

csEnemyBase* LivingEnemy(const eng::Ref<eng::SceneObject>& entry) {
    auto* object = entry.get();
    auto* enemy = object ? object->getComponent<csEnemyBase>() : nullptr;
    return enemy && enemy->GetAliveState() == csCharacterBase::AliveState_Alive ? enemy : nullptr;
}

csHeroBase* LivingHero(const eng::Ref<eng::SceneObject>& entry) {
    auto* object = entry.get();
    auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
    return hero && hero->GetAliveState() == csCharacterBase::AliveState_Alive ? hero : nullptr;
}

} // namespace csSkillArea
