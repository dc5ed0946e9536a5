#pragma once
#include <string>

#include "battle/units/csEnemyBase.h"

namespace eng {
class Collider2D;
}

/// The enemy that fights at close range: ordinary monsters, middle bosses and stage bosses, and
/// the figure under the mine rock, the gold-mine target and the tower castle. It notices a hero by
/// touch, checks its distance between attacks and hits the hero or the crack gate at the moment
/// the attack clip names; a hit may announce the boss skill.
class csEnemyController : public csEnemyBase {
public:
    csEnemyController();

    void update() override;
    void onTriggerEnter2D(eng::Collider2D& other) override;

    /// Its own range check, run as the named timer "DistanceCheck" (the base's stays virtual).
    void DistanceCheck() override;
    void SettingAttack();
    void AttackTiming() override;
    void AttackEnd() override;
    /// The boss skill announced 3 s before, chosen by the map's act number.
    void BossSkill() override;
    void ShieldOff();
    void CastleBoomEnd();

private:
    /// "Popup_BossSkill" over the interface with the map's boss picture.
    void AnnounceBossSkill();
};
