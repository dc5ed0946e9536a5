/*
 * Opens the shop popup in a running engine, presses its buttons by widget path and checks what the
 * player would notice: stored values, currency, toasts, popups and requests to the store. A test
 * first puts the player's state in place, opens the shop on a tab, acts, and steps the engine so
 * that delayed results such as a store confirmation can arrive before it reads them. Some tests
 * call a page's button method directly, which reaches the handler whatever is drawn on top. The
 * shop, its pages, the popup stack and the singleton managers share the player's data, so a value
 * set through a manager decides what the next press does.
 */
#include "items/csPopup_Shop.h"

#include "ShopTestSupport.h"
#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopup_Indicator.h"
#include "engine/PlatformStore.h"
#include "items/csPopup_Shop_Box.h"
#include "items/csPopup_Shop_Incentive.h"
#include "items/csPopup_Shop_Package.h"
#include "items/csPopup_Shop_Rotation.h"
#include "items/csShopRules.h"
#include "state/platform/csADXManager.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"

namespace shop_test {
namespace {

// Adds the shop's own shortcuts to the shared fixture. The pointers these helpers hand out belong
// to the open popup, so a test that closes the shop has to fetch them again.
class ShopScreenTest : public ShopTest {
protected:
    // Steps the engine once after the request and then takes the popup on top, so the shop must be
    // the topmost one by then. The extra text goes to the shop unchanged; the incentive tab uses
    // it to choose its scroll position.
    csPopup_Shop* Open(int tab, const std::string& extra = "") {
        popups->ShowPopup_Shop(tab, extra);
        Run(0.1f);
        return Top<csPopup_Shop>();
    }
    // The tab number is an index into the shop's page list: 0 package, 1 gem, 2 box, 3 incentive.
    // Page type and index have to match, since callers use the result without a null check.
    template <class Page> Page* PageOf(csPopup_Shop* shop, int tab) {
        return shop->mTabObjectContainer[tab]->getComponent<Page>();
    }
    // Works only while a question is open, because it presses the button inside the ask dialog.
    void Yes(csPopup_Shop* shop) { Press(shop, "Ask/Answers/Button_Yes"); }
    bool Indicating(csPopup_Shop* shop) { return shop->mIndicator->gameObject()->activeSelf(); }
    // The random hero packages draw from every hero of the grade, whatever its kind.
    static std::vector<std::string> HeroesOfGrade(const std::string& grade) {
        std::vector<std::string> heroes;
        const auto* rows = csTableInfoManager::GetInstance()->GetTableDataContainer(
            csTableInfoManager::TABLEKEY_TableSoldier);
        // A row without a Class cell is skipped. The keys keep the table's order and their full
        // form, such as Hero_30.
        for (const auto& key : rows->Keys())
            if (const std::string* cell = rows->Find(key)->Find("Class"); cell && *cell == grade)
                heroes.push_back(key);
        return heroes;
    }
};

TEST_F(ShopScreenTest, TheTownsShopButtonsOpenTheShopOverItsStandIn) {
    auto* shop = Open(csPopup_Shop::TabType_Package);
    ASSERT_NE(shop, nullptr);
    EXPECT_EQ(popups->StackNames(), std::vector<std::string>{"Popup_Shop"});
    EXPECT_TRUE(Shown(shop, "Pages/Page_Package"));
    EXPECT_FALSE(Shown(shop, "Pages/Page_Gem"));
    EXPECT_EQ(shop->mTabBtnContainer[0]->sprite, "Ui_Button_List_Popup_able");
    EXPECT_EQ(shop->mTabBtnContainer[1]->sprite, "Ui_Button_List_Popup_Unable");
    // Switching by the tab button must hide the old page as well as show the new one; checking
    // just the new page would miss two pages lying over each other.
    Press(shop, "Tabs/Button_Tab_Box");
    EXPECT_TRUE(Shown(shop, "Pages/Page_Box"));
    EXPECT_FALSE(Shown(shop, "Pages/Page_Package"));
    EXPECT_TRUE(Shown(shop, "Left/Rotation"));
}

// Each offer shows the price of the product the product table places in its slot.
TEST_F(ShopScreenTest, ThePackageOffersShowThePricesOfTheirTablesProducts) {
    auto* shop = Open(csPopup_Shop::TabType_Package);
    // The two random hero offers show a store price, while the month offer shows the word Purchase
    // in that place.
    const std::pair<const char*, const char*> cases[] = {
        {"Offer_Random_S", "$1.99"}, {"Offer_Random_SS3", "$1.99"}, {"Offer_Month", "Purchase"}};
    for (const auto& [offer, price] : cases)
        EXPECT_EQ(Text(shop, std::string("Pages/Page_Package/Content/") + offer + "/Get_Button/Number_Text"),
                  price)
            << offer;
}

TEST_F(ShopScreenTest, TheIncentiveTabOffersThePackageUntilItIsGrantedThenTheRotation) {
    auto* shop = Open(csPopup_Shop::TabType_Incentive);
    EXPECT_TRUE(Shown(shop, "Left/Left_Incentive"));
    EXPECT_FALSE(Shown(shop, "Left/Rotation"));
    EXPECT_EQ(Text(shop, "Left/Left_Incentive/Button_PurchaseIncentive/Price_Text"), "$1.99");
    Press(shop, "Left/Left_Incentive/Button_PurchaseIncentive");
    EXPECT_EQ(engine.platform().store().purchases().back(), "vozuvored_package_incentive");
    // The purchase is recorded at the press, but the grant comes with a later step. Without this
    // run the flag would still be unset and the left panel would not have changed over.
    Run(0.2f);
    EXPECT_EQ(Value("Player_Purchased_Incentive_Package"), "Y");
    EXPECT_FALSE(Shown(shop, "Left/Left_Incentive"));
    EXPECT_TRUE(Shown(shop, "Left/Rotation"));
    EXPECT_FALSE(Indicating(shop)) << "the grant ends the wait";
}

TEST_F(ShopScreenTest, TheExtraTextScrollsOnlyOnTheFirstRefresh) {
    auto* shop = Open(csPopup_Shop::TabType_Incentive, "Incentive_13");
    EXPECT_EQ(shop->mIncentive_ContentRect->anchoredPosition.x, -2846);
    // Moving the content back to 0 makes a second scroll visible: if returning to the tab used the
    // extra text again, x would be -2846 once more.
    shop->mIncentive_ContentRect->anchoredPosition = {0, 0};
    Press(shop, "Tabs/Button_Tab_Gem");
    Press(shop, "Tabs/Button_Tab_Incentive");
    EXPECT_EQ(shop->mIncentive_ContentRect->anchoredPosition.x, 0);
}

TEST_F(ShopScreenTest, TheAskDialogKeepsEmptyCaptionsAndMayHaveNoListener) {
    auto* shop = Open(csPopup_Shop::TabType_Package);
    // Both calls pass an empty listener, so the No press at the end must close the dialog with
    // nobody to tell. The second call's empty captions leave Sure and Never from the first in
    // place, while the message is replaced.
    auto* ask = shop->mSubPopupAsk.get();
    ask->ShowPopup({}, "First?", "Sure", "Never");
    ask->ShowPopup({}, "Second?", "", "");
    EXPECT_EQ(ask->mMessageText->text, "Second?");
    EXPECT_EQ(ask->mPositiveText->text, "Sure");
    EXPECT_EQ(ask->mNegativeText->text, "Never");
    Press(shop, "Ask/Answers/Button_No");
    EXPECT_FALSE(ask->gameObject()->activeSelf());
}

TEST_F(ShopScreenTest, AGemProductIsGrantedOnlyWhenTheStoreConfirms) {
    auto* shop = Open(csPopup_Shop::TabType_Gem);
    EXPECT_EQ(Text(shop, "Pages/Page_Gem/Content/vozuvored_inapp_20000/Price_Base/Number_Text"), "$1.99");
    EXPECT_EQ(Text(shop, "Pages/Page_Gem/Content/vozuvored_inapp_95000/Price_Base/Number_Text"), "Purchase");

    // The queued result answers the next purchase, so the first press is cancelled and the second
    // one, with nothing queued, goes through.
    engine.platform().store().queueResult(eng::StorePurchase::Result::Cancelled, "cancelled");
    Press(shop, "Pages/Page_Gem/Content/vozuvored_inapp_20000");
    Run(0.5f);
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 0);
    EXPECT_EQ(Counter("ShopFreeBox"), 0);
    EXPECT_TRUE(Indicating(shop)) << "a refused purchase sends nothing back";
    // Nothing reports the cancelled purchase to the shop, so the waiting indicator has to end by
    // itself; 20 seconds is long enough for that.
    Run(20);
    EXPECT_FALSE(Indicating(shop));

