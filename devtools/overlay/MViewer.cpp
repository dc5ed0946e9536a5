/*
 * Draws the log overlay and keeps the single object that hosts it. Install gives the logging
 * facade two callbacks; the first reaches the host through instance(), takes its viewer and hands
 * back the panel that receives log records. The viewer's awake builds that panel and registers a
 * drawer, and every drawer pass shows either the small badge or the open panel, as isOpen says.
 * The panel then passes drawing on to the tab its toolbar has selected. instance() and a host's
 * own awake share one locked slot, which is how a second host finds out that it is surplus.
 */
#include "devtools/overlay/MViewer.h"

#include <cstdio>

#include "core/logging/Debug.h"
#include "core/logging/MCommandItem.h"
#include "core/logging/MWatchItem.h"
#include "devtools/SceneLoom.h"
#include "devtools/overlay/MDeveloperBuild.h"
#include "devtools/overlay/MInspectRegistry.h"
#include "devtools/overlay/MInspectTypes.h"
#include "devtools/overlay/MInstanceMemberEdit.h"
#include "devtools/overlay/MInstanceWindow.h"
#include "devtools/overlay/MStaticWatch.h"
#include "devtools/overlay/MTiskelSkinManager.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"

namespace {

/// A continuing watch's value: its reader's text, else the named member the inspector knows on the
/// object (a field before a property), else that the member was not found.
std::string ContinueValue(const MWatchItem& item) {
    // A reader wins over the instance, so a watch with both never looks up a member.
    if (item.reader) return item.reader();
    // Liveness is tested before any getter touches the object; a dead one falls through to the
    // "Not found" text. The kinds form the outer loop, so a field wins even when a property of the
    // same name is listed earlier.
    if (item.instance.alive())
        for (const MMemberInfo::MemberType kind :
             {MMemberInfo::MemberType::FIELD, MMemberInfo::MemberType::PROPERTY})
            for (const MMemberInfo& member : MInspectRegistry::MembersOf(item.instance.type, false))
                if (member.memberType == kind && member.name == item.variableName && member.get)
                    return valueText(member.get(item.instance.object));
    return "Not found : " + item.variableName;
}

} // namespace

void MWatchGUI::Draw(eng::Gui& gui) {
    gui.backgroundColor = MTiskelSkinManager::grayColor;
    // Both open inspectors, which only a developer build has.
    if (kDeveloperBuild) {
        gui.beginHorizontal();
        gui.backgroundColor = MTiskelSkinManager::brightGrayColor;
        const bool find = gui.button(std::string(MTiskelSkinManager::windowOnTex) + " StaticWatch", 0, 22);
        gui.space(10);
        const bool system = gui.button(std::string(MTiskelSkinManager::windowOnTex) + " SystemInfo", 0, 22);
        gui.endHorizontal();
        // The presses are acted on only after endHorizontal, so the row is closed before an
        // inspector opens.
        if (find) OpenStaticWatch();
        if (system) OpenSystemInfo();
    }
    for (const auto& item : Debug::watchItemList()) {
        // Only continuing watches are refreshed here, and their getters run on every draw, so a
        // slow one slows the overlay. The other kinds show the value already stored in the item.
        if (item->watchType == MWatchItem::WatchType::CONTINUE) item->watchValue = ContinueValue(*item);
        const std::string alias = item->alias.empty() ? "" : "[" + item->alias + "]";
        const std::string typeName = item->instance ? MInspectRegistry::TypeNameOf(item->instance.type) : "";
        gui.backgroundColor = MTiskelSkinManager::DataBoxColor;
        gui.beginHorizontal();
        switch (item->watchType) {
        case MWatchItem::WatchType::ONCE:
            gui.backgroundColor = {0.5f, 0.5f, 0.5f, 1};
            gui.label("Once", 35, 16);
            gui.space(15);
            gui.label(item->variableName);
            break;
        case MWatchItem::WatchType::INSTANCE:
            gui.backgroundColor = MTiskelSkinManager::warnColor;
            gui.label("Instance", 52, 16);
            if (!alias.empty()) gui.label(alias);
            // An instance watch is named by the class the inspector knows it as.
            gui.label(item->instance ? typeName : item->variableName);
            break;
        case MWatchItem::WatchType::CONTINUE:
            gui.backgroundColor = MTiskelSkinManager::SelectedGreenColor;
            gui.label("Continue", 52, 16);
            gui.label(alias.empty() ? item->variableName : alias + " " + item->variableName);
            if (!typeName.empty()) gui.label(typeName, 40, 20);
            break;
        case MWatchItem::WatchType::NONE:
            gui.label(item->variableName);
            break;
        }
        gui.backgroundColor = MTiskelSkinManager::DataBoxColor;
        if (!item->watchValue.empty()) gui.label("= " + item->watchValue);
        gui.backgroundColor = MTiskelSkinManager::lightstGrayColor;
        // The tests run left to right, so without a developer build or an instance the inspect
        // button is not laid out at all.
        const bool inspect =
            kDeveloperBuild && item->instance && gui.button(MTiskelSkinManager::windowOnTex, 0, 30);
        const bool remove = gui.button("X", 20, 30);
        gui.endHorizontal();
        if (inspect) OpenInspector(item->instance);
        if (remove) {
            std::erase(Debug::watchItemList(), item);
            break; // the list changed under the loop
        }
    }
}

