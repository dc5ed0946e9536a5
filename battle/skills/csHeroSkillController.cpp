/*
 * Carries out hero skills: it turns a skill key and the caster's attack into heals, shields,
 * strikes, projectiles and timed buffs. An action typically finds its table row through Handles,
 * reads its share, raises the result by a bonus and lets the caller's callback adjust the damage.
 * The outcome then goes straight to Hit or is handed to a controller on a spawned effect. Timed
 * effects end in methods that invoke calls by name, some in two stages. The actions share
 * mSkillAdd and mResistDown, and awake must run before GetInstance can find the controller.
 */
#include "battle/skills/csHeroSkillController.h"

#include <algorithm>
#include <cmath>

#include "battle/skills/csArrowShawerController.h"
#include "battle/skills/csBlueFireController.h"
#include "battle/skills/csFireBallController.h"
#include "battle/skills/csHealingFieldController.h"
#include "battle/skills/csHeroSwordAuraController.h"
#include "battle/skills/csMeteorController.h"
#include "battle/skills/csSkillArrowController.h"
#include "battle/skills/csSkillBattleField.h"
#include "battle/skills/csSkillController_Impale.h"
#include "battle/skills/csSkillShares.h"
#include "battle/skills/csSkillTemplates.h"
#include "battle/skills/csThunderController.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csItemBattleValue.h"
#include "battle/units/csSkillTable.h"
#include "battle/units/csSynergyController.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/logging/Debug.h"
#include "core/screen/csAnimationReceiver.h"
#include "core/screen/csHpBarWhite.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

using AliveState = csCharacterBase::AliveState;

using Form = csSkillTable::Form;

/// The executor of the running battle scene.
struct CurrentExecutor {
    eng::Ref<csHeroSkillController> executor;
};

// Null goes in and comes out quietly, as does an object without the component, so callers can pass
// a reference's get() directly and test only the result.
csHeroBase* HeroOf(eng::SceneObject* object) {
    return object ? object->getComponent<csHeroBase>() : nullptr;
}

csEnemyBase* EnemyOf(eng::SceneObject* object) {
    return object ? object->getComponent<csEnemyBase>() : nullptr;
}

// Null counts as not alive, which lets callers skip a separate null test.
bool Alive(const csCharacterBase* unit) {
    return unit && unit->GetAliveState() == AliveState::AliveState_Alive;
}

/// An offset toward the facing side.
float Toward(bool right, float offset) {
    return right ? offset : -offset;
}

// Both links are tested, so a hero without an animation or animator just keeps its speed.
void SetAnimatorSpeed(csHeroBase& hero, float speed) {
    if (auto* animation = hero.mAnimation.get())
        if (auto* animator = animation->mAnimator.get()) animator->speed = speed;
}

// Cuts toward zero, so 12.9 becomes 12. The value must fit a long long, because the cast is
// undefined outside that range.
double Whole(double value) {
    return static_cast<double>(static_cast<long long>(value));
}

/// More repeat shots than this in a row is no plausible row.
constexpr float kMaxRepeatShots = 100;

// The callback takes the damage by reference and may change it, and what it returns is the
// separate plus. Call this in its own statement before the damage is used; inside the argument
// list of Hit the order of evaluation would not be fixed. Without a callback the damage stays as
// it is and the plus is 0.
double CallPlus(const csHeroSkillActions::AddDamageMethod& method, double& damage) {
    return method ? method(damage) : 0.0;
}

// Reuses a component the object already carries, so a second one of the same type is not added
// beside it.
template <class T> T* Ensure(eng::SceneObject* object) {
    auto* component = object->getComponent<T>();
    return component ? component : object->addComponent<T>();
}

} // namespace

// These names must match the strings given to invoke and isInvoking letter for letter,
// "AttackAddDonw" included; a changed spelling on one side would break the link to the method.
csHeroSkillController::csHeroSkillController() {
    bind("ShieldDestroy", [this] { ShieldDestroy(); });
    bind("TinaShieldState", [this] { TinaShieldState(); });
    bind("AbsoluteDestroy", [this] { AbsoluteDestroy(); });
    bind("AbsoluteState", [this] { AbsoluteState(); });
    bind("ImmortalityEnd", [this] { ImmortalityEnd(); });
    bind("immortalitySetting", [this] { immortalitySetting(); });
    bind("AngelShieldEnd", [this] { AngelShieldEnd(); });
    bind("AttackAddDonw", [this] { AttackAddDonw(); });
}

// Gives null until awake has registered a controller and again after the registered one is
// destroyed, so callers must test the result.
csHeroSkillController* csHeroSkillController::GetInstance() {
    return eng::Engine::current().runScoped<CurrentExecutor>().executor.get();
}

void csHeroSkillController::awake() {
    csSkillTemplates::Register(engine());
    engine().runScoped<CurrentExecutor>().executor =
        eng::Ref<csHeroSkillController>(this, gameObject()->liveness());
    // The link gets a function that looks the controller up at call time instead of a fixed
    // pointer, so it follows whichever controller is registered then.
    links::ServiceLink<csHeroSkillActions>::Provide(
        []() -> csHeroSkillActions* { return csHeroSkillController::GetInstance(); });
}

void csHeroSkillController::onDestroy() {
    auto& current = engine().runScoped<CurrentExecutor>().executor;
    // Another controller may already have registered itself by the time this one goes, and its
    // entry must stay.
    if (current.get() == this) current = nullptr;
}

// --- Shared rules ---

const csSkillTable::Skill* csHeroSkillController::Handles(csSkillTable::Action action,
                                                          const std::string& type) {
    // A key that exists but belongs to another action is refused just like an unknown one.
    if (const auto* row = csSkillTable::Find(type); row && row->action == action) return row;
    const std::string name = csSkillTable::ActionName(action);
    // The insert succeeds only for a new pair of action and key, so a skill cast over and over
    // logs its warning once per controller.
    if (mLoggedKeys.insert(name + "/" + type).second) Debug::LogWarning(name + ": no skill " + type);
    return nullptr;
}

