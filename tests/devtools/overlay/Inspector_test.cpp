/*
 * Checks the overlay's inspector: windows that list an object's or a class's members, page through
 * collections, and open small windows to edit one value. Types are described to MInspectRegistry
 * first; an MInstanceItem then names an object or class, and a container turns it into rows. Most
 * tests drive the windows as a user would, by queuing pointer and text events on the current Gui
 * and stepping the engine, which handles them and draws again. Others call a container directly,
 * with no window. Controls must have been drawn by a step before they can be found and pressed.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/logging/Debug.h"
#include "devtools/overlay/MDeveloperBuild.h"
#include "devtools/overlay/MInspectTypes.h"
#include "devtools/overlay/MInstanceMemberEdit.h"
#include "devtools/overlay/MInstanceWindow.h"
#include "devtools/overlay/MStaticWatch.h"
#include "devtools/overlay/MViewer.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

struct Base {
    int inherited = 1;
};
// Has one member of each kind the inspector treats differently: a plain field, a list, a map, a
// static and a field from its base.
struct Derived : Base {
    int own = 2;
    std::vector<int> numbers;
    std::map<std::string, std::string> names;
    static inline int counter = 7;
};

// Describes the test types to the registry. "twice" has a getter and no setter, which makes it
// read-only, while "counter" has both and can be edited. Several tests call this in one process,
// so registering the same type again has to work.
void registerTestTypes() {
    MRegisterInspectTypes();
    MInspectRegistry::Register<Base>("Base", {MField("inherited", &Base::inherited)});
    MInspectRegistry::RegisterList<std::vector<int>>("Int32[]", MObjectType::ARRAY);
    MInspectRegistry::RegisterMap<std::map<std::string, std::string>>("Dictionary<String,String>");
    MInspectRegistry::Register<Derived, Base>(
        "Derived",
        {MField("own", &Derived::own), MField("numbers", &Derived::numbers), MField("names", &Derived::names),
         MProperty<int, Derived>("twice", [](const Derived& d) { return d.own * 2; }),
         MStatic<int>(
             "counter", [] { return Derived::counter; }, [](int v) { Derived::counter = v; })});
}

// Keeps the rows' order, so comparisons against it check the order of the members as well as their
// presence.
std::vector<std::string> names(const std::vector<MInstanceMemberContainer::Row>& rows) {
    std::vector<std::string> out;
    for (const auto& r : rows)
        out.push_back(r.info.name);
    return out;
}

// Presses the first control of the window whose text is exactly the given one.
bool press(int window, const std::string& text) {
    eng::Gui& gui = eng::Gui::current();
    for (const eng::GuiControl& c : gui.controls())
        if (c.window == window && c.text == text) {
            // One pixel in from the corner, so that the point falls within the control. The events
            // are just queued here; the next engine.step() acts on them.
            const eng::Vec2 at{c.pixels.x + 1, c.pixels.y + 1};
            gui.queue({eng::GuiEventType::PointerDown, at, {}, "", false});
            gui.queue({eng::GuiEventType::PointerUp, at, {}, "", false});
            return true;
        }
    return false;
}

// Matches the whole text, unlike hasLine(), so "[7 edit]" does not match a longer label that
// contains it.
bool hasControl(int window, const std::string& text) {
    for (const eng::GuiControl& c : eng::Gui::current().controls())
        if (c.window == window && c.text == text) return true;
    return false;
}

// Searches the drawn text of a window by substring. Enabled buttons read as "[text]", disabled
// ones as "(text)" and text fields as "{text}", while the cells of a row are joined by " | ".
bool hasLine(int window, const std::string& text) {
    for (const auto& line : eng::Gui::current().windowLines(window))
        if (line.find(text) != std::string::npos) return true;
    return false;
}

} // namespace

TEST(OverlayInspector, AnArrayOf25ShowsThreePagesOfTen) {
    eng::Engine engine;
    // Fixes the screen density so that the layout does not depend on the device's default.
    engine.device().dpi = 180;
    registerTestTypes();
    Derived d;
    for (int i = 0; i < 25; ++i)
        d.numbers.push_back(i * 10);
    // The item refers to d by address and does not copy it, so d has to stay alive while the
    // window is drawn.
    MInstanceWindow* window = MInstanceWindow::ShowWindow(MInstanceItem::CreateWithInstance(&d));
    MInstanceMemberContainer* numbers = window->memberContainer()->toggleMember("numbers");
    ASSERT_NE(numbers, nullptr);
    EXPECT_EQ(numbers->elementCount(), 25u);
    EXPECT_EQ(numbers->pageCount(), 3);
    engine.step(0.016f);
    const int id = window->windowId();
    EXPECT_TRUE(hasLine(id, "(<)")) << "back is disabled on page 1";
    // A press moves one page and takes effect in the step after it, so going from page 1 to page 3
    // takes two rounds of press and step.
    ASSERT_TRUE(press(id, "[>]"));
    engine.step(0.016f);
    ASSERT_TRUE(press(id, "[>]"));
    engine.step(0.016f);
    EXPECT_EQ(numbers->currentPage(), 3);
    // Page 3 begins at 2 * 10 = 20 and stops at the last element, 24, so it holds five elements
    // and not ten.
    EXPECT_EQ(numbers->pageElements(), (std::vector<std::size_t>{20, 21, 22, 23, 24}));
    EXPECT_TRUE(hasLine(id, "(>)")) << "forward is disabled on the last page";
    EXPECT_TRUE(hasLine(id, "[24]"));
    EXPECT_FALSE(hasLine(id, "[19]"));
}

TEST(OverlayInspector, DeclaredOnlyOffAddsInheritedMembersAndAClassShowsOnlyStatics) {
    eng::Engine engine;
    registerTestTypes();
    Derived d;
    MInstanceMemberContainer container(MInstanceItem::CreateWithInstance(&d), 0);
    EXPECT_EQ(names(container.fieldRows()), (std::vector<std::string>{"own", "numbers", "names"}));
    // Changing the flag is followed by Update(), which rebuilds the rows. The inherited field
    // comes after the type's own.
    container.item->instanceWindowStyle.visibleDeclareOnly = false;
    container.Update();
    EXPECT_EQ(names(container.fieldRows()),
              (std::vector<std::string>{"own", "numbers", "names", "inherited"}));

    engine.device().dpi = 180;
    // With a class there is no object to read from, so the instance fields are left out. The
    // static "counter" is listed among the property rows, and its edit button carries its value,
    // 7.
    MInstanceWindow* window = MInstanceWindow::ShowWindow(MInstanceItem::CreateWithClass(typeid(Derived)));
    engine.step(0.016f);
    EXPECT_TRUE(hasLine(window->windowId(), "static | Derived"));
    EXPECT_TRUE(window->memberContainer()->fieldRows().empty());
    EXPECT_EQ(names(window->memberContainer()->propertyRows()), (std::vector<std::string>{"counter"}));
    EXPECT_TRUE(hasControl(window->windowId(), "[7 edit]"));
}

TEST(OverlayInspector, AReadOnlyPropertyShowsItsValueWithoutAnEditButton) {
    eng::Engine engine;
    engine.device().dpi = 180;
    registerTestTypes();
    Derived d;
    // Makes own 21 and twice 42, so the two values give different button texts and cannot be
    // confused.
    d.own = 21;
    MInstanceWindow* window = MInstanceWindow::ShowWindow(MInstanceItem::CreateWithInstance(&d));
    engine.step(0.016f);
    const int id = window->windowId();
    EXPECT_TRUE(hasLine(id, "twice | 42"));
    EXPECT_FALSE(hasControl(id, "[42 edit]"));
    EXPECT_TRUE(hasControl(id, "[21 edit]"));
}

TEST(OverlayInspector, EditingAFloatInsideAValueFieldChangesTheOwnersStoredValue) {
    eng::Engine engine;
    engine.device().dpi = 180;
    registerTestTypes();
    // The viewer is a live component of the overlay host; instance() creates the host if there is
    // none yet.
    MViewer* viewer = MTiskelMain::instance()->viewer();
    MInstanceWindow* window = MInstanceWindow::ShowWindow(MInstanceItem::CreateWithInstance(viewer));
    MInstanceMemberContainer* rect = window->memberContainer()->toggleMember("closedWindowRect");
    ASSERT_NE(rect, nullptr);
    engine.step(0.016f);
    // The rectangle's x sits right after the viewer's members, with its value on the edit button.
    ASSERT_TRUE(press(window->windowId(), "[10 edit]"));
    engine.step(0.016f);
    auto* edit = engine.findFirst<MInstanceMemberEditWindow>(true);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->gameObject()->name(), "[MTiskel MemberEditWindow]");
    EXPECT_NE(edit->windowId(), window->windowId());
    // The press was handled in the step before, which opened the edit window. Its controls can be
    // pressed once this step has drawn them.
    engine.step(0.016f);
    const int editId = edit->windowId();
    ASSERT_TRUE(press(editId, "{10}"));
    // The text event replaces the whole content of the field, as "{4x2}" below shows. Since that
    // is not a number, the Change button is drawn disabled.
    eng::Gui::current().queue({eng::GuiEventType::Text, {}, {}, "4x2", false});
    engine.step(0.016f);
    EXPECT_TRUE(hasLine(editId, "(Change)"));
    ASSERT_TRUE(press(editId, "{4x2}"));
    eng::Gui::current().queue({eng::GuiEventType::Text, {}, {}, "42.5", false});
    engine.step(0.016f);
    ASSERT_TRUE(press(editId, "[Change]"));
    engine.step(0.016f);
    // x belongs to a rectangle stored by value in the viewer, so changing a copy of the rectangle
    // would not be enough: the write has to go back into its owner.
    EXPECT_EQ(viewer->closedWindowRect.x, 42.5f);
    engine.step(0.016f);
    EXPECT_EQ(engine.findFirst<MInstanceMemberEditWindow>(true), nullptr) << "Change closes the window";
}

TEST(OverlayInspector, ElementsEditInPlaceAndAMapTextTakesAnyTextIncludingNone) {
    eng::Engine engine;
    registerTestTypes();
    Derived d;
    d.numbers = {5, 6};
    d.names = {{"a", "x"}, {"b", "y"}};
    MInstanceMemberContainer container(MInstanceItem::CreateWithInstance(&d), 0);
    MInstanceMemberContainer* map = container.toggleMember("names");
    ASSERT_NE(map, nullptr);
    // Elements follow the map's key order, so index 1 is key "b", whose value is "y".
    EXPECT_EQ(map->elementText(1), "y");
    map->openElementEditWindow(1);
    auto* window = engine.findFirst<MInstanceMemberEditWindow>(true);
    ASSERT_NE(window, nullptr);
    auto* item = window->item();
    EXPECT_EQ(item->currentValueStr(), "y");
    // Empty text is a valid value for a string, while a number field needs text that parses
    // completely.
    EXPECT_TRUE(item->setChangeText(""));
    // A key added before "b" moves it; the edit still lands on "b".
    d.names["aa"] = "z";
    // The keys are now a, aa, b, so index 1 has become "aa". A write by index would overwrite "z";
    // the edit finds its element by key.
    EXPECT_TRUE(item->Change());
    EXPECT_EQ(d.names["b"], "");
    EXPECT_EQ(d.names["aa"], "z");

    MInstanceMemberContainer* numbers = container.toggleMember("numbers");
    numbers->openElementEditWindow(0);
    engine.step(0.016f);
    auto windows = engine.findAll<MInstanceMemberEditWindow>(true);
    ASSERT_FALSE(windows.empty());
    // The last window found is taken as the one just opened for the number.
    MInstanceMemberEditItem* number = windows.back()->item();
    EXPECT_FALSE(number->setChangeText("12a"));
    EXPECT_TRUE(number->setChangeText("12"));
    d.numbers.clear(); // the element is gone before the change
    EXPECT_FALSE(number->Change());
    // The cast is unchecked and relies on openElementEditWindow() creating this item type for
    // elements. With the list emptied, Change() must refuse to write and not touch index 0.
    EXPECT_TRUE(static_cast<MInstanceMemberRefEditItem*>(number)->isMissing());
}

TEST(OverlayInspector, ADestroyedObjectShowsMissingAndReadOnlyHandlesRefuseWrites) {
    eng::Engine engine;
    engine.device().dpi = 180;
    registerTestTypes();
    eng::SceneObject* object = engine.createObject("Thing");
    MInstanceWindow* window = MInstanceWindow::ShowWindow(MInstanceItem::CreateWithInstance(object));
    engine.step(0.016f);
    EXPECT_TRUE(hasLine(window->windowId(), "[ Thing ] GameObject"));
    EXPECT_TRUE(hasLine(window->windowId(), "Components"));
    engine.destroy(object);
    // Two steps give the destroy time to take effect and the window time to be drawn again with
    // its object gone.
    engine.step(0.016f);
    engine.step(0.016f);
    EXPECT_TRUE(window->memberContainer()->item->isDestroyed);
    EXPECT_TRUE(hasLine(window->windowId(), "Missing Instance : [Destroyed]"));

    MViewer* viewer = MTiskelMain::instance()->viewer();
    MInstanceMemberContainer container(MInstanceItem::CreateWithInstance(viewer), 0);
    MInstanceMemberContainer* gui = container.toggleMember("gui");
    ASSERT_NE(gui, nullptr);
    EXPECT_FALSE(gui->item->isEditable());
    const MMemberInfo& height = gui->fieldRows().at(0).info;
    // 0.5 differs from the current 0.75, so a write that slipped through would show in the next
    // check. The row's own setter exists; it is the read-only handle that leads to the refusal.
    EXPECT_FALSE(gui->item->setValue(height, MBasicValue{0.5f}));
    EXPECT_EQ(viewer->gui()->windowHeight, 0.75f);
    // The refusal is also logged. The searched text has to match the console line letter for
    // letter, "missmatch" included.
    bool warned = false;
    for (const auto& line : engine.console().lines())
        warned =
            warned || line.text.find("setValue() missmatch : HANDLE_PROPERTY_READ_ONLY") != std::string::npos;
    EXPECT_TRUE(warned);
}

TEST(OverlayInspector, ARecordsContextIsTypedAndOpensOnlyInADeveloperBuild) {
    eng::Engine engine;
    engine.device().dpi = 180;
    eng::SceneObject* object = engine.createObject("Context");
    MLogData record("with context", MLogLevel::INFO, LogCategory::Default, object, {},
                    std::vector<MLogStackData>{});
    EXPECT_TRUE(record.instance.type == typeid(eng::SceneObject));
    OpenInspector(record.instance);
    // Compares the window's presence with the build constant, so the same test holds in both kinds
    // of build.
    EXPECT_EQ(engine.findFirst<MInstanceWindow>(true) != nullptr, kDeveloperBuild);
    // A record outliving its context reads as gone rather than pointing at freed memory.
    engine.destroy(object);
    engine.step(0.016f);
    EXPECT_FALSE(record.instance.alive());
}

namespace {
struct PlayerStats {
    int level = 1;
};
// The name contains the search text twice, to show that just the first match is highlighted.
struct PlayerPlayer {
    static inline int shared = 4;
};
// Begins with a small letter and is marked as a value type below, so it is left out for its kind
// and not for its spelling.
struct playerPoint {
    float x = 0;
};
} // namespace

TEST(OverlayStaticWatch, SearchingFindsEveryClassContainingTheTextInAnyCase) {
    eng::Engine engine;
    engine.device().dpi = 180;
    registerTestTypes();
    MInspectRegistry::Register<PlayerStats>("PlayerStats", {MField("level", &PlayerStats::level)});
    MInspectRegistry::Register<PlayerPlayer>("PlayerPlayer",
                                             {MStatic<int>("shared", [] { return PlayerPlayer::shared; })});
    // Register() returns a reference to the stored description, which lets the flag be set
    // afterwards.
    MInspectRegistry::Register<playerPoint>("playerPoint", {MField("x", &playerPoint::x)}).isValueType = true;
    MInspectRegistry::RegisterList<std::vector<PlayerStats>>("PlayerList");

    // Starts at -1 so that a call that never writes the count would be noticed.
    int count = -1;
    const auto found = MUtilReflect::GetTypesByName("Player", count, true, true, true, true, true);
    ASSERT_TRUE(found.has_value());
    std::size_t listed = 0;
    // The map's keys are names in lower case, and one key can hold several types. The sizes are
    // therefore added up before they are compared with the reported count.
    for (const auto& [name, types] : *found) {
        EXPECT_NE(name.find("player"), std::string::npos) << name;
        listed += types.size();
    }
    // The value type and the library's vector are left out.
    EXPECT_EQ(found->count("playerstats"), 1u);
    EXPECT_EQ(found->count("playerplayer"), 1u);
    EXPECT_EQ(found->count("playerpoint"), 0u);
    EXPECT_EQ(found->count("playerlist"), 0u);
    EXPECT_EQ(static_cast<std::size_t>(count), listed);
    // An empty search gives no result at all, not a list of everything, and resets the count to 0.
    EXPECT_FALSE(MUtilReflect::GetTypesByName("", count, true, true, true, true, true).has_value());
    EXPECT_EQ(count, 0);
    // The search text is in lower case, yet the label keeps the class name's own spelling inside
    // the highlight.
    EXPECT_EQ(MStaticWatchItem(typeid(PlayerPlayer), "player").containLabel,
              "<b><color=orange>Player</color></b>Player");

    // Typed into the finder, a found class opens an inspector on its statics and closes the finder.
    MStaticWatchWindow* finder = MStaticWatchWindow::Show();
    engine.step(0.016f);
    const int id = finder->windowId();
    EXPECT_TRUE(hasLine(id, "[StaticWatch] Class finder"));
    // A text field that is still empty is drawn as "{}".
    ASSERT_TRUE(press(id, "{}"));
    eng::Gui::current().queue({eng::GuiEventType::Text, {}, {}, "playerplayer", false});
    engine.step(0.016f);
    EXPECT_EQ(finder->finder()->findCount(), 1);
    ASSERT_TRUE(press(id, "[inspect]"));
    // The first step handles the press; the second lets the finder's closing finish and has the
    // new inspector drawn.
    engine.step(0.016f);
    engine.step(0.016f);
    EXPECT_EQ(engine.findFirst<MStaticWatchWindow>(true), nullptr);
    auto* inspector = engine.findFirst<MInstanceWindow>(true);
    ASSERT_NE(inspector, nullptr);
    EXPECT_EQ(inspector->memberContainer()->item->objectType, MObjectType::CLASS);
    EXPECT_TRUE(hasLine(inspector->windowId(), "shared | 4"));
}

TEST(OverlayStaticWatch, TheWatchTabsButtonsExistOnlyInADeveloperBuild) {
    eng::Engine engine;
    engine.device().dpi = 180;
    MViewer* viewer = MTiskelMain::instance()->viewer();
    viewer->isOpen = true;
    viewer->gui()->toolbar().setSelectedIndex(1);
    engine.step(0.016f);
    // The open panel uses the window id right after the closed badge's.
    const int panel = MViewer::kClosedWindowId + 1;
    EXPECT_EQ(hasControl(panel, "[inspect SystemInfo]"), kDeveloperBuild);
    EXPECT_EQ(hasControl(panel, "[inspect StaticWatch]"), kDeveloperBuild);
    // The system information lists the device as static members.
    engine.device().screenWidth = 720;
    MRegisterInspectTypes();
    MInstanceWindow* info = MInstanceWindow::ShowWindow(MInstanceItem::CreateWithClass(typeid(MSystemInfo)));
    engine.step(0.016f);
    EXPECT_TRUE(hasLine(info->windowId(), "static | SystemInfo"));
    EXPECT_TRUE(hasLine(info->windowId(), "screenWidth | 720"));
}
