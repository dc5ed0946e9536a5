// The balance check: every stage of the chain played headless by the team a new player has when
// it gets there, on the game's own economy, against the stage's boss timer; and by a weaker team
// that should not clear it.
//
// The player's policy, which is what the check assumes a person does:
// - it starts as a new player leaves the tutorial: Hero_30 and Hero_36, four open slots, an empty
//   purse and the gold bag at level 0 (what the bag holds is the game's own rule: 1,000 gold and
//   100 a level); four item bar slots;
// - it places every hero it owns, best first (grade, then stars, then level), as many as its
//   slots, and drags a fallen hero back as soon as its wait is over;
// - it is paid what the battle pays: kills (nothing while the bag is full), the first clear's
//   rewards (gold, gems, badges, recruit tickets, a hero), and the chests the battle drops into its
//   item bar, each opened (it waits out the chest's time) and rolled as the chest screen rolls it;
//   between stages it leaves the team on the stage for `--idle` seconds and collects at the rate
//   the stage paid it before the boss came; it spends whenever the bag is full, so what comes
//   while the bag is full and nothing can be bought is lost;
// - it spends everything it can, each in its own currency, at the game's prices, in this order:
//   a fifth slot once it owns a fifth hero; a draw of the random recruit with every recruit ticket
//   (and with 30 gems whenever it holds that much more than its SS heroes' next stars cost);
//   a level of the gold bag whenever the next hero level or a gold star it wants costs more than
//   the bag holds; every star a team hero holds the copies for (gold, or gems for an SS hero);
//   then gold levels of its team heroes (the lowest first) and of its items, the cheaper first
//   (an item's level-up may fail, as it does in the game); once no gold level of its team is left
//   that the bag can hold, the game items its clears have opened (the gold rows of the
//   development table), the cheapest first; badges go to a badge level of a team hero (the
//   lowest first) and an ability book purchase for a team hero with a star, in turn, each waited
//   for while it is the next, and it keeps every roll;
// - a hero it is given or draws joins at level 1, or is a copy toward the stars of one it owns;
//   it keeps its two best items (grade, then level) in the item bar, which leaves two slots for
//   chests; it buys no item bar slots, no re-rolls and nothing for money;
// - it plays each stage on the map the stage chain has moved it to (the boss's skill is the map's);
// - when its team does not clear a stage in most seeds it idles there again (`--idle` seconds at
//   the stage's rate), spends, and tries again, up to `--retries` times.
// The weaker team is a player who lacks the hero that does most of the fighting and has not
// levelled the others as far: the team less the hero with the most attack x HP at its level and
// stars (the battle's own level rule, so an SS hero still at level 1 is not counted strongest by
// its grade), the others at 60 % of their levels.
//
// A stage is cleared when the team kills its boss with at least 15 s of its 60 s left, in most
// seeds (a fight where heroes fall and wait to revive is lost, and a player tries again); it passes
// when besides the weaker team does not clear it in most seeds. Every grade is judged so. With
// --check the program fails when a stage does not pass; with --clearable, when the expected team
// does not clear a stage in most seeds or a boss is not harder (attack x HP at its level) than the
// one before it in its grade. --tune writes into the stage table, stage by stage, the boss level
// most likely to pass a check on fresh seeds, never below the level that keeps the boss 1 %
// harder than the one before it, so that the curve rises.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "battle/flow/csStageManager.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "heroes/csAbilityRules.h"
#include "heroes/csHeroGrowth.h"
#include "heroes/csRandomRecruit.h"
#include "items/csChestRules.h"
#include "items/csItemRules.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csMapProgress.h"
#include "tests/battle/ScriptedBattle.h"

namespace {

using Cash = links::CashWallet;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kBossTimer = 60.0f;
/// A boss must fall with this much of its timer left: a player's team is not the check's exactly.
constexpr float kBossMargin = 15.0f;
/// Each boss at least this much harder (attack x HP) than the one before it in its grade: enough
/// for the curve to rise, little enough that a player whose growth has slowed still meets it.
constexpr double kRise = 1.01;
/// Longer than any stage's kills before its boss should take.
constexpr float kNoBossBy = 420.0f;

struct Options {
    std::set<int> fields; // empty: all
    std::set<std::string> grades{"Normal"};
    int seeds = 3;
    std::uint64_t firstSeed = 1000; // the weaker team's are 1000 above

