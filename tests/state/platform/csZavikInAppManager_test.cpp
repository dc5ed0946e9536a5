/*
 * Buys products through csZavikInAppManager in a test game and checks what the player ends up
 * with: currency, flags, counters, mails, popups and toasts. DisPatchPurchase grants at once,
 * without asking the store, while BuyProduct goes through the store and answers only after frames
 * have run. Amounts add up within a test, so later checks expect the sum of the purchases before
 * them. Random draws are scripted before the purchase that uses them. The link object records the
 * calls made to the scene and supplies the rotation index; two tests take it away to reach the
 * fallback.
 */
#include "state/platform/csInAppSceneFallback.h"
#include "state/platform/csZavikInAppManager.h"

#include <gtest/gtest.h>

#include "core/popups/csPopupStandIn.h"
#include "core/scene/SceneRoots.h"

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/links/PlatformLinks.h"
#include "engine/Device.h"
#include "engine/Platform.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/state/InAppTestSupport.h"

namespace {

using inapp_test::InAppTest;
using inapp_test::MailLines;
using Kind = links::CashWallet::CashStateType;

// Tail of an expected mail line, as title and text. The leading space lets it be appended straight
// to the contents, such as "ItemBox A x3".
const std::string kPackage = " [Package reward|Your package has arrived. Claim it from your mailbox.]";
const std::string kReward = " [Package reward|Package reward]";

// What one product must leave behind. The rows below fill it by position, so the field order
// matters. Currencies, mails and scene calls are compared whole, so a surplus one fails; flags and
// counters are looked up by the listed keys only, so an extra flag goes unnoticed unless a row
// names it.
struct Grant {
    std::string id;
    long gems = 0, badges = 0, mileage = 0;
    std::vector<std::string> flags;
    std::vector<std::pair<std::string, std::string>> counters;
    std::vector<std::string> mails;
    std::vector<std::string> sceneCalls; // with no scene current: only what needs none
};

// Lets the test framework print a failing row as its product id instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const Grant& g) {
    return os << g.id;
}

class csZavikInAppManagerGrant : public InAppTest, public ::testing::WithParamInterface<Grant> {};

// Runs once for each row, with no scene entered. It proves the contents of the product and also
// that listeners hear of the purchase after everything has been given.
TEST_P(csZavikInAppManagerGrant, GivesExactlyItsContentsAndAnnouncesLast) {
    const Grant& g = GetParam();
    auto* manager = csZavikInAppManager::GetInstance();
    manager->Init_Convert_InAppKey();
    std::vector<std::string> announced;
    std::string nextAtEvent, mileageAtEvent;
    std::size_t mailsAtEvent = 0;
    // Takes a snapshot from inside the event, because a check after the purchase could not tell
    // whether the event came before or after the grant. It holds references to locals, so it must
    // not be called once the test body has ended.
    manager->OnRefreshOnPurchase.add([&](const std::string& id) {
        announced.push_back(id);
        // Reads the counter by the row's id, not the announced one, so a wrong announcement shows
        // up only in the list of announced ids.
        nextAtEvent = Counter("Next_InAppCount_" + g.id);
        mileageAtEvent = Cash(Kind::CashStateType_Mileage);
        mailsAtEvent = MailLines().size();
    });

    manager->DisPatchPurchase(g.id);

    EXPECT_EQ(Cash(Kind::CashStateType_GEM), std::to_string(g.gems));
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), std::to_string(g.badges));
    EXPECT_EQ(Cash(Kind::CashStateType_Mileage), std::to_string(g.mileage));
    // No product in the rows gives gold; the rotation test below covers a case that does.
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "0");
    for (const auto& flag : g.flags)
        EXPECT_EQ(Secure().GetString(flag), "Y") << flag;
    for (const auto& [key, value] : g.counters)
        EXPECT_EQ(Counter(key), value) << key;
    // Comparing the full list also fixes the order of the mails, as for the three items of
    // vozuvored_rotation_15000.
    EXPECT_EQ(MailLines(), g.mails);
    EXPECT_EQ(link.calls, g.sceneCalls);

    // These three counters go up for an id with no contents too: the vozuvored_package_unknown row
    // expects 1 in each of them with all currencies at zero.
    EXPECT_EQ(Counter("Prev_InAppCount_" + g.id), "1");
    EXPECT_EQ(Counter("InAppCount"), "1");
    EXPECT_EQ(Counter("Next_InAppCount_" + g.id), "1");
    // One entry means the event was raised exactly once for the purchase.
    EXPECT_EQ(announced, std::vector<std::string>{g.id});
    EXPECT_EQ(nextAtEvent, "1") << "the event comes after the last count";
    EXPECT_EQ(mileageAtEvent, std::to_string(g.mileage));
    EXPECT_EQ(mailsAtEvent, g.mails.size());
}

