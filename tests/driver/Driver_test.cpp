/*
 * Tests the text driver that lets a person or a script play a scene: how it draws the scene, finds
 * objects, presses, types, scrolls and taps, and how scripts, live input and the whole program
 * end. Most tests build a DemoFixture, which has the demo scene loaded and one frame run, then
 * call execute() for a single command or script() for several lines. They read the result from the
 * command's answer, from labels the scene's own listeners rewrite, or from the captured output.
 * Frame counts are taken relative to a saved start, since the fixture has already used a frame.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <tuple>

#include "driver/DemoScene.h"
#include "driver/Driver.h"
#include "driver/SceneText.h"
#include "engine/Engine.h"
#include "engine/ListViews.h"
#include "engine/Widgets.h"

using namespace eng;

namespace {

/// An engine showing the demo scene, with a driver writing to a string.
struct DemoFixture {
    Engine engine;
    std::ostringstream out;
    // Takes the engine and the stream in its constructor, so it must be declared after both of
    // them.
    drv::Driver driver{engine, out};
    DemoFixture() {
        drv::registerDemoScene(engine);
        engine.load(drv::kDemoScene);
        driver.stepFrames(1);
    }
    // The path must lead to an object with a Label; neither lookup is checked for null.
    std::string label(const std::string& path) { return engine.find(path)->getComponent<Label>()->text; }
    int script(const std::string& text) {
        std::istringstream in(text);
        // Gives 0 when the script passes and 1 when it stops at a line, which the output names as
        // "test.script:N:".
        return driver.runScript(in, "test.script");
    }
};

} // namespace

TEST(SceneText, DrawsTheUiInHierarchyOrderWithScreenBoxes) {
    DemoFixture f;
    f.driver.setPopupStack([] {
        return std::vector<drv::PopupEntry>{{"Popup_Menu", ""}, {"Popup_YesNo", "Sure?"}};
    });
    // Set through the component, the value still reaches the scene's listener, so the bar's fill
    // is drawn as 0.25 as well.
    f.engine.find("DemoCanvas/Volume")->getComponent<Slider>()->setValue(0.25f);
    f.engine.find("DemoCanvas/Sound")->setActive(false);
    // Background objects made before and after the UI, and a second layer made before the first.
    f.engine.createObject("Zeta");
    f.engine.createObject("Alpha");
    SceneObject* top = f.engine.createObject("TopLayer");
    // The demo canvas has order 0, so this layer is to be drawn after it.
    top->addComponent<Canvas>()->sortingOrder = 5;
    f.engine.createObject("Hint", top)->addComponent<Label>("on top");
    const std::string text = f.driver.draw();
    EXPECT_NE(text.find("scene: DriverDemo  screen: 1920x1080\n"), std::string::npos) << text;
    // One frame at 60 a second is 0.0167 s, shown as 0.017; drawing by itself moves no time on.
    EXPECT_NE(text.find("frame: 1  game time: 0.017s  real time: 0.017s"), std::string::npos) << text;
    EXPECT_NE(text.find("popups: Popup_Menu > Popup_YesNo \"Sure?\"\n"), std::string::npos) << text;
    EXPECT_NE(text.find("DemoCanvas  [canvas order=0]\n  Title  [label \"Driver demo\"] @0,0 1920x1080\n"),
              std::string::npos)
        << text;
    // A box from the object's anchors inside its parent's; a child without one fills its parent.
    EXPECT_NE(
        text.find(
            "  PressButton  [image Button_Blue] [button -> DemoCanvas.ButtonActionPress] @660,990 600x60\n"
            "    Text  [label \"Press\"] @660,990 600x60\n"),
        std::string::npos)
        << text;
    // The box is centred across the screen, (1920 - 600) / 2 = 660. A button that cannot be used
    // is still drawn, with its state in the tag.
    EXPECT_NE(
        text.find("LockedButton  [button not-interactable -> DemoCanvas.ButtonActionPress] @660,910 600x60"),
        std::string::npos)
        << text;
    EXPECT_NE(text.find("[input \"\" limit=12]"), std::string::npos) << text;
    EXPECT_NE(text.find("Volume  [slider 0.25 [0..1]]"), std::string::npos) << text;
    EXPECT_NE(text.find("VolumeBar  [image Bar_Fill fill=0.25]"), std::string::npos) << text;
    EXPECT_EQ(text.find("Sound"), std::string::npos) << "inactive objects are left out\n" << text;
    EXPECT_LT(text.find("DemoCanvas"), text.find("TopLayer")) << "the lower layer draws first\n" << text;
    EXPECT_EQ(text.find("Alpha"), std::string::npos) << "background objects only with show all\n" << text;

    const std::string all = f.driver.execute("show all").message;
    // Zeta was made first, yet Alpha is listed first: the background objects are sorted by name.
    EXPECT_NE(all.find("background:\n  Alpha\n  Zeta\n"), std::string::npos) << all;
    EXPECT_FALSE(f.driver.execute("show everything").ok);

    // The command leaves inactive objects out even with "all", so this option is tried on
    // drawScene directly.
    drv::SceneTextOptions inactive;
    inactive.includeInactive = true;
    EXPECT_NE(drv::drawScene(f.engine, inactive).find("Sound (inactive)  [toggle on]"), std::string::npos);
}

TEST(SceneText, NumbersDropTrailingZeros) {
    EXPECT_EQ(drv::formatNumber(0.5), "0.5");
    EXPECT_EQ(drv::formatNumber(12), "12");
    // Rounding leaves nothing of -0.001, and the minus sign has to go with it, or the text would
    // read "-0".
    EXPECT_EQ(drv::formatNumber(-0.001), "0");
    EXPECT_EQ(drv::formatNumber(1.23456, 3), "1.235");
}

TEST(Driver, PressGoesThroughTheButtonClick) {
    DemoFixture f;
    EXPECT_TRUE(f.driver.execute("press DemoCanvas/PressButton").ok);
    EXPECT_TRUE(f.driver.execute("press PressButton").ok); // the end of a path is enough
    EXPECT_EQ(f.label("DemoCanvas/Counter"), "Presses: 2");

    auto locked = f.driver.execute("press LockedButton");
    EXPECT_FALSE(locked.ok);
    // A pending answer is one that live play may try again later; a control switched off is
    // refused for good.
    EXPECT_FALSE(locked.pending);
    EXPECT_EQ(locked.message, "not pressed: DemoCanvas/LockedButton is not interactable");
    f.engine.find("DemoCanvas/PressButton")->setActive(false);
    EXPECT_NE(f.driver.execute("press PressButton").message.find("is not shown"), std::string::npos);
    // Still 2: neither the refused press on the locked button nor the one on the hidden button
    // reached a click.
    EXPECT_EQ(f.label("DemoCanvas/Counter"), "Presses: 2");

    EXPECT_FALSE(f.driver.execute("press Nowhere").ok);
    EXPECT_FALSE(f.driver.execute("press DemoCanvas/Title").ok); // no button there
    EXPECT_TRUE(f.driver.execute("press Sound").ok);             // a toggle flips
    EXPECT_FALSE(f.engine.find("DemoCanvas/Sound")->getComponent<Toggle>()->isOn());
}

TEST(Driver, AmbiguousPathsAreRefused) {
    DemoFixture f;
    // PressButton already has a child called Text, so the short name now fits two objects.
    f.engine.createObject("Text", f.engine.find("DemoCanvas/LockedButton"));
    std::string error;
    EXPECT_EQ(f.driver.resolve("Text", error), nullptr);
    EXPECT_NE(error.find("2 objects match Text: pick one as Text#1 to Text#2"), std::string::npos) << error;
    // One more step of the path is enough to tell the two apart.
    EXPECT_NE(f.driver.resolve("PressButton/Text", error), nullptr);
}

TEST(Driver, OneOfSeveralIsPickedByPlaceByTextOrByItsNumber) {
    DemoFixture f;
    f.engine.createObject("Text", f.engine.find("DemoCanvas/LockedButton"))->addComponent<Label>("Locked");
    std::string error;
    // Starts as true so that the false seen further down must have been written by resolve itself.
    bool notYet = true;
    // Numbers count from 1 in the order of the hierarchy, so #0 is refused just as #3 is.
    EXPECT_EQ(f.driver.resolve("Text#1", error), f.engine.find("DemoCanvas/PressButton/Text"));
    EXPECT_EQ(f.driver.resolve("Text#2", error), f.engine.find("DemoCanvas/LockedButton/Text"));
    EXPECT_EQ(f.driver.resolve("Text#3", error, notYet), nullptr);
    EXPECT_EQ(error, "only 2 objects match Text, not 3");
    EXPECT_FALSE(notYet);
    EXPECT_EQ(f.driver.resolve("Text#0", error), nullptr);

    // A control by what it shows, as the short screen labels it.
    EXPECT_TRUE(f.driver.execute("press Press").ok);
    // "Press" is the caption of the button's child; the click still goes to the button.
    EXPECT_EQ(f.label("DemoCanvas/Counter"), "Presses: 1");
    // By its number on the short screen: the current one before any show, else the last shown.
    EXPECT_TRUE(f.driver.execute("press 1").ok);
    EXPECT_EQ(f.label("DemoCanvas/Counter"), "Presses: 2");
    const std::string screen = f.driver.execute("show").message;
    EXPECT_NE(screen.find("  1. Press  (PressButton)\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find("  2. Locked  (LockedButton)  (off)\n"), std::string::npos) << screen;
    EXPECT_TRUE(f.driver.execute("press 1").ok);
    EXPECT_EQ(f.label("DemoCanvas/Counter"), "Presses: 3");
    const auto beyond = f.driver.execute("press 99");
    EXPECT_FALSE(beyond.ok);
    EXPECT_FALSE(beyond.pending);
    EXPECT_NE(beyond.message.find("no control 99 on the last show"), std::string::npos) << beyond.message;
}

TEST(Driver, LiveACommandThatCannotSucceedFailsAtOnce) {
    DemoFixture f;
    f.driver.setPacing(drv::Pacing::RealTime);
    // Long enough that a command wrongly put on hold would print its "waiting" line, which is
    // checked for below.
    f.driver.setLiveWait(30);
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // Two names that match several, a control switched off, one with no button: none can ever
    // succeed, so none waits, and the press after them runs at once.
    f.engine.createObject("Text", f.engine.find("DemoCanvas/LockedButton"));
    const std::string input = "press Text\npress LockedButton\npress DemoCanvas/Title\npress PressButton\n";
    // The whole input is written before anyone reads it, which works as long as it fits into the
    // pipe's buffer.
    ASSERT_EQ(write(pipeFds[1], input.data(), input.size()), ssize_t(input.size()));
    // With the write end closed the reader meets the end of the input, and that lets runLive
    // return.
    close(pipeFds[1]);
    // The result is 0 although three commands failed: in live play an error is printed and the
    // next line is read.
    EXPECT_EQ(f.driver.runLive(pipeFds[0], false), 0) << f.out.str();
    close(pipeFds[0]);
    const std::string out = f.out.str();
    EXPECT_EQ(out.find("waiting"), std::string::npos) << out;
    EXPECT_NE(out.find("error: 2 objects match Text: pick one as Text#1 to Text#2"), std::string::npos)
        << out;
    EXPECT_NE(out.find("error: not pressed: DemoCanvas/LockedButton is not interactable\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("error: DemoCanvas/Title has no button\n"), std::string::npos) << out;
    EXPECT_EQ(f.label("DemoCanvas/Counter"), "Presses: 1") << out;
}

TEST(Driver, InputCommandsReachTheScene) {
    DemoFixture f;
    const int frame = f.engine.time().frameCount;
    EXPECT_TRUE(f.driver.execute("type NameField \"Kim Lee\"").ok);
    EXPECT_EQ(f.label("DemoCanvas/Greeting"), "Hello, Kim Lee");
    EXPECT_TRUE(f.driver.execute("back").ok);
    EXPECT_TRUE(f.driver.execute("tap 300 400").ok);
    EXPECT_TRUE(f.driver.execute("drag 0 0 100 50 4").ok);
    // The drag counts as a tap too and leaves its end point, 100,50, as the last one.
    EXPECT_EQ(f.label("DemoCanvas/Status"), "Back: 1  Taps: 2  Last tap: 100,50");
    EXPECT_TRUE(f.driver.execute("slide Volume 0.5").ok);
    // The slider's listener in the scene fills the bar, so this shows that the command went
    // through the control.
    EXPECT_FLOAT_EQ(f.engine.find("DemoCanvas/VolumeBar")->getComponent<Image>()->fillAmount(), 0.5f);
    // type 1, back 2, tap 2, drag 1 + 4 + 1, slide 1
    EXPECT_EQ(f.engine.time().frameCount - frame, 12);
}

TEST(Driver, ScrollPutsAListsRowAtItsTopSoThatItsControlsCanBePressed) {
    DemoFixture f;
    SceneObject* canvas = f.engine.find("DemoCanvas");
    auto* list = f.engine.createObject("List", canvas)->addComponent<RecycledListView>();
    // Rows of 100 in a view of 300 put three rows in sight at a time.
    list->rowHeight = 100;
    list->viewportHeight = 300;
    int picked = -1;
    list->setRowFactory([&f](SceneObject* under) {
        auto* row = f.engine.createObject("Row", under);
        f.engine.createObject("Pick", row)->addComponent<Button>();
        return row;
    });
    list->setRowRefresh([&picked](SceneObject* row, int index) {
        // Row objects are used again for other indexes, so the name is set here and not in the
        // factory.
        row->setName("Row_" + std::to_string(index));
        auto* button = row->find("Pick")->getComponent<Button>();
        // Without this a reused row would keep the listeners of the indexes it showed before, and
        // one press would run them all.
        button->onClick.removeAllListeners();
        button->onClick.addListener([&picked, index] { picked = index; });
    });
    list->setRowCount(20);
    EXPECT_FALSE(f.driver.execute("press Row_12/Pick").ok) << "out of sight, no row shows 12";

    const auto scrolled = f.driver.execute("scroll List 12");
    EXPECT_TRUE(scrolled.ok) << scrolled.message;
    // Row 12 goes to the top and the view holds three rows, hence 12..14.
    EXPECT_EQ(scrolled.message, "DemoCanvas/List shows rows 12..14 of 20");
    EXPECT_TRUE(f.driver.execute("press Row_12/Pick").ok);
    EXPECT_EQ(picked, 12);
    // Past the end the list stops at its last page.
    EXPECT_EQ(f.driver.execute("scroll List 99").message, "DemoCanvas/List shows rows 17..19 of 20");
    // A row past the end is brought back to the last page, 20 - 3 = 17 as its top, but a negative
    // row is refused.
    EXPECT_FALSE(f.driver.execute("scroll List -1").ok);
    const auto notAList = f.driver.execute("scroll Volume 2");
    EXPECT_FALSE(notAList.ok);
    EXPECT_EQ(notAList.message, "DemoCanvas/Volume has no list to scroll");
}

namespace {
/// Cells of one height each with a button, for a scroller.
struct PickCells : DataScrollerSource {
    Engine& engine;
    int count = 0;
    explicit PickCells(Engine& e, int n) : engine(e), count(n) {}
    int numberOfCells(DataScroller&) override { return count; }
    // Cells of 150 in the view of 600 used below make four to a view.
    float cellViewSize(DataScroller&, int) override { return 150; }
    DataScrollerCell* cellView(DataScroller& scroller, int index) override {
        auto* cell = scroller.getCellView("Cell", [this](SceneObject* under) {
            auto* o = engine.createObject("Cell", under);
            engine.createObject("Pick", o)->addComponent<Button>();
            return o;
        });
        // Named on each call and not in the factory, so that a cell handed out again bears the
        // index it now shows.
        cell->gameObject()->setName("Cell_" + std::to_string(index));
        return cell;
    }
};
} // namespace

/// A finger on a scrolled list lands on the row drawn under it: each row in view has the part of
/// the list's box it is scrolled to, and its controls boxes inside the row.
TEST(Driver, ATapOnAScrolledListPressesTheRowUnderTheFinger) {
    DemoFixture f;
    SceneObject* canvas = f.engine.find("DemoCanvas");
    SceneObject* holder = f.engine.createObject("List", canvas);
    auto* area = holder->addComponent<UiRect>();
    // Anchor and pivot at the top left make the 400 by 300 box cover x 0..400 and y 780..1080, as
    // y counts up from the bottom of the screen.
    area->anchorMin = area->anchorMax = {0, 1};
    area->pivot = {0, 1};
    area->sizeDelta = {400, 300};
    auto* list = holder->addComponent<RecycledListView>();
    list->rowHeight = 100;
    list->viewportHeight = 300;
    list->setRowFactory([&f](SceneObject* under) {
        auto* row = f.engine.createObject("Row", under);
        f.engine.createObject("Pick", row)->addComponent<Button>();
        return row;
    });
    list->setRowRefresh([](SceneObject* row, int index) { row->setName("Row_" + std::to_string(index)); });
    list->setRowCount(20);
    ASSERT_TRUE(f.driver.execute("scroll List 12").ok);
    // Row 12 starts at 12 * 100 = 1200, so 1250 cuts off its upper 50 pixels.
    list->setScrollPosition(1250); // half a row further: row 12 shows only its lower half
    f.driver.stepFrames(1);
    const auto boxOf = [&f](const std::string& path) {
        for (const auto& node : drv::layoutUi(f.engine))
            if (node.object->path() == path) return node.rect;
        // Marks the test as failed but lets it run on with an empty box, so a missing row is named
        // in the report.
        ADD_FAILURE() << path << " has no box";
        return drv::ScreenRect{};
    };
    // The list's box spans 780..1080; row 12 its top 50 pixels, row 13 the next 100.
    const drv::ScreenRect twelve = boxOf("DemoCanvas/List/Row_12"),
                          thirteen = boxOf("DemoCanvas/List/Row_13");
    // The visible part alone is the box: 50 pixels below the top edge, 1080 - 50 = 1030. Row 13
    // follows at 1030 - 100 = 930.
    EXPECT_EQ(std::make_tuple(twelve.x, twelve.y, twelve.width, twelve.height),
              std::make_tuple(0.f, 1030.f, 400.f, 50.f));
    EXPECT_EQ(std::make_tuple(thirteen.y, thirteen.height), std::make_tuple(930.f, 100.f));
    const auto tapAt = [&f](drv::ScreenRect box) {
        return f.driver
            .execute("tap " + drv::formatNumber(box.center().x) + " " + drv::formatNumber(box.center().y))
            .message;
    };
    // Row 15 is the one cut off at the bottom: the view ends at 1250 + 300 = 1550, so its upper 50
    // pixels show. Each button is tapped at the centre of its own box, which must lie inside the
    // part of the row in view.
    for (const char* row : {"Row_12", "Row_13", "Row_15"}) {
        const std::string pick = std::string("DemoCanvas/List/") + row + "/Pick";
        const drv::ScreenRect box = boxOf(pick);
        EXPECT_TRUE(boxOf(std::string("DemoCanvas/List/") + row).contains(box.center())) << pick;
        EXPECT_NE(tapAt(box).find("pressed " + pick), std::string::npos) << pick;
    }
    // Below the view no row is under the finger.
    EXPECT_EQ(f.driver.execute("tap 200 700").message, "tapped 200,700: nothing to press there");

    // A scroller's cells alike, across as well as down.
    for (const bool vertical : {true, false}) {
        SceneObject* strip = f.engine.createObject(vertical ? "Down" : "Across", canvas);
        auto* box = strip->addComponent<UiRect>();
        // Pinned to the bottom right corner, the 600 by 600 box covers x 1320..1920 and y 0..600.
        box->anchorMin = box->anchorMax = box->pivot = {1, 0};
        box->sizeDelta = {600, 600};
        auto* scroller = strip->addComponent<DataScroller>();
        scroller->viewportSize = 600;
        scroller->vertical = vertical;
        // The scroller is given this object's address, and the object ends with the loop's turn,
        // so the strip has to be gone by then.
        PickCells cells(f.engine, 10);
        scroller->setDataSource(&cells);
        scroller->reloadData();
        // 450 / 150 = 3, which puts cells 3 to 6 in view.
        scroller->setScrollPosition(450); // cell 3 starts the view
        f.driver.stepFrames(1);
        const std::string pick = strip->path() + "/Cell_4/Pick";
        // Going down, cell 3 takes 600..450 and cell 4 starts at y 300. Going across, cell 4
        // starts at x 1320 + 150 = 1470 and is as tall as the strip.
        const drv::ScreenRect cell = boxOf(strip->path() + "/Cell_4");
        // Cell 4 is the second in view: 150 pixels below the top (or right of the left edge).
        if (vertical)
            EXPECT_EQ(std::make_tuple(cell.x, cell.y, cell.height), std::make_tuple(1320.f, 300.f, 150.f));
        else
            EXPECT_EQ(std::make_tuple(cell.x, cell.width, cell.height),
                      std::make_tuple(1470.f, 150.f, 600.f));
        EXPECT_NE(tapAt(boxOf(pick)).find("pressed " + pick), std::string::npos) << pick;
        // The frame after this lets the destruction finish while the cells it points at still
        // exist. It also clears the corner for the second strip.
        f.engine.destroy(strip);
        f.driver.stepFrames(1);
    }
}

TEST(Driver, StepAndRunAdvanceFrames) {
    DemoFixture f;
    const int frame = f.engine.time().frameCount;
    EXPECT_TRUE(f.driver.execute("step 3").ok);
    EXPECT_TRUE(f.driver.execute("run 1s").ok);
    EXPECT_TRUE(f.driver.execute("run 250ms").ok);
    // A second is 60 frames and 250 ms is 0.25 * 60 = 15, with the 3 single steps before them.
    EXPECT_EQ(f.engine.time().frameCount - frame, 3 + 60 + 15);
    // One frame more than the 78 above, since the fixture ran one before the count began.
    EXPECT_NEAR(f.engine.time().unscaledTime, 79.0 / 60.0, 1e-4);
    // Bad numbers, missing arguments, an unknown command and an empty expectation all come back as
    // failures and not as defaults.
    for (const char* bad : {"step x", "run soon", "tap 1", "drag 1 2 3", "frobnicate", "expect"})
        EXPECT_FALSE(f.driver.execute(bad).ok) << bad;
}

TEST(Driver, NumbersPastTheirRangeStopTheScriptAtTheirLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    for (const Case& c :
         {Case{"run 1e30s", "run 1e30s is longer than the longest run"},
          Case{"run 99999999999999999999ms", "run 99999999999999999999ms is longer than the longest run"},
          Case{"drag 1 1 2 2 1e30", "a drag takes a whole number of frames, 1 to 100000000"},
          Case{"drag 1 1 2 2 2.5", "a drag takes a whole number of frames, 1 to 100000000"},
          Case{"drag 1 1 2 2 0", "a drag takes a whole number of frames, 1 to 100000000"}}) {
        // A fresh scene for each case, as a stopped script leaves its frames behind.
        DemoFixture f;
        const int frame = f.engine.time().frameCount;
        EXPECT_EQ(f.script(std::string("step 1\n") + c.line + "\nstep 1\n"), 1) << c.line;
        // The bad line is the second one of the script, hence the 2.
        EXPECT_NE(f.out.str().find(std::string("test.script:2: ") + c.error), std::string::npos)
            << f.out.str();
        // Just the first step ran: the refused line used no frame, and the step after it was not
        // reached.
        EXPECT_EQ(f.engine.time().frameCount - frame, 1) << c.line;
    }
}

TEST(Driver, ScriptPassesWhenExpectationsHold) {
    DemoFixture f;
    // Comment lines and blank lines are passed over. An expectation takes the rest of its line as
    // the text to look for, spaces and quotes included. The line after quit would fail if it were
    // run.
    EXPECT_EQ(f.script("# a comment\n"
                       "\n"
                       "expect-scene DriverDemo\n"
                       "press PressButton\n"
                       "expect Presses: 1\n"
                       "expect-not Presses: 2\n"
                       "type NameField Ann\n"
                       "expect [label \"Hello, Ann\"]\n"
                       "quit\n"
                       "expect this line is never reached\n"),
              0)
        << f.out.str();
    // Set by quit; a script that stops at an error leaves it false, as the next test checks.
    EXPECT_TRUE(f.driver.finished());
    EXPECT_NE(f.out.str().find("> press PressButton\npressed DemoCanvas/PressButton\n"), std::string::npos);
}

TEST(Driver, ScriptFailsAtTheFirstUnmetExpectation) {
    struct Case {
        const char* script;
        const char* reason;
    };
    const Case cases[] = {
        {"press PressButton\nexpect Presses: 2\nquit\n", "test.script:2: missing \"Presses: 2\""},
        {"expect-scene Town\n", "test.script:1: scene is DriverDemo, not Town"},
        {"expect-not Driver demo\n", "test.script:1: found unexpected \"Driver demo\""},
        {"press Nowhere\n", "test.script:1: no object at Nowhere"},
        {"press LockedButton\n", "test.script:1: not pressed: DemoCanvas/LockedButton is not interactable"},
        {"jump\n", "test.script:1: unknown command jump"},
    };
    for (const auto& c : cases) {
        // Each case gets its own scene, so the press in the first cannot change the counter for
        // the others.
        DemoFixture f;
        EXPECT_EQ(f.script(c.script), 1) << c.script;
        // The number in the reason is the line that failed: 2 where a press comes first, 1 in the
        // rest.
        EXPECT_NE(f.out.str().find(c.reason), std::string::npos) << f.out.str();
        EXPECT_NE(f.out.str().find("scene: DriverDemo"), std::string::npos)
            << "the drawing follows a failure";
        EXPECT_FALSE(f.driver.finished()) << c.script;
    }
}

TEST(Driver, SceneSwitchesOnceTheFrameEnds) {
    DemoFixture f;
    f.engine.registerScene("Other", [](Engine& e) { e.createObject("OtherRoot")->addComponent<Canvas>(); });
    auto* go = f.engine.createObject("Go")->addComponent<Button>();
    // The load is asked for in the middle of a click. The press command runs its frame to the end,
    // so the next line of the script already sees the new scene.
    go->onClick.addListener([&f] { f.engine.load("Other"); });
    EXPECT_EQ(f.script("press Go\nexpect-scene Other\nexpect OtherRoot\nexpect-not DemoCanvas\n"), 0)
        << f.out.str();
}

TEST(DriverOptions, ParsesTheCommandLine) {
    std::ostringstream err;
    auto o = drv::parseOptions({"--scene", "Town", "--script", "a.txt", "--realtime", "--fps", "30",
                                "--data-dir", "d", "--seed", "7"},
                               err);
    // An ASSERT, since the lines below dereference the result, which is empty when the parsing
    // fails.
    ASSERT_TRUE(o);
    EXPECT_EQ(o->startScene, "Town");
    EXPECT_EQ(o->scriptFile, "a.txt");
    EXPECT_EQ(o->pacing, drv::Pacing::RealTime);
    EXPECT_EQ(o->fps, 30);
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_EQ(o->seed, 7u);
    // In turn: a flag without its value, a rate of zero, an unknown flag and a seed that is not a
    // number.
    for (std::vector<std::string> bad :
         {std::vector<std::string>{"--scene"}, {"--fps", "0"}, {"--nope"}, {"--seed", "x"}})
        EXPECT_FALSE(drv::parseOptions(bad, err)) << bad[0];
}

TEST(DriverProgram, RunsAScriptFileToItsExitCode) {
    // The macro is a string literal, joined to the path by the compiler, so the test does not
    // depend on the folder it is run from.
    const std::string dir = GAME_SOURCE_DIR "/tests/driver/";
    drv::Options o;
    o.scriptFile = dir + "demo.script";
    // runProgram writes to the process's own standard output, so it is caught here. Each capture
    // must be fetched before the next one begins.
    testing::internal::CaptureStdout();
    const int passed = drv::runProgram(o);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(passed, 0) << out;

    // A failing expectation, a start scene the setup registers, and a game that quits on its own.
    // Of this process alone: other runs of the suite share the temporary folder.
    const std::string failing = testing::TempDir() + std::to_string(::getpid()) + "-failing.script";
    {
        // The inner block closes the stream, so the text is on disk before runProgram reads the
        // file.
        std::ofstream f(failing);
        f << "expect-scene Menu\nexpect Nothing like this\n";
    }
    o.scriptFile = failing;
    o.startScene = "Menu";
    bool ranSetup = false;
    testing::internal::CaptureStdout();
    const int failed = drv::runProgram(o, [&](Engine& e, drv::Driver&) {
        ranSetup = true;
        // The start scene is known from this setup call alone, so passing "expect-scene Menu"
        // proves that the setup ran before the scene was loaded.
        e.registerScene("Menu", [](Engine& e) { e.createObject("MenuRoot"); });
    });
    out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(ranSetup);
    EXPECT_EQ(failed, 1);
    EXPECT_NE(out.find("failing.script:2: missing \"Nothing like this\""), std::string::npos) << out;
    std::filesystem::remove(failing);

    // A folder, or a file that is not there, is no script: an error, not an empty run.
    for (const std::string& unreadable : {testing::TempDir(), testing::TempDir() + "no-such.script"}) {
        drv::Options bad;
        bad.scriptFile = unreadable;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        EXPECT_EQ(drv::runProgram(bad), 1) << unreadable;
        // The text is not needed, but the capture must be ended before the next turn starts
        // another.
        testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_NE(err.find("cannot read the script " + unreadable), std::string::npos) << err;
    }

    o.startScene = "NoSuchScene";
    testing::internal::CaptureStderr();
    // The options still name the script removed above, yet the answer is 2, for the start scene,
    // and not the 1 of an unreadable script. No setup is passed either, so no scene of this name
    // can be registered.
    EXPECT_EQ(drv::runProgram(o), 2);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("no scene named NoSuchScene"), std::string::npos);
}

TEST(Driver, AGameThatQuitsEndsTheScript) {
    DemoFixture f;
    auto* quitter = f.engine.createObject("Quit")->addComponent<Button>();
    quitter->onClick.addListener([&f] { f.engine.quit(); });
    // With no reason given for the end, a game that quits counts as a pass, and the line after it
    // is not run. Compare the test with an unexpectedEnd hook, where the same quit gives 1.
    EXPECT_EQ(f.script("press Quit\nexpect never checked\n"), 0) << f.out.str();
    EXPECT_TRUE(f.driver.finished());
    EXPECT_EQ(f.out.str().find("never checked"), std::string::npos);
}

TEST(Driver, TapsAndDragsStayOnTheScreen) {
    DemoFixture f;
    // The screen has x 0..1919 and y 0..1079, so 1920 and 1080 are the first values outside. The
    // drag starts on the screen and ends off it, and is refused whole.
    for (const char* off :
         {"tap -1 10", "tap 1920 10", "tap 10 1080", "tap 5000 5000", "drag 10 10 10 2000"}) {
        auto r = f.driver.execute(off);
        EXPECT_FALSE(r.ok) << off;
        EXPECT_NE(r.message.find("is off the screen (1920x1080 pixels, 0,0 at the bottom left)"),
                  std::string::npos)
            << r.message;
    }
    EXPECT_EQ(f.label("DemoCanvas/Status"), "Back: 0  Taps: 0") << "a refused touch reaches nothing";
    // A tap inside a control's box presses it; its child label passes the touch on to it.
    auto r = f.driver.execute("tap 700 1000");
    // The point lies in the button's box, x 660..1260 and y 990..1050.
    EXPECT_EQ(r.message, "tapped 700,1000: pressed DemoCanvas/PressButton");
    EXPECT_EQ(f.label("DemoCanvas/Counter"), "Presses: 1");
    EXPECT_EQ(f.driver.execute("tap 1919 0").message, "tapped 1919,0: nothing to press there");
    // Two taps: the one on the button counts as well as the one that hit nothing, and the five
    // refused touches do not.
    EXPECT_EQ(f.label("DemoCanvas/Status"), "Back: 0  Taps: 2  Last tap: 1919,0");
}

TEST(Driver, AControlUnderAPopupIsNotReached) {
    DemoFixture f;
    SceneObject* popup = f.engine.createObject("Popup", f.engine.find("DemoCanvas"));
    auto* rect = popup->addComponent<UiRect>();
    // The popup covers the full width and the upper half, y 540..1080, and so lies over
    // PressButton at 990..1050.
    rect->anchorMin = {0, 0.5f};
    rect->anchorMax = {1, 1};
    auto* ok = f.engine.createObject("OK", popup)->addComponent<Button>();
    int oks = 0;
    ok->onClick.addListener([&] { ++oks; });
    drv::GameHooks hooks;
    // Objects given by this hook stop touches meant for what is under them, while their own
    // children stay reachable.
    hooks.touchBlockers = [&] { return std::vector<SceneObject*>{popup}; };
    f.driver.setGame(hooks);

    auto r = f.driver.execute("press PressButton");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "not pressed: DemoCanvas/PressButton is covered by DemoCanvas/Popup");
    // The popup's one control without a box of its own takes most of the popup's.
    EXPECT_EQ(f.driver.execute("tap 700 1000").message, "tapped 700,1000: pressed DemoCanvas/Popup/OK");
    // x 1900 is beside the OK button but still on the popup, so the touch ends there and does not
    // fall through.
    EXPECT_EQ(f.driver.execute("tap 1900 1000").message,
              "tapped 1900,1000: on DemoCanvas/Popup, nothing to press there");
    EXPECT_EQ(f.label("DemoCanvas/Counter"), "Presses: 0");
    EXPECT_TRUE(f.driver.execute("press OK").ok) << "what the popup holds is reachable";
    // One click from the tap at 700,1000 and one from the press by name.
    EXPECT_EQ(oks, 2);
    // Below the popup's lower edge a touch gets through again.
    rect->anchorMin = {0, 0.95f};
    rect->sizeDelta = {0, 0};
    // The lower edge is now at 0.95 * 1080 = 1026. The button reaches up to 1050, but its centre
    // at 1020 is free, and that is enough for a press.
    EXPECT_TRUE(f.driver.execute("press PressButton").ok);
    EXPECT_EQ(f.label("DemoCanvas/Counter"), "Presses: 1");
}

TEST(Driver, ScenesPopupsAndGameReportsBecomeEventLines) {
    DemoFixture f;
    std::vector<drv::PopupEntry> popups;
    std::vector<std::string> reports;
    drv::GameHooks hooks;
    // The hooks capture the two lists by reference, so the test changes what the game reports just
    // by assigning to them between frames.
    hooks.popups = [&] { return popups; };
    // Handing over the list and leaving an empty one makes sure that a report is told once and not
    // again on each frame.
    hooks.takeEvents = [&] { return std::exchange(reports, {}); };
    hooks.unexpectedEnd = [] { return std::optional<std::string>("the server went away"); };
    f.driver.setGame(hooks);
    f.engine.registerScene("Other", [](Engine& e) { e.createObject("OtherRoot")->addComponent<Canvas>(); });

    popups = {{"Popup_Choice", "Quit?"}, {"Toast", "Saved"}};
    reports = {"request failed: somewhere"};
    f.driver.stepFrames(1);
    // The toast has new text and is told as opened again, without a closed line; the choice is
    // unchanged and is not repeated.
    popups = {{"Popup_Choice", "Quit?"}, {"Toast", "Saved again"}};
    f.driver.stepFrames(1);
    popups.clear();
    f.engine.load("Other");
    f.driver.stepFrames(1);
    // The order is part of the check: within a frame the popups that opened come before the game's
    // reports, and a new scene comes before the popups that closed.
    EXPECT_NE(f.out.str().find("* scene DriverDemo\n"
                               "* opened Popup_Choice \"Quit?\"\n"
                               "* opened Toast \"Saved\"\n"
                               "* request failed: somewhere\n"
                               "* opened Toast \"Saved again\"\n"
                               "* scene Other\n"
                               "* closed Popup_Choice\n"
                               "* closed Toast\n"),
              std::string::npos)
        << f.out.str();

    // A game that quits by itself fails the script at the line that was running, with the reason.
    f.engine.find("OtherRoot")->addComponent<Button>()->onClick.addListener([&f] { f.engine.quit(); });
    EXPECT_EQ(f.script("step\npress OtherRoot\nexpect never checked\n"), 1);
    // The event line comes out before the answer of the press that caused it, as events are told
    // while the command's frame runs.
    EXPECT_NE(f.out.str().find("* game ended: the server went away\npressed OtherRoot\ntest.script:2: the "
                               "game ended: the server went away\n"),
              std::string::npos)
        << f.out.str();
}

TEST(Driver, LiveFramesRunWhileTheInputWaits) {
    DemoFixture f;
    f.driver.setPacing(drv::Pacing::RealTime);
    f.driver.setLiveWait(5);
    // A button that turns up only after a few frames, as a scene's controls do after a load.
    SceneObject* late = f.engine.createObject("Late", f.engine.find("DemoCanvas"));
    // Hidden when the first line is read, so the press cannot succeed at once and has to be held
    // until the button shows.
    late->setActive(false);
    int presses = 0;
    late->addComponent<Button>()->onClick.addListener([&] { ++presses; });
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    // The second line is run after the press has gone through; the demo's own counter must still
    // read 0, as this button is another one.
    const std::string input = "press Late\nexpect [label \"Presses: 0\"]\n";
    ASSERT_EQ(write(pipeFds[1], input.data(), input.size()), ssize_t(input.size()));
    close(pipeFds[1]);
    const int frame = f.engine.time().frameCount;
    // Switched on from another frame's work: the live driver must keep stepping to see it.
    struct Reveal : Component {
        SceneObject* target = nullptr;
        int frames = 0;
        void update() override {
            // Compared with == so that the switch happens on one frame alone.
            if (++frames == 20) target->setActive(true);
        }
    };
    f.engine.createObject("Revealer")->addComponent<Reveal>()->target = late;
    EXPECT_EQ(f.driver.runLive(pipeFds[0], false), 0) << f.out.str();
    close(pipeFds[0]);
    EXPECT_EQ(presses, 1) << f.out.str();
    // The press cannot have worked before the 20th update, so at least that many frames must have
    // run while the command was waiting.
    EXPECT_GE(f.engine.time().frameCount - frame, 20);
    EXPECT_NE(f.out.str().find("pressed DemoCanvas/Late"), std::string::npos) << f.out.str();
}

TEST(Driver, ControlsAreLabelledByTheirOwnTextAndHaveBoxesOfTheirOwn) {
    DemoFixture f;
    // A card: a title beside two bare buttons, one with a caption named like the other's text.
    SceneObject* card = f.engine.createObject("Card", f.engine.find("DemoCanvas"));
    f.engine.createObject("Name", card)->addComponent<Label>("Sky Huntress");
    // Has a picture but no text below it, so its name is all it can be labelled with.
    SceneObject* plus = f.engine.createObject("Button_GoldPlus", card);
    plus->addComponent<Image>("Ui_Btn_Plus");
    plus->addComponent<Button>();
    SceneObject* close = f.engine.createObject("Button_Close", card);
    int closes = 0;
    close->addComponent<Button>()->onClick.addListener([&] { ++closes; });
    // A decoy: an object both named Close and showing "Close", with no button on it.
    f.engine.createObject("Close", f.engine.createObject("Slot_4", card))->addComponent<Label>("Close");
    f.engine.createObject("Caption", close)->addComponent<Label>("Close");
    f.driver.stepFrames(1);

    const std::string screen = f.driver.execute("show").message;
    // The neighbour's text is not theirs: a bare one reads as its name, one with a caption as it.
    EXPECT_NE(screen.find(". Button_GoldPlus\n"), std::string::npos) << screen;
    EXPECT_NE(screen.find(". Close  (Button_Close)\n"), std::string::npos) << screen;
    EXPECT_EQ(screen.find("Sky Huntress"), std::string::npos) << screen;
    // By what it shows, the control wins over a label of that name elsewhere.
    EXPECT_TRUE(f.driver.execute("press Close").ok);
    EXPECT_EQ(closes, 1);

    // Each gets a box of its own inside the card, and a tap at its centre presses it.
    std::vector<drv::ScreenRect> boxes;
    // The layout follows the hierarchy, where plus was made before close, so boxes[0] is plus and
    // boxes[1] is close.
    for (const auto& node : drv::layoutUi(f.engine))
        if (node.object == plus || node.object == close) boxes.push_back(node.rect);
    ASSERT_EQ(boxes.size(), 2u);
    // Were both buttons to fill the card, each centre would lie in the other's box and a tap could
    // not tell them apart.
    EXPECT_FALSE(boxes[0].contains(boxes[1].center()));
    EXPECT_FALSE(boxes[1].contains(boxes[0].center()));
    const drv::ScreenRect box = boxes[1];
    const std::string tap =
        "tap " + drv::formatNumber(box.center().x) + " " + drv::formatNumber(box.center().y);
    EXPECT_NE(f.driver.execute(tap).message.find("pressed DemoCanvas/Card/Button_Close"), std::string::npos);
    // One from the press by caption and one from the tap.
    EXPECT_EQ(closes, 2);
}

TEST(Driver, ATextLongerThanItsFieldIsRefusedWithTheReason) {
    DemoFixture f;
    // One character over the field's limit of 12. The second text further down is 12 characters of
    // two bytes each; its 24 bytes would be refused if bytes were counted.
    auto r = f.driver.execute("type NameField " + std::string(13, 'a'));
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, "not typed: DemoCanvas/NameField takes at most 12 characters, and the text has 13");
    // The text is refused whole, not cut to its first 12 characters.
    EXPECT_EQ(f.engine.find("DemoCanvas/NameField")->getComponent<InputField>()->text(), "");
    // Characters, not bytes, count.
    EXPECT_TRUE(f.driver
                    .execute("type NameField "
                             "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
                             "\xA9\xC3\xA9\xC3\xA9")
                    .ok);
}

TEST(Driver, ADataFolderThatCannotBeUsedIsAOneLineError) {
    // The process number keeps runs that share the temporary folder from using the same file.
    const std::string file = testing::TempDir() + "data-dir-is-a-file-" + std::to_string(::getpid());
    // The unnamed stream is closed at the end of this statement, so the file is there for the
    // loop.
    std::ofstream(file) << "x";
    // A plain file is no folder, and nothing can be made below it either, so both paths must be
    // refused.
    for (const std::string& bad : {file, file + "/below"}) {
        drv::Options o;
        o.dataDir = bad;
        testing::internal::CaptureStderr();
        EXPECT_EQ(drv::runProgram(o), 2) << bad;
        const std::string err = testing::internal::GetCapturedStderr();
        // rfind from position 0 matches at the very start or not at all, so a result of 0 means
        // that the message begins with this text.
        EXPECT_EQ(err.rfind("game: cannot use the data folder " + bad + ": ", 0), 0u) << err;
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    }
    std::filesystem::remove(file);
}