    float idle = 600.0f;
    int retries = 3;
    bool check = false;
    bool clearable = false;
    bool tune = false;
};

struct Member {
    std::string key;
    int level = 1;
    int stars = 0;
    int copies = 0; // copies held toward its next star
    /// The ability book's purchases and what they rolled, as the hero record keeps them.
    int abilities = 0;
    csRecord status = {};
};

enum class Outcome { Cleared, Late, BossTimer, TeamFell, NoBoss };

struct Run {
    Outcome outcome = Outcome::NoBoss;
    float clearTime = 0; // from the start to the boss's death
    float bossAt = 0;    // when the boss entered
    double gold = 0;     // paid during the run
    double honor = 0;
    float bossTime = 0;    // how long the boss was fought
    double bossHp = 0;     // the boss's maximum HP
    double bossDamage = 0; // what the team took of it
    double goldBeforeBoss = 0;
    double honorBeforeBoss = 0;
    double gems = 0; // the first clear's
    int tickets = 0;
    /// What the chests the battle filed gave when opened.
    double chestGold = 0, chestGems = 0, chestHonor = 0;
    std::vector<csRecord> items;
};

/// An equipment item the player keeps in the item bar.
struct Item {
    std::string key;
    int level = 1;
    int grade = 0; // C 0 up to SS 4
};
/// What the model reads of an item's row.
struct ItemRow {
    int grade = 0;
    int maxLevel = 1;
    std::int64_t upgradePrice = 0;
    std::int64_t priceAdd = 0;
};
std::map<std::string, ItemRow> gItemRows;
/// The items the player keeps in the item bar when it starts the stage being played.
std::vector<Item> gItems;
/// Item bar slots: what the battle items leave of them holds the chests the battle drops.
constexpr int kItemBarSlots = 4;
constexpr int kItemsKept = 2;

std::string Cell(const std::string& table, csTableInfoManager::TABLEKEY key, const std::string& row,
                 const std::string& column) {
    auto value = csTableInfoManager::GetInstance()->GetTableData(key, row, column);
    if (!value) {
        std::fprintf(stderr, "%s has no %s of %s\n", table.c_str(), column.c_str(), row.c_str());
        std::exit(2);
    }
    return *value;
}

std::string Stage(const std::string& stage, const std::string& column) {
    return Cell("StageLevel", csTableInfoManager::TABLEKEY_StageLevel, stage, column);
}

std::string Soldier(const std::string& hero, const std::string& column) {
    return Cell("TableSoldier", csTableInfoManager::TABLEKEY_TableSoldier, hero, column);
}

/// What the model reads of a hero's row, read while a run's tables are loaded.
struct HeroRow {
    int maxLevel = 1;
    int upgradePrice = 0;
    bool honor = false;
    float dieTime = 0;
    int grade = 0;     // C 0 up to SS 4
    double attack = 0; // at level 1
    double hp = 0;
    int maxStars = 0;
    float starPrice = 0;           // "GradePrice"
    bool starsForGems = false;     // an SS hero's stars cost gems
    bool boughtWithBadges = false; // its copies per star beyond nine
};
std::map<std::string, HeroRow> gHeroes;
/// A game item developed for gold (the Upgrade table, the bag aside): its row and the stage whose
/// clear opens it.
struct DevelopRow {
    std::string key;
    std::int64_t price = 0;
    int maxLevel = 0;
    std::string opensAt;
};
std::vector<DevelopRow> gDevelopRows;
/// The levels of the game items the player has developed, when it starts the stage being played.
std::map<std::string, int> gDeveloped;

/// The gold bag's row: its development price and its last level.
std::int64_t gBagPrice = 0;
int gBagMaxLevel = 0;
std::int64_t gBagBase = 0;
std::int64_t gBagAdd = 0;
/// The gold the player holds when it starts the stage being played.
double gPurse = 0;

void ReadHero(const std::string& hero) {
    HeroRow row;
    row.maxLevel = std::atoi(Soldier(hero, "MaxLevel").c_str());
    row.upgradePrice = std::atoi(Soldier(hero, "UpgradePrice").c_str());
    row.honor = Soldier(hero, "LevelUpType") == "Honor";
    row.dieTime = std::strtof(Soldier(hero, "DieTime").c_str(), nullptr);
    row.attack = std::strtod(Soldier(hero, "Att").c_str(), nullptr);
    row.hp = std::strtod(Soldier(hero, "MaxHp").c_str(), nullptr);
    row.maxStars = std::atoi(Soldier(hero, "GradeMax").c_str());
    row.starPrice = std::strtof(Soldier(hero, "GradePrice").c_str(), nullptr);
    row.boughtWithBadges = Soldier(hero, "BuyPriceType") == "HONOR";
    const std::string grade = Soldier(hero, "Class");
    row.starsForGems = grade == "SS";
    const char* const grades[] = {"C", "B", "A", "S", "SS"};
    for (int g = 0; g < 5; ++g)
        if (grade == grades[g]) row.grade = g;
    gHeroes[hero] = row;
}

/// The map a player is on while it plays each stage ("MapNumber", which chooses the boss's skill),
/// as the stage chain moves it from field to field.
std::map<std::string, int> gMapNumber;

/// What the model reads of a stage's row.
struct StageRow {
    std::string key;
    std::string grade;
    int field = 0;
    std::string hero; // "NULL" when the stage gives none
    double bossLevel = 1;
    std::string boss;      // "ActBoss"
    bool learning = false; // judged on the team clearing it only
};

std::string GradeBefore(const std::string& grade) {
    if (grade == "Hard") return "Normal";
    if (grade == "Expert") return "Hard";
    if (grade == "Master") return "Expert";
    return "";
}

/// A boss's attack x HP at level 1, by its Monster row.
std::map<std::string, double> gBossBase;

/// How hard a boss is at a level: its attack x HP as the battle grows both by level, so that
/// bosses of different rows are on one scale.
double BossStrength(const std::string& boss, double level) {
    const double grown = 1 + 0.1 * std::max(0.0, level - 1);
    return gBossBase.at(boss) * grown * grown;
}

/// The lowest level, to a tenth, at which the boss is at least that strong.
double LevelFor(const std::string& boss, double strength) {
    const double grown = std::sqrt(strength / gBossBase.at(boss));
    double level = std::max(1.0, std::ceil((1 + (grown - 1) * 10) * 10 - 1e-6) / 10);
    while (BossStrength(boss, level) < strength)
        level += 0.1;
    return level;
}

double Wallet(Cash::CashStateType kind) {
    return csCashItemInfoManager::GetInstance()->GetItemCount_Cash(kind).ToDouble();
}

/// A hero of the field is alive.
bool Alive(csStageController& stage) {
    for (const auto& object : stage.mHeroObj)
        if (auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
            hero && hero->mCurrentAliveState == csCharacterBase::AliveState_Alive)
            return true;
    return false;
}

csEnemyBase* TheBoss() {
    auto* factory = csMonsterFactoryController::GetInstance();
    if (!factory) return nullptr;
    for (const auto& enemy : factory->GetMonsterAll())
        if (auto* unit = enemy.get(); unit && unit->mCurrentMonsterType == csEnemyBase::MonsterType_Boss)
            return unit;
    return nullptr;
}

bool BossOnField() {
    return TheBoss() != nullptr;
}

const char* Name(Outcome outcome) {
    switch (outcome) {
    case Outcome::Cleared:
        return "cleared";
    case Outcome::Late:
        return "boss fell late";
    case Outcome::BossTimer:
        return "boss timer";
    case Outcome::TeamFell:
        return "team fell";
    case Outcome::NoBoss:
        return "no boss";
    }
    return "?";
}

/// One seeded play of the stage by the team, up to the end of the boss's first timer.
/// The gold bag's level of the player whose stage is being played.
int gBagLevel = 0;

Run Play(const std::string& stageKey, const std::vector<Member>& team, std::uint64_t seed) {
    eng::Engine engine;
    engine.random().setSeed(seed);
    memory_player::Start(engine);
    auto* secure = csPlayerSecure::GetInstance();
    secure->SetString("TutorialSate", "Y");
    secure->SetString("OpenHeroItemButtonSlotCount", "Count_" + std::to_string(kItemBarSlots));
    // Dropped chests go into the item bar as a player taps them.
    secure->SetString("GetBoxAutoState", "Y");
    battleplay::OpenHeroSlots(static_cast<int>(team.size()));
    auto* roster = csPlayerInfoManager::GetInstance();
    for (const auto& member : team) {
        csRecord record = member.status;
        record["Key"] = member.key;
        record["Level"] = std::to_string(member.level);
        record["State"] = "Slot";
        record["BattleState"] = "Ready";
        record["HeroUpGradeCount"] = std::to_string(member.stars);
        record["HeroCount"] = std::to_string(member.copies);
        record["StatusCount"] = std::to_string(member.abilities);
        roster->AddHeroInfoDic(record);
    }
    csCashItemInfoManager::GetInstance()->SetItemCount("Item_01_Level", BigAmount(gBagLevel));
    for (const auto& [key, level] : gDeveloped)
        csCashItemInfoManager::GetInstance()->SetItemCount(key + "_Level", BigAmount(level));
    csCashItemInfoManager::GetInstance()->SetItemCount_Cash(Cash::CashStateType_GOLD,
                                                            BigAmount(static_cast<std::int64_t>(gPurse)));
    csStageManager::SetRecentNormalStage(stageKey);
    csMapProgress::SetMapNumber(gMapNumber.at(stageKey));
    battleplay::LoadBattleScene(engine, 2);
    csGameInfoController::GetInstance()->RefreshMaxGoldBag();
    auto* stage = csStageController::GetInstance();
    Run run;
    if (!stage || stage->mCurrentMapKey != stageKey) {
        std::fprintf(stderr, "the battle did not start %s\n", stageKey.c_str());
        std::exit(2);
    }
    for (const auto& item : gItems)
        csItemInfoManager::GetInstance()->AddItemInfo(
            {{"Key", item.key}, {"Level", std::to_string(item.level)}});
    const double gold0 = Wallet(Cash::CashStateType_GOLD);
    const double honor0 = Wallet(Cash::CashStateType_BADGE);
    const double gems0 = Wallet(Cash::CashStateType_GEM);
    const double tickets0 =
        csCashItemInfoManager::GetInstance()->GetItemCount("Ticket_GetRandomHero").ToDouble();
    for (std::size_t i = 0; i < team.size(); ++i)
        battleplay::PlaceHero(engine, team[i].key, -0.6f + 0.3f * static_cast<float>(i));

    // A fallen hero is placed again after its row's wait, as a player drags it back.
    std::map<std::string, float> back;
    float t = 0;
    bool boss = false;
    eng::Ref<csEnemyBase> theBoss;
    while (true) {
        engine.step(kFrame);
        t += kFrame;
        if (theBoss) run.bossDamage = run.bossHp - std::max(0.0, theBoss->GetCurrentHP());
        if (csStageManager::IsStageClear(stageKey)) {
            run.outcome = t - run.bossAt <= kBossTimer - kBossMargin ? Outcome::Cleared : Outcome::Late;
            run.clearTime = t;
            run.bossDamage = run.bossHp;
            break;
        }
        if (!boss && BossOnField()) {
            boss = true;
            theBoss = TheBoss();
            run.bossHp = theBoss ? theBoss->GetMaxHP() : 0;
            run.bossAt = t;
            run.goldBeforeBoss = Wallet(Cash::CashStateType_GOLD) - gold0;
            run.honorBeforeBoss = Wallet(Cash::CashStateType_BADGE) - honor0;
        }
        if (boss && t > run.bossAt + kBossTimer + 1) {
            run.outcome = Outcome::BossTimer;
            break;
        }
        if (!boss && t > kNoBossBy) {
            run.outcome = Outcome::NoBoss;
            break;
        }
        for (const auto& member : team) {
            if (battleplay::HeroOnField(*stage, member.key)) continue;
            auto [at, fresh] = back.try_emplace(member.key, t + gHeroes.at(member.key).dieTime);
            if (fresh && std::getenv("BALANCE_VERBOSE"))
                std::fprintf(stderr, "  %.1f s: %s off the field%s\n", t, member.key.c_str(),
                             boss ? " (boss on)" : "");
            if (!fresh && t >= at->second) {
                roster->SetHeroInfo(member.key, "BattleState", "Ready");
                auto* placed = battleplay::PlaceHero(engine, member.key, 0);
                if (std::getenv("BALANCE_VERBOSE"))
                    std::fprintf(stderr, "  %.1f s: %s placed again%s\n", t, member.key.c_str(),
                                 placed ? "" : " FAILED");
                back.erase(at);
            }
        }
        if (!Alive(*stage) && stage->mHeroObj.size() == team.size()) {
            run.outcome = Outcome::TeamFell;
            break;
        }
    }
    if (boss) run.bossTime = std::min(t, run.bossAt + kBossTimer) - run.bossAt;
    if (std::getenv("BALANCE_VERBOSE"))
        std::fprintf(stderr, "%s seed %llu (map %d): %s boss at %.1f, end %.1f, heroes on field %zu\n",
                     stageKey.c_str(), static_cast<unsigned long long>(seed), csMapProgress::GetMapNumber(),
                     Name(run.outcome), run.bossAt, t, stage->mHeroObj.size());
    run.gold = Wallet(Cash::CashStateType_GOLD) - gold0;
    run.honor = Wallet(Cash::CashStateType_BADGE) - honor0;
    run.gems = Wallet(Cash::CashStateType_GEM) - gems0;
    run.tickets = static_cast<int>(
        csCashItemInfoManager::GetInstance()->GetItemCount("Ticket_GetRandomHero").ToDouble() - tickets0);
    // The chests it filed, opened as the chest screen rolls them.
    eng::Random chestRandom(seed + 99);
    auto* lists = csGameInfoController::GetInstance();
    for (const auto& chest : lists->GetItemTypeList("Box")) {
        const std::string key = csRecordJson::Field(*chest, "Key");
        const csRecord row = lists->GetItemXmlInfo("Box", key);
        csChestRules::Loot loot;
        if (row.empty() || !csChestRules::Roll(key, row, chestRandom, loot)) {
            std::fprintf(stderr, "the chest %s does not roll\n", key.c_str());
            std::exit(2);
        }
        run.chestGold += static_cast<double>(loot.gold);
        run.chestGems += static_cast<double>(loot.gems);
        run.chestHonor += static_cast<double>(loot.badges);
        if (!loot.item.empty()) run.items.push_back(loot.item);
    }
    if (!boss) {
        run.goldBeforeBoss = run.gold;
        run.honorBeforeBoss = run.honor;
    }
    return run;
}

/// The random recruit as the game draws it: the pools by grade key and each recruit level's odds
/// and the draws that level needs before the next.
csRandomRecruit::Pools gPools;
std::vector<std::array<float, 7>> gRecruitOdds; // [level - 1]
std::vector<int> gRecruitExp;

/// The expected player between stages: the heroes it owns with their levels, its slots, bag and purse.
struct Player {
    std::vector<Member> owned{{"Hero_30", 1}, {"Hero_36", 1}};
    int slots = 4;
    int bagLevel = 0;
    double gold = 0;
    double honor = 0;
    double gems = 0;
    int tickets = 0;
    int recruitLevel = 1;
    int recruitExp = 0;
    double spent = 0; // gold, over the whole game
    int draws = 0;    // recruits drawn, over the whole game
    int starsBought = 0;
    int abilitiesBought = 0;
    int itemLevelsBought = 0;
    int badgeLevelsBought = 0;
    int developed = 0;
    std::map<std::string, int> development;
    std::set<std::string> cleared; // stages
    /// Its best items, as many as it keeps in the item bar.
    std::vector<Item> items;
    /// Its recruits and ability rolls, seeded from the check's first seed.
    eng::Random random;

