#include "driver/BattleText.h"

#include <cmath>
#include <cstdio>
#include <sstream>
#include <vector>

#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "battle/hud/csBottomTapController.h"
#include "battle/hud/csHeroButtonController.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "battle/hud/csStageInfoBase.h"
#include "battle/units/csHeroBase.h"
#include "core/settings/csStaticGameSetting.h"
#include "driver/SceneText.h"
#include "engine/Engine.h"
#include "state/playerdata/csCashItemInfoManager.h"

namespace drv {
namespace {

const char* KindName(csEnemyBase::MonsterType type) {
    switch (type) {
    case csEnemyBase::MonsterType_Normal:
        return "normal";
    case csEnemyBase::MonsterType_MiddleBoss:
        return "middle boss";
    case csEnemyBase::MonsterType_Boss:
        return "boss";
    case csEnemyBase::MonsterType_Castle:
        return "castle";
    case csEnemyBase::MonsterType_Tree:
        return "tree";
    case csEnemyBase::MonsterType_Normal_Mine:
        return "ore";
    case csEnemyBase::MonsterType_Gold_Mine:
        return "gold mine";
    case csEnemyBase::MonsterType_Dragon:
        return "dragon";
    }
    return "?";
}

// A unit by its key where it has one.
std::string UnitName(const eng::SceneObject* object) {
    if (!object) return "-";
    if (auto* hero = object->getComponent<csHeroBase>(); hero && !hero->mHeroKey.empty())
        return hero->mHeroKey;
    if (auto* enemy = object->getComponent<csEnemyBase>(); enemy && !enemy->mEnemyKey.empty())
        return enemy->mEnemyKey;
    return object->name();
}

const char* EnemyState(const csEnemyBase& enemy) {
    if (enemy.GetAliveState() != csCharacterBase::AliveState_Alive) return "dead";
    if (!enemy.mIsPlay) return "starting";
    if (enemy.mIsStun) return "stunned";
    if (enemy.mIsAttack) return "attacking";
    if (enemy.mIsKnockBack) return "pushed";
    if (enemy.mMoveSpeed == 0) return "standing";
    if (enemy.mIsTargetMove) return "chasing";
    if (enemy.mIsMove) return "walking";
    return "standing";
}

struct Row {
    char letter;
    std::string key, kind;
    float x, y;
    double hp, maxHp;
    std::string state, target;
};

int Cell(float x) {
    const float t = (x - kStripLeft) / (kStripRight - kStripLeft);
    return static_cast<int>(std::lround(t * static_cast<float>(kStripCells - 1)));
}

std::string Pad(std::string text, std::size_t width) {
    if (text.size() < width) text.append(width - text.size(), ' ');
    return text;
}

const char* const kTabs[] = {"Hero", "Item", "Map"};

/// The tabs with their counters (the selected one in brackets), then the hero bar: each shown
/// slot with its hero and state, an empty slot, or the slot on sale with its price.
void drawBars(std::ostringstream& out) {
    auto& engine = eng::Engine::current();
    auto tabs = engine.findAll<csBottomTapController>();
    if (!tabs.empty()) {
        out << "tabs:";
        for (int i = 0; i < 3; ++i) {
            const auto& labels = tabs.front()->mListCountLabel;
            const std::string count =
                i < static_cast<int>(labels.size()) && labels[static_cast<std::size_t>(i)]
                    ? labels[static_cast<std::size_t>(i)]->text
                    : "";
            const bool selected = tabs.front()->GetSelectIndex() == i;
            out << "  " << (selected ? "[" : "") << kTabs[i] << " " << count << (selected ? "]" : "");
        }
        out << "\n";
    }
    auto bars = engine.findAll<csHeroButtonController>();
    if (bars.empty()) return;
    auto* bar = bars.front();
    out << "hero bar " << (bar->mCountLabel ? bar->mCountLabel->text : "") << ":";
    int number = 0;
    for (const auto& ref : bar->mListButton) {
        ++number;
        auto* slot = ref.get();
        if (!slot || !slot->gameObject()->activeSelf()) continue;
        out << "  " << number << " ";
        if (slot->mCloseObj && slot->mCloseObj->activeSelf())
            out << "on sale " << (slot->mPriceLabel ? slot->mPriceLabel->text : "");
        else if (slot->mEmptyObj && slot->mEmptyObj->activeSelf())
            out << "empty";
        else
            out << slot->GetHeroKey() << " " << slot->GetCharacterState();
    }
    out << "\n";
}

} // namespace

std::string drawBattle(const eng::Engine& engine) {
    (void)engine;
    auto* stage = csStageController::GetInstance();
    if (!stage) return {};
    std::vector<Row> rows;
    char heroLetter = 'A';
    for (const auto& object : stage->mHeroObj) {
        auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
        if (!hero) continue;
        const auto at = hero->gameObject()->position();
        const bool alive = hero->GetAliveState() == csCharacterBase::AliveState_Alive;
        auto* target = hero->mSelectEnemy.get();
        rows.push_back({heroLetter, hero->mHeroKey, "hero", at.x, at.y, hero->GetCurrentHP(),
                        hero->GetMaxHP(),
                        !alive                   ? "dead"
                        : !hero->mIsPlay         ? "starting"
                        : hero->mIsAttack        ? "attacking"
                        : hero->mMoveState       ? "walking"
                        : hero->mRandomMoveState ? "roaming"
                                                 : "ready",
                        UnitName(target)});
        heroLetter = heroLetter == 'Z' ? 'Z' : static_cast<char>(heroLetter + 1);
    }
    char enemyLetter = 'a';
    if (auto* factory = csMonsterFactoryController::GetInstance())
        for (const auto& enemy : factory->GetMonsterAll()) {
            const auto at = enemy->gameObject()->position();
            auto* target = enemy->mTargetObj.get();
            if (!target) target = enemy->mMoveTargetObj.get();
            rows.push_back({enemyLetter,
                            enemy->mEnemyKey.empty() ? enemy->gameObject()->name() : enemy->mEnemyKey,
                            KindName(enemy->mCurrentMonsterType), at.x, at.y, enemy->GetCurrentHP(),
                            enemy->GetMaxHP(), EnemyState(*enemy), UnitName(target)});
            enemyLetter = enemyLetter == 'z' ? 'z' : static_cast<char>(enemyLetter + 1);
        }

    std::ostringstream out;
    std::string name, kills, boss = "-";
    if (auto* info = dynamic_cast<csStageInfoBase*>(stage->mStageInfoBase.get())) {
        if (auto* label = info->mStageInfoText.get()) name = label->text;
        if (auto* label = info->mProgress_MonsterCountText.get()) kills = label->text;
        if (info->mTimeCurrent > 0) boss = formatNumber(info->mTimeCurrent, 1) + "s";
    }
    auto* wallet = csCashItemInfoManager::GetInstance();
    out << "battle: " << (name.empty() ? stage->mCurrentMapKey : name) << "  kills "
        << (kills.empty() ? "-" : kills) << "  boss " << boss << "  gold "
        << wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD).ToString() << "  gems "
        << wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GEM).ToString() << "  speed x"
        << formatNumber(eng::Engine::current().time().timeScale, 2) << "\n";

    std::string strip(kStripCells, '.');
    for (float edge :
         {csStaticGameSetting::ATTACK_FIELD_X_LEFT(), csStaticGameSetting::ATTACK_FIELD_X_RIGHT()}) {
        const int cell = Cell(edge);
        if (cell >= 0 && cell < kStripCells) strip[static_cast<std::size_t>(cell)] = ':';
    }
    std::vector<bool> taken(kStripCells, false);
    for (const auto& row : rows) {
        const int cell = Cell(row.x);
        if (cell < 0 || cell >= kStripCells) continue;
        const auto at = static_cast<std::size_t>(cell);
        strip[at] = taken[at] ? '*' : row.letter;
        taken[at] = true;
    }
    out << "field: |" << strip << "|  x " << formatNumber(kStripLeft) << " .. " << formatNumber(kStripRight)
        << "\n";
    out << "units: " << rows.size() << "\n";
    for (const auto& row : rows) {
        out << "  " << row.letter << "  " << Pad(row.key, 13) << " " << Pad(row.kind, 11) << " x "
            << Pad(formatNumber(row.x), 6) << " y " << Pad(formatNumber(row.y), 5) << " HP "
            << Pad(formatNumber(row.hp, 0) + "/" + formatNumber(row.maxHp, 0), 11) << " " << Pad(row.state, 8)
            << " target " << row.target << "\n";
    }
    drawBars(out);
    return out.str();
}

} // namespace drv