// Adds up the bonuses as a fraction, where 0.33 means 33 percent more. With three Class_3 heroes,
// a synergy add of 20 and a Value2 of 15, the synergy part is 120 × 0.01 × 15 × 0.01 = 0.18. A
// hero value of 5 adds 0.05, and a shared bonus of 0.1 brings the sum to 0.33. A missing synergy
// controller or hero simply contributes 0.
float csHeroSkillController::SkillBonus(eng::SceneObject* _hero, float _skillUpItem) const {
    float synergyPart = 0;
    if (auto* synergy = csSynergyController::GetInstance();
        synergy && synergy->GetHeroCount("Class_3") >= 3) {
        const float value2 = csSynergyController::TierValue(synergy->TierRow("Class_3", 3, 0), "Value2");
        synergyPart = (synergy->GetSynergyAddValue("Class_3") + 100.0f) * 0.01f * value2 * 0.01f;
    }
    const auto* hero = HeroOf(_hero);
    const float heroPart = hero ? hero->mSkill_87_Value * 0.01f : 0.0f;
    return synergyPart + heroPart + mSkillAdd + _skillUpItem;
}

// Compares the side the hero stands on with the enemy's mDirection. With mDirection set, a target
// at x 5 and a hero at x 3 give (5 - 3) × 1 = 2, a back strike; with it unset the same places give
// -2, none. Equal x counts as a back strike either way, and a target without an enemy component is
// treated as if mDirection were unset.
bool csHeroSkillController::IsBackStrike(eng::SceneObject* _target, eng::SceneObject* _hero) {
    if (!_target || !_hero) return false;
    const auto* enemy = EnemyOf(_target);
    const float facing = enemy && enemy->mDirection ? 1.0f : -1.0f;
    return (_target->position().x - _hero->position().x) * facing >= 0;
}

// Yields a multiplier for the whole damage, not a share to add. A synergy add of 20 and a Value1
// of 50 give (100 + 1.2 × 50) × 0.01 = 1.6. No value means the damage stays unchanged: no synergy
// controller, a hero outside Class_5, or no tier row.
std::optional<float> csHeroSkillController::BackStrikeFactor(eng::SceneObject* _hero) {
    auto* synergy = csSynergyController::GetInstance();
    const auto* hero = HeroOf(_hero);
    if (!synergy || !hero || hero->ClassKey() != "Class_5") return std::nullopt;
    const auto* row = synergy->TierRow("Class_5", 2, 1);
    if (!row) return std::nullopt;
    const float value1 = csSynergyController::TierValue(row, "Value1");
    return (100.0f + (synergy->GetSynergyAddValue("Class_5") + 100.0f) * 0.01f * value1) * 0.01f;
}

eng::SceneObject* csHeroSkillController::Effect(const std::string& name) {
    return csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(name, kEffectFolder);
}

eng::SceneObject* csHeroSkillController::EffectAt(const std::string& name, eng::Vec3 at, bool right,
                                                  bool mirror) {
    auto* effect = Effect(name);
    effect->setPosition(at);
    if (mirror) {
        // Mirroring writes the full scale, so a scale set in the prefab is replaced by 1 or -1 on
        // x and 1 on the other axes.
        effect->setLocalScale({right ? 1.0f : -1.0f, 1, 1});
    } else {
        // Turning replaces only the y angle and keeps the x and z angles the effect came with.
        const eng::Vec3 turn = effect->localEulerAngles();
        effect->setLocalEulerAngles({turn.x, right ? 0.0f : 180.0f, turn.z});
    }
    return effect;
}

// Falls back to the hero's own object, so callers get a usable point even when the hero has no
// shield position.
eng::SceneObject* csHeroSkillController::ShieldPoint(csHeroBase& hero) {
    auto* point = hero.mShieldPosition.get();
    return point ? point : hero.gameObject();
}

eng::SceneObject* csHeroSkillController::EffectOnShield(const std::string& name, csHeroBase& hero) {
    auto* effect = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(name, ShieldPoint(hero),
                                                                                     kEffectFolder);
    effect->setLocalPosition({0, 0, 0});
    return effect;
}

// A null enemy is ignored, which is why callers pass the result of EnemyOf without a test. The
// controller's mResistDown joins the hit here, with the value it has at this moment.
void csHeroSkillController::Hit(csEnemyBase* _enemy, double _damage, bool _cri, eng::SceneObject* _hero,
                                bool _physical, double _plus, bool _ignore, bool _silence) {
    if (!_enemy) return;
    csCharacterBase& unit = *_enemy;
    unit.SubHp({.mDamage = _damage,
                .mCri = _cri,
                .mAttacker = _hero,
                .mPhysical = _physical,
                .mPlus = _plus,
                .mResistDown = mResistDown,
                .mIgnoreResist = _ignore,
                .mSilence = _silence});
}

// A reference that has gone dead becomes a null entry instead of being left out, so the list is as
// long as the container. Whoever walks it must test each entry.
std::vector<eng::Ref<eng::SceneObject>> csHeroSkillController::EnemySnapshot() {
    std::vector<eng::Ref<eng::SceneObject>> list;
    auto* field = csSkillBattleField::Get();
    if (const auto* enemies = field ? field->EnemyContainer() : nullptr) {
        list.reserve(enemies->size());
        for (const auto& ref : *enemies) {
            auto* enemy = ref.get();
            list.emplace_back(enemy ? enemy->gameObject() : nullptr);
        }
    }
    return list;
}

// Returns a copy, so callers may heal, shield or change heroes during the walk without touching
// the stage's own list. Without a battle field the copy is empty.
std::vector<eng::Ref<eng::SceneObject>> csHeroSkillController::HeroesOnField() {
    auto* field = csSkillBattleField::Get();
    auto* heroes = field ? field->HeroesOnField() : nullptr;
    return heroes ? *heroes : std::vector<eng::Ref<eng::SceneObject>>{};
}

