/*
 * Checks the JSON tables under GAME_DATA_DIR for cells that do not parse, keys that lead nowhere,
 * broken stage order and duplicate keys. The first group of tests reads through Table, which
 * parses each file once and shares the result between tests. TableCheck repeats many of the rules
 * as a list of problem texts and takes its file reader as an argument, so the last test can run it
 * on altered text without touching the shared cache. CellOf and Split turn cells into values and
 * keys for both groups.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"

// The shipped tables, walked the way the game reads them: every column a reader names is on
// every row and parses, and every key a row names leads to a row.
namespace {

std::string ReadFile(const std::string& name) {
    // A file that cannot be opened gives empty text and no error here, so a wrong name shows only
    // in the checks that use the result.
    std::ifstream in(std::string(GAME_DATA_DIR) + "/TableData/" + name + ".json");
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

const csTableRows& Table(const std::string& name) {
    // References into a std::map stay valid when other entries are added, so a test can hold
    // several tables while it loads more.
    static std::map<std::string, csTableRows> cache;
    auto found = cache.find(name);
    if (found == cache.end())
        found = cache.emplace(name, csTableInfoManager::ParseTable(name + ".json", ReadFile(name))).first;
    return found->second;
}

// A missing column and an empty cell both come back as "", so callers cannot tell them apart.
std::string CellOf(const csTableRow& row, const std::string& column) {
    const std::string* cell = row.Find(column);
    return cell ? *cell : std::string();
}

bool IsNumber(const std::string& text) {
    if (text.empty()) return false;
    std::size_t used = 0;
    try {
        (void)std::stod(text, &used);
    } catch (...) {
        return false;
    }
    // stod stops at the first character it cannot use, so the whole text must be consumed: "12abc"
    // uses 2 of 5 characters and fails. Text with no number at all, or one out of range, throws
    // and is caught above.
    return used == text.size();
}

bool IsRange(const std::string& text) {
    // The first dash splits the text, so "10-20" gives 10 and 20, while a negative lower bound
    // such as "-5-10" leaves an empty left side and fails. The order of the two bounds is not
    // compared.
    const auto dash = text.find('-');
    return dash != std::string::npos && IsNumber(text.substr(0, dash)) && IsNumber(text.substr(dash + 1));
}

// Empty text gives no parts and a trailing separator adds none, but a doubled separator gives an
// empty part: "a__b" becomes "a", "", "b".
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::stringstream in(text);
    for (std::string part; std::getline(in, part, by);)
        parts.push_back(part);
    return parts;
}

// What one table must hold, by kind of cell. A column belongs in the list that matches how
// strictly its cells are to be checked.
struct Columns {
    std::string table;
    std::vector<std::string> numbers; // read as numbers
    std::vector<std::string> texts;   // read as words or keys
    std::vector<std::string> ranges;  // "min-max"
};

} // namespace

// Walks each listed table row by row. The column lists are the contract here: a column a reader
// starts to use has to be added to them, or its absence goes unnoticed.
TEST(GameTables, EveryReadTableHasRowsWithEveryColumnParsing) {
    const std::vector<Columns> tables = {
        {"StageLevel",
         {"NaturalResi", "MagicResi", "MonsterLevel", "BossLevel", "MaxCount", "MonsterGold", "Box_Per",
          "Box_C", "Box_B", "Box_A", "Box_S", "Box_SS", "Box_W"},
         {"MapName", "SubName", "MonsterComing", "BossComing", "ActBoss", "MapType", "NextStage", "PrevStage",
          "StoneMob", "MapGrade", "Rw_Gold", "Rw_Gem", "Rw_Honor", "Rw_Ticket", "Rw_Rain", "Rw_Hero",
          "Rw_Item"},
         {}},
        {"Monster", {"Att", "MaxHp", "Range", "Money", "MoveSpeed", "AttackCount"}, {"Type", "AttType"}, {}},
        {"TableSoldier",
         {"UpgradePrice", "MaxLevel", "GradeMax", "BuyPrice", "Att", "MaxHp", "AttSpeed", "Range"},
         {"LevelUpType", "Class", "Type", "BuyPriceType", "Name", "Dec", "Icon", "SlotIcon", "User_Icon",
          "SkillType", "Limited", "AttackType"},
         {}},
        {"Box",
         {"GemPer", "HonorPer", "Tresuer_B", "Tresuer_A", "Tresuer_S", "Tresuer_SS", "Tresuer_CS",
          "Tresuer_RS", "Tresuer_RJ"},
         {"Tresuer_Code_B", "Tresuer_Code_A", "Tresuer_Code_S", "Tresuer_Code_SS", "Tresuer_Code_CS",
          "Tresuer_Code_RS", "Tresuer_Code_RJ"},
         {"Gold", "Gem", "Honor"}},
        {"AttendTable", {"Count"}, {"Type", "Grade"}, {}},
        {"Dispatch", {"Gold", "GemPer", "HonorPer", "RainBowPer"}, {}, {"Gem", "Honor", "RainBow"}},
        {"RankReward", {"Rewordgem", "Rewordbox"}, {}, {}},
        {"LuckyBox", {"MaxHp", "Gold", "Honor", "Gem", "RainBow"}, {"Name"}, {}},
        {"Christmastower", {"Hp"}, {}, {}},
        {"Wave", {"Hp"}, {}, {}},
        {"ChatFilter", {}, {"Word"}, {}},
        {"Crack_Shop", {"Item_Per", "Buy_Item_Count", "Cost_Item_Count"}, {"Buy_Item", "Cost_Item"}, {}},
        {"Expend_Item", {}, {"Name", "Desc", "Icon_Image"}, {}},
        {"WeekQuestTable", {"Count", "RewardCount"}, {"Name", "RewardType"}, {}},
        {"Emblem", {"Value", "Price"}, {"Name", "Type", "PriceType"}, {}},
        {"BigBoss", {"MaxHp", "Att", "Rw_Gold", "Rw_Gem"}, {"Monster"}, {}},
        {"Boss_Level", {"HpRate", "AttRate"}, {}, {}},
        {"Crack_Special", {"Value", "Per"}, {"Type"}, {}},
        {"Item",
         {"Price", "Value", "MaxLevel", "UpgradePrice", "PriceAdd"},
         {"Class", "Icon", "Name", "Dec", "GetMapName", "ValueAdd"},
         {}},
        {"Upgrade",
         {"Value", "Value_Add", "MaxLevel", "UpgradePrice"},
         {"UpgradeType", "PriceType", "Icon", "Dec", "ValueType", "ValuePer", "StageNew", "Stage"},
         {}},
    };
    for (const auto& t : tables) {
        SCOPED_TRACE(t.table);
        const csTableRows& rows = Table(t.table);
        // With no rows the loops below would pass without checking anything, so an empty table
        // ends the test.
        ASSERT_GT(rows.size(), 0u);
        for (const auto& key : rows.Keys()) {
            SCOPED_TRACE(key);
            const csTableRow& row = *rows.Find(key);
            for (const auto& c : t.numbers)
                EXPECT_TRUE(IsNumber(CellOf(row, c))) << c << " = '" << CellOf(row, c) << "'";
            // Only emptiness is checked for texts, so markers such as "NULL" and "NONE" pass.
            for (const auto& c : t.texts)
                EXPECT_FALSE(CellOf(row, c).empty()) << c;
            for (const auto& c : t.ranges)
                EXPECT_TRUE(IsRange(CellOf(row, c))) << c << " = '" << CellOf(row, c) << "'";
        }
    }
    // These tables hold several rows under one key, so they go through the list parser, and here
    // they only have to be non-empty.
    for (const char* list : {"story_ment_table", "ending_ment_table", "Tutoment"}) {
        SCOPED_TRACE(list);
        EXPECT_GT(csTableInfoManager::ParseListTable(std::string(list) + ".json", ReadFile(list)).size(), 0u);
    }
}

TEST(GameTables, StageRowsNameRowsThatExist) {
    const auto& stages = Table("StageLevel");
    const auto& monsters = Table("Monster");
    const auto& heroes = Table("TableSoldier");
    for (const auto& key : stages.Keys()) {
        SCOPED_TRACE(key);
        const csTableRow& row = *stages.Find(key);
        // A cell such as "Monster01_Monster02" names two rows. An empty cell would split into
        // nothing and pass here, but the column test above requires text in it.
        for (const auto& mob : Split(CellOf(row, "MonsterComing"), '_'))
            EXPECT_NE(monsters.Find(mob), nullptr) << mob;
        for (const char* column : {"BossComing", "ActBoss", "StoneMob"})
            EXPECT_NE(monsters.Find(CellOf(row, column)), nullptr) << column;
        for (const char* column : {"NextStage", "PrevStage"}) {
            // "NONE" marks the start or the end of the chain, and any other value has to be a
            // stage key.
            const std::string other = CellOf(row, column);
            EXPECT_TRUE(other == "NONE" || stages.Find(other)) << column << " " << other;
        }
        const std::string hero = CellOf(row, "Rw_Hero");
        EXPECT_TRUE(hero == "NULL" || heroes.Find(hero)) << hero;
        // The six chest grades share one hundred percent, for instance 50 + 30 + 12 + 5 + 2 + 1. A
        // cell that is not an integer counts as 0 and so shows up as a wrong sum. Box_Per is not
        // part of it.
        int odds = 0;
        for (const char* column : {"Box_C", "Box_B", "Box_A", "Box_S", "Box_SS", "Box_W"})
            odds += csNumberText::ParseInt32Or(CellOf(row, column), 0);
        EXPECT_EQ(odds, 100);
    }
}

TEST(GameTables, PlayFromTheFirstStageWalksEveryFieldOfEveryGrade) {
    // Following the next keys from 1-1 must reach every field of the normal grade and then
    // every other grade, each stage once, each one opened by the stage before it.
    const auto& stages = Table("StageLevel");
    std::set<std::string> seen;
    std::map<std::string, std::set<std::string>> fieldsByGrade;
    std::string previous = "NONE";
    for (std::string key = "Map_01_01"; key != "NONE";) {
        // The assertion also ends the walk: a key met twice would otherwise keep the loop running
        // forever.
        ASSERT_TRUE(seen.insert(key).second) << "the chain loops at " << key;
        const csTableRow* row = stages.Find(key);
        ASSERT_NE(row, nullptr) << key;
        // The link has to hold both ways, so the stage just left must be the one this row names as
        // its predecessor. For the first stage that is "NONE".
        EXPECT_EQ(CellOf(*row, "PrevStage"), previous) << key;
        fieldsByGrade[CellOf(*row, "MapGrade")].insert(CellOf(*row, "MapType"));
        previous = key;
        key = CellOf(*row, "NextStage");
    }
    const std::set<std::string> allFields = {"Bg_01_01", "Bg_02_01", "Bg_03_01", "Bg_04_01",
                                             "Bg_05_01", "Bg_06_01", "Bg_07_01", "Bg_08_01"};
    // The sets must be equal, so an additional field fails as well as a missing one. A grade the
    // walk never met gets an empty set from the map and fails too.
    for (const char* grade : {"Normal", "Hard", "Expert", "Master"})
        EXPECT_EQ(fieldsByGrade[grade], allFields) << grade;
}

TEST(GameTables, EveryHeroLevelsUpForAKnownPrice) {
    const auto& heroes = Table("TableSoldier");
    const std::set<std::string> currencies = {"Gold", "Honor", "Gem", "RainBow"};
    for (const auto& key : heroes.Keys()) {
        SCOPED_TRACE(key);
        const csTableRow& row = *heroes.Find(key);
        // The fallback of 0 makes a price that does not parse fail the same check as a price of
        // zero.
        EXPECT_GT(csNumberText::ParseInt32Or(CellOf(row, "UpgradePrice"), 0), 0);
        EXPECT_TRUE(currencies.count(CellOf(row, "LevelUpType"))) << CellOf(row, "LevelUpType");
    }
}

TEST(GameTables, ChestTreasuresAreItemsOfTheItemTable) {
    const auto& items = Table("Item");
    const auto& boxes = Table("Box");
    // These chests are looked up by fixed keys, so they must exist even if no table row refers to
    // them.
    for (const char* key :
         {"Box_0_4", "Box_1_4", "Box_2_4", "Box_3_4", "Box_4_4", "Box_7_5", "Box_8_5", "Box_0_7", "Box_10_5"})
        EXPECT_NE(boxes.Find(key), nullptr) << key;
    for (const auto& key : boxes.Keys()) {
        const csTableRow& row = *boxes.Find(key);
        // The cells hold bare item numbers joined by underscores: "12_88" stands for Item_Type_12
        // and Item_Type_88.
        for (const char* column : {"Tresuer_Code_B", "Tresuer_Code_A", "Tresuer_Code_S", "Tresuer_Code_SS",
                                   "Tresuer_Code_CS", "Tresuer_Code_RS", "Tresuer_Code_RJ"})
            for (const auto& entry : Split(CellOf(row, column), '_'))
                EXPECT_NE(items.Find("Item_Type_" + entry), nullptr) << key << " " << column << " " << entry;
    }
}

TEST(GameTables, EveryDoveMissionHasARowWhoseEnemyAStageSends) {
    const auto& quests = Table("Quest");
    const auto& stages = Table("StageLevel");
    // Each type has numbered rows starting at 1, and count is the last number that must exist.
    // Raising it demands more rows in Quest.
    const struct {
        const char* type;
        int count;
    } kinds[] = {{"Monster", 32}, {"Middle", 25}, {"Wave", 10}};
    for (const auto& kind : kinds) {
        for (int n = 1; n <= kind.count; ++n) {
            // Numbers below ten get a leading zero: 7 gives "Monster07" and 12 gives "Monster12".
            const std::string key = kind.type + std::string(n < 10 ? "0" : "") + std::to_string(n);
            SCOPED_TRACE(key);
            const csTableRow* row = quests.Find(key);
            ASSERT_NE(row, nullptr);
            const auto bounds = Split(CellOf(*row, "Count"), '-');
            // Both bounds are indexed below, so a cell that does not split in two ends the test
            // first.
            ASSERT_EQ(bounds.size(), 2u);
            // The count is drawn from low up to high - 1.
            EXPECT_LT(std::stoi(bounds[0]), std::stoi(bounds[1]));
            // Three rewards with four brackets each make twelve columns per row, such as
            // Reword_Gold_500.
            for (const char* reward : {"Reword_Gold_", "Reword_Honor_", "Reword_Zem_"})
                for (const char* bracket : {"0", "500", "2000", "6000"})
                    EXPECT_TRUE(IsNumber(CellOf(*row, std::string(reward) + bracket))) << reward << bracket;
            // Wave rows are done at this point, because the enemy search applies to the other two
            // types only.
            if (std::string(kind.type) == "Wave") continue;
            const std::string enemy = CellOf(*row, "EnemyKey");
            bool sent = false;
            for (const auto& stage : stages.Keys()) {
                const csTableRow& s = *stages.Find(stage);
                // A Middle enemy has to be the boss of some stage, while a Monster enemy has to be
                // among its ordinary monsters. One matching stage is enough.
                if (std::string(kind.type) == "Middle") {
                    sent = sent || CellOf(s, "BossComing") == enemy;
                } else {
                    // The scroll finds a monster among a stage's first two only.
                    const auto mobs = Split(CellOf(s, "MonsterComing"), '_');
                    sent =
                        sent || (!mobs.empty() && mobs[0] == enemy) || (mobs.size() > 1 && mobs[1] == enemy);
                }
            }
            EXPECT_TRUE(sent) << enemy;
        }
    }
}

// Five grades with four lengths make twenty required keys, from "C_1" to "SS_10".
TEST(GameTables, EveryGradeHasADispatchRowForEveryLength) {
    const auto& dispatch = Table("Dispatch");
    for (const char* grade : {"C", "B", "A", "S", "SS"})
        for (const char* hours : {"1", "3", "5", "10"})
            EXPECT_NE(dispatch.Find(std::string(grade) + "_" + hours), nullptr) << grade << "_" << hours;
}

TEST(GameTables, EveryHeroATableOrTheGameNamesHasARow) {
    const auto& heroes = Table("TableSoldier");
    // Given by name: the pay ladder, the black market, passes, packages, gifts and the wanted board.
    std::set<std::string> named = {"Hero_47", "Hero_54", "Hero_58", "Hero_60", "Hero_63",
                                   "Hero_64", "Hero_66", "Hero_67", "Hero_68", "Hero_69",
                                   "Hero_70", "Hero_71", "Hero_72", "Hero_76", "Hero_77",
                                   "Hero_78", "Hero_79", "Hero_80", "Hero_81", "Hero_84"};
    // The second new-player board draws any of 59 to 84.
    for (int number = 59; number <= 84; ++number)
        named.insert("Hero_" + std::to_string(number));
    // The lookahead refuses a third digit, so "Hero_100" is not taken for Hero_10.
    const std::regex heroKey("Hero_[0-9]{2}(?![0-9])");
    for (const char* table : {"StageLevel", "Box", "AttendTable", "Dispatch", "Crack_Shop", "Expend_Item",
                              "Get_Hero", "HeroRecruitInfo", "Item", "Quest", "Crack_Dungeon", "BigBoss"}) {
        // The raw text is searched instead of chosen columns, so a hero key counts wherever it
        // stands, also when several are joined in one cell.
        const std::string text = ReadFile(table);
        for (std::sregex_iterator at(text.begin(), text.end(), heroKey), end; at != end; ++at)
            named.insert(at->str());
    }
    for (const auto& key : named)
        EXPECT_NE(heroes.Find(key), nullptr) << key;
}

TEST(GameTables, EveryItemADrawOrATableNamesHasARow) {
    const auto& items = Table("Item");
    // Numbers are padded to two digits and longer ones stay as they are: 3 gives Item_Type_03 and
    // 102 gives Item_Type_102.
    auto key = [](int number) {
        return "Item_Type_" + std::string(number < 10 ? "0" : "") + std::to_string(number);
    };
    std::set<std::string> named;
    // Each number from 3 to 38 goes through three mappings, and each result needs a row. In the
    // first, 3 stays 3, 4 gives 12, 29 gives 87, and 30 gives 82.
    for (int a = 3; a <= 38; ++a) {
        // The second new-player board's second gift.
        int v = a == 3 ? a : (a < 30 ? 3 * a : a + 52);
        // Two corrections follow: 87 becomes 86, and 25 to 27 become 24. So a = 29 ends at 86, and
        // a = 9 gives 27 and ends at 24.
        v = v == 87 ? 86 : (v >= 25 && v <= 27 ? 24 : v);
        named.insert(key(v));
        // The three-hero SS pack and its coupon each replace 25 to 27 by a number of their own.
        const bool gap = a >= 25 && a <= 27;
        // For a = 26 the two lines ask for items 24 and 23, while for a = 10 both ask for item 10.
        named.insert(key(gap ? 24 : a));
        named.insert(key(gap ? 23 : a));
    }
    // The second board's sixth gift.
    for (int number = 91; number <= 102; ++number)
        named.insert(key(number));
    // Named by the map clear rewards, the map info, the rotation shop and the day pay.
    for (const char* fixed : {"Item_Type_02", "Item_Type_11", "Item_Type_17", "Item_Type_03", "Item_Type_09",
                              "Item_Type_18", "Item_Type_21", "Item_Type_12", "Item_Type_36", "Item_Type_98",
                              "Item_Type_99", "Item_Type_102", "Item_Type_82"})
        named.insert(fixed);
    // The village work's rows are keyed "Item_Type_" and a bare job number, not items.
    const std::regex itemKey("Item_Type_[0-9]{2,3}(?![0-9])");
    for (const char* table : {"StageLevel", "Box", "AttendTable", "Dispatch", "Crack_Shop", "Expend_Item",
                              "Get_Hero", "Quest", "Crack_Dungeon", "BigBoss", "LuckyBox", "RankReward"}) {
        const std::string text = ReadFile(table);
        for (std::sregex_iterator at(text.begin(), text.end(), itemKey), end; at != end; ++at)
            named.insert(at->str());
    }
    for (const auto& name : named)
        EXPECT_NE(items.Find(name), nullptr) << name;
}

TEST(GameTables, NoItemKeyIsWrittenTwice) {
    // The count is taken from the raw text, because a table looked up by key cannot show that a
    // key was written twice.
    std::map<std::string, int> seen;
    const std::string text = ReadFile("Item");
    // The quote directly before Key keeps columns such as "EnemyKey" from matching.
    const std::regex key(R"re("Key"\s*:\s*"([^"]*)")re");
    for (std::sregex_iterator at(text.begin(), text.end(), key), end; at != end; ++at)
        ++seen[(*at)[1].str()];
    // Distinct keys in the text must equal the parsed rows, which ties the pattern to what the
    // parser really reads. If the pattern found nothing, the loop below would pass without
    // checking anything.
    EXPECT_EQ(seen.size(), Table("Item").size());
    for (const auto& [name, count] : seen)
        EXPECT_EQ(count, 1) << name;
}

TEST(GameTables, EveryTextKeyATableNamesHasAText) {
    const auto& texts = Table("UiLabelString");
    // Each entry pairs a table with its columns that hold keys of UiLabelString. A new column with
    // text keys has to be listed here to be covered.
    const std::vector<std::pair<const char*, std::vector<std::string>>> columns = {
        {"TableSoldier", {"Name", "Dec"}},
        {"StageLevel", {"MapName"}},
        {"Item", {"Name", "Dec", "GetMapName"}},
        {"Class", {"Name", "Desc"}},
        {"Crack_Dungeon", {"Name"}},
        {"StageLevel_Crack", {"MapName"}},
        {"Emblem", {"Name"}},
        {"Expend_Item", {"Name", "Desc"}},
        {"LuckyBox", {"Name"}},
        {"Parttime", {"Name"}},
        {"Upgrade", {"Dec"}},
        {"WeekQuestTable", {"Name"}},
    };
    for (const auto& [table, names] : columns) {
        const auto& rows = Table(table);
        for (const auto& key : rows.Keys())
            for (const auto& column : names) {
                // A column a row leaves out is checked by the walk above where the game needs it.
                const std::string text = CellOf(*rows.Find(key), column);
                if (text.empty()) continue;
                EXPECT_NE(texts.Find(text), nullptr) << table << " " << key << " " << column << " " << text;
            }
    }
    const std::vector<std::pair<const char*, std::vector<std::string>>> lists = {
        {"story_ment_table", {"ActName", "Name", "MentKey"}},
        {"ending_ment_table", {"ActName", "Name", "MentKey"}},
        {"Tutoment", {"Ment"}},
    };
    // A list table maps one key to many rows, hence the extra loop. The parsed table is a
    // temporary that the range-for keeps alive until its loop ends.
    for (const auto& [table, names] : lists)
        for (const auto& [key, rows] :
             csTableInfoManager::ParseListTable(std::string(table) + ".json", ReadFile(table)))
            for (const auto& row : rows)
                for (const auto& column : names) {
                    const std::string text = CellOf(row, column);
                    if (text.empty()) continue; // a line without a speaker
                    EXPECT_NE(texts.Find(text), nullptr)
                        << table << " " << key << " " << column << " " << text;
                }
    // Shown by name by the village work, the chest bar, the event hero sale and the chest opening.
    for (const char* key :
         {"Text_1_232", "Text_1_261", "Text_1_271", "Text_1_310", "Text_1_705", "Text_1_1804"})
        EXPECT_NE(texts.Find(key), nullptr) << key;
}

TEST(GameTables, NoTextKeyIsWrittenTwice) {
    // A second row of a key silently replaces the first, so one of the two texts is never shown.
    std::stringstream in(ReadFile("UiLabelString"));
    std::map<std::string, int> seen;
    const std::regex key(R"re("Key"\s*:\s*"([^"]*)")re");
    for (std::string line; std::getline(in, line);) {
        std::smatch found;
        // The first key on each line is the one counted. A second key on the same line would be
        // missed here and show up as a size that differs from the parsed table.
        if (std::regex_search(line, found, key)) ++seen[found[1].str()];
    }
    EXPECT_EQ(seen.size(), Table("UiLabelString").size());
    for (const auto& [name, count] : seen)
        EXPECT_EQ(count, 1) << name;
}

// ---- The table check: one walk of every rule, run on the shipped tables and on copies with a
// fault planted, so a rule that could never fail shows up as a planted fault it misses.
namespace {

using Reader = std::function<std::string(const std::string&)>;

// Collects broken rules as text instead of failing at the first, so one run lists them all. Every
// table comes through the reader given at construction and is parsed once per object, so each set
// of altered tables needs an object of its own.
class TableCheck {
public:
    explicit TableCheck(Reader read) : mRead(std::move(read)) {}

    // Meant to be called once per object: the list is not cleared, so a second call would add the
    // same findings again.
    std::vector<std::string> Problems() {
        Numbers();
        Keys();
        StageChain();
        EveryItemDrops();
        EveryRecruitGradeIsOffered();
        return mProblems;
    }

private:
    // Integer refuses "800.0", Number accepts it, and IntegerOrNull accepts an integer or the word
    // "NULL".
    enum class Kind { Integer, Number, IntegerOrNull };

    // Tables load on first use. Loops over one table load others while they run, which is fine
    // because map entries do not move when more are added.
    const csTableRows& Rows(const std::string& name) {
        auto found = mTables.find(name);
        if (found == mTables.end())
            found = mTables.emplace(name, csTableInfoManager::ParseTable(name + ".json", mRead(name))).first;
        return found->second;
    }
    void Problem(const std::string& text) { mProblems.push_back(text); }
    bool Exists(const std::string& table, const std::string& key) { return Rows(table).Find(key) != nullptr; }

    void Numbers() {
        // The game reads the integer columns with an integer parse, so "800.0" there pays nothing.
        const std::vector<std::tuple<std::string, Kind, std::vector<std::string>>> rules = {
            {"StageLevel",
             Kind::Integer,
             {"NaturalResi", "MagicResi", "MaxCount", "MonsterGold", "Rw_Gold", "Rw_Honor", "Rw_Ticket",
              "Box_Per", "Box_C", "Box_B", "Box_A", "Box_S", "Box_SS", "Box_W"}},
            {"StageLevel", Kind::IntegerOrNull, {"Rw_Gem", "Rw_Rain"}},
            {"StageLevel", Kind::Number, {"MonsterLevel", "BossLevel"}},
            {"Box",
             Kind::Integer,
             {"GemPer", "HonorPer", "Tresuer_B", "Tresuer_A", "Tresuer_S", "Tresuer_SS", "Tresuer_CS",
              "Tresuer_RS", "Tresuer_RJ"}},
            {"TableSoldier",
             Kind::Integer,
             {"UpgradePrice", "GradeMax", "MaxLevel", "DieTime", "AttackCount", "Att", "MaxHp", "BuyPrice",
              "Cri", "SkillPer"}},
            {"TableSoldier", Kind::Number, {"AttSpeed", "MoveSpeed", "Range", "SkillPerAdd"}},
            {"Item", Kind::Integer, {"MaxLevel", "Price", "UpgradePrice", "PriceAdd"}},
            {"Item", Kind::Number, {"Value"}},
            {"Monster", Kind::Integer, {"Att", "MaxHp", "Money", "AttackCount"}},
            {"Monster", Kind::Number, {"Range", "MoveSpeed"}},
            {"Skill", Kind::Integer, {"SkillTime"}},
            {"Skill", Kind::Number, {"SkillPer"}},
            {"Get_Hero", Kind::Integer, {"Drovel", "Class_C", "Class_B", "Class_A", "Class_S", "Class_SS"}},
            {"Upgrade", Kind::Integer, {"Value", "Value_Add", "MaxLevel", "UpgradePrice"}},
            {"Christmastower", Kind::Number, {"Hp"}},
        };
        for (const auto& [table, kind, columns] : rules) {
            const csTableRows& rows = Rows(table);
            // Without this an empty table would break no rule, since there would be no cell to
            // look at.
            if (rows.size() == 0) Problem(table + " has no rows");
            for (const auto& key : rows.Keys())
                for (const auto& column : columns) {
                    const std::string cell = CellOf(*rows.Find(key), column);
                    // A missing column arrives as an empty cell, which fails all three kinds.
                    const bool ok = kind == Kind::Number ? IsNumber(cell)
                                    : kind == Kind::Integer
                                        ? csNumberText::ParseInt32(cell).has_value()
                                        : cell == "NULL" || csNumberText::ParseInt32(cell);
                    if (!ok) Problem(table + " " + key + " " + column + " is not a number: '" + cell + "'");
                }
        }
    }

    // Reports a key with no row, in the form "StageLevel Map_01_02 names Hero_99, which
    // TableSoldier lacks". The planted faults below are matched against this wording, so the two
    // have to change together.
    void Key(const std::string& where, const std::string& table, const std::string& key) {
        if (!Exists(table, key)) Problem(where + " names " + key + ", which " + table + " lacks");
    }

    void Keys() {
        for (const auto& key : Rows("StageLevel").Keys()) {
            const csTableRow& row = *Rows("StageLevel").Find(key);
            const std::string where = "StageLevel " + key;
            for (const auto& mob : Split(CellOf(row, "MonsterComing"), '_'))
                Key(where, "Monster", mob);
            for (const char* column : {"BossComing", "ActBoss", "StoneMob"})
                Key(where, "Monster", CellOf(row, column));
            // The markers are skipped before the lookup, because "NONE" here and "NULL" below mean
            // that the stage has no such link or reward, and neither is a key.
            for (const char* column : {"NextStage", "PrevStage"})
                if (CellOf(row, column) != "NONE") Key(where, "StageLevel", CellOf(row, column));
            if (CellOf(row, "Rw_Hero") != "NULL") Key(where, "TableSoldier", CellOf(row, "Rw_Hero"));
            if (CellOf(row, "Rw_Item") != "NULL") Key(where, "Item", CellOf(row, "Rw_Item"));
            Key(where, "UiLabelString", CellOf(row, "MapName"));
        }
        for (const auto& key : Rows("TableSoldier").Keys()) {
            const csTableRow& row = *Rows("TableSoldier").Find(key);
            for (const char* column : {"Name", "Dec"})
                Key("TableSoldier " + key, "UiLabelString", CellOf(row, column));
        }
        for (const auto& key : Rows("Skill").Keys())
            Key("Skill " + key, "UiLabelString", CellOf(*Rows("Skill").Find(key), "SkillDec"));
        for (const auto& key : Rows("Item").Keys()) {
            const csTableRow& row = *Rows("Item").Find(key);
            for (const char* column : {"Name", "Dec"})
                Key("Item " + key, "UiLabelString", CellOf(row, column));
        }
        // Treasure codes are checked whatever their odds are, so a wrong code is reported even
        // where its odds are 0.
        for (const auto& key : Rows("Box").Keys())
            for (const auto& [column, odds] : kTreasures)
                for (const auto& code : Split(CellOf(*Rows("Box").Find(key), column), '_'))
                    Key("Box " + key + " " + column, "Item", "Item_Type_" + code);
        for (const auto& key : Rows("UiLabelString").Keys())
            if (CellOf(*Rows("UiLabelString").Find(key), "Value_en").empty())
                Problem("UiLabelString " + key + " has no English text");
    }

    // Follows NextStage from the first stage, checks PrevStage on the way, and then looks for
    // stages the walk did not visit.
    void StageChain() {
        // One chain from the first stage of the grassland to the last master stage of heaven.
        const csTableRows& stages = Rows("StageLevel");
        std::set<std::string> seen;
        std::string previous = "NONE", key = "Map_01_01";
        while (key != "NONE") {
            const csTableRow* row = stages.Find(key);
            // A missing row or a repeated key leaves nowhere to go. The return also skips the
            // search for unvisited stages, which would report every stage after the break.
            if (!row || !seen.insert(key).second) {
                Problem("the stage chain breaks or loops at " + key);
                return;
            }
            // A wrong PrevStage is only noted, since the walk itself depends on NextStage.
            if (CellOf(*row, "PrevStage") != previous)
                Problem("StageLevel " + key + " comes after " + previous + " but names " +
                        CellOf(*row, "PrevStage"));
            previous = key;
            key = CellOf(*row, "NextStage");
        }
        // The last key is fixed, so a chain that stops early is caught even when all its links
        // agree. Adding stages after it means changing this key.
        if (previous != "Map_M_08_03") Problem("the stage chain ends at " + previous);
        // A stage of the four grades the chain does not reach can never be played.
        for (const auto& other : stages.Keys()) {
            const std::string grade = CellOf(*stages.Find(other), "MapGrade");
            const bool graded =
                grade == "Normal" || grade == "Hard" || grade == "Expert" || grade == "Master";
            // Rows with another MapGrade are left alone, as they are not expected on this chain.
            if (graded && !seen.count(other)) Problem("StageLevel " + other + " is off the stage chain");
        }
    }

    // Gathers the items that some chest can give and reports each row of Item outside that set. A
    // code counts only when the odds column paired with it is above 0, so an item listed solely
    // under odds of 0 is reported.
    void EveryItemDrops() {
        std::set<std::string> dropped;
        for (const auto& key : Rows("Box").Keys()) {
            const csTableRow& row = *Rows("Box").Find(key);
            for (const auto& [column, odds] : kTreasures)
                if (csNumberText::ParseInt32Or(CellOf(row, odds), 0) > 0)
                    for (const auto& code : Split(CellOf(row, column), '_'))
                        dropped.insert("Item_Type_" + code);
        }
        for (const auto& key : Rows("Item").Keys())
            if (!dropped.count(key)) Problem("Item " + key + " drops from no chest");
    }

    // A hero with Limited "N" needs a rate above 0 for its class in at least one Get_Hero row. A
    // class S hero, for example, needs a row with a positive Class_S. Other heroes are not
    // checked.
    void EveryRecruitGradeIsOffered() {
        std::set<std::string> offered;
        for (const auto& key : Rows("Get_Hero").Keys())
            for (const char* grade : {"C", "B", "A", "S", "SS"})
                if (csNumberText::ParseInt32Or(
                        CellOf(*Rows("Get_Hero").Find(key), std::string("Class_") + grade), 0) > 0)
                    offered.insert(grade);
        for (const auto& key : Rows("TableSoldier").Keys()) {
            const csTableRow& row = *Rows("TableSoldier").Find(key);
            if (CellOf(row, "Limited") == "N" && !offered.count(CellOf(row, "Class")))
                Problem("recruit pool hero " + key + " of class " + CellOf(row, "Class") +
                        " is offered at no rate");
        }
    }

    // Pairs each column of item codes with the column of its odds. Both chest walks use these
    // pairs, so a new treasure column is added in this one place.
    static inline const std::pair<const char*, const char*> kTreasures[] = {
        {"Tresuer_Code_B", "Tresuer_B"},   {"Tresuer_Code_A", "Tresuer_A"},
        {"Tresuer_Code_S", "Tresuer_S"},   {"Tresuer_Code_SS", "Tresuer_SS"},
        {"Tresuer_Code_CS", "Tresuer_CS"}, {"Tresuer_Code_RS", "Tresuer_RS"},
        {"Tresuer_Code_RJ", "Tresuer_RJ"}};

    Reader mRead;
    std::map<std::string, csTableRows> mTables;
    std::vector<std::string> mProblems;
};

// Gives one problem per line and an empty string for none, so comparing with "" prints the whole
// list when the check fails.
std::string Joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

} // namespace

TEST(TableCheck, ShippedTablesPassAndEachPlantedFaultIsFound) {
    EXPECT_EQ(Joined(TableCheck(ReadFile).Problems()), "");

    // One text replacement in one table, and a part of the problem text it must cause.
    struct Plant {
        const char* table;
        const char* from;
        const char* to;
        const char* found;
    };
    // Each replacement leaves valid JSON behind. The Class_S one turns a value of "5" into "0" and
    // moves the 5 to a column named Was, and the Box one shortens "87_88_89" to "87_89".
    const Plant plants[] = {
        {"StageLevel", R"("Rw_Gold": "800")", R"("Rw_Gold": "800.0")",
         "Map_01_02 Rw_Gold is not a number: '800.0'"},
        {"StageLevel", R"("Rw_Hero": "Hero_10")", R"("Rw_Hero": "Hero_99")",
         "names Hero_99, which TableSoldier lacks"},
        {"StageLevel", R"("MonsterComing": "Monster01_Monster02")",
         R"("MonsterComing": "Monster01_Monster99")", "names Monster99, which Monster lacks"},
        {"StageLevel", R"("NextStage": "NONE")", R"("NextStage": "Map_01_01")", "loops at Map_01_01"},
        {"Skill", R"("SkillDec": "Skill_Dec_59")", R"("SkillDec": "Skill_Dec_0")", "names Skill_Dec_0"},
        {"Get_Hero", R"("Class_S": ")", R"("Class_S": "0", "Was": ")", "of class S is offered at no rate"},
        {"Box", "_88_", "_", "Item_Type_88 drops from no chest"},
    };
    for (const auto& plant : plants) {
        SCOPED_TRACE(plant.to);
        // Alters the named table only and hands the others through, so the reported problem comes
        // from the planted text.
        auto planted = [&plant](const std::string& name) {
            std::string text = ReadFile(name);
            if (name != plant.table) return text;
            // Every occurrence is replaced, and the search goes on behind the inserted text. The
            // Class_S replacement begins with the very text searched for, so starting again at the
            // same place would never end.
            for (auto at = text.find(plant.from); at != std::string::npos;
                 at = text.find(plant.from, at + std::strlen(plant.to)))
                text.replace(at, std::strlen(plant.from), plant.to);
            return text;
        };
        // If the tables change and the searched text disappears, the copy would equal the
        // original. This line names that cause, where the next one would only show that no problem
        // was found.
        EXPECT_NE(ReadFile(plant.table).find(plant.from), std::string::npos) << "nothing to plant in";
        // A new TableCheck per plant starts with an empty cache, so no table from an earlier plant
        // is reused. Other problems may appear beside the expected one, because only its text is
        // searched for.
        EXPECT_NE(Joined(TableCheck(planted).Problems()).find(plant.found), std::string::npos);
    }
}
