#pragma once
#include <initializer_list>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csSkillTable.h"
#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

class csEnemyBase;
class csHeroBase;

/// The battle scene's skill executor (its root's `mSkillController`): carries out the heroes'
/// active skills. Each action compares the key with its own skills, reads the skill's row, plays
/// the sound, creates the effect objects (folder "skill"), strikes enemies through their damage
/// entry, heals or shields heroes, and starts the timed states whose ends run on its named timers.
/// It has no per-frame work.
///
/// A key an action does not handle does nothing and is logged once. A skill whose row is missing
/// or unreadable is logged and the cast abandoned before anything is shown or struck, so no cast is
/// half applied. A caster or target that is gone when a strike comes due skips that strike.
class csHeroSkillController : public eng::Component, public csHeroSkillActions {
public:
    static inline const std::string kEffectFolder = "skill";

    /// The heroes a heal-all skill walked: the stage's own list, set by those skills.
    std::vector<eng::Ref<eng::SceneObject>>* mHeroObj = nullptr;
    /// The enemies a whole-field skill walked; refilled by the hell booms, replaced by the aggro skill.
    std::vector<eng::Ref<eng::SceneObject>> mEnemyObj;
    /// The all-skill damage bonus shared by the heroes on the field (team auras add to it).
    float mSkillAdd = 0;
    /// The cut of enemy resistance shared by the heroes on the field, given to every skill hit.
    float mResistDown = 0;
    /// The shields of a running "Skill_33"; empty when none runs.
    std::vector<eng::Ref<eng::SceneObject>> mShieldObj;
    /// The shield made by the last "Skill_40".
    eng::Ref<eng::SceneObject> mAngelShieldObj;

    csHeroSkillController();
    /// The executor of the running battle scene, or none.
    static csHeroSkillController* GetInstance();
    /// Makes this the executor the heroes reach (`csHeroSkillActions::Get`).
    void awake() override;
    void onDestroy() override;

    void ActionSkillHeal(const std::string& _type, eng::SceneObject* _target, double _att, float _healAdd,
                         csHeroBase* _healingObj) override;
    void ActionSkillBash(const std::string& _type, bool _dir, eng::SceneObject* _target,
                         eng::SceneObject* _hero, double _att, bool _cri,
                         const AddDamageMethod& _addDamageMethod) override;
    void ActionSkillSwordAura(const std::string& _type, bool _dir, eng::SceneObject* _hero, double _att,
                              float _criPer, float _criDamage, float _skillUpItem,
                              const AddDamageMethod& _addDamageMethod) override;
    void ActionSkillWhirlwind(const std::string& _type) override;
    void ActionSkillArrow(const std::string& _type, eng::SceneObject* _target, double _att,
                          eng::SceneObject* _hero, bool _cri, bool _dir, float _skillUpItem,
                          const AddDamageMethod& _addDamageMethod) override;
    void ActionSkillHellBoom(const std::string& _type, double _att, bool _cri, eng::SceneObject* _hero,
                             float _skillUpItem, const AddDamageMethod& _addDamageMethod) override;
    void ActionSkillMagic(const std::string& _type, double _att, eng::SceneObject* _hero,
                          eng::SceneObject* _target, bool _cri, bool _dir, float _skillUpItem,
                          const AddDamageMethod& _addDamageMethod) override;
    void ActionSkillAggro(const std::string& _type, eng::SceneObject* _hero) override;
    void ActionSkillEtc(const std::string& _type, double _att, eng::SceneObject* _hero, bool _cri,
                        eng::SceneObject* _target, const AddDamageMethod& _addDamageMethod) override;
    void ActionShield(const std::string& _type, const std::vector<eng::Ref<eng::SceneObject>>& _heroList,
                      eng::SceneObject* _hero) override;
    void ActionSpeedUp(csHeroBase* _base) override;

    float SkillAdd() const override { return mSkillAdd; }
    std::optional<double> WhirlwindDamage(const std::string& _type, double _att) override;

    /// The skill bonus of a cast: the wizards' synergy share, the caster's own percent and the shared
    /// bonus, plus `_skillUpItem` for the skills that take it.
    float SkillBonus(eng::SceneObject* _hero, float _skillUpItem) const;
    /// The target stands with its back to the striker: (target x − hero x) × its facing ≥ 0.
    static bool IsBackStrike(eng::SceneObject* _target, eng::SceneObject* _hero);
    /// The assassins' back-strike factor for the caster, or none when it does not apply.
    static std::optional<float> BackStrikeFactor(eng::SceneObject* _hero);

    // Ends of the timed states (named timers).
    void ShieldDestroy();
    void TinaShieldState();
    void AbsoluteDestroy();
    void AbsoluteState();
    void ImmortalityEnd();
    void immortalitySetting();
    void AngelShieldEnd();
    void AttackAddDonw();

private:
    /// False, logged once per key and action, for a key the skill table does not send to `action`.
    const csSkillTable::Skill* Handles(csSkillTable::Action action, const std::string& type);
    eng::SceneObject* Effect(const std::string& name);
    /// An effect at a world point, turned (rotation) or mirrored (x scale) to the facing side.
    eng::SceneObject* EffectAt(const std::string& name, eng::Vec3 at, bool right, bool mirror);
    /// An effect made a child of the hero's shield point, at its local origin.
    eng::SceneObject* EffectOnShield(const std::string& name, csHeroBase& hero);
    static eng::SceneObject* ShieldPoint(csHeroBase& hero);
    void Hit(csEnemyBase* _enemy, double _damage, bool _cri, eng::SceneObject* _hero, bool _physical,
             double _plus, bool _ignore = false, bool _silence = false);
    /// Refills `mEnemyObj` from the enemy list and hits every living entry.
    void HitAllLiving(double _damage, bool _cri, eng::SceneObject* _hero, double _plus);
    /// A new list of the objects of the enemy list, in its order.
    static std::vector<eng::Ref<eng::SceneObject>> EnemySnapshot();
    static std::vector<eng::Ref<eng::SceneObject>> HeroesOnField();
    void SetRepeat(csHeroBase* hero, int count);

    std::set<std::string> mLoggedKeys;
};