void csHeroSkillController::HitAllLiving(double _damage, bool _cri, eng::SceneObject* _hero, double _plus) {
    mEnemyObj = EnemySnapshot();
    // A hit may kill and delete an enemy: walk a copy.
    const auto enemies = mEnemyObj;
    for (const auto& ref : enemies) {
        auto* enemy = EnemyOf(ref.get());
        // The state is asked right before each blow, so an enemy that died earlier in this same
        // walk is passed over. These hits are marked as not physical.
        if (Alive(enemy)) Hit(enemy, _damage, _cri, _hero, false, _plus);
    }
}

// Sets the repeat flag, the faster animation and the limit of repeats together. A null hero is
// accepted, since casters are looked up with HeroOf and may lack the component.
void csHeroSkillController::SetRepeat(csHeroBase* hero, int count) {
    if (!hero) return;
    hero->mIsAgainAttack = true;
    SetAnimatorSpeed(*hero, 4);
    hero->mMaxAgainAttack = count;
}

// --- Heal, shield, speed-up and aggro ---

void csHeroSkillController::ActionSkillHeal(const std::string& _type, eng::SceneObject* _target, double _att,
                                            float _healAdd, csHeroBase* _healingObj) {
    const auto* row = Handles(csSkillTable::Action::Heal, _type);
    if (!row) return;
    const auto per = csSkillShares::ReadPer(_type);
    if (!per) return;
    // The addition is a fraction: 0.2 turns a heal of 500 into 600. Zero or a negative value
    // leaves the heal as it is rather than lowering it.
    auto healAdd = [_healAdd](double x) { return _healAdd <= 0 ? x : x + x * _healAdd; };
    if (row->form == Form::HealAll) {
        csBGMManager::PlayEffect("Sound_1_02_skill_hill");
        auto* field = csSkillBattleField::Get();
        // This member takes what the field itself returns, while the loop below walks the copy
        // made by the controller's own HeroesOnField.
        mHeroObj = field ? field->HeroesOnField() : nullptr;
        const double amount = healAdd(row->fineShare ? csSkillShares::HundredthStep(*per, _att)
                                                     : csSkillShares::WholeMultiple(*per, _att));
        for (const auto& ref : HeroesOnField()) {
            auto* object = ref.get();
            if (!object) continue;
            // The effect appears for each object still present on the field, even one without a
            // hero component; only the heal needs the component.
            Effect("Skill_Heal")->setPosition(object->position());
            if (auto* hero = HeroOf(object)) hero->SkillHeal(amount);
        }
        return;
    }
    if (!_target) return;
    if (row->form == Form::HealOne) {
        csBGMManager::PlayEffect("Sound_1_02_skill_hill");
        Effect("Skill_Heal")->setPosition(_target->position());
        if (auto* hero = HeroOf(_target)) hero->SkillHeal(healAdd(csSkillShares::TenthStep(*per, _att)));
        return;
    }
    csBGMManager::PlayEffect("Sound_1_03_skill_hill_field");
    if (row->form == Form::HealField) {
        auto* ground = Effect("Skill_HealGround");
        ground->setPosition(_target->position());
        if (_healingObj) _healingObj->mHealingFieldObj = ground;
        auto* field = Ensure<csHealingFieldController>(ground);
        field->mHeroObj = HeroesOnField();
        // The share is left out here because StartHealingField of this controller applies it. An
        // attack of 300 with a 0.1 addition is stored as 330, and a share of 250 then makes it 330
        // × 2 ÷ 3 = 220 a tick. Applying the share here as well would count it twice.
        field->mHeal = healAdd(_att);
        field->StartHealingField();
    } else {
        auto* ground = Effect("Skill_HealGround_2");
        ground->setPosition(_target->position());
        if (_healingObj) _healingObj->mHealingFieldObj = ground;
        auto* field = Ensure<csHealingField_2_Controller>(ground);
        // This controller uses the base StartHealingField, which does not scale the heal, so the
        // share must already be in the number. It also has to be set first, because the start runs
        // a tick at once.
        field->mHeal = healAdd(csSkillShares::HundredthStep(*per, _att));
        field->StartHealingField();
    }
}

void csHeroSkillController::ActionShield(const std::string& _type,
                                         const std::vector<eng::Ref<eng::SceneObject>>& _heroList,
                                         eng::SceneObject* _hero) {
    const auto* row = Handles(csSkillTable::Action::Shield, _type);
    if (!row) return;
    const auto time = csSkillShares::ReadTime(_type);
    if (!time) return;
    if (row->form == Form::TeamShield) {
        // Within this controller only ShieldDestroy empties the list. A second cast is therefore
        // refused until the timer ends, even when the shields themselves have gone sooner.
        if (!mShieldObj.empty()) return;
        // The list may be the stage's own, which a shield must not change under the walk.
        const auto heroes = _heroList;
        for (const auto& ref : heroes) {
            auto* hero = HeroOf(ref.get());
            if (!hero) continue;
            // The team shield replaces the caster's absolute one, so a hero does not show both on
            // the same point. The Absolute form does the reverse below.
            if (auto* absolute = hero->mAbsoluteObj.get()) engine().destroy(absolute);
            auto* shield = EffectOnShield("Shield", *hero);
            mShieldObj.emplace_back(shield);
            hero->mTinaShield = false;
            hero->mShieldObj = shield;
        }
        // Without a single shielded hero no timer starts, and the empty list lets the next cast
        // through.
        if (!mShieldObj.empty()) invoke("ShieldDestroy", static_cast<float>(*time));
        return;
    }
    auto* caster = HeroOf(_hero);
    if (!caster) return;
    if (row->form == Form::Absolute) {
        // The destroyed shield stays listed in mShieldObj; ShieldDestroy copes with that by
        // testing each reference before it destroys anything.
        if (auto* shield = caster->mShieldObj.get()) engine().destroy(shield);
        caster->mAbsolute = false;
        caster->mAbsoluteObj = EffectOnShield("bansa", *caster);
        invoke("AbsoluteDestroy", static_cast<float>(*time));
        return;
    }
    const auto per = csSkillShares::ReadPer(_type);
    if (!per) return;
    // The mark is shown on the caster alone, while the state below goes to the heroes of the list.
    caster->mImmortalityObj = EffectOnShield("bansa", *caster);
    const auto heroes = _heroList;
    for (const auto& ref : heroes) {
        auto* hero = HeroOf(ref.get());
        if (!hero) continue;
        hero->mImmortalityOn = true;
        hero->mImmortalityState = false;
        // The lowest HP a hero is left with, rounded up to a whole number: a share of 10 on 1234
        // maximum HP gives 123.4, so 124. A hero at or below that is lifted to it, and one above
        // it keeps its HP.
        const double floor = Whole(std::ceil(*per * static_cast<float>(hero->GetMaxHP()) * 0.01f));
        if (hero->GetCurrentHP() <= floor) {
            hero->SetCurrentHp(floor);
            hero->RefreshHpBar();
        }
    }
    invoke("ImmortalityEnd", static_cast<float>(*time));
}

