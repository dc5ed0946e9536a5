/*
 * Turns the live scene into text, in two forms. drawScene prints the object tree with widget
 * states and boxes, while drawScreen prints what a player reads: title, currencies, popups and a
 * numbered list of controls. Both take boxes and layer order from layoutUi, which walks the tree
 * from the canvases down. The game supplies popups, translated label texts and covered controls
 * through callbacks in the options, and a callback left unset is skipped. ShownLabelWatch keeps
 * its last reading between calls, so an unchanged popup is not walked again.
 */
#include "driver/SceneText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <optional>
#include <sstream>
#include <string_view>
#include <unordered_map>

#include "engine/Camera.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/ListViews.h"
#include "engine/Widgets.h"

namespace drv {

using namespace eng;

std::string formatNumber(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    // Zeros are cut only behind a decimal point, so 100 with no decimals stays 100. With two
    // decimals 1.50 becomes 1.5, and 3.00 loses its zeros and then the bare point to become 3.
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0')
            s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    // A tiny negative such as -0.001 prints as -0.00 and is trimmed to -0; it should read the same
    // as zero.
    if (s == "-0") s = "0";
    return s;
}

// Newlines and quotes are escaped so that a text of several lines stays on one line of the drawing
// and its end can be seen.
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"')
            out += "\\\"";
        else
            out += c;
    }
    return out + "\"";
}

std::string describeRect(const ScreenRect& r) {
    return formatNumber(r.x, 1) + "," + formatNumber(r.y, 1) + " " + formatNumber(r.width, 1) + "x" +
           formatNumber(r.height, 1);
}

std::string describePopup(const PopupEntry& entry) {
    return entry.text.empty() ? entry.name : entry.name + " " + quoted(entry.text);
}

namespace {

// The anchors mark a span of the parent, sizeDelta is added to that span's size, and the pivot is
// the point of the box that lands on the anchored position. In a parent 100x50 at 0,0, with both
// anchors and the pivot at 0.5,0.5, sizeDelta 20x10 and no offset, the span is empty at 50,25 and
// the box is 40,20 20x10. With anchors 0 to 1 and sizeDelta -10 the width is 90.
ScreenRect boxIn(const ScreenRect& parent, const UiRect* rect) {
    static const UiRect kDefault;
    const UiRect& r = rect ? *rect : kDefault;
    const float minX = parent.x + parent.width * r.anchorMin.x,
                maxX = parent.x + parent.width * r.anchorMax.x;
    const float minY = parent.y + parent.height * r.anchorMin.y,
                maxY = parent.y + parent.height * r.anchorMax.y;
    const float width = maxX - minX + r.sizeDelta.x, height = maxY - minY + r.sizeDelta.y;
    const float pivotX = minX + (maxX - minX) * r.pivot.x + r.anchoredPosition.x;
    const float pivotY = minY + (maxY - minY) * r.pivot.y + r.anchoredPosition.y;
    return {pivotX - width * r.pivot.x, pivotY - height * r.pivot.y, width, height};
}

bool isControlObject(const SceneObject& o) {
    return o.getComponent<Button>() || o.getComponent<Toggle>() || o.getComponent<InputField>() ||
           o.getComponent<Slider>();
}

/// A row or cell a list shows under its content (the list itself when it names none).
bool isListRow(const SceneObject& o) {
    if (o.getComponent<DataScrollerCell>()) return true;
    const SceneObject* under = o.parent();
    if (!under) return false;
    if (auto* list = under->getComponent<RecycledListView>(); list && !list->content.get()) return true;
    const SceneObject* owner = under->parent();
    // When the list names a content object it sits two levels up: list, content, row. Only direct
    // children of the content count, not what a row holds.
    auto* list = owner ? owner->getComponent<RecycledListView>() : nullptr;
    return list && list->content.get() == under;
}

/// An object whose box its children place themselves in: a canvas, one with its own box, a control,
/// a list's row.
bool isFrame(const SceneObject& o) {
    return o.getComponent<Canvas>() || o.getComponent<UiRect>() || isControlObject(o) || isListRow(o);
}

/// The active controls without a box of their own under the frame, down to the next frame.
void boxlessControls(SceneObject* o, std::vector<SceneObject*>& out) {
    for (auto* c : o->children()) {
        if (c->destroyed() || !c->activeSelf()) continue;
        // A boxless control is collected but not entered: it is a frame too, and layoutTree places
        // the controls under it when the walk reaches it. Plain groups are looked through, and
        // switched-off objects take no cell.
        if (!c->getComponent<UiRect>() && !c->getComponent<Canvas>() && isControlObject(*c))
            out.push_back(c);
        else if (!isFrame(*c))
            boxlessControls(c, out);
    }
}

/// Controls built without a box get a cell each of a grid over their frame, so that no two share a
/// point a finger could touch; a cell keeps a margin so that the frame's own centre stays its own
/// when it is a control too.
void placeBoxless(SceneObject* frame, const ScreenRect& box,
                  std::unordered_map<const SceneObject*, ScreenRect>& cells) {
    std::vector<SceneObject*> controls;
    boxlessControls(frame, controls);
    if (controls.empty()) return;
    const float n = float(controls.size());
    const float aspect = box.height > 0 ? box.width / box.height : 1;
    // Picks the column count that brings cells nearest to square. Six controls in a 300x200 box
    // have aspect 1.5, so sqrt(6 * 1.5) = 3 columns, ceil(6 / 3) = 2 rows and cells of 100x100.
    // The minimum of 1 keeps a very narrow frame from dividing by zero.
    const int columns = std::max(1, int(std::lround(std::sqrt(n * aspect))));
    const int rows = int(std::ceil(n / float(columns)));
    const float width = box.width / float(columns), height = box.height / float(rows);
    // In a frame that is itself a control, each cell is reduced to its top quarter. One control in
    // a 100x100 button gets y 75 to 100, and 77.5 to 97.5 after the margin, so a touch at the
    // button's centre, 50, still reaches the button.
    const bool nested = isControlObject(*frame);
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const int column = int(i) % columns, row = int(i) / columns;
        // y grows upward while rows are counted from the top, hence row + 1: in a box 200 high
        // with two rows, row 0 starts at y 100 and row 1 at y 0.
        ScreenRect cell{box.x + width * float(column), box.y + box.height - height * float(row + 1), width,
                        height};
        // Inside a control the cells take its upper half, leaving the control its centre.
        if (nested) cell = {cell.x, cell.y + cell.height * 0.75f, cell.width, cell.height * 0.25f};
        const float mx = cell.width * 0.1f, my = cell.height * 0.1f;
        cells[controls[i]] = {cell.x + mx, cell.y + my, cell.width - 2 * mx, cell.height - 2 * my};
    }
}

