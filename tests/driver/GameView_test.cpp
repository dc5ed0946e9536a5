#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "core/popups/csPopupController.h"
#include "core/scene/csGameController.h"
#include "driver/Driver.h"
#include "driver/GameView.h"
#include "driver/SceneText.h"
#include "engine/Engine.h"
#include "engine/HttpScripted.h"
#include "engine/Widgets.h"
#include "scenes/csSceneBuilders.h"
#include "social/csZavikSimpleChatManager.h"
#include "state/playerdata/csDataReadWriteManager.h"

using namespace eng;

namespace {

/// The game's scenes with the driver attached as the game program attaches it; no server.
struct GameFixture {
    Engine engine;
    std::ostringstream out;
    drv::Driver driver{engine, out};
    /// The loading scene, and with `intro` the intro it opens within a second.
    explicit GameFixture(bool intro = true) {
        engine.http().useScripted();
        csSceneBuilders::Register(engine);
        drv::attachGame(engine, driver);
        engine.load("SceneLoading");
        driver.stepFrames(1);
        if (intro) driver.runSeconds(1);
    }
    csPopupController& popups() { return *csGameController::GetCurrent()->mPopupController.get(); }
    bool printed(const std::string& line) const { return out.str().find(line + "\n") != std::string::npos; }
};

} // namespace

TEST(GameView, KeyedLabelsShowTheirTextBeforeTheTablesAreRead) {
    GameFixture f(false);
    const std::string text = f.driver.draw();
    EXPECT_NE(text.find("Loading  [label \"Loading...\"]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Launch_Loading"), std::string::npos) << text;
}

TEST(GameView, ToastsAndPopupsAreEventsAndPopupsCoverWhatIsBelow) {
    GameFixture f;
    EXPECT_TRUE(f.printed("* scene SceneIntro")) << f.out.str();

    // A toast is among the popups while it shows, and lets touches through.
    f.popups().ShowToastMessage("Saved", 0.5f);
    f.driver.stepFrames(1);
    EXPECT_TRUE(f.printed("* opened Toast \"Saved\"")) << f.out.str();
    EXPECT_NE(f.driver.draw().find("popups: Toast \"Saved\"\n"), std::string::npos) << f.driver.draw();
    EXPECT_EQ(f.driver.coveredBy(*f.engine.find("Canvas_UI/Button_Start")), nullptr);
    f.driver.runSeconds(0.6);
    EXPECT_TRUE(f.printed("* closed Toast")) << f.out.str();

    bool answered = false, yes = true;
    f.popups().ShowPopup_Choice([&](bool a) { answered = true, yes = a; }, "Quit now?", "Yes", "No");
    f.driver.stepFrames(1);
    EXPECT_TRUE(f.printed("* opened Popup_Choice \"Quit now?\"")) << f.out.str();

    auto covered = f.driver.execute("press Button_Start");
    EXPECT_FALSE(covered.ok);
    EXPECT_EQ(covered.message,
              "not pressed: Canvas_UI/Button_Start is covered by Canvas_Popup/Popups/Popup_Choice");
    EXPECT_FALSE(answered);

    // The popup's controls have boxes of their own: a tap inside one presses it, and a tap at the
    // start button's place below reaches the popup, never the button.
    auto* no = f.engine.find("Canvas_Popup/Popups/Popup_Choice/Button_No");
    ASSERT_NE(no, nullptr);
    drv::ScreenRect yesBox, noBox;
    for (const auto& node : drv::layoutUi(f.engine)) {
        if (node.object == no) noBox = node.rect;
        if (node.object == f.engine.find("Canvas_Popup/Popups/Popup_Choice/Button_Yes")) yesBox = node.rect;
    }
    EXPECT_FALSE(noBox.contains(yesBox.center()))
        << drv::describeRect(noBox) << " " << drv::describeRect(yesBox);
    EXPECT_FALSE(yesBox.contains(noBox.center()));
    const std::string at = drv::formatNumber(noBox.center().x) + "," + drv::formatNumber(noBox.center().y);
    auto tapped = f.driver.execute("tap " + drv::formatNumber(noBox.center().x) + " " +
                                   drv::formatNumber(noBox.center().y));
    EXPECT_TRUE(tapped.ok);
    EXPECT_EQ(tapped.message, "tapped " + at + ": pressed Canvas_Popup/Popups/Popup_Choice/Button_No");
    EXPECT_TRUE(answered);
    EXPECT_FALSE(yes);
    EXPECT_TRUE(f.printed("* closed Popup_Choice")) << f.out.str();
    EXPECT_EQ(f.driver.coveredBy(*f.engine.find("Canvas_UI/Button_Start")), nullptr);
}

TEST(GameView, AFatalServerAnswerEndsTheScriptWithItsReason) {
    GameFixture f;
    // What the player data store does with a replaced token: stop, then quit two seconds later.
    csDataReadWriteManager::GetInstance()->ErrorToMoveStartScene("Your session has expired.");
    std::istringstream script("run 3s\nexpect never reached\n");
    EXPECT_EQ(f.driver.runScript(script, "fatal.script"), 1);
    EXPECT_TRUE(f.printed("* the server ended the session: Your session has expired.")) << f.out.str();
    EXPECT_TRUE(f.printed("* game ended: Your session has expired.")) << f.out.str();
    // The store's report of it finds no server here.
    EXPECT_NE(f.out.str().find(
                  "* request failed: http://127.0.0.1:8893/drovel/log/setClient : No scripted answer\n"),
              std::string::npos)
        << f.out.str();
    EXPECT_TRUE(f.printed("fatal.script:1: the game ended: Your session has expired.")) << f.out.str();
    EXPECT_EQ(f.driver.unexpectedEnd(), "Your session has expired.");
}