    Press(shop, "Pages/Page_Gem/Content/vozuvored_inapp_20000");
    Run(0.2f);
    // The confirmed purchase pays both parts at once, 220 gems and one stored free chest. As both
    // were 0 after the cancelled try, these totals come from this purchase alone.
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 220);
    EXPECT_EQ(Counter("ShopFreeBox"), 1);
}

TEST_F(ShopScreenTest, ABoughtBonusOfferStaysHiddenAndTheRowShrinks) {
    auto* shop = Open(csPopup_Shop::TabType_Gem);
    // The width is read before buying, since the row is laid out again once the offer is gone. The
    // later check compares the two widths and does not depend on the size of a single offer.
    const float wide =
        shop->mTabObjectContainer[1]->find("Content")->getComponent<eng::UiRect>()->sizeDelta.x;
    Press(shop, "Pages/Page_Gem/Content/vozuvored_inapp_20000_bonus");
    Run(0.2f);
    EXPECT_FALSE(Shown(shop, "Pages/Page_Gem/Content/vozuvored_inapp_20000_bonus"));
    EXPECT_LT(shop->mTabObjectContainer[1]->find("Content")->getComponent<eng::UiRect>()->sizeDelta.x, wide);
}

TEST_F(ShopScreenTest, SpeedUpsCostTheirGemsAndAnActiveOneRefusesAll) {
    const struct {
        const char* offer;
        int gems;
        const char* time;
        const char* stateKey;
    } cases[] = {{"Offer_SpeedUp_20m", 3, "Time_1200", "HeroSpeedUpState"},
                 {"Offer_SpeedUp_3d", 100, "Time_259200", "HeroSpeedUpState"},
                 {"Offer_SpeedUp_Always", 400, "Time_0", "HeroSpeedUpState_Always"}};
    for (const auto& c : cases) {
        // Both states are cleared because the speed-up bought in the previous round would
        // otherwise still be active and the next offer would be refused.
        SetValue("HeroSpeedUpState", "");
        SetValue("HeroSpeedUpState_Always", "");
        // One gem short must be refused, the exact price accepted. Give sets the balance and does
        // not add to it: for the 3 gem offer, adding would make 2 + 3 = 5 and leave 2 after
        // paying, not the 0 expected below.
        Give(Cash::CashStateType_GEM, c.gems - 1);
        auto* shop = Open(csPopup_Shop::TabType_Package);
        const std::string button = std::string("Pages/Page_Package/Content/") + c.offer + "/Get_Button";
        Press(shop, button);
        EXPECT_EQ(Toast(), LO::UILabelString("Text_1_127")) << c.offer;
        Give(Cash::CashStateType_GEM, c.gems);
        Press(shop, button);
        Yes(shop);
        EXPECT_EQ(Amount(Cash::CashStateType_GEM), 0) << c.offer;
        EXPECT_EQ(Value(c.stateKey), "Y") << c.offer;
        EXPECT_EQ(Value("HeroSpeedUpState"), "Y") << c.offer;
        EXPECT_EQ(Value("HeroSpeedUpTime"), c.time) << c.offer;
        EXPECT_EQ(Value("EventSlot_1"), "Y");
        EXPECT_TRUE(Shown(shop, std::string("Pages/Page_Package/Content/") + c.offer + "/Closed_Cover"));
        // The next round opens a shop of its own, so this one is closed and given a step to go
        // away.
        shop->CloseObject();
        Run(0.1f);
    }
    EXPECT_EQ(Scenes().speedUps, 3);
    // The last round left the unlimited speed-up active. With 500 gems even the dearest offer, at
    // 400, could be paid, so the refusal can come only from the active state, and the balance must
    // stay whole.
    Give(Cash::CashStateType_GEM, 500);
    auto* shop = Open(csPopup_Shop::TabType_Package);
    PageOf<csPopup_Shop_Package>(shop, 0)->ButtonActionSlot_8();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_314"));
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 500);
}

