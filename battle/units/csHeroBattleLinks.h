#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/links/ServiceLink.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {
class SceneObject;
}
class csEnemyBase;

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
    /// The finger over the hero bar: the drag icon with the hero's icon at the point.
    virtual void HoldOverBar(eng::Vec3 point, const std::string& iconName) = 0;
    /// The arrow points at a spot to walk to (rather than at nothing).
    virtual bool MoveMode() = 0;
    /// Everything of the drag hidden and the arrow stopped.
    virtual void EndDrag() = 0;

    static csHeroDragGuide* Get() { return links::ServiceLink<csHeroDragGuide>::Get(); }
};

/// The battle scene's skill component (`csHeroSkillController`), which carries out the heroes'
/// skill actions. The skills sit above the units, so they provide it; with none a hero's skill
/// actions do nothing.
class csHeroSkillActions {
public:
    /// A hero's extra damage for one hit (its `AddDamage`); the hit's damage may be lowered.
    using AddDamageMethod = std::function<double(double& damage)>;

    virtual ~csHeroSkillActions() = default;
    /// The hammer family: `_key` names the skill ("Skill_98_EXPANSION" for the release of the
    /// damage a hero stored).
    virtual void ActionSkillBash(const std::string& _key, bool _dir, eng::SceneObject* _target,
                                 eng::SceneObject* _hero, double _damage, bool _cri,
                                 const AddDamageMethod& _addDamage) = 0;

    static csHeroSkillActions* Get() { return links::ServiceLink<csHeroSkillActions>::Get(); }
};
