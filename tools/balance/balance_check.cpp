// The balance check: every stage of the chain played headless by the team a new player has when
// it gets there, on the game's own economy, against the stage's boss timer; and by a weaker team
// that should not clear it.
//
// The player's policy, which is what the check assumes a person does:
// - it starts as a new player leaves the tutorial: Hero_30 and Hero_36, four open slots, an empty
//   purse and the gold bag at level 0 (what the bag holds is the game's own rule: 1,000 gold and
//   100 a level);
// - it places every hero it owns, best first (grade, then level), as many as its slots, and drags a
//   fallen hero back as soon as its wait is over;
// - it is paid what the battle pays: kills (nothing while the bag is full), the first clear's
//   rewards; between stages it leaves the team on the stage for `--idle` seconds and collects at the
//   rate the stage paid it before the boss came; it spends whenever the bag is full, so what comes
//   while the bag is full and nothing can be bought is lost;
// - it spends everything it can, each in its own currency, in this order: a fifth slot once it
//   owns a fifth hero; a level of the gold bag whenever the next hero level it wants costs more than
//   the bag holds; then its heroes' levels, the lowest level first, at the prices the game charges;
// - a stage's "Rw_Hero" joins the team at level 1; it keeps its recruit tickets, gems and chests
//   (stars, abilities and items are not bought), so it has nothing a player could not have;
// - it plays each stage on the map the stage chain has moved it to (the boss's skill is the map's).
// The weaker team is a player who lacks the hero that does most of the fighting and has not
// levelled the others as far: the team less the hero with the most attack x HP at its level (the
// battle's own level rule, so an SS hero still at level 1 is not counted strongest by its grade),
// the others at 60 % of their levels.
//
// A stage is cleared when the team kills its boss with at least 15 s of its 60 s left, in most
// seeds (a fight where heroes fall and wait to revive is lost, and a player tries again); it passes
// when besides the weaker team does not clear it in most seeds. With --check the program fails when
// a stage does not pass; with --clearable, when the expected team does not clear a normal stage in
// most seeds or the normal bosses' levels fall from one stage to the next. The later grades are
// played and reported with the growth the player has earned. --tune writes into the stage table,
// stage by stage, the boss level most likely to pass a check on fresh seeds, then lowers each to
// the easiest boss after it, so that the curve rises.

#include <algorithm>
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
#include "heroes/csHeroGrowth.h"
#include "items/csItemRules.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csMapProgress.h"
#include "tests/battle/ScriptedBattle.h"

namespace {

using Cash = links::CashWallet;
constexpr float kFrame = 1.0f / 60.0f;
constexpr float kBossTimer = 60.0f;
/// A boss must fall with this much of its timer left: a player's team is not the check's exactly.
constexpr float kBossMargin = 15.0f;
/// Longer than any stage's kills before its boss should take.
constexpr float kNoBossBy = 420.0f;

struct Options {
    std::set<int> fields; // empty: all
    std::set<std::string> grades{"Normal"};
    int seeds = 3;
    std::uint64_t firstSeed = 1000; // the weaker team's are 1000 above

    float idle = 600.0f;
    bool check = false;
    bool clearable = false;
    bool tune = false;
};

struct Member {
    std::string key;
    int level = 1;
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
};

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
};
std::map<std::string, HeroRow> gHeroes;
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
    const std::string grade = Soldier(hero, "Class");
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
    bool learning = false; // judged on the team clearing it only
};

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
    secure->SetString("OpenHeroItemButtonSlotCount", "Count_4");
    battleplay::OpenHeroSlots(static_cast<int>(team.size()));
    auto* roster = csPlayerInfoManager::GetInstance();
    for (const auto& member : team)
        roster->AddHeroInfoDic({{"Key", member.key},
                                {"Level", std::to_string(member.level)},
                                {"State", "Slot"},
                                {"BattleState", "Ready"},
                                {"HeroUpGradeCount", "0"}});
    csCashItemInfoManager::GetInstance()->SetItemCount("Item_01_Level", BigAmount(gBagLevel));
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
    const double gold0 = Wallet(Cash::CashStateType_GOLD);
    const double honor0 = Wallet(Cash::CashStateType_BADGE);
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
    if (!boss) {
        run.goldBeforeBoss = run.gold;
        run.honorBeforeBoss = run.honor;
    }
    return run;
}

