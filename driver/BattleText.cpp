#include "driver/BattleText.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string_view>
#include <vector>

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csChestButtonSetting.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "battle/flow/csStageManager.h"
#include "battle/hud/csBottomTapController.h"
#include "battle/hud/csHeroButtonController.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "battle/hud/csStageInfoBase.h"
#include "battle/units/csHeroBase.h"
#include "core/assets/csTableInfoManager.h"
#include "core/settings/csStaticGameSetting.h"
#include "core/text/LO.h"
#include "driver/SceneText.h"
#include "engine/Engine.h"
#include "scenes/csHouseController.h"
#include "scenes/csHouseHeroController.h"
#include "scenes/csTutorialAnimationController.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csPlayerInfoManager.h"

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

csHeroButtonController* HeroBar() {
    return eng::Engine::current().findFirst<csHeroButtonController>();
}

/// A hero by the name its slot shows, else by its key.
std::string HeroName(const std::string& key) {
    if (auto* bar = HeroBar())
        for (const auto& ref : bar->mListButton)
            if (auto* slot = ref.get(); slot && slot->mHeroKey == key && !slot->mHeroName.empty())
                return slot->mHeroName;
    return key;
}

/// The letters of the units on the field: a unit keeps its letter while it is listed, a new one
/// takes the first letter no listed unit holds.
struct Letters {
    eng::Ref<csStageController> stage;
    struct Held {
        eng::Ref<eng::SceneObject> unit;
        bool hero;
        int index;
    };
    std::vector<Held> held;

    static std::string Text(bool hero, int index) {
        const char base = hero ? 'A' : 'a';
        if (index < 26) return std::string(1, static_cast<char>(base + index));
        return std::string{static_cast<char>(base + index / 26 - 1), static_cast<char>(base + index % 26)};
    }
    /// Forgets the units that are no longer listed.
    void Keep(const std::vector<const eng::SceneObject*>& listed) {
        std::erase_if(held, [&](const Held& h) {
            return !h.unit || std::find(listed.begin(), listed.end(), h.unit.get()) == listed.end();
        });
    }
    std::string Of(eng::SceneObject* unit, bool hero) {
        for (const auto& h : held)
            if (h.unit.get() == unit) return Text(h.hero, h.index);
        int index = 0;
        while (std::any_of(held.begin(), held.end(),
                           [&](const Held& h) { return h.hero == hero && h.index == index; }))
            ++index;
        held.push_back({unit->ref(), hero, index});
        return Text(hero, index);
    }
    /// The letter of a listed unit, else its name.
    std::string Find(const eng::SceneObject* unit) const {
        if (!unit) return "-";
        for (const auto& h : held)
            if (h.unit.get() == unit) return Text(h.hero, h.index);
        if (auto* hero = unit->getComponent<csHeroBase>(); hero && !hero->mHeroKey.empty())
            return HeroName(hero->mHeroKey);
        if (auto* enemy = unit->getComponent<csEnemyBase>(); enemy && !enemy->mEnemyKey.empty())
            return enemy->mEnemyKey;
        return unit->name();
    }
};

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
    std::string letter;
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

/// HP as a whole number; a unit left with a fraction of a point still shows 1.
std::string WholeHp(double hp) {
    if (!(hp > 0)) return "0";
    return formatNumber(std::ceil(hp - 1e-6), 0);
}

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
            out << HeroName(slot->GetHeroKey()) << " " << slot->GetCharacterState();
    }
    out << "\n";
}

/// The guide's practice fight, staged over the field: its hero and the enemies it shows.
void drawPractice(std::ostringstream& out) {
    for (auto* practice : eng::Engine::current().findAll<csTutorialAnimationController>()) {
        if (!practice->gameObject()->activeInHierarchy()) continue;
        out << "practice fight:";
        if (auto* hero = practice->mHeroObj.get(); hero && hero->activeInHierarchy())
            out << "  hero x " << formatNumber(hero->position().x);
        for (const auto* ref : {&practice->mEnemy_1, &practice->mEnemy_2, &practice->mEnemy_3})
            if (auto* enemy = ref->get(); enemy && enemy->activeInHierarchy())
                out << "  enemy x " << formatNumber(enemy->position().x);
        out << "\n";
    }
}

} // namespace

