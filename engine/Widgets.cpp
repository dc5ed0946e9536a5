/*
 * Runs the state changes and input actions of the UI widgets. Value setters bring their input into
 * range or length, drop it if nothing changed, then store it before invoking the listeners, so a
 * listener reads the new state and can set it again. Click and type entry points first check that
 * the widget is interactable, active and enabled; the setters don't, so code can change a disabled
 * widget.
 */
#include "engine/Widgets.h"

#include <algorithm>
#include <cmath>

#include "engine/SceneObject.h"

namespace eng {

int characterCount(const std::string& text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

void Image::setFillAmount(float fill) {
    mFill = std::clamp(fill, 0.0f, 1.0f);
}

// ---- Button ----

void Button::addBinding(Component* target, std::string method) {
    mBindings.push_back({Ref<Component>(target), std::move(method), std::nullopt});
}

void Button::addBinding(Component* target, std::string method, std::string argument) {
    mBindings.push_back({Ref<Component>(target), std::move(method), std::move(argument)});
}

std::vector<std::string> Button::describeBindings() const {
    std::vector<std::string> out;
    for (auto& b : mBindings) {
        Component* c = b.target.get();
        std::string s = c && c->gameObject() ? c->gameObject()->path() : std::string("<gone>");
        s += "." + b.method;
        if (b.argument) s += "(" + *b.argument + ")";
        out.push_back(std::move(s));
    }
    return out;
}

bool Button::canClick() const {
    return interactable && isActiveAndEnabled();
}

bool Button::click() {
    if (!canClick()) return false;
    // A handler may change the bindings or destroy their targets; handles read empty then.
    auto bindings = mBindings;
    // Each target is resolved just before its call, so one destroyed by an earlier binding is
    // skipped.
    for (auto& b : bindings) {
        Component* c = b.target.get();
        if (!c) continue;
        if (b.argument)
            c->callMethodText(b.method, *b.argument);
        else
            c->callMethod(b.method);
    }
    onClick.invoke();
    return true;
}

// ---- Toggle ----

void Toggle::setIsOn(bool on) {
    if (mOn == on) return;
    mOn = on;
    onValueChanged.invoke(on);
}

bool Toggle::click() {
    if (!interactable || !isActiveAndEnabled()) return false;
    setIsOn(!mOn);
    return true;
}

// ---- Slider ----

float Slider::constrain(float v) const {
    // NaN would pass through the clamp and, never equal to itself, get past the change check in
    // setValue.
    if (std::isnan(v)) v = mMin;
    // std::clamp needs its low bound first, and a range may run backwards, such as 10 to 0.
    v = std::clamp(v, std::min(mMin, mMax), std::max(mMin, mMax));
    if (wholeNumbers) v = std::round(v);
    return v;
}

void Slider::setValue(float value) {
    const float v = constrain(value);
    if (v == mValue) return;
    mValue = v;
    onValueChanged.invoke(v);
}

void Slider::setRange(float minValue, float maxValue) {
    mMin = minValue;
    mMax = maxValue;
    // Going through setValue tells listeners only if the value moves: 8 in a new range of 0 to 5
    // becomes 5.
    setValue(mValue);
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero.
    if (mMax == mMin) return 0;
    return (mValue - mMin) / (mMax - mMin);
}

void Slider::setNormalizedValue(float t) {
    setValue(mMin + (mMax - mMin) * std::clamp(t, 0.0f, 1.0f));
}

// ---- InputField ----

std::string InputField::limited(const std::string& text) const {
    if (characterLimit <= 0) return text;
    int n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // UTF-8 continuation bytes (10xxxxxx) aren't counted, so the cut falls before a whole
        // character: with a limit of 2, "aéb" is cut at byte 3, leaving "aé".
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && n++ == characterLimit)
            return text.substr(0, i);
    }
    return text;
}

void InputField::setText(const std::string& text) {
    std::string t = limited(text);
    if (t == mText) return;
    mText = std::move(t);
    onValueChanged.invoke(mText);
}

void InputField::setTextWithoutNotify(const std::string& text) {
    mText = limited(text);
}

bool InputField::type(const std::string& text) {
    if (!interactable || !isActiveAndEnabled()) return false;
    setText(text);
    // A handler may have changed the text again; it hears what the field holds now.
    std::string now = mText;
    // Fires even when the typed text equals the old one and setText stayed silent.
    onEndEdit.invoke(now);
    return true;
}

// ---- ScrollView ----

void ScrollView::setNormalizedPosition(Vec2 position) {
    Vec2 p{std::clamp(position.x, 0.0f, 1.0f), std::clamp(position.y, 0.0f, 1.0f)};
    if (p == mPos) return;
    mPos = p;
    onValueChanged.invoke(p);
}

} // namespace eng