// First of two stages: the shields go now, and mTinaShield comes back one second later through
// TinaShieldState. Clearing the list is what allows the next team shield.
void csHeroSkillController::ShieldDestroy() {
    for (const auto& ref : mShieldObj)
        if (auto* shield = ref.get()) engine().destroy(shield);
    mShieldObj.clear();
    invoke("TinaShieldState", 1.0f);
}

// Reaches the heroes on the field at this moment, which may differ from those who were given a
// shield.
void csHeroSkillController::TinaShieldState() {
    for (const auto& ref : HeroesOnField())
        if (auto* hero = HeroOf(ref.get())) hero->mTinaShield = true;
}

// The timer carries no caster, so the whole field is searched for absolute shields to remove.
// AbsoluteState sets mAbsolute again two seconds later.
void csHeroSkillController::AbsoluteDestroy() {
    for (const auto& ref : HeroesOnField())
        if (auto* hero = HeroOf(ref.get()))
            if (auto* absolute = hero->mAbsoluteObj.get()) engine().destroy(absolute);
    invoke("AbsoluteState", 2.0f);
}

void csHeroSkillController::AbsoluteState() {
    for (const auto& ref : HeroesOnField())
        if (auto* hero = HeroOf(ref.get())) hero->mAbsolute = true;
}

// Ends the protection for the heroes now on the field and removes the mark wherever one is found,
// because the timer does not say who cast it. mImmortalityState returns only after three more
// seconds.
void csHeroSkillController::ImmortalityEnd() {
    for (const auto& ref : HeroesOnField())
        if (auto* hero = HeroOf(ref.get())) {
            hero->mImmortalityOn = false;
            if (auto* mark = hero->mImmortalityObj.get()) engine().destroy(mark);
        }
    invoke("immortalitySetting", 3.0f);
}

void csHeroSkillController::immortalitySetting() {
    for (const auto& ref : HeroesOnField())
        if (auto* hero = HeroOf(ref.get())) hero->mImmortalityState = true;
}

void csHeroSkillController::ActionSpeedUp(csHeroBase* _base) {
    if (!_base) return;
    // The duration is read before any flag is set, so missing data leaves the hero untouched.
    const auto time = csSkillShares::ReadTime("Skill_46");
    if (!time) return;
    _base->mSkillSpeedUp = true;
    _base->mSkillSpeedUpState = false;
    SetAnimatorSpeed(*_base, 8);
    _base->SpeedUpSkillInvoke(*time);
    const eng::Vec3 at = _base->gameObject()->position();
    auto* effect = Effect("Skill_GolemFast");
    // The height is forced to 0 whatever the hero's own y is; only x and z are taken over.
    effect->setPosition({at.x, 0, at.z});
    Ensure<csTargetFollow>(effect)->mTargetObj = _base->gameObject();
    // The effect gets the same duration as the hero's speed-up, so the two are timed alike.
    Ensure<csTimerDestroy>(effect)->mTime = static_cast<float>(*time);
}

void csHeroSkillController::ActionSkillAggro(const std::string& _type, eng::SceneObject* _hero) {
    if (!Handles(csSkillTable::Action::Aggro, _type)) return;
    auto* caster = HeroOf(_hero);
    if (!caster) return;
    const auto per = csSkillShares::ReadPer(_type);
    // The time is read only if the share was found, so one test of the time covers both, and
    // nothing has changed yet when either is missing.
    const auto time = per ? csSkillShares::ReadTime(_type) : std::nullopt;
    if (!time) return;
    mEnemyObj = EnemySnapshot();
    for (const auto& ref : mEnemyObj) {
        auto* enemy = EnemyOf(ref.get());
        // Turns only the enemies alive at the cast. One that appears later keeps its own choice of
        // target.
        if (Alive(enemy)) enemy->mTargetObj = _hero;
    }
    // A caster that still has its shield keeps it, and only the value and the timer are set below.
    // The reference is stored twice: on the hero, and here so that AngelShieldEnd can find it.
    if (!caster->mAngelShieldObj) {
        auto* shield = EffectOnShield("Shield", *caster);
        mAngelShieldObj = shield;
        caster->mAngelShieldObj = shield;
    }
    caster->mAngelValue = csItemBattleValue::Fraction(*per);
    invoke("AngelShieldEnd", static_cast<float>(*time));
}

void csHeroSkillController::AngelShieldEnd() {
    if (auto* shield = mAngelShieldObj.get()) engine().destroy(shield);
}

// --- Bash, sword aura and whirlwind ---

