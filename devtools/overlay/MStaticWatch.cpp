/*
 * Searches the inspector's type registry by name and lists the matches in a window, where pressing
 * a row opens an inspector on that type. Typed text goes from the window's draw pass to Search,
 * which gets the types from MUtilReflect and rebuilds the rows, drawn later in the same pass.
 * Closing travels the other way through the CloseAction callbacks, from row to finder to window,
 * which destroys its scene object. The finder has shared ownership, so a pass that closes the
 * window can still finish on live data.
 */
#include "devtools/overlay/MStaticWatch.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <memory>

#include "devtools/overlay/MInspectRegistry.h"
#include "devtools/overlay/MInstanceWindow.h"
#include "devtools/overlay/MTiskelSkinManager.h"
#include "devtools/overlay/MViewer.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// The engine's namespace, and the language library's and the test framework's.
constexpr std::array<const char*, 1> kEngineNamespaces{"eng"};
constexpr std::array<const char*, 3> kBaseNamespaces{"std", "__gnu_cxx", "testing"};
// A namespace matches by being the listed name or by starting with it plus "::", so "eng::ui"
// counts as "eng" while "engine" does not.
template <std::size_t N> bool inAny(const std::string& space, const std::array<const char*, N>& list) {
    for (const char* name : list)
        if (space == name || space.rfind(std::string(name) + "::", 0) == 0) return true;
    return false;
}
} // namespace

std::optional<std::map<std::string, std::vector<std::type_index>>>
MUtilReflect::GetTypesByName(const std::string& search, int& count, bool ignoreCase, bool contain,
                             bool skipEngine, bool skipBaseLibrary, bool classesOnly) {
    count = 0;
    // An empty text gives nullopt, which callers can tell from the empty map of a search without
    // matches; the count is 0 in both cases.
    if (search.empty()) return std::nullopt;
    const std::string wanted = ignoreCase ? lower(search) : search;
    std::map<std::string, std::vector<std::type_index>> found;
    for (const auto& [type, info] : MInspectRegistry::All()) {
        if (skipEngine && inAny(info.typeNamespace, kEngineNamespaces)) continue;
        if (skipBaseLibrary && inAny(info.typeNamespace, kBaseNamespaces)) continue;
        if (classesOnly && info.isValueType) continue;
        const std::string name = ignoreCase ? lower(info.typeName) : info.typeName;
        if (contain ? name.find(wanted) == std::string::npos : name != wanted) continue;
        ++count;
        // Types from different namespaces can share a simple name and so one key. The count goes
        // up per type, not per key, and may exceed the map's size.
        found[name].push_back(type);
    }
    return found;
}

MStaticWatchItem::MStaticWatchItem(std::type_index type_, const std::string& search) : type(type_) {
    // A type the registry lacks gets an empty namespace, and Draw then leaves out the namespace
    // line.
    const auto* info = MInspectRegistry::Find(type);
    typeNamespace = info ? info->typeNamespace : "";
    typeName = MInspectRegistry::TypeNameOf(type);
    containLabel = typeName;
    const std::size_t at = search.empty() ? std::string::npos : lower(typeName).find(lower(search));
    // The position found in the lower-cased name also fits the original, since lower changes bytes
    // one for one. With "PlayerCard" and "card" the match is at 6, so "Player" stays plain and
    // "Card" is marked in its own case.
    if (at != std::string::npos)
        containLabel = typeName.substr(0, at) + "<b><color=orange>" + typeName.substr(at, search.size()) +
                       "</color></b>" + typeName.substr(at + search.size());
}

bool MStaticWatchItem::Draw(eng::Gui& gui) {
    if (!typeNamespace.empty()) gui.label(typeNamespace, 0, 16);
    gui.beginHorizontal();
    gui.label(containLabel, 0, 22);
    const bool inspect = gui.button(MTiskelSkinManager::windowOnTex, 0, 22);
    gui.endHorizontal();
    gui.space(1);
    return inspect;
}

void MStaticWatchItem::Open() {
    MInstanceWindow::ShowWindow(MInstanceItem::CreateWithClass(type));
    if (CloseAction) CloseAction();
}

