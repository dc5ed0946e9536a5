/*
 * Drives the black market and the random pack popups through their real buttons. Opening the
 * market compares the stored start time with the clock and either keeps the stock or draws a new
 * one, so the tests steer it by setting those two. A purchase goes through a slot's button and a
 * confirmation popup, and marks the slot as sold in the player's values. The pack tests cover
 * which cards are shown and when the popup may close.
 */
#include "items/csPopup_BlackMarket.h"

#include "ShopTestSupport.h"
#include "items/csPopup_RandomPack.h"

namespace shop_test {
namespace {

class BlackMarketTest : public ShopTest {
protected:
    /// Opens after the last stock ran out, so the show draws a new one.
    csPopup_BlackMarket* OpenNewStock() {
        // With the clock at 100000, a start at 1 lies far more than 5400 seconds back, so the
        // stock counts as ended.
        SetValue("BlackStartServerTime", "Time_1");
        return Open();
    }
    csPopup_BlackMarket* Open() {
        popups->ShowPopup_BlackMarket();
        Run(0.1f);
        return Top<csPopup_BlackMarket>();
    }
    void Buy(csPopup_BlackMarket* market, int slot) {
        // The first press opens the confirmation, which is then the top popup, so the second press
        // must look up the top again instead of using the market.
        Press(market, "Slots/Slot_" + std::to_string(slot) + "/Button_Buy");
        Press(Top<csPopupBase>(), "Button_Yes");
    }
};

TEST_F(BlackMarketTest, AShowAfterTheStockRanOutDrawsANewOneAndStartsItsClock) {
    // Draws: badges r=2, gems r=7, then the goods of slots 0 to 2.
    engine.random().scriptInts({2, 7, 0, 6, 5});
    auto* market = OpenNewStock();
    ASSERT_NE(market, nullptr);
    // The draw of 2 gives 9000 badges and, in a later test, 0 gives 3000. For gems 7 gives 80 and
    // 1 gives 20.
    EXPECT_EQ(Value("Black_Honor_Count"), "Count_9000");
    EXPECT_EQ(Value("Black_Gem_Count"), "Count_80");
    EXPECT_EQ(Value("Black_Box_Type_0"), "Devil");
    EXPECT_EQ(Value("Black_Box_Type_1"), "Angel");
    EXPECT_EQ(Value("Black_Box_Type_2"), "Devil");
    EXPECT_EQ(Value("BlackStartServerTime"), "Time_100000");
    // The rates are 3000 badges for one rainbow gem, and 50 badges for each gem.
    EXPECT_EQ(Text(market, "Slots/Slot_3/Name"), "3") << "9000 badges give 3 rainbow gems";
    EXPECT_EQ(Text(market, "Slots/Slot_4/Name"), "4000") << "80 gems give 4000 badges";
    EXPECT_EQ(Text(market, "Slots/Slot_0/Price"), "15");
    EXPECT_EQ(Text(market, "Slots/Slot_1/Price"), "60");
    // The full run of 5400 seconds.
    EXPECT_EQ(market->mTimeLabel->text, "01:30:00");
}

TEST_F(BlackMarketTest, TheExchangesPayOncePerStock) {
    // Only the two exchange draws are scripted, since the chest slots play no part here.
    engine.random().scriptInts({2, 7});
    auto* market = OpenNewStock();
    Give(Cash::CashStateType_BADGE, 9000);
    Give(Cash::CashStateType_GEM, 80);
    Buy(market, 3);
    EXPECT_EQ(Amount(Cash::CashStateType_BADGE), 0);
    EXPECT_EQ(Amount(Cash::CashStateType_RAINBOW_GEM), 3);
    EXPECT_EQ(Value("BlackMarket_Slot_3"), "Y");
    EXPECT_TRUE(Shown(market, "Slots/Slot_3/SoldOut"));
    Buy(market, 4);
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 0);
    EXPECT_EQ(Amount(Cash::CashStateType_BADGE), 4000);
    // A bought slot confirmed again takes nothing.
    market->mBuyIndex = 4;
    Give(Cash::CashStateType_GEM, 80);
    // Calls the confirm step directly, past the slot's button, so the sold mark itself has to stop
    // the payment.
    market->Listener("ItemBuyYes");
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 80);
}

TEST_F(BlackMarketTest, TooFewBadgesOrGemsTakeNothing) {
    // These draws ask for 3000 badges and 20 gems; the balances below are each one short.
    engine.random().scriptInts({0, 1});
    auto* market = OpenNewStock();
    Give(Cash::CashStateType_BADGE, 2999);
    Buy(market, 3);
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_128"));
    EXPECT_EQ(Amount(Cash::CashStateType_BADGE), 2999);
    Give(Cash::CashStateType_GEM, 19);
    Buy(market, 4);
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_127"));
    // A refused purchase must leave the slot for sale.
    EXPECT_EQ(Value("BlackMarket_Slot_4"), "N");
}

TEST_F(BlackMarketTest, AChestSlotOpensItsChestForRainbowGems) {
    engine.random().scriptInts({0, 1, 0, 6, 0});
    auto* market = OpenNewStock();
    // One short of the 15 that slot 0 costs.
    Give(Cash::CashStateType_RAINBOW_GEM, 14);
    Buy(market, 0);
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_371"));
    Give(Cash::CashStateType_RAINBOW_GEM, 100);
    // With no chest slot open the purchase is refused before payment, so the 100 gems stay. Once
    // four are open the same slot takes 60 and leaves 40.
    SetValue("OpenHeroItemButtonSlotCount", "Count_0");
    Buy(market, 1);
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_122"));
    EXPECT_EQ(Amount(Cash::CashStateType_RAINBOW_GEM), 100);
    SetValue("OpenHeroItemButtonSlotCount", "Count_4");
    Buy(market, 1);
    EXPECT_EQ(Amount(Cash::CashStateType_RAINBOW_GEM), 40);
    EXPECT_EQ(Value("BlackMarket_Slot_1"), "Y");
    EXPECT_EQ(popups->StackNames().back(), "Popup_ChestOpen");
}

