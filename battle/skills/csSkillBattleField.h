#pragma once
#include <vector>

#include "core/links/ServiceLink.h"
#include "engine/Ref.h"

namespace eng {
class SceneObject;
}
class csEnemyBase;

/// What the skills ask of the battle around them (the stage's heroes on the field and the enemy
/// factory's list, both above the skills). With none provided a skill sees no heroes and no enemies.
class csSkillBattleField {
public:
    virtual ~csSkillBattleField() = default;
    /// The stage's own list of heroes on the field (`csStageController::mHeroObj`), shared; none
    /// outside a battle.
    virtual std::vector<eng::Ref<eng::SceneObject>>* HeroesOnField() = 0;
    /// The enemy factory's `mEnemyContainer` in list order, the dead still listed; none outside a battle.
    virtual const std::vector<eng::Ref<csEnemyBase>>* EnemyContainer() = 0;

    static csSkillBattleField* Get() { return links::ServiceLink<csSkillBattleField>::Get(); }
};