void csHeroSkillController::ActionSkillBash(const std::string& _type, bool _dir, eng::SceneObject* _target,
                                            eng::SceneObject* _hero, double _att, bool _cri,
                                            const AddDamageMethod& _addDamageMethod) {
    const auto* row = Handles(csSkillTable::Action::Bash, _type);
    if (!row || !_hero) return;
    // This form only shows its effect and deals no damage, so it is handled before the target is
    // required.
    if (row->form == Form::StoredDamage) {
        auto* caster = HeroOf(_hero);
        auto* effect = Effect("Skill_Shield_Reflection");
        effect->setParent(_hero);
        // The position is set after the parent, so that it is the last word on where the effect
        // stands.
        effect->setPosition(caster ? ShieldPoint(*caster)->position() : _hero->position());
        return;
    }
    if (!_target) return;
    auto* enemy = EnemyOf(_target);
    // Uses the attack value as the finished damage, with no share and no skill bonus, and the last
    // argument makes the hit ignore resistance.
    if (row->form == Form::StoredRelease) {
        EffectAt("Attack_Hit_Hammer", _target->position(), _dir, true);
        double damage = _att;
        const double plus = CallPlus(_addDamageMethod, damage);
        Hit(enemy, damage, _cri, _hero, true, plus, true);
        return;
    }
    const auto per = csSkillShares::ReadPer(_type);
    if (!per) return;
    if (row->form == Form::DoubleStrike) {
        auto* caster = HeroOf(_hero);
        csBGMManager::PlayEffect("Sound_Skill_82");
        SetRepeat(caster, 2);
        EffectAt("Particle_Side_Dust_2", _hero->position(), _dir, true);
        double damage = csSkillShares::Raw(*per, _att);
        // This strike keeps the fraction of its bonus.
        const float bonus = SkillBonus(_hero, 0);
        // A raw strike of 1000 with a bonus of 0.2 becomes 1200, and a back strike factor of 1.6
        // then makes it 1920. The callback sees that number.
        if (bonus > 0) damage = damage + bonus * damage;
        // Worked out before the hit, because the target may be gone afterwards and
        // SkillCheck_Skill_83 below still needs the answer.
        const bool back = IsBackStrike(_target, _hero);
        if (back)
            if (auto factor = BackStrikeFactor(_hero)) damage *= *factor;
        const double plus = CallPlus(_addDamageMethod, damage);
        Hit(enemy, damage, _cri, _hero, true, plus);
        if (auto* still = _target->destroyed() ? nullptr : _target)
            Effect(_cri ? "Hit_Particle_1_Cri" : "Hit_Particle_1")->setPosition(still->position());
        // After a deadly hit the enemy pointer must not be passed on, so the hero is told of the
        // strike with null in its place.
        if (caster) caster->SkillCheck_Skill_83(_target->destroyed() ? nullptr : enemy, _cri, back);
        return;
    }
    csBGMManager::PlayEffect("Sound_1_06_skill_critical");
    // The text is optional in the table, and a row without one logs nothing.
    if (row->castLog) Debug::Log(row->castLog);
    EffectAt("Skill_Smash", _target->position(), _dir, false);
    // The order matters: first the share, then the bonus, then the back strike factor, and last
    // the callback, which therefore sees the nearly finished damage.
    double damage = csSkillShares::WithBonus(csSkillShares::Raw(*per, _att), SkillBonus(_hero, 0));
    if (IsBackStrike(_target, _hero))
        if (auto factor = BackStrikeFactor(_hero)) damage *= *factor;
    const double plus = CallPlus(_addDamageMethod, damage);
    Hit(enemy, damage, _cri, _hero, true, plus, false, row->silences);
}

void csHeroSkillController::ActionSkillSwordAura(const std::string& _type, bool _dir, eng::SceneObject* _hero,
                                                 double _att, float _criPer, float _criDamage,
                                                 float _skillUpItem,
                                                 const AddDamageMethod& _addDamageMethod) {
    const auto* row = Handles(csSkillTable::Action::SwordAura, _type);
    if (!row) return;
    auto* caster = HeroOf(_hero);
    // A caster without a hero component, or one that is not a melee hero, is turned away before
    // the roll and the callback.
    if (!caster || !caster->IsMeleeHero()) return;
    const auto per = csSkillShares::ReadPer(_type);
    if (!per) return;
    // One roll serves both the damage here and the critical flag on the blade further down, so the
    // two cannot disagree about the roll. A chance of 30 wins on rolls below 30.
    const float roll = engine().random().range(0.0f, 100.0f);
    // The dark aura's chance comes 20 above the capped one (up to 110), so it may always strike hard.
    const float chance = _criPer;
    const double hit = caster->AttackDamageSetting(_att);
    // A critical hit of 333 with a factor of 1.5 gives 499.5, cut to 499. An ordinary hit keeps
    // the value from AttackDamageSetting.
    double damage = chance > roll ? Whole(static_cast<float>(hit) * _criDamage) : hit;
    // Here the callback runs before the share and the bonus are applied, so it sees the plain blow
    // and any change it makes is scaled along with it.
    const double plus = CallPlus(_addDamageMethod, damage);
    // A caster that is not alive sends out no blade, though the callback has already run by now.
    if (!Alive(caster)) return;
    std::string blade = "Skill_Sword01";
    if (row->form == Form::PlainBlade) {
        csBGMManager::PlayEffect("Sound_1_04_skill_sword_aura");
    } else if (row->form == Form::DarkBlade) {
        csBGMManager::PlayEffect("Sound_1_07_skill_black_aura");
        blade = "Skill_Sword02";
    } else if (row->form == Form::RepeatBlade) {
        csBGMManager::PlayEffect("Sound_1_04_skill_sword_aura");
        SetRepeat(caster, 6);
    } else {
        csBGMManager::PlayEffect("Sound_1_08_skill_white_aura");
        blade = "Skill_Sword03";
    }
    const eng::Vec3 at = _hero->position();
    auto* object = EffectAt(blade, {at.x + Toward(_dir, 0.2f), 0, at.z}, _dir, false);
    // The aura's fields are written in full below, because Ensure may return a component that was
    // already there with older values.
    auto* aura = Ensure<csHeroSwordAuraController>(object);
    aura->mAttPlus = plus;
    aura->mTargetPos = {Toward(_dir, 1.8f), 0, 0};
    aura->mHeroObj = _hero;
    aura->mWantedState = false;
    aura->mWantedEnemy = false;
    aura->mResistDown = mResistDown;
    // Takes the share from the damage after the callback. Rows with dropsItemShare leave the
    // item's part out of the bonus.
    const double b = csSkillShares::WithBonus(csSkillShares::Ceiled(*per, damage),
                                              SkillBonus(_hero, row->dropsItemShare ? 0.0f : _skillUpItem));
    // The plain aura's blade never shows as critical, even on a critical roll.
    if (row->form != Form::PlainBlade) aura->mCri = roll < chance;
    aura->mIsPlay = true;
    aura->mAtt = b;
}

