/*
 * Deals a hero's hit a second time when the roots' animation reports its strike. Setting must come
 * first, as it stores the damage values and the references to hero and enemy. The "AttackTiming"
 * event then leads to Strike, which picks the targets, and Hit passes the stored values to SubHp.
 * If the enemy is gone by then, nothing is struck.
 */
#include "battle/units/csRootController.h"

#include <vector>

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csHeroRules.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "engine/SceneObject.h"

void csRootController::Setting(double atk, double atkPlus, bool cri, eng::SceneObject* obj,
                               eng::SceneObject* target) {
    mCri = cri;
    mAttack = atk;
    mAttackPlus = atkPlus;
    mHeroObj = obj;
    mEnemyObj = target;
    mHeroController = obj ? obj->getComponent<csHeroBase>() : nullptr;
}

void csRootController::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "AttackTiming") Strike();
}

void csRootController::Strike() {
    auto* target = mEnemyObj.get();
    if (!target) return;
    csBGMManager::PlayEffect("Sound_2_03_attack_magic");
    auto* hero = mHeroController.get();
    // The hero may be gone before the strike: the hit still lands, but with no resist reduction
    // and no splash.
    const float resistDown = hero ? hero->mEnemyResistDown : 0.0f;
    if (hero && hero->mMagicSplashDamage) {
        // Gathered first: a hit may end an enemy and change the list under the loop.
        const eng::Vec3 at = target->position();
        std::vector<eng::Ref<eng::SceneObject>> near;
        // The struck enemy gets no separate hit in this branch. It is found in the list at
        // distance 0, like a neighbour at exactly 0.3, while one at 0.31 is left out.
        if (auto* field = csHeroBattleField::Get())
            if (const auto* enemies = field->LivingEnemies())
                for (const auto& ref : *enemies)
                    if (auto* enemy = ref.get();
                        enemy && csHeroRules::Planar(at, enemy->gameObject()->position()) <= kSplashRadius)
                        near.emplace_back(enemy->gameObject());
        // Each reference is read again here, so an enemy removed by an earlier hit comes back as
        // null and Hit skips it.
        for (const auto& ref : near)
            Hit(ref.get(), resistDown);
        return;
    }
    if (auto* effect = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
            "DefaultAttackEffectBase", "etc"))
        effect->setPosition(target->position());
    Hit(target, resistDown);
}

void csRootController::Hit(eng::SceneObject* object, float resistDown) {
    auto* unit = object ? object->getComponent<csCharacterBase>() : nullptr;
    if (!unit) return;
    unit->SubHp({.mDamage = mAttack,
                 .mCri = mCri,
                 .mAttacker = mHeroObj.get(),
                 .mPlus = mAttackPlus,
                 .mResistDown = resistDown});
}