/// The expected player between stages: the heroes it owns with their levels, its slots, bag and purse.
struct Player {
    std::vector<Member> owned{{"Hero_30", 1}, {"Hero_36", 1}};
    int slots = 4;
    int bagLevel = 0;
    double gold = 0;
    double honor = 0;
    double spent = 0; // gold, over the whole game

    static bool Stronger(const Member& a, const Member& b) {
        const int ga = gHeroes.at(a.key).grade;
        const int gb = gHeroes.at(b.key).grade;
        return ga != gb ? ga > gb : a.level > b.level;
    }

    /// The best heroes it owns, as many as its slots.
    std::vector<Member> Team() const {
        std::vector<Member> team = owned;
        std::stable_sort(team.begin(), team.end(), Stronger);
        if (team.size() > static_cast<std::size_t>(slots)) team.resize(static_cast<std::size_t>(slots));
        return team;
    }

    void Own(const std::string& hero) {
        for (const auto& member : owned)
            if (member.key == hero) return;
        owned.push_back({hero, 1});
    }

    /// What the bag holds at its level, by the game's rule for the bag's own row.
    double Bag() const { return static_cast<double>(gBagBase + bagLevel * gBagAdd); }

    /// Collects what it was paid as a player does: the bag fills, it spends, the bag fills again;
    /// what comes while the bag is full and nothing can be bought is lost.
    void Collect(double paidGold, double paidHonor) {
        honor += paidHonor;
        while (true) {
            const double take = std::min(paidGold, std::max(0.0, Bag() - gold));
            gold += take;
            paidGold -= take;
            const double before = gold;
            Spend();
            if (paidGold <= 0 || gold >= before) return;
        }
    }

