#pragma once
#include <cstdint>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Math.h"

namespace eng {
class Engine;
class Image;
class Label;
class SceneObject;
} // namespace eng

namespace drv {

/// a == b, without a call for the short names, keys, states and label texts the driver compares
/// every frame: a text of 4 to 16 letters is two overlapping words.
inline bool sameText(const std::string& a, const std::string& b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    const char* p = a.data();
    const char* q = b.data();
    auto word = [](const char* at, auto zero) {
        decltype(zero) v;
        std::memcpy(&v, at, sizeof v);
        return v;
    };
    if (n >= 8 && n <= 16)
        return word(p, std::uint64_t{}) == word(q, std::uint64_t{}) &&
               word(p + n - 8, std::uint64_t{}) == word(q + n - 8, std::uint64_t{});
    if (n >= 4 && n < 8)
        return word(p, std::uint32_t{}) == word(q, std::uint32_t{}) &&
               word(p + n - 4, std::uint32_t{}) == word(q + n - 4, std::uint32_t{});
    if (n < 4) {
        for (std::size_t i = 0; i < n; ++i)
            if (p[i] != q[i]) return false;
        return true;
    }
    return std::memcmp(p, q, n) == 0;
}

/// A box on the screen in pixels, from the bottom left.
struct ScreenRect {
    float x = 0, y = 0, width = 0, height = 0;
    bool contains(eng::Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
    eng::Vec2 center() const { return {x + width / 2, y + height / 2}; }
};

/// One object under a canvas, with its box and the sorting order of the canvas it draws in.
struct UiNode {
    eng::SceneObject* object = nullptr;
    ScreenRect rect;
    int order = 0;
};

/// The active objects under canvases in the order they draw, bottom first: canvases by sorting order,
/// then the hierarchy. A canvas fills the screen; an object's box is its UiRect inside its parent's
/// box. A control without one takes a cell of a grid over the nearest box above it, one cell for
/// each such control there; any other object without one fills its parent's box. A list's rows in
/// view take the part of the list's box they are scrolled to.
std::vector<UiNode> layoutUi(eng::Engine& engine);

/// Something the player sees above the scene: a popup of the stack, a toast, a busy indicator.
struct PopupEntry {
    std::string name;
    std::string text; // its message, "" when it has none
    /// Its object, when it is one; the short screen lists the texts under it.
    eng::SceneObject* object = nullptr;
};

/// What the game tells the drawing about itself.
struct SceneTextOptions {
    /// The open popups, bottom first; the game's popup manager sets it.
    std::function<std::vector<PopupEntry>()> popupStack;
    /// The text a label shows when that is not the label's own text (a key not yet resolved).
    std::function<std::optional<std::string>(const eng::SceneObject&, const eng::Label&)> labelText;
    /// Draw inactive objects too (marked "inactive").
    bool includeInactive = false;
    /// Draw the objects outside every canvas too (managers, controllers).
    bool includeBackground = false;
    /// The popup or cover that takes a touch meant for the object, or none.
    std::function<eng::SceneObject*(const eng::SceneObject&)> coveredBy;
};

/// What a person sees of one pressable control.
struct ShownControl {
    eng::SceneObject* object = nullptr;
    std::string label; // its visible text, else its icon as words, else its name
};

/// The short screen: the scene and its title, the currencies, the open popups with their texts,
/// then the controls a touch reaches, numbered from 1 in drawing order.
struct ScreenView {
    std::string text;
    std::vector<ShownControl> controls;
};
ScreenView drawScreen(eng::Engine& engine, const SceneTextOptions& options = {});

/// The controls a touch reaches (not under a popup or cover), in drawing order, bottom first.
std::vector<ShownControl> shownControls(eng::Engine& engine, const SceneTextOptions& options = {});

/// What the object shows as text: its first visible label under it (not inside another control),
/// markup stripped; else its image's icon read as words; "" when it shows neither. A neighbour's
/// text is never its own.
std::string visibleText(const eng::SceneObject& object, const SceneTextOptions& options = {});

/// Every visible label text under the object, in hierarchy order, markup stripped, and the icons
/// that stand for words read as words.
std::vector<std::string> shownTexts(const eng::SceneObject& object, const SceneTextOptions& options = {});
/// The same, each with the object of its label.
std::vector<std::pair<const eng::SceneObject*, std::string>>
shownLabels(const eng::SceneObject& object, const SceneTextOptions& options = {});

/// One of the texts shownLabels reads: the object's label, or its icon read as words.
struct ShownLabelAt {
    const eng::SceneObject* object = nullptr;
    bool icon = false;
};
/// Where shownLabels finds its texts, in its order, without making them (cheap to ask each frame).
std::vector<ShownLabelAt> shownLabelObjects(const eng::SceneObject& object,
                                            const SceneTextOptions& options = {});
/// The text shownLabels gives for one of them.
std::string shownLabelText(const ShownLabelAt& at, const SceneTextOptions& options = {});

/// shownLabelObjects of one object, kept from frame to frame: the object is walked again only when
/// its subtree changes (the engine's tree stamp); while it stands, only the texts and sprites of
/// the labels and images the last walk met are compared with those they were judged by.
class ShownLabelWatch {
public:
    /// Reads the object again; true when its rows differ from those of the last read, or there was
    /// none.
    bool update(const eng::SceneObject& object, const SceneTextOptions& options = {});
    const std::vector<ShownLabelAt>& rows() const { return mRows; }

    /// A label or image the walk met, with the text or sprite it was judged by.
    struct Seen {
        const eng::SceneObject* object = nullptr;
        const eng::Label* label = nullptr; // else `image`
        const eng::Image* image = nullptr;
        std::string value;
        bool shown = false;
    };

private:
    bool mRead = false;
    std::uint64_t mStamp = 0;
    std::vector<Seen> mSeen;
    std::vector<ShownLabelAt> mRows;
};

/// The text without its markup tags ("<Color=#FFF>5</Color>" is "5") and with blanks run together.
std::string plainText(const std::string& text);

/// The words an icon stands for: "Ui_Icon_Shop_Badge" is "badges", "Icon_Gold" is "gold"; a sprite
/// that stands for no word ("Button_List_Popup_Unable") is "".
std::string iconWords(const std::string& sprite);

/// The current scene as text: a header with the scene, screen size, frame, clocks and popups, then
/// the tree of every root holding a canvas (lowest canvas first), each object with its widgets in
/// brackets and, under a canvas, its screen box. Background roots follow by name when asked for.
std::string drawScene(eng::Engine& engine, const SceneTextOptions& options = {});

/// The widgets of one object, as drawn after its name ("" when it has none).
std::string describeWidgets(const eng::SceneObject& object, const SceneTextOptions& options = {});

/// The popups line's entries as drawn: `Name "text"`.
std::string describePopup(const PopupEntry& entry);

/// "910,490 100x100".
std::string describeRect(const ScreenRect& rect);

/// A float with up to `decimals` places and no trailing zeros ("0.5", "12", "-3.25").
std::string formatNumber(double value, int decimals = 2);

/// The text in double quotes, with line breaks and quotes escaped.
std::string quoted(const std::string& text);

} // namespace drv