// An empty target is ignored. The inspect types are registered before the item is created, an
// order the two functions below keep as well.
void OpenInspector(const MInspectTarget& object) {
    if (!kDeveloperBuild || !object) return;
    MRegisterInspectTypes();
    MInstanceWindow::ShowWindow(MInstanceItem::CreateWithInstance(object));
}

void OpenStaticWatch() {
    if (!kDeveloperBuild) return;
    MRegisterInspectTypes();
    MStaticWatchWindow::Show();
}

void OpenSystemInfo() {
    if (!kDeveloperBuild) return;
    MRegisterInspectTypes();
    // This inspects a class by its type, so no object has to exist.
    MInstanceWindow::ShowWindow(MInstanceItem::CreateWithClass(typeid(MSystemInfo)));
}

void MCommandGUI::Draw(eng::Gui& gui) {
    for (const auto& item : Debug::commandItemList()) {
        gui.backgroundColor = MTiskelSkinManager::DataBoxColor;
        gui.beginHorizontal();
        // The target may have been destroyed since the command was added, so its name is read only
        // after the null test. The choice between label and button below rests on hasMethod alone.
        eng::Component* target = item->object.get();
        gui.label((target ? target->gameObject()->name() : std::string("(gone)")) + "." + item->methodName);
        if (!item->hasMethod) {
            gui.backgroundColor = MTiskelSkinManager::AlretButtonColor;
            gui.label("Not Found", 100, 25);
        } else {
            gui.backgroundColor = MTiskelSkinManager::brightGrayColor;
            if (gui.button("Invoke " + item->methodName, 100, 25)) item->Invoke();
        }
        gui.endHorizontal();
        gui.backgroundColor = {1, 1, 1, 1};
    }
}

// The tabs must be added in the order of ViewerType, because viewerType() casts the toolbar index
// straight to it: LOG 0, WATCH 1, COMMAND 2. COMMAND comes last, so leaving it out does not shift
// the others.
MViewerGUI::MViewerGUI() {
    const float h = MTiskelSkinManager::GetButtonHeight(false);
    _toolbar.addItem("LOG", 50, h);
    _toolbar.addItem("WATCH", 70, h);
    if (kDeveloperBuild) _toolbar.addItem("COMMAND", 90, h);
    _toolbar.setSelectedIndex(0);
}

// Draw calls this on each pass with the toggle's state. The early return means the time scale is
// written only when the state changes, so a scale set elsewhere is not overwritten every frame.
// Resuming sets it to 1, whatever it was before the pause.
void MViewerGUI::setPaused(bool paused) {
    if (paused == _isPaused) return;
    _isPaused = paused;
    eng::Engine::current().time().timeScale = paused ? 0.0f : 1.0f;
}