/// The part of a row of a list that shows: `start` pixels down (or along) the list's content from
/// where its view starts, `size` long, cut to the view.
ScreenRect rowInView(const ScreenRect& list, bool vertical, float viewport, float scroll, float start,
                     float size) {
    // Content offsets grow downward but screen y grows upward, so offsets are taken from the top
    // edge. In a list 300 high at y 0 with 50-pixel rows scrolled by 20, row 1 runs from 270 down
    // to 220. Row 0 would reach 320, is cut at 300 and keeps 30 pixels.
    if (vertical) {
        const float top = list.y + list.height;
        // A viewport longer than the list's own box is cut to the box, so no row reaches below the
        // list.
        const float viewBottom = std::max(list.y, top - viewport);
        const float rowTop = std::min(top, top - (start - scroll));
        const float rowBottom = std::max(viewBottom, top - (start - scroll) - size);
        return {list.x, rowBottom, list.width, std::max(0.0f, rowTop - rowBottom)};
    }
    const float viewRight = std::min(list.x + list.width, list.x + viewport);
    const float rowLeft = std::max(list.x, list.x + start - scroll);
    const float rowRight = std::min(viewRight, list.x + start - scroll + size);
    // A row wholly out of view gets width 0 rather than a negative one; the vertical case does the
    // same with its height.
    return {rowLeft, list.y, std::max(0.0f, rowRight - rowLeft), list.height};
}

/// The rows of a list in view take the part of the list's box where they are scrolled to, so a
/// touch aims at one row, not at the whole list.
void placeListRows(const SceneObject& o, const ScreenRect& box,
                   std::unordered_map<const SceneObject*, ScreenRect>& rows) {
    if (auto* list = o.getComponent<RecycledListView>()) {
        for (const auto& [index, row] : list->visibleRows())
            rows[row] = rowInView(box, true, list->viewportHeight, list->scrollPosition(),
                                  float(index) * list->rowHeight, list->rowHeight);
    } else if (auto* scroller = o.getComponent<DataScroller>()) {
        for (auto* cell : scroller->activeCells())
            rows[cell->gameObject()] =
                rowInView(box, scroller->vertical, scroller->viewportSize, scroller->scrollPosition(),
                          scroller->cellOffset(cell->dataIndex), scroller->cellSize(cell->dataIndex));
    }
}