void csHeroSkillController::ActionSkillWhirlwind(const std::string& _type) {
    // The melee hero spins by itself; the action only knows the two keys.
    Handles(csSkillTable::Action::Whirlwind, _type);
}

// An empty result means there is no such skill or no share, which a caller must tell apart from a
// damage of 0. A share of 125 on an attack of 200 gives 250; a shared bonus of 0.05 adds 12.5,
// rounded up to 13, for 263. Only mSkillAdd counts here, not the synergy or hero parts of
// SkillBonus.
std::optional<double> csHeroSkillController::WhirlwindDamage(const std::string& _type, double _att) {
    if (!Handles(csSkillTable::Action::Whirlwind, _type)) return std::nullopt;
    const auto per = csSkillShares::ReadPer(_type);
    if (!per) return std::nullopt;
    double damage = static_cast<double>((*per * 0.01f) * static_cast<float>(_att));
    if (mSkillAdd > 0) damage += Whole(std::ceil(mSkillAdd * static_cast<float>(damage)));
    return damage;
}

// --- Arrows ---

void csHeroSkillController::ActionSkillArrow(const std::string& _type, eng::SceneObject* _target, double _att,
                                             eng::SceneObject* _hero, bool _cri, bool _dir,
                                             float _skillUpItem, const AddDamageMethod& _addDamageMethod) {
    const auto* row = Handles(csSkillTable::Action::Arrow, _type);
    if (!row) return;
    auto* caster = HeroOf(_hero);
    // An object without a hero component may still cast; only a hero that is not alive is stopped.
    if (!_hero || (caster && !Alive(caster))) return;
    // Several branches below read the target's position without a test of their own, so their
    // table rows must have castNeedsTarget set.
    if (row->castNeedsTarget && !_target) return;
    const auto per = csSkillShares::ReadPer(_type);
    if (!per) return;
    const eng::Vec3 at = _hero->position();
    auto* enemy = EnemyOf(_target);

    if (row->form == Form::ArrowSeries) {
        // In this form the share is a count of shots, not a percentage. A value of 4 passes, while
        // 4.5, -1 and 101 are refused before any sound, effect or repeat state is started.
        if (*per != std::floor(*per) || *per < 0 || *per > kMaxRepeatShots) {
            Debug::LogError("Skill " + _type + ": SkillPer is no whole number of shots");
            return;
        }
        csBGMManager::PlayEffect("Sound_1_04_skill_sword_aura");
        SetRepeat(caster, static_cast<int>(*per));
        auto* object = EffectAt("Skil_ArrowBase", {at.x + Toward(_dir, 0.1f), 0, 0}, _dir, false);
        object->setLocalScale({1, 1, 1});
        // The attack goes in unscaled, since the share has already been used as the number of
        // shots.
        double damage = csSkillShares::WithBonus(_att, SkillBonus(_hero, 0));
        const double plus = CallPlus(_addDamageMethod, damage);
        Ensure<csSkillArrowController>(object)->ShowSkill(_hero, {Toward(_dir, 1.6f), 0, 0}, damage, _cri,
                                                          false, plus, mResistDown);
    } else if (row->form == Form::Drill) {
        csBGMManager::PlayEffect("Sound_1_05_skill_arrow_drill");
        auto* object = EffectAt("Skill_drill", {at.x + Toward(_dir, 0.2f), 0, at.z}, _dir, false);
        auto* drill = Ensure<csHeroSwordAuraController>(object);
        drill->mHeroObj = _hero;
        drill->mTargetPos = {Toward(_dir, 1.8f), 0, 0};
        // The bonus is added after the rounded-up share, and the item's part is left out where the
        // row says so.
        double damage = csSkillShares::WithBonus(
            csSkillShares::Ceiled(*per, _att), SkillBonus(_hero, row->dropsItemShare ? 0.0f : _skillUpItem));
        const double plus = CallPlus(_addDamageMethod, damage);
        drill->mWantedState = false;
        drill->mWantedEnemy = false;
        drill->mIsPlay = true;
        drill->mAttPlus = plus;
        drill->mKnockValue = 0.4f;
        drill->mCri = _cri;
        drill->mAtt = damage;
        drill->mResistDown = mResistDown;
    } else if (row->form == Form::ArrowRain) {
        csBGMManager::PlayEffect("Sound_1_10_skill_arrow_rain");
        auto* object = Effect("Skill_ArrowShawer");
        object->setPosition(_target->position());
        // The row picks how finely the share is stepped; the rest of the branch is the same for
        // both kinds.
        const double share =
            row->fineShare ? csSkillShares::HundredthStep(*per, _att) : csSkillShares::TenthStep(*per, _att);
        double damage = csSkillShares::WithBonus(share, SkillBonus(_hero, _skillUpItem));
        const double plus = CallPlus(_addDamageMethod, damage);
        Ensure<csArrowShawerController>(object)->ShowArrowShawer(damage, _hero, _cri, plus, mResistDown);
        // The hero keeps a reference to its running shower, as the PaperRain form of the magic
        // action also arranges.
        if (caster) caster->mShawerSkillObj = object;
    } else if (row->form == Form::PiercingShot) {
        double damage = csSkillShares::WithBonus(csSkillShares::HundredthStep(*per, _att),
                                                 SkillBonus(_hero, _skillUpItem));
        const double plus = CallPlus(_addDamageMethod, damage);
        // The last argument makes this shot ignore resistance, which sets it apart from the Volley
        // form with the same share and bonus.
        Hit(enemy, damage, _cri, _hero, true, plus, true);
    } else if (row->form == Form::FireRain) {
        csBGMManager::PlayEffect("Sound_1_19_skill_boss5_volcano");
        Effect("Skill_HellBoom");
        double damage = csSkillShares::WithBonus(csSkillShares::WholeMultiple(*per, _att),
                                                 SkillBonus(_hero, _skillUpItem));
        const double plus = CallPlus(_addDamageMethod, damage);
        // Needs no target, because the damage goes to the enemies alive on the field.
        HitAllLiving(damage, _cri, _hero, plus);
    } else if (row->form == Form::Volley) {
        EffectAt("Particle_Skill_84", at, _dir, true);
        EffectAt("Particle_Skill_84_Hit", _target->position(), _dir, true);
        double damage = csSkillShares::WithBonus(csSkillShares::HundredthStep(*per, _att),
                                                 SkillBonus(_hero, _skillUpItem));
        const double plus = CallPlus(_addDamageMethod, damage);
        Hit(enemy, damage, _cri, _hero, true, plus);
    } else {
        EffectAt("Skill_Concent_Fire", at, _dir, true);
        EffectAt("Skill_Concent_Fire_Hit", _target->position(), _dir, true);
        // Only the shared and the item bonus raise this shot.
        double damage =
            csSkillShares::WithBonus(csSkillShares::HundredthStep(*per, _att), mSkillAdd + _skillUpItem);
        const double plus = CallPlus(_addDamageMethod, damage);
        // Adds 5 percent of the enemy's current HP, cut to a whole number: 1290 HP gives 64.5, so
        // 64. This comes after the callback, which therefore does not see the extra damage.
        if (enemy) damage += Whole(enemy->GetCurrentHP() * 5 / 100);
        Hit(enemy, damage, _cri, _hero, true, plus, true);
        if (caster && caster->mHeroKey == "Hero_80") caster->HeroSettingDone();
    }
}

