#pragma once
#include <vector>

#include "engine/Ref.h"

namespace eng {
class Collider2D;
class SceneObject;
} // namespace eng
class csEnemyBase;
class csHeroBase;

/// What the skill effects that act on an area share: which contacts count, the list of units
/// inside and which listed units a tick may still act on.
namespace csSkillArea {

using List = std::vector<eng::Ref<eng::SceneObject>>;

/// The enemy met at a contact: a collider tagged "enemy" or "Wall" whose object has an enemy unit
/// that is not a mine rock (a wall without one is no target); none otherwise.
csEnemyBase* EnemyContact(const eng::Collider2D& other);
/// The object of a contact with a collider of that tag, or none.
eng::SceneObject* TaggedContact(eng::Collider2D& other, const char* tag);

/// Adds the object once.
void Enter(List& list, eng::SceneObject* object);
/// Takes the object out, and every entry that is gone with it.
void Exit(List& list, eng::SceneObject* object);

/// x lies strictly between the attack field's limits.
bool InAttackField(float x);
/// The enemy of a listed entry while it is still there and alive; none once it is gone or died
/// after it came in.
csEnemyBase* LivingEnemy(const eng::Ref<eng::SceneObject>& entry);
/// The same for a listed hero.
csHeroBase* LivingHero(const eng::Ref<eng::SceneObject>& entry);

} // namespace csSkillArea
