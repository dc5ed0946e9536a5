/*
 * Runs registered drawers over queued input and then over a repaint, turning their layout calls
 * into text lines and pixel boxes. A pass hands one event at a time to the drawers through shared
 * state, and a control reacts by testing that event and marking it used. The same calls run during
 * the repaint, where they write lines and controls instead. A stack of frames holds the layout
 * position: windows, areas, rows and scroll views push a frame, and their end pops it, so begin
 * and end calls must pair up.
 */
#include "engine/Gui.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/Engine.h"

namespace eng {

namespace {
// The loop never ends by itself and holds a plain pointer, so the Gui must outlive the routine.
// One pass runs before each wait.
Routine passEachFrame(Gui* gui) {
    for (;;) {
        gui->pass();
        co_await nextFrame();
    }
}
Gui::Frame frameAt(GuiRect area, Vec2 cursor) {
    Gui::Frame f;
    f.area = area;
    f.cursor = cursor;
    return f;
}
// Prints two decimals, so 0.5 gives "0.50"; the buffer cuts a longer number to 31 characters.
std::string fixed1(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.2f", v);
    return buf;
}
} // namespace

Gui& Gui::current() {
    return Engine::current().runScoped<Gui>();
}

// Handles count up from 1 and aren't reused. The frame routine starts with the first drawer only;
// later calls just add an entry, which begins at depth 0 until its first run shows the depth it
// draws at.
int Gui::addDrawer(Drawer drawer) {
    const int handle = mNextHandle++;
    mDrawers[handle].drawer = std::move(drawer);
    mOrderStale = true;
    if (!mStarted) {
        mStarted = true;
        Engine::current().globalRunner().startRoutine(passEachFrame(this), "gui pass");
    }
    return handle;
}

// An unknown handle, or one already marked removed, is ignored, so mGone holds no handle twice.
// The order goes stale in both cases below because the order lists point into the map's nodes.
void Gui::removeDrawer(int handle) {
    auto it = mDrawers.find(handle);
    if (it == mDrawers.end() || it->second.removed) return;
    mOrderStale = true;
    // A drawer may remove itself, or one later in the order, while it runs.
    if (mRunning > 0) {
        it->second.removed = true;
        mGone.push_back(handle);
    } else {
        mDrawers.erase(it);
    }
}

void Gui::queue(GuiEvent event) {
    mQueue.push_back(std::move(event));
}

// Runs the drawers in input or repaint order. The lists are rebuilt only when no run is active,
// since a run in progress is still walking them. Equal depths keep handle order in both lists.
void Gui::runDrawers(bool frontFirst) {
    if (mOrderStale && mRunning == 0) {
        mOrderStale = false;
        mFrontFirst.clear();
        for (auto& [handle, entry] : mDrawers)
            mFrontFirst.push_back(&entry);
        mBackFirst = mFrontFirst;
        std::stable_sort(mFrontFirst.begin(), mFrontFirst.end(),
                         [](const DrawerEntry* a, const DrawerEntry* b) { return a->depth < b->depth; });
        std::stable_sort(mBackFirst.begin(), mBackFirst.end(),
                         [](const DrawerEntry* a, const DrawerEntry* b) { return a->depth > b->depth; });
    }
    ++mRunning;
    // Drawers added meanwhile wait for the next run; removed ones stay in the map until it ends.
    const std::vector<DrawerEntry*>& order = frontFirst ? mFrontFirst : mBackFirst;
    for (std::size_t i = 0, n = order.size(); i < n; ++i) {
        DrawerEntry& entry = *order[i];
        if (entry.removed) continue;
        // Each drawer starts from depth 0, scale 1 and a single base frame, so nothing an earlier
        // drawer left on the stack or in these fields reaches it. The colours aren't reset here.
        depth = 0;
        scale = 1;
        mFrames.clear();
        mFrames.emplace_back();
        entry.drawer(*this);
        // The depth is learned from what the drawer set while running, so a change takes effect in
        // the order of a later run, not this one.
        if (!entry.removed && entry.depth != depth) {
            entry.depth = depth;
            mOrderStale = true;
        }
    }
    if (--mRunning == 0 && !mGone.empty()) {
        for (int handle : mGone)
            mDrawers.erase(handle);
        mGone.clear();
    }
}

void Gui::pass() {
    std::vector<GuiEvent> events;
    // Taking the whole queue first means that events queued by a drawer during this pass wait for
    // the next one.
    events.swap(mQueue);
    mRepaint = false;
    for (auto& e : events) {
        mEvent = e;
        // Kept in pixels, because the scale is known only once a drawer has set it; pressed()
        // converts it.
        if (mEvent.type == GuiEventType::PointerDown) mDownAt = mEvent.position;
        runDrawers(true);
    }
    mRepaint = true;
    mEvent.type = GuiEventType::Repaint;
    mEvent.position = mEvent.delta = Vec2{};
    mEvent.text.clear();
    mEvent.used = false;
    mEvent.button = 0;
    mLineCount = mControlCount = 0;
    runDrawers(false);
    // The repaint has grown the lists where needed, so a difference here means that fewer lines
    // were drawn than last time and the stale tail must go.
    if (mLines.size() != mLineCount) {
        mLines.resize(mLineCount);
        mLineOf.resize(mLineCount);
    }
    if (mControls.size() != mControlCount) mControls.resize(mControlCount);
    mRepaint = false;
}

// Returns the slot with its old text still in it, so the caller must overwrite all of it. The mark
// is replaced whole, which clears modal and fixedSize. The reference holds only until the next
// call, which may grow the vector.
std::string& Gui::nextLine(int window, bool header) {
    if (mLineCount == mLines.size()) {
        mLines.emplace_back();
        mLineOf.emplace_back();
    }
    mLineOf[mLineCount] = {window, header};
    return mLines[mLineCount++];
}

// The text is left from the last repaint for the caller to set. The box is stored in pixels: at
// scale 2, x 10 and width 40 become 20 and 80.
GuiControl& Gui::nextControl(int window, GuiRect rect) {
    if (mControlCount == mControls.size()) mControls.emplace_back();
    GuiControl& control = mControls[mControlCount++];
    control.window = window;
    control.pixels = {rect.x * scale, rect.y * scale, rect.width * scale, rect.height * scale};
    control.background = backgroundColor;
    return control;
}

// Lays out one window around its body and returns its rect, moved if this event dragged it; the
// caller must keep the result and pass it in again for the move to last.
GuiRect Gui::window(int id, GuiRect rect, const std::string& title, const std::function<void()>& body,
                    bool modal) {
    const int outer = mWindow;
    mWindow = id;
    mControlIndex = 0;
    if (mRepaint) {
        // A window draws the header it drew last frame, so it is compared before it is written;
        // the fixed part ("[window N]", " modal") is printed only when this line held another.
        const LineOf before = mLineCount < mLineOf.size() ? mLineOf[mLineCount] : LineOf{};
        const bool keptFixed =
            before.header && before.window == id && before.modal == modal && before.fixedSize > 0;
        // This call resets the slot's mark, which is why it was copied into before first.
        std::string& header = nextLine(id, true);
        char head[40];
        std::size_t fixedSize = before.fixedSize;
        bool same = keptFixed;
        if (!keptFixed) {
            char* end = head;
            auto put = [&end](std::string_view part) {
                std::memcpy(end, part.data(), part.size());
                end += part.size();
            };
            put("[window ");
            // The longest fixed part is 8 characters, 11 for an int, 6 for " modal" and the
            // bracket, 26 in all, which fits head and the unsigned char that stores its length.
            end = std::to_chars(end, head + 24, id).ptr;
            if (modal) put(" modal");
            *end++ = ']';
            fixedSize = static_cast<std::size_t>(end - head);
            same = header.compare(0, fixedSize, head, fixedSize) == 0;
        }
        // For id 7, modal, titled "Log", the fixed part "[window 7 modal]" is 16 long, and a space
        // plus the title make 20.
        const std::size_t size = fixedSize + (title.empty() ? 0 : 1 + title.size());
        same = same && header.size() == size &&
               (title.empty() ||
                (header[fixedSize] == ' ' && header.compare(fixedSize + 1, title.size(), title) == 0));
        if (!same) {
            if (keptFixed)
                header.resize(fixedSize);
            else
                header.assign(head, fixedSize);
            if (!title.empty()) header.append(" ").append(title);
        }
        LineOf& mark = mLineOf[mLineCount - 1];
        mark.modal = modal;
        mark.fixedSize = static_cast<unsigned char>(fixedSize);
        std::string& shown = nextControl(id, rect).text;
        if (shown != header) shown = header;
    }
    auto handle = mDragHandles.find(id);
    // Cleared before the body runs, so a window whose body no longer calls dragWindow can't be
    // dragged by an old handle.
    if (handle != mDragHandles.end()) handle->second.set = false;
    DragHandle* const outerHandle = mWindowHandle;
    mWindowHandle = handle != mDragHandles.end() ? &handle->second : nullptr;
    mFrames.push_back(frameAt(rect, {rect.x, rect.y}));
    body();
    mFrames.pop_back();
    mWindowHandle = outerHandle;
    // A drag that starts on the handle moves the window by the pointer's motion. A kept node
    // stays where it is; one the body made is found now.
    if (handle == mDragHandles.end()) handle = mDragHandles.find(id);
    if (handle != mDragHandles.end() && handle->second.set && mEvent.type == GuiEventType::Drag &&
        !mEvent.used) {
        // Tests where the pointer was before this motion, so a fast drag that already left the
        // handle still counts. At scale 2, position x 110 with delta 10 starts at 50 and moves the
        // window by 5. The body ran first, so a control that used the event wins over the drag.
        const Vec2 start = (mEvent.position - mEvent.delta) * (1.0f / scale);
        if (handle->second.rect.contains(start) && rect.contains(start)) {
            rect.x += mEvent.delta.x / scale;
            rect.y += mEvent.delta.y / scale;
            use();
        }
    }
    // Comes after the body so that its controls get the event first; what they leave inside the
    // window is then kept from later drawers. Wheel and text events aren't covered.
    if (modal && mEvent.isPointer() && rect.contains(pointer())) use();
    mWindow = outer;
    return rect;
}

// The handle is given relative to the current frame's area and stored in absolute GUI units, as
// window() compares it with the pointer.
void Gui::dragWindow(GuiRect handle) {
    const Frame& f = mFrames.back();
    const DragHandle set{{f.area.x + handle.x, f.area.y + handle.y, handle.width, handle.height}, true};
    if (mWindowHandle)
        *mWindowHandle = set;
    else
        mDragHandles[mWindow] = set;
}

void Gui::beginArea(GuiRect rect) {
    mFrames.push_back(frameAt(rect, {rect.x, rect.y}));
}

void Gui::endArea() {
    // The base frame is never popped, because layout calls read mFrames.back() without a check.
    if (mFrames.size() > 1) mFrames.pop_back();
}

// The row starts at the outer cursor as a copy, so the outer frame doesn't move until
// endHorizontal adds the row's tallest height to it.
void Gui::beginHorizontal() {
    Frame& f = mFrames.back();
    Frame row = f;
    row.horizontal = true;
    row.rowHeight = 0;
    row.rowText.clear();
    mFrames.push_back(row);
}

void Gui::endHorizontal() {
    if (mFrames.size() < 2) return;
    Frame row = std::move(mFrames.back());
    mFrames.pop_back();
    Frame& f = mFrames.back();
    // The empty rect has width 0, which makes emit write the joined text as a line of its own even
    // when the outer frame is also a row.
    if (mRepaint && !row.rowText.empty()) emit(row.rowText, {}, false);
    f.cursor.y += row.rowHeight;
}

void Gui::beginScrollView(Vec2& position, float height) {
    GuiRect rect = place(0, height, "");
    // With the view at y 100 and a scroll position of 30, the first row is laid out at y 70.
    Frame inner = frameAt(rect, {rect.x, rect.y - position.y});
    inner.scroll = &position;
    inner.scrollStart = rect.y;
    mFrames.push_back(inner);
    mLast = rect;
}

GuiRect Gui::endScrollView() {
    GuiRect rect = mFrames.back().area;
    if (mFrames.size() > 1) mFrames.pop_back();
    // Makes lastRect() give the view itself rather than the last row inside it.
    mLast = rect;
    return rect;
}

float Gui::remainingHeight() const {
    if (mFrames.empty()) return 0;
    const Frame& f = mFrames.back();
    return std::max(0.0f, f.area.y + f.area.height - f.cursor.y);
}

// Reserves the next box and moves the cursor right in a row, down otherwise. In a row, width 0
// becomes 8 units per byte of text but at least 30: "Save" gets 32, "OK" gets 30. Elsewhere it
// takes what is left up to the area's right edge, never below 0.
GuiRect Gui::place(float width, float height, const std::string& text) {
    Frame& f = mFrames.back();
    GuiRect r;
    if (f.horizontal) {
        if (width <= 0) width = std::max(30.0f, 8.0f * static_cast<float>(text.size()));
        r = {f.cursor.x, f.cursor.y, width, height};
        f.cursor.x += width;
        f.rowHeight = std::max(f.rowHeight, height);
    } else {
        if (width <= 0) width = std::max(0.0f, f.area.x + f.area.width - f.cursor.x);
        r = {f.cursor.x, f.cursor.y, width, height};
        f.cursor.y += height;
    }
    mLast = r;
    return r;
}

// Does nothing during input. In a row the text is only collected, giving for example "[Save] |
// [Quit]", and endHorizontal writes it; the control itself is listed at once with its own box.
void Gui::emit(const std::string& text, GuiRect rect, bool control) {
    if (!mRepaint) return;
    if (control) nextControl(mWindow, rect).text = text;
    if (text.empty()) return;
    Frame& f = mFrames.back();
    if (f.horizontal && rect.width > 0) {
        if (!f.rowText.empty()) f.rowText += " | ";
        f.rowText += text;
        return;
    }
    std::string& line = nextLine(mWindow, false);
    // Two spaces for each frame above the base that isn't a row: a label in a scroll view in a
    // window is indented by 4.
    std::size_t indent = 0;
    for (std::size_t i = 1; i < mFrames.size(); ++i)
        if (!mFrames[i].horizontal) indent += 2;
    line.resize(indent + text.size());
    char* out = line.data();
    std::memset(out, ' ', indent);
    std::memcpy(out + indent, text.data(), text.size());
    // A line break in a label reads as a space on its one line.
    char* const stop = out + line.size();
    for (char* at = out + indent;
         (at = static_cast<char*>(std::memchr(at, '\n', static_cast<std::size_t>(stop - at)))); ++at)
        *at = ' ';
}

// A press is a release whose matching position and last pointer-down both lie in the rect. It uses
// the event, so an overlapping control asked later gets false.
bool Gui::pressed(GuiRect rect) {
    if (mEvent.used || mEvent.type != GuiEventType::PointerUp) return false;
    const Vec2 down = mDownAt * (1.0f / scale);
    if (!rect.contains(pointer()) || !rect.contains(down)) return false;
    use();
    return true;
}

void Gui::label(const std::string& text, float width, float height) {
    GuiRect r = place(width, height, text);
    emit(text, r, false);
}

void Gui::space(float size) {
    Frame& f = mFrames.back();
    if (f.horizontal)
        f.cursor.x += size;
    else
        f.cursor.y += size;
}

bool Gui::button(const std::string& text, float width, float height, bool enabled) {
    GuiRect r = place(width, height, text);
    ++mControlIndex;
    // A disabled button still takes its space and its text line, in round brackets, but isn't
    // listed as a control.
    emit(enabled ? "[" + text + "]" : "(" + text + ")", r, enabled);
    return enabled && pressed(r);
}

bool Gui::toggle(bool value, const std::string& text, float width, float height) {
    GuiRect r = place(width, height, text);
    ++mControlIndex;
    emit((value ? "[x " : "[ ") + text + "]", r, true);
    return pressed(r) ? !value : value;
}

std::string Gui::textField(const std::string& value, float width, float height) {
    GuiRect r = place(width, height, value);
    // Buttons, toggles and text fields share the count, so the second of them in window 3 gets
    // 30002. Focus is remembered by this number and moves to another field if the controls before
    // it change.
    const int id = mWindow * 10000 + ++mControlIndex;
    std::string text = value;
    if (pressed(r)) mFocus = id;
    if (mFocus == id && mEvent.type == GuiEventType::Text && !mEvent.used) {
        text = mEvent.text;
        use();
    }
    emit("{" + text + "}", r, true);
    return text;
}

// Follows the pointer on press and drag, but only while it is inside the box. With a box at x 100,
// width 80 and a range of 0 to 10, a pointer at 120 gives 2.5.
float Gui::slider(float value, float min, float max, float width, float height) {
    GuiRect r = place(width, height, "");
    emit("<" + fixed1(value) + ">", r, true);
    const bool moves = (mEvent.type == GuiEventType::PointerDown || mEvent.type == GuiEventType::Drag);
    if (moves && !mEvent.used && r.contains(pointer()) && r.width > 0) {
        use();
        const float t = std::clamp((pointer().x - r.x) / r.width, 0.0f, 1.0f);
        return min + t * (max - min);
    }
    return value;
}

// The rect is taken as absolute GUI units, not relative to the current area, and the layout cursor
// doesn't move.
void Gui::region(const std::string& text, GuiRect rect) {
    if (!mRepaint) return;
    nextControl(mWindow, rect).text = text;
}

// Copies the lines in drawing order, with their indentation; between passes they are those of the
// last repaint.
std::vector<std::string> Gui::windowLines(int id) const {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < mLines.size() && i < mLineOf.size(); ++i)
        if (mLineOf[i].window == id && !mLineOf[i].header) out.push_back(mLines[i]);
    return out;
}

} // namespace eng