// In the four gem packs the bonus version doubles the gems but keeps the mileage: 220 gems become
// 440 while mileage stays at 200. The last argument names each test after its id, so ids must be
// unique and hold only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Packages, csZavikInAppManagerGrant,
    ::testing::Values(
        Grant{"vozuvored_inapp_5500", 50, 0, 50, {}, {}, {}, {}},
        Grant{"vozuvored_inapp_20000", 220, 0, 200, {}, {{"ShopFreeBox", "1"}}, {}, {}},
        Grant{"vozuvored_inapp_70000", 900, 0, 700, {}, {{"ShopFreeBox", "3"}}, {}, {}},
        Grant{"vozuvored_inapp_95000", 1600, 0, 950, {}, {{"ShopFreeBox", "6"}}, {}, {}},
        Grant{"vozuvored_inapp_5500_bonus", 100, 0, 50, {"ShopEvent_Type_1"}, {{"ShopFreeBox", "0"}}, {}, {}},
        Grant{
            "vozuvored_inapp_20000_bonus", 440, 0, 200, {"ShopEvent_Type_2"}, {{"ShopFreeBox", "1"}}, {}, {}},
        Grant{"vozuvored_inapp_70000_bonus",
              1800,
              0,
              700,
              {"ShopEvent_Type_3"},
              {{"ShopFreeBox", "3"}},
              {},
              {}},
        Grant{"vozuvored_inapp_95000_bonus",
              3200,
              0,
              950,
              {"ShopEvent_Type_4"},
              {{"ShopFreeBox", "6"}},
              {},
              {}},
        Grant{"vozuvored_package_month",
              200,
              0,
              50,
              {"GetMonthGemState", "EventSlot_3"},
              {{"GetMonthCount", "1"}, {"GemMonthCount", "13"}},
              {},
              {}},
        Grant{"vozuvored_package_starting",
              200,
              2500,
              89,
              {"EventSlot_4"},
              {},
              {"ItemBox A x3" + kPackage},
              {}},
        Grant{"vozuvored_package_legend",
              1200,
              9000,
              160,
              {"EventSlot_5"},
              {},
              {"ItemBox S x4" + kPackage},
              {}},
        Grant{"vozuvored_package_honor", 600, 40000, 160, {"EventSlot_10"}, {}, {}, {}},
        Grant{"vozuvored_package_devilbox",
              2000,
              20000,
              320,
              {"EventSlot_11"},
              {},
              {"ItemBox SS x4" + kPackage},
              {}},
        Grant{"vozuvored_package_autoboxopen", 100, 0, 30, {"EventSlot_12", "BoxAutoOpenState"}, {}, {}, {}},
        Grant{"vozuvored_package_autoboxopen30",
              300,
              0,
              50,
              {"BoxAutoOpenState"},
              {{"Autobox_Month_Package", "30"}},
              {},
              {}},
        Grant{"vozuvored_event_resultpass", 0, 0, 190, {"IsBuyInsuranceEventPass3"}, {}, {}, {}},
        Grant{"vozuvored_package_normalhero",
              0,
              0,
              250,
              {"vozuvored_package_normalhero_20191120_key"},
              {},
              {"Hero Hero_77 x1 85" + kReward},
              {}},
        Grant{"vozuvored_package_limitedhero",
              0,
              0,
              320,
              {"vozuvored_package_limitedhero_20191120_key"},
              {},
              {"Hero Hero_78 x1 85" + kReward},
              {}},
        Grant{"vozuvored_package_hiddenhero",
              0,
              0,
              790,
              {"vozuvored_package_hiddenhero_20191120_key"},
              {},
              {},
              {}},
        Grant{"vozuvored_rotation_9000", 0, 0, 90, {"Shop_Rotate_Today_Purchase"}, {}, {}, {}}, // index 3
        Grant{"vozuvored_rotation_30000", 1400, 0, 300, {"Shop_Rotate_Today_Purchase"}, {}, {}, {}},
        Grant{"vozuvored_rotation_15000",
              300,
              0,
              150,
              {"Shop_Rotate_Today_Purchase"},
              {},
              {"Item Item_Type_98 x1" + kReward, "Item Item_Type_99 x1" + kReward,
               "Item Item_Type_102 x1" + kReward},
              {}},
        Grant{
            "vozuvored_package_incentive", 1000, 0, 300, {"Player_Purchased_Incentive_Package"}, {}, {}, {}},
        Grant{"vozuvored_video_buff_5000",
              500,
              500,
              100,
              {"vozuvored_video_buff_5000_Purcased", "SkillAutoVexoAds", "EventSlot_2"},
              {},
              {},
              {"VideoBuffs"}},
        Grant{"vozuvored_package_draon_item", 0, 0, 0, {}, {}, {}, {}}, // only its counters
        Grant{"vozuvored_package_unknown", 0, 0, 0, {}, {}, {}, {}}),
    [](const auto& info) { return info.param.id; });

