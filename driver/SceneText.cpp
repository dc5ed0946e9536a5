#include "driver/SceneText.h"

#include <cstdio>
#include <sstream>

#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/ListViews.h"
#include "engine/Widgets.h"

namespace drv {

using namespace eng;

std::string formatNumber(double value, int decimals) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
    std::string s = buf;
    if (s.find('.') != std::string::npos) {
        while (s.back() == '0') s.pop_back();
        if (s.back() == '.') s.pop_back();
    }
    if (s == "-0") s = "0";
    return s;
}

namespace {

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

std::string colorText(const Color& c) {
    return "rgba(" + formatNumber(c.r) + "," + formatNumber(c.g) + "," + formatNumber(c.b) + "," +
           formatNumber(c.a) + ")";
}

std::string widgetText(Component* c) {
    std::string s;
    if (auto* l = dynamic_cast<Label*>(c)) {
        s = "label " + quoted(l->text);
        if (!(l->color == Color{})) s += " " + colorText(l->color);
    } else if (auto* i = dynamic_cast<Image*>(c)) {
        s = "image " + (i->sprite.empty() ? std::string("-") : i->sprite);
        if (i->fillAmount() < 1) s += " fill=" + formatNumber(i->fillAmount());
        if (!(i->color == Color{})) s += " " + colorText(i->color);
    } else if (auto* b = dynamic_cast<Button*>(c)) {
        s = b->interactable ? "button" : "button not-interactable";
        auto actions = b->describeBindings();
        for (std::size_t k = 0; k < actions.size(); ++k) s += (k ? ", " : " -> ") + actions[k];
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

void drawTree(std::ostringstream& out, const SceneObject& o, int depth, const SceneTextOptions& options) {
    if (o.destroyed()) return;
    if (!o.activeSelf() && !options.includeInactive) return;
    out << std::string(depth * 2, ' ') << o.name();
    if (!o.activeSelf()) out << " (inactive)";
    std::string widgets = describeWidgets(o);
    if (!widgets.empty()) out << "  " << widgets;
    out << "\n";
    for (auto* child : o.children()) drawTree(out, *child, depth + 1, options);
}

} // namespace

std::string describeWidgets(const SceneObject& object) {
    std::string out;
    for (auto& c : object.components()) {
        if (c->destroyed()) continue;
        std::string w = widgetText(c.get());
        if (w.empty()) continue;
        if (!out.empty()) out += " ";
        out += w;
    }
    return out;
}

std::string drawScene(const Engine& engine, const SceneTextOptions& options) {
    std::ostringstream out;
    const Time& t = engine.time();
    out << "scene: " << (engine.activeScene().empty() ? "(none)" : engine.activeScene()) << "\n";
    out << "frame: " << t.frameCount << "  game time: " << formatNumber(t.time, 3)
        << "s  real time: " << formatNumber(t.unscaledTime, 3)
        << "s  time scale: " << formatNumber(t.timeScale) << "\n";
    out << "popups:";
    std::vector<std::string> popups = options.popupStack ? options.popupStack() : std::vector<std::string>{};
    if (popups.empty()) out << " (none)";
    for (std::size_t i = 0; i < popups.size(); ++i) out << (i ? " > " : " ") << popups[i];
    out << "\n";
    for (auto* root : engine.roots()) drawTree(out, *root, 0, options);
    return out.str();
}

} // namespace drv