std::string drawBattle(eng::Engine& engine) {
    auto* stage = csStageController::GetInstance();
    if (!stage) return {};
    Letters& letters = engine.runScoped<Letters>();
    if (letters.stage.get() != stage) letters = Letters{eng::Ref<csStageController>(stage), {}};
    std::vector<csHeroBase*> heroes;
    for (const auto& object : stage->mHeroObj)
        if (auto* hero = object ? object->getComponent<csHeroBase>() : nullptr) heroes.push_back(hero);
    std::vector<csEnemyBase*> enemies;
    if (auto* factory = csMonsterFactoryController::GetInstance())
        for (const auto& enemy : factory->GetMonsterAll())
            if (enemy) enemies.push_back(enemy.get());
    std::vector<const eng::SceneObject*> listed;
    for (auto* hero : heroes)
        listed.push_back(hero->gameObject());
    for (auto* enemy : enemies)
        listed.push_back(enemy->gameObject());
    letters.Keep(listed);
    for (auto* hero : heroes)
        letters.Of(hero->gameObject(), true);
    for (auto* enemy : enemies)
        letters.Of(enemy->gameObject(), false);

    std::vector<Row> rows;
    for (auto* hero : heroes) {
        const auto at = hero->gameObject()->position();
        const bool alive = hero->GetAliveState() == csCharacterBase::AliveState_Alive;
        auto* target = hero->mSelectEnemy.get();
        rows.push_back({letters.Find(hero->gameObject()), HeroName(hero->mHeroKey), "hero", at.x, at.y,
                        hero->GetCurrentHP(), hero->GetMaxHP(),
                        !alive                   ? "dead"
                        : !hero->mIsPlay         ? "starting"
                        : hero->mIsAttack        ? "attacking"
                        : hero->mMoveState       ? "walking"
                        : hero->mRandomMoveState ? "roaming"
                                                 : "ready",
                        letters.Find(target)});
    }
    for (auto* enemy : enemies) {
        const auto at = enemy->gameObject()->position();
        auto* target = enemy->mTargetObj.get();
        if (!target) target = enemy->mMoveTargetObj.get();
        rows.push_back({letters.Find(enemy->gameObject()),
                        enemy->mEnemyKey.empty() ? enemy->gameObject()->name() : enemy->mEnemyKey,
                        KindName(enemy->mCurrentMonsterType), at.x, at.y, enemy->GetCurrentHP(),
                        enemy->GetMaxHP(), EnemyState(*enemy), letters.Find(target)});
    }

    std::ostringstream out;
    std::string name, kills, boss = "-";
    if (auto* info = dynamic_cast<csStageInfoBase*>(stage->mStageInfoBase.get())) {
        if (auto* label = info->mStageInfoText.get()) name = label->text;
        if (auto* label = info->mProgress_MonsterCountText.get()) kills = label->text;
        if (info->mTimeCurrent > 0) boss = formatNumber(info->mTimeCurrent, 1) + "s";
    }
    // The gold mine's dig and the tower's run count down on a timer panel of their own.
    std::string modeTimer;
    if (auto* label = stage->mTimerLabel.get(); label && label->gameObject()->activeInHierarchy())
        modeTimer = "  time " + plainText(label->text);
    auto* wallet = csCashItemInfoManager::GetInstance();
    out << "battle: " << (name.empty() ? stage->mCurrentMapKey : name) << "  kills "
        << (kills.empty() ? "-" : kills) << "  boss " << boss << modeTimer << "  gold "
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
        strip[at] = taken[at] ? '*' : row.letter.size() == 1 ? row.letter.front() : '+';
        taken[at] = true;
    }
    out << "field: |" << strip << "|  x " << formatNumber(kStripLeft) << " .. " << formatNumber(kStripRight)
        << "\n";
    out << "units: " << rows.size() << "\n";
    for (const auto& row : rows) {
        out << "  " << Pad(row.letter, 2) << " " << Pad(row.key, 13) << " " << Pad(row.kind, 11) << " x "
            << Pad(formatNumber(row.x), 6) << " y " << Pad(formatNumber(row.y), 5) << " HP "
            << Pad(WholeHp(row.hp) + "/" + WholeHp(row.maxHp), 11) << " " << Pad(row.state, 8) << " target "
            << row.target << "\n";
    }
    drawPractice(out);
    drawBars(out);
    return out.str();
}