// Covers what the table cannot, since its rows run without a scene: the same products must now
// also open popups, call the scene and write to the toast.
TEST_F(InAppTest, InTheTownPopupsToastsAndRefreshesGoToTheScene) {
    eng::Label* toast = EnterScene("SceneHouse");
    auto* manager = csZavikInAppManager::GetInstance();

    manager->DisPatchPurchase("vozuvored_package_starting");
    manager->DisPatchPurchase("vozuvored_package_month");
    manager->DisPatchPurchase("vozuvored_package_autoboxopen");
    // The auto box package reaches the scene through the link, whereas its row in the table
    // expects no call when no scene is current.
    EXPECT_EQ(link.calls, std::vector<std::string>{"AutoBox town"});
    // Two screens for three purchases: the auto box package opens none. The 13 days match the
    // GemMonthCount that the month package leaves in the table above.
    EXPECT_EQ(Screens(*links::SceneRoots::HouseRoot()->mPopupController),
              (std::vector<std::string>{
                  "Popup_GetPurchaseCash|2500|200|B|3",
                  "Popup_DailyDia|Monthly Gem Package|Daily gems|13 more days|Gems now|200|Ui_Icon_Dia|False",
              }));
    manager->DisPatchPurchase("vozuvored_package_normalhero");
    // Both messages go to the same label and the later one replaces the earlier, so the text has
    // to be checked between the two purchases.
    EXPECT_EQ(toast->text, "The hero has been sent to your mailbox.");
    manager->DisPatchPurchase("vozuvored_inapp_20000");
    EXPECT_EQ(toast->text, "Thank you for your purchase!");
}

