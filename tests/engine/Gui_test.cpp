#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/Gui.h"

using namespace eng;

namespace {

/// What one repaint draws: some windows, each with rows of labels, buttons and regions.
struct Drawing {
    int windows;
    int rows;
    std::string text; // may hold a line break
    bool horizontal;
    std::string title;
    int modalShift = 0; // which windows are modal: the odd ones, or with 1 the even ones
};

void Draw(Gui& gui, const Drawing& d) {
    gui.label("outside " + d.text);
    for (int w = 0; w < d.windows; ++w) {
        gui.backgroundColor = {0.1f * static_cast<float>(w), 0.5f, 1, 1};
        gui.window(
            10 + w, {5.0f * static_cast<float>(w), 3, 200, 100}, d.title,
            [&] {
                for (int r = 0; r < d.rows; ++r) {
                    if (d.horizontal) gui.beginHorizontal();
                    gui.label(d.text + std::to_string(r));
                    gui.button("b" + std::to_string(r), 40);
                    gui.region("area", {1, 2, 3, 4});
                    if (d.horizontal) gui.endHorizontal();
                }
                gui.beginArea({0, 0, 50, 50});
                gui.label("in area\nof " + std::to_string(w));
                gui.endArea();
            },
            (w + d.modalShift) % 2 == 1);
    }
}

struct Seen {
    std::vector<std::string> lines;
    std::vector<std::string> controls; // each control's window, text, box and colour as one text
    std::vector<std::vector<std::string>> windows;
};

Seen Read(const Gui& gui) {
    Seen seen{gui.lines(), {}, {}};
    for (const GuiControl& c : gui.controls())
        seen.controls.push_back(std::to_string(c.window) + " " + c.text + " " + std::to_string(c.pixels.x) +
                                "," + std::to_string(c.pixels.y) + "," + std::to_string(c.pixels.width) +
                                "," + std::to_string(c.pixels.height) + " " + std::to_string(c.background.r));
    for (int id : {0, 10, 11, 12, 13, 99})
        seen.windows.push_back(gui.windowLines(id));
    return seen;
}

} // namespace

// A GUI that repaints every frame keeps its strings from one repaint to the next; what each repaint
// reports must be what a GUI drawing that frame for the first time reports, whether the frame
// before drew more, less or other text.
TEST(Gui, AKeptGuiReportsEachRepaintAsAFreshGuiDoes) {
    Engine engine;
    const std::vector<Drawing> frames{
        {3, 4, "a long label text past the short size\nwith a break", true, "Title"},
        {1, 1, "x", false, ""},
        {3, 4, "a long label text past the short size\nwith a break", true, "Title"},
        // Window 12's modal header where window 11's modal header of the same length was.
        {4, 1, "x", true, "Title", 1},
        {3, 4, "a long label text past the short size\nwith a break", true, "Title"},
        {4, 6, "other", false, "T"},
        {0, 0, "", false, ""},
        {2, 2, "back\nagain", true, ""},
        {2, 2, "back\nagain", true, ""},
        // Headers and lines of the same length as the frame before's but other text.
        {2, 2, "back\nagain", true, "Tx"},
        {2, 2, "back\nagaim", true, "Ty"},
        {2, 2, "\nbreaks\n\n", false, "Ty", 1},
        {2, 2, "\nbreaks\n\n", false, "Ty"},
    };
    Gui kept;
    std::size_t at = 0;
    kept.addDrawer([&](Gui& gui) { Draw(gui, frames[at]); });
    for (at = 0; at < frames.size(); ++at) {
        kept.pass();
        Gui fresh;
        fresh.addDrawer([&](Gui& gui) { Draw(gui, frames[at]); });
        fresh.pass();
        const Seen want = Read(fresh), got = Read(kept);
        EXPECT_EQ(got.lines, want.lines) << "frame " << at;
        EXPECT_EQ(got.controls, want.controls) << "frame " << at;
        EXPECT_EQ(got.windows, want.windows) << "frame " << at;
    }
    // The header line is the window's control but no line of the window.
    at = 0;
    kept.pass();
    EXPECT_EQ(kept.lines()[1], "[window 10] Title");
    EXPECT_EQ(kept.lines()[7], "[window 11 modal] Title");
    EXPECT_EQ(kept.windowLines(10).front(), "  a long label text past the short size with a break0 | [b0]");
}

// A window drags only by a handle its body set in the same run; one set in an earlier frame is gone.
TEST(Gui, AWindowDragsOnlyByAHandleItsBodySetInThatRun) {
    Engine engine;
    Gui gui;
    GuiRect rect{0, 0, 100, 100};
    bool handle = true;
    gui.addDrawer([&](Gui& g) {
        rect = g.window(1, rect, "", [&] {
            if (handle) g.dragWindow({0, 0, 100, 20});
        });
    });
    auto drag = [&] {
        GuiEvent e;
        e.type = GuiEventType::Drag;
        e.position = {15, 10};
        e.delta = {5, 0};
        gui.queue(e);
        gui.pass();
    };
    drag();
    EXPECT_EQ(rect.x, 5);
    handle = false;
    drag();
    EXPECT_EQ(rect.x, 5);
    handle = true;
    drag();
    EXPECT_EQ(rect.x, 10);
}

// Drawers run in the order of the depths they drew at in the run before: front first for input, back
// first for the repaint, the map's order between equals. One removed or added while a pass runs
// leaves the pass's order, and a drawer may remove itself.
TEST(Gui, DrawersRunByTheirLastDepthAndMayComeAndGoInAPass) {
    Engine engine;
    Gui gui;
    std::string log;
    int b = 0, c = 0;
    auto drawer = [&](const char* name, int at) {
        return [&log, name, at](Gui& g) {
            log += name;
            g.depth = at;
        };
    };
    gui.addDrawer(drawer("A", 5));
    b = gui.addDrawer(drawer("B", -1));
    bool churn = false;
    c = gui.addDrawer([&](Gui&) {
        log += "C";
        if (churn) {
            churn = false;
            gui.removeDrawer(b);
            gui.removeDrawer(c);
            gui.addDrawer(drawer("D", 1));
        }
    });
    auto pass = [&] {
        log.clear();
        GuiEvent e;
        e.type = GuiEventType::PointerDown;
        gui.queue(e);
        gui.pass();
        return log;
    };
    // The first drawer's pass ran A alone, at once; B and C have drawn at no depth yet.
    EXPECT_EQ(log, "A");
    EXPECT_EQ(pass(), "BCAACB");
    EXPECT_EQ(pass(), "BCAACB");
    churn = true;
    EXPECT_EQ(pass(), "BCAAD");
    EXPECT_EQ(pass(), "DAAD");
    gui.removeDrawer(c); // already gone
    EXPECT_EQ(pass(), "DAAD");
}