std::string drawTown(eng::Engine&) {
    auto* town = csHouseController::GetInstance();
    if (!town) return {};
    std::ostringstream out;
    out << "town heroes: " << town->mHouseHeroList.size() << "\n";
    int number = 0;
    for (const auto& object : town->mHouseHeroList) {
        auto* hero = object ? object->getComponent<csHouseHeroController>() : nullptr;
        if (!hero) continue;
        const auto name = csTableInfoManager::GetInstance()->GetTableData(
            csTableInfoManager::TABLEKEY_TableSoldier, hero->mHeroKey, "Name");
        std::string job = "idle";
        if (!hero->mArbeitIndex.empty())
            job = "job " + hero->mArbeitIndex + " " +
                  (hero->mArbeitGetObj      ? std::string("done")
                   : hero->mArbeitTimeLabel ? hero->mArbeitTimeLabel->text
                                            : std::string());
        out << "  " << ++number << " " << Pad(name ? LO::String(*name) : hero->mHeroKey, 13) << " x "
            << Pad(formatNumber(object->position().x), 6) << " "
            << Pad(hero->mClickMe  ? "held"
                   : hero->mIsPlay ? "walking"
                                   : "starting",
                   8)
            << " " << job << "\n";
    }
    drawBars(out);
    return out.str();
}

namespace {

/// What the battle looked like at the end of the last frame, to tell what changed since.
struct BattleWatch {
    eng::Ref<csStageController> stage;
    eng::Ref<eng::SceneObject> warning;
    std::vector<eng::Ref<csEnemyBase>> bosses;
    std::vector<eng::Ref<csEnemyBase>> bossesNow; // this frame's, written over the frame before's
    std::vector<std::string> bossKeys;
    /// Bosses whose timer ran out, by address only: they leave the field without being beaten.
    std::vector<const csEnemyBase*> timedOut;
    float timer = 0;
    std::string stageKey;
    std::string stageName;     // as the info bar named it while it ran
    std::string stageNameFrom; // the info bar's text it was read from
    bool cleared = false;
    std::vector<double> cash;
    // The player data the cash was read from: while it stands unchanged, so does the cash.
    const void* cashStore = nullptr;
    std::uint64_t cashStamp = 0;
    // Whether `clearKey` is cleared, read from the player data at that stamp.
    const void* clearStore = nullptr;
    std::uint64_t clearStamp = 0;
    std::string clearKey;
    bool clearRead = false;
    struct Slot {
        std::string key, state, level;
        std::string levelText; // the level label's text the level was read from
        // Where "BattleState" stood in the hero's record when last read: a hint, checked by name.
        std::size_t stateAt = static_cast<std::size_t>(-1);
        // The hero's record as the store gave it for `key`, while its keys stand at `recordsStamp`.
        const csRecord* record = nullptr;
    };
    std::vector<Slot> slots;
    std::vector<Slot> spare;     // the frame before's, kept so that its strings are written over
    bool slotKeysUnique = false; // no two of `slots` hold one hero
    // The hero records the slots' records were found in, and the records' keys stamp then.
    const csRecordMap* records = nullptr;
    std::uint64_t recordsStamp = 0;
    // The stage's info bar as the battle's own type, cast once for as long as the bar lives.
    eng::Ref<csStageInfoPanel> infoPanel;
    csStageInfoBase* info = nullptr;
    // The canvas the warning was looked for under, at its tree stamp, and what was found there.
    eng::Ref<eng::SceneObject> warningCanvas;
    std::uint64_t warningCanvasStamp = 0;
    eng::Ref<eng::SceneObject> warningFound;
    std::vector<eng::Ref<csChestButtonSetting>> chests;
};

struct Paid {
    const char* one;
    const char* many;
};
const Paid kPaid[] = {{"gold", "gold"},
                      {"gem", "gems"},
                      {"badge", "badges"},
                      {"rainbow gem", "rainbow gems"},
                      {"recruit ticket", "recruit tickets"}};

/// The boss warning on the battle's UI canvas, while it shows. The canvas's children are looked
/// through again only after something under it changed.
eng::SceneObject* WarningNow(BattleWatch& w) {
    auto* battle = csBattleSceneController::GetBattleSceneController();
    auto* canvas = battle ? battle->mUICanvasTransform.get() : nullptr;
    if (!canvas) return nullptr;
    const std::uint64_t stamp = canvas->treeStamp();
    if (w.warningCanvas.get() == canvas && w.warningCanvasStamp == stamp) return w.warningFound.get();
    w.warningCanvas = eng::Ref<eng::SceneObject>(canvas);
    w.warningCanvasStamp = stamp;
    w.warningFound = nullptr;
    for (auto* child : canvas->children())
        if (!child->destroyed() && child->name() == "Popup_BossWarning") {
            w.warningFound = eng::Ref<eng::SceneObject>(child);
            break;
        }
    return w.warningFound.get();
}

/// The wallet's counts; those `w` holds while the player data they were read from stands, since
/// the watch asks every frame and most frames pay nothing.
std::vector<double> CashNow(const BattleWatch& w) {
    using Cash = links::CashWallet;
    const auto* store = csDataReadWriteManager::GetInstance();
    if (store == w.cashStore && store->InfoStamp() == w.cashStamp) return w.cash;
    auto* wallet = csCashItemInfoManager::GetInstance();
    std::vector<double> cash{wallet->GetItemCount_Cash(Cash::CashStateType_GOLD).ToDouble(),
                             wallet->GetItemCount_Cash(Cash::CashStateType_GEM).ToDouble(),
                             wallet->GetItemCount_Cash(Cash::CashStateType_BADGE).ToDouble(),
                             wallet->GetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM).ToDouble(),
                             wallet->GetItemCount("Ticket_GetRandomHero").ToDouble()};
    return cash;
}