TEST_F(InAppTest, WithoutTheScenesScreensTheRevealsOpenAsTheirScreensStandIns) {
    links::ServiceLink<links::InAppScenes>::Provide({});
    EnterScene("SceneHouse");
    auto* popups = links::SceneRoots::HouseRoot()->mPopupController.get();
    csZavikInAppManager::GetInstance()->DisPatchPurchase("vozuvored_package_starting");
    // Stops the test here if the popup is not there, because the next check dereferences the shown
    // object.
    ASSERT_EQ(popups->StackNames(), std::vector<std::string>{"Popup_GetPurchaseCash"});
    EXPECT_EQ(popups->mCurrentShowedObject->getComponent<csPopupStandIn>()->mArguments,
              (std::vector<std::string>{"2500", "200", "B", "3"}));
}

// Checks that a rank package picks from the right list, mails the pick and shows it among its
// candidates, this time in the battle scene.
TEST_F(InAppTest, RankPackagesDrawWithinTheirCandidates) {
    EnterScene("SceneBattle");
    auto* manager = csZavikInAppManager::GetInstance();
    // S candidates: Hero_12, Hero_30, Hero_54, Hero_58; SS of the four kinds: Hero_36, 40 and 41 .. 45.
    engine->random().scriptInts({1, 6});
    // The scripted numbers are positions in the candidate lists, counted from 0: 1 of the four S
    // heroes is Hero_30, and 6 of the seven SS heroes is the last, Hero_45.
    manager->DisPatchPurchase("vozuvored_package_rank_s");
    manager->DisPatchPurchase("vozuvored_package_rank_ss");
    EXPECT_EQ(MailLines(),
              (std::vector<std::string>{"Hero Hero_30 x1" + kPackage, "Hero Hero_45 x1" + kPackage}));
    EXPECT_EQ(Screens(*links::SceneRoots::BattleRoot()->mPopupController),
              (std::vector<std::string>{
                  "Popup_RandomHero|Hero_30|Hero_12 Hero_30 Hero_54 Hero_58|True",
                  "Popup_RandomHero|Hero_45|Hero_36 Hero_40 Hero_41 Hero_42 Hero_43 Hero_44 Hero_45|True"}));
    // Sum over both packages, as are the 450 mileage below.
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "900");
    EXPECT_EQ(Cash(Kind::CashStateType_Mileage), "450");
}

// Covers drawing without repeats together with the larger gift for a hero the player already has.
TEST_F(InAppTest, SixPackGivesFourDifferentHeroesAndThreeMailsForAnOwnedOne) {
    EnterScene("SceneHouse");
    // Must come before the purchase: it makes Hero_36 an owned hero, which is what turns its one
    // mail into three.
    csPlayerInfoManager::GetInstance()->AddHeroCount("Hero_36");
    // Index 0 every time would pick Hero_36 four times without removing the drawn ones.
    engine->random().scriptInts({0, 0, 0, 0});
    csZavikInAppManager::GetInstance()->DisPatchPurchase("vozuvored_package_rank_ss6");

    // Each draw takes the first hero still in the list, giving Hero_36, 40, 41 and 42. The owned
    // one counts three times and the others once, so 3 + 3 = 6 mails, in the order drawn.
    std::vector<std::string> expected;
    for (int i = 0; i < 3; ++i)
        expected.push_back("Hero Hero_36 x1" + kPackage);
    for (const char* hero : {"Hero_40", "Hero_41", "Hero_42"})
        expected.push_back(std::string("Hero ") + hero + " x1" + kPackage);
    EXPECT_EQ(MailLines(), expected);
    // The popup names each drawn hero once, however many mails it brought.
    EXPECT_EQ(Screens(*links::SceneRoots::HouseRoot()->mPopupController),
              std::vector<std::string>{"Popup_RandomPack|Hero_36 Hero_40 Hero_41 Hero_42|True"});
    EXPECT_EQ(Secure().GetString("EventSlot_14"), "Y");
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "600");
}