TEST_F(ShopScreenTest, TheAdSpeedUpIsPaidByTheSceneOnlyOnceWatched) {
    auto* shop = Open(csPopup_Shop::TabType_Package);
    auto* page = PageOf<csPopup_Shop_Package>(shop, 0);
    // The ad manager has to exist and have had a step before fill() can deliver an ad; the
    // assertion on fill() stops the test if no request was waiting.
    csADXManager::GetInstance();
    Run(0.1f);
    ASSERT_TRUE(engine.platform().ads().fill());
    Run(0.1f);
    page->ButtonActionVexoAdsSlot_1();
    Yes(shop);
    // The reason for the ad is stored before it plays, so that whoever pays the reward afterwards
    // can tell what was being earned.
    EXPECT_EQ(Value("VexoAddState"), "HeroSpeedUp");
    ASSERT_TRUE(engine.platform().ads().close());
    Run(0.2f);
    EXPECT_EQ(Scenes().adPayments, 0) << "closed early";
    EXPECT_NE(Value("HeroSpeedUpState"), "Y");

    // The pause gives the manager time to be ready for another ad after the first was closed. This
    // time earnReward() comes before close(), and that order alone makes the difference between no
    // payment and one.
    Run(0.5f);
    engine.platform().ads().fill();
    Run(0.1f);
    page->ButtonActionVexoAdsSlot_1();
    Yes(shop);
    ASSERT_TRUE(engine.platform().ads().earnReward());
    engine.platform().ads().close();
    Run(0.2f);
    EXPECT_EQ(Scenes().adPayments, 1);
}