    static bool Stronger(const Member& a, const Member& b) {
        const int ga = gHeroes.at(a.key).grade;
        const int gb = gHeroes.at(b.key).grade;
        if (ga != gb) return ga > gb;
        return a.stars != b.stars ? a.stars > b.stars : a.level > b.level;
    }

    /// The best heroes it owns, as many as its slots.
    std::vector<Member> Team() const {
        std::vector<Member> team = owned;
        std::stable_sort(team.begin(), team.end(), Stronger);
        if (team.size() > static_cast<std::size_t>(slots)) team.resize(static_cast<std::size_t>(slots));
        return team;
    }

    bool InTeam(const std::vector<Member>& team, const Member& member) const {
        return std::any_of(team.begin(), team.end(), [&](const Member& m) { return m.key == member.key; });
    }

    /// A hero it is given: a new one joins at level 1, one it owns is a copy toward its stars, as
    /// the mail's claim counts it (none beyond what its last star needs).
    void Own(const std::string& hero) {
        for (auto& member : owned)
            if (member.key == hero) {
                const HeroRow& row = gHeroes.at(hero);
                if (member.copies <
                    csHeroGrowth::CopiesToMax(member.stars, row.maxStars, row.boughtWithBadges))
                    ++member.copies;
                return;
            }
        owned.push_back({hero, 1});
    }

