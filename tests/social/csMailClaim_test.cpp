/*
 * Checks how reward mails are judged and paid, from pure arithmetic up to real grants. CheckClaim
 * answers with a Refusal and GrantMail pays the mail and returns what the overlay shows, so the
 * check belongs before the grant. PlanClaimAll instead sorts a whole list into mail numbers, sums
 * and heroes. Rule tests need no stage; the fixture tests use the shared wallet, roster, item
 * store and scenes.
 */
#include "social/csMailClaim.h"

#include <gtest/gtest.h>

#include <limits>
#include <tuple>

#include "social/csDailyRewards.h"
#include "tests/social/SocialTestSupport.h"

namespace {

using social_test::SocialTest;
using Refusal = csMailClaim::Refusal;

class csMailClaimTest : public SocialTest {};

// The defaults describe an unread mail of one piece without a description, so a case spells out
// only what it is about.
csRecord Mail(const std::string& no, const std::string& item, const std::string& count = "1",
              const std::string& desc = "", const std::string& read = "N") {
    return {{"mailNo", no}, {"item", item}, {"itemdesc", desc}, {"itemCount", count}, {"readState", read}};
}

TEST(csMailClaimRules, CopyCapacityCountsTheRemainingUpgradeSteps) {
    struct Case {
        int upgrades, gradeMax;
        bool badges;
        int capacity;
    };
    // Without badges the first steps cost 1, 2, 3 and so on, so 0 to 3 takes 6 copies. With badges
    // the rows come to 14 a step: 42 for the three steps from 8 to 11 and 14 for the one from 9 to
    // 10. At the maximum nothing is left to take.
    const Case cases[] = {{0, 3, false, 6}, {8, 11, false, 29}, {8, 11, true, 42},
                          {0, 0, false, 0}, {5, 5, true, 0},    {9, 10, true, 14}};
    for (const Case& c : cases)
        EXPECT_EQ(csRewardRules::CopyCapacity(c.upgrades, c.gradeMax, c.badges), c.capacity)
            << c.upgrades << "," << c.gradeMax << (c.badges ? " HONOR" : "");
}

TEST(csMailClaimRules, RefundChipsByGrade) {
    // In these rows the limit raises the refund for SS only with "L" and "LR"; "U" pays the same
    // 10 as "N". An unknown grade pays nothing, whatever its limit.
    const std::tuple<const char*, const char*, int> cases[] = {
        {"C", "N", 1},   {"B", "N", 2},    {"A", "N", 4},   {"S", "Normal", 7}, {"SS", "N", 10},
        {"SS", "L", 15}, {"SS", "LR", 20}, {"SS", "U", 10}, {"X", "L", 0},      {"", "", 0}};
    for (const auto& [grade, limited, chips] : cases)
        EXPECT_EQ(csRewardRules::RefundChips(grade, limited), chips) << grade << " " << limited;
}

TEST(csMailClaimRules, NumbersAndTicketsAndWideSums) {
    // The part after the underscore is returned, and text without one comes back unchanged.
    EXPECT_EQ(csMailClaim::DeleteNumber("key_123"), "123");
    EXPECT_EQ(csMailClaim::DeleteNumber("C7"), "C7");
    // An unset ticket count stands for three, so adding 2 gives 5, whereas a stored zero really is
    // zero.
    EXPECT_EQ(csRewardRules::DungeonTicketsAfter("", 2), "Count_5");
    EXPECT_EQ(csRewardRules::DungeonTicketsAfter("Count_0", 4), "Count_4");
    // The sum would be 2147484000, above the 32-bit maximum, so it stops at that maximum and does
    // not wrap to a negative number.
    EXPECT_EQ(csRewardRules::DungeonTicketsAfter("Count_2147483000", 1000), "Count_2147483647");
    EXPECT_EQ(csRewardRules::Clamp32(std::int64_t{1} << 40), std::numeric_limits<std::int32_t>::max());
}

TEST(csMailClaimRules, ChestsFileByTheirGrade) {
    // D_B and DDR share number 10 and are told apart by name. D_B is the one row here whose chest
    // has a waiting time.
    const std::tuple<const char*, int, const char*, bool> cases[] = {
        {"SS", 7, "EVENT", true}, {"D_B", 10, "Blue", false},           {"DDR", 10, "Red", true},
        {"PVP", 12, "PVP", true}, {"Christmas", 11, "Christmas", true}, {"C", 0, "EVENT", true}};
    for (const auto& [grade, number, name, now] : cases) {
        const auto filing = csRewardRules::ChestFilingOf(grade);
        EXPECT_EQ(filing.mapNumber, number) << grade;
        EXPECT_EQ(filing.mapName, name) << grade;
        EXPECT_EQ(filing.noWaitingTime, now) << grade;
    }
}

TEST(csMailClaimRules, ClaimAllTakesTheSimpleKindsAndSumsWithoutWrapping) {
    // Mails 3 and 4 stay behind because of their kind. Mail C7 shows that a mail number need not
    // be numeric, so numbers are kept as text.
    const std::vector<csRecord> mails = {Mail("1", "Gold", "2000000000"),
                                         Mail("2", "Gold", "2000000000"),
                                         Mail("3", "NOTICE"),
                                         Mail("4", "Item", "1", "Item_Type_01"),
                                         Mail("5", "Hero", "1", "Hero_01"),
                                         Mail("6", "Gem", "5", "", "Y"),
                                         Mail("C7", "Memory_Chip", "3"),
                                         Mail("8", "Hero", "1", "Hero_01"),
                                         Mail("9", "Ticket_GetRandomHero", "x"),
                                         Mail("10", "Gem", "-1000000")};
    const auto plan = csMailClaim::PlanClaimAll(mails);
    // Read or not; a count of no number goes for nothing, one out of range stays.
    EXPECT_EQ(plan.numbers, (std::vector<std::string>{"1", "2", "5", "6", "C7", "8", "9"}));
    // Two mails of 2000000000 together exceed 32 bits, so the sums need a wider type.
    EXPECT_EQ(plan.sums.at("Gold"), 4000000000);
    EXPECT_EQ(plan.sums.at("Gem"), 5);
    EXPECT_EQ(plan.sums.at("Memory_Chip"), 3);
    EXPECT_EQ(plan.sums.at("Ticket_GetRandomHero"), 0);
    // The same hero mailed twice is listed twice, because each mail is worth a copy of its own.
    EXPECT_EQ(plan.heroes, (std::vector<std::string>{"Hero_01", "Hero_01"}));
}

TEST_F(csMailClaimTest, AMailedHeroTakesItsLevelOrACopyOrPaysChips) {
    // Hero_43 is an SS of limit "L": top level 80 and the grade's level-plus counter.
    Wallet().SetItemCount("Class_SS_MaxLevelPlus", BigAmount(5));
    // "MAX" resolves to the hero's own top level, here 80 + 5.
    EXPECT_EQ(csRewardRules::HeroGet("Hero_43", "MAX"), "Hero");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_43", "Level"), "85");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_43", "State"), "HousePopup");
    EXPECT_EQ(Value("CurrentHp_Hero_43"), "100");
    // A level above the hero's top is cut down to it: 200 becomes 30.
    EXPECT_EQ(csRewardRules::HeroGet("Hero_01", "200"), "Hero");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "Level"), "30");

    // Hero_01 (C, grade max 5) takes 15 copies from no upgrades; then it is full.
    Roster().SetHeroInfo("Hero_01", "Level", "3");
    Roster().SetHeroInfo("Hero_01", "HeroCount", "14");
    EXPECT_EQ(csRewardRules::HeroGet("Hero_01", "1"), "Hero");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "HeroCount"), "15");
    EXPECT_FALSE(csRewardRules::IsEnableGetHero("Hero_01"));
    // The empty result means no copy was taken, and the count stays at 15. The level is still
    // raised to the mailed 9, so a full hero does not leave the mail without effect.
    EXPECT_EQ(csRewardRules::HeroGet("Hero_01", "9"), "");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "HeroCount"), "15");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_01", "Level"), "9");
    // The same 20 chips that the refund table gives for an SS of limit "LR".
    EXPECT_EQ(csRewardRules::HeroRefundChipCount("Hero_44"), 20);
}