// Settles an object's box before its children are visited. The order matters: placeBoxless and
// placeListRows fill `cells` and `rows` for objects further down, and those look themselves up
// when the walk reaches them. Switching an object off leaves its whole subtree without boxes.
void layoutTree(SceneObject* o, const ScreenRect* parent, int order, const ScreenRect& screen,
                std::unordered_map<const SceneObject*, ScreenRect>& cells,
                std::unordered_map<const SceneObject*, ScreenRect>& rows, std::vector<UiNode>& out) {
    if (o->destroyed() || !o->activeSelf()) return;
    ScreenRect box;
    // Stays null outside a canvas. Such an object gets no node, yet its children are still walked,
    // since a canvas may lie deeper.
    const ScreenRect* mine = nullptr;
    if (auto* canvas = o->getComponent<Canvas>()) {
        // A canvas takes the whole screen and its own sorting order even when nested in another
        // canvas; what lies under it inherits both.
        box = screen;
        order = canvas->sortingOrder;
        mine = &box;
    } else if (parent) {
        // The first match wins. A list row goes where the list has scrolled it, even if it has a
        // UiRect of its own; a UiRect comes next, and a grid cell is left for controls without
        // one.
        if (auto row = rows.find(o); row != rows.end())
            box = row->second;
        else if (auto* rect = o->getComponent<UiRect>())
            box = boxIn(*parent, rect);
        else if (auto cell = cells.find(o); cell != cells.end())
            box = cell->second;
        else
            box = *parent; // a group or a text without a box of its own fills its parent
        mine = &box;
    }
    if (mine) {
        // Parents are added before their children, so among equal orders a later node is drawn
        // over an earlier one.
        out.push_back({o, box, order});
        if (isFrame(*o)) placeBoxless(o, box, cells);
        placeListRows(*o, box, rows);
    }
    for (auto* c : o->children())
        layoutTree(c, mine, order, screen, cells, rows, out);
}

/// The sorting order of the first canvas in the tree, or nothing when it holds none.
std::optional<int> canvasOrder(const SceneObject& o) {
    // Only destroyed objects are passed over. A switched-off canvas still counts, so its root is
    // listed with the UI in drawScene and not with the background.
    if (o.destroyed()) return std::nullopt;
    if (auto* canvas = o.getComponent<Canvas>()) return canvas->sortingOrder;
    for (auto* c : o.children())
        if (auto order = canvasOrder(*c)) return order;
    return std::nullopt;
}

std::string colorText(const Color& c) {
    return "rgba(" + formatNumber(c.r) + "," + formatNumber(c.g) + "," + formatNumber(c.b) + "," +
           formatNumber(c.a) + ")";
}

// Describes one component in brackets, or gives an empty string for a type it does not know, which
// describeWidgets leaves out. Default colours, full fill and the normal interactable state are not
// written, so what does appear is a departure from the usual.
std::string widgetText(Component* c, const SceneTextOptions& options) {
    std::string s;
    if (auto* l = dynamic_cast<Label*>(c)) {
        std::optional<std::string> shown;
        // The callback may answer with nothing, in which case the label's own text is shown.
        if (options.labelText) shown = options.labelText(*c->gameObject(), *l);
        s = "label " + quoted(shown ? *shown : l->text);
        if (!(l->color == Color{})) s += " " + colorText(l->color);
    } else if (auto* i = dynamic_cast<Image*>(c)) {
        s = "image " + (i->sprite.empty() ? std::string("-") : i->sprite);
        if (i->fillAmount() < 1) s += " fill=" + formatNumber(i->fillAmount());
        if (!(i->color == Color{})) s += " " + colorText(i->color);
    } else if (auto* b = dynamic_cast<Button*>(c)) {
        s = b->interactable ? "button" : "button not-interactable";
        auto actions = b->describeBindings();
        for (std::size_t k = 0; k < actions.size(); ++k)
            s += (k ? ", " : " -> ") + actions[k];
        // Listeners added in code have no description here, so only their number follows the named
        // bindings, as in "button -> Open +2 listeners".
        if (int n = b->onClick.listenerCount())
            s += " +" + std::to_string(n) + " listener" + (n > 1 ? "s" : "");
    } else if (auto* t = dynamic_cast<Toggle*>(c)) {
        s = std::string("toggle ") + (t->isOn() ? "on" : "off");
        if (!t->interactable) s += " not-interactable";
    } else if (auto* sl = dynamic_cast<Slider*>(c)) {
        s = "slider " + formatNumber(sl->value()) + " [" + formatNumber(sl->minValue()) + ".." +
            formatNumber(sl->maxValue()) + "]";
        if (!sl->interactable) s += " not-interactable";
    } else if (auto* f = dynamic_cast<InputField*>(c)) {
        s = "input " + quoted(f->text());
        if (f->characterLimit > 0) s += " limit=" + std::to_string(f->characterLimit);
        if (!f->interactable) s += " not-interactable";
    } else if (auto* sv = dynamic_cast<ScrollView*>(c)) {
        s = "scroll (" + formatNumber(sv->normalizedPosition().x) + ", " +
            formatNumber(sv->normalizedPosition().y) + ")";
    } else if (auto* rl = dynamic_cast<RecycledListView*>(c)) {
        s = "list rows=" + std::to_string(rl->rowCount());
        // The range includes both ends: first row 3 with 4 visible reads "3..6". With none visible
        // the end would fall before the start, so the range is left out.
        if (rl->visibleCount() > 0)
            s += " showing " + std::to_string(rl->firstVisible()) + ".." +
                 std::to_string(rl->firstVisible() + rl->visibleCount() - 1);
    } else if (auto* ds = dynamic_cast<DataScroller*>(c)) {
        s = "scroller cells=" + std::to_string(ds->numberOfCells());
        auto cells = ds->activeCells();
        if (!cells.empty())
            s += " showing " + std::to_string(cells.front()->dataIndex) + ".." +
                 std::to_string(cells.back()->dataIndex);
        s += " at " + formatNumber(ds->scrollPosition());
    } else if (auto* cv = dynamic_cast<Canvas*>(c)) {
        s = "canvas order=" + std::to_string(cv->sortingOrder);
    } else if (auto* cam = dynamic_cast<Camera*>(c)) {
        s = "camera size=" + formatNumber(cam->orthographicSize);
    } else {
        return {};
    }
    if (!c->enabled()) s += " disabled";
    return "[" + s + "]";
}

