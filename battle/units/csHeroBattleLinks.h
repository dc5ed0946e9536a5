#pragma once
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/links/ServiceLink.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {
class Animator;
class SceneObject;
} // namespace eng
class csEnemyBase;
class csHeroBase;

// What a hero asks of the battle around it. The battle flow and HUD sit above the units, so they
// provide these; with none provided a hero fights alone: no enemies to find, no drag guide.

/// The battle scene a hero fights in (`csBattleSceneController` with its enemy factory).
class csHeroBattleField {
public:
    virtual ~csHeroBattleField() = default;
    /// The enemy factory's living enemies in list order; none outside a battle.
    virtual const std::vector<eng::Ref<csEnemyBase>>* LivingEnemies() = 0;
    /// A hero has left the field for good.
    virtual void HeroDie(eng::SceneObject* hero) = 0;
    /// While a popup is open or the hero control is off, heroes ignore touches.
    virtual bool HeroTouchBlocked() = 0;
    /// A short message over the battle (localised text) for the given seconds.
    virtual void ShowToast(const std::string& text, float seconds) = 0;
    /// The layer of the battle HUD over the field, where a hero's skill button floats; none
    /// outside a battle.
    virtual eng::SceneObject* IngameUi() { return nullptr; }
    /// The layer of the floating numbers over the field; none outside a battle.
    virtual eng::SceneObject* DamageUi() { return nullptr; }
    /// The stage's heroes on the field in list order; none outside a battle.
    virtual const std::vector<eng::Ref<eng::SceneObject>>* HeroesOnField() { return nullptr; }
    /// The stage's map animator (a skill's flash over the field), or none.
    virtual eng::Animator* MapAnimator() { return nullptr; }

    static csHeroBattleField* Get() { return links::ServiceLink<csHeroBattleField>::Get(); }
};

/// The battle scene's drag guide (drag arrow, grid, dimming cover, drag icon) that a held hero
/// drives.
class csHeroDragGuide {
public:
    virtual ~csHeroDragGuide() = default;
    virtual bool GridShown() = 0;
    /// The press on a hero at world x: grid, cover and arrow shown.
    virtual void BeginDrag(float heroX) = 0;
    /// The finger at a world point over the field; `enemyForm` when it is over an enemy.
    virtual void HoldOverField(eng::Vec3 point, eng::Vec3 heroPosition, bool enemyForm) = 0;
    /// The finger over the hero bar: the drag icon with the hero's icon at the point; the grid,
    /// marker and info hidden and the arrow stopped.
    virtual void HoldOverBar(eng::Vec3 point, const std::string& iconName) = 0;
    /// The finger back over the field from the bar: the icon hidden, the grid at the hero's
    /// position with the info, and the arrow running again from its first step.
    virtual void BackOverField(eng::Vec3 /*heroPosition*/) {}
    /// The arrow points at a spot to walk to (rather than at nothing).
    virtual bool MoveMode() = 0;
    /// Everything of the drag hidden and the arrow stopped.
    virtual void EndDrag() = 0;
    /// The hero was let go over the hero bar: it goes back into its slot.
    virtual void ReleaseOverBar(eng::SceneObject* hero) = 0;

    static csHeroDragGuide* Get() { return links::ServiceLink<csHeroDragGuide>::Get(); }
};

/// The battle scene's skill executor (`csHeroSkillController`, one a battle scene) as the heroes
/// call it: a hero whose active skill fires passes its skill key with its own battle values to the
/// action of that skill's family. Outside a battle there is none, and a skill then does nothing.
class csHeroSkillActions {
public:
    /// A hero lends its extra-damage roll (`csHeroBase::AddDamage`) through this: it takes the
    /// damage by reference and returns the extra ("plus") damage.
    using AddDamageMethod = std::function<double(double&)>;

    virtual ~csHeroSkillActions() = default;

    /// "Skill_1" .. "Skill_4", "Skill_37", "Skill_57"; `_healingObj` keeps a healing field.
    virtual void ActionSkillHeal(const std::string& _type, eng::SceneObject* _target, double _att,
                                 float _healAdd, csHeroBase* _healingObj) = 0;
    /// "Skill_5" .. "Skill_7", "Skill_82", "Skill_98", "Skill_98_EXPANSION".
    virtual void ActionSkillBash(const std::string& _type, bool _dir, eng::SceneObject* _target,
                                 eng::SceneObject* _hero, double _att, bool _cri,
                                 const AddDamageMethod& _addDamageMethod) = 0;
    /// "Skill_8" .. "Skill_11": the blade makes its own critical roll from the chance in percent.
    virtual void ActionSkillSwordAura(const std::string& _type, bool _dir, eng::SceneObject* _hero,
                                      double _att, float _criPer, float _criDamage, float _skillUpItem,
                                      const AddDamageMethod& _addDamageMethod) = 0;
    /// "Skill_12", "Skill_13": nothing; the melee hero runs its whirlwind itself.
    virtual void ActionSkillWhirlwind(const std::string& _type) = 0;
    /// "Skill_14" .. "Skill_19", "Skill_49", "Skill_66", "Skill_84", "Skill_96".
    virtual void ActionSkillArrow(const std::string& _type, eng::SceneObject* _target, double _att,
                                  eng::SceneObject* _hero, bool _cri, bool _dir, float _skillUpItem,
                                  const AddDamageMethod& _addDamageMethod) = 0;
    /// Any key; the heroes send "Skill_32".
    virtual void ActionSkillHellBoom(const std::string& _type, double _att, bool _cri,
                                     eng::SceneObject* _hero, float _skillUpItem,
                                     const AddDamageMethod& _addDamageMethod) = 0;
    /// "Skill_20" .. "Skill_24", "Skill_52", "Skill_65", "Skill_81".
    virtual void ActionSkillMagic(const std::string& _type, double _att, eng::SceneObject* _hero,
                                  eng::SceneObject* _target, bool _cri, bool _dir, float _skillUpItem,
                                  const AddDamageMethod& _addDamageMethod) = 0;
    /// "Skill_40".
    virtual void ActionSkillAggro(const std::string& _type, eng::SceneObject* _hero) = 0;
    /// "Skill_27", "Skill_28", "Skill_42".
    virtual void ActionSkillEtc(const std::string& _type, double _att, eng::SceneObject* _hero, bool _cri,
                                eng::SceneObject* _target, const AddDamageMethod& _addDamageMethod) = 0;
    /// "Skill_33", "Skill_55", "Skill_62".
    virtual void ActionShield(const std::string& _type,
                              const std::vector<eng::Ref<eng::SceneObject>>& _heroList,
                              eng::SceneObject* _hero) = 0;
    /// "Skill_46" on the caster.
    virtual void ActionSpeedUp(csHeroBase* _base) = 0;

    /// The all-skill damage bonus shared by the heroes on the field (a fraction).
    virtual float SkillAdd() const = 0;
    /// The whirlwind's damage of "Skill_12" or "Skill_13" from the attack value: (SkillPer × 0.01)
    /// × att in single precision, raised by the shared skill bonus; nothing when the row is
    /// missing or unreadable (logged).
    virtual std::optional<double> WhirlwindDamage(const std::string& _type, double _att) = 0;

    static csHeroSkillActions* Get() { return links::ServiceLink<csHeroSkillActions>::Get(); }
};