    /// One draw of the random recruit at its recruit level, as the recruit screen draws it.
    void Draw() {
        const auto& odds = gRecruitOdds[static_cast<std::size_t>(std::clamp(recruitLevel, 1, 7) - 1)];
        const std::string grade = csRandomRecruit::GradeWalk(random.range(0.0f, 100.0f), odds);
        ++draws;
        if (++recruitExp >= gRecruitExp[static_cast<std::size_t>(recruitLevel - 1)] && recruitLevel < 7) {
            recruitExp -= gRecruitExp[static_cast<std::size_t>(recruitLevel - 1)];
            ++recruitLevel;
        }
        auto pool = gPools.find(grade);
        if (grade.empty() || pool == gPools.end() || pool->second.empty()) return;
        Own(pool->second[static_cast<std::size_t>(random.range(0, static_cast<int>(pool->second.size())))]);
    }

    /// What the bag holds at its level, by the game's rule for the bag's own row.
    double Bag() const { return static_cast<double>(gBagBase + bagLevel * gBagAdd); }

    /// Collects what it was paid as a player does: the bag fills, it spends, the bag fills again;
    /// what comes while the bag is full and nothing can be bought is lost.
    void Collect(double paidGold, double paidHonor, double paidGems = 0, int paidTickets = 0) {
        honor += paidHonor;
        gems += paidGems;
        tickets += paidTickets;
        while (true) {
            const double take = std::min(paidGold, std::max(0.0, Bag() - gold));
            gold += take;
            paidGold -= take;
            const double before = gold;
            Spend();
            if (paidGold <= 0 || gold >= before) return;
        }
    }

