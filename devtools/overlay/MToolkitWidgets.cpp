/*
 * Provides the overlay's immediate-mode widgets: scroll views that lay out just the rows in view,
 * a popup list, a toolbar and a double-press check. Both scroll views turn the scroll offset into
 * a row range with visibleRowsOf, put blank labels in place of the skipped rows, and then apply
 * the pointer event to the offset for the next pass. The popup list splits its work by event type
 * between Draw and DrawPopup, so its host calls both. The double-press check keeps one last press
 * for all its callers.
 */
#include "devtools/overlay/MToolkitWidgets.h"

#include <algorithm>
#include <cstdio>
#include <limits>

#include "core/logging/Debug.h"
#include "devtools/overlay/MTiskelSkinManager.h"
#include "engine/Engine.h"

namespace {
struct LastPress {
    bool any = false;
    eng::Vec2 position;
    double time = 0;
};
LastPress& lastPress() {
    static LastPress press;
    return press;
}
} // namespace

bool MUtilVexo::CheckGUIDoubleClick(eng::Vec2 position, float threshold, double timeLimit, double now) {
    LastPress& last = lastPress();
    const eng::Vec2 d = position - last.position;
    // Both limits are exclusive, and the first press after a start or Forget cannot count, as none
    // is stored. With a limit of 0.3 and a threshold of 10, presses at times 1.0 and 1.2 that lie
    // 5 units apart are a double press.
    const bool twice =
        last.any && now - last.time < timeLimit && std::sqrt(d.x * d.x + d.y * d.y) < threshold;
    // Stored even when the press completed a pair, so a third quick press pairs with the second
    // and reports true again.
    last = {true, position, now};
    return twice;
}

void MUtilVexo::Forget() {
    lastPress() = {};
}

// With 50 rows of 40 units, a view of 200 and an offset of 100, the first row is 2 and six rows
// are laid out, with gaps of 80 above and 1680 below. Gaps and rows add up to 2000, the full
// height, so the scroll range is the same as if every row were drawn.
MVisibleRows visibleRowsOf(float scrollY, float itemHeight, float viewHeight, std::size_t rows) {
    MVisibleRows v;
    const float quotient = scrollY / itemHeight;
    // A zero row height must not make a row count out of infinity.
    v.first = std::isfinite(quotient) && quotient > 0 ? static_cast<std::size_t>(std::floor(quotient)) : 0;
    // Caps an offset past the end, since the unsigned subtraction below would otherwise wrap to a
    // huge count.
    v.first = std::min(v.first, rows);
    // The extra row covers a view that starts partway through a row: offset 100 cuts row 2 at the
    // top and row 7 at the bottom, six rows in a view five rows high.
    std::size_t visible = static_cast<std::size_t>(std::ceil(viewHeight / itemHeight)) + 1;
    const std::size_t remaining = rows - v.first;
    std::size_t gap = 0;
    if (remaining < visible)
        visible = remaining;
    else
        gap = rows - v.first - visible;
    v.count = visible;
    v.gapAbove = static_cast<float>(v.first) * itemHeight;
    v.gapBelow = static_cast<float>(gap) * itemHeight;
    return v;
}

void MDragableScrollView::SetScrollViewPosition() {
    // Rows that fit the view leave nothing to scroll, as the scroll view itself holds it: the end
    // of a short list is its top.
    const float max = std::max(0.0f, itemHeight * static_cast<float>(rowCount()) - mViewHeight);
    // Ten rows of 40 in a view of 200 allow an offset of at most 200. This also brings the offset
    // back after the list has shrunk.
    if (scrollPosition.y > max) scrollPosition.y = max;
}

void MDragableScrollView::Draw(eng::Gui& gui) {
    // Measured on a repaint, which lays out the area as changed by the input passes before it.
    if (_measureHeight && gui.event().type == eng::GuiEventType::Repaint) {
        // Cleared even when the room turns out too small, so one request costs one measurement.
        _measureHeight = false;
        // Outside an area with room left the view keeps the height it has.
        if (const float left = gui.remainingHeight(); left >= itemHeight) mViewHeight = left;
    }
    // Comes after measuring, because the limit depends on the view height, and before the visible
    // rows are worked out from the offset.
    SetScrollViewPosition();
    gui.beginScrollView(scrollPosition, mViewHeight);
    const MVisibleRows v = visibleRowsOf(scrollPosition.y, itemHeight, mViewHeight, rowCount());
    if (v.first >= 1) gui.label("", 0, v.gapAbove);
    try {
        // The row count is asked again for each row, so a row that shortens the list while drawing
        // does not lead to an index past its end.
        for (std::size_t i = v.first; i < v.first + v.count && i < rowCount(); ++i)
            drawRow(gui, i);
    } catch (const std::exception& e) {
        // A row that fails ends this pass's rows; the list stays usable.
        Debug::LogWarning(std::string("overlay row failed: ") + e.what());
    }
    if (v.gapBelow >= 1) gui.label("", 0, v.gapBelow);
    _scrollViewRect = gui.endScrollView();
    checkDrag(gui);
}

void MDragableScrollView::checkDrag(eng::Gui& gui) {
    eng::GuiEvent& e = gui.event();
    // Handled before the tests below, so a drag also ends when the pointer is released outside the
    // view or the event was already used.
    if (e.type == eng::GuiEventType::PointerUp) _isDrag = false;
    if (e.used || !_scrollViewRect.contains(gui.pointer())) return;
    if (e.type == eng::GuiEventType::PointerDown) _deltaDrag = {};
    if (e.type == eng::GuiEventType::Drag) {
        // Pointer movement comes in screen units and is divided by the GUI scale to match the
        // scroll offset.
        const eng::Vec2 d = e.delta * (1.0f / gui.scale);
        scrollPosition.x = std::max(0.0f, scrollPosition.x - d.x);
        scrollPosition.y = std::max(0.0f, scrollPosition.y + d.y);
        _deltaDrag = _deltaDrag + d;
        // The sum is the net movement since the press: steps of 6 and 5 in one direction make 11
        // and start a drag. The content scrolls from the first step, and the flag then holds until
        // the pointer goes up.
        if (std::sqrt(_deltaDrag.x * _deltaDrag.x + _deltaDrag.y * _deltaDrag.y) > 10) _isDrag = true;
    }
}