// The package may be bought repeatedly, and its slot flag must stay unset until its own counter
// reaches 3.
TEST_F(InAppTest, ThreePackSetsItsSlotFlagOnTheThirdPurchase) {
    auto* manager = csZavikInAppManager::GetInstance();
    const std::string pack = " [Random pack|Your random pack has arrived. Claim it from your mailbox.]";
    // Covers the first purchase only: position 4 of the SS heroes is Hero_43 and position 1 of the
    // S items is Item_Type_22. The later purchases draw unscripted, so the mails are checked
    // before them.
    engine->random().scriptInts({4, 1});
    manager->DisPatchPurchase("vozuvored_package_rank_ss3");
    EXPECT_EQ(MailLines(),
              (std::vector<std::string>{"Hero Hero_43 x1" + kPackage, "Item Item_Type_22 x1" + pack}));
    // An empty text means the flag has not been written.
    EXPECT_EQ(Secure().GetString("EventSlot_13"), "");
    manager->DisPatchPurchase("vozuvored_package_rank_ss3");
    EXPECT_EQ(Secure().GetString("EventSlot_13"), "");
    manager->DisPatchPurchase("vozuvored_package_rank_ss3");
    EXPECT_EQ(Secure().GetString("EventSlot_13"), "Y");
    EXPECT_EQ(Counter("vozuvored_package_rank_ss3_LIMIT"), "3");
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "0");
}

// One product id gives different contents depending on the index the scene reports at the time of
// purchase, so the index is set before each buy.
TEST_F(InAppTest, RotationPackageFollowsTheRotationIndex) {
    auto* manager = csZavikInAppManager::GetInstance();
    // The gold depends on this counter: 12359 / 20 gives 617, and with the fixed 1000000 that
    // makes the 1000617 expected below.
    Wallet().SetItemCount("YearDrovel", BigAmount(12359));
    link.rotationIndex = 0;
    manager->DisPatchPurchase("vozuvored_rotation_9000");
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "20000");
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "1000617") << "12359 / 20 rounds down";

    link.rotationIndex = 1;
    // Positions in the event items 98, 99 and 102: 2 picks Item_Type_102 and 0 picks Item_Type_98,
    // the first two mails expected at the end.
    engine->random().scriptInts({2, 0});
    manager->DisPatchPurchase("vozuvored_rotation_9000");
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "160");

    link.rotationIndex = 2;
    manager->DisPatchPurchase("vozuvored_rotation_9000");
    EXPECT_EQ(Counter("Ticket_GetRandomHero"), "5");
    EXPECT_EQ(Counter("Ticket_GetRandomHero_Inapp_count_total"), "5");
    // Mails of all three purchases pile up, so one list at the end covers them together.
    EXPECT_EQ(MailLines(),
              (std::vector<std::string>{"Item Item_Type_102 x1" + kReward, "Item Item_Type_98 x1" + kReward,
                                        "Memory_Chip  x30" + kReward}));
    // Each purchase adds 90 whatever the index, so three make 270.
    EXPECT_EQ(Cash(Kind::CashStateType_Mileage), "270");
}

// Without a scene the index comes from a stored counter, wrapped into 0 to 3: 6 gives 2 and 11
// gives 3. The random start is stored, so later calls use the counter rather than draw again.
TEST_F(InAppTest, FallbackRotationIndexStartsTheCounterAtRandomOnce) {
    links::ServiceLink<links::InAppScenes>::Provide({});
    engine->random().scriptInts({6});
    EXPECT_EQ(csInAppSceneFallback::Scenes()->GetRotationIndex(), 2);
    EXPECT_EQ(Counter("Shop_Rotate_Index"), "6");
    Wallet().SetItemCount("Shop_Rotate_Index", BigAmount(11));
    EXPECT_EQ(csInAppSceneFallback::Scenes()->GetRotationIndex(), 3);
}