std::string StageName(const csStageController& stage) {
    if (auto* info = dynamic_cast<csStageInfoBase*>(stage.mStageInfoBase.get()))
        if (auto* label = info->mStageInfoText.get(); label && !label->text.empty())
            return plainText(label->text);
    return stage.mCurrentMapKey;
}

/// Whether the stage is cleared; what `w` read for it holds while the player data stands.
bool StageClear(BattleWatch& w, const std::string& stageKey, const csDataReadWriteManager* store) {
    if (store == w.clearStore && store->InfoStamp() == w.clearStamp && stageKey == w.clearKey)
        return w.clearRead;
    w.clearRead = csStageManager::IsStageClear(stageKey);
    w.clearStore = store;
    w.clearStamp = store->InfoStamp();
    w.clearKey = stageKey;
    return w.clearRead;
}

/// The stage's info bar, when it is the battle's own.
csStageInfoBase* InfoOf(const csStageController& stage, BattleWatch& w) {
    csStageInfoPanel* panel = stage.mStageInfoBase.get();
    if (!panel) return nullptr;
    // A live bar at the same address is the same bar, so the same cast.
    if (panel != w.infoPanel.get()) {
        w.infoPanel = stage.mStageInfoBase;
        w.info = dynamic_cast<csStageInfoBase*>(panel);
    }
    return w.info;
}

/// StageName, worked out again only when the info bar's text is not the one `w` read it from.
void NoteStageName(const csStageController& stage, BattleWatch& w) {
    const eng::Label* label = nullptr;
    if (auto* info = InfoOf(stage, w)) label = info->mStageInfoText.get();
    if (!label || label->text.empty()) {
        w.stageNameFrom.clear();
        w.stageName = stage.mCurrentMapKey;
    } else if (label->text != w.stageNameFrom) {
        w.stageNameFrom = label->text;
        w.stageName = plainText(label->text);
    }
}

float BossTimer(const csStageController& stage, BattleWatch& w) {
    auto* info = InfoOf(stage, w);
    return info ? info->mTimeCurrent : 0;
}

