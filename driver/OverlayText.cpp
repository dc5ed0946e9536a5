/*
 * Gives the debug GUI a text form in both directions. Its drawn lines come back as indented text,
 * and a command line becomes pointer or text events on the GUI's queue. A press or drag first
 * finds its control by the text it shows, then queues down, an optional drag, and up, in that
 * order.
 */
#include "driver/OverlayText.h"

#include <algorithm>
#include <sstream>
#include <vector>

#include "engine/Engine.h"
#include "engine/Gui.h"

namespace drv {

namespace {
const eng::GuiControl* findControl(const std::string& wanted) {
    // The first control showing the text, by what a person reads on it, in the frontmost window
    // that shows it: a window drawn later lies over the ones before and takes the press.
    const auto& controls = eng::Gui::current().controls();
    // Window ids in the order their first control appears. Controls from windows 1, 2, 1 give {1,
    // 2}, and the backward scan then searches 2 before 1.
    std::vector<int> windows;
    for (const eng::GuiControl& c : controls)
        if (std::find(windows.begin(), windows.end(), c.window) == windows.end()) windows.push_back(c.window);
    for (auto window = windows.rbegin(); window != windows.rend(); ++window)
        for (const eng::GuiControl& c : controls)
            if (c.window == *window && c.text.find(wanted) != std::string::npos) return &c;
    return nullptr;
}
eng::Vec2 centre(const eng::GuiRect& r) {
    // At most 10 in from the y edge: a control 200 high is pressed at y + 10, one 12 high at y +
    // 6.
    return {r.x + r.width / 2, r.y + std::min(r.height / 2, 10.0f)};
}
} // namespace

std::string overlayText(eng::Engine&) {
    const auto& lines = eng::Gui::current().lines();
    if (lines.empty()) return {};
    std::string out = "overlay:\n";
    for (const auto& line : lines)
        out += "  " + line + "\n";
    return out;
}

std::optional<std::string> overlayCommand(eng::Engine&, const std::string& line) {
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    std::string rest;
    std::getline(in >> std::ws, rest);
    eng::Gui& gui = eng::Gui::current();
    if (verb == "type") {
        gui.queue({eng::GuiEventType::Text, {}, {}, rest, false});
        return std::nullopt;
    }
    float dx = 0, dy = 0;
    if (verb == "drag") {
        // The last two words are the motion; the text before them names the control.
        std::istringstream words(rest);
        std::vector<std::string> parts;
        for (std::string w; words >> w;)
            parts.push_back(w);
        // One word of text and two numbers at least; this also keeps size() - 2 from wrapping.
        if (parts.size() < 3) return std::string("usage: overlay drag TEXT DX DY");
        try {
            dx = std::stof(parts[parts.size() - 2]);
            dy = std::stof(parts.back());
        } catch (const std::exception&) {
            return std::string("usage: overlay drag TEXT DX DY");
        }
        rest.clear();
        for (std::size_t i = 0; i + 2 < parts.size(); ++i)
            rest += (i ? " " : "") + parts[i];
    } else if (verb != "press") {
        return std::string("usage: overlay press TEXT | drag TEXT DX DY | type TEXT");
    }
    const eng::GuiControl* control = findControl(rest);
    if (!control) return "no overlay control shows " + rest;
    const eng::Vec2 at = centre(control->pixels);
    gui.queue({eng::GuiEventType::PointerDown, at, {}, "", false});
    if (verb == "drag") gui.queue({eng::GuiEventType::Drag, at + eng::Vec2{dx, dy}, {dx, dy}, "", false});
    // For a press dx and dy are still 0, so it goes down and up on one point.
    gui.queue({eng::GuiEventType::PointerUp, at + eng::Vec2{dx, dy}, {}, "", false});
    return std::nullopt;
}

} // namespace drv
