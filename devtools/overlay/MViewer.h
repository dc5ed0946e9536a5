#pragma once
#include <memory>
#include <mutex>
#include <string>

#include "core/logging/MLogOverlay.h"
#include "devtools/overlay/MLogGUI.h"
#include "devtools/overlay/MToolkitWidgets.h"
#include "engine/Component.h"
#include "engine/Gui.h"

/// Opens an inspector window on the object, in a developer build; nothing otherwise.
void OpenInspector(const MInspectTarget& object);
/// The watch tab's two buttons, in a developer build: the class finder, and an inspector on the
/// device's system information.
void OpenStaticWatch();
void OpenSystemInfo();

/// The WATCH tab: the facade's watch list, continuing watches read on every draw.
class MWatchGUI {
public:
    void Draw(eng::Gui& gui);
};

/// The COMMAND tab: the facade's commands, each with a button that calls it. Developer builds only.
class MCommandGUI {
public:
    void Draw(eng::Gui& gui);
};

/// The open panel: the tabs, the pause switch, the height slider and the close button.
class MViewerGUI : public MLogViewer {
public:
    enum class ViewerType { LOG = 0, WATCH = 1, COMMAND = 2 };
    MViewerGUI();

    void addLogData(std::shared_ptr<const MLogData> record) override {
        _logGUI.addLogData(std::move(record));
    }
    void Draw(eng::Gui& gui);
    ViewerType viewerType() const { return static_cast<ViewerType>(_toolbar.selectedIndex()); }
    MLogGUI& logGUI() { return _logGUI; }
    MLayoutToolbar& toolbar() { return _toolbar; }
    void setPaused(bool paused);
    bool isPaused() const { return _isPaused; }

    float windowHeight = 0.75f;
    std::function<void()> ActionClose;

private:
    bool _isPaused = false;
    MLayoutToolbar _toolbar;
    MLogGUI _logGUI;
    MWatchGUI _watchGUI;
    MCommandGUI _commandGUI;
};

/// The overlay on the host object: a draggable badge with the frame time that a double press opens.
class MViewer : public eng::Component {
public:
    static constexpr int GUIDepth = -100;
    static constexpr int kClosedWindowId = 1000;

    void awake() override;
    void onDestroy() override;
    void update() override;
    void OnGUI(eng::Gui& gui);
    /// The badge's two lines: the smoothed frame time and the rate it gives.
    static std::string BadgeText(float deltaTime);

    bool isOpen = false;
    eng::GuiRect closedWindowRect{10, 10, 50, 50};
    float deltaTime = 0;
    const std::shared_ptr<MViewerGUI>& gui() const { return _gui; }
    const std::shared_ptr<MLogPopupOpener>& errorPopup() const { return _popup; }

private:
    // The badge's text and the rate it was made from: drawn every frame, it rarely changes.
    float badgeTime = -1;
    std::string badgeText;
    std::shared_ptr<MViewerGUI> _gui;
    std::shared_ptr<MLogPopupOpener> _popup;
    int _drawer = 0;
};

/// The one host of the overlay, kept across scene loads; a second one destroys itself.
class MTiskelMain : public eng::Component {
public:
    /// The host, found in the scene or made as "[M Tiskel]".
    static MTiskelMain* instance();
    /// Makes the logging facade's overlay writers find the overlay.
    static void Install();

    void awake() override;
    /// The viewer on the host's object, added when missing.
    MViewer* viewer();

private:
    eng::Ref<MViewer> _viewer;
};
