#pragma once
#include <cmath>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Gui.h"

/// Remembers the last press so that a second one close by in time and place counts as a double press.
class MUtilVexo {
public:
    /// `now` is wall-clock seconds.
    static bool CheckGUIDoubleClick(eng::Vec2 position, float threshold, double timeLimit, double now);
    static void Forget();
};

/// Which rows of a long list a view shows, and the empty heights standing in for the rest.
struct MVisibleRows {
    std::size_t first = 0;
    std::size_t count = 0;
    float gapAbove = 0;
    float gapBelow = 0;
};
MVisibleRows visibleRowsOf(float scrollY, float itemHeight, float viewHeight, std::size_t rows);

/// A list scrolled by dragging; only the rows in view are laid out.
class MDragableScrollView {
public:
    MDragableScrollView(float itemHeight, float viewHeight)
        : itemHeight(itemHeight), mViewHeight(viewHeight) {}
    virtual ~MDragableScrollView() = default;

    void GotoEndOfScroll() { scrollPosition.y = itemHeight * static_cast<float>(rowCount()); }
    void SetScrollViewPosition();
    void Draw(eng::Gui& gui);
    bool isDrag() const { return _isDrag; }
    /// The next draw takes the height left in its area as the view's height.
    void ResetScrollViewHeight() { _measureHeight = true; }
    float viewHeight() const { return mViewHeight; }

    eng::Vec2 scrollPosition;
    float itemHeight;

protected:
    virtual std::size_t rowCount() const = 0;
    virtual void drawRow(eng::Gui& gui, std::size_t index) = 0;

private:
    void checkDrag(eng::Gui& gui);
    float mViewHeight;
    bool _measureHeight = true;
    eng::GuiRect _scrollViewRect;
    eng::Vec2 _deltaDrag;
    bool _isDrag = false;
};

/// One row of the clipping list.
class IMClipingScrollViewItem {
public:
    virtual ~IMClipingScrollViewItem() = default;
    virtual void Draw(eng::Gui& gui) = 0;
};

/// The older list: the same row virtualisation, measured over two passes, dragged the other way.
class MClipingVerticalScrollView {
public:
    MClipingVerticalScrollView(float itemHeight, float viewHeight)
        : itemHeight(itemHeight), mViewHeight(viewHeight) {}
    void Draw(eng::Gui& gui);
    bool isDrag() const { return _isDrag; }
    std::vector<std::shared_ptr<IMClipingScrollViewItem>>& itemList() { return _itemList; }

    eng::Vec2 scrollPosition;
    float itemHeight;

private:
    float mViewHeight;
    float _scrollViewHeight = 0;
    bool _isEmptyLayout = true;
    eng::GuiRect _viewRect;
    std::vector<std::shared_ptr<IMClipingScrollViewItem>> _itemList;
    eng::Vec2 _deltaDrag;
    bool _isDrag = false;
};

/// A drop-down list: a button with the chosen text, and while open a list of every text below it.
/// Drawn twice a pass: first where it sits (it hears presses on the open list before what lies
/// under it), then after what it covers (so the open list is drawn on top).
class MGUIPopupList {
public:
    void Draw(eng::Gui& gui);
    void DrawPopup(eng::Gui& gui);
    std::vector<std::string> list;
    int selectedNum = 0;
    float popupHeight = 100;
    eng::GuiRect rect{0, 0, 90, 25};
    bool isShowPopup() const { return _isShowPopup; }

private:
    void drawItems(eng::Gui& gui);
    bool _isShowPopup = false;
    eng::Vec2 _scrollViewVector;
};

/// A row of toggle buttons acting as tabs; one is always selected.
class MLayoutToolbar {
public:
    void addItem(const std::string& label, float width, float height);
    int selectedIndex() const { return _selectedIndex; }
    void setSelectedIndex(int index);
    void Draw(eng::Gui& gui);
    std::size_t count() const { return _labels.size(); }

private:
    struct ActionButton {
        std::string label;
        float width, height;
    };
    std::vector<ActionButton> _labels;
    int _selectedIndex = -1;
};

/// A map kept as two parallel lists so a serialiser can store it; the position map is rebuilt on
/// first use after loading.
template <class K, class V> class SerializableDictionary {
public:
    std::vector<K> KeysList;
    std::vector<V> ValuesList;

    V& operator[](const K& key) {
        restore();
        auto it = Dictionary.find(key);
        if (it == Dictionary.end()) throw std::out_of_range("key not in the map");
        return ValuesList[it->second];
    }
    void Set(const K& key, V value) {
        restore();
        auto it = Dictionary.find(key);
        if (it != Dictionary.end()) {
            ValuesList[it->second] = std::move(value);
            return;
        }
        Dictionary[key] = KeysList.size();
        KeysList.push_back(key);
        ValuesList.push_back(std::move(value));
    }
    V Get(const K& key, V fallback) {
        restore();
        auto it = Dictionary.find(key);
        return it == Dictionary.end() ? fallback : ValuesList[it->second];
    }
    bool ContainsKey(const K& key) {
        restore();
        return Dictionary.count(key) > 0;
    }
    bool Remove(const K& key) {
        restore();
        auto it = Dictionary.find(key);
        if (it == Dictionary.end()) return false;
        RemoveAt(it->second);
        return true;
    }
    void RemoveAt(std::size_t position) {
        restore();
        Dictionary.erase(KeysList[position]);
        KeysList.erase(KeysList.begin() + static_cast<std::ptrdiff_t>(position));
        ValuesList.erase(ValuesList.begin() + static_cast<std::ptrdiff_t>(position));
        for (auto& [k, at] : Dictionary)
            if (at > position) --at;
    }
    std::size_t Count() const { return ValuesList.size(); }
    void Clear() {
        Dictionary.clear();
        KeysList.clear();
        ValuesList.clear();
    }
    void RestoreDictionary() {
        Dictionary.clear();
        for (std::size_t i = 0; i < KeysList.size(); ++i)
            Dictionary[KeysList[i]] = i;
        dictionaryRestored = true;
    }

private:
    void restore() {
        if (!dictionaryRestored) RestoreDictionary();
    }
    std::map<K, std::size_t> Dictionary;
    bool dictionaryRestored = false;
};
