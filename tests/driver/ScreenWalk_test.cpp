#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/popups/csPopupStandIn.h"
#include "core/text/LO.h"
#include "driver/Driver.h"
#include "driver/GameView.h"
#include "driver/SceneText.h"
#include "engine/Engine.h"
#include "engine/HttpScripted.h"
#include "items/csPopup_Shop.h"
#include "scenes/csSceneBuilders.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikHttpManager.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csMailController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/driver/ScreenWalk.h"
#include "tests/state/MemoryPlayer.h"

namespace {

using screen_walk::faults;
using screen_walk::popupsOn;

/// A scene of the game over a player in memory past the tutorial and the day's pages.
struct Screen {
    eng::Engine engine;
    std::ostringstream out;
    drv::Driver driver{engine, out};
    explicit Screen(const std::string& scene, bool played = false) {
        memory_player::Start(engine);
        // Signed in, with a server that takes every upload and a store that sells the catalogue,
        // so the screens that wait for an upload's answer or a purchase open as they do in play.
        csZavikHttpManager::GetInstance();
        csZavikHttpManager::SetPlayerAccessToken("walk-token");
        csZavikHttpManager::SetUId("walk-user");
        engine.http().scripted().setFallback(eng::HttpAnswer::reply(200, R"({"status":1})"));
        drv::listStoreProducts(engine, "TableData/StoreProduct.json");
        // Past the tutorial, with the day's pages put off for today as a player may.
        for (const char* key :
             {"TutorialSate", "Popup_Attendance_New_NotShowToday", "Popup_Attendance_NotShowToday"})
            csPlayerSecure::GetInstance()->SetString(key, "Y");
        if (played) Played();
        csSceneBuilders::Register(engine);
        drv::attachGame(engine, driver);
        engine.load(scene);
        driver.stepFrames(30);
    }
    /// Some days into the game: money to spend, heroes on the bar and in the house and items in the
    /// bag, so that the screens which list, sell or grow them have rows to show.
    static void Played() {
        auto* wallet = csCashItemInfoManager::GetInstance();
        wallet->SetItemCount_Cash(links::CashWallet::CashStateType_GOLD, BigAmount(2000000));
        wallet->SetItemCount_Cash(links::CashWallet::CashStateType_GEM, BigAmount(50000));
        wallet->SetItemCount_Cash(links::CashWallet::CashStateType_BADGE, BigAmount(50000));
        wallet->SetItemCount("Ticket_GetRandomHero", BigAmount(3));
        csPlayerSecure::GetInstance()->SetString("OpenHeroButtonSlotCount", "Count_4");
        auto* roster = csPlayerInfoManager::GetInstance();
        roster->AddHeroInfoDic(
            {{"Key", "Hero_09"}, {"Level", "5"}, {"State", "Slot"}, {"BattleState", "Ready"}});
        roster->AddHeroInfoDic({{"Key", "Hero_36"}, {"Level", "1"}, {"State", "House"}});
        auto* items = csItemInfoManager::GetInstance();
        for (const char* key : {"Item_Type_01", "Item_Type_05", "Item_Type_82"})
            items->AddItemInfo(csRecord{{"Key", key}, {"Level", "1"}});
        // Sealed memories to break or unseal (with the rainbow gems it costs); one unsealed gives
        // a hero's memory.
        wallet->SetItemCount("Memory_Unknown", BigAmount(2));
        wallet->SetItemCount_Cash(links::CashWallet::CashStateType_RAINBOW_GEM, BigAmount(100));
        // A package sent by mail, as a gift or a purchase kept from before is.
        csMailController::CreateLocalMail(LO::String("Text_1_585"), LO::String("Text_1_586"),
                                          "vozuvored_package_rank_s", "", "1");
        // A named player, and the winter and new year events running as the server would say.
        auto* values = csPlayerSecure::GetInstance();
        values->SetString("UserNickName", "Walker");
        for (const char* event : {"GAME_EVENT_XMAS", "GAME_EVENT_NEWYEAR"}) {
            values->SetString(event, "Y");
            values->SetString(std::string(event) + "_EVENT_START", "2026-12-20 09:00:00");
            values->SetString(std::string(event) + "_EVENT_END", "2027-01-10 09:00:00");
        }
    }
    std::string show() { return driver.execute("show").message; }
    bool standIn() {
        for (auto* s : engine.findAll<csPopupStandIn>())
            if (s->gameObject()->activeInHierarchy()) return true;
        return false;
    }
};

TEST(ScreenWalk, TheCheckCatchesEachFault) {
    const std::string screen = "== SceneHouse: Town ==\n"
                               "[Popup_Shop] \"shop\" \"Ticket_GetRandomHero\" \"1000.0\" \"Floor - -\"\n"
                               "  1. Button_Shop\n"
                               "  2. -  (Button_Close)\n"
                               "  3. Buy 1,000  (Button_Buy)\n"
                               "battle: Map_01_01  kills -\n";
    const std::vector<std::string> expected = {
        "Popup_Shop: raw key \"Ticket_GetRandomHero\"", "Popup_Shop: unformatted number \"1000.0\"",
        "Popup_Shop: placeholder \"Floor - -\"", "screen: placeholder \"-\""};
    EXPECT_EQ(faults(screen), expected);
}

/// The town's buttons read as what they open, not as their names.
TEST(ScreenWalk, TheTownsButtonsReadAsTheirCaptions) {
    Screen town("SceneHouse");
    const std::string screen = town.show();
    for (const char* caption : {"Shop  (Button_Shop)", "Quests  (Button_Quest)", "Mail  (Button_Mail)",
                                "To battle  (Button_Battle)", "+ Gold  (Button_GoldPlus)"})
        EXPECT_NE(screen.find(caption), std::string::npos) << caption << "\n" << screen;
    static const std::regex kBareTownButton(
        R"(\n  \d+\. Button_(Shop|Menu|Quest|ItemDevelop|Arbeit|Inventory|)"
        R"(BlackMarket|HeroBook|AddBox|Event\w*|Share|Mail|Dungeon|OneDay|)"
        R"(Battle|GoldPlus|GemPlus|HonorPlus)\n)");
    EXPECT_FALSE(std::regex_search(screen, kBareTownButton)) << screen;
    // And the shop's tabs as the pages they open.
    ASSERT_TRUE(town.driver.execute("press Shop").ok);
    town.driver.stepFrames(30);
    const std::string shop = town.show();
    for (const char* caption : {"Packages  (Button_Tab_Package)", "Gems  (Button_Tab_Gem)",
                                "Chests  (Button_Tab_Box)", "Bonus gems  (Button_Tab_Incentive)"})
        EXPECT_NE(shop.find(caption), std::string::npos) << caption << "\n" << shop;
}

#if defined(__SANITIZE_ADDRESS__)
// A scene load costs many times more under the sanitizers: there the walk presses the scenes' own
// controls and reads what they open, without going on into each popup's controls.
constexpr std::size_t kDepth = 1;
#else
constexpr std::size_t kDepth = 64;
#endif
// Far more roads than the game has controls means one control is read as many (a count or a
// state in its name), and the walk would not end.
constexpr std::size_t kMostRoads = 3000;

/// Every screen the town and the battle open, at every depth: each road of presses is replayed
/// from a fresh scene and the screen it ends on read (no raw key, placeholder, table-formatted
/// number or stand-in screen), then each control of that screen not pressed before under the same
/// popups is pressed in turn. A control is one whatever the numbers in its path (the tenth row of
/// a list is the first one's again), so a page with its tabs, lists and toggles is walked once,
/// and shorter roads go first.
TEST(ScreenWalk, EveryScreenOfTheTownAndTheBattleReadsAsText) {
    std::vector<std::string> found;
    std::string screens; // the screens that failed, as a person would read them
    std::map<std::string, std::string> firstSeen;
    struct Road {
        std::string scene;
        bool played = false;
        std::vector<std::size_t> presses;
        std::string where;
    };
    // A new player's screens, then those only a player with heroes, items and money reaches
    // (past the scenes' own controls only, so not under the sanitizers).
    std::vector<Road> roads = {{"SceneHouse", false, {}, "SceneHouse"},
                               {"SceneBattle", false, {}, "SceneBattle"}};
    if (kDepth > 1) {
        roads.push_back({"SceneHouse", true, {}, "SceneHouse (played)"});
        roads.push_back({"SceneBattle", true, {}, "SceneBattle (played)"});
    }
    std::set<std::string> pressed;     // the player, the popups over it and the control
    std::map<std::string, int> walked; // roads by the scene they start in
    std::size_t deepest = 0;           // popups over one another
    std::set<std::string> opened;      // every popup a screen showed
    static const std::regex kDigits("[0-9]+");
    for (std::size_t next = 0; next < roads.size(); ++next) {
        ASSERT_LT(next, kMostRoads) << "the walk did not end: " << roads[next].where;
        const Road road = roads[next];
        Screen s(road.scene, road.played);
        bool replayed = true;
        for (std::size_t n : road.presses) {
            s.show();
            // One switched off, or gone with a state the screen had only on its first road.
            if (replayed = s.driver.execute("press " + std::to_string(n)).ok; !replayed) break;
            s.driver.stepFrames(30);
        }
        if (!replayed) continue;
        ++walked[road.scene];
        const std::string screen = s.show();
        if (s.standIn()) found.push_back("a stand-in screen " + road.where);
        const auto wrong = faults(screen);
        for (const auto& f : wrong) {
            if (std::find(found.begin(), found.end(), f) == found.end()) firstSeen[f] = road.where;
            found.push_back(f);
        }
        if (!wrong.empty()) screens += "--- " + road.where + "\n" + screen;
        const std::string popups = popupsOn(screen);
        deepest = std::max(deepest, std::size_t(std::count(popups.begin(), popups.end(), '[')));
        for (std::size_t at = popups.find('['); at != std::string::npos; at = popups.find('[', at + 1))
            opened.insert(popups.substr(at + 1, popups.find(']', at) - at - 1));
        if (road.presses.size() >= kDepth) continue;
        std::string error;
        for (std::size_t m = 1; auto* control = s.driver.resolve(std::to_string(m), error); ++m) {
            if (!pressed
                     .insert((road.played ? "played" : "new") + popups +
                             std::regex_replace(control->path(), kDigits, "#"))
                     .second)
                continue;
            Road deeper = road;
            deeper.presses.push_back(m);
            deeper.where += " > " + control->path();
            roads.push_back(std::move(deeper));
        }
    }
    // The walk reached the scenes' screens: the town's and the battle's are many.
    EXPECT_GT(walked["SceneHouse"], 15) << Screen("SceneHouse").show();
    EXPECT_GT(walked["SceneBattle"], 15) << Screen("SceneBattle").show();
    // The menu's settings open the ranking, and its leader opens a page of its own.
    if (kDepth > 1) {
        EXPECT_GE(deepest, 4u);
        // The screens that open only after an upload's answer, a purchase, a name, a memory held
        // or an event running.
        for (const char* popup : {"Popup_Gethero_Chain", "Popup_RandomHero", "Popup_NickNameSet",
                                  "Popup_Unseal", "Popup_MemoryDisassemble", "Popup_Event_Xmas",
                                  "Popup_Event_Newyear", "Popup_Event_Pixie", "Popup_Event_1120"})
            EXPECT_TRUE(opened.count(popup)) << popup << " never opened";
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // What the walk still meets, each for its reason; one mended leaves the list with its mending.
    const std::set<std::string> known = {
        // Where "-" stands for nothing yet: the time of a video buff that is off, the price of a
        // locked event slot of the shop, the quest book's reward while no quest is held.
        "Popup_VideoBuff: placeholder \"-\"",
        "Popup_Shop: placeholder \"-\"",
        "Popup_QuestBook: placeholder \"-\"",
        // The settings name a player without a nickname "-".
        "Popup_Setting: placeholder \"-\"",
        // The gold mine's and the lucky box's entries write their gold and their rocks' HP as the
        // rows hold them.
        "Popup_GoldMineEnter: unformatted number \"+24000G\"",
        "Popup_GoldMineEnter: unformatted number \"+60000G\"",
        "Popup_GoldMineEnter: unformatted number \"12000\"",
        "Popup_LuckyBoxEnter: unformatted number \"15000\"",
        "Popup_LuckyBoxEnter: unformatted number \"45000\"",
        "Popup_LuckyBoxEnter: unformatted number \"135000\"",
        "Popup_LuckyBoxEnter: unformatted number \"405000\"",
        // The ranking of a player not yet ranked: "-" for the rank and the floor.
        "Popup_Rank: placeholder \"-\"",
        "Popup_Rank: placeholder \"Floor - -\"",
        // A package's payment popup shows the badges and gems as the package passes them, and the
        // New Year pass counts its missions as plain integers.
        "Popup_GetPurchaseCash: unformatted number \"20000\"",
        "Popup_Event_Newyear: unformatted number \"(0/10000 kills)\"",
        // A popup's gold label shows the wallet's plain amount (the played player's two million,
        // and what is left after an upgrade).
        "Popup_Inventory_New: unformatted number \"2000000\"",
        "Popup_ItemDevelop: unformatted number \"2000000\"",
        "Popup_ItemDevelop: unformatted number \"1999500\"",
    };
    std::string list;
    for (const auto& f : found)
        if (!known.count(f)) list += "  " + f + " (" + firstSeen[f] + ")\n";
    for (const auto& k : known)
        if (kDepth > 1 && !std::binary_search(found.begin(), found.end(), k))
            list += "  mended, off the list: " + k + "\n";
    EXPECT_TRUE(list.empty()) << list << screens;
}

} // namespace
/// Every offer the shop's pages show reads as its name, in the player's words: a package by its
/// text row, a gem offer by the gems its product row gives.
TEST(ScreenWalk, EveryOfferOfTheShopShowsItsName) {
    Screen town("SceneHouse", true);
    // The winter event's notice greets the played player first.
    ASSERT_TRUE(town.driver.execute("press Popup_Event_Pixie/Button_Close").ok);
    town.driver.stepFrames(30);
    ASSERT_TRUE(town.driver.execute("press Shop").ok);
    town.driver.stepFrames(30);
    const auto shops = town.engine.findAll<csPopup_Shop>();
    ASSERT_EQ(shops.size(), 1u);
    auto* shop = shops[0]->gameObject();
    std::size_t offers = 0;
    const auto named = [&](eng::SceneObject* offer, const char* label) {
        ++offers;
        auto* name = offer->find(label);
        const auto* text = name ? name->getComponent<eng::Label>() : nullptr;
        EXPECT_TRUE(text && !text->text.empty() && faults("[Popup_Shop] \"" + text->text + "\"\n").empty())
            << offer->path() << " reads \"" << (text ? text->text : "") << "\"";
    };
    // Each page's offers, once its tab shows them.
    const std::vector<std::tuple<std::string, std::string, const char*>> tabs = {
        {"Packages", "Pages/Page_Package/Content", "Name"},
        {"Gems", "Pages/Page_Gem/Content", "Name"},
        {"Chests", "Pages/Page_Box/Buttons", "Label"},
        {"Bonus gems", "Left", "Name"}};
    for (const auto& [tab, page, label] : tabs) {
        ASSERT_TRUE(town.driver.execute("press " + tab).ok);
        town.driver.stepFrames(30);
        for (auto* offer : shop->find(page)->children())
            if (offer->activeInHierarchy() && offer->name() != "Buttons") named(offer, label);
    }
    EXPECT_GE(offers, 16u + 8u + 3u + 1u);
    // The rotation's four offers, one a day, each by a name of its own (each shown in turn, as
    // its day would).
    ASSERT_TRUE(town.driver.execute("press Packages").ok);
    town.driver.stepFrames(30);
    std::set<std::string> rotation;
    for (int i = 0; i < 4; ++i) {
        auto* offer = shop->find("Left/Rotation/Rotation_" + std::to_string(i));
        ASSERT_NE(offer, nullptr) << i;
        const bool today = offer->activeSelf();
        offer->setActive(true);
        named(offer, "Name");
        if (auto* name = offer->find("Name")) rotation.insert(name->getComponent<eng::Label>()->text);
        offer->setActive(today);
    }
    EXPECT_EQ(rotation.size(), 4u);
    // As a person reads them on the pages.
    const std::vector<std::pair<std::string, std::vector<std::string>>> pages = {
        {"Packages", {"\"Starter pack\"", "\"Four SS-rank heroes\""}},
        {"Gems", {"\"Gems, double\" \"3,200\"", "\"Gems\" \"220\""}},
        {"Chests", {"Dragon chest  (Button_DragonBox)"}}};
    for (const auto& [tab, texts] : pages) {
        ASSERT_TRUE(town.driver.execute("press " + tab).ok);
        town.driver.stepFrames(30);
        const std::string screen = town.show();
        for (const auto& text : texts)
            EXPECT_NE(screen.find(text), std::string::npos) << text << "\n" << screen;
    }
    // The hero packages behind the shop's event button name both offers.
    ASSERT_TRUE(town.driver.execute("press Hero packages").ok);
    town.driver.stepFrames(30);
    const std::string packages = town.show();
    for (const char* text :
         {"[Popup_Event_1120]", "\"Limited hero package\"", "\"Hero package\"", "See the hero  ("})
        EXPECT_NE(packages.find(text), std::string::npos) << text << "\n" << packages;
    EXPECT_TRUE(faults(packages).empty()) << packages;
}

/// A package claimed from the mailbox rolls its hero; the roll ends on the hero the mail gave,
/// named in the player's words (the walk reads the roll, but not its end two seconds later).
TEST(ScreenWalk, AClaimedHeroPackageRollsToItsHero) {
    Screen town("SceneHouse", true);
    for (const char* press : {"Popup_Event_Pixie/Button_Close", "Mail", "Read", "Claim"}) {
        ASSERT_TRUE(town.driver.execute(std::string("press ") + press).ok) << press << "\n" << town.show();
        town.driver.stepFrames(30);
    }
    ASSERT_NE(town.show().find("[Popup_RandomHero]"), std::string::npos) << town.show();
    ASSERT_TRUE(town.driver.execute("press Roll").ok);
    town.driver.stepFrames(150);
    const std::string screen = town.show();
    static const std::regex kGot(R"("You got [^"]+!")");
    EXPECT_TRUE(std::regex_search(screen, kGot)) << screen;
    EXPECT_TRUE(faults(screen).empty()) << screen;
    ASSERT_TRUE(town.driver.execute("press OK").ok) << screen;
    town.driver.stepFrames(30);
    EXPECT_EQ(town.show().find("[Popup_RandomHero]"), std::string::npos) << town.show();
}