/// The living bosses, written over `out`: asked every frame, it keeps its room.
void LivingBosses(std::vector<eng::Ref<csEnemyBase>>& out) {
    out.clear();
    if (auto* factory = csMonsterFactoryController::GetInstance())
        for (const auto& enemy : factory->GetMonsterAll())
            if (auto* e = enemy.get(); e && e->mCurrentMonsterType == csEnemyBase::MonsterType_Boss &&
                                       e->GetAliveState() == csCharacterBase::AliveState_Alive)
                out.push_back(enemy);
}

constexpr std::string_view kBattleState = "BattleState";
const std::string kNoText;

/// The record's "BattleState", as its Find gives it; the field is looked at first where `at` says
/// it stood (a record's field names are unique), and `at` follows it when it moved.
const std::string* BattleStateOf(const csRecord& record, std::size_t& at) {
    if (at < record.size())
        if (const auto& field = *(record.begin() + static_cast<std::ptrdiff_t>(at));
            std::string_view(field.first) == kBattleState)
            return &field.second;
    const std::string* state = record.Find(kBattleState);
    at = static_cast<std::size_t>(-1);
    if (state)
        for (auto it = record.begin(); it != record.end(); ++it)
            if (&it->second == state) at = static_cast<std::size_t>(it - record.begin());
    return state;
}

/// The hero records, with the slots of `w` holding what they give for their keys now: the records
/// are looked up again only after the store's keys changed.
const csRecordMap& HeroRecords(BattleWatch& w) {
    const csRecordMap& records = csPlayerInfoManager::GetInstance()->GetHeroInfoContainer();
    if (&records != w.records || records.KeysStamp() != w.recordsStamp) {
        for (BattleWatch::Slot& slot : w.slots)
            slot.record = records.Find(slot.key);
        w.records = &records;
        w.recordsStamp = records.KeysStamp();
    }
    return records;
}

/// Whether the slots stand as `before` holds them, each at its place with its hero, its hero's
/// state and its level label's text: what SlotsNow would write is `before` itself. The records of
/// `before` are those the store gives for their keys.
bool SlotsStand(std::vector<BattleWatch::Slot>& before) {
    std::size_t count = 0;
    if (auto* bar = HeroBar())
        for (const auto& ref : bar->mListButton) {
            auto* slot = ref.get();
            if (!slot || slot->mHeroKey.empty()) continue;
            if (count == before.size()) return false;
            BattleWatch::Slot& was = before[count++];
            if (!sameText(slot->mHeroKey, was.key)) return false;
            if (!sameText(slot->mInfoLevelLabel ? slot->mInfoLevelLabel->text : kNoText, was.levelText))
                return false;
            const std::string* state = was.record ? BattleStateOf(*was.record, was.stateAt) : nullptr;
            if (!sameText(state ? *state : kNoText, was.state)) return false;
        }
    return count == before.size();
}

bool KeysUnique(const std::vector<BattleWatch::Slot>& slots) {
    for (std::size_t i = 0; i < slots.size(); ++i)
        for (std::size_t j = i + 1; j < slots.size(); ++j)
            if (slots[i].key == slots[j].key) return false;
    return true;
}

/// The slots as they stand, written over `out`; a level label with the text it had in `before`
/// keeps the level read.
void SlotsNow(const csRecordMap& records, const std::vector<BattleWatch::Slot>& before,
              std::vector<BattleWatch::Slot>& out) {
    std::size_t count = 0;
    if (auto* bar = HeroBar())
        for (const auto& ref : bar->mListButton) {
            auto* slot = ref.get();
            if (!slot || slot->mHeroKey.empty()) continue;
            if (count == out.size()) out.emplace_back();
            BattleWatch::Slot& now = out[count++];
            now.key = slot->mHeroKey;
            // GetCharacterState's answer, its hero record's "BattleState", with one lookup for two.
            now.record = records.Find(now.key);
            const std::string* state = now.record ? BattleStateOf(*now.record, now.stateAt) : nullptr;
            now.state = state ? *state : kNoText;
            const std::string& levelText = slot->mInfoLevelLabel ? slot->mInfoLevelLabel->text : kNoText;
            auto same = [&](const BattleWatch::Slot& s) {
                return s.key == now.key && s.levelText == levelText;
            };
            // Most frames each slot holds what it held the frame before, at the same place.
            auto seen = count <= before.size() && same(before[count - 1])
                            ? before.begin() + static_cast<std::ptrdiff_t>(count - 1)
                            : std::find_if(before.begin(), before.end(), same);
            if (seen != before.end()) {
                now.level = seen->level;
            } else {
                now.level = plainText(levelText);
                now.level.resize(std::min(now.level.size(), now.level.find('/')));
            }
            now.levelText = levelText;
        }
    out.resize(count);
}