TEST_F(BlackMarketTest, AStockEndsAfter5400SecondsOrForTenGems) {
    engine.random().scriptInts({0, 1, 0, 0, 0});
    auto* market = OpenNewStock();
    // Marks a slot as sold by hand. A new stock sets it back to "N", so this mark tells a restock
    // from a mere reopening.
    SetValue("BlackMarket_Slot_0", "Y");
    Give(Cash::CashStateType_GEM, 9);
    Press(market, "Buttons/Button_Reset");
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_127"));
    EXPECT_EQ(Value("BlackMarket_Slot_0"), "Y");
    Give(Cash::CashStateType_GEM, 10);
    Press(market, "Buttons/Button_Reset");
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 0);
    EXPECT_EQ(Value("BlackMarket_Slot_0"), "N");
    // The market is closed first so that the next Open goes through a fresh show, where the age of
    // the stock is checked.
    market->CloseObject();
    Run(0.1f);

    SetValue("BlackMarket_Slot_2", "Y");
    // One second before the end the stock and its sold marks are kept; at exactly 5400 seconds a
    // new one is drawn.
    Clock(100000 + 5399);
    market = Open();
    EXPECT_EQ(Value("BlackMarket_Slot_2"), "Y") << "the stock still runs";
    EXPECT_EQ(market->mTimeLabel->text, "00:00:01");
    market->CloseObject();
    Run(0.1f);
    Clock(100000 + 5400);
    market = Open();
    EXPECT_EQ(Value("BlackMarket_Slot_2"), "N") << "a new stock";
    // The new stock counts from the moment of the show, 100000 + 5400.
    EXPECT_EQ(Value("BlackStartServerTime"), "Time_105400");
}

TEST_F(BlackMarketTest, AStartLaterThanTheClockRestartsTheCountWithoutARestock) {
    SetValue("Black_Honor_Count", "Count_3000");
    SetValue("BlackMarket_Slot_3", "Y");
    // This start lies 100000 seconds ahead of the clock. The sold mark survives, and the count
    // shows its full length instead of a longer time.
    SetValue("BlackStartServerTime", "Time_200000");
    auto* market = Open();
    EXPECT_EQ(Value("BlackMarket_Slot_3"), "Y");
    EXPECT_EQ(market->mTimeLabel->text, "01:30:00");
}

class RandomPackTest : public ShopTest {};

TEST_F(RandomPackTest, ShowsOneCardARecordAndClosesOnlyAfterItsOpening) {
    csStringMaps records;
    for (int i = 0; i < 6; ++i) {
        Raradivav::JSON::StringMap record;
        // Only the second record is an item; its key decides whether the card shows its hero part
        // or its item part.
        record.Set("Key", i == 1 ? "Item_Type_24" : "Hero_3" + std::to_string(i));
        record.Set("Name", "Name_" + std::to_string(i));
        record.Set("Class", "S");
        record.Set("Icon", "Icon_" + std::to_string(i));
        record.Set("SlotIcon", "Slot_" + std::to_string(i));
        records.push_back(record);
    }
    popups->ShowPopup_RandomPack(records, true);
    // A single step, so the opening is still running when the first close is tried.
    engine.step(0.05f);
    auto* pack = Top<csPopup_RandomPack>();
    ASSERT_NE(pack, nullptr);
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(Shown(pack, "Cards/Card_" + std::to_string(i))) << i;
    EXPECT_TRUE(Shown(pack, "Cards/Card_0/Hero_Type"));
    EXPECT_FALSE(Shown(pack, "Cards/Card_1/Hero_Type"));
    EXPECT_EQ(Text(pack, "Cards/Card_1/Item_Type/Ranck_Base/Ranck_Text"), "S");
    EXPECT_EQ(pack->gameObject()->find("Cards/Card_1/Item_Type")->getComponent<eng::Image>()->sprite,
              "Item_Bg_S");

    // Closing too early only shows a message, and a second try does not force it. After 1.1 more
    // seconds the opening has ended and the same call works.
    pack->ButtonActionClose();
    EXPECT_EQ(Toast(), LO::String("Text_1_663"));
    pack->ButtonActionClose();
    EXPECT_EQ(popups->StackNames().back(), "Popup_RandomPack") << "not before the opening ended";
    Run(1.1f);
    pack->ButtonActionClose();
    Run(0.1f);
    EXPECT_TRUE(popups->StackNames().empty());
}

TEST_F(RandomPackTest, AShortListHidesTheCardsLeft) {
    Raradivav::JSON::StringMap hero;
    // Only the key is set; the card must still appear when the other fields are missing.
    hero.Set("Key", "Hero_36");
    popups->ShowPopup_RandomPack({hero}, false);
    engine.step(0.05f);
    auto* pack = Top<csPopup_RandomPack>();
    EXPECT_TRUE(Shown(pack, "Cards/Card_0"));
    // One record fills one card, so the second must be hidden and not left with its template
    // content.
    EXPECT_FALSE(Shown(pack, "Cards/Card_1"));
}

} // namespace
} // namespace shop_test