    /// The gold level of a team hero it would buy next (the lowest first), or none.
    Member* NextGoldLevel(const std::vector<Member>& team, bool honorToo, double* price) {
        Member* lowest = nullptr;
        for (auto& member : owned) {
            if (std::none_of(team.begin(), team.end(), [&](const Member& m) { return m.key == member.key; }))
                continue;
            const HeroRow& row = gHeroes.at(member.key);
            if (member.level >= row.maxLevel || (row.honor && !honorToo)) continue;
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
        const auto team = Team();
        // The bag first while the next gold level costs more than it holds.
        while (bagLevel < gBagMaxLevel) {
            double next = 0;
            const bool wanted = NextGoldLevel(team, false, &next) != nullptr;
            const double bagPrice =
                static_cast<double>(csItemRules::DevelopPrice("Gold", gBagPrice, bagLevel));
            if (!wanted || next <= Bag() || gold < bagPrice) break;
            gold -= bagPrice;
            spent += bagPrice;
            ++bagLevel;
        }
        while (true) {
            Member* lowest = nullptr;
            double best = 0;
            for (auto& member : owned) {
                if (std::none_of(team.begin(), team.end(),
                                 [&](const Member& m) { return m.key == member.key; }))
                    continue;
                const HeroRow& row = gHeroes.at(member.key);
                if (member.level >= row.maxLevel) continue;
                const double price = csHeroButtonDragDrop::LevelUpPriceOf(row.upgradePrice, member.level);
                const double& purse = row.honor ? honor : gold;
                if (price <= purse && (!lowest || member.level < lowest->level)) {
                    lowest = &member;
                    best = price;
                }
            }
            if (!lowest) return;
            (gHeroes.at(lowest->key).honor ? honor : gold) -= best;
            if (!gHeroes.at(lowest->key).honor) spent += best;
            ++lowest->level;
        }
    }

    /// What a hero brings to a fight at its level, as the battle grows attack and HP by level.
    static double Worth(const Member& member) {
        const HeroRow& row = gHeroes.at(member.key);
        const double grown = 1 + csHeroGrowth::LevelFactor(member.level);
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
        text += (text.empty() ? "" : " ") + member.key.substr(5) + ":" + std::to_string(member.level);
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
/// level's chances read together with its neighbours' so that one lucky seed does not choose it.
/// A learning stage takes the level most likely to be cleared by the team, the weaker team aside.
double TuneBossLevel(const std::string& stageKey, const std::vector<Member>& team,
                     const std::vector<Member>& weaker, bool learning, int seeds, std::uint64_t firstSeed) {
    const int most = seeds / 2 + 1;
    double clears = 1;
    double fails = 100;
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
        const double level = std::max(1.0, std::round(clears * share * 10) / 10);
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
    // Of the levels as likely as the best, the middle one.
    const double top = *std::max_element(chances.begin(), chances.end());
    std::vector<std::size_t> near;
    for (std::size_t i = 0; i < chances.size(); ++i)
        if (chances[i] >= top - 0.02) near.push_back(i);
    const double level = levels[near[near.size() / 2]];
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
        } else if (arg == "--check") {
            options.check = true;
        } else if (arg == "--clearable") {
            options.clearable = true;
        } else if (arg == "--tune") {
            options.tune = true;
        } else {
            std::fprintf(stderr,
                         "usage: balance_check [--fields 1,2] [--grades Normal,Hard] [--seeds N] [--idle S] "
                         "[--first-seed N] [--check] [--clearable] [--tune]\n");
            std::exit(2);
        }
    }
    return options;
}

} // namespace

