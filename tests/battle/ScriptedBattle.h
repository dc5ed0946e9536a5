#pragma once
// A whole battle played headless: the real battle scene, a returning player with a few heroes,
// and heroes placed on the field by code the way the hero slot places them. Used by the
// determinism test, the battle and driver tests that place heroes, and by bench/battle_bench.

#include <cstdint>
#include <string>
#include <vector>

#include "battle/flow/csHeroBattleValues.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "battle/hud/csBattleSceneTemplates.h"
#include "battle/hud/csHeroButtonController.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csHeroController.h"
#include "battle/units/csSynergyController.h"
#include "battle/units/csTeamAuras.h"
#include "core/assets/csGameObjectManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Engine.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/state/MemoryPlayer.h"

namespace battleplay {

/// Stands in for a hero kind whose template is not in the game yet: it strikes the enemy it has
/// chosen once every attack interval with its attack value, as long as it is in reach.
class StandInHero : public csHeroBase {
public:
    StandInHero() {
        bind("StandInStrike", [this] { Strike(); });
    }
    void HeroSettingDone() override { StartUpdate(); }
    void HeroAttack(bool right) override {
        Face(right);
        mIsAttack = true;
        if (!isInvoking("StandInStrike")) invoke("StandInStrike", mAttackSpeed);
    }

private:
    void Strike() {
        if (mCurrentAliveState != AliveState_Alive) return;
        auto* object = mSelectEnemy.get();
        auto* enemy = object ? object->getComponent<csEnemyBase>() : nullptr;
        if (enemy && enemy->GetAliveState() == AliveState_Alive && DistanceTo(object) <= mRange + mAddRange) {
            const eng::Ref<eng::SceneObject> target = object;
            const auto state = enemy->SubHp(
                {.mDamage = mAttack, .mAttacker = gameObject(), .mPhysical = true, .mNormalAttack = true});
            // Until enemies report their own deaths, the striker reports it; once they do, the
            // enemy has left the field by now and is not reported twice.
            if (state == AliveState_Die && target)
                if (auto* stage = csStageController::GetInstance()) stage->EnemyDie(target.rawUnchecked());
        }
        mIsAttack = false;
        mSelectEnemy = nullptr;
        FindTarget();
    }
};

/// The template the hero slot creates a hero from, by the row's "AttackType".
inline std::string HeroTemplate(const std::string& heroKey) {
    const auto type = csTableInfoManager::GetInstance()
                          ->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey, "AttackType")
                          .value_or("");
    if (type == "Short" || type == "Sturn" || type == "Spear") return "Character_Base";
    if (type == "Gold") return "CharacterGold_Base";
    return "CharacterArrow_Base";
}

/// The steps of the hero slot's placing, by code: the unit from its template (the stand-in while
/// the template is not registered), its battle values, its set-up and the stage's field list.
inline csHeroBase* PlaceHero(eng::Engine& engine, const std::string& heroKey, float x) {
    auto* stage = csStageController::GetInstance();
    auto values = csHeroBattleValues::HeroValueSetting(heroKey);
    if (!stage || !values || stage->IsHeroBattleState(heroKey)) return nullptr;
    const std::string name = HeroTemplate(heroKey);
    eng::SceneObject* object = nullptr;
    if (engine.hasTemplate("Prefabs/char/" + name))
        object = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(name, "char");
    csHeroBase* hero = object ? object->getComponent<csHeroBase>() : nullptr;
    if (!hero) {
        if (object) engine.destroy(object);
        object = engine.createObject(name);
        hero = object->addComponent<StandInHero>();
    }
    if (auto* synergy = csSynergyController::GetInstance()) synergy->AddHero(values->mType);
    object->setLocalScale({0.26f, 0.26f, 1});
    const float left = csStaticGameSetting::ATTACK_FIELD_X_LEFT();
    const float right = csStaticGameSetting::ATTACK_FIELD_X_RIGHT();
    if (x <= left) x = left + 0.001f;
    if (x >= right) x = right - 0.001f;
    object->setLocalPosition({x, 0.02f, 0});
    object->setName(heroKey);

    hero->mHeroKey = heroKey;
    hero->mIsHero = true;
    hero->mItemMaxHp = values->mHp;
    hero->SetMaxHp(hero->MakeVideoBuff_HP(values->mHp), true);
    hero->mAttack = values->mAttack;
    hero->mCri = values->mCri;
    hero->mAttackSpeed = hero->mItemAttackSpeed = values->mAttackSpeed;
    hero->mRange = values->mRange;
    hero->mIconName = values->mIconName;
    hero->mClass = values->mClass;
    hero->mMaxMoney = hero->mItemMaxMoney = values->mMaxMoney;
    hero->mMoveSpeed = hero->mItemMoveSpeed = values->mMoveSpeed;
    hero->mSkillKey = values->mSkillKey;
    if (values->mSkillKey_1) hero->mSkillKey_1 = *values->mSkillKey_1;
    if (values->mSkillKey_2) hero->mSkillKey_2 = *values->mSkillKey_2;
    if (values->mSkillPer) hero->mSkillPer = *values->mSkillPer;
    hero->mAttackType = values->mAttackType;
    hero->mNormalAttackType = values->mNormalAttackType;
    hero->mImageIndex = values->mImageIndex;
    if (auto* animation = hero->mAnimation.get()) {
        animation->mAttackType = values->mAnimAttackType;
        animation->mAttackCount = values->mAttackCount;
    }
    hero->HeroMoveSpeedAdd();
    hero->HeroAttSpeedAdd();
    csTeamAuras::SkillAllTypeSetting(*hero);
    hero->Setting();
    stage->mHeroObj.emplace_back(object);
    csPlayerInfoManager::GetInstance()->SetHeroInfo(heroKey, "BattleState", "Battle");
    hero->HeroSettingDone();
    return hero;
}

