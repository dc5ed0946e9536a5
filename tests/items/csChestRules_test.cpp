/*
 * Pins the rules for opening chests: the price by class, the countdown text, the price of further
 * slots and the loot rolled from a table row. The loot tests build a row with Row, feed fixed
 * draws through Roll and read the paid kinds back with Types. Since the draws are consumed in a
 * set order, each scripted list must follow the order in which the roll asks for them. The last
 * test leaves the script aside and rolls each row of the real chest table.
 */
#include "items/csChestRules.h"

#include <gtest/gtest.h>

#include "core/assets/csTableInfoManager.h"
#include "engine/Random.h"
#include "tests/state/StoreTestSupport.h"

namespace {

using store_test::StoreTest;

class ChestRulesTest : public StoreTest {};

TEST_F(ChestRulesTest, OpenPricesGoByClass) {
    // The list ends with the low cases: "PVP" and an empty class both cost 1.
    const std::pair<const char*, int> prices[] = {
        {"C", 1},  {"B", 2},    {"A", 4},    {"S", 8},    {"SS", 10},  {"W", 20},   {"X", 20},  {"XX", 20},
        {"Y", 20}, {"D_R", 20}, {"D_B", 20}, {"D_W", 20}, {"D_G", 20}, {"DDR", 20}, {"PVP", 1}, {"", 1}};
    for (const auto& [chestClass, price] : prices)
        EXPECT_EQ(csChestRules::OpenPrice(chestClass), price) << chestClass;
}

TEST_F(ChestRulesTest, RiddleChestsAreFreeWhileTheDaysCountLasts) {
    // Empty reads as the day's 3.
    EXPECT_EQ(csChestRules::OpenPrice("J_E"), 0);
    // The count is stored as text with a "Count_" prefix. One remaining opening still makes the
    // chest free; at zero the price becomes 30.
    Secure().SetString("RiddleBoxNoTimeCount", "Count_1");
    EXPECT_EQ(csChestRules::OpenPrice("J_D"), 0);
    Secure().SetString("RiddleBoxNoTimeCount", "Count_0");
    EXPECT_EQ(csChestRules::OpenPrice("J_E"), 30);
    EXPECT_EQ(csChestRules::OpenPrice("J_D"), 30);
}

TEST_F(ChestRulesTest, CountdownTextsAndSlotPrices) {
    // A negative time reads as zero, and the hours are not wrapped into days: 360000 seconds show
    // as 100 hours. 3725 is one hour, two minutes and five seconds.
    const std::pair<long long, const char*> texts[] = {
        {0, "00:00:00"},    {-5, "00:00:00"},   {59, "00:00:59"},     {3599, "00:59:59"},
        {3725, "01:02:05"}, {7200, "02:00:00"}, {360000, "100:00:00"}};
    for (const auto& [seconds, text] : texts)
        EXPECT_EQ(csChestRules::CountdownText(seconds), text) << seconds;
    // The 5th slot costs the base, each further one 5 more: the 15th 55.
    EXPECT_EQ(csChestRules::SlotPrice(5, 4), 5);
    // The second argument is the number of slots already open, one less than the slot being
    // bought: 14 gives 5 + 10 * 5 = 55.
    EXPECT_EQ(csChestRules::SlotPrice(5, 5), 10);
    EXPECT_EQ(csChestRules::SlotPrice(5, 14), 55);
}

// A complete row whose treasure chances are all 0, so no item drops unless a test raises them.
// Amounts are written as "low-high" and item lists as codes joined by underscores. The changes are
// applied last and replace the defaults by column.
csRecord Row(std::initializer_list<std::pair<const char*, const char*>> changes = {}) {
    csRecord row{{"Gold", "100-200"},         {"Gem", "1-3"},
                 {"Honor", "10-20"},          {"GemPer", "100"},
                 {"HonorPer", "50"},          {"Tresuer_B", "0"},
                 {"Tresuer_A", "0"},          {"Tresuer_S", "0"},
                 {"Tresuer_SS", "0"},         {"Tresuer_CS", "0"},
                 {"Tresuer_RS", "0"},         {"Tresuer_RJ", "0"},
                 {"Tresuer_Code_B", "03_05"}, {"Tresuer_Code_A", "02"},
                 {"Tresuer_Code_S", "20"},    {"Tresuer_Code_SS", "98"},
                 {"Tresuer_Code_CS", "100"},  {"Tresuer_Code_RS", "99"},
                 {"Tresuer_Code_RJ", "102"}};
    for (const auto& [column, value] : changes)
        row.Set(column, value);
    return row;
}

// The floats are used in the order gem chance, badge chance, treasure. The ints go to the gold
// first, then to the gems or badges whose chance was met, and then to the index in the item list.
// A missed chance takes no int, so the next amount moves up in the script.
csChestRules::Loot Roll(const std::string& key, const csRecord& row, std::vector<float> draws,
                        std::vector<int> amounts) {
    eng::Random random;
    random.scriptFloats(std::move(draws));
    random.scriptInts(std::move(amounts));
    csChestRules::Loot loot;
    EXPECT_TRUE(csChestRules::Roll(key, row, random, loot));
    return loot;
}

// Joins the kinds in the order they were paid, each followed by a space, which is why the expected
// strings end in one.
std::string Types(const csChestRules::Loot& loot) {
    std::string types;
    for (const auto& result : loot.results)
        types += csRecordJson::Field(result, "Type") + " ";
    return types;
}

TEST_F(ChestRulesTest, GoldNeverReachesItsTopGemsDoAndEachNeedsItsDraw) {
    // r1 = 100 meets GemPer 100, r2 = 51 misses HonorPer 50; the drawn 200 gold falls back to 199.
    auto loot = Roll("Box_1_4", Row(), {100, 51, 0}, {200, 3});
    EXPECT_EQ(loot.gold, 199);
    // The gem range "1-3" includes its top, unlike gold and badges.
    EXPECT_EQ(loot.gems, 3);
    EXPECT_EQ(loot.badges, 0);
    EXPECT_EQ(Types(loot), "Gold Gem ");
    EXPECT_EQ(csRecordJson::Field(loot.results[1], "Value"), "3");
    // r1 runs to 101, above GemPer 100; badges then meet their chance and stop below their top.
    loot = Roll("Box_1_4", Row(), {101, 50, 0}, {150, 20});
    // A draw equal to the percent still counts as met, so 50 passes HonorPer 50. The gems took no
    // int, so 20 goes to the badges and is lowered to 19.
    EXPECT_EQ(loot.gems, 0);
    EXPECT_EQ(loot.badges, 19);
    EXPECT_EQ(Types(loot), "Gold Honor ");
    EXPECT_TRUE(loot.item.empty());
}

TEST_F(ChestRulesTest, TwoChestsPayTheirGemsAsRainbowGems) {
    // Both keys use the same default row, so the key alone switches the gems to the rainbow kind.
    for (const char* key : {"Box_8_5", "Box_0_7"}) {
        const auto loot = Roll(key, Row(), {1, 101, 0}, {100, 2});
        EXPECT_EQ(loot.gems, 0) << key;
        EXPECT_EQ(loot.rainbow, 2) << key;
        EXPECT_EQ(Types(loot), "Gold RainBow ") << key;
    }
}

TEST_F(ChestRulesTest, TreasureWindowsTakeTheirEndIntoTheNext) {
    // B 0..10, A 10..30, S 30..40, SS 40..50, CS 50..60 and RS 50..70 both from the SS end, RJ
    // 70..80.
    const csRecord row = Row({{"Tresuer_B", "10"},
                              {"Tresuer_A", "20"},
                              {"Tresuer_S", "10"},
                              {"Tresuer_SS", "10"},
                              {"Tresuer_CS", "10"},
                              {"Tresuer_RS", "20"},
                              {"Tresuer_RJ", "10"}});
    // A draw on a window's end belongs to the next one, so 10 gives the A item. CS and RS overlap
    // from 50 to 60 and CS wins there, which is why 55 gives item 100 and RS is reached only from
    // 60.
    const std::pair<float, const char*> cases[] = {{0, "Item_Type_03"},
                                                   {10, "Item_Type_02"},
                                                   {29.9f, "Item_Type_02"},
                                                   {30, "Item_Type_20"},
                                                   {40, "Item_Type_98"},
                                                   {50, "Item_Type_100"},
                                                   {55, "Item_Type_100"},
                                                   {60, "Item_Type_99"},
                                                   {70, "Item_Type_102"},
                                                   {80, ""},
                                                   {100, ""}};
    for (const auto& [t, key] : cases) {
        // Two draws of 101 miss both chances, so only gold and the treasure remain. The int 0
        // picks the first code of a list: "03_05" gives 03.
        const auto loot = Roll("Box_4_4", row, {101, 101, t}, {100, 0});
        EXPECT_EQ(csRecordJson::Field(loot.item, "Key"), key) << t;
        if (*key) {
            EXPECT_EQ(Types(loot), "Gold Item ") << t;
            EXPECT_EQ(csRecordJson::Field(loot.item, "Level"), "1");
        }
        // Of the items in these cases, only the RS and RJ ones carry an upgrade value.
        const bool upgraded = std::string(key) == "Item_Type_99" || std::string(key) == "Item_Type_102";
        EXPECT_EQ(loot.item.Contains("UpgradeValue"), upgraded) << t;
    }
    // The list's entry is drawn by index.
    EXPECT_EQ(csRecordJson::Field(Roll("Box_4_4", row, {101, 101, 5}, {100, 1}).item, "Key"), "Item_Type_05");
}

TEST_F(ChestRulesTest, NoTreasureWithoutTheBListOrTheSpecialOnes) {
    // With B at 0, an A window of 50 would run from 0 to 50 and hold the draw of 20, yet no item
    // comes. Chances for A, S and RJ do not open the treasure roll by themselves.
    const auto loot = Roll("Box_1_4", Row({{"Tresuer_A", "50"}, {"Tresuer_S", "50"}, {"Tresuer_RJ", "50"}}),
                           {101, 101, 20}, {100});
    EXPECT_TRUE(loot.item.empty());
    EXPECT_EQ(Types(loot), "Gold ");
}

TEST_F(ChestRulesTest, ARowMissingAColumnIsNotRolled) {
    csRecord row = Row();
    row.Remove("HonorPer");
    eng::Random random;
    csChestRules::Loot loot;
    EXPECT_FALSE(csChestRules::Roll("Box_1_4", row, random, loot));
    // A refused row leaves the loot untouched, with no gold entry from a roll begun halfway.
    EXPECT_TRUE(loot.results.empty());
    // All columns are present here; the range that does not parse is what makes the roll fail.
    row = Row({{"Gold", "lots"}});
    EXPECT_FALSE(csChestRules::Roll("Box_1_4", row, random, loot));
}

TEST_F(ChestRulesTest, TheTutorialsChestsGiveFixedAmounts) {
    const auto loot = csChestRules::TutorialLoot();
    EXPECT_EQ(loot.gold, 20000);
    EXPECT_EQ(loot.gems, 10);
    EXPECT_EQ(loot.badges, 500);
    EXPECT_EQ(Types(loot), "Gold Gem Honor ");
    EXPECT_TRUE(loot.item.empty());
}

TEST_F(ChestRulesTest, EveryAuthoredChestRolls) {
    const auto* rows =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_Box);
    ASSERT_NE(rows, nullptr);
    // An empty table would skip the loop and pass without testing a row.
    ASSERT_GT(rows->size(), 0u);
    // The fixed seed makes a failing row fail again on the next run. Only the success of the roll
    // is checked, not the amounts.
    eng::Random random(7);
    for (const auto& key : rows->Keys()) {
        csChestRules::Loot loot;
        EXPECT_TRUE(csChestRules::Roll(key, *rows->Find(key), random, loot)) << key;
    }
}

} // namespace