std::vector<eng::Ref<csChestButtonSetting>> ChestsNow(eng::Engine& engine) {
    std::vector<eng::Ref<csChestButtonSetting>> out;
    for (auto* chest : engine.findAll<csChestButtonSetting>())
        out.emplace_back(chest);
    return out;
}

/// What the watch saw this frame, for the next frame to compare with; the bosses, slots and chests
/// are those the frame's events were read from (no slots: they stand as the watch holds them).
void TakeNote(csStageController& stage, BattleWatch& w, const csDataReadWriteManager* store,
              eng::SceneObject* warning, std::vector<BattleWatch::Slot>* slots,
              std::vector<eng::Ref<csChestButtonSetting>> chests) {
    w.warning = eng::Ref<eng::SceneObject>(warning);
    std::swap(w.bosses, w.bossesNow);
    w.bossesNow.clear();
    // Written over the frame before's keys: the same bosses' keys take no new strings.
    w.bossKeys.resize(w.bosses.size());
    for (std::size_t i = 0; i < w.bosses.size(); ++i)
        w.bossKeys[i] = w.bosses[i]->mEnemyKey;
    w.timer = BossTimer(stage, w);
    w.stageKey = stage.mCurrentMapKey;
    NoteStageName(stage, w);
    w.cleared = StageClear(w, stage.mCurrentMapKey, store);
    if (store != w.cashStore || store->InfoStamp() != w.cashStamp) {
        w.cash = CashNow(w);
        w.cashStore = store;
        w.cashStamp = store->InfoStamp();
    }
    if (slots) {
        w.spare = std::move(w.slots);
        w.slots = std::move(*slots);
        w.slotKeysUnique = KeysUnique(w.slots);
    }
    w.chests = std::move(chests);
}

void TakeNote(eng::Engine& engine, csStageController& stage, BattleWatch& w) {
    std::vector<BattleWatch::Slot> slots;
    SlotsNow(HeroRecords(w), {}, slots);
    LivingBosses(w.bossesNow);
    TakeNote(stage, w, csDataReadWriteManager::GetInstance(), WarningNow(w), &slots, ChestsNow(engine));
}

/// A hero's fall, a level reached and the whole team down, between the slots `was` and `slots`.
void SlotEvents(const std::vector<BattleWatch::Slot>& was, const std::vector<BattleWatch::Slot>& slots,
                std::vector<std::string>& lines) {
    bool fell = false;
    for (const auto& now : slots) {
        const auto before = std::find_if(was.begin(), was.end(),
                                         [&](const BattleWatch::Slot& s) { return s.key == now.key; });
        if (before == was.end()) continue;
        if (now.state == "Die" && before->state != "Die") {
            fell = true;
            const double rest =
                csZavikTimeSyncManager::GetInstance()->GetRestTime("Respawn_" + now.key).ToDouble();
            lines.push_back(
                HeroName(now.key) + " fell: " +
                (rest > 0 ? "revives in " + formatNumber(rest, 0) + " s" : std::string("revives now")));
        }
        if (!before->level.empty() && !now.level.empty() && now.level != before->level)
            lines.push_back(HeroName(now.key) + " reached level " + now.level);
    }
    // Everyone who fought has fallen, and no one fights on.
    auto fighting = [](const BattleWatch::Slot& s) { return s.state == "Battle"; };
    if (fell && std::none_of(slots.begin(), slots.end(), fighting) &&
        std::all_of(was.begin(), was.end(), [&](const BattleWatch::Slot& before) {
            if (before.state != "Battle") return true;
            return std::any_of(slots.begin(), slots.end(), [&](const BattleWatch::Slot& now) {
                return now.key == before.key && now.state == "Die";
            });
        }))
        lines.push_back("the whole team is down");
}

} // namespace

