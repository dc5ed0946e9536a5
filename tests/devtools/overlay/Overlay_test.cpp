#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "core/logging/Debug.h"
#include "core/logging/MLogGUIWriter.h"
#include "devtools/overlay/MInstanceMemberEdit.h"
#include "devtools/overlay/MTiskelSkinManager.h"
#include "devtools/overlay/MViewer.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"

namespace {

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
    struct Case {
        double apart;
        float distance;
        bool opens;
    } cases[] = {{0.29, 5, true}, {0.31, 5, false}, {0.29, 12, false}};
    for (const Case& c : cases) {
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
    engine.step(0.016f);
    auto& gui = eng::Gui::current();
    for (int i = 0; i < 2; ++i) {
        gui.queue({eng::GuiEventType::PointerDown, {20, 20}, {}, "", false});
        gui.queue({eng::GuiEventType::PointerUp, {20, 20}, {}, "", false});
    }
    engine.step(0.016f);
    ASSERT_TRUE(viewer->isOpen);
    EXPECT_FALSE(gui.windowLines(MViewer::kClosedWindowId + 1).empty());
    for (const eng::GuiControl& c : gui.controls())
        if (c.text == "[X]") {
            const eng::Vec2 at{c.pixels.x + 2, c.pixels.y + 2};
            gui.queue({eng::GuiEventType::PointerDown, at, {}, "", false});
            gui.queue({eng::GuiEventType::PointerUp, at, {}, "", false});
        }
    engine.step(0.016f);
    EXPECT_FALSE(viewer->isOpen);
}

TEST(OverlayHost, OneHostAcrossLoadsAndANewcomerDestroysItself) {
    eng::Engine engine;
    engine.registerScene("Next",
                         [](eng::Engine& e) { e.createObject("Placed")->addComponent<MTiskelMain>(); });
    MTiskelMain* host = MTiskelMain::instance();
    EXPECT_EQ(MTiskelMain::instance(), host);
    engine.load("Next");
    engine.step(0.016f);
    engine.step(0.016f);
    EXPECT_EQ(MTiskelMain::instance(), host);
    EXPECT_EQ(engine.findAll<MTiskelMain>(true).size(), 1u);
    EXPECT_EQ(host->gameObject()->name(), "[M Tiskel]");
}

TEST(OverlayHost, AHostFirstAskedForInsideASceneBuildIsTheOneItMakes) {
    eng::Engine engine;
    MTiskelMain* asked = nullptr;
    engine.registerScene("Built", [&](eng::Engine&) { asked = MTiskelMain::instance(); });
    engine.load("Built");
    engine.step(0.016f);
    engine.step(0.016f);
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(MTiskelMain::instance(), asked);
    EXPECT_EQ(engine.findAll<MTiskelMain>(true).size(), 1u);
}

TEST(OverlayPanel, UnpausingGivesBackTheSpeedItFound) {
    eng::Engine engine;
    engine.time().timeScale = 2;
    MViewerGUI panel;
    panel.setPaused(true);
    EXPECT_EQ(engine.time().timeScale, 0);
    panel.setPaused(false);
    EXPECT_EQ(engine.time().timeScale, 2);
}

TEST(OverlaySkin, A360DpiScreenDrawsAtScaleTwo) {
    eng::Engine engine;
    engine.device().dpi = 360;
    engine.device().screenWidth = 1081;
    engine.device().screenHeight = 1920;
    eng::Gui gui;
    MTiskelSkinManager::SetDPI(gui);
    EXPECT_EQ(gui.scale, 2);
    EXPECT_EQ(MTiskelSkinManager::ModifyedSceneWidth, 540);
    EXPECT_EQ(MTiskelSkinManager::ModifyedSceneHeight, 960);
}

TEST(OverlayList, OnlyTheRowsInViewAreLaidOut) {
    const MVisibleRows v = visibleRowsOf(1000, 40, 200, 100);
    EXPECT_EQ(v.first, 25u);
    EXPECT_EQ(v.count, 6u); // rows 25 to 30
    EXPECT_EQ(v.gapAbove, 1000);
    EXPECT_EQ(v.gapBelow, 2760);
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
    EXPECT_TRUE(map.Remove("b"));
    EXPECT_EQ(map.KeysList[1], "c");
    EXPECT_EQ(map["c"], 3);
    EXPECT_FALSE(map.Remove("b"));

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
    auto engineError = std::make_shared<MLogData>(*record("e", MLogLevel::ERROR));
    engineError->isVexoError = true;
    tab.addLogData(engineError);
    EXPECT_EQ(tab.rowsOf("ALL").size(), 2u);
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
    tab.logDataFilter();
    EXPECT_EQ(tab.shown().size(), 2u);
    tab.isIgnoreCase = false;
    tab.logDataFilter();
    ASSERT_EQ(tab.shown().size(), 1u);
    EXPECT_EQ(tab.shown()[0]->message, "found abc here");
}

TEST(OverlayLogTab, HidingErrorsDropsThemAndStoresThePreference) {
    eng::Engine engine;
    engine.device().dpi = 180;
    MViewer* viewer = MTiskelMain::instance()->viewer();
    viewer->isOpen = true;
    MLogGUI& tab = viewer->gui()->logGUI();
    tab.addLogData(record("bad", MLogLevel::ERROR));
    tab.addLogData(record("fine"));
    engine.step(0.016f);
    auto& gui = eng::Gui::current();
    for (const eng::GuiControl& c : gui.controls())
        if (c.text == "[ Error]") {
            const eng::Vec2 at{c.pixels.x + 2, c.pixels.y + 2};
            gui.queue({eng::GuiEventType::PointerDown, at, {}, "", false});
            gui.queue({eng::GuiEventType::PointerUp, at, {}, "", false});
        }
    engine.step(0.016f);
    EXPECT_TRUE(tab.isHideError);
    ASSERT_EQ(tab.shown().size(), 1u);
    EXPECT_EQ(tab.shown()[0]->message, "fine");
    EXPECT_EQ(engine.prefs().getInt("MLog isShowError"), 1);
}

TEST(OverlayErrorWindow, OneWindowARecordEachWithItsOwnIdUpToTheBound) {
    eng::Engine engine;
    engine.device().dpi = 180;
    MLogPopup popup;
    for (std::size_t i = 0; i < MLogPopup::kMaxOpen + 3; ++i)
        popup.Show(record("error " + std::to_string(i), MLogLevel::ERROR));
    EXPECT_EQ(popup.openCount(), MLogPopup::kMaxOpen);
    eng::Gui& gui = eng::Gui::current();
    const int handle = gui.addDrawer([&](eng::Gui& g) { popup.Draw(g); });
    engine.step(0.016f);
    gui.removeDrawer(handle);
    for (std::size_t i = 0; i < MLogPopup::kMaxOpen; ++i) {
        const auto lines = gui.windowLines(MLogPopup::kFirstWindowId + static_cast<int>(i));
        ASSERT_FALSE(lines.empty()) << i;
        bool hasMessage = false;
        for (const auto& l : lines)
            hasMessage = hasMessage || l.find("error " + std::to_string(i)) != std::string::npos;
        EXPECT_TRUE(hasMessage) << i;
    }
}

namespace {
struct Holder {
    int count = 3;
    float speed = 1.5f;
};
} // namespace

TEST(OverlayValueEdit, NumbersParseInOneFixedFormat) {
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
    EXPECT_FALSE(count.setChangeText("12a"));
    EXPECT_FALSE(count.Change());
    EXPECT_EQ(h.count, 3);
    EXPECT_TRUE(count.setChangeText("12"));
    EXPECT_TRUE(count.Change());
    EXPECT_EQ(h.count, 12);

    MInstanceMemberInfoEditItem speed(info->members[1], &h);
    EXPECT_FALSE(speed.setChangeText("2,5"));
    EXPECT_TRUE(speed.setChangeText("2.5"));
    speed.Change();
    EXPECT_EQ(h.speed, 2.5f);

    MBasicValue text;
    EXPECT_TRUE(convertValue("String", "", text));
    EXPECT_FALSE(convertValue("Vector3", "1", text));
}

TEST(OverlayThreads, RecordsFromOtherThreadsReachTheListOnlyInStep) {
    eng::Engine engine;
    MTiskelMain::Install();
    MLogGUIWriter writer;
    writer.Init();
    MLogGUI& tab = MTiskelMain::instance()->viewer()->gui()->logGUI();
    std::atomic<bool> done{false};
    std::thread logger([&] {
        for (int i = 0; i < 50; ++i)
            writer.Write(record("from the log thread"));
        done = true;
    });
    // The main thread draws while the other thread writes: a list touched off the main thread races.
    while (!done) {
        engine.step(0.016f);
        for (const auto& r : tab.rowsOf("ALL"))
            EXPECT_EQ(r->message, "from the log thread");
    }
    logger.join();
    engine.step(0.016f);
    EXPECT_EQ(tab.rowsOf("ALL").size(), 50u);
    EXPECT_NE(engine.find("MainThreadManager"), nullptr) << "the hand-off goes through the main-thread queue";
}

TEST(OverlayHost, TheGameLogSettingsFeedTheLogTabAndOpenAnErrorWindow) {
    eng::Engine engine;
    MTiskelMain::Install();
    Debug::Reset();
    Debug::LogError("boom");
    Debug::Log("fine");
    engine.step(0.016f);
    MViewer* viewer = MTiskelMain::instance()->viewer();
    ASSERT_EQ(engine.findAll<MTiskelMain>(true).size(), 1u);
    const auto& rows = viewer->gui()->logGUI().rowsOf("ALL");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->message, "boom");
    EXPECT_EQ(viewer->errorPopup()->openCount(), 1u);
}
