/*
 * Puts timed changes on heroes and enemies and gives them back when their wait ends. CreateBuff
 * looks in the registry for a running debuff of the same kind, then refreshes it or adds a new
 * component to the unit's object. SetBuff takes the old change off, stores the new values, applies
 * them and restarts the wait, which leads to DestroyDebuff. What a kind does comes from its
 * csSkillTable row, read both when applying and when giving back. The mApplied flag pairs the two
 * steps, and the stored kind, value and target must stay unchanged between them.
 */
#include "battle/units/csDebuffBase.h"

#include <algorithm>

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csSkillTable.h"
#include "core/assets/csGameObjectManager.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

using List = std::vector<eng::Ref<csDebuffBase>>;

/// One registry: a unit and its debuffs. Looked up by the live unit, so an entry of a unit that is
/// gone never answers for a new one at the same address.
template <class Unit> struct Registry {
    struct Entry {
        eng::Ref<Unit> unit;
        List debuffs;
    };
    std::vector<Entry> entries;

    Entry* Find(const Unit* unit) {
        // Without this test a null argument would match an entry whose unit is gone, because its
        // Ref also answers null.
        if (!unit) return nullptr;
        for (auto& entry : entries)
            if (entry.unit.get() == unit) return &entry;
        return nullptr;
    }
    List& Of(Unit* unit) {
        // Entries of vanished units are swept only here, when a debuff is added. The sweep and the
        // push below can move entries, so a pointer from Find or an earlier list reference must
        // not be kept across this call.
        std::erase_if(entries, [](const Entry& entry) { return !entry.unit; });
        if (auto* entry = Find(unit)) return entry->debuffs;
        entries.push_back({eng::Ref<Unit>(unit), {}});
        return entries.back().debuffs;
    }
    /// Takes the unit's entry out, with its list.
    List Take(const Unit* unit) {
        List taken;
        for (auto it = entries.begin(); it != entries.end(); ++it)
            if (it->unit.get() == unit) {
                // The list is moved out before the erase, which destroys the entry that held it.
                taken = std::move(it->debuffs);
                entries.erase(it);
                break;
            }
        return taken;
    }
    void Leave(const Unit* unit, const csDebuffBase* debuff) {
        if (auto* entry = Find(unit))
            std::erase_if(entry->debuffs, [debuff](const eng::Ref<csDebuffBase>& ref) {
                return ref.rawUnchecked() == debuff;
            });
    }
};

struct Registries {
    Registry<csHeroBase> heroes;
    Registry<csEnemyBase> enemies;
};

Registries& Kept() {
    return eng::Engine::current().runScoped<Registries>();
}

// A unit marked as destroyed may still have a valid address, so both the component and its object
// are asked before a debuff is attached.
bool Gone(const eng::Component* unit) {
    return !unit || unit->destroyed() || !unit->gameObject() || unit->gameObject()->destroyed();
}

csDebuffBase* FirstOfKind(const List& list, const std::string& kind) {
    // References to debuffs that are gone answer null and are skipped, so a stale element never
    // hides a live one behind it.
    for (const auto& ref : list)
        if (auto* debuff = ref.get(); debuff && debuff->GetBuffType() == kind) return debuff;
    return nullptr;
}

/// A new debuff on the unit, at the end of its list.
template <class Unit>
csDebuffBase* AddTo(Registry<Unit>& registry, csHeroBase* user, Unit* target, const std::string& kind,
                    float value, float lifetime, bool isAddStack) {
    eng::SceneObject* object = target->gameObject();
    auto* debuff = object->addComponent<csDebuffBase>();
    // The type of the target picks the SetBuff overload, which lets one template serve both
    // registries. The change is on the unit before the debuff is listed.
    debuff->SetBuff(user, target, kind, value, lifetime, isAddStack);
    registry.Of(target).emplace_back(debuff);
    return debuff;
}

} // namespace

csDebuffBase::csDebuffBase() {
    bind("DestroyDebuff", [this] { DestroyDebuff(); });
}

csDebuffBase* csDebuffBase::CreateBuff(csHeroBase* user, csHeroBase* target, const std::string& kind,
                                       float value, float lifetime, bool isAddStack) {
    if (Gone(target)) return nullptr;
    auto& registry = Kept().heroes;
    if (!isAddStack)
        if (auto* entry = registry.Find(target))
            if (auto* found = FirstOfKind(entry->debuffs, kind)) {
                // Only the wait restarts; value and caster stay those of the first application. A
                // debuff of 10 applied again with 20 stays at 10. With stacking this search is
                // skipped, and each application gets its own component, value and wait.
                found->RefreshTimer(lifetime);
                return found;
            }
    return AddTo(registry, user, target, kind, value, lifetime, isAddStack);
}

csDebuffBase* csDebuffBase::CreateBuff(csHeroBase* user, csEnemyBase* target, const std::string& kind,
                                       float value, float lifetime, bool isAddStack) {
    if (Gone(target)) return nullptr;
    auto& registry = Kept().enemies;
    if (auto* entry = registry.Find(target))
        if (auto* found = FirstOfKind(entry->debuffs, kind)) {
            // Unlike on a hero, the new value and caster replace the old ones, and the stacking
            // flag makes no difference to the result.
            found->SetBuff(user, target, kind, value, lifetime, isAddStack);
            return found;
        }
    return AddTo(registry, user, target, kind, value, lifetime, isAddStack);
}