// What drawTree needs at every level. The options are held by reference, so a context must not
// outlive the drawScene call that makes it.
struct DrawContext {
    const SceneTextOptions& options;
    // Boxes from layoutUi by object. Objects outside a canvas or under a switched-off parent have
    // no entry and are drawn without a box.
    std::unordered_map<const SceneObject*, ScreenRect> boxes;
};

void drawTree(std::ostringstream& out, const SceneObject& o, int depth, const DrawContext& context) {
    if (o.destroyed()) return;
    // Returning here drops the whole subtree, so active children of a switched-off object are not
    // drawn either unless inactive ones were asked for.
    if (!o.activeSelf() && !context.options.includeInactive) return;
    out << std::string(depth * 2, ' ') << o.name();
    if (!o.activeSelf()) out << " (inactive)";
    std::string widgets = describeWidgets(o, context.options);
    if (!widgets.empty()) {
        out << "  " << widgets;
        // Only objects with a described widget get a box, which keeps plain groups short. A canvas
        // gets none, as its box is the screen size already in the heading.
        if (auto it = context.boxes.find(&o); it != context.boxes.end() && !o.getComponent<Canvas>())
            out << " @" << describeRect(it->second);
    }
    out << "\n";
    for (auto* child : o.children())
        drawTree(out, *child, depth + 1, context);
}

} // namespace

std::vector<UiNode> layoutUi(Engine& engine) {
    const ScreenRect screen{0, 0, float(engine.device().screenWidth), float(engine.device().screenHeight)};
    std::vector<UiNode> out;
    std::unordered_map<const SceneObject*, ScreenRect> cells, rows;
    // Roots start without a parent box and with order 0; boxes begin at the first canvas met below
    // them.
    for (auto* root : engine.roots())
        layoutTree(root, nullptr, 0, screen, cells, rows, out);
    // The sort must be stable: nodes of one layer keep hierarchy order, which says which of them
    // lies on top. The result runs from the lowest layer to the topmost.
    std::stable_sort(out.begin(), out.end(),
                     [](const UiNode& a, const UiNode& b) { return a.order < b.order; });
    return out;
}

std::string describeWidgets(const SceneObject& object, const SceneTextOptions& options) {
    std::string out;
    for (auto& c : object.components()) {
        // A destroyed component can still be in the object's list and must not be described.
        if (c->destroyed()) continue;
        std::string w = widgetText(c.get(), options);
        if (w.empty()) continue;
        if (!out.empty()) out += " ";
        out += w;
    }
    return out;
}

std::string drawScene(Engine& engine, const SceneTextOptions& options) {
    std::ostringstream out;
    const Time& t = engine.time();
    auto& device = engine.device();
    out << "scene: " << (engine.activeScene().empty() ? "(none)" : engine.activeScene())
        << "  screen: " << device.screenWidth << "x" << device.screenHeight << "\n";
    out << "frame: " << t.frameCount << "  game time: " << formatNumber(t.time, 3)
        << "s  real time: " << formatNumber(t.unscaledTime, 3)
        << "s  time scale: " << formatNumber(t.timeScale) << "\n";
    out << "popups:";
    std::vector<PopupEntry> popups = options.popupStack ? options.popupStack() : std::vector<PopupEntry>{};
    if (popups.empty()) out << " (none)";
    for (std::size_t i = 0; i < popups.size(); ++i)
        out << (i ? " > " : " ") << describePopup(popups[i]);
    out << "\n";

    DrawContext context{options, {}};
    for (const UiNode& node : layoutUi(engine))
        context.boxes.emplace(node.object, node.rect);
    // What the player sees, lowest layer first; the rest only on request, by name so that the
    // order does not hang on which manager happened to start first.
    std::vector<std::pair<int, SceneObject*>> ui;
    // Roots with no canvas anywhere under them. They have no sorting order, so they cannot take
    // part in the sort below.
    std::vector<SceneObject*> background;
    for (auto* root : engine.roots()) {
        if (auto order = canvasOrder(*root))
            ui.emplace_back(*order, root);
        else
            background.push_back(root);
    }
    std::stable_sort(ui.begin(), ui.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [order, root] : ui)
        drawTree(out, *root, 0, context);
    if (options.includeBackground && !background.empty()) {
        std::stable_sort(background.begin(), background.end(),
                         [](const SceneObject* a, const SceneObject* b) { return a->name() < b->name(); });
        out << "background:\n";
        for (auto* root : background)
            drawTree(out, *root, 1, context);
    }
    return out.str();
}

} // namespace drv