void MStaticWatchGUI::Search(const std::string& text) {
    _staticStr = text;
    // The old rows go before the lookup, so clearing the search field leaves an empty list and not
    // the last result.
    _staticWatchItemList.clear();
    const auto found = MUtilReflect::GetTypesByName(text, _findCount, true, true, true, true, true);
    if (!found) return;
    for (const auto& [name, types] : *found)
        for (const std::type_index& type : types) {
            _staticWatchItemList.emplace_back(type, text);
            // The row's callback reads the finder's CloseAction when it runs, not when the row is
            // built, so it follows a later change or reset. It holds a plain pointer to the
            // finder, which must stay at its address while the rows exist.
            _staticWatchItemList.back().CloseAction = [this] {
                if (CloseAction) CloseAction();
            };
        }
}

void MStaticWatchGUI::Draw(eng::Gui& gui) {
    gui.beginHorizontal();
    gui.label("StaticWatch", 65, 22);
    const std::string typed = gui.textField(_staticStr, 100, 22);
    gui.label(" search result : ");
    gui.label(std::to_string(_findCount), 0, 18);
    gui.endHorizontal();
    // The search runs before the rows are drawn, so the list below already fits the new text.
    if (typed != _staticStr) Search(typed);
    gui.beginScrollView(_scrollPosition, MTiskelSkinManager::ModifyedSceneHeight - 80);
    // The pressed row is only remembered inside the loop, so the scroll view is closed properly
    // before anything opens.
    std::optional<std::size_t> pressed;
    for (std::size_t i = 0; i < _staticWatchItemList.size(); ++i)
        if (_staticWatchItemList[i].Draw(gui)) pressed = i;
    gui.endScrollView();
    // Opening closes the finder and this list with it, so it comes last.
    if (pressed) _staticWatchItemList[*pressed].Open();
}

MStaticWatchWindow* MStaticWatchWindow::Show() {
    auto* window = eng::Engine::current()
                       .createObject("[MTiskel StaticWatchWindow]")
                       ->addComponent<MStaticWatchWindow>();
    window->_item = std::make_shared<MStaticWatchGUI>();
    // The callback holds a checked reference, so calling it once the window is gone does nothing.
    window->_item->CloseAction = [ref = eng::Ref<MStaticWatchWindow>(window)] {
        if (ref) ref->OnClose();
    };
    return window;
}

void MStaticWatchWindow::awake() {
    _windowId = MTiskelSkinManager::NextWindowId();
    // The drawer captures this component, so onDestroy has to remove it under the id kept here.
    _drawer = eng::Gui::current().addDrawer([this](eng::Gui& gui) { OnGUI(gui); });
}

void MStaticWatchWindow::onDestroy() {
    eng::Gui::current().removeDrawer(_drawer);
    // A draw pass may still hold the finder, so its way back to this window is cut before the
    // window's own share is released.
    if (_item) _item->CloseAction = nullptr;
    _item.reset();
}

void MStaticWatchWindow::OnClose() {
    eng::Engine::current().destroy(gameObject());
}

void MStaticWatchWindow::OnGUI(eng::Gui& gui) {
    if (!_item) return; // not handed its finder yet, or closing
    gui.depth = MViewer::GUIDepth - 101;
    // Sets the logical screen size that the window rectangle below and the finder's list height
    // are computed from.
    MTiskelSkinManager::SetDPI(gui);
    std::shared_ptr<MStaticWatchGUI> finder = _item; // a press may close the window while it draws
    gui.window(
        _windowId,
        {5, 5, MTiskelSkinManager::ModifyedSceneWidth - 10, MTiskelSkinManager::ModifyedSceneHeight - 10}, "",
        [&] {
            gui.beginHorizontal();
            gui.label("[StaticWatch] Class finder", 0, 22);
            const bool close = gui.button("X", 30, 28);
            gui.endHorizontal();
            // After a close the body returns at once, with its header row already ended, and the
            // finder is not drawn in this pass.
            if (close) {
                OnClose();
                return;
            }
            finder->Draw(gui);
        },
        true);
}
