#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "driver/Driver.h"
#include "driver/GameView.h"
#include "driver/SceneText.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "scenes/csSceneBuilders.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/state/MemoryPlayer.h"

namespace {

/// A scene of the game opened over a player in memory whose tutorial is done, under the driver.
struct GameScreen {
    eng::Engine engine;
    std::ostringstream out;
    drv::Driver driver{engine, out};
    explicit GameScreen(const std::string& scene) {
        memory_player::Start(engine);
        csPlayerSecure::GetInstance()->SetString("TutorialSate", "Y");
        csSceneBuilders::Register(engine);
        drv::attachGame(engine, driver);
        engine.load(scene);
        driver.stepFrames(2);
    }
};

TEST(ShortScreen, EachSceneShowsItsTitleMoneyPopupsAndNumberedControls) {
    struct Case {
        const char* scene;
        std::vector<std::string> shows;
        std::vector<std::string> hides;
    };
    // What no short screen shows: widget brackets, boxes, markup, sprite names.
    const std::vector<std::string> never = {"[label", "[button", " @", "<Color", "</", "Ui_Icon", "[image"};
    const Case cases[] = {
        {"SceneIntro", {"== SceneIntro: Idle Battle ==\n", "  1. Start  (Button_Start)\n"}, {"gold "}},
        {"SceneHouse",
         {"== SceneHouse: Town ==\n", "gold 0/1000  gems 0  badges 0", "[Popup_Attendance_New]",
          "[Popup_Attendance]", "town heroes: 0", "hero bar"},
         // Under the day's pages, the town's own buttons take no touch.
         {"(Button_Battle)", "(Button_HeroBook)"}},
        {"SceneBattle",
         {"== SceneBattle: Grassland 1-1 ==\n", "gold 0/1000  gems 0", ". World Map  (Button_BattleField)\n",
          "battle: Grassland 1-1", "hero bar"},
         {}},
    };
    for (const Case& c : cases) {
        GameScreen s(c.scene);
        const std::string screen = s.driver.execute("show").message;
        for (const auto& text : c.shows)
            EXPECT_NE(screen.find(text), std::string::npos) << c.scene << ": " << text << "\n" << screen;
        for (const auto& text : c.hides)
            EXPECT_EQ(screen.find(text), std::string::npos) << c.scene << ": " << text << "\n" << screen;
        // The battle's own summary follows the short screen; before it nothing is widget text.
        const std::string head = screen.substr(0, screen.find("battle: "));
        for (const auto& text : never)
            EXPECT_EQ(head.find(text), std::string::npos) << c.scene << ": " << text << "\n" << screen;
        // The battle and the town have a summary to watch.
        EXPECT_EQ(s.driver.execute("watch").ok, std::string(c.scene) != "SceneIntro") << c.scene;
        // The tree is still there when asked for.
        EXPECT_NE(s.driver.execute("show tree").message.find("[canvas order="), std::string::npos) << c.scene;
    }
}

TEST(ShortScreen, MarkupIsStrippedAndIconsReadAsWords) {
    EXPECT_EQ(drv::plainText("<Color=#FEEBBDFF>504</Color> <Color=#BBAE8BB8>/ 1,000</Color>"), "504 / 1,000");
    EXPECT_EQ(drv::plainText("a < b\n  c"), "a < b c");
    EXPECT_EQ(drv::plainText("<Size=13>Lv</Size>.5"), "Lv.5");
    EXPECT_EQ(drv::iconWords("Ui_Icon_Shop_Badge"), "badges");
    // A sprite that stands for no word reads as nothing, never as its file name.
    EXPECT_EQ(drv::iconWords("Button_List_Popup_Unable"), "");
    EXPECT_EQ(drv::iconWords("Icon_Dia"), "gems");
    EXPECT_EQ(drv::iconWords("Icon_Gold"), "gold");
    EXPECT_EQ(drv::iconWords("Ui_Icon_Gem_01"), "gems");
}

// A popup's kept rows are those a fresh walk finds after every kind of change, and the watch says
// it changed exactly when they differ.
TEST(ShortScreen, APopupsKeptRowsAreAlwaysThoseAFreshWalkFinds) {
    eng::Engine e;
    drv::SceneTextOptions options;
    // A key the game resolves to a blank text shows nothing; another shows its name.
    options.labelText = [](const eng::SceneObject&, const eng::Label& label) -> std::optional<std::string> {
        if (label.text == "Key_Blank") return std::string("  ");
        if (label.text == "Key_Name") return std::string("Ann");
        return std::nullopt;
    };
    auto* popup = e.createObject("Popup");
    auto* list = e.createObject("List", popup);
    auto* first = e.createObject("Row_0", list)->addComponent<eng::Label>("50 gold");
    auto* second = e.createObject("Row_1", list)->addComponent<eng::Label>("");
    auto* icon = e.createObject("Icon", list)->addComponent<eng::Image>("Icon_Gold");
    auto* outside = e.createObject("Outside");
    eng::SceneObject* made = nullptr;
    eng::Label* extra = nullptr;
    const std::vector<std::pair<const char*, std::function<void()>>> changes = {
        {"nothing", [] {}},
        {"a text changed", [&] { first->text = "60 gold"; }},
        {"a blank label filled", [&] { second->text = "Hero"; }},
        {"a text emptied", [&] { first->text = ""; }},
        {"markup alone", [&] { first->text = "<b> </b>"; }},
        {"a key the game shows blank", [&] { second->text = "Key_Blank"; }},
        {"a key the game names", [&] { second->text = "Key_Name"; }},
        {"an icon turned into a frame", [&] { icon->sprite = "Frame_Back"; }},
        {"and into another icon", [&] { icon->sprite = "Icon_Gem"; }},
        {"a row switched off", [&] { second->gameObject()->setActive(false); }},
        {"the list switched off", [&] { list->setActive(false); }},
        {"both on, a text changed while off",
         [&] {
             second->text = "Hero";
             list->setActive(true);
             second->gameObject()->setActive(true);
         }},
        {"a label disabled", [&] { second->setEnabled(false); }},
        {"and enabled", [&] { second->setEnabled(true); }},
        {"a row made", [&] { made = e.createObject("Row_2", list); }},
        {"a label put on it", [&] { extra = made->addComponent<eng::Label>("9 gems"); }},
        {"rows reordered", [&] { made->setAsFirstSibling(); }},
        {"its label destroyed", [&] { e.destroy(extra); }},
        {"a row moved out", [&] { second->gameObject()->setParent(outside); }},
        {"a text written outside", [&] { second->text = "Away"; }},
        {"and moved back", [&] { second->gameObject()->setParent(list); }},
        {"a row destroyed", [&] { e.destroy(first->gameObject()); }},
    };
    drv::ShownLabelWatch watch;
    EXPECT_TRUE(watch.update(*popup, options));
    std::vector<const eng::SceneObject*> last{first->gameObject(), icon->gameObject()};
    for (const auto& [what, change] : changes) {
        change();
        std::vector<const eng::SceneObject*> fresh;
        for (const auto& [object, text] : drv::shownLabels(*popup, options))
            fresh.push_back(object);
        const bool changed = watch.update(*popup, options);
        std::vector<const eng::SceneObject*> kept;
        for (const drv::ShownLabelAt& at : watch.rows())
            kept.push_back(at.object);
        EXPECT_EQ(kept, fresh) << what;
        EXPECT_EQ(changed, fresh != last) << what;
        last = fresh;
        // A frame after with nothing changed keeps them and says so.
        EXPECT_FALSE(watch.update(*popup, options)) << what;
    }
}

} // namespace
