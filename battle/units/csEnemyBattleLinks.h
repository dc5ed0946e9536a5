#pragma once
#include <vector>

#include "core/links/ServiceLink.h"
#include "engine/Ref.h"

namespace eng {
class Animator;
class SceneObject;
} // namespace eng
class csCrackSealer;

/// What an enemy, a gate or a shot asks of the battle around it: the stage's heroes and map, the
/// factory that removes enemies, the crack scene's gate and the screen layers for numbers and
/// marks. The battle scene controller provides it; with none an enemy fights alone (no heroes to
/// find, a kill reported to nobody, removal by destroying its own object).
class csEnemyBattleField {
public:
    virtual ~csEnemyBattleField() = default;
    /// The stage's heroes on the field in list order (entries may read as none); none outside a battle.
    virtual const std::vector<eng::Ref<eng::SceneObject>>* HeroesOnField() = 0;
    /// The gate of the running crack dungeon, or none.
    virtual csCrackSealer* CrackGate() = 0;
    /// The stage hears of a kill.
    virtual void EnemyDie(eng::SceneObject* enemy) = 0;
    /// The factory takes the enemy out of its list and destroys its object.
    virtual void DeleteMonsterObject(eng::SceneObject* enemy) = 0;
    /// The stage's map animator, or none.
    virtual eng::Animator* MapAnimator() = 0;
    /// The crack dungeon is lost: the stage stops its timers and shows the failure screen.
    virtual void NoticeGateDestroyed() = 0;
    /// The layers of damage numbers and HP bars, and of in-field marks; none when missing.
    virtual eng::SceneObject* DamageLayer() = 0;
    virtual eng::SceneObject* InGameUiLayer() = 0;
    /// The interface canvas, parent of the boss-skill announcement.
    virtual eng::SceneObject* InterfaceCanvas() = 0;

    static csEnemyBattleField* Get() { return links::ServiceLink<csEnemyBattleField>::Get(); }
};