// No ad is filled here, so answering Yes grants the speed-up on the spot. The scene's payment
// count stays 0, which shows that the grant did not take the path of a watched ad.
TEST_F(ShopScreenTest, NoAdReadyGivesTheTwentyMinutesForFree) {
    auto* shop = Open(csPopup_Shop::TabType_Package);
    PageOf<csPopup_Shop_Package>(shop, 0)->ButtonActionVexoAdsSlot_1();
    Yes(shop);
    EXPECT_EQ(Value("HeroSpeedUpState"), "Y");
    EXPECT_EQ(Value("HeroSpeedUpTime"), "Time_1200");
    EXPECT_EQ(Scenes().adPayments, 0);
}

TEST_F(ShopScreenTest, ARandomHeroPackageIsNotSoldWhenEveryHeroIsFull) {
    auto* roster = csPlayerInfoManager::GetInstance();
    // A count of 999 is meant to lie above every hero's capacity, which leaves the draw without a
    // candidate. The shop must then refuse before it asks the store, so the purchase list stays
    // empty.
    for (const auto& hero : HeroesOfGrade("S")) {
        roster->AddHeroInfoDic(
            {{"Key", hero}, {"HeroCount", "999"}, {"HeroUpGradeCount", "0"}, {"State", "Slot"}});
    }
    auto* shop = Open(csPopup_Shop::TabType_Package);
    Press(shop, "Pages/Page_Package/Content/Offer_Random_S/Get_Button");
    std::string expected = LO::UILabelString("Text_1_325");
    if (auto at = expected.find("[VALUE]"); at != std::string::npos) expected.replace(at, 7, "S");
    EXPECT_EQ(Toast(), expected);
    EXPECT_TRUE(engine.platform().store().purchases().empty());

    // Emptying one hero makes it the sole candidate, so the result is certain without scripting
    // the random numbers. The stored key is the bare number 30, while the mail further down names
    // Hero_30.
    roster->SetHeroInfo("Hero_30", "HeroCount", "0");
    Press(shop, "Pages/Page_Package/Content/Offer_Random_S/Get_Button");
    EXPECT_EQ(Value("RandomHeroGetKey"), "30") << "the one hero left is found";
    EXPECT_EQ(engine.platform().store().purchases().back(), "vozuvored_package_rank_s");
    Run(0.2f);
    // Granted by its tag: the picked hero, not a new draw.
    const auto* mails = csDataReadWriteManager::GetInstance()->mInfoJson.GetField("GetLocalMailListJson");
    ASSERT_NE(mails, nullptr);
    EXPECT_NE(mails->ToString().find("Hero_30"), std::string::npos) << mails->ToString();
    EXPECT_EQ(mails->ToString().find("Hero_12"), std::string::npos);
    EXPECT_FALSE(Indicating(shop)) << "the grant ends the wait";
}