void MViewerGUI::Draw(eng::Gui& gui) {
    const float width = MTiskelSkinManager::ModifyedSceneWidth - 20;
    // With a scene height of 800 and windowHeight 0.75 this gives 800 * 0.75 - 20 = 580, so the
    // panel runs from y 10 to 590. At 1.0 a margin of 10 is left above and below.
    const float height = MTiskelSkinManager::ModifyedSceneHeight * windowHeight - 20;
    gui.backgroundColor = MTiskelSkinManager::brightGrayColor;
    gui.window(MViewer::kClosedWindowId + 1, {10, 10, width, height}, "", [&] {
        gui.beginHorizontal();
        gui.backgroundColor = MTiskelSkinManager::deepDarkWhiteColor;
        _toolbar.Draw(gui);
        if (_isPaused) gui.backgroundColor = MTiskelSkinManager::SkyColor;
        setPaused(gui.toggle(_isPaused, "||", 40, 25));
        gui.backgroundColor = MTiskelSkinManager::deepDarkWhiteColor;
        const float slid = gui.slider(windowHeight, 0.3f, 1.0f, 80, 25);
        // An exact comparison is enough if the slider hands back its input when untouched; the log
        // view's height is reset only on a pass where the value changed.
        if (slid != windowHeight) {
            windowHeight = slid;
            _logGUI.ResetScrollViewHeight();
        }
        // ActionClose is tested first, so a panel without a close callback shows no X. The press
        // is kept until the tab has been drawn, which lets the pass finish its layout before the
        // callback runs.
        const bool close = ActionClose && gui.button("X", 30, 25);
        gui.endHorizontal();
        switch (viewerType()) {
        case ViewerType::LOG:
            _logGUI.Draw(gui);
            break;
        case ViewerType::WATCH:
            _watchGUI.Draw(gui);
            break;
        case ViewerType::COMMAND:
            if (kDeveloperBuild) _commandGUI.Draw(gui);
            break;
        }
        if (close) ActionClose();
    });
    // The open panel uses up pointer events wherever they fall, not just inside its rectangle.
    // This comes after the window so that its own widgets see them first.
    if (gui.event().isPointer()) gui.use();
}

// A deltaTime of 0.02 gives "20.0 ms" and "(50 fps)"; zero gives 0 fps instead of a division by
// zero.
std::string MViewer::BadgeText(float deltaTime) {
    char text[64];
    // Before the first frame there is no rate to show.
    std::snprintf(text, sizeof text, "%.1f ms\n(%.0f fps)", deltaTime * 1000.0,
                  deltaTime > 0 ? 1.0 / deltaTime : 0.0);
    return text;
}

void MViewer::awake() {
    _gui = std::make_shared<MViewerGUI>();
    _gui->ActionClose = [this] { isOpen = false; };
    _popup = std::make_shared<MLogPopupOpener>();
    // The drawer captures this, so onDestroy has to remove it by the stored id. It is registered
    // last because OnGUI uses _gui without a null test.
    _drawer = eng::Gui::current().addDrawer([this](eng::Gui& gui) { OnGUI(gui); });
}

void MViewer::onDestroy() {
    eng::Gui::current().removeDrawer(_drawer);
}

void MViewer::update() {
    // Each frame closes a tenth of the gap to the newest frame time: from 0 with steady 0.020 s
    // frames it goes 0.002, 0.0038 and so on. Unscaled time keeps the rate meaningful while the
    // pause switch holds the time scale at 0.
    deltaTime += (eng::Engine::current().time().unscaledDeltaTime - deltaTime) * 0.1f;
}