    /// An item a chest gave: it keeps its best items, by grade and then level; the others go.
    void Take(const csRecord& loot) {
        const std::string key = csRecordJson::Field(loot, "Key");
        auto row = gItemRows.find(key);
        if (row == gItemRows.end()) {
            std::fprintf(stderr, "the item %s has no Item row\n", key.c_str());
            std::exit(2);
        }
        items.push_back(
            {key, std::max(1, std::atoi(csRecordJson::Field(loot, "Level").c_str())), row->second.grade});
        std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
            return a.grade != b.grade ? a.grade > b.grade : a.level > b.level;
        });
        if (items.size() > static_cast<std::size_t>(kItemsKept)) items.resize(kItemsKept);
    }

    /// The price of a member's next star when it holds the copies for it, or none.
    static std::optional<double> StarPrice(const Member& member) {
        const HeroRow& row = gHeroes.at(member.key);
        if (member.stars >= row.maxStars ||
            member.copies < csHeroGrowth::CopiesNeeded(member.stars, row.boughtWithBadges))
            return std::nullopt;
        return csHeroGrowth::UpgradePrice(member.stars, row.starPrice, row.starsForGems);
    }

    void BuyStar(Member& member) {
        const HeroRow& row = gHeroes.at(member.key);
        const double price = *StarPrice(member);
        (row.starsForGems ? gems : gold) -= price;
        if (!row.starsForGems) spent += price;
        member.copies -= csHeroGrowth::CopiesNeeded(member.stars, row.boughtWithBadges);
        ++member.stars;
        ++starsBought;
    }

    /// The gold level of a team hero it would buy next (the lowest first), or none.
    Member* NextGoldLevel(const std::vector<Member>& team, double* price) {
        Member* lowest = nullptr;
        for (auto& member : owned) {
            if (!InTeam(team, member)) continue;
            const HeroRow& row = gHeroes.at(member.key);
            if (member.level >= row.maxLevel || row.honor) continue;
            if (!lowest || member.level < lowest->level) lowest = &member;
        }
        if (lowest)
            *price =
                csHeroButtonDragDrop::LevelUpPriceOf(gHeroes.at(lowest->key).upgradePrice, lowest->level);
        return lowest;
    }

    void Spend() {
        while (slots < 5 && owned.size() > static_cast<std::size_t>(slots) &&
               gold >= csHeroButtonDragDrop::SlotPrice(slots)) {
            gold -= csHeroButtonDragDrop::SlotPrice(slots);
            spent += csHeroButtonDragDrop::SlotPrice(slots);
            ++slots;
        }
        for (; tickets > 0; --tickets)
            Draw();
        const auto team = Team();
        // The bag first while the next gold level or a gold star it has the copies for costs
        // more than the bag holds.
        while (bagLevel < gBagMaxLevel) {
            double next = 0;
            bool wanted = NextGoldLevel(team, &next) != nullptr && next > Bag();
            for (const auto& member : owned)
                if (auto price = StarPrice(member);
                    price && InTeam(team, member) && !gHeroes.at(member.key).starsForGems && *price > Bag())
                    wanted = true;
            const double bagPrice =
                static_cast<double>(csItemRules::DevelopPrice("Gold", gBagPrice, bagLevel));
            if (!wanted || gold < bagPrice) break;
            gold -= bagPrice;
            spent += bagPrice;
            ++bagLevel;
        }
        // Gems: a draw whenever it holds a draw's price more than its SS heroes' next stars need.
        while (true) {
            double keep = 0;
            for (const auto& member : team)
                if (gHeroes.at(member.key).starsForGems && member.stars < gHeroes.at(member.key).maxStars)
                    keep = std::max<double>(keep, csHeroGrowth::UpgradePrice(member.stars, 0, true));
            if (gems < keep + csRandomRecruit::kGemsPerDraw) break;
            gems -= csRandomRecruit::kGemsPerDraw;
            Draw();
        }
        // Stars, in the currency each is priced in.
        for (bool bought = true; bought;) {
            bought = false;
            for (auto& member : owned) {
                if (!InTeam(team, member)) continue;
                const auto price = StarPrice(member);
                if (price && *price <= (gHeroes.at(member.key).starsForGems ? gems : gold)) {
                    BuyStar(member);
                    bought = true;
                }
            }
        }
        // Gold levels of heroes and items, the cheaper first; an item's level-up may fail, and
        // its price is paid all the same.
        while (true) {
            double price = 0;
            Member* lowest = NextGoldLevel(team, &price);
            Item* item = nullptr;
            double itemPrice = 0;
            for (auto& kept : items) {
                const ItemRow& row = gItemRows.at(kept.key);
                if (kept.level >= row.maxLevel) continue;
                const double p = static_cast<double>(
                    csItemRules::LevelUpPrice(row.upgradePrice, row.priceAdd, kept.level));
                if (!item || p < itemPrice) {
                    item = &kept;
                    itemPrice = p;
                }
            }
            if (item && (!lowest || itemPrice < price)) {
                if (itemPrice > gold) break;
                gold -= itemPrice;
                spent += itemPrice;
                ++itemLevelsBought;
                if (csItemRules::LevelUpSucceeds(item->level, random.range(1, 101))) ++item->level;
                continue;
            }
            if (!lowest || price > gold) break;
            gold -= price;
            spent += price;
            ++lowest->level;
        }
        // Once no gold level of its team is left that the bag can hold, its gold develops the
        // game items its clears have opened, the cheapest first.
        double nextLevel = 0;
        const bool levelsDone = NextGoldLevel(team, &nextLevel) == nullptr || nextLevel > Bag();
        while (levelsDone) {
            const DevelopRow* next = nullptr;
            double nextPrice = 0;
            for (const auto& row : gDevelopRows) {
                const int level = development[row.key];
                if (level >= row.maxLevel || !cleared.count(row.opensAt)) continue;
                const double price = static_cast<double>(csItemRules::DevelopPrice("Gold", row.price, level));
                if (!next || price < nextPrice) {
                    next = &row;
                    nextPrice = price;
                }
            }
            if (!next || nextPrice > gold) break;
            gold -= nextPrice;
            spent += nextPrice;
            ++development[next->key];
            ++developed;
        }
        // Badges: badge levels of team heroes (the lowest first) and abilities of starred ones.
        while (true) {
            Member* level = nullptr;
            double levelPrice = 0;
            Member* ability = nullptr;
            double abilityPrice = 0;
            for (auto& member : owned) {
                if (!InTeam(team, member)) continue;
                const HeroRow& row = gHeroes.at(member.key);
                if (row.honor && member.level < row.maxLevel && (!level || member.level < level->level)) {
                    level = &member;
                    levelPrice = csHeroButtonDragDrop::LevelUpPriceOf(row.upgradePrice, member.level);
                }
                if (member.stars >= 1 && member.abilities < csAbilityRules::kMaxPurchases) {
                    const double price = csAbilityRules::OpenPrice(member.abilities, member.stars);
                    if (!ability || price < abilityPrice) {
                        ability = &member;
                        abilityPrice = price;
                    }
                }
            }
            // In turn: a badge level, then an ability, each waited for while it is the next.
            const bool levelNext = level && (!ability || badgeLevelsBought <= abilitiesBought);
            if (levelNext && levelPrice <= honor) {
                honor -= levelPrice;
                ++level->level;
                ++badgeLevelsBought;
            } else if (!levelNext && ability && abilityPrice <= honor) {
                honor -= abilityPrice;
                ability->status = csAbilityRules::AddHeroStat(ability->status, csAbilityRules::Roll(random));
                ++ability->abilities;
                ++abilitiesBought;
            } else {
                return;
            }
        }
    }

    /// What a hero brings to a fight at its level, as the battle grows attack and HP by level.
    static double Worth(const Member& member) {
        const HeroRow& row = gHeroes.at(member.key);
        const double grown = 1 + csHeroGrowth::LevelFactor(member.level) +
                             0.1 * member.stars * (1 + csHeroGrowth::LevelFactor(row.maxLevel));
        return row.attack * grown * row.hp * grown;
    }

    /// The team without the hero worth most in a fight, each of the others at 60 % of its level.
    std::vector<Member> Weaker() const {
        std::vector<Member> weaker = Team();
        if (weaker.size() > 1)
            weaker.erase(std::max_element(weaker.begin(), weaker.end(), [](const Member& a, const Member& b) {
                return Worth(a) < Worth(b);
            }));
        for (auto& member : weaker)
            member.level = std::max(1, static_cast<int>(member.level * 0.6));
        return weaker;
    }
};

std::string TeamText(const std::vector<Member>& team) {
    std::string text;
    for (const auto& member : team)
        text += (text.empty() ? "" : " ") + member.key.substr(5) + ":" + std::to_string(member.level) +
                (member.stars ? "*" + std::to_string(member.stars) : "");
    return text;
}

/// Writes the stage's boss level into the stage table, in the form tools/make_stages.py writes it.
void WriteBossLevel(const std::string& stageKey, double level) {
    const std::string path = std::string(GAME_DATA_DIR) + "/TableData/StageLevel.json";
    std::ifstream in(path);
    auto rows = nlohmann::ordered_json::parse(in);
    in.close();
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", level);
    for (auto& row : rows)
        if (row["Key"] == stageKey) row["BossLevel"] = text;
    std::ostringstream out;
    out << "[\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        out << "  {";
        bool first = true;
        for (const auto& [key, value] : rows[i].items()) {
            out << (first ? "" : ", ") << nlohmann::json(key).dump() << ": " << value.dump();
            first = false;
        }
        out << "}" << (i + 1 < rows.size() ? ",\n" : "\n");
    }
    out << "]\n";
    std::ofstream(path) << out.str();
}