namespace drv {

namespace {

std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string shownLabel(const SceneObject& o, const Label& l, const SceneTextOptions& options) {
    std::optional<std::string> shown;
    if (options.labelText) shown = options.labelText(o, l);
    return plainText(shown ? *shown : l.text);
}

/// The first visible label text under the object, depth first, not looking into other controls.
std::string firstLabel(const SceneObject& o, const SceneTextOptions& options, bool top) {
    if (o.destroyed() || !o.activeInHierarchy()) return {};
    // `top` is true for the starting object alone. This lets a button be asked for its own
    // caption, while a button nested in it keeps its caption to itself.
    if (!top && isControlObject(o)) return {};
    if (auto* l = o.getComponent<Label>(); l && l->enabled())
        if (std::string text = shownLabel(o, *l, options); !text.empty()) return text;
    for (auto* c : o.children())
        if (std::string text = firstLabel(*c, options, false); !text.empty()) return text;
    return {};
}

// The counterpart of firstLabel for pictures: the first sprite whose name reads as a word. Sprites
// without such a word are passed by and the search goes on.
std::string firstIcon(const SceneObject& o, bool top) {
    if (o.destroyed() || !o.activeInHierarchy()) return {};
    if (!top && isControlObject(o)) return {};
    if (auto* i = o.getComponent<Image>(); i && !i->sprite.empty())
        if (std::string words = iconWords(i->sprite); !words.empty()) return words;
    for (auto* c : o.children())
        if (std::string words = firstIcon(*c, false); !words.empty()) return words;
    return {};
}

/// Every visible label text and word icon under a popup, in hierarchy order.
void popupTexts(const SceneObject& o, const SceneTextOptions& options,
                std::vector<std::pair<const SceneObject*, std::string>>& out) {
    // Controls are entered too, unlike in firstLabel, so the captions of a popup's buttons are
    // among its texts.
    if (o.destroyed() || !o.activeInHierarchy()) return;
    if (auto* l = o.getComponent<Label>(); l && l->enabled())
        if (std::string text = shownLabel(o, *l, options); !text.empty()) out.emplace_back(&o, text);
    // An icon that stands for a word (a reward's currency) reads as that word.
    if (auto* i = o.getComponent<Image>();
        i && i->enabled() && lower(i->sprite).find("icon") != std::string::npos)
        if (std::string words = iconWords(i->sprite); !words.empty()) out.emplace_back(&o, words);
    for (auto* c : o.children())
        popupTexts(*c, options, out);
}

/// The place of the ">" closing a rich-text tag that starts at i, or npos. A tag is "<" then a
/// letter or "/", up to the next ">"; a lone "<" is text.
std::size_t tagEnd(std::string_view text, std::size_t i) {
    if (text[i] != '<' || i + 1 >= text.size() ||
        !(std::isalpha(static_cast<unsigned char>(text[i + 1])) || text[i + 1] == '/'))
        return std::string_view::npos;
    // A "<" before the closing ">" means that the first one was plain text: in "<a <b>" index 0
    // gives npos and index 3 gives 5. When no further "<" follows, find returns npos, the largest
    // value, and the comparison holds. "<3" fails earlier, as 3 is no letter.
    const std::size_t end = text.find('>', i);
    return end != std::string_view::npos && text.find('<', i + 1) > end ? end : std::string_view::npos;
}

/// Whether plainText(text) would be non-empty, without making it.
bool showsPlainText(std::string_view text) {
    // Has to follow the same rules as plainText: tags are skipped, and spaces, newlines and tabs
    // alone do not count. A change to one must be made in the other, or ShownLabelWatch would keep
    // rows whose text is empty.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::size_t end = tagEnd(text, i); end != std::string_view::npos) {
            i = end;
            continue;
        }
        if (text[i] != ' ' && text[i] != '\n' && text[i] != '\t') return true;
    }
    return false;
}

bool namesIcon(std::string_view sprite) {
    constexpr std::string_view kIcon = "icon";
    // Compares in place, without a lowered copy of the name, and must agree with the search in
    // popupTexts. Adding to i, rather than subtracting from the size, keeps names shorter than
    // four characters from wrapping.
    for (std::size_t i = 0; i + kIcon.size() <= sprite.size(); ++i) {
        std::size_t k = 0;
        while (k < kIcon.size() && std::tolower(static_cast<unsigned char>(sprite[i + k])) == kIcon[k])
            ++k;
        if (k == kIcon.size()) return true;
    }
    return false;
}

