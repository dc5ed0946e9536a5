#pragma once
#include <string>
#include <vector>

#include "battle/skills/csHeroSkillController.h"
#include "battle/skills/csSkillBattleField.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroBase.h"
#include "core/assets/csTableInfoManager.h"
#include "engine/Collider2D.h"
#include "state/stores/csGameInfoController.h"
#include "tests/battle/BattleTestSupport.h"
#include "tests/battle/units/HeroFixture.h"

namespace skilltest {

/// One full hit as the enemy's damage entry received it.
struct Received {
    double damage;
    bool cri;
    eng::SceneObject* attacker;
    bool physical;
    double plus;
    float down;
    bool ignore;
    bool silence;
};

/// An enemy that records the full hits it takes, then takes them as the unit base does.
class Enemy : public herotest::RecordingEnemy {
public:
    std::vector<Received> hits;

protected:
    void Record(const herotest::Blow& b) override {
        hits.push_back({b.damage, b.cri, b.from, b.physical, b.plus, b.down, b.ignore, b.silence});
    }
};

class Hero : public csHeroBase {
public:
    bool melee = true;
    int followUps = 0;
    bool lastBack = false;
    bool IsMeleeHero() const override { return melee; }
    void SkillCheck_Skill_83(csEnemyBase*, bool, bool back) override {
        ++followUps;
        lastBack = back;
    }
};

/// The stage's heroes and the factory's enemies as the skills see them.
struct FieldLink : csSkillBattleField {
    std::vector<eng::Ref<eng::SceneObject>> heroes;
    std::vector<eng::Ref<csEnemyBase>> enemies;
    std::vector<eng::Ref<eng::SceneObject>>* HeroesOnField() override { return &heroes; }
    const std::vector<eng::Ref<csEnemyBase>>* EnemyContainer() override { return &enemies; }
};

/// A battle-sized world with the skill executor, a list of heroes on the field and enemies.
struct SkillField : battletest::Field {
    FieldLink link;
    csHeroSkillController* skills = nullptr;

    SkillField() {
        links::ServiceLink<csSkillBattleField>::Provide([this]() -> csSkillBattleField* { return &link; });
        skills = engine.createObject("SkillController")->addComponent<csHeroSkillController>();
    }
    Hero* MakeHero(float x, double hp = 1000, const std::string& key = "Hero_01") {
        auto* hero = herotest::MakeUnit<Hero>(engine, "Hero", x, hp);
        hero->mHeroKey = key;
        link.heroes.emplace_back(hero->gameObject());
        return hero;
    }
    Enemy* MakeEnemy(float x, double hp = 100000) {
        auto* enemy = herotest::MakeUnit<Enemy>(engine, "Enemy", x, hp);
        link.enemies.emplace_back(enemy);
        return enemy;
    }
    /// Replaces a skill's row for the test (the authored tables stay as they are on disk).
    static void SetSkill(const std::string& key, const std::string& per, const std::string& time = "0") {
        auto* rows = const_cast<csTableRows*>(
            csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_Skill));
        csTableRow row;
        row.Set("Key", key);
        row.Set("SkillPer", per);
        row.Set("SkillTime", time);
        rows->Set(key, row);
    }
    /// Gives a unit of the fixture a trigger body of about a figure's size, so that areas meet it.
    static void Body(eng::SceneObject* object, const char* tag) {
        object->setTag(tag);
        auto* box = object->addComponent<eng::BoxCollider2D>();
        box->isTrigger = true;
        box->size = {0.3f, 0.4f};
    }
    int Count(const std::string& objectName) {
        int n = 0;
        for (auto* object : engine.roots())
            if (object->name() == objectName && !object->destroyed()) ++n;
        return n;
    }
    /// Objects made from the skills' templates.
    int EffectCount() {
        int n = 0;
        for (auto* object : engine.roots())
            if (!object->destroyed() && engine.hasTemplate("Prefabs/skill/" + object->name())) ++n;
        return n;
    }
    int LogCount(const std::string& text) {
        int n = 0;
        for (const auto& line : engine.console().lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }
};

} // namespace skilltest