// --- Magic, hell boom, blood and attack-up ---

void csHeroSkillController::ActionSkillHellBoom(const std::string& _type, double _att, bool _cri,
                                                eng::SceneObject* _hero, float _skillUpItem,
                                                const AddDamageMethod& _addDamageMethod) {
    // The key is not checked through Handles, so any key with a readable share is accepted. The
    // steps match the FireRain form of the arrow action.
    if (!_hero) return;
    const auto per = csSkillShares::ReadPer(_type);
    if (!per) return;
    csBGMManager::PlayEffect("Sound_1_19_skill_boss5_volcano");
    Effect("Skill_HellBoom");
    double damage =
        csSkillShares::WithBonus(csSkillShares::WholeMultiple(*per, _att), SkillBonus(_hero, _skillUpItem));
    const double plus = CallPlus(_addDamageMethod, damage);
    HitAllLiving(damage, _cri, _hero, plus);
}

void csHeroSkillController::ActionSkillMagic(const std::string& _type, double _att, eng::SceneObject* _hero,
                                             eng::SceneObject* _target, bool _cri, bool _dir,
                                             float _skillUpItem, const AddDamageMethod& _addDamageMethod) {
    const auto* row = Handles(csSkillTable::Action::Magic, _type);
    if (!row) return;
    auto* caster = HeroOf(_hero);
    if (!_hero || (caster && !Alive(caster))) return;
    // The Meteor and PaperRain forms below read the target's position directly and depend on this
    // flag in their rows.
    if (row->castNeedsTarget && !_target) return;
    const auto per = csSkillShares::ReadPer(_type);
    if (!per) return;
    const eng::Vec3 at = _hero->position();

    if (row->form == Form::Fireball) {
        csBGMManager::PlayEffect("Sound_1_11_skill_fire");
        auto* object = EffectAt("Skill_Fireball", {at.x + Toward(_dir, 0.1f), 0, 0}, _dir, false);
        auto* ball = Ensure<csFireBallController>(object);
        // The ball gets its own list of the enemies present at the cast, which may hold null
        // entries.
        ball->mSelectEnemy = EnemySnapshot();
        double damage = csSkillShares::WithBonus(csSkillShares::Ceiled(*per, _att), SkillBonus(_hero, 0));
        const double plus = CallPlus(_addDamageMethod, damage);
        ball->ShowFireBall(_hero, damage, object->getComponentInChildren<eng::Animator>(true),
                           {Toward(_dir, 1.6f), 0, 0}, _cri, plus, mResistDown);
    } else if (const int strikes = row->strikes; row->form == Form::Thunder && strikes > 0) {
        const double share = static_cast<double>(*per * 0.01f);
        // Splits the total over the strikes and cuts each part to a whole number. A share of 400
        // on an attack of 500 is 2000 in all, so 250 for each of eight strikes or 400 for each of
        // five. The test for strikes above 0 keeps the division from meeting zero.
        double damage = Whole(strikes == 8 ? share * _att * 0.125 : share * _att / strikes);
        // Only the eight-strike kind takes the item's bonus; the bonus is applied to the single
        // strike, after the split.
        damage = csSkillShares::WithBonus(damage, SkillBonus(_hero, strikes == 8 ? _skillUpItem : 0.0f));
        const double plus = CallPlus(_addDamageMethod, damage);
        auto* thunder = Ensure<csThunderController>(Effect("Skill_ThunderController"));
        thunder->mEnemyObj = EnemySnapshot();
        // The strikes draw among the living only; the factory keeps the dead listed for a moment.
        std::erase_if(thunder->mEnemyObj, [](const auto& ref) { return !Alive(EnemyOf(ref.get())); });
        thunder->SettingThunder(strikes, damage, mResistDown, _hero, _cri, plus,
                                strikes == 8 ? "Skill_DarkThunder" : "Skill_Thunder");
    } else if (row->form == Form::Meteor) {
        csBGMManager::PlayEffect("Sound_1_13_skill_meteo");
        const eng::Vec3 target = _target->position();
        auto* object = Effect("Skill_meteor");
        // Starts at height 1 with z 0, while the goal passed to ShowMeteor lies at height 0 and
        // keeps the target's z.
        object->setPosition({target.x, 1, 0});
        double damage = csSkillShares::WithBonus(csSkillShares::WholeMultiple(*per, _att),
                                                 SkillBonus(_hero, _skillUpItem));
        const double plus = CallPlus(_addDamageMethod, damage);
        Ensure<csMeteorController>(object)->ShowMeteor(_hero, {target.x, 0, target.z}, damage, _cri, true,
                                                       true, plus, mResistDown);
    } else if (row->form == Form::PaperRain) {
        // The charm appears at the caster's shield point, or at the object's own position when it
        // has no hero component.
        Effect("Skill_Charm")->setPosition(caster ? ShieldPoint(*caster)->position() : at);
        csBGMManager::PlayEffect("Sound_1_22_Jeon");
        auto* object = Effect("Skill_paperShawer");
        object->setPosition(_target->position());
        double damage = csSkillShares::WithBonus(csSkillShares::TenthStep(*per, _att), SkillBonus(_hero, 0));
        const double plus = CallPlus(_addDamageMethod, damage);
        Ensure<csArrowShawerController>(object)->ShowArrowShawer(damage, _hero, _cri, plus, mResistDown);
        if (caster) caster->mShawerSkillObj = object;
    } else if (row->form == Form::BlueFire) {
        csBGMManager::PlayEffect("Sound_1_11_skill_fire");
        auto* object = EffectAt("Skill_BlueFire", {at.x + Toward(_dir, 0.1f), 0, 0}, _dir, false);
        // This form does not call the damage callback, so the number handed to SettingFire is just
        // the share with its bonus and no plus goes along.
        const double damage =
            csSkillShares::WithBonus(csSkillShares::Ceiled(*per, _att), SkillBonus(_hero, 0));
        Ensure<csBlueFireController>(object)->SettingFire(_hero, damage, _cri, {Toward(_dir, 1.6f), 0, 0});
    } else {
        csBGMManager::PlayEffect("Sound_Impale");
        auto* object = EffectAt("Skill_Impale", {at.x + Toward(_dir, 0.2f), 0, at.z}, _dir, false);
        auto* impale = Ensure<csSkillController_Impale>(object);
        impale->mHeroObj = _hero;
        impale->mTargetPos = {Toward(_dir, 2.3f), 0, 0};
        double damage = csSkillShares::WithBonus(csSkillShares::Ceiled(*per, _att), SkillBonus(_hero, 0));
        const double plus = CallPlus(_addDamageMethod, damage);
        impale->mWantedState = false;
        impale->mWantedEnemy = false;
        impale->mIsPlay = true;
        impale->mAttPlus = plus;
        impale->mKnockValue = 0;
        impale->mCri = _cri;
        impale->mAtt = damage;
        impale->mResistDown = mResistDown;
        // Switched off and on only after the last field is written, so whatever runs on activation
        // finds the values of this cast. Moving this up would let it run with old ones.
        object->setActive(false);
        object->setActive(true);
    }
}