TEST_F(ShopScreenTest, TheThreeTimePackagePicksItsHeroAndItem) {
    SetValue("Map_6_1_State", "Y");
    auto* shop = Open(csPopup_Shop::TabType_Package);
    // The first number picks the hero, index 0 among the candidates, and the second the item. Item
    // draws 25 to 27 count as 24, so 26 ends as Item_Type_24.
    engine.random().scriptInts({0, 26});
    Press(shop, "Pages/Page_Package/Content/Offer_Random_SS3/Get_Button");
    EXPECT_EQ(Value("RandomHeroAddHero"), "Hero_3");
    EXPECT_EQ(Value("RandomHero_3_GetKey_0"), "36");
    EXPECT_EQ(Value("RandomHeroGet_Item"), "Item_Type_24");
    EXPECT_EQ(engine.platform().store().purchases().back(), "vozuvored_package_rank_ss3");
    // The grant's reveal is on top now; a second tap inside 3 s does nothing.
    EXPECT_EQ(popups->StackNames().back(), "Popup_RandomPack");
    PageOf<csPopup_Shop_Package>(shop, 0)->ButtonActionSlot_12();
    EXPECT_EQ(engine.platform().store().purchases().size(), 1u);
}

TEST_F(ShopScreenTest, MultiPackagesTakeAnOwnedHeroOnlyWithMoreThanThreeCopiesToGo) {
    SetValue("Map_6_1_State", "Y");
    auto* roster = csPlayerInfoManager::GetInstance();
    const std::vector<std::string> heroes = HeroesOfGrade("SS");
    // With at least two heroes of the grade, finding Hero_43 later is a real choice among full
    // ones.
    ASSERT_GT(heroes.size(), 1u);
    for (const auto& hero : heroes) {
        // Owning cap - 3 copies leaves exactly 3 to go, the highest number that must still be
        // refused.
        const int cap = *csShopRules::CopiesLeft(hero); // not owned yet: the whole capacity
        roster->AddHeroInfoDic({{"Key", hero},
                                {"HeroCount", std::to_string(cap - 3)},
                                {"HeroUpGradeCount", "0"},
                                {"State", "Slot"}});
    }
    auto* shop = Open(csPopup_Shop::TabType_Package);
    Press(shop, "Pages/Page_Package/Content/Offer_Random_SS3/Get_Button");
    std::string full = LO::UILabelString("Text_1_325");
    full.replace(full.find("[VALUE]"), 7, "SS");
    EXPECT_EQ(Toast(), full);
    EXPECT_TRUE(engine.platform().store().purchases().empty());

    // The count goes back to 0 first so that CopiesLeft gives the whole capacity again. Without
    // this it would return 3, and cap - 4 would be -1. The new count leaves 4 copies to go, the
    // lowest number that is accepted.
    roster->SetHeroInfo("Hero_43", "HeroCount", "0");
    const int cap = *csShopRules::CopiesLeft("Hero_43");
    roster->SetHeroInfo("Hero_43", "HeroCount", std::to_string(cap - 4));
    Press(shop, "Pages/Page_Package/Content/Offer_Random_SS3/Get_Button");
    EXPECT_EQ(Value("RandomHero_3_GetKey_0"), "43");
    EXPECT_EQ(engine.platform().store().purchases().back(), "vozuvored_package_rank_ss3");
}

// Map_6_1_State is not set here, unlike in the tests that buy these packages. The cover then
// explains the lock and shows a dash where its small label would otherwise stand.
TEST_F(ShopScreenTest, BeforeStage6_1BothMultiPackagesAreCovered) {
    SetValue("EventSlot_13", "");
    auto* shop = Open(csPopup_Shop::TabType_Package);
    for (const char* offer : {"Offer_Random_SS3", "Offer_Random_SS6"}) {
        const std::string base = std::string("Pages/Page_Package/Content/") + offer;
        EXPECT_TRUE(Shown(shop, base + "/Closed_Cover")) << offer;
        EXPECT_EQ(Text(shop, base + "/Closed_Cover/Complet_Text"), LO::String("Text_1_590"));
        EXPECT_EQ(Text(shop, base + "/Closed_Cover/Done_Base/Get_Text"), "-");
    }
}

