#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "battle/flow/csCrackSceneController.h"
#include "battle/flow/csMonsterFactoryController.h"
#include "battle/flow/csStageController.h"
#include "battle/units/csEnemyBase.h"
#include "core/popups/csPopupStandIn.h"
#include "driver/Driver.h"
#include "driver/GameView.h"
#include "engine/Engine.h"
#include "scenes/csPopupCrackDungeonCover.h"
#include "scenes/csSceneBuilders.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csMapProgress.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/driver/ScreenWalk.h"
#include "tests/state/MemoryPlayer.h"

namespace {

using screen_walk::faults;
using screen_walk::popupsOn;

/// Where a battle walk starts: a scene of a player who has cleared every field, brought by `setup`
/// to the moment the walk reads (a boss that has just fallen, a mine's time run out). Of the
/// start's own screen the walk presses the controls whose paths `reach` finds (the rest are the
/// town's and the battle's own walk's); past them, every control of the popups they open.
struct Start {
    std::string name;
    std::string scene;
    std::function<void(drv::Driver&)> setup;
    std::string reach = {};
};

csStageController& Stage() {
    auto* stage = csStageController::GetInstance();
    if (!stage) throw std::runtime_error("no stage in this scene");
    return *stage;
}

/// Every enemy on the field falls, as the heroes' last hits would have it.
void FellEveryEnemy(drv::Driver& driver) {
    auto* factory = csMonsterFactoryController::GetInstance();
    std::vector<eng::Ref<csEnemyBase>> enemies = factory->GetMonsterAll();
    for (auto& ref : enemies)
        if (auto* enemy = ref.get()) {
            enemy->SubHp(enemy->GetMaxHP() + 1);
            Stage().EnemyDie(enemy->gameObject());
        }
    driver.stepFrames(60);
}

/// The boss of the stage is called and falls once it has entered.
void WinTheBoss(drv::Driver& driver) {
    Stage().ButtonActionBossCreate();
    driver.stepFrames(60 * 5);
    FellEveryEnemy(driver);
}

/// The stage is taken somewhere (a field's last stage, a special map) and its boss won there.
std::function<void(drv::Driver&)> BossWonAfter(std::function<void()> enter) {
    return [enter](drv::Driver& d) {
        enter();
        d.stepFrames(120);
        WinTheBoss(d);
    };
}

/// A battle scene of a player well into the game: every field and both special maps cleared
/// once, their stories seen, money and a hero on the bar.
struct Battle {
    eng::Engine engine;
    std::ostringstream out;
    drv::Driver driver{engine, out};
    explicit Battle(const Start& start) {
        memory_player::Start(engine);
        auto* values = csPlayerSecure::GetInstance();
        for (const char* key :
             {"TutorialSate", "Popup_Attendance_New_NotShowToday", "Popup_Attendance_NotShowToday"})
            values->SetString(key, "Y");
        for (int field = 0; field < 8; ++field) {
            csMapProgress::SetMapCleared(field);
            csMapProgress::SetStoryPlayed(field);
        }
        for (const char* key : {"Map_6_1_State", "DevilDomStage_1_Claer", "HeavenStage_1_Claer"})
            values->SetString(key, "Y");
        values->SetString("UserNickName", "Walker");
        values->SetString("OpenHeroButtonSlotCount", "Count_4");
        auto* wallet = csCashItemInfoManager::GetInstance();
        wallet->SetItemCount_Cash(links::CashWallet::CashStateType_GOLD, BigAmount(2000000));
        wallet->SetItemCount_Cash(links::CashWallet::CashStateType_GEM, BigAmount(50000));
        wallet->SetItemCount_Cash(links::CashWallet::CashStateType_RAINBOW_GEM, BigAmount(500));
        wallet->SetItemCount("Memory_Unknown", BigAmount(50));
        wallet->SetItemCount("Memory_Chip", BigAmount(50));
        csPlayerInfoManager::GetInstance()->AddHeroInfoDic(
            {{"Key", "Hero_09"}, {"Level", "30"}, {"State", "Slot"}, {"BattleState", "Ready"}});
        csSceneBuilders::Register(engine);
        drv::attachGame(engine, driver);
        engine.load(start.scene);
        driver.stepFrames(30);
        if (start.setup) start.setup(driver);
        driver.stepFrames(30);
    }
    std::string show() { return driver.execute("show").message; }
    bool standIn() {
        for (auto* s : engine.findAll<csPopupStandIn>())
            if (s->gameObject()->activeInHierarchy()) return true;
        return false;
    }
};

/// The controls of this walk's own screens that read as their names: the top popup's, when it is
/// one of the dungeons' screens, and the crack cover's.
std::vector<std::string> bareControls(const std::string& screen, const std::string& popups) {
    static const std::set<std::string> kOwn = {
        "Popup_Crack",       "Popup_Crack_Shop",        "Popup_Crack_Clear",
        "Popup_Crack_Fail",  "Popup_Crack_Ingame_Tuto", "Popup_DevilDomeEnter",
        "Popup_HeavenEnter", "Popup_DnSEnter"};
    static const std::regex kBare(R"(^  \d+\. (Button_\w+)(  \((.*)\))?$)");
    const std::string top =
        popups.empty() ? "" : popups.substr(popups.rfind('[') + 1, popups.size() - popups.rfind('[') - 2);
    std::vector<std::string> out;
    std::istringstream lines(screen);
    std::string line;
    std::smatch m;
    while (std::getline(lines, line))
        if (std::regex_match(line, m, kBare) &&
            (kOwn.count(top) || (top.empty() && m[3].str().rfind("Panel/", 0) == 0)))
            out.push_back((top.empty() ? "the crack cover" : top) + ": a bare control " + m[1].str());
    return out;
}

// Deeper than the screens a result leads to, a road is one of the town's or the battle's own
// (the other walk's).
constexpr std::size_t kDeepest = 4;

TEST(ScreenWalkBattle, TheBareControlCheckReadsOnlyTheDungeonsScreens) {
    const std::string screen = "== SceneCrack: Crack of Ashes[4/5] ==\n"
                               "  1. Button_Shop\n"
                               "  2. Button_Next  (Panel/Button_Next)\n"
                               "  3. Close  (Button_Close)\n"
                               "  4. Button_Close\n";
    EXPECT_EQ(bareControls(screen, "[Popup_DnSEnter][Popup_Crack_Fail]"),
              (std::vector<std::string>{"Popup_Crack_Fail: a bare control Button_Shop",
                                        "Popup_Crack_Fail: a bare control Button_Next",
                                        "Popup_Crack_Fail: a bare control Button_Close"}));
    EXPECT_EQ(bareControls(screen, ""),
              std::vector<std::string>{"the crack cover: a bare control Button_Next"});
    EXPECT_TRUE(bareControls(screen, "[Popup_Rank]").empty());
}

/// The battle's screens the town's walk never reaches: the entries of the special maps and the
/// dungeon hub from the map list of a player who cleared the fields, and what a won or a lost
/// battle shows (an act's clear, the special maps' clear, the gold mine's result, the tower's
/// clear page, the crack's cover, shop, clear and failure). Each is read as the town's walk reads
/// its screens, then each control of its popups is pressed in turn, and so on inside the popups.
TEST(ScreenWalkBattle, EveryScreenAtTheEndOfABattleReadsAsText) {
    const std::vector<Start> starts = {
        {"the map list", "SceneBattle",
         [](drv::Driver& d) {
             d.execute("press Tab_Map");
             d.stepFrames(30);
             d.execute("show");
             d.execute("press Maps");
         },
         // The devil dome's and heaven's rows, and the dungeon hub.
         "MapList/Content/Row_[89]/Ready$|(Right|WorldMap)/Button_Dungeon$"},
        {"an act won", "SceneBattle", BossWonAfter([] { Stage().InitStage("Map_01_05"); })},
        {"the devil dome won", "SceneBattle", BossWonAfter([] { Stage().EnterSpecialMap(7, "1"); })},
        {"heaven won", "SceneBattle", BossWonAfter([] { Stage().EnterSpecialMap(8, "1"); })},
        {"the gold mine won", "SceneBattle",
         [](drv::Driver& d) {
             Stage().SettingMap_GoldMine("1");
             d.stepFrames(120);
             FellEveryEnemy(d);
         }},
        {"the gold mine's time out", "SceneBattle",
         [](drv::Driver& d) {
             Stage().SettingMap_GoldMine("1");
             d.stepFrames(60 * (Stage().mGoldMineTime + 2));
         }},
        {"the tower's time out", "SceneBattle",
         [](drv::Driver& d) {
             Stage().EnterCastleBattle();
             d.stepFrames(60 * (csStageController::kTowerTime + 2));
         }},
        {"a crack begun", "SceneCrack", {}},
        {"a crack's fourth stage cleared", "SceneCrack",
         [](drv::Driver& d) {
             Stage().mCrackStageLev = 3;
             Stage().ClearCrackDungeon();
             // The shop's draw may come out empty; a cover drawn again draws again, until it
             // holds offers to read.
             auto* cover = csCrackSceneController::GetInstance()->mCrackCoverController.get();
             auto* shopCover = dynamic_cast<csPopupCrackDungeonCover*>(cover);
             for (int draw = 0; shopCover && shopCover->mShopStock.Count() < 3 && draw < 100; ++draw)
                 shopCover->ShowCover(Stage().mCurrentMapKey, "Clear", true, 0, 3);
             d.stepFrames(60);
         },
         "CrackCover/Panel/Button_(Shop|Next)$"},
        {"a crack won", "SceneCrack",
         [](drv::Driver&) {
             Stage().mCrackStageLev = 5;
             Stage().ClearCrackDungeon();
         }},
        {"a crack lost", "SceneCrack", [](drv::Driver&) { Stage().NoticeGateDestroyed(); }},
    };
    struct Road {
        std::size_t start;
        std::vector<std::size_t> presses;
        std::string where;
    };
    std::vector<Road> roads;
    for (std::size_t i = 0; i < starts.size(); ++i)
        roads.push_back({i, {}, starts[i].name});
    std::set<std::string> pressed, popupsSeen;
    std::size_t offersRead = 0; // the crack shop's offers on one screen
    std::vector<std::string> found;
    std::map<std::string, std::string> firstSeen;
    std::string screens;
    static const std::regex kDigits("[0-9]+");
    for (std::size_t next = 0; next < roads.size(); ++next) {
        ASSERT_LT(next, 1500u) << "the walk did not end: " << roads[next].where;
        const Road road = roads[next];
        Battle b(starts[road.start]);
        bool replayed = true;
        for (std::size_t n : road.presses) {
            b.show();
            if (replayed = b.driver.execute("press " + std::to_string(n)).ok; !replayed) break;
            b.driver.stepFrames(30);
        }
        if (!replayed) continue;
        const std::string screen = b.show();
        if (b.standIn()) found.push_back("a stand-in screen " + road.where);
        for (const auto& f : faults(screen)) {
            if (!firstSeen.count(f)) firstSeen[f] = road.where;
            found.push_back(f);
        }
        if (!faults(screen).empty()) screens += "--- " + road.where + "\n" + screen;
        const std::string popups = popupsOn(screen);
        for (const auto& f : bareControls(screen, popups)) {
            if (!firstSeen.count(f)) firstSeen[f] = road.where;
            found.push_back(f);
        }
        if (popups == "[Popup_Crack_Shop]") {
            std::size_t offers = 0;
            for (std::size_t at = 0; (at = screen.find("Offer_", at)) != std::string::npos; ++at)
                ++offers;
            offersRead = std::max(offersRead, offers);
        }
        for (std::size_t at = 0; (at = popups.find('[', at)) != std::string::npos; ++at)
            popupsSeen.insert(popups.substr(at + 1, popups.find(']', at) - at - 1));
        if (road.presses.size() >= kDeepest) continue;
        // Past a start's own screen only what its popups lead to is this walk's.
        const bool own = road.presses.empty();
        if (!own && popups.empty()) continue;
        const std::string& reachText = starts[road.start].reach;
        const std::regex reach(reachText.empty() ? "$^" : reachText);
        std::string error;
        for (std::size_t m = 1; auto* control = b.driver.resolve(std::to_string(m), error); ++m) {
            const std::string path = control->path();
            if (popups.empty() && (reachText.empty() || !std::regex_search(path, reach))) continue;
            // Inside a popup a list's tenth row is its first one's again.
            const std::string key = std::to_string(road.start) + popups +
                                    (popups.empty() ? path : std::regex_replace(path, kDigits, "#"));
            if (!pressed.insert(key).second) continue;
            roads.push_back({road.start, road.presses, road.where + " > " + path});
            roads.back().presses.push_back(m);
        }
    }
    // The screens this walk is for were all reached.
    for (const char* popup :
         {"Popup_DevilDomeEnter", "Popup_HeavenEnter", "Popup_DnSEnter", "Popup_Crack", "Popup_MapClear",
          "Popup_DevilClear", "Popup_GoldMineClear", "Popup_DungeonFail", "Popup_Tower", "Popup_Crack_Shop",
          "Popup_Crack_Clear", "Popup_Crack_Fail"})
        EXPECT_TRUE(popupsSeen.count(popup)) << popup << " was never reached";
    EXPECT_GE(offersRead, 3u) << "the crack shop showed no offers";
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    std::string list;
    for (const auto& f : found)
        list += "  " + f + " (" + firstSeen[f] + ")\n";
    EXPECT_TRUE(list.empty()) << list << screens;
}

} // namespace
