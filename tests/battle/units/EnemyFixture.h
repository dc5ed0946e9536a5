/*
 * Sets up a small battle for enemy tests: enemies from their templates, heroes and a gate built by
 * hand, and a scene that answers the units' questions. `Field` makes its `Scene` the provider of
 * both the enemies' and the heroes' battle link, so units of either side find the same lists.
 * Construct the `Field` first, then place units through it, since each placing method also enters
 * its unit in the scene. Deaths, removals and the loss of the gate are recorded there for the
 * checks, and `Hit` strikes an enemy directly.
 */
#pragma once
#include <string>
#include <vector>

#include "battle/units/csCrackSealer.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csEnemyBattleLinks.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csHeroBattleLinks.h"
#include "core/links/VideoBuffs.h"
#include "engine/Collider2D.h"
#include "engine/SceneObject.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/battle/units/HeroFixture.h"

namespace enemytest {

/// The battle around the enemies: the stage's heroes, the crack gate, and what the stage and the
/// factory were told.
struct Scene : csEnemyBattleField, csHeroBattleField {
    // Nothing here takes entries out, and `HeroDie` does nothing, so fallen heroes stay listed.
    std::vector<eng::Ref<eng::SceneObject>> heroes;
    std::vector<eng::Ref<csEnemyBase>> enemies;
    // Empty until `Field::Gate` places one.
    eng::Ref<csCrackSealer> gate;
    std::vector<eng::SceneObject*> kills;
    // Kept apart from `kills`, because a reported death and the request to remove the object are
    // separate calls. These objects get destroyed, so use the pointers for comparison only.
    std::vector<eng::SceneObject*> removed;
    int gateLost = 0;
    eng::SceneObject* layer = nullptr;

    const std::vector<eng::Ref<eng::SceneObject>>* HeroesOnField() override { return &heroes; }
    csCrackSealer* CrackGate() override { return gate.get(); }
    void EnemyDie(eng::SceneObject* enemy) override { kills.push_back(enemy); }
    void DeleteMonsterObject(eng::SceneObject* enemy) override {
        removed.push_back(enemy);
        // A null or a repeated request is still recorded above, but an object is destroyed only
        // once.
        if (enemy && !enemy->destroyed()) eng::Engine::current().destroy(enemy);
    }
    eng::Animator* MapAnimator() override { return nullptr; }
    void NoticeGateDestroyed() override { ++gateLost; }
    // One object stands in for all three layers, so whatever is attached to any of them ends up
    // under the same parent.
    eng::SceneObject* DamageLayer() override { return layer; }
    eng::SceneObject* InGameUiLayer() override { return layer; }
    eng::SceneObject* InterfaceCanvas() override { return layer; }

    // Despite the name, the list is not filtered: dead enemies stay in it until a test removes
    // them.
    const std::vector<eng::Ref<csEnemyBase>>* LivingEnemies() override { return &enemies; }
    void HeroDie(eng::SceneObject*) override {}
    bool HeroTouchBlocked() override { return false; }
    void ShowToast(const std::string&, float) override {}
};

/// The attack video buff at a percent.
using AttackBuff = herotest::OneVideoBuff<links::VideoBuffs::VideoBuff_ATT, 20>;

/// A hero that stands where it is put.
class StillHero : public csHeroBase {
public:
    int hits = 0;
    AliveState SubHp(const csHit& _hit) override {
        // Counted before the base deals with the hit, so one that costs no HP counts as well.
        ++hits;
        return csHeroBase::SubHp(_hit);
    }
};

struct Field : battletest::Field {
    Scene scene;
    Field() {
        scene.layer = engine.createObject("DamageUI");
        // Both providers hold this field's address, so a `Field` must not be copied or moved while
        // units use the links.
        links::ServiceLink<csEnemyBattleField>::Provide([this]() -> csEnemyBattleField* { return &scene; });
        links::ServiceLink<csHeroBattleField>::Provide([this]() -> csHeroBattleField* { return &scene; });
    }

    /// An enemy of the template at a place, listed, with its values set; it acts at once.
    csEnemyBase* Enemy(const std::string& templateName, float x, double hp = 1000, float range = 0.25f) {
        auto* object = engine.instantiate("Prefabs/char/" + templateName);
        object->setLocalPosition({x, 0.02f, 0});
        object->setLocalScale({0.28f, 0.28f, 1});
        // Used unchecked, so the template has to carry a `csEnemyBase`.
        auto* enemy = object->getComponent<csEnemyBase>();
        enemy->SetMaxHp(hp, true);
        enemy->mRange = range;
        enemy->mMoveSpeed = 0.3f;
        enemy->mAttack = 10;
        enemy->mAttackCount = "7";
        enemy->mIsPlay = true;
        scene.enemies.emplace_back(enemy);
        return enemy;
    }
    StillHero* Hero(float x, double hp = 1000, const std::string& grade = "C") {
        auto* object = engine.createObject("Hero");
        object->setTag("hero");
        object->setLocalPosition({x, 0.02f, 0});
        auto* box = object->addComponent<eng::BoxCollider2D>();
        box->isTrigger = true;
        // Centred on the object: a hero at 0.5 can be touched from 0.4 to 0.6.
        box->size = {0.2f, 0.4f};
        auto* hero = object->addComponent<StillHero>();
        hero->mClass = grade;
        hero->SetMaxHp(hp, true);
        scene.heroes.emplace_back(object);
        return hero;
    }
    csCrackSealer* Gate(float x, int points) {
        auto* object = engine.createObject("Gate");
        // Shares the heroes' tag, so contacts told by tag take it for one, yet it is entered as
        // the gate and not in `heroes`.
        object->setTag("hero");
        object->setLocalPosition({x, 0.02f, 0});
        auto* box = object->addComponent<eng::BoxCollider2D>();
        box->isTrigger = true;
        box->size = {0.2f, 0.4f};
        auto* gate = object->addComponent<csCrackSealer>();
        gate->SetGateInfo(points);
        scene.gate = gate;
        return gate;
    }
};

/// A plain hit: physical unless told, nothing else.
inline csCharacterBase::AliveState Hit(csEnemyBase& enemy, double damage, eng::SceneObject* from = nullptr,
                                       bool physical = true, double plus = 0, float down = 0,
                                       bool ignore = false, bool stun = false, bool knockback = false) {
    // Goes through the enemy's own `SubHp`, so its intake rules apply. The knock value is 0.2 even
    // with knock-back off. The designated fields must keep the order in which `csHit` declares
    // them, or this does not compile.
    return enemy.SubHp({.mDamage = damage,
                        .mAttacker = from,
                        .mPhysical = physical,
                        .mKnockBack = knockback,
                        .mKnockValue = 0.2f,
                        .mStun = stun,
                        .mPlus = plus,
                        .mResistDown = down,
                        .mIgnoreResist = ignore,
                        .mNormalAttack = true});
}

} // namespace enemytest
