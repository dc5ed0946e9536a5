#pragma once
#include <functional>
#include <string>
#include <vector>

#include "battle/units/csHeroBase.h"
#include "engine/Routine.h"

namespace eng {
class Animator;
}

class csHeroSkillActions;
namespace eng {
class Collider2D;
}

/// The hero that fights from a distance: archers, mages and gunners. It finds, walks to and
/// wanders like every hero; within its reach each attack rolls for the active skill, and the
/// clip's hit moment shoots an arrow, bullet or bolt, hits at once, or casts the skill. The
/// gunner "Hero_80" fires a magazine of six back to back, then reloads.
class csHeroArrowController : public csHeroBase {
public:
    /// Magazine size; -1 without a magazine.
    int mBulletCounterHero = -1;
    /// Shots left in the magazine; -1 without a magazine.
    int mReroadedCount = -1;

    csHeroArrowController();

    void start() override;
    void onTriggerEnter2D(eng::Collider2D& other) override;

    // Attack cycle.
    void HeroAttack(bool _direction) override;
    void AttackTiming() override;
    void AttackEnd() override;
    void SettingAttack() override;
    void HeroSettingDone() override;
    /// The search at once, even while the hero walks.
    void AttackEndFindTarget() override;
    void ReloadingType_Delay();
    /// Calls `_callback` once after `_delay` seconds (stopped by the next attack decision).
    eng::Routine TimeDelay(std::function<void()> _callback, float _delay);
    float GetAttackSpeed() const { return mAttackSpeed; }
    void RefreshSilenceState(bool _state) {
        EditAuras([_state](csHeroAuraBonus& a) { a.mSilenceState = _state; });
    }

    // Normal attack.
    void HeroNormalAttack() override;
    /// The attack value with every bonus, the products kept unrounded.
    double AttackDamageSetting(double _att) override;
    /// The extra damage; the devils' share moves into it even when the item chance fails.
    double AddDamage(double& _att) override;
    /// The cast of the active skill on the battle scene's skill executor.
    void ActiveSkill() override;

private:
    unsigned SkillCaster() const override;
    void DispatchSkill(csHeroSkillActions& _skills, double _att, bool _cri, float _chance, float _multiplier);
    void Launch(const std::string& name, const std::string& folder, float speed, bool pierceable,
                bool arrowOrMagic);
    void Strike(eng::SceneObject* enemy, double att, bool cri, double plus, bool normal);
    // The main camera's animator, handed to every shot.
    csKeptComponent<eng::Animator> mCameraAnimator;
};
