#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class csHeroBase;
class csEnemyBase;
namespace eng {
class SceneObject;
}

/// A timed change a hero puts on a unit: on an enemy a cut of its resistances ("Skill_80",
/// "ResistDown_P", "ResistDown_M"), on the hero itself a critical bonus ("Skill_90", "Skill_92").
/// It sits on the unit's object, changes the unit's fields while it lasts and gives the change back
/// at its end. Two registries (heroes, enemies) list each unit's debuffs, so that a second
/// application of a kind finds the first one.
///
/// A change is on the unit at most once: a refresh of an enemy debuff swaps the old value for the
/// new one, and the change is given back once, at the debuff's own end. A unit's death only takes
/// its entry out of the registry, so a unit that stands again gets new debuffs beside the running
/// ones; a debuff whose unit's object goes first goes with it.
class csDebuffBase : public eng::Component {
public:
    eng::Ref<csHeroBase> mUseCharacter;
    eng::Ref<csHeroBase> mHeroTarget;
    eng::Ref<csEnemyBase> mEnemyTarget;
    std::string mBuffType;
    float mBuffValue = 0;
    /// Seconds from the last start or restart.
    float mLifeTime = 0;
    eng::Ref<eng::SceneObject> mEffect;

    csDebuffBase();

    /// The debuff that now carries the kind on the hero, or none without a target. Without
    /// stacking a debuff of that kind already on the hero only restarts its wait.
    static csDebuffBase* CreateBuff(csHeroBase* user, csHeroBase* target, const std::string& kind,
                                    float value, float lifetime, bool isAddStack);
    /// The same on an enemy; a debuff of that kind already on it takes the new value and restarts.
    /// Enemy debuffs never stack.
    static csDebuffBase* CreateBuff(csHeroBase* user, csEnemyBase* target, const std::string& kind,
                                    float value, float lifetime, bool isAddStack);

    void SetBuff(csHeroBase* user, csHeroBase* target, const std::string& kind, float value, float lifetime,
                 bool isAddStack);
    void SetBuff(csHeroBase* user, csEnemyBase* target, const std::string& kind, float value, float lifetime,
                 bool isAddStack);
    /// Puts the kind's change on the unit with the value (and the visual when there is none yet).
    void SetBuffEffect(float value);
    /// Takes the change back with `mBuffValue`; nothing when it is not on the unit.
    void RemoveBuffEffect();
    void RefreshTimer(float lifetime);
    const std::string& GetBuffType() const { return mBuffType; }

    /// The unit died: its entry goes from the registry; its debuffs run on to their own ends.
    static void NoticeHeroDie(csHeroBase* hero);
    static void NoticeEnemyDie(csEnemyBase* enemy);

    /// A unit's debuffs in order of creation; none when it has no entry.
    static const std::vector<eng::Ref<csDebuffBase>>* HeroDebuffs(const csHeroBase* hero);
    static const std::vector<eng::Ref<csDebuffBase>>* EnemyDebuffs(const csEnemyBase* enemy);

    /// The end of the wait: the change goes back, the debuff leaves its unit's list and is destroyed
    /// with its visual.
    virtual void DestroyDebuff();

private:
    bool mApplied = false;
    /// The kind, value and caster of a set or refresh, then the change and a fresh wait.
    void TakeOn(csHeroBase* user, const std::string& kind, float value, float lifetime);
    void StartTimer();
    /// Gives the change back and destroys the visual and the debuff, without touching the lists.
    void End();
};
