#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace eng {

/// A rectangle in GUI units, from the top-left corner.
struct GuiRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    bool operator==(const GuiRect&) const = default;
};

enum class GuiEventType { Repaint, PointerDown, PointerUp, Drag, Text, ScrollWheel };

/// One input event, in screen pixels; the GUI maps it through its scale.
struct GuiEvent {
    GuiEventType type = GuiEventType::Repaint;
    Vec2 position;
    Vec2 delta;       // pointer movement; the wheel's turn in y for ScrollWheel events
    std::string text; // typed text, for Text events
    bool used = false;
    int button = 0; // the pointer button: 0 left, 1 right, 2 the middle (wheel) button
    bool isPointer() const {
        return type == GuiEventType::PointerDown || type == GuiEventType::PointerUp ||
               type == GuiEventType::Drag;
    }
};

/// A control the last repaint laid out, as a person would find it: its text and its box in pixels.
struct GuiControl {
    int window = 0;
    std::string text;
    GuiRect pixels;
    /// The drawer's background colour when the control was laid out.
    Color background;
};

/// The engine's immediate-mode GUI. Drawers registered at a depth run once per frame: once for
/// each queued input event (front depth first, so the one on top may use it) and once to repaint,
/// which records the text of every window for a headless reader.
class Gui {
public:
    using Drawer = std::function<void(Gui&)>;
    /// The GUI of this run; its frame pass starts with the first drawer.
    static Gui& current();

    int addDrawer(Drawer drawer);
    void removeDrawer(int handle);
    /// Queues input for the next frame's pass.
    void queue(GuiEvent event);
    /// Runs the queued events and a repaint through every drawer.
    void pass();

    // What the last repaint drew.
    const std::vector<std::string>& lines() const { return mLines; }
    const std::vector<GuiControl>& controls() const { return mControls; }

    // State a drawer sets while it draws.
    int depth = 0; // lower draws on top and hears input first
    /// The drawing matrix: a uniform scale from GUI units to pixels.
    float scale = 1;
    Color backgroundColor{1, 1, 1, 1};
    Color contentColor{1, 1, 1, 1};

    GuiEvent& event() { return mEvent; }
    /// The pointer position of the current event in GUI units.
    Vec2 pointer() const { return mEvent.position * (1.0f / scale); }
    /// Marks the current event used, so that later handlers ignore it.
    void use() { mEvent.used = true; }

    // Windows and areas. A window's body lays out from its top-left corner.
    GuiRect window(int id, GuiRect rect, const std::string& title, const std::function<void()>& body,
                   bool modal = false);
    /// Inside a window: the part of it that drags the window along with the pointer.
    void dragWindow(GuiRect handle);
    void beginArea(GuiRect rect);
    void endArea();
    void beginHorizontal();
    void endHorizontal();
    /// A scroll view of the given height; rows inside move up by the scroll position.
    void beginScrollView(Vec2& position, float height);
    GuiRect endScrollView();
    GuiRect lastRect() const { return mLast; }
    /// The height left below the layout cursor in the current area, window or scroll view.
    float remainingHeight() const;

    // Controls; width 0 takes the rest of the row (vertical) or a width from the text (horizontal).
    void label(const std::string& text, float width = 0, float height = 20);
    void space(float size);
    bool button(const std::string& text, float width = 0, float height = 24, bool enabled = true);
    bool toggle(bool value, const std::string& text, float width = 0, float height = 24);
    /// A text field; typing replaces its text while it holds the focus (the last press on it).
    std::string textField(const std::string& value, float width = 0, float height = 22);
    float slider(float value, float min, float max, float width = 80, float height = 25);
    /// Lists a pressable area (GUI units) under the text a person reads on it, drawing nothing: for
    /// a drawer that runs its own press test over a group of controls.
    void region(const std::string& text, GuiRect rect);

    /// The repaint's text of one window, without its header line; empty when not drawn.
    std::vector<std::string> windowLines(int id) const;

    struct Frame {
        GuiRect area;
        Vec2 cursor;
        bool horizontal = false;
        float rowHeight = 0;
        std::string rowText;
        float scrollOffset = 0;
        Vec2* scroll = nullptr;
        float scrollStart = 0;
    };

private:
    GuiRect place(float width, float height, const std::string& text);
    void emit(const std::string& text, GuiRect rect, bool control);
    bool pressed(GuiRect rect);
    void runDrawers(bool frontFirst);
    // The repaint's next line and control, written over the last repaint's strings so that a
    // frame that draws what it drew before allocates nothing.
    std::string& nextLine(int window, bool header);
    GuiControl& nextControl(int window, GuiRect rect);

    struct DrawerEntry {
        Drawer drawer;
        int depth = 0;
        bool removed = false; // while a pass runs; erased when it ends
    };
    std::map<int, DrawerEntry> mDrawers;
    // The run orders for input (front first) and for the repaint, made again only when a drawer
    // comes, goes or draws at another depth. Map nodes stay put, so they are kept as pointers.
    std::vector<DrawerEntry*> mFrontFirst, mBackFirst;
    bool mOrderStale = true;
    int mRunning = 0;
    std::vector<int> mGone;
    int mNextHandle = 1;
    bool mStarted = false;
    std::vector<GuiEvent> mQueue;
    GuiEvent mEvent;
    Vec2 mDownAt{-1e9f, -1e9f};
    std::vector<Frame> mFrames;
    GuiRect mLast;
    int mWindow = 0;
    int mControlIndex = 0;
    int mFocus = -1;
    std::vector<std::string> mLines;
    std::vector<GuiControl> mControls;
    std::size_t mLineCount = 0, mControlCount = 0;
    /// Each line's window; a window's header line is no line of its window.
    struct LineOf {
        int window = 0;
        bool header = false;
        // A header's modal mark and the length of its fixed part, so that the next repaint of the
        // same window need not print it again to compare.
        bool modal = false;
        unsigned char fixedSize = 0;
    };
    std::vector<LineOf> mLineOf;
    std::string mRow; // the line emit builds
    struct DragHandle {
        GuiRect rect;
        bool set = false; // by the window's body in this run of it
    };
    std::map<int, DragHandle> mDragHandles;
    // The drawn window's kept handle node, so that its body's dragWindow needs no lookup.
    DragHandle* mWindowHandle = nullptr;
    bool mRepaint = false;
};

} // namespace eng
