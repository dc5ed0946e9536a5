#pragma once
#include <string>

#include "engine/Math.h"

namespace eng {
class Button;
class Component;
class Engine;
class Image;
class Label;
class SceneObject;
} // namespace eng

/// The small pieces the object templates of the screens and popups are built from.
namespace csTemplateParts {

/// A child that starts hidden.
eng::SceneObject* Hidden(eng::Engine& engine, eng::SceneObject* parent, const std::string& name);
/// A root that fills its parent's area.
eng::SceneObject* FillRoot(eng::Engine& engine, eng::SceneObject* parent, const std::string& name);
/// A root canvas drawn at the sorting order.
eng::SceneObject* Canvas(eng::Engine& engine, const std::string& name, int order);

eng::Label* Label(eng::Engine& engine, eng::SceneObject* parent, const std::string& name,
                  const std::string& text = {});
/// A label that shows a text key's text.
eng::Label* KeyLabel(eng::Engine& engine, eng::SceneObject* parent, const std::string& name,
                     const std::string& key);
eng::Image* Image(eng::Engine& engine, eng::SceneObject* parent, const std::string& name);
/// A button that calls the target's method (with the argument, when one is given).
eng::Button* Button(eng::Engine& engine, eng::SceneObject* parent, const std::string& name,
                    eng::Component* target, const std::string& method);
eng::Button* Button(eng::Engine& engine, eng::SceneObject* parent, const std::string& name,
                    eng::Component* target, const std::string& method, const std::string& argument);

/// Places a group of controls: the group takes a box of `size` pixels anchored at `anchor` of its
/// parent (0,0 the bottom left, 1,1 the top right, the box's own corner at the same point), and
/// each child without a box of its own gets one of `item` pixels, one after another from the
/// group's first corner by `step`. Children added later keep the default box.
void Place(eng::SceneObject* group, eng::Vec2 anchor, eng::Vec2 size, eng::Vec2 item, eng::Vec2 step);

} // namespace csTemplateParts
