/*
 * Checks the widgets a screen is built from: buttons, toggles, sliders, input fields, scroll
 * views, two kinds of recycling list, and the camera's coordinate conversions. Widgets are
 * components on engine objects and report through listeners, which the tests use to log what was
 * heard and in which order. The value widgets share one rule: an event comes when the value really
 * changes, after clamping. The list tests count how many rows are built and redrawn, since both
 * lists create objects only for what is in view and reuse them while scrolling.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/ListViews.h"
#include "engine/Widgets.h"

using namespace eng;

namespace {

/// A screen controller with methods a button binds by name.
class Handler : public Component {
public:
    // Registers one method without an argument and one that takes text, under the names a button
    // binding looks up. The log pointer is kept by both, so the log must still exist whenever they
    // are called.
    explicit Handler(std::vector<std::string>* log) {
        bind("ButtonActionOk", [log] { log->push_back("bound"); });
        bindText("ButtonActionSort", [log](const std::string& a) { log->push_back("sort " + a); });
    }
};

// A panel with a handler and a child button that has one bound method and one listener. The
// members are initialised in the order they are written, each from those above it. The listener
// captures this, so the fixture must not be copied or moved.
struct ButtonFixture {
    Engine e;
    std::vector<std::string> log;
    SceneObject* panel = e.createObject("Panel");
    SceneObject* obj = e.createObject("Ok", panel);
    Button* button = obj->addComponent<Button>();
    Handler* handler = panel->addComponent<Handler>(&log);
    ButtonFixture() {
        button->addBinding(handler, "ButtonActionOk");
        button->onClick.addListener([this] { log.push_back("listener"); });
    }
};

} // namespace

TEST(Button, BoundMethodsRunBeforeListeners) {
    ButtonFixture f;
    f.button->onClick.addListener([&f] { f.log.push_back("listener2"); });
    // Added after both listeners, yet it must run before them: bindings form a group of their own
    // that goes first. The text "1" is what the bound method receives.
    f.button->addBinding(f.handler, "ButtonActionSort", "1");
    EXPECT_TRUE(f.button->click());
    EXPECT_EQ(f.log, (std::vector<std::string>{"bound", "sort 1", "listener", "listener2"}));
}

TEST(Button, ClickDoesNothingUnlessActiveEnabledAndInteractable) {
    struct Case {
        const char* name;
        void (*setup)(ButtonFixture&);
    };
    // Each setup breaks a single condition of a button that would otherwise work, so a failing
    // case points to one check. Lambdas without captures fit the plain function pointer.
    const Case cases[] = {
        {"object inactive", [](ButtonFixture& f) { f.obj->setActive(false); }},
        {"parent inactive", [](ButtonFixture& f) { f.panel->setActive(false); }},
        {"component disabled", [](ButtonFixture& f) { f.button->setEnabled(false); }},
        {"not interactable", [](ButtonFixture& f) { f.button->interactable = false; }},
        {"destroyed", [](ButtonFixture& f) { f.e.destroy(f.obj); }},
    };
    for (const auto& c : cases) {
        // A fresh fixture for each case, so one setup can't affect the next. In the destroyed case
        // the button is still asked through its old pointer, with no step in between that could
        // free it.
        ButtonFixture f;
        c.setup(f);
        EXPECT_FALSE(f.button->canClick()) << c.name;
        EXPECT_FALSE(f.button->click()) << c.name;
        EXPECT_TRUE(f.log.empty()) << c.name;
    }
}

TEST(Button, DestroyedTargetIsSkippedAndBindingsAreListed) {
    ButtonFixture f;
    // Sits on its own object, so it can be destroyed without taking the button or the first
    // handler with it.
    auto* other = f.e.createObject("Other")->addComponent<Handler>(&f.log);
    f.button->addBinding(other, "ButtonActionSort", "2");
    // A binding is described as object name, dot, method name, with the argument in brackets when
    // there is one.
    EXPECT_EQ(f.button->describeBindings(),
              (std::vector<std::string>{"Panel.ButtonActionOk", "Other.ButtonActionSort(2)"}));
    f.e.destroy(other->gameObject());
    EXPECT_TRUE(f.button->click());
    EXPECT_EQ(f.log, (std::vector<std::string>{"bound", "listener"}));
    // The binding keeps its place in the list after its target has gone; a click passes over it
    // and still runs the rest.
    EXPECT_EQ(f.button->describeBindings()[1], "<gone>.ButtonActionSort(2)");
}

TEST(Button, ListenerAddedDuringClickWaitsForTheNextClick) {
    ButtonFixture f;
    int late = 0;
    // The click adds to the very list it is running through. The first click adds one inner
    // listener, unheard so far; the second runs that one and adds another, so the count is 1 and
    // not 2.
    f.button->onClick.addListener([&] { f.button->onClick.addListener([&] { ++late; }); });
    f.button->click();
    EXPECT_EQ(late, 0);
    f.button->click();
    EXPECT_EQ(late, 1);
}

TEST(Toggle, NotifiesOnChangeOnly) {
    Engine e;
    auto* t = e.createObject("t")->addComponent<Toggle>();
    std::vector<bool> heard;
    t->onValueChanged.addListener([&](bool on) { heard.push_back(on); });
    // A new toggle is off, so this changes nothing and is not heard.
    t->setIsOn(false);
    t->setIsOn(true);
    t->setIsOn(true);
    // Switches off silently, so that the click below turns it on again and is heard. The log then
    // holds two true values with no false between them.
    t->setIsOnWithoutNotify(false);
    EXPECT_TRUE(t->click());
    t->interactable = false;
    EXPECT_FALSE(t->click());
    EXPECT_TRUE(t->isOn());
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
}

TEST(Slider, ClampsAndNotifiesOnChangeOnly) {
    Engine e;
    auto* s = e.createObject("s")->addComponent<Slider>();
    std::vector<float> heard;
    s->onValueChanged.addListener([&](float v) { heard.push_back(v); });
    s->setValue(0.5f);
    s->setValue(0.5f);
    s->setValue(3); // clamped to 1
    s->setValue(2); // still 1: no event
    // A wider range leaves the value at 1, so there is no event here either.
    s->setRange(0, 10);
    s->setRange(0, 0.25f); // value pulled into the new range
    EXPECT_EQ(heard, (std::vector<float>{0.5f, 1, 0.25f}));
    s->setRange(0, 10);
    s->wholeNumbers = true;
    // Rounded to the nearest whole number, 4, which is 4 / 10 = 0.4 of the range.
    s->setValue(3.6f);
    EXPECT_EQ(s->value(), 4);
    EXPECT_FLOAT_EQ(s->normalizedValue(), 0.4f);
    // Half of the range 0 to 10 is 5.
    s->setNormalizedValue(0.5f);
    EXPECT_EQ(s->value(), 5);
}

TEST(InputField, LimitCountsCharactersAndEditsNotifyInOrder) {
    Engine e;
    auto* f = e.createObject("f")->addComponent<InputField>();
    // The limit counts characters, not bytes. Each syllable below takes three bytes in UTF-8, so 9
    // of the 12 typed bytes stay; a cut by bytes would leave a single character.
    f->characterLimit = 3;
    std::vector<std::string> heard;
    f->onValueChanged.addListener([&](const std::string& t) { heard.push_back("change " + t); });
    f->onEndEdit.addListener([&](const std::string& t) { heard.push_back("end " + t); });
    // Typing that is cut short still counts as accepted.
    EXPECT_TRUE(f->type("\xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4\xeb\x9d\xbc")); // four Hangul syllables
    EXPECT_EQ(f->text(), "\xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4");
    EXPECT_EQ(characterCount(f->text()), 3);
    f->setText("\xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4"); // same text: no event
    // Typing replaces the whole text instead of adding to it: the events carry "ab" alone. An
    // accepted edit is heard first as a change, then as its end.
    f->type("ab");
    f->interactable = false;
    // A field that is not interactable refuses the text and sends neither event.
    EXPECT_FALSE(f->type("zz"));
    EXPECT_EQ(heard,
              (std::vector<std::string>{"change \xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4",
                                        "end \xea\xb0\x80\xeb\x82\x98\xeb\x8b\xa4", "change ab", "end ab"}));
}

TEST(ScrollView, PositionIsClampedAndNotifiesOnChange) {
    Engine e;
    auto* s = e.createObject("s")->addComponent<ScrollView>();
    int heard = 0;
    s->onValueChanged.addListener([&](Vec2) { ++heard; });
    EXPECT_EQ(s->verticalNormalizedPosition(), 1);
    // Clamped to 1, where the view already stands, so nothing is heard.
    s->setVerticalNormalizedPosition(5);
    EXPECT_EQ(heard, 0);
    // Clamped to 0, a real change, and so the single event.
    s->setVerticalNormalizedPosition(-1);
    EXPECT_EQ(s->normalizedPosition(), (Vec2{0, 0}));
    EXPECT_EQ(heard, 1);
}

namespace {

/// A list row that records which index it was last given.
class NumberRow : public RecycledListRow {
public:
    void onRowRefresh(int index) override { shown = index; }
    int shown = -1;
};

// Rows 100 high in a view of 300, so three rows fill it when the scroll position is a multiple of
// 100. The callbacks capture this, so the fixture has to stay where it was built.
struct ListFixture {
    Engine e;
    RecycledListView* list = e.createObject("List")->addComponent<RecycledListView>();
    int built = 0;
    std::vector<int> refreshed;
    ListFixture() {
        list->rowHeight = 100;
        list->viewportHeight = 300;
        list->setRowFactory([this](SceneObject* parent) {
            // Counts the rows made from scratch; a reused row leaves the number as it was.
            ++built;
            auto* o = e.createObject("Row" + std::to_string(built), parent);
            o->addComponent<NumberRow>();
            return o;
        });
        list->setRowRefresh([this](SceneObject* row, int index) {
            EXPECT_EQ(row->getComponent<NumberRow>()->shown, index); // the row's own hook ran first
            refreshed.push_back(index);
        });
    }
    // Collects the indices in view and checks each row on the way: it knows its index, is active,
    // and lies at -100 times that index, so row 2 is at y -200.
    std::vector<int> shownIndices() const {
        std::vector<int> out;
        for (auto& [i, row] : list->visibleRows()) {
            EXPECT_EQ(row->getComponent<NumberRow>()->rowIndex(), i);
            EXPECT_TRUE(row->activeSelf());
            EXPECT_FLOAT_EQ(row->localPosition().y, -100.0f * i);
            out.push_back(i);
        }
        return out;
    }
};

} // namespace

TEST(RecycledListView, BuildsOnlyTheRowsInView) {
    ListFixture f;
    f.list->setRowCount(50);
    EXPECT_EQ(f.shownIndices(), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(f.built, 3);
    // Half a row down, four rows are partly in view.
    f.list->setScrollPosition(150);
    // The view covers 150 to 450: row 1 ends at 200 and row 4 begins at 400, so both are partly in
    // view. The first index is 150 / 100 rounded down, and one more row has to be built.
    EXPECT_EQ(f.list->firstVisible(), 1);
    EXPECT_EQ(f.shownIndices(), (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(f.built, 4);
}

TEST(RecycledListView, ScrollingReusesRowsAndRedrawsOnlyNewOnes) {
    ListFixture f;
    f.list->setRowCount(50);
    SceneObject* row2 = f.list->rowObject(2);
    // Drops the redraws of the first fill, so that the log shows those caused by the scroll alone.
    f.refreshed.clear();
    f.list->scrollToIndex(2);
    EXPECT_EQ(f.shownIndices(), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(f.list->rowObject(2), row2); // still in view: kept, not redrawn
    // Rows 0 and 1 left the view and were given the indices 3 and 4, so two rows are redrawn and
    // none is built.
    EXPECT_EQ(f.refreshed, (std::vector<int>{3, 4}));
    EXPECT_EQ(f.built, 3);
    f.list->scrollToIndex(1000); // clamped to the last full page
    // 50 rows are 5000 high, so the furthest position is 5000 - 300 = 4700, where row 47 is at the
    // top.
    EXPECT_EQ(f.shownIndices(), (std::vector<int>{47, 48, 49}));
    EXPECT_EQ(f.list->pooledRowCount(), 3);
    // An index outside the view has no row object, and asking for it gives null.
    EXPECT_EQ(f.list->rowObject(2), nullptr);
}

TEST(RecycledListView, FewerRowsThanTheViewHidesTheRest) {
    ListFixture f;
    f.list->setRowCount(3);
    f.list->setRowCount(1);
    EXPECT_EQ(f.shownIndices(), (std::vector<int>{0}));
    int hidden = 0;
    // Surplus rows stay children of the list and are switched off, not destroyed: of the three
    // built, two are hidden.
    for (auto* row : f.list->gameObject()->children())
        hidden += !row->activeSelf();
    EXPECT_EQ(hidden, 2);
    f.refreshed.clear();
    // Redraws what is in view even though neither the count nor the position has changed.
    f.list->refresh();
    EXPECT_EQ(f.refreshed, (std::vector<int>{0}));
    f.list->setRowCount(0);
    EXPECT_TRUE(f.shownIndices().empty());
}

namespace {

class TextCell : public DataScrollerCell {
public:
    void refreshCellView() override { ++redraws; }
    int redraws = 0;
};

/// A data source of `count` cells of height 50, odd ones twice that.
class Source : public Component, public DataScrollerSource {
public:
    int count = 10;
    std::vector<int> asked;
    int numberOfCells(DataScroller&) override { return count; }
    // Uneven sizes make the scroller add up real offsets instead of multiplying an index. Ten
    // cells come to 5 * 50 + 5 * 100 = 750.
    float cellViewSize(DataScroller&, int i) override { return i % 2 ? 100.0f : 50.0f; }
    // Called when a cell comes into view. The request is logged, then the scroller supplies a cell
    // of the kind "cell"; the lambda runs only when a new one has to be made, so made stays below
    // the number of requests once cells are reused.
    DataScrollerCell* cellView(DataScroller& s, int i) override {
        asked.push_back(i);
        return s.getCellView("cell", [this](SceneObject* parent) {
            ++made;
            auto* o = engine().createObject("Cell", parent);
            o->addComponent<TextCell>();
            return o;
        });
    }
    int made = 0;
};

std::vector<int> activeIndices(const DataScroller& s) {
    std::vector<int> out;
    for (auto* c : s.activeCells())
        out.push_back(c->dataIndex);
    return out;
}

} // namespace

TEST(DataScroller, AsksTheSourceOnlyForCellsInView) {
    Engine e;
    auto* s = e.createObject("Scroller")->addComponent<DataScroller>();
    auto* src = e.createObject("Tab")->addComponent<Source>();
    s->viewportSize = 200;
    s->setDataSource(src);
    s->reloadData();
    // Offsets 0, 50, 150, 200: cells 0..2 reach into the first 200 pixels.
    EXPECT_EQ(activeIndices(*s), (std::vector<int>{0, 1, 2}));
    EXPECT_FLOAT_EQ(s->cellOffset(3), 200);
    // Cells are placed downwards, so cell 2 lies at minus its offset: -(50 + 100).
    EXPECT_FLOAT_EQ(s->activeCell(2)->gameObject()->localPosition().y, -150);
    EXPECT_FLOAT_EQ(s->scrollSize(), 750 - 200);

    src->asked.clear();
    // Scrolls to offset 150, so the view covers 150 to 350. Cell 4 ends at 300 + 50 = 350, and
    // cell 5, which begins exactly there, is not in view.
    s->jumpToDataIndex(2);
    EXPECT_EQ(activeIndices(*s), (std::vector<int>{2, 3, 4}));
    EXPECT_EQ(src->asked, (std::vector<int>{3, 4})); // cell 2 stayed in view
    EXPECT_EQ(src->made, 3);                         // two cells scrolled away and came back
    s->refreshActiveCellViews();
    // Cell 3 was fetched earlier without a redraw; the one counted here comes from the refresh.
    // Cells in view are redrawn in place, without asking the source again.
    EXPECT_EQ(static_cast<TextCell*>(s->activeCell(3))->redraws, 1);
}

TEST(DataScroller, ReloadReadsTheSourceAgainAndADestroyedSourceGivesNoCells) {
    Engine e;
    auto* s = e.createObject("Scroller")->addComponent<DataScroller>();
    auto* src = e.createObject("Tab")->addComponent<Source>();
    s->viewportSize = 200;
    s->setDataSource(src);
    s->reloadData();
    src->count = 1;
    s->reloadData(1);
    EXPECT_EQ(s->numberOfCells(), 1);
    EXPECT_EQ(activeIndices(*s), (std::vector<int>{0}));
    // A single cell of 50 is shorter than the view of 200, so there is nothing to scroll and the
    // position ends at 0, although the reload was given 1.
    EXPECT_EQ(s->scrollPosition(), 0);
    e.destroy(src->gameObject());
    // The scroller must forget the source as soon as it is destroyed, before another step, or the
    // reload below would call into an object that is gone. Without a source a reload leaves no
    // cells.
    EXPECT_EQ(s->dataSource(), nullptr);
    s->reloadData();
    EXPECT_EQ(s->numberOfCells(), 0);
    EXPECT_TRUE(s->activeCells().empty());
}

TEST(Camera, ConvertsBetweenWorldScreenAndViewport) {
    Engine e;
    e.device().screenWidth = 1600;
    e.device().screenHeight = 800;
    auto* o = e.createObject("Main Camera");
    o->setTag("MainCamera");
    o->setLocalPosition({10, 20, -10});
    auto* cam = o->addComponent<Camera>();
    // The size is half the height in world units. 800 pixels over 8 units give 100 pixels per
    // unit, and 1600 / 100 gives the width of 16.
    cam->orthographicSize = 4; // 8 units high, 16 wide
    EXPECT_EQ(Camera::main(e), cam);
    // The camera's own position falls on the middle of the screen; z is the distance in front of
    // the camera, 0 - (-10) = 10.
    EXPECT_EQ(cam->worldToScreenPoint({10, 20, 0}), (Vec3{800, 400, 10}));
    // The bottom left corner: 10 - 8 = 2 and 20 - 4 = 16.
    EXPECT_EQ(cam->worldToScreenPoint({2, 16, 0}), (Vec3{0, 0, 10}));
    EXPECT_EQ(cam->worldToViewportPoint({18, 24, 0}), (Vec3{1, 1, 10}));
    // 400 pixels right of the middle and 200 above it are 4 and 2 units, so (14, 22). The z of 10
    // is again a distance from the camera and gives world z 0.
    EXPECT_EQ(cam->screenToWorldPoint({1200, 600, 10}), (Vec3{14, 22, 0}));
    // Measured from the bottom left corner (2, 16): 2 + 0.25 * 16 = 6 and 16 + 0.75 * 8 = 22.
    EXPECT_EQ(cam->viewportToWorldPoint({0.25f, 0.75f, 10}), (Vec3{6, 22, 0}));
    EXPECT_EQ(cam->screenToViewportPoint({400, 200, 0}), (Vec3{0.25f, 0.25f, 0}));
    // Switching the object off takes its camera out of the choice, and with no other camera the
    // answer is null.
    o->setActive(false);
    EXPECT_EQ(Camera::main(e), nullptr);
}

TEST(Camera, MainFollowsCamerasAsTheyComeAndGo) {
    Engine e;
    EXPECT_EQ(Camera::main(e), nullptr);
    auto* plain = e.createObject("Plain")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(e), plain); // no tagged camera: the first active one
    auto* taggedObject = e.createObject("Main Camera");
    taggedObject->setTag("MainCamera");
    auto* tagged = taggedObject->addComponent<Camera>();
    EXPECT_EQ(Camera::main(e), tagged); // the tag wins over creation order

    // A disabled camera loses its place in spite of the tag and gets it back when enabled, so the
    // answer has to follow the current state.
    tagged->setEnabled(false);
    EXPECT_EQ(Camera::main(e), plain);
    tagged->setEnabled(true);
    EXPECT_EQ(Camera::main(e), tagged);
    // Changing the tag of a living camera counts too. With both untagged, the first one created
    // wins again.
    taggedObject->setTag("Untagged");
    EXPECT_EQ(Camera::main(e), plain);
    // Tagged again so that the destroy below removes the current main camera and not a spare one.
    taggedObject->setTag("MainCamera");

    // Destroys the component alone; the object that carries the tag lives on, without a camera.
    e.destroy(tagged); // gone at once, before it is freed
    EXPECT_EQ(Camera::main(e), plain);
    // Asked again after a step, when a remembered pointer to the destroyed camera would be stale.
    e.step(0.016f);
    EXPECT_EQ(Camera::main(e), plain);
    e.destroy(plain->gameObject());
    e.step(0.016f);
    EXPECT_EQ(Camera::main(e), nullptr);
    // A camera made after the last one has gone must be found as well, so an earlier null answer
    // may not stick.
    auto* late = e.createObject("Late")->addComponent<Camera>();
    EXPECT_EQ(Camera::main(e), late);
}