TEST(GameView, ReceivedChatRowsAreEventsAndAChatLineNeedsTheLink) {
    GameFixture f;
    auto* chat = csZavikSimpleChatManager::GetInstance();
    // The driver hears the client from the frame after it is made, long before its link is up.
    f.driver.stepFrames(1);
    chat->OnReceivedData(
        R"({"MessageType":"NormalChat","UserID":"u1","UserNick":"Ann","UserMessage":"hi all"})");
    chat->OnReceivedData(R"({"MessageType":"UserFlex","UserID":"u2","UserNick":"Bob","UserMessage":"look"})");
    // A notice of its own is not a received line.
    chat->AddSystemMessage(" - COOL TIME - ");
    f.driver.stepFrames(1);
    EXPECT_TRUE(f.printed("* chat [Ann] hi all")) << f.out.str();
    EXPECT_TRUE(f.printed("* chat (UserFlex) [Bob] look")) << f.out.str();
    EXPECT_EQ(f.out.str().find("COOL TIME"), std::string::npos);
    const auto sent = f.driver.execute("chat hello");
    EXPECT_FALSE(sent.ok);
    EXPECT_EQ(sent.message, "the chat is not connected");
}

TEST(GameView, PopupsWrittenOverTheFrameBeforesAreThoseOfAFreshList) {
    GameFixture f;
    const drv::GameHooks& hooks = f.driver.game();
    ASSERT_TRUE(hooks.popups && hooks.popupsInto);
    // Left from an earlier frame: more entries than are open, with texts past the short-string room.
    std::vector<drv::PopupEntry> kept{
        {"Popup_Stale_With_A_Long_Name", "a message long enough to be on the heap"},
        {"Toast", "old"},
        {"Indicator", "", f.engine.find("Canvas_UI")}};
    auto same = [&](const std::string& when) {
        hooks.popupsInto(kept);
        const std::vector<drv::PopupEntry> fresh = hooks.popups();
        ASSERT_EQ(kept.size(), fresh.size()) << when;
        for (std::size_t i = 0; i < fresh.size(); ++i) {
            EXPECT_EQ(kept[i].name, fresh[i].name) << when << " " << i;
            EXPECT_EQ(kept[i].text, fresh[i].text) << when << " " << i;
            EXPECT_EQ(kept[i].object, fresh[i].object) << when << " " << i;
        }
    };
    same("nothing open");
    EXPECT_TRUE(kept.empty());
    f.popups().ShowToastMessage("Saved", 0.5f);
    f.driver.stepFrames(1);
    same("a toast");
    f.popups().ShowPopup_Choice([](bool) {}, "Quit now and lose the stage you are in?", "Yes", "No");
    f.driver.stepFrames(1);
    same("a choice under a toast");
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].text, "Quit now and lose the stage you are in?");
    f.driver.runSeconds(0.6);
    same("the toast gone");
    EXPECT_EQ(kept.size(), 1u);
}

TEST(GameView, APopupsNewRowsAreToldOnceEachAndAChangedTextIsNot) {
    GameFixture f;
    f.popups().ShowPopup_Choice([](bool) {}, "Rewards", "Yes", "No");
    f.driver.stepFrames(1);
    SceneObject* popup = f.engine.find("Canvas_Popup/Popups/Popup_Choice");
    ASSERT_NE(popup, nullptr);
    auto count = [&](const std::string& line) {
        const std::string text = f.out.str();
        int n = 0;
        for (auto at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++n;
        return n;
    };
    auto* list = f.engine.createObject("List", popup);
    auto* first = f.engine.createObject("Row_0", list)->addComponent<Label>("<b>50</b> gold");
    auto* blank = f.engine.createObject("Row_1", list)->addComponent<Label>(" \n");
    f.engine.createObject("Icon", list)->addComponent<Image>("Icon_Gem");
    f.driver.stepFrames(1);
    EXPECT_EQ(count("* Popup_Choice shows \"50 gold\" \"gems\"\n"), 1) << f.out.str();

    // A row's text that changes, or a frame with nothing new, tells nothing.
    first->text = "60 gold";
    f.driver.stepFrames(2);
    EXPECT_EQ(count("Popup_Choice shows"), 1) << f.out.str();

    // A blank row that gets a text, and a row emptied then filled again, are new rows.
    blank->text = "Hero";
    first->text = "";
    f.driver.stepFrames(1);
    EXPECT_EQ(count("* Popup_Choice shows \"Hero\"\n"), 1) << f.out.str();
    first->text = "70 gold";
    list->children().back()->setActive(false);
    f.driver.stepFrames(1);
    EXPECT_EQ(count("* Popup_Choice shows \"70 gold\"\n"), 1) << f.out.str();
    list->children().back()->setActive(true);
    f.driver.stepFrames(1);
    EXPECT_EQ(count("* Popup_Choice shows \"gems\"\n"), 1) << f.out.str();
    EXPECT_EQ(count("Popup_Choice shows"), 4) << f.out.str();
}