/// The team clears the stage as the table stands in at least `need` of the seeds.
bool ClearsAtLeast(const std::string& stageKey, const std::vector<Member>& team, int seeds, int need,
                   std::uint64_t first) {
    int cleared = 0;
    for (int s = 0; s < seeds && cleared < need && cleared + (seeds - s) >= need; ++s)
        if (Play(stageKey, team, first + static_cast<std::uint64_t>(s)).outcome == Outcome::Cleared)
            ++cleared;
    return cleared >= need;
}

/// How many of the seeds the team clears the stage in, as the table stands.
int Clears(const std::string& stageKey, const std::vector<Member>& team, int seeds, std::uint64_t first) {
    int cleared = 0;
    for (int s = 0; s < seeds; ++s)
        if (Play(stageKey, team, first + static_cast<std::uint64_t>(s)).outcome == Outcome::Cleared)
            ++cleared;
    return cleared;
}

/// The chance that at least `need` of `n` fights are won, each with the chance `p`.
double AtLeast(int need, int n, double p) {
    double sum = 0;
    for (int k = need; k <= n; ++k) {
        double ways = 1;
        for (int i = 0; i < k; ++i)
            ways = ways * (n - i) / (i + 1);
        sum += ways * std::pow(p, k) * std::pow(1 - p, n - k);
    }
    return sum;
}

/// The boss level. A fight whose heroes fall and wait to come back is lost whatever the boss's
/// level, so a stage is judged by chances, not by one level where each team stops clearing: first
/// the highest level at which the team clears in most seeds is found by halves; then levels below
/// it are each played by both teams over the seeds, and the one taken is the one most likely to
/// pass a check on five fresh seeds (the team clearing in most, the weaker team in few), each
/// level's chances read together with its neighbours' so that one lucky seed does not choose it
/// (of levels as likely, the lowest).
/// A learning stage takes the level most likely to be cleared by the team, the weaker team aside.
/// No level below `floor` is taken; none is when the team does not clear the stage at the floor.
std::optional<double> TuneBossLevel(const std::string& stageKey, const std::vector<Member>& team,
                                    const std::vector<Member>& weaker, bool learning, int seeds,
                                    std::uint64_t firstSeed, double floor) {
    const int most = seeds / 2 + 1;
    WriteBossLevel(stageKey, floor);
    if (!ClearsAtLeast(stageKey, team, seeds, most, firstSeed)) return std::nullopt;
    double clears = floor;
    double fails = std::max(100.0, floor * 4);
    while (fails - clears > 0.3) {
        const double level = std::round((clears + fails) * 5) / 10;
        WriteBossLevel(stageKey, level);
        (ClearsAtLeast(stageKey, team, seeds, most, firstSeed) ? clears : fails) = level;
    }
    // Nine steps from 40 % to 110 % of that level, and three far below it: where a boss's skill
    // fells the whole team when it comes, only a boss that falls fast is cleared in most seeds.
    std::vector<double> shares{0.1, 0.17, 0.25};
    constexpr int kSteps = 9;
    for (int i = 0; i < kSteps; ++i)
        shares.push_back(0.4 + 0.7 * i / (kSteps - 1));
    std::vector<double> levels;
    std::vector<double> strong;
    std::vector<double> weak;
    for (const double share : shares) {
        const double level = std::max(floor, std::round(clears * share * 10) / 10);
        if (!levels.empty() && level <= levels.back()) continue;
        WriteBossLevel(stageKey, level);
        levels.push_back(level);
        strong.push_back(Clears(stageKey, team, seeds, firstSeed));
        weak.push_back(Clears(stageKey, weaker, seeds, firstSeed + 1000));
    }
    auto rate = [&](const std::vector<double>& counts, std::size_t i) {
        double sum = 2 * counts[i];
        double weight = 2;
        for (std::size_t j : {i - 1, i + 1})
            if (j < counts.size()) {
                sum += counts[j];
                weight += 1;
            }
        return sum / weight / seeds;
    };
    std::vector<double> chances;
    for (std::size_t i = 0; i < levels.size(); ++i)
        chances.push_back(AtLeast(3, 5, rate(strong, i)) * (learning ? 1 : 1 - AtLeast(3, 5, rate(weak, i))));
    // Of the levels as likely as the best, the lowest: the curve climbs from it, so every level
    // taken above what a stage needs would be owed by all the stages after it.
    const double top = *std::max_element(chances.begin(), chances.end());
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < chances.size(); ++i)
        if (chances[i] >= top - 0.02) near.push_back(i);
    const double level = levels[near.front()];
    if (std::getenv("BALANCE_VERBOSE"))
        for (std::size_t i = 0; i < levels.size(); ++i)
            std::fprintf(stderr, "%s level %.1f: team %g/%d, weaker %g/%d, pass chance %.2f\n",
                         stageKey.c_str(), levels[i], strong[i], seeds, weak[i], seeds, chances[i]);
    WriteBossLevel(stageKey, level);
    return level;
}

