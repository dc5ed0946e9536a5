/*
 * Puts a hero on the battle field and loads its computed values into it. Place makes the object
 * from a template, lets the slot bind to it, then takes the unit through SetValues, the auras, its
 * own set-up, the stage list, the roster state and the HP bar. SetValues can also be called alone,
 * so a hero already in battle gets fresh values without being made again.
 */
#include "battle/flow/csHeroPlacement.h"

#include "battle/flow/csHeroBattleValues.h"
#include "battle/flow/csStageController.h"
#include "battle/units/csHeroBase.h"
#include "battle/units/csHeroProgressBarController.h"
#include "battle/units/csTeamAuras.h"
#include "core/assets/csGameObjectManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/logging/Debug.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "state/stores/csPlayerInfoManager.h"

namespace {

constexpr float kHeroScale = 0.26f;
constexpr float kHeroY = 0.02f;

} // namespace

// The item bonuses are looked up by the type and class found in the computed values, so those must
// exist first. The cast drops the fraction of the bag size: 1250.7 is returned as "1250".
std::string csHeroPlacement::SetValues(csHeroBase& _hero, const std::string& _heroKey, int _slotIndex) {
    auto values = csHeroBattleValues::HeroValueSetting(_heroKey);
    if (!values) return "0";
    _hero.SetBattleValues(*values, _slotIndex);
    _hero.SetItemBonus(csHeroBattleValues::ItemValueAdd(values->mType, values->mClass));
    return std::to_string(static_cast<long long>(values->mMaxMoney));
}

csHeroBase* csHeroPlacement::Place(const csHeroPlacementDef& _def) {
    auto* object = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(_def.mTemplate, "char");
    auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
    if (!hero) {
        Debug::LogError("Hero template " + _def.mTemplate + " has no hero unit");
        // The object exists but has no hero unit, so it is destroyed here; the caller gets none
        // and has nothing to clean up.
        if (object) object->engine().destroy(object);
        return nullptr;
    }
    object->setLocalScale({kHeroScale, kHeroScale, 1});
    object->setPosition({csHeroBase::InsideField(_def.mX), kHeroY, 0});

    if (_def.mOnCreated) _def.mOnCreated(*hero);
    hero->mHeroKey = _def.mHeroKey;
    if (auto type = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier,
                                                                    _def.mHeroKey, "HeroType"))
        hero->mHeroType = *type;
    else
        Debug::LogError("TableSoldier " + _def.mHeroKey + " has no HeroType");
    // Without a record this is "0" and the placing still goes on, with the values the unit already
    // had.
    const std::string money = SetValues(*hero, _def.mHeroKey, _def.mSlotIndex);
    csTeamAuras::SkillAllTypeSetting(*hero);
    hero->Setting();
    if (auto* stage = csStageController::GetInstance(); stage && _def.mListOnStage)
        stage->mHeroObj.push_back(object);
    csPlayerInfoManager::GetInstance()->SetHeroInfo(_def.mHeroKey, "BattleState", "Battle");

    if (auto* bar = _def.mHpBarPanel ? csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
                                           "Ui_Hero_Hp", _def.mHpBarPanel, "ui_new")
                                     : nullptr) {
        bar->setLocalScale({1, 1, 1});
        bar->setLocalPosition({0, 0, 0});
        if (auto* progress = bar->getComponent<csHeroProgressBarController>()) {
            progress->mTarget = object;
            progress->InitTarget(object);
            if (_def.mHideGold) {
                if (auto* gold = progress->mMoneyObj.get()) gold->setActive(false);
            } else
                progress->SetMoneyLabel(money, "0");
            // Set before the three closing calls, so the unit already holds its bar when they run;
            // without a bar the field stays as it was.
            hero->mProgressController = progress;
        }
    }
    hero->HeroMoneyAdd();
    hero->HeroHpItemAdd(true);
    hero->HeroSettingDone();
    return hero;
}