TEST_F(ShopScreenTest, TheFreeChestComesEvery8HoursAndNeedsBarRoom) {
    // The period is 8 * 3600 = 28800 seconds and the clock reads 100000. A start 28799 seconds ago
    // leaves one second, so the label begins at 00:00:01 and the first press is still too early.
    SetValue("ShopFreeBoxStartTime", "Time_" + std::to_string(100000 - 28799));
    auto* shop = Open(csPopup_Shop::TabType_Box);
    auto* page = PageOf<csPopup_Shop_Box>(shop, 2);
    EXPECT_EQ(page->mFreeBoxTime->text, "00:00:01");
    Press(shop, "Pages/Page_Box/Buttons/Button_FreeBox");
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_148"));
    Run(1.1f);
    EXPECT_EQ(Value("ShopFreeBoxOpenState"), "End");
    EXPECT_EQ(page->mFreeBoxTime->text, "00:00:00");

    // With no room in the bar the chest must not be used up: the state stays End, so the player
    // can take it once there is room.
    SetValue("OpenHeroItemButtonSlotCount", "Count_0");
    Press(shop, "Pages/Page_Box/Buttons/Button_FreeBox");
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_122"));
    EXPECT_EQ(Value("ShopFreeBoxOpenState"), "End");

    SetValue("OpenHeroItemButtonSlotCount", "Count_4");
    Press(shop, "Pages/Page_Box/Buttons/Button_FreeBox");
    EXPECT_EQ(popups->StackNames().back(), "Popup_ChestOpen");
    EXPECT_EQ(Value("ShopFreeBoxOpenState"), "Ready");
    EXPECT_EQ(Value("ShopFreeBoxStartTime"), "Time_100000");
    EXPECT_EQ(page->mFreeBoxTime->text, "08:00:00") << "the next period starts now";
}

TEST_F(ShopScreenTest, StoredFreeChestsOpenOneATime) {
    auto* shop = Open(csPopup_Shop::TabType_Box);
    Press(shop, "Pages/Page_Box/Buttons/Button_StoredFreeBox");
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_149"));
    // Two stored chests show that a press takes one and leaves the other, with the label following
    // the counter. The press before this, at zero, gives just a toast.
    csCashItemInfoManager::GetInstance()->SetItemCount("ShopFreeBox", BigAmount(2));
    Press(shop, "Pages/Page_Box/Buttons/Button_StoredFreeBox");
    EXPECT_EQ(Counter("ShopFreeBox"), 1);
    EXPECT_EQ(Text(shop, "Pages/Page_Box/FreeBox_Count"), "1");
    EXPECT_EQ(popups->StackNames().back(), "Popup_ChestOpen");
}

TEST_F(ShopScreenTest, FiveDragonChestsADayAt240Gems) {
    // Six chests' worth of gems for five purchases: 1440 - 5 * 240 = 240. The sixth could still be
    // paid, so its refusal is due to the daily count, which runs down to Count_0.
    Give(Cash::CashStateType_GEM, 240 * 6);
    auto* shop = Open(csPopup_Shop::TabType_Box);
    auto* page = PageOf<csPopup_Shop_Box>(shop, 2);
    for (int i = 0; i < 5; ++i) {
        page->ButtonActionDragonBoxBuy();
        Yes(shop);
        // Closes the opened chest together with the shop, so both pointers are stale afterwards
        // and are fetched from a new shop before the next purchase.
        CloseAll();
        Run(0.1f);
        shop = Open(csPopup_Shop::TabType_Box);
        page = PageOf<csPopup_Shop_Box>(shop, 2);
    }
    EXPECT_EQ(Value("DragonBoxBuyCount"), "Count_0");
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 240);
    page->ButtonActionDragonBoxBuy();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_667"));
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 240);
}

TEST_F(ShopScreenTest, TheLaddersExtraGemsNeedThePackageAndTheStep) {
    auto* shop = Open(csPopup_Shop::TabType_Incentive);
    auto* ladder = PageOf<csPopup_Shop_Incentive>(shop, 3);
    // The total is set exactly to the threshold of step 2, so step 2 counts as reached and step 3
    // does not.
    csCashItemInfoManager::GetInstance()->SetItemCount("YearDrovel", BigAmount(ladder->mDrovelList[2]));
    // Without the package, as the button is reachable however it looks.
    ladder->ButtonActionGet_Reward_Addition(2);
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 0);
    EXPECT_EQ(Value("GetIncentiveState_Addtion_2"), "");
    SetValue("Player_Purchased_Incentive_Package", "Y");
    ladder->ButtonActionGet_Reward_Addition(3);
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 0) << "a step not reached";
    ladder->ButtonActionGet_Reward_Addition(2);
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 160);
    EXPECT_EQ(Value("GetIncentiveState_Addtion_2"), "Y");
    ladder->ButtonActionGet_Reward_Addition(2);
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 160) << "once";
}