void csHeroSkillController::ActionSkillEtc(const std::string& _type, double _att, eng::SceneObject* _hero,
                                           bool _cri, eng::SceneObject* _target,
                                           const AddDamageMethod& _addDamageMethod) {
    const auto* row = Handles(csSkillTable::Action::Etc, _type);
    if (!row) return;
    auto* caster = HeroOf(_hero);
    // Unlike the arrow and magic actions, this one needs a living hero as caster; an object
    // without the component is refused.
    if (!Alive(caster)) return;
    const auto per = csSkillShares::ReadPer(_type);
    if (!per) return;
    if (row->form == Form::AttackPlusField) {
        const auto time = csSkillShares::ReadTime(_type);
        if (!time) return;
        csBGMManager::PlayEffect("Sound_1_21_skill_buff1");
        Effect("Skill_Doro")->setPosition({0, 0, 0});
        for (const auto& ref : HeroesOnField())
            if (auto* hero = HeroOf(ref.get()))
                hero->SetTimed(&csHeroTimedBonus::mAttackPlusAdd, *per * 0.01f);
        // A timer already running is left alone. A second cast during the buff sets the value
        // again, but the buff still ends with the first cast's timer.
        if (!isInvoking("AttackAddDonw")) invoke("AttackAddDonw", static_cast<float>(*time));
        return;
    }
    csBGMManager::PlayEffect("Sound_1_14_skill_blood");
    double damage = _att;
    // Without a target there is no HP-bar point to show the strike at, and nothing to strike.
    if (_target) {
        auto* enemy = EnemyOf(_target);
        // Prefers the enemy's HP-bar point and falls back to the target itself, so the effect has
        // a place even without one.
        auto* point = enemy && enemy->mHpBarPos ? enemy->mHpBarPos.get() : _target;
        Effect("Skill_blood")->setPosition(point->position());
        const double plus = CallPlus(_addDamageMethod, damage);
        Hit(enemy, damage, _cri, _hero, true, plus);
    }
    // The heal is a share of the damage sent to Hit, including what the callback changed, and not
    // of the HP the enemy really lost. Without a target it is taken from the plain attack value.
    const double heal = csSkillShares::WithBonus(csSkillShares::Ceiled(*per, damage), SkillBonus(_hero, 0));
    // Asked again because the callback and the hit ran in between and may have changed the
    // caster's state.
    if (Alive(caster)) caster->SkillBlood(heal, false, false);
}

// Sets the bonus to 0 for the heroes on the field when the timer ends, whether or not they were
// there at the cast.
void csHeroSkillController::AttackAddDonw() {
    for (const auto& ref : HeroesOnField())
        if (auto* hero = HeroOf(ref.get())) hero->SetTimed(&csHeroTimedBonus::mAttackPlusAdd, 0);
}
