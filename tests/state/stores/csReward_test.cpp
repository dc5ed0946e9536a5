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
    Wallet().SetItemCount("Memory_Hero_47", std::string("3"));
    const std::tuple<csReward, bool, const char*> cases[] = {
        {{"Gem", "", "101", ""}, false, "100"}, {{"Gem", "", "-5", ""}, false, "100"},
        {{"Gem", "", "ten", ""}, false, "100"}, {{"Gem", "", "40", ""}, true, "60"},
        {{"Gem", "", "60", ""}, true, "0"},     {{"Gem", "", "0", ""}, true, "0"},
    };
    for (const auto& [price, paid, left] : cases) {
        EXPECT_EQ(price.Pay(), paid) << price.Describe();
        EXPECT_EQ(Wallet().GetItemCount_Cash(Kind::CashStateType_GEM).ToString(), left) << price.Describe();
    }
    EXPECT_FALSE((csReward{"Memory_Hero", "Hero_47", "4", ""}.Pay()));
    EXPECT_TRUE((csReward{"Memory_Hero", "Hero_47", "3", ""}.Pay()));
    EXPECT_EQ(Wallet().GetItemCount("Memory_Hero_47").ToString(), "0");
}

TEST_F(csRewardTest, EveryProductRowReadsAndTheMailCarriesTheShopsSpelling) {
    const auto& products = csProductTable::All();
    EXPECT_EQ(products.size(), 29u) << "a row that cannot be read is left out";
    int mailable = 0;
    for (const csProduct& product : products)
        mailable += product.mailable;
    EXPECT_EQ(mailable, 27);
    ASSERT_NE(csProductTable::Find("vozuvored_package_draon_item"), nullptr);
    EXPECT_TRUE(csProductTable::Find("vozuvored_package_draon_item")->mailable);
    EXPECT_EQ(csProductTable::Find("vozuvored_package_dragon_item"), nullptr);
    const auto gemPage = csProductTable::OnPage("Gem", 9);
    EXPECT_EQ(gemPage[0], "vozuvored_inapp_5500_bonus");
    EXPECT_EQ(gemPage[4], "vozuvored_inapp_5500");
    EXPECT_EQ(gemPage[7], "vozuvored_inapp_95000");
    EXPECT_EQ(gemPage[8], "") << "no row names the ninth slot";
    std::vector<csReward> rewards;
    EXPECT_TRUE(csProductTable::ParseRewards("Gem::5;Flag:EventSlot_4;HeroMail:Hero_77:1:85", rewards));
    ASSERT_EQ(rewards.size(), 3u);
    EXPECT_EQ(rewards[2].Describe(), "HeroMail Hero_77 x1 level 85");
    EXPECT_FALSE(csProductTable::ParseRewards("Gem::5;;Flag:x", rewards));
    EXPECT_FALSE(csProductTable::ParseRewards("a:b:c:d:e", rewards));
}

} // namespace