// Covers how the key map is filled and what a lookup returns for known and unknown ids.
TEST_F(InAppTest, ConversionMapLeavesOutTheSmallestGemPack) {
    auto* manager = csZavikInAppManager::GetInstance();
    manager->Init_Convert_InAppKey();
    const auto size = manager->mInAppItemKeyConverter.size();
    EXPECT_EQ(size, 28u); // every product of the table but the smallest gem pack
    EXPECT_EQ(manager->mInAppItemKeyConverter.count("vozuvored_inapp_5500"), 0u);
    // An entry put in by hand must survive the second call, which shows that the map is not
    // cleared and built again.
    manager->mInAppItemKeyConverter["extra"] = "extra";
    manager->Init_Convert_InAppKey();
    EXPECT_EQ(manager->mInAppItemKeyConverter.size(), size + 1) << "filled once only";
    EXPECT_EQ(manager->GetIphoneItemKey("vozuvored_package_honor"), "vozuvored_package_honor");
    // An id without an entry comes back unchanged instead of as an empty text.
    EXPECT_EQ(manager->GetIphoneItemKey("not_a_product"), "not_a_product");
}

// The fallback word covers two cases: a product the store does not list, and a store that is not
// ready, even for a product whose price it has already given.
TEST_F(InAppTest, PriceTextComesFromTheStoreOrReadsPurchase) {
    auto& store = engine->platform().store();
    store.setProduct("vozuvored_inapp_5500", "$4.99");
    auto* manager = csZavikInAppManager::GetInstance();
    EXPECT_EQ(manager->GetInAppItemPrice("vozuvored_inapp_5500"), "$4.99");
    EXPECT_EQ(manager->GetInAppItemPrice("vozuvored_inapp_20000"), "Purchase");
    store.ready = false;
    EXPECT_EQ(manager->GetInAppItemPrice("vozuvored_inapp_5500"), "Purchase");
}

// Three attempts, of which the first is cancelled, the second names a product the store does not
// have and the third goes through. Only the last may change the player's data.
TEST_F(InAppTest, OnlyAPurchaseTheStoreConfirmedIsGranted) {
    auto& store = engine->platform().store();
    store.setProduct("vozuvored_package_honor", "$9.99");
    // Used up by the first attempt; with nothing queued, the third one succeeds.
    store.queueResult(eng::StorePurchase::Result::Cancelled);
    auto* manager = csZavikInAppManager::GetInstance();
    std::vector<bool> answers;
    auto record = [&](bool granted) { answers.push_back(granted); };
    manager->BuyProduct("vozuvored_package_honor", record);
    manager->BuyProduct("vozuvored_package_legend", record); // not sold by the store
    manager->BuyProduct("vozuvored_package_honor", record);
    // The answer never comes from inside BuyProduct, even for the unknown product, so callers must
    // be ready for it in a later frame.
    EXPECT_TRUE(answers.empty());
    Frames(2);
    // Answers keep the order of the attempts, and refusals are answered too.
    EXPECT_EQ(answers, (std::vector<bool>{false, false, true}));
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "40000");
    EXPECT_EQ(Counter("InAppCount"), "1");
    // Only the granted purchase is consumed at the store.
    EXPECT_EQ(store.consumed().size(), 1u);
}