void MClipingVerticalScrollView::Draw(eng::Gui& gui) {
    // The first pass measures the view and the next lays it out empty once more.
    if (_scrollViewHeight == 0) {
        gui.beginScrollView(scrollPosition, mViewHeight);
        // Zero stands for not measured yet, so a pass that yields a height of 0 is simply
        // repeated.
        _scrollViewHeight = gui.endScrollView().height;
        return;
    }
    if (_isEmptyLayout) {
        _isEmptyLayout = false;
        gui.beginScrollView(scrollPosition, _scrollViewHeight);
        gui.endScrollView();
        return;
    }
    gui.backgroundColor = {1, 1, 1, 1};
    gui.beginScrollView(scrollPosition, _scrollViewHeight);
    const MVisibleRows v = visibleRowsOf(scrollPosition.y, itemHeight, _scrollViewHeight, _itemList.size());
    if (v.first >= 1) gui.label("", 0, v.gapAbove);
    try {
        for (std::size_t i = v.first; i < v.first + v.count && i < _itemList.size(); ++i)
            _itemList[i]->Draw(gui);
    } catch (const std::exception& e) {
        Debug::LogWarning(std::string("overlay row failed: ") + e.what());
    }
    if (v.gapBelow >= 1) gui.label("", 0, v.gapBelow);
    _viewRect = gui.endScrollView();
    char line[128];
    std::snprintf(line, sizeof line, "_viewRect : (x:%.2f, y:%.2f, width:%.2f, height:%.2f)", _viewRect.x,
                  _viewRect.y, _viewRect.width, _viewRect.height);
    eng::Engine::current().console().log(eng::LogType::Log, line);
    eng::GuiEvent& e = gui.event();
    // Comes before the early return so that a release outside the view ends the drag too.
    if (e.type == eng::GuiEventType::PointerUp) _isDrag = false;
    if (e.used || !_viewRect.contains(gui.pointer())) return;
    if (e.type == eng::GuiEventType::PointerDown) _deltaDrag = {};
    if (e.type == eng::GuiEventType::Drag) {
        const eng::Vec2 d = e.delta * (1.0f / gui.scale);
        scrollPosition.x = std::max(0.0f, scrollPosition.x - d.x);
        scrollPosition.y = std::max(0.0f, scrollPosition.y - d.y);
        _deltaDrag = _deltaDrag + d;
        if (std::sqrt(_deltaDrag.x * _deltaDrag.x + _deltaDrag.y * _deltaDrag.y) > 10) _isDrag = true;
    }
}

void MGUIPopupList::Draw(eng::Gui& gui) {
    // A selection outside the list shows an empty text in place of reading past the end.
    const std::string shown = selectedNum >= 0 && selectedNum < static_cast<int>(list.size())
                                  ? list[static_cast<std::size_t>(selectedNum)]
                                  : "";
    if (gui.button(shown + " " + MTiskelSkinManager::downArrow, rect.width, rect.height))
        _isShowPopup = !_isShowPopup;
    // The layout decides where the button lands, so its position is taken over after drawing; the
    // items are placed from it.
    const eng::GuiRect at = gui.lastRect();
    rect.x = at.x;
    rect.y = at.y;
    // On input passes the items are handled here, ahead of widgets drawn later. On repaint they
    // wait for DrawPopup, which the host calls after the content the open list should cover.
    if (_isShowPopup && gui.event().type != eng::GuiEventType::Repaint) drawItems(gui);
}

void MGUIPopupList::DrawPopup(eng::Gui& gui) {
    if (_isShowPopup && gui.event().type == eng::GuiEventType::Repaint) drawItems(gui);
}

void MGUIPopupList::drawItems(eng::Gui& gui) {
    // The items hang directly below the button: a button at y 30 with height 22 puts them at y 52.
    gui.beginArea({rect.x, rect.y + rect.height, rect.width, popupHeight});
    gui.beginScrollView(_scrollViewVector, popupHeight);
    for (std::size_t i = 0; i < list.size(); ++i)
        if (gui.button(list[i], rect.width, rect.height)) {
            selectedNum = static_cast<int>(i);
            _isShowPopup = false;
        }
    gui.endScrollView();
    gui.endArea();
}

void MLayoutToolbar::addItem(const std::string& label, float width, float height) {
    _labels.push_back({label, width, height});
}

// An index out of range is logged and the current selection kept. Choosing the selected item again
// returns before the range test.
void MLayoutToolbar::setSelectedIndex(int index) {
    if (index == _selectedIndex) return;
    if (index < 0 || index >= static_cast<int>(_labels.size())) {
        eng::Engine::current().console().log(eng::LogType::Warning, "selectedIndex out of range");
        return;
    }
    _selectedIndex = index;
}

void MLayoutToolbar::Draw(eng::Gui& gui) {
    for (std::size_t i = 0; i < _labels.size(); ++i) {
        const bool on = static_cast<int>(i) == _selectedIndex;
        // Only a toggle going from off to on changes the selection. Pressing the selected item
        // turns nothing off, so the toolbar keeps its choice.
        if (gui.toggle(on, _labels[i].label, _labels[i].width, _labels[i].height) && !on)
            setSelectedIndex(static_cast<int>(i));
    }
}