std::vector<std::string> battleEvents(eng::Engine& engine) {
    std::vector<std::string> lines;
    BattleWatch& w = engine.runScoped<BattleWatch>();
    auto* stage = csStageController::GetInstance();
    if (!stage) {
        w = BattleWatch{};
        return lines;
    }
    if (w.stage.get() != stage) {
        w = BattleWatch{};
        w.stage = eng::Ref<csStageController>(stage);
        TakeNote(engine, *stage, w);
        return lines;
    }
    auto* warning = WarningNow(w);
    if (warning && w.warning.get() != warning)
        lines.push_back("boss warning: the boss of " + StageName(*stage) + " is coming");
    const float timer = BossTimer(*stage, w);
    const bool timedOut = w.timer > 0 && timer <= 0 && timer != -1;
    LivingBosses(w.bossesNow);
    const std::vector<eng::Ref<csEnemyBase>>& bosses = w.bossesNow;
    for (const auto& boss : bosses)
        if (std::find(w.bosses.begin(), w.bosses.end(), boss) == w.bosses.end()) {
            // A new boss's turn: the addresses of the ones that timed out may be taken again.
            w.timedOut.clear();
            lines.push_back("boss " + boss->mEnemyKey + " arrived: " +
                            formatNumber(timer > 0 ? std::ceil(timer - 0.05) : 60, 0) + " s to beat it");
        }
    if (timedOut) {
        lines.push_back("boss timer ran out: " + StageName(*stage) + " starts again");
        for (const auto& boss : w.bosses)
            w.timedOut.push_back(boss.rawUnchecked());
    }
    // Beaten is a boss that died or left the field in its own stage before its timer ran out; one
    // that left with its timer or a stage change was not.
    for (std::size_t i = 0; i < w.bosses.size(); ++i) {
        const auto& boss = w.bosses[i];
        if (std::find(bosses.begin(), bosses.end(), boss) != bosses.end()) continue;
        if (timedOut ||
            std::find(w.timedOut.begin(), w.timedOut.end(), boss.rawUnchecked()) != w.timedOut.end())
            continue;
        if (!boss && stage->mCurrentMapKey != w.stageKey) continue;
        lines.push_back("boss " + w.bossKeys[i] + " beaten");
    }
    // The clear of the stage the frame began on, with what the wallet gained in that frame.
    // The player data, asked for once a frame: nothing the watch does in a frame replaces it.
    const auto* store = csDataReadWriteManager::GetInstance();
    if (!w.cleared && !w.stageKey.empty() && StageClear(w, w.stageKey, store)) {
        const std::vector<double> cash = CashNow(w);
        std::string paid;
        for (std::size_t i = 0; i < cash.size() && i < w.cash.size(); ++i)
            if (cash[i] > w.cash[i])
                paid += (paid.empty() ? "" : ", ") + formatNumber(cash[i] - w.cash[i], 0) + " " +
                        (cash[i] - w.cash[i] == 1 ? kPaid[i].one : kPaid[i].many);
        const std::string named = w.stageName.empty() || w.stageName == w.stageKey
                                      ? w.stageKey
                                      : w.stageName + " (" + w.stageKey + ")";
        lines.push_back("stage cleared: " + named +
                        (paid.empty() ? std::string(", nothing paid") : ", paid " + paid));
    }
    // Slots that stand as they stood, with no two holding one hero, tell of no fall and no level.
    const csRecordMap& records = HeroRecords(w);
    const bool slotsStand = w.slotKeysUnique && SlotsStand(w.slots);
    std::vector<BattleWatch::Slot> slots;
    if (!slotsStand) {
        slots = std::move(w.spare);
        SlotsNow(records, w.slots, slots);
        SlotEvents(w.slots, slots, lines);
    }
    auto chests = ChestsNow(engine);
    for (const auto& chest : chests)
        if (std::find(w.chests.begin(), w.chests.end(), chest) == w.chests.end())
            lines.push_back("chest dropped: grade " +
                            (chest->mClass.empty() ? std::string("?") : chest->mClass));
    TakeNote(*stage, w, store, warning, slotsStand ? nullptr : &slots, std::move(chests));
    return lines;
}

} // namespace drv
