#include "devtools/overlay/MViewer.h"

#include <cstdio>

#include "core/logging/Debug.h"
#include "core/logging/MCommandItem.h"
#include "core/logging/MWatchItem.h"
#include "devtools/SceneLoom.h"
#include "devtools/overlay/MDeveloperBuild.h"
#include "devtools/overlay/MTiskelSkinManager.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"

void MWatchGUI::Draw(eng::Gui& gui) {
    for (const auto& item : Debug::watchItemList()) {
        if (item->watchType == MWatchItem::WatchType::CONTINUE && item->reader)
            item->watchValue = item->reader();
        static const char* kinds[] = {"", "Once", "Continue", "Instance"};
        std::string name =
            item->alias.empty() ? item->variableName : "[" + item->alias + "] " + item->variableName;
        gui.beginHorizontal();
        gui.label(std::string(kinds[static_cast<int>(item->watchType)]) + " " + name + " = " +
                  item->watchValue);
        const bool remove = gui.button("X", 20, 30);
        gui.endHorizontal();
        if (remove) {
            std::erase(Debug::watchItemList(), item);
            break; // the list changed under the loop
        }
    }
}

void MCommandGUI::Draw(eng::Gui& gui) {
    for (const auto& item : Debug::commandItemList()) {
        gui.beginHorizontal();
        eng::Component* target = item->object.get();
        gui.label((target ? target->gameObject()->name() : std::string("(gone)")) + "." + item->methodName);
        if (!item->hasMethod)
            gui.label("Not Found", 100, 25);
        else if (gui.button("Invoke " + item->methodName, 100, 25))
            item->Invoke();
        gui.endHorizontal();
    }
}

MViewerGUI::MViewerGUI() {
    const float h = MTiskelSkinManager::GetButtonHeight(false);
    _toolbar.addItem("LOG", 50, h);
    _toolbar.addItem("WATCH", 70, h);
    if (kDeveloperBuild) _toolbar.addItem("COMMAND", 90, h);
    _toolbar.setSelectedIndex(0);
}

void MViewerGUI::setPaused(bool paused) {
    if (paused == _isPaused) return;
    _isPaused = paused;
    eng::Time& time = eng::Engine::current().time();
    // Unpausing gives back the speed it found, so a doubled game stays doubled.
    if (paused) {
        _scaleBeforePause = time.timeScale;
        time.timeScale = 0;
    } else {
        time.timeScale = _scaleBeforePause;
    }
}

void MViewerGUI::Draw(eng::Gui& gui) {
    const float width = MTiskelSkinManager::ModifyedSceneWidth - 20;
    const float height = MTiskelSkinManager::ModifyedSceneHeight * windowHeight - 20;
    gui.window(MViewer::kClosedWindowId + 1, {10, 10, width, height}, "", [&] {
        gui.beginHorizontal();
        _toolbar.Draw(gui);
        setPaused(gui.toggle(_isPaused, "||", 40, 25));
        const float slid = gui.slider(windowHeight, 0.3f, 1.0f, 80, 25);
        if (slid != windowHeight) windowHeight = slid;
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
    if (gui.event().isPointer()) gui.use();
}

void MViewer::awake() {
    _gui = std::make_shared<MViewerGUI>();
    _gui->ActionClose = [this] { isOpen = false; };
    _popup = std::make_shared<MLogPopup>();
    _drawer = eng::Gui::current().addDrawer([this](eng::Gui& gui) { OnGUI(gui); });
}

void MViewer::onDestroy() {
    eng::Gui::current().removeDrawer(_drawer);
}

void MViewer::update() {
    deltaTime += (eng::Engine::current().time().unscaledDeltaTime - deltaTime) * 0.1f;
}

void MViewer::OnGUI(eng::Gui& gui) {
    gui.depth = GUIDepth;
    MTiskelSkinManager::SetDPI(gui);
    _popup->Draw(gui);
    if (isOpen) {
        _gui->Draw(gui);
        return;
    }
    closedWindowRect = gui.window(kClosedWindowId, closedWindowRect, "", [&] {
        char text[64];
        std::snprintf(text, sizeof text, "%.1f ms (%.0f fps)", deltaTime * 1000.0,
                      deltaTime > 0 ? 1.0 / deltaTime : 0.0);
        gui.label(text, 50, 50);
        eng::GuiEvent& e = gui.event();
        const eng::GuiRect badge{closedWindowRect.x, closedWindowRect.y, closedWindowRect.width,
                                 closedWindowRect.height};
        if (e.type == eng::GuiEventType::PointerDown && !e.used && badge.contains(gui.pointer()) &&
            MUtilVexo::CheckGUIDoubleClick(gui.pointer(), 10, 0.3,
                                           eng::Engine::current().time().unscaledTime)) {
            isOpen = true;
            gui.use();
        }
        gui.dragWindow({0, 0, 10000, 10000});
    });
}

namespace {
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
    if (host) host->gameObject()->keepAcrossLoads();
    return host;
}

void MTiskelMain::awake() {
    HostSlot& slot = hostSlot();
    std::lock_guard lock(slot.syncRoot);
    if (slot.host && slot.host.get() != this) {
        eng::Engine::current().destroy(gameObject());
        return;
    }
    slot.host = this;
}

MViewer* MTiskelMain::viewer() {
    if (!_viewer) {
        MViewer* v = gameObject()->getComponent<MViewer>();
        _viewer = v ? v : gameObject()->addComponent<MViewer>();
    }
    return _viewer.get();
}

void MTiskelMain::Install() {
    MLogOverlay::SetViewerProvider([]() -> std::shared_ptr<MLogViewer> {
        MTiskelMain* host = instance();
        MViewer* v = host ? host->viewer() : nullptr;
        if (!v) return nullptr;
        MLogOverlay::SetErrorPopup(v->errorPopup());
        return v->gui();
    });
    // What the log threads write reaches the tabs and the error windows through the main-thread queue.
    MLogOverlay::SetWorkQueue([]() -> MLogOverlay::WorkQueue {
        if (eng::Engine::current().shuttingDown()) return nullptr; // no kept object is made then
        std::shared_ptr<SceneLoom::ILoom> loom = SceneLoom::GetInstance()->Loom();
        return [loom](std::function<void()> work) { loom->QueueOnMainThread(std::move(work)); };
    });
}