/// Whether a label or image the walk met shows a text by what it holds now.
bool showsNow(const ShownLabelWatch::Seen& seen, const SceneTextOptions& options) {
    if (seen.label) {
        // An empty label is no key, so the game has no text for it either.
        if (seen.value.empty()) return false;
        std::optional<std::string> shown;
        if (options.labelText) shown = options.labelText(*seen.object, *seen.label);
        return showsPlainText(shown ? *shown : seen.value);
    }
    if (!namesIcon(seen.value)) return false;
    // The same few icons each frame: whether a sprite reads as words is worked out once.
    thread_local std::unordered_map<std::string, bool> readsAsWords;
    auto known = readsAsWords.find(seen.value);
    if (known == readsAsWords.end()) {
        // Sprite names are the keys, so the map is emptied once it holds more than 4096 of them
        // and cannot grow without end. Each thread has its own map, so no lock is needed, and an
        // entry cannot go stale because iconWords depends on the name alone.
        if (readsAsWords.size() > 4096) readsAsWords.clear();
        known = readsAsWords.emplace(seen.value, !iconWords(seen.value).empty()).first;
    }
    return known->second;
}

/// The labels and images popupTexts would read, in its order, each judged later by what it holds.
void seenTextObjects(const SceneObject& o, std::vector<ShownLabelWatch::Seen>& out) {
    // Must visit in popupTexts' order, the label before the image on each object. Images are
    // recorded even when their sprite is no icon now, since a later sprite may be one without the
    // tree changing.
    if (o.destroyed() || !o.activeInHierarchy()) return;
    if (auto* l = o.getComponent<Label>(); l && l->enabled()) out.push_back({&o, l, nullptr, l->text, false});
    if (auto* i = o.getComponent<Image>(); i && i->enabled())
        out.push_back({&o, nullptr, i, i->sprite, false});
    for (auto* c : o.children())
        seenTextObjects(*c, out);
}

bool underAny(const SceneObject* o, const std::vector<SceneObject*>& roots) {
    // The object itself counts as under a root, and an empty list of roots gives false.
    for (; o; o = o->parent())
        if (std::find(roots.begin(), roots.end(), o) != roots.end()) return true;
    return false;
}

/// "<Color=#FEEBBDFF>504</Color> / 1,000" as "504/1000".
std::string plainNumber(const std::string& text) {
    std::string out;
    for (char c : plainText(text))
        if (c != ',' && c != ' ') out += c;
    return out;
}

} // namespace

std::string plainText(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (const std::size_t end = tagEnd(text, i); end != std::string_view::npos) {
            i = end;
            continue;
        }
        const char c = text[i] == '\n' || text[i] == '\t' ? ' ' : text[i];
        // Runs of blanks collapse to one space and leading ones are dropped. "<b>Hello</b>\n\n
        // world " gives "Hello world": the first newline becomes the space, the second newline and
        // the space after it are skipped, and the last space is removed at the end.
        if (c == ' ' && (out.empty() || out.back() == ' ')) continue;
        out += c;
    }
    while (!out.empty() && out.back() == ' ')
        out.pop_back();
    return out;
}

std::string iconWords(const std::string& sprite) {
    // Only the icons that stand for a word read as one; any other sprite's name is how the picture
    // was filed, which a person never reads.
    static const std::unordered_map<std::string, std::string> kWords = {{"gold", "gold"},
                                                                        {"coin", "gold"},
                                                                        {"gem", "gems"},
                                                                        {"gems", "gems"},
                                                                        {"dia", "gems"},
                                                                        {"badge", "badges"},
                                                                        {"honor", "badges"},
                                                                        {"rainbow", "rainbow gems"},
                                                                        {"rainbowgem", "rainbow gems"},
                                                                        {"ticket", "tickets"},
                                                                        {"exp", "experience"},
                                                                        {"hp", "HP"},
                                                                        {"att", "attack"},
                                                                        {"box", "chest"},
                                                                        {"chest", "chest"}};
    std::vector<std::string> words;
    std::string word;
    auto flush = [&] {
        if (word.empty()) return;
        // Parts are matched whole and without regard to case: "Icon_RainbowGem" gives "rainbow
        // gems", while "icon_goldbar" gives nothing. A meaning is kept once, so "gold_coin" reads
        // "gold".
        auto it = kWords.find(lower(word));
        // Cleared even when the part is unknown, or it would run into the next part and spoil that
        // match. The iterator does not depend on it.
        word.clear();
        if (it != kWords.end() && std::find(words.begin(), words.end(), it->second) == words.end())
            words.push_back(it->second);
    };
    for (char c : sprite) {
        if (c == '_' || c == '-' || c == ' ' || c == '/')
            flush();
        else
            word += c;
    }
    // The last part has no separator after it, so it is looked up here.
    flush();
    std::string out;
    for (const auto& w : words)
        out += (out.empty() ? "" : " ") + w;
    return out;
}

