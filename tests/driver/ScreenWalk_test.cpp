#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/popups/csPopupStandIn.h"
#include "driver/Driver.h"
#include "driver/GameView.h"
#include "driver/SceneText.h"
#include "engine/Engine.h"
#include "scenes/csSceneBuilders.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/state/MemoryPlayer.h"

namespace {

/// A scene of the game over a player in memory past the tutorial and the day's pages.
struct Screen {
    eng::Engine engine;
    std::ostringstream out;
    drv::Driver driver{engine, out};
    explicit Screen(const std::string& scene) {
        memory_player::Start(engine);
        // Past the tutorial, with the day's pages put off for today as a player may.
        for (const char* key :
             {"TutorialSate", "Popup_Attendance_New_NotShowToday", "Popup_Attendance_NotShowToday"})
            csPlayerSecure::GetInstance()->SetString(key, "Y");
        csSceneBuilders::Register(engine);
        drv::attachGame(engine, driver);
        engine.load(scene);
        driver.stepFrames(30);
    }
    std::string show() { return driver.execute("show").message; }
    bool standIn() {
        for (auto* s : engine.findAll<csPopupStandIn>())
            if (s->gameObject()->activeInHierarchy()) return true;
        return false;
    }
};

/// What a person must never read on a short screen: the texts of its title, popups and controls,
/// each checked against the faults below. The game's own summary after them is the driver's.
std::vector<std::string> faults(const std::string& screen) {
    static const std::regex kRawKey(R"((^|[^A-Za-z0-9_])[A-Z][A-Za-z]*(_[A-Za-z0-9]+)+($|[^A-Za-z0-9_]))");
    static const std::regex kTableNumber(R"((^|[^0-9.])\d+\.0($|[^0-9.])|\d{5,})");
    static const std::regex kPlaceholder(R"(^-$|(^|\s)- -|\{\d\}|\[VALUE\]|\\n|\\)");
    std::vector<std::string> texts;
    std::istringstream lines(screen);
    std::string line;
    static const std::regex kQuoted(R"re("((?:[^"\\]|\\.)*)")re");
    static const std::regex kControl(R"(^  \d+\. (.*?)(  \((.*)\))?(  \(off\))?(  \[(on|off)\])?$)");
    while (std::getline(lines, line)) {
        if (line.rfind("battle: ", 0) == 0 || line.rfind("town", 0) == 0 || line.rfind("chat:", 0) == 0 ||
            line.rfind("story:", 0) == 0)
            break;
        std::smatch m;
        if (line.rfind("== ", 0) == 0) {
            if (auto colon = line.find(": "); colon != std::string::npos)
                texts.push_back(line.substr(colon + 2, line.size() - colon - 5));
        } else if (line.rfind("[", 0) == 0) {
            for (auto it = std::sregex_iterator(line.begin(), line.end(), kQuoted);
                 it != std::sregex_iterator(); ++it)
                texts.push_back((*it)[1]);
        } else if (std::regex_match(line, m, kControl) && m[2].matched) {
            // A control that shows no text is listed by its name, which is no fault.
            const std::string path = m[3];
            if (path != "off" && path.substr(path.rfind('/') + 1) != m[1].str()) texts.push_back(m[1]);
        }
    }
    std::vector<std::string> out;
    for (const auto& t : texts) {
        if (std::regex_search(t, kRawKey)) out.push_back("raw key \"" + t + "\"");
        if (std::regex_search(t, kTableNumber)) out.push_back("unformatted number \"" + t + "\"");
        if (std::regex_search(t, kPlaceholder)) out.push_back("placeholder \"" + t + "\"");
    }
    return out;
}

TEST(ScreenWalk, TheCheckCatchesEachFault) {
    const std::string screen = "== SceneHouse: Town ==\n"
                               "[Popup_Shop] \"shop\" \"Ticket_GetRandomHero\" \"1000.0\" \"Floor - -\"\n"
                               "  1. Button_Shop\n"
                               "  2. -  (Button_Close)\n"
                               "  3. Buy 1,000  (Button_Buy)\n"
                               "battle: Map_01_01  kills -\n";
    const std::vector<std::string> expected = {"raw key \"Ticket_GetRandomHero\"",
                                               "unformatted number \"1000.0\"", "placeholder \"Floor - -\"",
                                               "placeholder \"-\""};
    EXPECT_EQ(faults(screen), expected);
}

/// Every control of the town and the battle pressed from a fresh scene, and the screen it leads to
/// read: no raw key, placeholder, table-formatted number or stand-in screen on any of them.
TEST(ScreenWalk, EveryScreenOfTheTownAndTheBattleReadsAsText) {
    std::vector<std::string> found;
    std::string screens; // the screens that failed, as a person would read them
    for (const char* scene : {"SceneHouse", "SceneBattle"}) {
        std::size_t controls = 0;
        {
            Screen first(scene);
            const std::string screen = first.show();
            for (const auto& f : faults(screen))
                found.push_back(std::string(scene) + ": " + f);
            controls = std::count(screen.begin(), screen.end(), '\n');
        }
        int walked = 0;
        for (std::size_t n = 1; n <= controls; ++n) {
            Screen s(scene);
            s.show();
            const auto pressed = s.driver.execute("press " + std::to_string(n));
            if (!pressed.ok) continue; // past the last control, or one switched off
            ++walked;
            s.driver.stepFrames(30);
            const std::string where = std::string(scene) + " after " + pressed.message.substr(8);
            const std::string screen = s.show();
            if (s.standIn()) found.push_back(where + ": a stand-in screen");
            const auto wrong = faults(screen);
            for (const auto& f : wrong)
                found.push_back(where + ": " + f);
            if (!wrong.empty()) screens += "--- " + where + "\n" + screen;
        }
        // The walk reached the scene's screens: the town's and the battle's buttons are many.
        EXPECT_GT(walked, 15) << scene << "\n" << Screen(scene).show();
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    // What the walk still meets, each for its reason; one mended leaves the list with its mending.
    const std::set<std::string> known = {
        // A video buff that is off shows its time as "-".
        "SceneBattle after Canvas_UI/Top/VideoBuffs/VideoBuff_ATT: placeholder \"-\"",
        "SceneBattle after Canvas_UI/Top/VideoBuffs/VideoBuff_GOLD: placeholder \"-\"",
        "SceneBattle after Canvas_UI/Top/VideoBuffs/VideoBuff_HP: placeholder \"-\"",
        // The quest book with no quest held shows its reward as "-".
        "SceneBattle after Canvas_UI/Right/Button_Quest: placeholder \"-\"",
        "SceneHouse after Canvas_UI/Safe/Right/Button_Quest: placeholder \"-\"",
        // A locked event slot of the shop reads "-" for its price; the gold mine's entry writes its
        // rewards in its own form, "+24000G", and its time in seconds.
        "SceneBattle after Canvas_UI/Right/Button_Shop: placeholder \"-\"",
        "SceneBattle after Canvas_UI/Top/Button_GemPlus: placeholder \"-\"",
        "SceneHouse after Canvas_UI/Safe/Right/Button_Shop: placeholder \"-\"",
        "SceneHouse after Canvas_UI/Safe/Top/Button_GemPlus: placeholder \"-\"",
        "SceneBattle after Canvas_UI/WorldMap/Button_GoldMine: unformatted number \"+24000G\"",
        "SceneBattle after Canvas_UI/WorldMap/Button_GoldMine: unformatted number \"+60000G\"",
        "SceneBattle after Canvas_UI/WorldMap/Button_GoldMine: unformatted number \"12000\"",
    };
    std::string list;
    for (const auto& f : found)
        if (!known.count(f)) list += "  " + f + "\n";
    for (const auto& k : known)
        if (!std::binary_search(found.begin(), found.end(), k)) list += "  mended, off the list: " + k + "\n";
    EXPECT_TRUE(list.empty()) << list << screens;
}

} // namespace