void csDebuffBase::SetBuff(csHeroBase* user, csHeroBase* target, const std::string& kind, float value,
                           float lifetime, bool) {
    // Must run before target, kind and value are overwritten, since it gives back what those
    // fields describe. On a new debuff nothing is applied yet and it returns at once.
    RemoveBuffEffect();
    mHeroTarget = target;
    TakeOn(user, kind, value, lifetime);
}

void csDebuffBase::SetBuff(csHeroBase* user, csEnemyBase* target, const std::string& kind, float value,
                           float lifetime, bool) {
    // A refresh swaps the value on the enemy rather than cutting its resistances once more.
    RemoveBuffEffect();
    mEnemyTarget = target;
    TakeOn(user, kind, value, lifetime);
}

void csDebuffBase::TakeOn(csHeroBase* user, const std::string& kind, float value, float lifetime) {
    mBuffValue = value;
    mBuffType = kind;
    mUseCharacter = user;
    // The kind has to be stored by now, because the table row is looked up by mBuffType.
    SetBuffEffect(value);
    RefreshTimer(lifetime);
}

void csDebuffBase::SetBuffEffect(float value) {
    if (mApplied) return;
    // Set even when the kind has no row; RemoveBuffEffect then clears the flag and changes nothing
    // either, so the pair still matches.
    mApplied = true;
    const csSkillTable::Skill* row = csSkillTable::Find(mBuffType);
    if (!row) return;
    if (auto* hero = mHeroTarget.get(); hero && row->heroShare) hero->ShiftTimed(row->heroShare, value);
    auto* enemy = mEnemyTarget.get();
    if (!enemy) return;
    // With a cut of 30 on the enemy, a debuff of 10 leaves 20. A refresh to 15 first restores 30
    // and then leaves 15, not 5.
    if (row->cutsPhysical) enemy->mDamageDown -= value;
    if (row->cutsMagic) enemy->mMagicDamageDown -= value;
    const char* visual = row->mark;
    // A refresh keeps the visual it finds, since RemoveBuffEffect leaves mEffect alone; only End
    // destroys it.
    if (!visual || mEffect) return;
    auto* object = enemy->gameObject();
    auto* effect = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(visual, object, "skill");
    if (!effect) return;
    // The offset grows as the enemy gets smaller: a vertical scale of 0.6 gives (1 - 0.6) * 0.5 =
    // 0.2, and a scale of 1 gives 0.
    if (row->markLifted) effect->setLocalPosition({0, (1.0f - object->localScale().y) * 0.5f, 0});
    mEffect = effect;
}

void csDebuffBase::RemoveBuffEffect() {
    if (!mApplied) return;
    mApplied = false;
    const float value = mBuffValue;
    const csSkillTable::Skill* row = csSkillTable::Find(mBuffType);
    if (!row) return;
    if (auto* hero = mHeroTarget.get(); hero && row->heroShare) hero->ShiftTimed(row->heroShare, -value);
    // A target that is gone answers null, and then there is nothing to give back to.
    if (auto* enemy = mEnemyTarget.get()) {
        if (row->cutsPhysical) enemy->mDamageDown += value;
        if (row->cutsMagic) enemy->mMagicDamageDown += value;
    }
}

void csDebuffBase::RefreshTimer(float lifetime) {
    mLifeTime = lifetime;
    StartTimer();
}

void csDebuffBase::StartTimer() {
    // One wait per debuff: a restart waits the whole new lifetime.
    cancelInvoke("DestroyDebuff");
    invoke("DestroyDebuff", mLifeTime);
}

void csDebuffBase::DestroyDebuff() {
    // The lists are left while the targets are still known. After the unit's death its entry has
    // been taken out, so Leave finds nothing and the ending goes on as usual.
    if (auto* hero = mHeroTarget.get()) Kept().heroes.Leave(hero, this);
    if (auto* enemy = mEnemyTarget.get()) Kept().enemies.Leave(enemy, this);
    End();
}

void csDebuffBase::End() {
    // The change goes back before the component is destroyed, as the values to return live in its
    // fields.
    RemoveBuffEffect();
    cancelInvoke("DestroyDebuff");
    if (auto* effect = mEffect.get()) engine().destroy(effect);
    mEffect = nullptr;
    if (!destroyed()) engine().destroy(this);
}

void csDebuffBase::NoticeHeroDie(csHeroBase* hero) {
    // Only the entry goes: each debuff runs on to its own end, or goes with the unit's object.
    Kept().heroes.Take(hero);
}

void csDebuffBase::NoticeEnemyDie(csEnemyBase* enemy) {
    Kept().enemies.Take(enemy);
}

const std::vector<eng::Ref<csDebuffBase>>* csDebuffBase::HeroDebuffs(const csHeroBase* hero) {
    auto* entry = Kept().heroes.Find(hero);
    // The pointer leads into the registry itself. Adding a debuff or a unit's death can move or
    // free the list, so use it at once and do not store it.
    return entry ? &entry->debuffs : nullptr;
}

const std::vector<eng::Ref<csDebuffBase>>* csDebuffBase::EnemyDebuffs(const csEnemyBase* enemy) {
    auto* entry = Kept().enemies.Find(enemy);
    return entry ? &entry->debuffs : nullptr;
}
