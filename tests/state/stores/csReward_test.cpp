/*
 * Checks how a csReward is paid from and granted to the wallet, and how product rows are parsed
 * into rewards. Rewards built with csReward::Of carry the game's own wide amounts, while those
 * built from four strings follow the mail's narrower range and set of types. In both forms a
 * refused reward leaves the balance as it was, so most checks read the wallet after each call.
 */
#include "state/stores/csReward.h"

#include <gtest/gtest.h>

#include <tuple>

#include "state/stores/csProductTable.h"
#include "tests/state/StoreTestSupport.h"

namespace {

using store_test::StoreTest;
using Kind = links::CashWallet::CashStateType;

class csRewardTest : public StoreTest {};

TEST_F(csRewardTest, APriceIsTakenWholeOrNotAtAll) {
    Wallet().SetItemCount_Cash(Kind::CashStateType_GEM, BigAmount(100));
    Wallet().SetItemCount("Memory_Hero_47", BigAmount(3));
    // The rows share one wallet and run in order. Too much, a negative amount and a non-number
    // leave the 100 alone; then 40 leaves 60, 60 leaves 0, and a price of 0 is still paid from the
    // empty balance.
    const std::tuple<csReward, bool, const char*> cases[] = {
        {{"Gem", "", "101", ""}, false, "100"}, {{"Gem", "", "-5", ""}, false, "100"},
        {{"Gem", "", "ten", ""}, false, "100"}, {{"Gem", "", "40", ""}, true, "60"},
        {{"Gem", "", "60", ""}, true, "0"},     {{"Gem", "", "0", ""}, true, "0"},
    };
    for (const auto& [price, paid, left] : cases) {
        EXPECT_EQ(price.Pay(), paid) << price.Describe();
        EXPECT_EQ(Wallet().GetItemCount_Cash(Kind::CashStateType_GEM).ToString(), left) << price.Describe();
    }
    // The wallet key joins "Memory_" and the hero's key. Four is more than the three held, so
    // nothing is taken, and the next line can still pay three.
    EXPECT_FALSE((csReward{"Memory_Hero", "Hero_47", "4", ""}.Pay()));
    EXPECT_TRUE((csReward{"Memory_Hero", "Hero_47", "3", ""}.Pay()));
    EXPECT_EQ(Wallet().GetItemCount("Memory_Hero_47").ToString(), "0");
}

// Gold in this game grows beyond 32 bits: the game's own grants and prices carry it whole,
// while a mail's count stays held to the mail's range and its vocabulary.
TEST_F(csRewardTest, TheGamesOwnAmountsAreWideAndAMailsAreNot) {
    // This is 5 x 10^18, far beyond 32 bits but still within a signed 64-bit integer.
    const BigAmount big = BigAmount(5000000000LL) * BigAmount(1000000000LL);
    const csReward gold = csReward::Of("Gold", big);
    EXPECT_EQ(gold.Check(), csReward::Refusal::None);
    gold.Grant();
    EXPECT_EQ(Wallet().GetItemCount_Cash(Kind::CashStateType_GOLD), big);
    // Granted gold is also added to a running total under its own key.
    EXPECT_EQ(Wallet().GetItemCount("PLAYER_GOLD_ADD_TOTAL"), big);
    EXPECT_FALSE((csReward::Of("Gold", big + BigAmount(1)).Pay()));
    EXPECT_TRUE((csReward::Of("Gold", big - BigAmount(7)).Pay()));
    EXPECT_EQ(Wallet().GetItemCount_Cash(Kind::CashStateType_GOLD), BigAmount(7));

    EXPECT_EQ(csReward::Of("Gem", -1).Check(), csReward::Refusal::OutOfRange);
    EXPECT_FALSE(csReward::Of("Gem", -1).Pay());
    // The amount accepted above is refused when it comes as text in the mail's form, so the way a
    // reward is built decides its range.
    EXPECT_EQ((csReward{"Gold", "", big.ToString(), ""}.Check()), csReward::Refusal::OutOfRange);
    EXPECT_EQ(csReward::Of("Counter", 1).Check(), csReward::Refusal::Broken) << "a counter needs its key";

    // Three billion is past the signed 32-bit limit of 2,147,483,647, so a narrowed count would
    // show up in the balances below.
    csReward::Of("Mileage", 3000000000LL).Grant();
    csReward::Of("Counter", 3000000000LL, "ShopFreeBox").Grant();
    EXPECT_EQ(Wallet().GetItemCount_Cash(Kind::CashStateType_Mileage), BigAmount(3000000000LL));
    EXPECT_EQ(Wallet().GetItemCount("ShopFreeBox"), BigAmount(3000000000LL));
    EXPECT_TRUE(csReward::Of("Counter", 1, "ShopFreeBox").Pay());
    EXPECT_EQ(Wallet().GetItemCount("ShopFreeBox"), BigAmount(2999999999LL));
    // A mail names no player data key and no store currency.
    (csReward{"Counter", "ShopFreeBox", "5", ""}).Grant();
    (csReward{"Mileage", "", "5", ""}).Grant();
    EXPECT_EQ(Wallet().GetItemCount("ShopFreeBox"), BigAmount(2999999999LL));
    EXPECT_EQ(Wallet().GetItemCount_Cash(Kind::CashStateType_Mileage), BigAmount(3000000000LL));
}

TEST_F(csRewardTest, EveryProductRowReadsAndTheMailCarriesTheShopsSpelling) {
    const auto& products = csProductTable::All();
    EXPECT_EQ(products.size(), 29u) << "a row that cannot be read is left out";
    int mailable = 0;
    for (const csProduct& product : products)
        mailable += product.mailable;
    EXPECT_EQ(mailable, 27);
    // The id's odd spelling is the real key and is matched exactly. Correcting it in the table
    // would break this lookup and the mails that carry it.
    ASSERT_NE(csProductTable::Find("vozuvored_package_draon_item"), nullptr);
    EXPECT_TRUE(csProductTable::Find("vozuvored_package_draon_item")->mailable);
    EXPECT_EQ(csProductTable::Find("vozuvored_package_dragon_item"), nullptr);
    // The page has as many entries as were asked for, placed by slot, so a slot without a product
    // stays as an empty string and does not shift the others.
    const auto gemPage = csProductTable::OnPage("Gem", 9);
    EXPECT_EQ(gemPage[0], "vozuvored_inapp_5500_bonus");
    EXPECT_EQ(gemPage[4], "vozuvored_inapp_5500");
    EXPECT_EQ(gemPage[7], "vozuvored_inapp_95000");
    EXPECT_EQ(gemPage[8], "") << "no row names the ninth slot";
    std::vector<csReward> rewards;
    // The parts are type, key, count and level. The key may be left empty, as in "Gem::5", and
    // later parts left off, as in the flag.
    EXPECT_TRUE(csProductTable::ParseRewards("Gem::5;Flag:EventSlot_4;HeroMail:Hero_77:1:85", rewards));
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_EQ(rewards[2].Describe(), "HeroMail Hero_77 x1 level 85");
    // An empty entry between two semicolons fails the whole text, and so does an entry with five
    // parts.
    EXPECT_FALSE(csProductTable::ParseRewards("Gem::5;;Flag:x", rewards));
    EXPECT_FALSE(csProductTable::ParseRewards("a:b:c:d:e", rewards));
}

} // namespace