// An absent filter lets everything through, and when both are given a row must pass both. The
// order of the results matters too, because the scripted draws in the tests above are positions in
// these lists.
TEST_F(InAppTest, CandidateListsFilterByGradeAndKind) {
    // Reduces rows to their keys for comparison; it dereferences the result of Find, so it expects
    // a "Key" column in every row.
    auto keys = [](const std::vector<csTableRow>& rows) {
        std::vector<std::string> out;
        for (const auto& row : rows)
            out.push_back(*row.Find("Key"));
        return out;
    };
    using List = std::vector<std::string>;
    // The kinds narrow the seven SS heroes down to two.
    EXPECT_EQ(keys(csZavikInAppManager::GetRandomHeroList(List{"SS"}, List{"L", "LR"})),
              (List{"Hero_43", "Hero_44"}));
    EXPECT_EQ(keys(csZavikInAppManager::GetRandomHeroList(List{"S"}, std::nullopt)),
              (List{"Hero_12", "Hero_30", "Hero_54", "Hero_58"}));
    // No filter: every hero of the table.
    EXPECT_EQ(csZavikInAppManager::GetRandomHeroList(std::nullopt, std::nullopt).size(),
              csTableInfoManager::GetInstance()
                  ->GetTableDataContainer(csTableInfoManager::TABLEKEY_TableSoldier)
                  ->size());
    EXPECT_EQ(keys(csZavikInAppManager::GetRandomItemList(List{"S"}, std::nullopt)),
              (List{"Item_Type_21", "Item_Type_22"}));
    EXPECT_EQ(keys(csZavikInAppManager::GetRandomItemList(std::nullopt, List{"Event"})),
              (List{"Item_Type_98", "Item_Type_99", "Item_Type_102"}));
}

// Brackets the time-out from both sides: still shown after 9.9 seconds, gone after 10.1.
TEST_F(InAppTest, IndicatorHidesAfterTenSecondsAndDestroyForgetsTheManager) {
    auto* manager = csZavikInAppManager::GetInstance();
    manager->ShowIndicator();
    auto& plugin = engine->platform().plugin();
    EXPECT_TRUE(plugin.indicatorShown());
    engine->run(9.9f, 0.1f);
    EXPECT_TRUE(plugin.indicatorShown());
    engine->run(0.2f, 0.1f);
    EXPECT_FALSE(plugin.indicatorShown());

    // The manager pointer above must not be used from here on; the next GetInstance creates the
    // object again under the same name.
    csZavikInAppManager::DestoryInAPP();
    EXPECT_EQ(engine->find("ZavikInAppManager"), nullptr);
    EXPECT_NE(csZavikInAppManager::GetInstance(), nullptr);
    EXPECT_NE(engine->find("ZavikInAppManager"), nullptr);
}

// Code that knows only the link must be able to open an address and take down the manager.
TEST_F(InAppTest, PlatformLinksReleaseTheStoreAndOpenLinksThroughTheDevice) {
    csZavikInAppManager::ProvidePlatformLinks();
    // Creates the object first, as otherwise the last check would pass with nothing to destroy.
    csZavikInAppManager::GetInstance();
    // The variable hides the namespace of the same name from here on, except in front of "::",
    // where variables are not considered.
    auto* links = links::PlatformLinks::Get();
    ASSERT_NE(links, nullptr);
    links->MoveOtherProcess("market://details?id=com.example");
    EXPECT_EQ(engine->device().calls(),
              (std::vector<eng::DeviceCall>{{"openURL", "market://details?id=com.example"}}));
    links->DestoryInAPP();
    EXPECT_EQ(engine->find("ZavikInAppManager"), nullptr);
}

} // namespace

// A cancelled purchase stays silent because the player chose it, while a failed one is explained.
// Both calls leave out the callback, so it is optional.
TEST_F(InAppTest, AFailedPurchaseIsSaidAndACancelledOneIsNot) {
    eng::Label* toast = EnterScene("SceneHouse");
    auto& store = engine->platform().store();
    store.setProduct("vozuvored_package_honor", "$9.99");
    auto* manager = csZavikInAppManager::GetInstance();
    store.queueResult(eng::StorePurchase::Result::Cancelled);
    manager->BuyProduct("vozuvored_package_honor");
    Frames(2);
    EXPECT_EQ(toast->text, "");
    store.queueResult(eng::StorePurchase::Result::Failed, "billing unavailable");
    manager->BuyProduct("vozuvored_package_honor");
    Frames(2);
    // The player sees a fixed sentence, not the "billing unavailable" text from the store.
    EXPECT_EQ(toast->text, "The purchase did not go through. Please try again.");
    // Neither attempt may grant anything; a successful one would have given 40000 badges.
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "0");
}