TEST_F(ShopScreenTest, LadderStepsPayOnceAtTheirThreshold) {
    auto* shop = Open(csPopup_Shop::TabType_Incentive);
    auto* ladder = PageOf<csPopup_Shop_Incentive>(shop, 3);
    // One below the threshold must be refused. Further down the total jumps to the threshold of
    // step 12, which opens steps 1, 6 and 12 together, so they can be claimed out of order.
    csCashItemInfoManager::GetInstance()->SetItemCount("YearDrovel", BigAmount(ladder->mDrovelList[1] - 1));
    Press(shop, "Pages/Page_Incentive/Content/Step_1/Get_Base");
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_213"));
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 0);
    csCashItemInfoManager::GetInstance()->SetItemCount("YearDrovel", BigAmount(ladder->mDrovelList[12]));
    ladder->ButtonActionGet(1);
    ladder->ButtonActionGet(1);
    EXPECT_EQ(Amount(Cash::CashStateType_GEM), 30);
    EXPECT_EQ(Value("GetIncentiveState_1"), "Y");
    ladder->ButtonActionGet(12);
    EXPECT_EQ(Value("GetIncentiveState_12"), "Y");
    EXPECT_EQ(popups->StackNames().back(), "Popup_MessageDefault");
    // Step 12 leaves a message on top; it is closed before the next claim.
    popups->CloseObject(popups->mCurrentShowedObject.get(), true);
    Run(0.1f);
    ladder->ButtonActionGet(6);
    EXPECT_EQ(Scenes().filed, (std::vector<std::string>{"S", "S"}));
    // After claiming 1, 12 and 6 the stored count matches the step claimed last, not the highest
    // step and not the number of claims.
    EXPECT_EQ(Value("GetIncentiveCount"), "Count_6");
}

TEST_F(ShopScreenTest, TheRotationMovesOnOncePerDayAndSellsTheDaysProduct) {
    auto* shop = Open(csPopup_Shop::TabType_Package);
    EXPECT_EQ(Counter("Shop_Rotate_Index"), 1) << "a fresh player starts at 1";
    EXPECT_EQ(csPopup_Shop_Rotation::Get_Rotation_Index(), 1);
    EXPECT_TRUE(Shown(shop, "Left/Rotation/Rotation_1"));
    EXPECT_FALSE(Shown(shop, "Left/Rotation/Rotation_0"));
    Press(shop, "Tabs/Button_Tab_Gem");
    EXPECT_EQ(Counter("Shop_Rotate_Index"), 1) << "once a day";

    // Resetting this flag plays the part of a new day. The next tab press refreshes the shop and
    // moves the counter from 2 to 3, and 3 % 4 = 3 selects the product bought below.
    SetValue("Shop_Rotate_Today_Refresh", "N");
    csCashItemInfoManager::GetInstance()->SetItemCount("Shop_Rotate_Index", BigAmount(2));
    Press(shop, "Tabs/Button_Tab_Box");
    EXPECT_EQ(csPopup_Shop_Rotation::Get_Rotation_Index(), 3);
    Press(shop, "Left/Rotation/Buttons/Button_BuyRotation");
    EXPECT_EQ(engine.platform().store().purchases().back(), "vozuvored_rotation_30000");
    Run(0.2f);
    EXPECT_TRUE(Shown(shop, "Left/Rotation/Purchased_Cover"));
    Press(shop, "Left/Rotation/Buttons/Button_BuyRotation");
    EXPECT_EQ(engine.platform().store().purchases().size(), 1u) << "bought today";
}

// A counter of 0 means not started: reading the index draws a starting value and stores it. The
// index is the counter modulo 4, so a counter of 11 gives 3 and one of 8 gives 0.
TEST_F(ShopScreenTest, AnEmptyRotationCounterBecomes1To11) {
    for (int seed = 0; seed < 20; ++seed) {
        csCashItemInfoManager::GetInstance()->SetItemCount("Shop_Rotate_Index", BigAmount(0));
        engine.random().setSeed(static_cast<std::uint64_t>(seed));
        // This call has to come before the counter is read, as it is what fills it. The second
        // call finds a counter above 0 and must not draw again.
        const int index = csPopup_Shop_Rotation::Get_Rotation_Index();
        const long long counter = Counter("Shop_Rotate_Index");
        EXPECT_GE(counter, 1);
        EXPECT_LE(counter, 11);
        EXPECT_EQ(index, counter % 4);
        EXPECT_EQ(csPopup_Shop_Rotation::Get_Rotation_Index(), index) << "it stays";
    }
}

} // namespace
} // namespace shop_test