void MViewer::OnGUI(eng::Gui& gui) {
    MTiskelSkinManager::logViewerSkin();
    gui.depth = GUIDepth;
    MTiskelSkinManager::SetDPI(gui);
    if (isOpen) {
        _gui->Draw(gui);
        return;
    }
    gui.backgroundColor = MTiskelSkinManager::darkWhiteColor;
    // The returned rectangle is stored so that a dragged badge stays where it was left.
    closedWindowRect = gui.window(kClosedWindowId, closedWindowRect, "", [&] {
        if (badgeText.empty() || deltaTime != badgeTime) {
            badgeTime = deltaTime;
            badgeText = BadgeText(deltaTime);
        }
        gui.label(badgeText, 50, 50);
        eng::GuiEvent& e = gui.event();
        const eng::GuiRect badge{closedWindowRect.x, closedWindowRect.y, closedWindowRect.width,
                                 closedWindowRect.height};
        // The double-press check comes last because it remembers the press it is given; only
        // unused presses on the badge may count. The second must fall within 10 units and 0.3
        // seconds of the first, in unscaled time so that it also works while paused.
        if (e.type == eng::GuiEventType::PointerDown && !e.used && badge.contains(gui.pointer()) &&
            MUtilVexo::CheckGUIDoubleClick(gui.pointer(), 10, 0.3,
                                           eng::Engine::current().time().unscaledTime)) {
            isOpen = true;
            gui.use();
        }
        // The drag area is far larger than the badge, so it can be dragged by any part.
        gui.dragWindow({0, 0, 10000, 10000});
    });
}

namespace {
// The mutex is recursive because instance() holds it while addComponent may run awake on the same
// thread, and awake locks it again.
struct HostSlot {
    std::recursive_mutex syncRoot;
    eng::Ref<MTiskelMain> host;
};
HostSlot& hostSlot() {
    return eng::Engine::current().runScoped<HostSlot>();
}
} // namespace

MTiskelMain* MTiskelMain::instance() {
    HostSlot& slot = hostSlot();
    std::lock_guard lock(slot.syncRoot);
    if (!slot.host) {
        if (auto* found = eng::Engine::current().findFirst<MTiskelMain>(true))
            slot.host = found;
        else
            // Recorded at once: inside a scene's build its awake waits until the build is done.
            slot.host = eng::Engine::current().createObject("[M Tiskel]")->addComponent<MTiskelMain>();
    }
    MTiskelMain* host = slot.host.get();
    // This is repeated on every call, so a host found in a scene is kept across loads just like a
    // created one.
    if (host) host->gameObject()->keepAcrossLoads();
    return host;
}

void MTiskelMain::awake() {
    HostSlot& slot = hostSlot();
    std::lock_guard lock(slot.syncRoot);
    if (slot.host && slot.host.get() != this) {
        // The whole object of a surplus host goes, not just this component, and the slot keeps the
        // first host.
        eng::Engine::current().destroy(gameObject());
        return;
    }
    slot.host = this;
}

// The stored reference is tested on each call, so a viewer that is gone is looked up again and, if
// need be, added anew.
MViewer* MTiskelMain::viewer() {
    if (!_viewer) {
        MViewer* v = gameObject()->getComponent<MViewer>();
        _viewer = v ? v : gameObject()->addComponent<MViewer>();
    }
    return _viewer.get();
}

void MTiskelMain::Install() {
    MRegisterInspectTypes();
    MLogOverlay::SetViewerProvider([]() -> std::shared_ptr<MLogViewer> {
        MTiskelMain* host = instance();
        MViewer* v = host ? host->viewer() : nullptr;
        if (!v) return nullptr;
        // The popup and the panel are both made in the viewer's awake, so they are null if this
        // runs before it.
        MLogOverlay::SetErrorPopup(v->errorPopup());
        return v->gui();
    });
    // What the log threads write reaches the tabs and the error windows through the main-thread queue.
    MLogOverlay::SetWorkQueue([]() -> MLogOverlay::WorkQueue {
        if (eng::Engine::current().shuttingDown()) return nullptr; // no kept object is made then
        std::shared_ptr<SceneLoom::ILoom> loom = SceneLoom::GetInstance()->Loom();
        // The loom is captured by value, so the returned function keeps it alive for as long as
        // the function itself is held.
        return [loom](std::function<void()> work) { loom->QueueOnMainThread(std::move(work)); };
    });
}
