#pragma once
#include "battle/units/csHeroBase.h"
#include "battle/units/csSkillTable.h"

/// The mining hero: it digs the mine rocks of the field (the first one the enemy factory lists),
/// striking with its plain attack, no skill and no critical hit, and wanders while there is none.
/// Dragged, it walks where it is let go or goes back to the hero bar; it never picks a rock from a
/// drag, but a drag onto any other enemy sends it after that enemy.
class csHeroGoldController : public csHeroBase {
public:
    /// Game seconds a held miner waits before its drag ends by itself (with time slowed to 0.01).
    static constexpr float kDragTimeOutSeconds = 1.05f;

    csHeroGoldController();

    void start() override;

    void HeroAttack(bool _direction) override;
    void HeroThouch() override;
    /// The hit frame of the swing.
    void AttackTiming() override;
    /// The end of the swing: again after `mAttackSpeed` while the rock lives, else a new search.
    void AttackEnd() override;
    /// The first mine rock of the factory's list, living or not.
    void FindTarget() override;
    void SettingAttack() override;
    unsigned SkillCaster() const override { return csSkillTable::kMiner; }

private:
    void ReleaseOverBar();
};