/// The battle scene as the game builds it, loaded and run for that many frames of 1/60 s (it is
/// built at the end of the first frame and its stage starts in the second).
inline void LoadBattleScene(eng::Engine& engine, int frames = 1) {
    engine.registerScene("SceneBattle", csBattleSceneTemplates::BuildSceneBattle);
    engine.load("SceneBattle");
    for (int i = 0; i < frames; ++i)
        engine.step(1.0f / 60);
}

/// The three hero templates the hero slot creates from, each made by the test's own figure.
inline void RegisterHeroFigures(eng::Engine& engine, const eng::Engine::TemplateBuilder& figure) {
    for (const char* name : {"Prefabs/char/Character_Base", "Prefabs/char/CharacterArrow_Base",
                             "Prefabs/char/CharacterGold_Base"})
        engine.registerTemplate(name, figure);
}

/// The first `count` slots of the hero bar open.
inline void OpenHeroSlots(int count) {
    auto* values = csPlayerSecure::GetInstance();
    values->SetString("OpenHeroButtonSlotCount", "Count_" + std::to_string(count));
    for (int i = 0; i < count; ++i)
        values->SetString("OpenHeroButtonSlot_" + std::to_string(i), "Y");
}

/// Heroes of the roster at that level, in the bar's slots and ready for battle.
inline void SlotHeroes(const std::vector<std::string>& keys, const std::string& level) {
    auto* roster = csPlayerInfoManager::GetInstance();
    for (const auto& key : keys)
        roster->AddHeroInfoDic({{"Key", key},
                                {"Level", level},
                                {"State", "Slot"},
                                {"BattleState", "Ready"},
                                {"HeroUpGradeCount", "0"}});
}

/// The hero bar's slot of that hero while it shows, else null.
inline csHeroButtonDragDrop* HeroSlot(csHeroButtonController& bar, const std::string& heroKey) {
    for (auto& ref : bar.mListButton)
        if (ref->GetHeroKey() == heroKey && ref->gameObject()->activeSelf()) return ref.get();
    return nullptr;
}

/// The stage's hero on the field of that key, else null.
inline csHeroBase* HeroOnField(csStageController& stage, const std::string& heroKey) {
    for (auto& object : stage.mHeroObj)
        if (auto* hero = object.get() ? object->getComponent<csHeroBase>() : nullptr;
            hero && hero->mHeroKey == heroKey)
            return hero;
    return nullptr;
}

/// A melee hero of the tests' own values, made as the hero slot makes one: its template, scale and
/// place, then its values and its set-up. The caller adds it to the stage's field list if it wants.
inline csHeroController* PlaceMeleeHero(const std::string& heroKey, float x, double attack, double hp) {
    auto* object =
        csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Character_Base", "char");
    object->setLocalScale({0.26f, 0.26f, 1});
    object->setLocalPosition({x, 0.02f, 0});
    auto* hero = object->getComponent<csHeroController>();
    hero->mHeroKey = heroKey;
    hero->mClass = "C";
    hero->mImageIndex = "09";
    hero->mAttack = attack;
    hero->mRange = 0.3f;
    hero->mMoveSpeed = 0.5f;
    hero->mAttackSpeed = 1;
    hero->mMaxMoney = 1000;
    hero->mSkillKey = "NULL";
    hero->mAttackType = "Short";
    hero->mNormalAttackType = "AD";
    hero->mAnimation->mAttackType = "Attack_8";
    hero->SetMaxHp(hp, true);
    hero->Setting();
    return hero;
}

/// The heroes of the scripted player, each placed at its x.
struct Placing {
    const char* heroKey;
    float x;
};
inline const std::vector<Placing>& FullTeam() {
    static const std::vector<Placing> team{
        {"Hero_30", -0.6f}, {"Hero_36", 0.0f}, {"Hero_12", 0.6f}, {"Hero_42", -0.3f}, {"Hero_10", 0.3f}};
    return team;
}

/// A seeded engine with the tables, a returning player in memory whose roster holds the team, and
/// the battle scene loaded.
class Battle {
public:
    eng::Engine engine;
    static constexpr float kFrame = 1.0f / 60.0f;

    explicit Battle(std::uint64_t seed) {
        engine.random().setSeed(seed);
        memory_player::Start(engine);
        auto* secure = csPlayerSecure::GetInstance();
        secure->SetString("TutorialSate", "Y");
        secure->SetString("OpenHeroItemButtonSlotCount", "Count_4");
        auto* roster = csPlayerInfoManager::GetInstance();
        for (const auto& placing : FullTeam())
            roster->AddHeroCount(placing.heroKey, 1);
        LoadBattleScene(engine, 2);
    }

    csStageController* Stage() { return csStageController::GetInstance(); }
    csMonsterFactoryController* Factory() { return csMonsterFactoryController::GetInstance(); }

    void Place(int count) {
        const auto& team = FullTeam();
        for (int i = 0; i < count && i < static_cast<int>(team.size()); ++i)
            PlaceHero(engine, team[static_cast<std::size_t>(i)].heroKey, team[static_cast<std::size_t>(i)].x);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine.step(kFrame);
    }
};

} // namespace battleplay