TEST_F(csMailClaimTest, AClaimIsCheckedBeforeAnythingIsGiven) {
    struct Case {
        const char* name;
        csRecord mail;
        Refusal refusal;
    };
    // A claim of a single mail turns a read one away, unlike the claim-all plan. Chests go in
    // whole or not at all: five into four slots is NoRoom, not four and a remainder. A word
    // outside the vocabulary is let through, but a package name has to match exactly, and "draon"
    // is the spelling that is accepted.
    const Case cases[] = {
        {"read", Mail("1", "Gold", "5", "", "Y"), Refusal::Nothing},
        {"notice", Mail("1", "NOTICE"), Refusal::Nothing},
        {"random item of no grade", Mail("1", "RandomItem", "1", ""), Refusal::Nothing},
        {"gold", Mail("1", "Gold", "5"), Refusal::None},
        {"gold of no number", Mail("1", "Gold", "five"), Refusal::Broken},
        {"unknown hero", Mail("1", "Hero", "1", "Hero_999"), Refusal::Broken},
        {"unknown item", Mail("1", "Item", "1", "Item_Type_999"), Refusal::Broken},
        {"four chests in four slots", Mail("1", "ItemBox", "4", "C"), Refusal::None},
        {"five chests in four slots", Mail("1", "ItemBox", "5", "C"), Refusal::NoRoom},
        {"a word outside the vocabulary", Mail("1", "RandomHero"), Refusal::None},
        {"a mailed package", Mail("1", "vozuvored_package_month"), Refusal::None},
        {"the dragon item package", Mail("1", "vozuvored_package_draon_item"), Refusal::None},
        {"a package of another spelling", Mail("1", "vozuvored_package_dragon_item"), Refusal::NoProduct},
        {"a package no mail carries", Mail("1", "vozuvored_video_buff_5000"), Refusal::NoProduct},
    };
    for (const Case& c : cases)
        EXPECT_EQ(csMailClaim::CheckClaim(c.mail), c.refusal) << c.name;
    // Switched off only after the table, because the chest rows above need the scene to be
    // present.
    scenes.chestScene = false;
    EXPECT_EQ(csMailClaim::CheckClaim(Mail("1", "ItemBox", "1", "C")), Refusal::NoScene);
}