std::vector<std::pair<const SceneObject*, std::string>> shownLabels(const SceneObject& object,
                                                                    const SceneTextOptions& options) {
    std::vector<std::pair<const SceneObject*, std::string>> out;
    popupTexts(object, options, out);
    return out;
}

// Goes through a temporary watch, so a single reading picks its rows by the same rules as a watch
// that is kept.
std::vector<ShownLabelAt> shownLabelObjects(const SceneObject& object, const SceneTextOptions& options) {
    ShownLabelWatch watch;
    watch.update(object, options);
    return watch.rows();
}

// Tells whether the set of showing labels and icons, or their order, differs from the last call;
// the first reading counts as a change even if it finds nothing. The same object should be passed
// on each call, since the stored rows belong to it.
bool ShownLabelWatch::update(const SceneObject& object, const SceneTextOptions& options) {
    // Taken before reading, so that a change made from here on moves it.
    const std::uint64_t stamp = object.treeStamp();
    // The pointers in mSeen are used only while the stamp stands. Once it moves they may point at
    // removed components, so the list is rebuilt from the tree.
    if (mRead && stamp == mStamp) {
        // Nothing joined, left or was switched: only a text or a sprite may have changed.
        bool flipped = false;
        for (Seen& seen : mSeen) {
            const std::string& now = seen.label ? seen.label->text : seen.image->sprite;
            if (sameText(now, seen.value)) continue;
            seen.value = now;
            const bool shown = showsNow(seen, options);
            flipped = flipped || shown != seen.shown;
            seen.shown = shown;
        }
        // A new text that still shows is no change of rows: a counter going from 5 to 6 returns
        // false, while a label going from "5" to "" returns true. Callers get the current words
        // from shownLabelText.
        if (!flipped) return false;
    } else {
        mSeen.clear();
        seenTextObjects(object, mSeen);
        for (Seen& seen : mSeen)
            seen.shown = showsNow(seen, options);
    }
    std::vector<ShownLabelAt> rows;
    for (const Seen& seen : mSeen)
        if (seen.shown) rows.push_back({seen.object, seen.image != nullptr});
    // A full reading may still give the same rows, for example when an empty group joined the
    // popup, so the old and new rows are compared.
    const bool changed = !mRead || !std::equal(rows.begin(), rows.end(), mRows.begin(), mRows.end(),
                                               [](const ShownLabelAt& a, const ShownLabelAt& b) {
                                                   return a.object == b.object && a.icon == b.icon;
                                               });
    mRows = std::move(rows);
    mRead = true;
    // Stores the stamp taken before the walk. A later one could hide a change made during the
    // reading.
    mStamp = stamp;
    return changed;
}

// Reads the text as it is now, not as it was when the row was made, so it may come back empty. The
// object must still exist.
std::string shownLabelText(const ShownLabelAt& at, const SceneTextOptions& options) {
    if (at.icon) {
        auto* i = at.object->getComponent<Image>();
        return i ? iconWords(i->sprite) : std::string();
    }
    auto* l = at.object->getComponent<Label>();
    return l ? shownLabel(*at.object, *l, options) : std::string();
}

std::vector<std::string> shownTexts(const SceneObject& object, const SceneTextOptions& options) {
    std::vector<std::string> out;
    for (auto& [label, text] : shownLabels(object, options))
        out.push_back(std::move(text));
    return out;
}

std::string visibleText(const SceneObject& object, const SceneTextOptions& options) {
    // A label anywhere under the object wins over an icon: a button with a coin picture and the
    // text "100" reads "100". The icon speaks only when no label shows a text.
    if (std::string text = firstLabel(object, options, true); !text.empty()) return text;
    if (std::string words = firstIcon(object, true); !words.empty()) return words;
    return {};
}

std::vector<ShownControl> shownControls(Engine& engine, const SceneTextOptions& options) {
    std::vector<ShownControl> out;
    // Follows layoutUi's order, so controls of lower layers come first, and drawScreen numbers
    // them in this order.
    for (const UiNode& node : layoutUi(engine)) {
        SceneObject* o = node.object;
        if (!o->activeInHierarchy() || !isControlObject(*o)) continue;
        if (options.coveredBy && options.coveredBy(*o)) continue;
        std::string label = visibleText(*o, options);
        // An input field is named by what it holds, even when that is empty, in place of a caption
        // found under it.
        if (auto* f = o->getComponent<InputField>()) label = "input " + quoted(f->text());
        // A control with neither text nor word icon goes by its object name, so no entry is blank.
        out.push_back({o, label.empty() ? o->name() : label});
    }
    return out;
}

