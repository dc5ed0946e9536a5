#pragma once
#include "engine/Math.h"

namespace eng {
class Collider2D;
class SceneObject;
} // namespace eng
class csCharacterBase;
class csEnemyBase;

/// The rules the skill effects that fly and strike by themselves share: how they travel, which
/// blades cut, whether a unit still lives, and the hit itself.
namespace csSkillContact {

/// Moves the effect toward the point (x and y, z 0) by speed × this frame's game time, never past
/// it; true once it has arrived (within 0.01).
bool Travel(eng::SceneObject& effect, eng::Vec3 target, float speed);

// Which contact is an enemy and where on the field a hit counts are the area effects' rules
// (`csSkillArea::EnemyContact`, `csSkillArea::InAttackField`).

/// Strictly inside the fixed limits the blades (sword aura, drill, impale) cut within.
bool InBladeField(float x);
inline constexpr float kBladeFieldX = 1.74f;

/// The object exists and carries a living unit.
bool Alive(const csCharacterBase* unit);

/// A skill effect's hit through the unit's full hit: no stun, every other flag false.
void Hit(csCharacterBase& unit, double damage, bool cri, eng::SceneObject* hero, bool physical,
         bool knockback, float knockValue, double plus, float resistDown);

} // namespace csSkillContact