TEST_F(csMailClaimTest, AMailCountIsAnAmountInRangeOrTheMailIsRefused) {
    // A count that is a number beyond what a reward carries keeps its mail; one that is no number
    // is the broken mail, which goes for nothing.
    const std::tuple<const char*, const char*, Refusal> cases[] = {
        {"Gold", "-1000000", Refusal::OutOfRange},
        {"Gem", "99999999999999999999999999999999", Refusal::OutOfRange},
        {"Gem", "2147483648", Refusal::OutOfRange},
        {"Gem", "2147483647", Refusal::None},
        {"Gem", "0", Refusal::None},
        {"Gem", " 12 ", Refusal::None},
        {"Honor", "NaN", Refusal::Broken},
        {"Honor", "1e308", Refusal::Broken},
        {"RainBow", "0x10", Refusal::Broken},
        {"Gold", "", Refusal::Broken},
        {"Gold", "12.5", Refusal::Broken},
        {"Memory_Chip", "-3", Refusal::OutOfRange},
        {"Ticket_GetRandomHero", "-1", Refusal::OutOfRange},
        {"DungeonTicket", "-2", Refusal::OutOfRange},
        {"ItemBox", "-4", Refusal::OutOfRange},
        {"Memory_Hero", "x", Refusal::Broken},
    };
    // Each kind gets a hero key as its description, so the Memory_Hero row names a hero and is
    // refused for its count.
    for (const auto& [item, count, refusal] : cases)
        EXPECT_EQ(csMailClaim::CheckClaim(Mail("1", item, count, "Hero_47")), refusal)
            << item << " " << count;
}