int main(int argc, char** argv) {
    const Options options = Parse(argc, argv);
    Player player;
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
                             std::strtod(Stage(key, "BossLevel").c_str(), nullptr)});
            // The first field before its act's last stage is where a new player learns the fight.
            // Its boss's skill fells a team of that level whenever it comes, so any team, a weaker
            // one too, clears it only when its boss falls first: no boss level keeps a weaker team
            // out, and a level that tries only makes the first stages a coin flip.
            chain.back().learning = chain.back().grade == "Normal" && chain.back().field == 1 &&
                                    csStageManager::ActClearedBy(key) == 0;
            if (chain.back().hero != "NULL") ReadHero(chain.back().hero);
        }
        for (const auto& member : player.owned)
            ReadHero(member.key);
        const auto bag = [](const char* column) {
            return std::strtoll(
                Cell("Upgrade", csTableInfoManager::TABLEKEY_Upgrade, "Item_01", column).c_str(), nullptr,
                10);
        };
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
    std::printf("%-12s %-6s %-36s %-24s %-16s %11s %11s\n", "stage", "grade", "team (hero:level)",
                "boss killed after (60 s)", "weaker team", "gold earned", "gold spent");
    double lastNormalBoss = 0;
    int falls = 0;
    std::vector<std::pair<std::string, double>> tuned;
    for (const auto& stage : chain) {
        gBagLevel = player.bagLevel;
        gPurse = player.gold;
        const bool measured = options.grades.count(stage.grade) &&
                              (options.fields.empty() || options.fields.count(stage.field));
        // The tutorial's stage is played by the tutorial's own two heroes and is left as it is.
        // The later grades need growth the model does not play (stars, abilities, items): they are
        // played and reported, not judged or tuned.
        const bool judged = measured && stage.grade == "Normal";
        const bool tunable = judged && stage.key != csStageManager::kDefaultStage;
        double bossLevel = stage.bossLevel;
        if (options.tune && tunable) {
            const double level = TuneBossLevel(stage.key, player.Team(), player.Weaker(), stage.learning,
                                               options.seeds, options.firstSeed);
            tuned.emplace_back(stage.key, level);
            std::printf("%-12s boss level %.1f -> %.1f\n", stage.key.c_str(), stage.bossLevel, level);
            bossLevel = level;
        }
        std::vector<Run> runs;
        for (int s = 0; s < options.seeds; ++s)
            runs.push_back(Play(stage.key, player.Team(), options.firstSeed + static_cast<std::uint64_t>(s)));
        int cleared = 0;
        float worst = 0;
        float best = 1e9f;
        std::string why;
        double gold = 0;
        double honor = 0;
        double rateGold = 0;
        double rateHonor = 0;
        const double n = static_cast<double>(runs.size());
        for (const auto& run : runs) {
            if (run.outcome == Outcome::Cleared) {
                ++cleared;
                worst = std::max(worst, run.clearTime - run.bossAt);
                best = std::min(best, run.clearTime - run.bossAt);
            } else if (why.empty()) {
                why = Name(run.outcome);
            }
            gold += run.gold / n;
            honor += run.honor / n;
            const double before = run.bossAt > 0 ? run.bossAt : kNoBossBy;
            rateGold += run.goldBeforeBoss / before / n;
            rateHonor += run.honorBeforeBoss / before / n;
        }
        int weakCleared = 0;
        const auto team = player.Team();
        const auto weaker = player.Weaker();
        if (tunable)
            for (int s = 0; s < options.seeds; ++s)
                if (Play(stage.key, weaker, options.firstSeed + 1000 + static_cast<std::uint64_t>(s))
                        .outcome == Outcome::Cleared)
                    ++weakCleared;

        // The player goes on as it would: it clears the stage (when it cannot, it idles there and
        // comes back with what it earned), is paid, and spends it as the bag fills.
        const double earned = gold + options.idle * rateGold;
        const double spentBefore = player.spent;
        if (stage.hero != "NULL") player.Own(stage.hero);
        player.Collect(earned, honor + options.idle * rateHonor);
        if (stage.grade == "Normal") {
            if (bossLevel < lastNormalBoss) {
                ++falls;
                std::printf("%-12s boss level %.1f is below the stage before it (%.1f)\n", stage.key.c_str(),
                            bossLevel, lastNormalBoss);
            }
            lastNormalBoss = std::max(lastNormalBoss, bossLevel);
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
        if (tunable)
            std::snprintf(weak, sizeof weak, "-%s clears %d/%d", lacks.c_str(), weakCleared, options.seeds);
        else
            std::snprintf(weak, sizeof weak, "-");
        std::printf("%-12s %-6s %-36s %-24s %-16s %11.0f %11.0f%s\n", stage.key.c_str(), stage.grade.c_str(),
                    TeamText(team).c_str(), clear, weak, earned, player.spent - spentBefore,
                    !judged          ? "  (reported)"
                    : !pass          ? "  <- fails"
                    : stage.learning ? "  (first stages: weaker team not judged)"
                                     : "");
        std::fflush(stdout);
    }
    if (!tuned.empty()) {
        // The curve rises: each boss is lowered to the easiest of the ones after it, which keeps
        // every stage at or below the level its player was found to clear.
        double after = 1e9;
        for (auto at = tuned.rbegin(); at != tuned.rend(); ++at) {
            after = std::min(after, at->second);
            if (after < at->second) {
                std::printf("%-12s boss level %.1f -> %.1f so that no later boss is easier\n",
                            at->first.c_str(), at->second, after);
                WriteBossLevel(at->first, after);
            }
        }
        std::printf("tuned: run again without --tune to check the curve and the clears\n");
        return 0;
    }
    std::printf("%d normal stage(s) do not pass, %d not cleared by the expected team in most seeds, %d boss "
                "level(s) below the stage before\n",
                failures, unclearable, falls);
    if ((options.check && failures) || (options.clearable && (unclearable || falls))) return 1;
    return 0;
}
