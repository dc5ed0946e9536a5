/*
 * Checks the developer overlay from its badge and host object to the log tab, error windows, value
 * editing, widgets and skin. Records are either put straight into a log tab or sent through the
 * logger and its writer, which pass them to the tab during engine.step(). Interface tests queue
 * pointer events at controls drawn by an earlier step, then step again and read the controls,
 * lines or fields that result. The host, the current Gui and the last badge press are shared state
 * reached through static calls, so tests create an engine first and clear what an earlier test may
 * have left.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include "core/logging/Debug.h"
#include "core/logging/MLogGUIWriter.h"
#include "devtools/overlay/MInstanceMemberEdit.h"
#include "devtools/overlay/MTiskelSkinManager.h"
#include "devtools/overlay/MViewer.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"

namespace {

// Builds a record by hand, without the logger, so a test controls exactly what the tab receives.
// It has no stack frames and no context unless a test adds them to a copy.
std::shared_ptr<const MLogData> record(const std::string& message, MLogLevel level = MLogLevel::INFO,
                                       LogCategory category = LogCategory::Default) {
    auto r = std::make_shared<MLogData>();
    r->message = message;
    r->level = level;
    r->category = category;
    return r;
}

} // namespace

TEST(OverlayBadge, ASecondPressOpensOnlyWhenCloseInTimeAndPlace) {
    // The limits are 0.3 s and 10 units. The first case, 0.29 s and 5 units, is within both; 0.31
    // s is too late, and 12 units is too far.
    struct Case {
        double apart;
        float distance;
        bool opens;
    } cases[] = {{0.29, 5, true}, {0.31, 5, false}, {0.29, 12, false}};
    for (const Case& c : cases) {
        // The last press is kept between calls, so without this the first press of a case could
        // pair with the second press of the case before.
        MUtilVexo::Forget();
        EXPECT_FALSE(MUtilVexo::CheckGUIDoubleClick({100, 100}, 10, 0.3, 50.0));
        EXPECT_EQ(MUtilVexo::CheckGUIDoubleClick({100 + c.distance, 100}, 10, 0.3, 50.0 + c.apart), c.opens)
            << c.apart << " s, " << c.distance << " units";
    }
}

TEST(OverlayBadge, TwoPressesThroughTheGuiOpenThePanelAndTheCloseButtonShutsIt) {
    eng::Engine engine;
    engine.device().dpi = 180;
    MUtilVexo::Forget();
    MViewer* viewer = MTiskelMain::instance()->viewer();
    // Draws the badge once, so that there is something under the pointer when the presses arrive.
    engine.step(0.016f);
    auto& gui = eng::Gui::current();
    // Both presses are queued for one step and at one point, so they are well within the time and
    // distance limits. The point (20, 20) must lie on the badge.
    for (int i = 0; i < 2; ++i) {
        gui.queue({eng::GuiEventType::PointerDown, {20, 20}, {}, "", false});
        gui.queue({eng::GuiEventType::PointerUp, {20, 20}, {}, "", false});
    }
    engine.step(0.016f);
    ASSERT_TRUE(viewer->isOpen);
    EXPECT_FALSE(gui.windowLines(MViewer::kClosedWindowId + 1).empty());
    for (const eng::GuiControl& c : gui.controls())
        if (c.text == "[X]") {
            // Slightly inside the button's corner, in pixels, the unit that pointer events use.
            const eng::Vec2 at{c.pixels.x + 2, c.pixels.y + 2};
            gui.queue({eng::GuiEventType::PointerDown, at, {}, "", false});
            gui.queue({eng::GuiEventType::PointerUp, at, {}, "", false});
        }
    engine.step(0.016f);
    EXPECT_FALSE(viewer->isOpen);
}

TEST(OverlayHost, OneHostAcrossLoadsAndANewcomerDestroysItself) {
    eng::Engine engine;
    // The scene being loaded brings a host of its own, which meets the one kept from before the
    // load.
    engine.registerScene("Next",
                         [](eng::Engine& e) { e.createObject("Placed")->addComponent<MTiskelMain>(); });
    MTiskelMain* host = MTiskelMain::instance();
    EXPECT_EQ(MTiskelMain::instance(), host);
    engine.load("Next");
    // Two steps give the load and then the newcomer's destruction time to finish before the hosts
    // are counted.
    engine.step(0.016f);
    engine.step(0.016f);
    EXPECT_EQ(MTiskelMain::instance(), host);
    EXPECT_EQ(engine.findAll<MTiskelMain>(true).size(), 1u);
    EXPECT_EQ(host->gameObject()->name(), "[M Tiskel]");
}

TEST(OverlayHost, AHostFirstAskedForInsideASceneBuildIsTheOneItMakes) {
    eng::Engine engine;
    MTiskelMain* asked = nullptr;
    // Asks for the host while the scene is still being built. The host must survive the rest of
    // the load, or the later call would make a second one.
    engine.registerScene("Built", [&](eng::Engine&) { asked = MTiskelMain::instance(); });
    engine.load("Built");
    engine.step(0.016f);
    engine.step(0.016f);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(MTiskelMain::instance(), asked);
    EXPECT_EQ(engine.findAll<MTiskelMain>(true).size(), 1u);
}

TEST(OverlayBadge, ShowsTheFrameTimeAndRateOnTwoLines) {
    // 0.02 s is 20.0 ms, and 1 / 0.02 is 50 frames a second. A frame time of zero gives a rate of
    // 0 and not a division by zero.
    EXPECT_EQ(MViewer::BadgeText(0.02f), "20.0 ms\n(50 fps)");
    EXPECT_EQ(MViewer::BadgeText(0.0f), "0.0 ms\n(0 fps)");
}

TEST(OverlaySkin, A360DpiScreenDrawsAtScaleTwo) {
    eng::Engine engine;
    engine.device().dpi = 360;
    // An odd width shows the rounding: 1081 / 2 is 540.5, and the logical width is cut to 540.
    engine.device().screenWidth = 1081;
    engine.device().screenHeight = 1920;
    eng::Gui gui;
    MTiskelSkinManager::SetDPI(gui);
    EXPECT_EQ(gui.scale, 2);
    EXPECT_EQ(MTiskelSkinManager::ModifyedSceneWidth, 540);
    EXPECT_EQ(MTiskelSkinManager::ModifyedSceneHeight, 960);
}

TEST(OverlayList, OnlyTheRowsInViewAreLaidOut) {
    // Arguments are scroll offset, row height, view height and row count. 1000 / 40 gives first
    // row 25; 200 / 40 is five rows, plus one for a row cut by the edges. The gap above is 25 * 40
    // = 1000 and the gap below is (100 - 31) * 40 = 2760, so the content keeps its full height of
    // 4000.
    const MVisibleRows v = visibleRowsOf(1000, 40, 200, 100);
    EXPECT_EQ(v.first, 25u);
    EXPECT_EQ(v.count, 6u); // rows 25 to 30
    EXPECT_EQ(v.gapAbove, 1000);
    EXPECT_EQ(v.gapBelow, 2760);
    // 3900 is past the furthest useful offset, 4000 - 200 = 3800. The range must still stop at row
    // 100 and leave no negative gap below.
    const MVisibleRows end = visibleRowsOf(3900, 40, 200, 100);
    EXPECT_EQ(end.first + end.count, 100u);
    EXPECT_EQ(end.gapBelow, 0);
}

TEST(OverlayWidgets, ToolbarIgnoresAnIndexOutOfRange) {
    eng::Engine engine;
    MLayoutToolbar bar;
    for (const char* label : {"LOG", "WATCH", "COMMAND"})
        bar.addItem(label, 50, 24);
    bar.setSelectedIndex(1);
    // Three items make 0 to 2 the valid indexes. Setting 3 keeps the earlier 1 and logs a warning.
    bar.setSelectedIndex(3);
    EXPECT_EQ(bar.selectedIndex(), 1);
    bool warned = false;
    for (const auto& line : engine.console().lines())
        warned = warned || line.text == "selectedIndex out of range";
    EXPECT_TRUE(warned);
}

TEST(OverlayWidgets, MapKeepsPositionsAfterRemovalAndRebuildsAfterLoading) {
    SerializableDictionary<std::string, int> map;
    map.Set("a", 1);
    map.Set("b", 2);
    map.Set("c", 3);
    // Removing "b" moves "c" from position 2 to position 1. The lookup by key must follow, or the
    // read of "c" below would use a stale position.
    EXPECT_TRUE(map.Remove("b"));
    EXPECT_EQ(map.KeysList[1], "c");
    EXPECT_EQ(map["c"], 3);
    EXPECT_FALSE(map.Remove("b"));

    // Fills the two lists directly, as loading stored data would. The lookup has to be built from
    // them without a separate call.
    SerializableDictionary<std::string, int> loaded;
    loaded.KeysList = {"x", "y"};
    loaded.ValuesList = {7, 8};
    EXPECT_TRUE(loaded.ContainsKey("y"));
    EXPECT_EQ(loaded.Get("y", 0), 8);
    EXPECT_EQ(loaded.Get("z", -1), -1);
}

TEST(OverlayLogTab, RecordsAreListedUnderAllAndTheirCategory) {
    eng::Engine engine;
    MLogGUI tab;
    tab.addLogData(record("d", MLogLevel::INFO, LogCategory::Debug));
    // record() returns a const record, so a copy is made to set the flag.
    auto engineError = std::make_shared<MLogData>(*record("e", MLogLevel::ERROR));
    engineError->isVexoError = true;
    tab.addLogData(engineError);
    EXPECT_EQ(tab.rowsOf("ALL").size(), 2u);
    // The flagged record is listed under each category asked for here, although its own is
    // Default: Debug holds "d" and "e", InGame holds just "e". Under ALL it still appears once.
    EXPECT_EQ(tab.rowsOf("Debug").size(), 2u);
    EXPECT_EQ(tab.rowsOf("Default").size(), 1u);
    EXPECT_EQ(tab.rowsOf("InGame").size(), 1u);
}

TEST(OverlayLogTab, IgnoreCaseMatchesEitherCaseAndOffMatchesExactly) {
    eng::Engine engine;
    MLogGUI tab;
    tab.addLogData(record("found ABC here"));
    tab.addLogData(record("found abc here"));
    tab.addLogData(record("nothing"));
    tab.filterStr = "abc";
    tab.isIgnoreCase = true;
    // The fields are set directly, which does not refresh the list, so the filter has to be run
    // after each change.
    tab.logDataFilter();
    EXPECT_EQ(tab.shown().size(), 2u);
    tab.isIgnoreCase = false;
    tab.logDataFilter();
    ASSERT_EQ(tab.shown().size(), 1u);
    EXPECT_EQ(tab.shown()[0]->message, "found abc here");
}

namespace {
// Returns the first match in any window, or null. The pointer refers to an entry of the Gui's
// control list, so use it before the next step draws the controls again.
const eng::GuiControl* controlShowing(const std::string& text) {
    for (const eng::GuiControl& c : eng::Gui::current().controls())
        if (c.text == text) return &c;
    return nullptr;
}
/// A pointer-down on the control and a pointer-up `dx` units to its right.
bool pressAt(const std::string& text, float dx = 0) {
    const eng::GuiControl* c = controlShowing(text);
    if (!c) return false;
    eng::Gui& gui = eng::Gui::current();
    const eng::Vec2 at{c->pixels.x + 2, c->pixels.y + 2};
    gui.queue({eng::GuiEventType::PointerDown, at, {}, "", false});
    // dx is in logical units while events are in pixels, hence the factor.
    gui.queue({eng::GuiEventType::PointerUp, at + eng::Vec2{dx * gui.scale, 0}, {}, "", false});
    return true;
}
// An engine with the panel already open on its log tab. The engine member comes first because the
// host is created inside it, and the screen size is set before the host exists.
struct OpenLogTab {
    eng::Engine engine;
    MViewer* viewer;
    explicit OpenLogTab(int screenWidth = 1080) {
        engine.device().dpi = 180;
        engine.device().screenWidth = screenWidth;
        viewer = MTiskelMain::instance()->viewer();
        viewer->isOpen = true;
    }
    MLogGUI& tab() { return viewer->gui()->logGUI(); }
};
} // namespace

TEST(OverlayPanel, PausingStopsTimeAndUnpausingRunsAtFullSpeedWhateverItFound) {
    OpenLogTab open;
    // A speed other than 1 shows that pausing does not remember it: unpausing sets 1, not 2.
    open.engine.time().timeScale = 2;
    open.engine.step(0.016f);
    // A toggle is drawn with an x when it is on, so the same button reads "[ ||]" before the press
    // and "[x ||]" after it.
    ASSERT_TRUE(pressAt("[ ||]"));
    open.engine.step(0.016f);
    EXPECT_EQ(open.engine.time().timeScale, 0);
    const eng::GuiControl* paused = controlShowing("[x ||]");
    ASSERT_NE(paused, nullptr);
    EXPECT_EQ(paused->background, MTiskelSkinManager::SkyColor);
    ASSERT_TRUE(pressAt("[x ||]"));
    open.engine.step(0.016f);
    EXPECT_EQ(open.engine.time().timeScale, 1);
    EXPECT_EQ(controlShowing("[ ||]")->background, MTiskelSkinManager::deepDarkWhiteColor);
}

TEST(OverlayPanel, TheHeightSliderAtItsLowEndShrinksTheLogList) {
    OpenLogTab open;
    open.engine.device().screenHeight = 1600;
    // Two steps let the list height settle before it is taken as the reference.
    open.engine.step(0.016f);
    open.engine.step(0.016f);
    const float tall = open.tab().listHeight();
    const eng::GuiControl* slider = nullptr;
    // A slider is drawn as its value in angle brackets. Calling rfind with position 0 tests
    // whether the text starts with "<0.".
    for (const eng::GuiControl& c : eng::Gui::current().controls())
        if (c.text.rfind("<0.", 0) == 0) slider = &c;
    ASSERT_NE(slider, nullptr);
    eng::Gui& gui = eng::Gui::current();
    // The left edge of the slider is its lowest value. The pointer-down alone moves it there; no
    // release is needed.
    gui.queue({eng::GuiEventType::PointerDown, {slider->pixels.x, slider->pixels.y + 2}, {}, "", false});
    open.engine.step(0.016f);
    open.engine.step(0.016f);
    EXPECT_FLOAT_EQ(open.viewer->gui()->windowHeight, 0.3f);
    EXPECT_LT(open.tab().listHeight(), tall);
    // The panel is 0.3 of the logical height less 20 units; the list fills what its header leaves.
    EXPECT_LT(open.tab().listHeight(), 1600 * 0.3f - 20);
}

TEST(OverlayLogTab, EachLevelSwitchShowsItsLevelWhileTickedAndStoresThePreference) {
    OpenLogTab open;
    MLogGUI& tab = open.tab();
    tab.addLogData(record("bad", MLogLevel::ERROR));
    tab.addLogData(record("odd", MLogLevel::WARNING));
    tab.addLogData(record("fine"));
    open.engine.step(0.016f);
    // A ticked switch means that the level is shown, so this press hides errors and leaves the
    // warning and the plain record.
    ASSERT_TRUE(pressAt("[x Error]"));
    open.engine.step(0.016f);
    EXPECT_TRUE(tab.isHideError);
    EXPECT_EQ(tab.shown().size(), 2u);
    // Note the sense of the stored value: 1 is written while the level is hidden and 0 while it is
    // shown, whatever the key's wording suggests. The checks at the end confirm it for both
    // states.
    EXPECT_EQ(open.engine.prefs().getInt("MLog isShowError"), 1);
    // Error ticked alone: only errors are listed.
    ASSERT_TRUE(pressAt("[ Error]"));
    open.engine.step(0.016f);
    ASSERT_TRUE(pressAt("[x Log]"));
    open.engine.step(0.016f);
    ASSERT_TRUE(pressAt("[x Warn]"));
    open.engine.step(0.016f);
    ASSERT_EQ(tab.shown().size(), 1u);
    EXPECT_EQ(tab.shown()[0]->message, "bad");
    EXPECT_EQ(open.engine.prefs().getInt("MLog isShowLog"), 1);
    EXPECT_EQ(open.engine.prefs().getInt("MLog isShowError"), 0);
}

TEST(OverlayLogTab, ARowOpensItsDetailOnlyWhenLetGoCloseToWhereItWasPressed) {
    OpenLogTab open;
    open.tab().addLogData(record("pressed row", MLogLevel::WARNING));
    open.engine.step(0.016f);
    // The release is 16 units away here and 14 in the next press, so the limit lies between them.
    // The longer drag must leave the list view as it is.
    ASSERT_TRUE(pressAt("pressed row", 16));
    open.engine.step(0.016f);
    EXPECT_EQ(open.tab().viewType(), MLogGUI::LogViewType::LOG_LIST);
    ASSERT_TRUE(pressAt("pressed row", 14));
    open.engine.step(0.016f);
    EXPECT_EQ(open.tab().viewType(), MLogGUI::LogViewType::LOG_DETAIL);
    ASSERT_NE(open.tab().selectedLogData, nullptr);
    EXPECT_EQ(open.tab().selectedLogData->message, "pressed row");
}

TEST(OverlayLogTab, ARowShowsItsCategorySwatchLevelTagAndOneTagAFrame) {
    OpenLogTab open;
    auto r = std::make_shared<MLogData>(*record("with frames", MLogLevel::ERROR, LogCategory::InGame));
    r->isVexoError = true;
    // Two frames give two tags, in the order of the stack list. Only the short method names are
    // filled in, since the row shows those.
    r->stackDataList.resize(2);
    r->stackDataList[0].shortMethodName = "Inner";
    r->stackDataList[1].shortMethodName = "Outer";
    open.tab().addLogData(r);
    open.engine.step(0.016f);
    const auto lines = eng::Gui::current().windowLines(MViewer::kClosedWindowId + 1);
    const auto row = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("with frames") != std::string::npos;
    });
    // Stops the test here if the row is missing, because the iterator is dereferenced next.
    ASSERT_NE(row, lines.end());
    // The flag turns the level tag of this error into "Code Error"; the frame tags follow, and the
    // message comes last.
    EXPECT_NE(row->find("Code Error | Inner | Outer | with frames"), std::string::npos) << *row;
}

TEST(OverlayLogTab, ANarrowTabDrawsItsHeaderOnTwoRows) {
    // The same check runs on both sides of the width limit; the trace adds the width to a failure
    // message.
    for (const int width : {1080, 400}) {
        SCOPED_TRACE(width);
        OpenLogTab open(width);
        open.engine.step(0.016f);
        open.engine.step(0.016f);
        EXPECT_EQ(open.tab().isShortFrameWidth(), width == 400);
        const auto lines = eng::Gui::current().windowLines(MViewer::kClosedWindowId + 1);
        const auto header = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
            return l.find("Category") != std::string::npos;
        });
        ASSERT_NE(header, lines.end());
        // windowLines() gives one string for each drawn row. On the wide screen the switches share
        // the row of "Category"; on the narrow one they are on another row.
        EXPECT_EQ(header->find("[x Log]") != std::string::npos, width == 1080) << *header;
    }
}

TEST(OverlayErrorWindow, EachRecordOpensAWindowObjectOfItsOwnUpToTheBoundAndItsXClosesIt) {
    eng::Engine engine;
    engine.device().dpi = 180;
    // Asks for three windows more than the bound. The count stays at the bound, and the loop below
    // finds the earliest messages, so later requests are refused and open windows are not
    // replaced.
    for (std::size_t i = 0; i < MLogPopup::kMaxOpen + 3; ++i)
        MLogPopup::Show(record("error " + std::to_string(i), MLogLevel::ERROR));
    EXPECT_EQ(MLogPopup::openCount(), MLogPopup::kMaxOpen);
    const auto windows = engine.findAll<MLogPopup>(true);
    ASSERT_EQ(windows.size(), MLogPopup::kMaxOpen);
    for (const MLogPopup* window : windows)
        EXPECT_EQ(window->gameObject()->name(), "[MTiskel LogPopup]");
    engine.step(0.016f);
    eng::Gui& gui = eng::Gui::current();
    // Relies on findAll() returning the windows in the order they were created, so that window i
    // shows "error i".
    for (std::size_t i = 0; i < MLogPopup::kMaxOpen; ++i) {
        const auto lines = gui.windowLines(windows[i]->windowId());
        bool hasMessage = false;
        for (const auto& l : lines)
            hasMessage = hasMessage || l.find("error " + std::to_string(i)) != std::string::npos;
        EXPECT_TRUE(hasMessage) << i;
    }
    ASSERT_TRUE(pressAt("[X]"));
    engine.step(0.016f);
    EXPECT_EQ(MLogPopup::openCount(), MLogPopup::kMaxOpen - 1);
    // Closing one window freed a place, so Show() gives a window again and not null.
    EXPECT_NE(MLogPopup::Show(record("room again", MLogLevel::ERROR)), nullptr);
}

namespace {
struct Holder {
    int count = 3;
    float speed = 1.5f;
};
} // namespace

TEST(OverlayValueEdit, NumbersParseInOneFixedFormat) {
    // Members are described here by hand, with getters and setters that work on untyped pointers.
    // std::get throws if the value holds another type, so the type name and the setter must agree:
    // "Int32" with int, "Single" with float.
    MInspectRegistry::Register<Holder>(
        "Holder",
        {{"count", MMemberInfo::MemberType::FIELD, "Int32", true,
          [](const void* o) -> MBasicValue { return static_cast<const Holder*>(o)->count; },
          [](void* o, const MBasicValue& v) { static_cast<Holder*>(o)->count = std::get<int>(v); }},
         {"speed", MMemberInfo::MemberType::FIELD, "Single", true,
          [](const void* o) -> MBasicValue { return static_cast<const Holder*>(o)->speed; },
          [](void* o, const MBasicValue& v) { static_cast<Holder*>(o)->speed = std::get<float>(v); }}});
    const auto* info = MInspectRegistry::Find(typeid(Holder));
    ASSERT_NE(info, nullptr);
    Holder h;
    MInstanceMemberInfoEditItem count(info->members[0], &h);
    EXPECT_EQ(count.currentValueStr(), "3");
    // The whole text has to parse; the leading 12 is not taken on its own. Change() then refuses,
    // and the count keeps its 3.
    EXPECT_FALSE(count.setChangeText("12a"));
    EXPECT_FALSE(count.Change());
    EXPECT_EQ(h.count, 3);
    EXPECT_TRUE(count.setChangeText("12"));
    EXPECT_TRUE(count.Change());
    EXPECT_EQ(h.count, 12);

    MInstanceMemberInfoEditItem speed(info->members[1], &h);
    // A decimal comma is refused and a point accepted, so what can be typed does not vary with the
    // user's locale.
    EXPECT_FALSE(speed.setChangeText("2,5"));
    EXPECT_TRUE(speed.setChangeText("2.5"));
    // 2.5 can be stored exactly as a float, which makes the exact comparison below sound.
    speed.Change();
    EXPECT_EQ(h.speed, 2.5f);

    MBasicValue text;
    EXPECT_TRUE(convertValue("String", "", text));
    // A type name without a text conversion is refused, not guessed at.
    EXPECT_FALSE(convertValue("Vector3", "1", text));
}

TEST(OverlayThreads, RecordsFromOtherThreadsReachTheListOnlyInStep) {
    eng::Engine engine;
    // The host and the tab are created on the main thread before the logger thread starts, so that
    // thread never has to create them.
    MTiskelMain::Install();
    MLogGUIWriter writer;
    writer.Init();
    MLogGUI& tab = MTiskelMain::instance()->viewer()->gui()->logGUI();
    std::atomic<bool> done{false};
    std::thread logger([&] {
        for (int i = 0; i < 50; ++i)
            writer.Write(record("from the log thread"));
        // Set after the last Write(), so when the loop ends all 50 records have been handed over,
        // though some may still be waiting in the queue.
        done = true;
    });
    // The main thread draws while the other thread writes: a list touched off the main thread races.
    while (!done) {
        engine.step(0.016f);
        for (const auto& r : tab.rowsOf("ALL"))
            EXPECT_EQ(r->message, "from the log thread");
    }
    logger.join();
    // Delivers records written after the loop's last step. Without it the count could fall short
    // of 50.
    engine.step(0.016f);
    EXPECT_EQ(tab.rowsOf("ALL").size(), 50u);
    EXPECT_NE(engine.find("MainThreadManager"), nullptr) << "the hand-off goes through the main-thread queue";
}

TEST(OverlayHost, TheGameLogSettingsFeedTheLogTabAndOpenAnErrorWindow) {
    eng::Engine engine;
    // Install() comes first, then the logger is reset, and the records are logged after both.
    MTiskelMain::Install();
    Debug::Reset();
    Debug::LogError("boom");
    Debug::Log("fine");
    engine.step(0.016f);
    MViewer* viewer = MTiskelMain::instance()->viewer();
    ASSERT_EQ(engine.findAll<MTiskelMain>(true).size(), 1u);
    // The step has brought both records to the tab in the order they were logged. The error alone
    // opened a window; the plain record did not.
    const auto& rows = viewer->gui()->logGUI().rowsOf("ALL");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->message, "boom");
    EXPECT_EQ(MLogPopup::openCount(), 1u);
}

namespace {
// Presses the first control with exactly this text in whichever window it is, and returns false if
// none is drawn.
bool pressControl(const std::string& text) {
    eng::Gui& gui = eng::Gui::current();
    for (const eng::GuiControl& c : gui.controls())
        if (c.text == text) {
            const eng::Vec2 at{c.pixels.x + 2, c.pixels.y + 2};
            gui.queue({eng::GuiEventType::PointerDown, at, {}, "", false});
            gui.queue({eng::GuiEventType::PointerUp, at, {}, "", false});
            return true;
        }
    return false;
}
} // namespace

TEST(OverlayWidgets, TheCategoryDropDownOpensOverTheRowsAndPicksACategory) {
    eng::Engine engine;
    engine.device().dpi = 180;
    MViewer* viewer = MTiskelMain::instance()->viewer();
    viewer->isOpen = true;
    MLogGUI& tab = viewer->gui()->logGUI();
    for (int i = 0; i < 6; ++i)
        tab.addLogData(record("default " + std::to_string(i)));
    tab.addLogData(record("debug one", MLogLevel::INFO, LogCategory::Debug));
    engine.step(0.016f);
    // The closed drop-down shows the current choice followed by a v.
    ASSERT_TRUE(pressControl("[ALL v]"));
    engine.step(0.016f);
    // The open list is drawn after the rows, so it lies on top of them.
    const auto lines = eng::Gui::current().windowLines(MViewer::kClosedWindowId + 1);
    // Gives the index of the first line containing the text, or the number of lines if there is
    // none. That is why the index is checked against the size before the two positions are
    // compared.
    const auto at = [&](const std::string& text) {
        return std::find_if(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.find(text) != std::string::npos; }) -
               lines.begin();
    };
    ASSERT_LT(at("[Debug]"), static_cast<long>(lines.size()));
    EXPECT_GT(at("[Debug]"), at("default 5"));
    // The list covers the first rows: the press picks the category, not the row beneath.
    ASSERT_TRUE(pressControl("[Debug]"));
    engine.step(0.016f);
    // The category is kept as an index into the drop-down's list, where Debug is number 2.
    EXPECT_EQ(tab.category, 2);
    EXPECT_EQ(tab.viewType(), MLogGUI::LogViewType::LOG_LIST);
    ASSERT_EQ(tab.shown().size(), 1u);
    EXPECT_EQ(tab.shown()[0]->message, "debug one");
    EXPECT_FALSE(pressControl("[Default]")) << "the list closes once a text is picked";
}

namespace {
// Notes its index each time it is drawn, so the test sees which rows were laid out and how often.
// The vector belongs to the test and must outlive the rows.
struct CountingRow : IMClipingScrollViewItem {
    std::vector<int>* drawn;
    int index;
    CountingRow(std::vector<int>* d, int i) : drawn(d), index(i) {}
    void Draw(eng::Gui& gui) override {
        drawn->push_back(index);
        gui.label("row " + std::to_string(index), 0, 40);
    }
};
} // namespace

TEST(OverlayWidgets, TheClippingListMeasuresOverTwoPassesThenLaysOutOnlyTheRowsInView) {
    eng::Engine engine;
    std::vector<int> drawn;
    MClipingVerticalScrollView list(40, 200);
    for (int i = 0; i < 100; ++i)
        list.itemList().push_back(std::make_shared<CountingRow>(&drawn, i));
    // With rows of 40 in a view of 200, an offset of 1000 starts at row 1000 / 40 = 25. Five rows
    // fill the view and a sixth covers a partly visible one, up to row 30.
    list.scrollPosition.y = 1000;
    eng::Gui& gui = eng::Gui::current();
    const int handle = gui.addDrawer([&](eng::Gui& g) {
        g.window(7, {0, 0, 300, 400}, "", [&] { list.Draw(g); });
    });
    engine.step(0.016f); // the drawer's own first pass and this frame's: measure, then empty
    EXPECT_TRUE(drawn.empty());
    engine.step(0.016f);
    // The drawer's function refers to the local list, so it is removed before that list goes out
    // of scope. The six entries below also show that the third pass drew each visible row once.
    gui.removeDrawer(handle);
    EXPECT_EQ(drawn, (std::vector<int>{25, 26, 27, 28, 29, 30}));
    bool logged = false;
    for (const auto& line : engine.console().lines())
        logged = logged || line.text.rfind("_viewRect : ", 0) == 0;
    EXPECT_TRUE(logged);
}

TEST(OverlaySkin, TheGamesSkinHasEveryNamedStyleAndIcon) {
    eng::Engine engine;
    Debug::Reset();
    MTiskelSkinManager::Reload();
    const MTiskelSkin& skin = MTiskelSkinManager::logViewerSkin();
    // Loading reports a missing style or icon in the console, so no line may mention the overlay
    // skin.
    for (const auto& line : engine.console().lines())
        EXPECT_EQ(line.text.find("overlay skin"), std::string::npos) << line.text;
    EXPECT_EQ(skin.icons.size(), 14u);
    EXPECT_EQ(skin.icons.at("windowOnTex").name, "eye_on");
    struct Case {
        const char* style;
        const char* alignment;
    } cases[] = {{"Label", "UpperLeft"},
                 {"Box", "MiddleLeft"},
                 {"RightAlignLabelStyle", "MiddleRight"},
                 {"MiddleCenterAlignBoxStyle", "MiddleCenter"},
                 {"NoneBoxLabel", "MiddleLeft"},
                 {"RightAlignButtonStyle", "MiddleRight"}};
    // One style for each alignment rule is enough to notice values that were mixed up while
    // loading.
    for (const Case& c : cases)
        EXPECT_EQ(MTiskelSkinManager::style(c.style).alignment, c.alignment) << c.style;
    EXPECT_EQ(MTiskelSkinManager::style("ZeroMarginButton").margin, (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(MTiskelSkinManager::style("NoneBoxLabel").padding, (std::array<float, 4>{4, 4, 0, 0}));
    EXPECT_FALSE(MTiskelSkinManager::style("NameLabel").wordWrap);
    EXPECT_TRUE(MTiskelSkinManager::style("Label").wordWrap);
}

TEST(OverlaySkin, TheTouchPointerMarksTheFirstTouch) {
    eng::Engine engine;
    engine.device().dpi = 180;
    engine.device().screenHeight = 1000;
    auto* pointer = engine.createObject("pointer")->addComponent<MTouchPointer>();
    ASSERT_TRUE(pointer->pointTexture().has_value());
    engine.step(0.016f);
    // The pointer's picture is drawn as "(circle)" outside the windows, so the Gui's own lines are
    // searched. It must be absent until there is a touch.
    auto shows = [] {
        for (const auto& line : eng::Gui::current().lines())
            if (line.find("(circle)") != std::string::npos) return true;
        return false;
    };
    EXPECT_FALSE(shows());
    engine.input().queuePointerDown({100, 900});
    engine.step(0.016f);
    EXPECT_TRUE(shows());
    // position() keeps the input's coordinates, counted from the bottom of the screen; the
    // conversion is made just for the drawn rectangle.
    EXPECT_EQ(pointer->position(), (eng::Vec2{100, 900}));
    // 900 up from the bottom of a 1000 pixel screen is 100 down from the top.
    EXPECT_EQ(pointer->drawnRect(), (eng::GuiRect{90, 90, 20, 20}));
}
