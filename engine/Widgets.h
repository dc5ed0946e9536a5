#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {

/// A multicast callback list. Listeners added or removed while it fires take effect next time.
template <class... Args> class Signal {
public:
    using Listener = std::function<void(Args...)>;
    using Id = std::uint64_t;

    Id addListener(Listener fn) {
        mListeners.emplace_back(++mNextId, std::move(fn));
        return mNextId;
    }
    void removeListener(Id id) {
        std::erase_if(mListeners, [id](const auto& l) { return l.first == id; });
    }
    void removeAllListeners() { mListeners.clear(); }
    int listenerCount() const { return int(mListeners.size()); }
    void invoke(Args... args) const {
        auto copy = mListeners;
        for (auto& l : copy)
            if (l.second) l.second(args...);
    }

private:
    std::vector<std::pair<Id, Listener>> mListeners;
    Id mNextId = 0;
};

/// A UI layer; layers draw in sorting order, higher on top.
class Canvas : public Component {
public:
    int sortingOrder = 0;
};

/// The box of a UI object inside its parent's box: anchors as fractions of the parent (min at the
/// bottom left), the pivot as a fraction of its own box, and the offset and size in pixels.
class UiRect : public Component {
public:
    Vec2 anchorMin{0.5f, 0.5f};
    Vec2 anchorMax{0.5f, 0.5f};
    Vec2 pivot{0.5f, 0.5f};
    Vec2 anchoredPosition;
    Vec2 sizeDelta{100, 100};
};

/// A text label.
class Label : public Component {
public:
    Label() = default;
    explicit Label(std::string text) : text(std::move(text)) {}
    std::string text;
    Color color;
    int fontSize = 0; // 0: the template's own size
};

/// A sprite with a fill amount (bars, cool-down wheels).
class Image : public Component {
public:
    Image() = default;
    explicit Image(std::string sprite) : sprite(std::move(sprite)) {}
    std::string sprite;
    Color color;
    float fillAmount() const { return mFill; }
    /// Clamped to 0..1.
    void setFillAmount(float fill);

private:
    float mFill = 1;
};

/// A button. A click acts only while the object is active in the hierarchy, the component
/// enabled and the button interactable: methods bound by name first, then the listeners.
class Button : public Component {
public:
    /// A method called by name on a component, with an optional text argument.
    struct Binding {
        Ref<Component> target;
        std::string method;
        std::optional<std::string> argument;
    };

    bool interactable = true;
    Signal<> onClick;

    void addBinding(Component* target, std::string method);
    void addBinding(Component* target, std::string method, std::string argument);
    void clearBindings() { mBindings.clear(); }
    const std::vector<Binding>& bindings() const { return mBindings; }
    /// "Path/To/Object.Method(arg)" for each binding; "<gone>" for a destroyed target.
    std::vector<std::string> describeBindings() const;

    bool canClick() const;
    /// Presses the button; false (and nothing happens) when it cannot be clicked.
    bool click();

private:
    std::vector<Binding> mBindings;
};

/// An on/off switch. Listeners hear only real changes.
class Toggle : public Component {
public:
    bool interactable = true;
    Signal<bool> onValueChanged;

    bool isOn() const { return mOn; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { mOn = on; }
    /// Flips the toggle as a tap does; false when inactive or not interactable.
    bool click();

private:
    bool mOn = false;
};

/// A value between min and max. Listeners hear only real changes.
class Slider : public Component {
public:
    bool interactable = true;
    bool wholeNumbers = false;
    Signal<float> onValueChanged;

    float value() const { return mValue; }
    float minValue() const { return mMin; }
    float maxValue() const { return mMax; }
    /// Clamped to the range (and rounded with whole numbers).
    void setValue(float value);
    void setValueWithoutNotify(float value) { mValue = constrain(value); }
    /// A new range; the value is clamped into it and listeners hear if that moved it.
    void setRange(float minValue, float maxValue);
    /// 0 at min, 1 at max.
    float normalizedValue() const;
    void setNormalizedValue(float t);

private:
    float constrain(float v) const;
    float mValue = 0, mMin = 0, mMax = 1;
};

/// A text entry. The character limit counts characters, not bytes (0: no limit).
class InputField : public Component {
public:
    bool interactable = true;
    int characterLimit = 0;
    Signal<const std::string&> onValueChanged;
    Signal<const std::string&> onEndEdit;

    const std::string& text() const { return mText; }
    /// Sets the text (cut to the limit); listeners of a change hear it.
    void setText(const std::string& text);
    void setTextWithoutNotify(const std::string& text);
    /// What a person typing does: replace the text, then end the edit. False when it cannot take input.
    bool type(const std::string& text);

private:
    std::string limited(const std::string& text) const;
    std::string mText;
};

/// A scrolling area over a content object; (0, 0) is the bottom left, (1, 1) the top right.
/// It starts at the top left.
class ScrollView : public Component {
public:
    Ref<SceneObject> content;
    bool horizontal = false;
    bool vertical = true;
    Signal<Vec2> onValueChanged;

    Vec2 normalizedPosition() const { return mPos; }
    /// Clamped to 0..1 on both axes; listeners hear only changes.
    void setNormalizedPosition(Vec2 position);
    float verticalNormalizedPosition() const { return mPos.y; }
    void setVerticalNormalizedPosition(float y) { setNormalizedPosition({mPos.x, y}); }
    float horizontalNormalizedPosition() const { return mPos.x; }
    void setHorizontalNormalizedPosition(float x) { setNormalizedPosition({x, mPos.y}); }

private:
    Vec2 mPos{0, 1};
};

/// UTF-8 text length in characters.
int characterCount(const std::string& text);

} // namespace eng
