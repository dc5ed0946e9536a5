/*
 * Builds the scene objects that templates are made of. Apart from Place, each helper creates a
 * named object through the engine, sets up what it needs, and returns a pointer for the caller to
 * go on with. Nothing is kept here; what is built belongs to the engine's scene. Place lays out
 * the children it finds at that moment, so it has to run after they are added.
 */
#include "core/popups/csTemplateParts.h"

#include "core/text/csSimpleStringConverter.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

namespace csTemplateParts {

eng::SceneObject* Hidden(eng::Engine& engine, eng::SceneObject* parent, const std::string& name) {
    auto* object = engine.createObject(name, parent);
    object->setActive(false);
    return object;
}

eng::SceneObject* FillRoot(eng::Engine& engine, eng::SceneObject* parent, const std::string& name) {
    auto* root = engine.createObject(name, parent);
    auto* rect = root->addComponent<eng::UiRect>();
    // Anchors on opposite corners tie the rectangle to the parent's size, so it follows when the
    // parent is resized.
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    return root;
}

eng::SceneObject* Canvas(eng::Engine& engine, const std::string& name, int order) {
    auto* canvas = engine.createObject(name);
    canvas->addComponent<eng::Canvas>()->sortingOrder = order;
    return canvas;
}

eng::Label* Label(eng::Engine& engine, eng::SceneObject* parent, const std::string& name,
                  const std::string& text) {
    return engine.createObject(name, parent)->addComponent<eng::Label>(text);
}

eng::Label* KeyLabel(eng::Engine& engine, eng::SceneObject* parent, const std::string& name,
                     const std::string& key) {
    auto* object = engine.createObject(name, parent);
    auto* label = object->addComponent<eng::Label>();
    // The label itself is created without text. The key goes to the converter on the same object,
    // added second so that the label is already there.
    object->addComponent<csSimpleStringConverter>(key);
    return label;
}

eng::Image* Image(eng::Engine& engine, eng::SceneObject* parent, const std::string& name) {
    return engine.createObject(name, parent)->addComponent<eng::Image>();
}

eng::Button* Button(eng::Engine& engine, eng::SceneObject* parent, const std::string& name,
                    eng::Component* target, const std::string& method) {
    auto* button = engine.createObject(name, parent)->addComponent<eng::Button>();
    // The method is passed as a string, so the compiler cannot check that the target has it;
    // renaming a method means changing the strings too.
    button->addBinding(target, method);
    return button;
}

eng::Button* Button(eng::Engine& engine, eng::SceneObject* parent, const std::string& name,
                    eng::Component* target, const std::string& method, const std::string& argument) {
    auto* button = engine.createObject(name, parent)->addComponent<eng::Button>();
    button->addBinding(target, method, argument);
    return button;
}

void Place(eng::SceneObject* group, eng::Vec2 anchor, eng::Vec2 size, eng::Vec2 item, eng::Vec2 step) {
    if (!group) return;
    auto* rect = group->getComponent<eng::UiRect>();
    if (!rect) rect = group->addComponent<eng::UiRect>();
    // With both anchors and the pivot on one point, a zero position puts the box's own corner on
    // the parent's. An anchor of (1,0) sits in the bottom right.
    rect->anchorMin = rect->anchorMax = rect->pivot = anchor;
    rect->anchoredPosition = {};
    rect->sizeDelta = size;
    // The first item starts the row or column at the group's edge the step leaves from; across
    // it, it sits on the side of the anchor.
    auto start = [](float step, float anchor, float room) {
        if (step > 0) return -room / 2;
        if (step < 0) return room / 2;
        return (anchor - 0.5f) * room;
    };
    // The room is the group's size less one item, the distance an item can travel inside it. A
    // group 300 wide with items of 100 and a step of 100 has room 200, so the items land at -100,
    // 0 and 100. With no step in x and an anchor of 1, they all stay at 100.
    const eng::Vec2 first{start(step.x, anchor.x, size.x - item.x), start(step.y, anchor.y, size.y - item.y)};
    int k = 0;
    for (auto* child : group->children()) {
        // A child that has its own box is left alone and takes no slot, because k counts only the
        // children placed here.
        if (child->getComponent<eng::UiRect>()) continue;
        auto* box = child->addComponent<eng::UiRect>();
        box->sizeDelta = item;
        box->anchoredPosition = {first.x + step.x * float(k), first.y + step.y * float(k)};
        ++k;
    }
}

} // namespace csTemplateParts
