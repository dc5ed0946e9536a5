#pragma once
#include "battle/units/csEnemyBase.h"

class csCrackSealer;
class csHeroBase;
namespace eng {
class Collider2D;
class SceneObject;
} // namespace eng

/// The enemy that fights from afar: it shoots a projectile at its target ("Arrow" enemies an
/// arrow, the others a seed), or strikes with roots ("Ent"). Its own start does nothing: the
/// factory's call alone starts it.
class csEnemyArrowController : public csEnemyBase {
public:
    csEnemyArrowController();

    /// The scene's start hook does nothing here; the factory's call of the base start-up runs.
    void start() override {}
    void update() override;
    void onTriggerEnter2D(eng::Collider2D& other) override;

    void SettingAttack();
    /// Its own range check, run as the named timer "DistanceCheck".
    void DistanceCheck() override;
    void AttackTiming() override;
    void AttackEnd() override;

private:
    /// An ent's roots at its target in place of a shot.
    void EntStrike(eng::SceneObject& target, csHeroBase* hero, csCrackSealer* gate);
};
