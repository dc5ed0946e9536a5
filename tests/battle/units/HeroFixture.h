#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBattleLinks.h"
#include "core/links/VideoBuffs.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "tests/battle/BattleTestSupport.h"

namespace herotest {

/// One full hit as the enemy's damage entry received it.
struct Blow {
    float at; // game seconds
    double damage;
    bool cri;
    eng::SceneObject* from;
    bool physical, knockback;
    float knockValue;
    bool stun;
    double plus;
    float down;
    bool ignore, reflect, silence, damageUp, normal;
};

/// An enemy that hands every full hit to `Record`, then takes it through `Take`: by default as the
/// unit base does, past the enemy's own intake rules.
class RecordingEnemy : public csEnemyBase {
public:
    using csEnemyBase::SubHp;
    AliveState SubHp(const csHit& _hit) override {
        const Blow blow{static_cast<float>(engine().time().time),
                        _hit.mDamage,
                        _hit.mCri,
                        _hit.mAttacker,
                        _hit.mPhysical,
                        _hit.mKnockBack,
                        _hit.mKnockValue,
                        _hit.mStun,
                        _hit.mPlus,
                        _hit.mResistDown,
                        _hit.mIgnoreResist,
                        _hit.mReflect,
                        _hit.mSilence,
                        _hit.mDamageUp,
                        _hit.mNormalAttack};
        Record(blow);
        return Take(blow);
    }

protected:
    virtual void Record(const Blow& blow) = 0;
    virtual AliveState Take(const Blow& b) {
        return csCharacterBase::SubHp({.mDamage = b.damage,
                                       .mCri = b.cri,
                                       .mAttacker = b.from,
                                       .mPhysical = b.physical,
                                       .mKnockBack = b.knockback,
                                       .mKnockValue = b.knockValue,
                                       .mStun = b.stun,
                                       .mPlus = b.plus,
                                       .mResistDown = b.down,
                                       .mIgnoreResist = b.ignore,
                                       .mReflect = b.reflect,
                                       .mSilence = b.silence,
                                       .mDamageUp = b.damageUp,
                                       .mNormalAttack = b.normal});
    }
};

/// An enemy that keeps every full hit it takes.
class Dummy : public RecordingEnemy {
public:
    std::vector<Blow> blows;

protected:
    void Record(const Blow& blow) override { blows.push_back(blow); }
};

/// The battle scene as a hero sees it: the listed enemies, the heroes that left, the HUD layer.
struct Scene : csHeroBattleField {
    std::vector<eng::Ref<csEnemyBase>> enemies;
    std::vector<eng::SceneObject*> left;
    eng::Ref<eng::SceneObject> hud;
    bool touchBlocked = true;
    const std::vector<eng::Ref<csEnemyBase>>* LivingEnemies() override { return &enemies; }
    void HeroDie(eng::SceneObject* hero) override { left.push_back(hero); }
    bool HeroTouchBlocked() override { return touchBlocked; }
    void ShowToast(const std::string&, float) override {}
    eng::SceneObject* IngameUi() override { return hud.get(); }
};

/// A battle-sized world whose heroes fight in `scene` (touches ignored unless a test allows them).
template <class SceneType = Scene> struct HeroField : battletest::Field {
    SceneType scene;
    HeroField() {
        links::ServiceLink<csHeroBattleField>::Provide([this]() -> csHeroBattleField* { return &scene; });
    }
    /// The hero of a unit template at x on the ground line, at the field's figure scale.
    template <class Hero> Hero* PlaceHero(const std::string& templateName, float x) {
        auto* object = engine.instantiate("Prefabs/char/" + templateName);
        object->setLocalPosition({x, 0.02f, 0});
        object->setLocalScale({0.26f, 0.26f, 1});
        return object->template getComponent<Hero>();
    }
    /// A hero of a unit template at x with the plain values the hero tests start from: attack 100,
    /// a walk of 0.5 a second, one attack a second, no active skill and 1000 HP.
    template <class Hero>
    Hero* PlaceFighter(const std::string& templateName, float x, const std::string& key, float range,
                       const std::string& attackType, const std::string& normalAttackType,
                       const std::string& clip) {
        auto* hero = PlaceHero<Hero>(templateName, x);
        hero->mHeroKey = key;
        hero->mAttack = 100;
        hero->mRange = range;
        hero->mMoveSpeed = 0.5f;
        hero->mAttackSpeed = 1;
        hero->mSkillKey = "NULL";
        hero->mAttackType = attackType;
        hero->mNormalAttackType = normalAttackType;
        hero->mAnimation->mAttackType = clip;
        hero->SetMaxHp(1000, true);
        return hero;
    }
    /// A listed enemy at a place, tagged for the heroes' contacts; `body` gives it a collider of a
    /// figure's size standing on the point.
    template <class Enemy = Dummy>
    Enemy* PlaceEnemy(float x, double hp, float y = 0.02f, eng::Vec2 body = {0.3f, 0.4f},
                      const char* name = "Enemy") {
        auto* object = engine.createObject(name);
        object->setTag("enemy");
        object->setLocalPosition({x, y, 0});
        auto* enemy = object->template addComponent<Enemy>();
        enemy->SetMaxHp(hp, true);
        if (body.x > 0) {
            auto* box = object->template addComponent<eng::BoxCollider2D>();
            box->size = body;
            box->offset = {0, body.y / 2};
        }
        scene.enemies.emplace_back(enemy);
        return enemy;
    }
};

/// The video buffs with one kind on at `percent` (its info reads enabled with `InfoEnabled`).
template <links::VideoBuffs::VideoBuff Kind, int Percent, bool InfoEnabled = false>
struct OneVideoBuff : links::VideoBuffs {
    int percent = Percent;
    BuffInfo GetBuffInfo(VideoBuff) override {
        BuffInfo info;
        info.mBuffValue = percent;
        info.mEnableState = InfoEnabled;
        return info;
    }
    bool IsBuff_Enable(VideoBuff buff) override { return buff == Kind; }
    double GetBuffValue(VideoBuff) override { return percent; }
    Token AddChangeHandler(ChangeHandler) override { return 1; }
    void RemoveChangeHandler(Token) override {}
};

/// Under the boss's skill lock a skill pending at the hit moment (`series` hits into its series)
/// becomes one plain hit on the chosen enemy, and the series count starts again.
template <class Field, class Hero>
void ExpectLockedSkillHitsPlainly(Field& f, Hero* hero, const Dummy* enemy, int series) {
    hero->mIsSkill = true;
    hero->mCurrentAgainAttack = series;
    f.NoLuck();
    hero->AttackTiming();
    EXPECT_FALSE(hero->mIsSkill);
    EXPECT_EQ(hero->mCurrentAgainAttack, 0);
    ASSERT_EQ(enemy->blows.size(), 1u);
    EXPECT_TRUE(enemy->blows[0].normal);
}

/// A unit of type T on a bare object at x (no template, no body), with its HP full at `hp`.
template <class T> T* MakeUnit(eng::Engine& engine, const char* name, float x, double hp) {
    auto* object = engine.createObject(name);
    object->setLocalPosition({x, 0, 0});
    auto* unit = object->addComponent<T>();
    unit->SetMaxHp(hp, true);
    return unit;
}

} // namespace herotest
