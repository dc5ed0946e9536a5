#pragma once
#include <functional>
#include <string>
#include <vector>

namespace eng {
class Engine;
class SceneObject;
} // namespace eng

namespace drv {

/// What the game tells the drawing about itself.
struct SceneTextOptions {
    /// Names of the open popups, bottom first; the game's popup manager sets it.
    std::function<std::vector<std::string>()> popupStack;
    /// Draw inactive objects too (marked "inactive").
    bool includeInactive = false;
};

/// The current scene as text: a header with the scene, frame, clocks and popup stack, then the tree
/// of active objects, two spaces a level, each with its widgets in brackets.
std::string drawScene(const eng::Engine& engine, const SceneTextOptions& options = {});

/// The widgets of one object, as drawn after its name ("" when it has none).
std::string describeWidgets(const eng::SceneObject& object);

/// A float with up to `decimals` places and no trailing zeros ("0.5", "12", "-3.25").
std::string formatNumber(double value, int decimals = 2);

} // namespace drv