ScreenView drawScreen(Engine& engine, const SceneTextOptions& options) {
    ScreenView view;
    std::ostringstream out;
    std::vector<PopupEntry> popups = options.popupStack ? options.popupStack() : std::vector<PopupEntry>{};
    std::vector<SceneObject*> popupRoots;
    // Popups without an object still print their text below, but there is nothing under them to
    // leave out of the title and currency search.
    for (const auto& p : popups)
        if (p.object) popupRoots.push_back(p.object);

    // The scene's title and currencies: the first of each name on the screen, not inside a popup.
    std::string title;
    // Gem must stay ahead of RainbowGem. The currency line is searched for each name before that
    // name is added, and "gems" would be found inside "rainbow gems 3", dropping the plain gems.
    static const std::pair<const char*, const char*> kCurrencies[] = {{"Gold", "gold"},
                                                                      {"Gem", "gems"},
                                                                      {"Honor", "badges"},
                                                                      {"Badge", "badges"},
                                                                      {"RainbowGem", "rainbow gems"}};
    // One slot for each entry of kCurrencies, by the same index; an empty slot means that no such
    // label was found.
    std::vector<std::string> money(std::size(kCurrencies));
    for (const UiNode& node : layoutUi(engine)) {
        const SceneObject* o = node.object;
        if (!o->activeInHierarchy() || underAny(o, popupRoots)) continue;
        auto* l = o->getComponent<Label>();
        if (!l) continue;
        // Empty labels leave the title unset, so the search goes on to the next matching name.
        if (title.empty() && (o->name() == "Title" || o->name() == "StageName" || o->name() == "ActName"))
            title = shownLabel(*o, *l, options);
        for (std::size_t i = 0; i < std::size(kCurrencies); ++i)
            if (money[i].empty() && o->name() == kCurrencies[i].first) money[i] = plainNumber(l->text);
    }
    out << "== " << (engine.activeScene().empty() ? "(no scene)" : engine.activeScene());
    if (!title.empty()) out << ": " << title;
    out << " ==\n";
    std::string cash;
    // Honor and Badge both read as badges, and the first with a value is printed. Gold "1,200" and
    // Gem "30" give "gold 1200  gems 30".
    for (std::size_t i = 0; i < money.size(); ++i)
        if (!money[i].empty() && cash.find(kCurrencies[i].second) == std::string::npos)
            cash += std::string(cash.empty() ? "" : "  ") + kCurrencies[i].second + " " + money[i];
    if (!cash.empty()) out << cash << "\n";
    for (const auto& p : popups) {
        out << "[" << p.name << "]";
        std::vector<std::string> texts;
        if (p.object) texts = shownTexts(*p.object, options);
        // The popup's reported text stands in when its object is missing or shows no text, so that
        // the message is not printed twice.
        if (texts.empty() && !p.text.empty()) texts.push_back(plainText(p.text));
        for (const auto& t : texts)
            out << " " << quoted(t);
        out << "\n";
    }
    view.controls = shownControls(engine, options);
    // A name shown twice tells its controls apart by the shortest end of their paths that only
    // one of them has.
    auto tail = [](const SceneObject* o, int parts) {
        // One part is the bare name, two parts "Parent/Name", and so on; a path with fewer parts
        // simply ends at its root.
        std::string out = o->name();
        for (const SceneObject* p = o->parent(); p && --parts > 0; p = p->parent())
            out = p->name() + "/" + out;
        return out;
    };
    auto unique = [&](const SceneObject* o) {
        // Lengthens the path until exactly one control, the object itself, matches. Two "Buy"
        // buttons under RowA and RowB both match at one part, then become "RowA/Buy" and
        // "RowB/Buy" at two. After seven parts the full path is used.
        for (int parts = 1; parts < 8; ++parts) {
            const std::string mine = tail(o, parts);
            if (std::count_if(view.controls.begin(), view.controls.end(),
                              [&](const ShownControl& c) { return tail(c.object, parts) == mine; }) == 1)
                return mine;
        }
        return o->path();
    };
    for (std::size_t i = 0; i < view.controls.size(); ++i) {
        const ShownControl& c = view.controls[i];
        // Numbers start at 1, so number n on the screen is view.controls[n - 1].
        out << "  " << (i + 1) << ". " << c.label;
        const std::string name = unique(c.object);
        // The name is left out where it would repeat the label, as for a control without text
        // whose name is unique.
        if (c.label != name) out << "  (" << name << ")";
        if (auto* b = c.object->getComponent<Button>(); b && !b->canClick()) out << "  (off)";
        if (auto* t = c.object->getComponent<Toggle>()) out << (t->isOn() ? "  [on]" : "  [off]");
        out << "\n";
    }
    if (view.controls.empty()) out << "  (nothing to press)\n";
    view.text = out.str();
    return view;
}

} // namespace drv