Options Parse(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::fprintf(stderr, "%s needs a value\n", arg.c_str());
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--fields") {
            std::string list = next();
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                options.fields.insert(std::atoi(list.substr(at, comma - at).c_str()));
                at = comma + 1;
            }
        } else if (arg == "--grades") {
            options.grades.clear();
            std::string list = next();
            for (std::size_t at = 0; at <= list.size();) {
                const std::size_t comma = std::min(list.find(',', at), list.size());
                options.grades.insert(list.substr(at, comma - at));
                at = comma + 1;
            }
        } else if (arg == "--first-seed") {
            options.firstSeed = std::strtoull(next().c_str(), nullptr, 10);
        } else if (arg == "--seeds") {
            options.seeds = std::max(1, std::atoi(next().c_str()));
        } else if (arg == "--idle") {
            options.idle = std::strtof(next().c_str(), nullptr);
        } else if (arg == "--retries") {
            options.retries = std::max(0, std::atoi(next().c_str()));
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--clearable") {
            options.clearable = true;
        } else if (arg == "--tune") {
            options.tune = true;
        } else {
            std::fprintf(stderr,
                         "usage: balance_check [--fields 1,2] [--grades Normal,Hard] [--seeds N] [--idle S] "
                         "[--first-seed N] [--retries N] [--check] [--clearable] [--tune]\n");
            std::exit(2);
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    Player player;
    player.random.setSeed(options.firstSeed + 7);
    // The chain and the rows the model reads, from the tables of a run of their own.
    std::vector<StageRow> chain;
    {
        eng::Engine engine;
        memory_player::Start(engine);
        csMapProgress::SetMapNumber(1);
        for (std::string key = csStageManager::kDefaultStage; key != "NONE" && chain.size() < 1000;
             key = Stage(key, "NextStage")) {
            csMapProgress::FollowStageToField(csStageManager::FieldOf(key));
            gMapNumber[key] = csMapProgress::GetMapNumber();
            chain.push_back({key, Stage(key, "MapGrade"), csStageManager::FieldOf(key), Stage(key, "Rw_Hero"),
                             std::strtod(Stage(key, "BossLevel").c_str(), nullptr), Stage(key, "ActBoss")});
            if (!gBossBase.count(chain.back().boss)) {
                const auto monster = [&](const char* column) {
                    return std::strtod(
                        Cell("Monster", csTableInfoManager::TABLEKEY_Monster, chain.back().boss, column)
                            .c_str(),
                        nullptr);
                };
                gBossBase[chain.back().boss] = monster("Att") * monster("MaxHp");
            }
            // The first field is where a new player learns the fight. Its boss's skill fells a
            // team of that level whenever it comes, so any team, a weaker one too, clears it only
            // when its boss falls first: no boss level keeps a weaker team out, and a level that
            // tries only makes the first stages a coin flip and its act's end a wall.
            chain.back().learning = chain.back().grade == "Normal" && chain.back().field == 1;
            if (chain.back().hero != "NULL") ReadHero(chain.back().hero);
        }
        for (const auto& member : player.owned)
            ReadHero(member.key);
        const csTableRows* itemRows =
            csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_Item);
        for (const std::string& key : itemRows ? itemRows->Keys() : std::vector<std::string>{}) {
            const auto cell = [&](const char* column) {
                return Cell("Item", csTableInfoManager::TABLEKEY_Item, key, column);
            };
            ItemRow row;
            const char* const grades[] = {"C", "B", "A", "S", "SS"};
            for (int g = 0; g < 5; ++g)
                if (cell("Class") == grades[g]) row.grade = g;
            row.maxLevel = std::atoi(cell("MaxLevel").c_str());
            row.upgradePrice = std::strtoll(cell("UpgradePrice").c_str(), nullptr, 10);
            row.priceAdd = std::strtoll(cell("PriceAdd").c_str(), nullptr, 10);
            gItemRows[key] = row;
        }
        gPools = csRandomRecruit::DrawPools();
        for (const auto& [grade, heroes] : gPools)
            for (const auto& hero : heroes)
                ReadHero(hero);
        for (int level = 1; level <= 7; ++level) {
            const auto odds = csRandomRecruit::LevelOdds(level);
            if (!odds) {
                std::fprintf(stderr, "HeroRecruitInfo has no Recruit_Lev_%d\n", level);
                return 2;
            }
            gRecruitOdds.push_back(*odds);
            gRecruitExp.push_back(
                std::atoi(Cell("HeroRecruitInfo", csTableInfoManager::TABLEKEY_HeroRecruitInfo,
                               "Recruit_Lev_" + std::to_string(level), "Exp")
                              .c_str()));
        }
        const auto bag = [](const char* column) {
            return std::strtoll(
                Cell("Upgrade", csTableInfoManager::TABLEKEY_Upgrade, "Item_01", column).c_str(), nullptr,
                10);
        };
        const csTableRows* upgrades =
            csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_Upgrade);
        for (const std::string& key : upgrades ? upgrades->Keys() : std::vector<std::string>{}) {
            const auto cell = [&](const char* column) {
                return Cell("Upgrade", csTableInfoManager::TABLEKEY_Upgrade, key, column);
            };
            if (key == "Item_01" || cell("PriceType") != "Gold") continue;
            gDevelopRows.push_back({key, std::strtoll(cell("UpgradePrice").c_str(), nullptr, 10),
                                    std::atoi(cell("MaxLevel").c_str()), cell("StageNew")});
        }
        gBagBase = bag("Value");
        gBagAdd = bag("Value_Add");
        gBagPrice = bag("UpgradePrice");
        gBagMaxLevel = static_cast<int>(bag("MaxLevel"));
    }

    std::size_t last = 0;
    for (std::size_t i = 0; i < chain.size(); ++i)
        if (options.grades.count(chain[i].grade) &&
            (options.fields.empty() || options.fields.count(chain[i].field)))
            last = i + 1;
    chain.resize(last);

    int failures = 0;
    int unclearable = 0;
    std::printf("%-12s %-6s %5s %-44s %-24s %-16s %11s %11s  %s\n", "stage", "grade", "boss",
                "team (hero:level*stars)", "boss killed after (60 s)", "weaker team", "gold earned",
                "gold spent", "bag level, items");
    // The boss before, in the same grade: the curve rises within each grade.
    std::string lastGrade;
    double lastStrength = 0;
    std::map<std::pair<std::string, int>, double> fieldTop; // the hardest boss of a grade's field
    int falls = 0;
    std::vector<std::pair<std::string, double>> tuned;
    for (const auto& stage : chain) {
        const bool measured = options.grades.count(stage.grade) &&
                              (options.fields.empty() || options.fields.count(stage.field));
        // The tutorial's stage is played by the tutorial's own two heroes and is left as it is.
        const bool judged = measured && stage.grade != "Special";
        const bool tunable = judged && stage.key != csStageManager::kDefaultStage;
        if (stage.grade != lastGrade) lastStrength = 0;
        lastGrade = stage.grade;
        double bossLevel = stage.bossLevel;
        std::vector<Run> runs;
        int cleared = 0;
        double spentBefore = player.spent;
        double idleGold = 0;
        // A stage the team does not clear is played again after the player has idled on it and
        // spent what that brought, a few times, as a player comes back to it.
        for (int attempt = 0; attempt <= options.retries; ++attempt) {
            if (attempt > 0) {
                double rateGold = 0;
                double rateHonor = 0;
                for (const auto& run : runs) {
                    const double before = run.bossAt > 0 ? run.bossAt : kNoBossBy;
                    rateGold += run.goldBeforeBoss / before / static_cast<double>(runs.size());
                    rateHonor += run.honorBeforeBoss / before / static_cast<double>(runs.size());
                }
                idleGold += options.idle * rateGold;
                player.Collect(options.idle * rateGold, options.idle * rateHonor);
            }
            gBagLevel = player.bagLevel;
            gPurse = player.gold;
            gItems = player.items;
            gDeveloped = player.development;
            if (options.tune && tunable) {
                // Each boss at least a step harder than the one before it in its grade.
                // and, in a later grade, never easier than the hardest boss of its field a grade down.
                double least = lastStrength * kRise;
                if (auto below = fieldTop.find({GradeBefore(stage.grade), stage.field});
                    below != fieldTop.end())
                    least = std::max(least, below->second);
                const double floor = least > 0 ? LevelFor(stage.boss, least) : 1.0;
                const auto level = TuneBossLevel(stage.key, player.Team(), player.Weaker(), stage.learning,
                                                 options.seeds, options.firstSeed, floor);
                if (!level && attempt < options.retries) {
                    runs.clear();
                    for (int s = 0; s < options.seeds; ++s)
                        runs.push_back(Play(stage.key, player.Team(),
                                            options.firstSeed + static_cast<std::uint64_t>(s)));
                    continue;
                }
                bossLevel = level.value_or(floor);
                WriteBossLevel(stage.key, bossLevel);
            }
            runs.clear();
            for (int s = 0; s < options.seeds; ++s)
                runs.push_back(
                    Play(stage.key, player.Team(), options.firstSeed + static_cast<std::uint64_t>(s)));
            cleared = static_cast<int>(std::count_if(
                runs.begin(), runs.end(), [](const Run& run) { return run.outcome == Outcome::Cleared; }));
            if (cleared * 2 > options.seeds || !judged) break;
        }
        if (options.tune && tunable) {
            tuned.emplace_back(stage.key, bossLevel);
            std::printf("%-12s boss level %.1f -> %.1f\n", stage.key.c_str(), stage.bossLevel, bossLevel);
        }
        float worst = 0;
        float best = 1e9f;
        std::string why;
        double gold = 0;
        double honor = 0;
        double gems = 0;
        int tickets = 0;
        double rateGold = 0;
        double rateHonor = 0;
        const double n = static_cast<double>(runs.size());
        for (const auto& run : runs) {
            if (run.outcome == Outcome::Cleared) {
                worst = std::max(worst, run.clearTime - run.bossAt);
                best = std::min(best, run.clearTime - run.bossAt);
            } else if (why.empty()) {
                why = Name(run.outcome);
            }
            gold += run.gold / n;
            honor += run.honor / n;
            gems = std::max(gems, run.gems);
            tickets = std::max(tickets, run.tickets);
            const double before = run.bossAt > 0 ? run.bossAt : kNoBossBy;
            rateGold += run.goldBeforeBoss / before / n;
            rateHonor += run.honorBeforeBoss / before / n;
        }
        // The chests of a cleared fight (the first), opened while it idles.
        for (const auto& run : runs)
            if (run.outcome == Outcome::Cleared || &run == &runs.back()) {
                for (const auto& item : run.items)
                    player.Take(item);
                player.Collect(run.chestGold, run.chestHonor, run.chestGems);
                break;
            }
        int weakCleared = 0;
        const auto team = player.Team();
        const auto weaker = player.Weaker();
        if (tunable && !stage.learning)
            for (int s = 0; s < options.seeds; ++s)
                if (Play(stage.key, weaker, options.firstSeed + 1000 + static_cast<std::uint64_t>(s))
                        .outcome == Outcome::Cleared)
                    ++weakCleared;

        // The player goes on as it would: it clears the stage, is paid, leaves the team there for a
        // while, and spends as the bag fills.
        const double earned = idleGold + gold + options.idle * rateGold;
        player.cleared.insert(stage.key);
        if (stage.hero != "NULL") player.Own(stage.hero);
        player.Collect(gold + options.idle * rateGold, honor + options.idle * rateHonor, gems, tickets);
        if (judged && stage.key != csStageManager::kDefaultStage) {
            const double strength = BossStrength(stage.boss, bossLevel);
            if (strength <= lastStrength) {
                ++falls;
                std::printf("%-12s boss %s at level %.1f is not harder than the stage before it\n",
                            stage.key.c_str(), stage.boss.c_str(), bossLevel);
            }
            lastStrength = std::max(lastStrength, strength);
            double& top = fieldTop[{stage.grade, stage.field}];
            top = std::max(top, strength);
        }
        if (!measured) continue;

        const bool pass = cleared * 2 > options.seeds && (stage.learning || weakCleared * 2 < options.seeds);
        if (judged && !pass) ++failures;
        if (judged && cleared * 2 <= options.seeds) ++unclearable;
        char clear[64];
        if (cleared == options.seeds)
            std::snprintf(clear, sizeof clear, "%.0f-%.0f s", best, worst);
        else if (cleared)
            std::snprintf(clear, sizeof clear, "%d/%d %.0f-%.0f s (%s)", cleared, options.seeds, best, worst,
                          why.c_str());
        else
            std::snprintf(clear, sizeof clear, "0/%d (%s)", options.seeds, why.c_str());
        // The weaker team is named by the hero it lacks.
        std::string lacks = "-";
        for (const auto& member : team)
            if (std::none_of(weaker.begin(), weaker.end(),
                             [&](const Member& m) { return m.key == member.key; }))
                lacks = member.key.substr(5);
        char weak[40];
        if (tunable && !stage.learning)
            std::snprintf(weak, sizeof weak, "-%s clears %d/%d", lacks.c_str(), weakCleared, options.seeds);
        else
            std::snprintf(weak, sizeof weak, "-");
        std::string growth = std::to_string(player.bagLevel);
        for (const auto& item : player.items)
            growth += " " + item.key.substr(10) + ":" + std::to_string(item.level);
        std::printf("%-12s %-6s %5.1f %-44s %-24s %-16s %11.0f %11.0f  %s%s\n", stage.key.c_str(),
                    stage.grade.c_str(), bossLevel, TeamText(team).c_str(), clear, weak, earned,
                    player.spent - spentBefore, growth.c_str(),
                    !judged          ? "  (reported)"
                    : !pass          ? "  <- fails"
                    : stage.learning ? "  (first stages: weaker team not judged)"
                                     : "");
        std::fflush(stdout);
    }
    if (!tuned.empty()) {
        std::printf("tuned: run again without --tune to check the curve and the clears\n");
        return 0;
    }
    std::printf(
        "over the game: %d recruits drawn, %d stars, %d abilities, %d badge levels, %d item level-ups "
        "bought\n",
        player.draws, player.starsBought, player.abilitiesBought, player.badgeLevelsBought,
        player.itemLevelsBought);
    std::printf("%d stage(s) do not pass, %d not cleared by the expected team in most seeds, %d boss(es) "
                "not harder than the stage before\n",
                failures, unclearable, falls);
    if ((options.check && failures) || (options.clearable && (unclearable || falls))) return 1;
    return 0;
}