TEST_F(csMailClaimTest, GrantsByTheVocabulary) {
    auto grant = [](const csRecord& mail) { return csMailClaim::GrantMail(mail); };
    grant(Mail("1", "DungeonTicket", "2"));
    // Nothing was stored before, so the starting three tickets plus two make five.
    EXPECT_EQ(Value("DungeonTicketCount"), "Count_5");
    grant(Mail("1", "Memory_Hero", "3", "Hero_47"));
    // The copies go to a counter named after the hero, not to one named after the item word.
    EXPECT_EQ(Wallet().GetItemCount("Memory_Hero_47").ToString(), "3");
    const auto chests = grant(Mail("1", "ItemBox", "2", "D_B"));
    // A mail of two chests files them one by one, each with the number, name and waiting time that
    // ChestFilingOf gives for D_B.
    EXPECT_EQ(scenes.filed, (std::vector<std::string>{"D_B 10 Blue wait", "D_B 10 Blue wait"}));
    EXPECT_EQ(chests.overlayType, "ItemBox");
    // For chests this field carries the grade and not a quantity.
    EXPECT_EQ(chests.overlayCount, "D_B");
    const auto item = grant(Mail("1", "Item", "1", "Item_Type_01"));
    EXPECT_EQ(csItemInfoManager::GetInstance()->GetItemCount(csItemInfoManager::ItemState_Battle), 1);
    EXPECT_EQ(item.overlayKey, "Item_Type_01");
    grant(Mail("1", "Gem", "12"));
    EXPECT_EQ(Cash(links::CashWallet::CashStateType_GEM), "12");
}

TEST_F(csMailClaimTest, EveryGiftOfTheSecondNewPlayerBoardCanBeClaimed) {
    std::vector<std::string> items;
    // Neighbouring arguments can give the same key, so some keys are checked twice; a check grants
    // nothing, so that does no harm.
    for (int a = 3; a <= 38; ++a)
        items.push_back(csDailyRewards::SecondBoardItemKey(a));
    // The same range that the board's gift 5 draws from.
    for (int number = 91; number <= 102; ++number)
        items.push_back("Item_Type_" + std::to_string(number));
    for (const auto& key : items)
        EXPECT_EQ(csMailClaim::CheckClaim(Mail("1", "Item", "1", key)), Refusal::None) << key;
    for (int number = 59; number <= 84; ++number) {
        const std::string key = "Hero_" + std::to_string(number);
        EXPECT_EQ(csMailClaim::CheckClaim(Mail("1", "Hero", "1", key)), Refusal::None) << key;
    }

    // Types the earlier tables lacked: a keepsake of the board's gift 2 and a hero of its gift 3.
    const std::string item = csDailyRewards::SecondBoardItemKey(14);
    // Fixes which item the rest of the test is about, so a change in the mapping is reported here
    // first.
    ASSERT_EQ(item, "Item_Type_42");
    EXPECT_EQ(csMailClaim::GrantMail(Mail("1", "Item", "1", item)).overlayKey, item);
    const auto owned =
        csItemInfoManager::GetInstance()->GetItemList(csItemInfoManager::ItemState_Battle, false);
    // Exactly one item is owned although many mails were checked above, which shows that
    // CheckClaim itself adds nothing.
    ASSERT_EQ(owned.size(), 1u);
    const std::string* key = owned.front()->Find("Key");
    ASSERT_NE(key, nullptr);
    EXPECT_EQ(*key, item);
    csMailClaim::GrantMail(Mail("2", "Hero", "1", "Hero_61"));
    EXPECT_TRUE(Roster().HaveHeroState("Hero_61"));
}

} // namespace
