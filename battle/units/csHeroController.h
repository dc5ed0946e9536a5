#pragma once
#include <set>
#include <string>
#include <vector>

#include "battle/units/csHeroBase.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

class csEnemyBase;
class csHeroSkillActions;
namespace eng {
class Collider2D;
}

/// The melee hero: the unit on the template of every hero that fights hand to hand. One second
/// after it is placed it looks for the nearest enemy within 2 units, walks to it (the base's walk
/// and wander, which this hero shares), and swings at it within its reach: each swing rolls for
/// the active skill, and its hit moment deals a normal hit or the skill. The next swing comes
/// after the attack interval, a repeat series of a skill at once, a new search when the target is
/// gone.
class csHeroController : public csHeroBase {
public:
    csHeroController();

    /// The sword auras swing only from a melee hero.
    bool IsMeleeHero() const override { return true; }
    unsigned SkillCaster() const override;

    void start() override;
    /// The contact rules of the hero's trigger area: a chosen enemy reached while walking, a first
    /// enemy met while standing, a wall.
    void onTriggerEnter2D(eng::Collider2D& other) override;

    // Attack cycle.
    /// Faces the side and swings at the chosen enemy, or walks when it stands beyond the reach in x.
    void HeroAttack(bool _direction) override;
    /// The hit moment: the active skill when one is due, else the normal hit.
    void AttackTiming() override;
    /// The end of the swing: the next swing after the interval, the next hit of a repeat series at
    /// once, or a search.
    void AttackEnd() override;
    void SettingAttack() override;
    /// The base's chance; 0 for "Skill_98" while its window runs.
    float SkillChance() override;
    /// Also the immortality, speed-up, attack-plus and "Skill_98" windows; never for "NULL".
    bool SkillReady() const override;

    // Normal hit.
    void HeroNormalAttack() override;
    /// The attack value of `_att` (always the hero's `mAttack`) with every attack bonus, the
    /// rangers' synergy (a factor of 100 % without its tier row) and the pet.
    double AttackDamageSetting(double _att) override;
    CriticalRoll RollCritical();
    /// k in [0, 99] stuns when the stun chance is at least k; no draw without a chance.
    bool RollStun();
    /// Starts the follow-up hits after a critical or back-strike hit: two when both hold.
    void SkillCheck_Skill_83(csEnemyBase* _target, bool _cri, bool _backStrike) override;
    /// `_count` hits 0.1 s apart at 1.5 times the attack value, while the target lives.
    eng::Routine AttackLoop_Skill_83(int _count, eng::Ref<csEnemyBase> _target);
    /// The hit moment of a skill swing: the start effects on the first hit of a series, the
    /// critical roll, then the skill key's action on the battle scene's skill executor (the
    /// whirlwind the hero spins itself). A key without an action strikes nothing.
    void ActiveSkill() override;

    /// The target's back is turned to the hero (a hero at the target's very x counts).
    bool IsBackStrike(const csEnemyBase& _target) const;
    /// The assassins' back-strike bonus on an attack value, for an assassin with the synergy.
    double AssassinAttack(double _att);

private:
    /// The skill's action with this activation's values; false for a key without one.
    bool DispatchSkill(csHeroSkillActions& _skills, const CriticalRoll& _roll);
    /// No skill button while the whirlwind spins.
    bool SkillButtonHeldBack() const override { return mWhirlwindState; }
    void PlayAttackSound();
    /// One hit on one enemy, alone or within the splash: the back-strike bonus, the boss bonus, the
    /// life steal, then the release of stored damage or the blow itself.
    void StrikeEnemy(csEnemyBase& _enemy, double _att, bool _cri, bool _stun, double _plus, bool _backStrike,
                     bool _logRelease);
    /// The enemies near the chosen one, gathered before any of them is struck.
    std::vector<eng::Ref<csEnemyBase>> mSplashTargets;
    /// Skill keys without an action, each logged once.
    std::set<std::string> mUnknownSkillLogged;
};
