#pragma once
#include <functional>
#include <memory>

#include "engine/Math.h"

struct MLogData;

/// The debug overlay's log list, as the overlay writer sees it.
class MLogViewer {
public:
    virtual ~MLogViewer() = default;
    /// Adds one record to the list, shown under its category and under "ALL". Called on the main thread.
    virtual void addLogData(std::shared_ptr<const MLogData> record) = 0;
};

/// The overlay's error popup, as the error-popup writer sees it.
class MLogErrorPopup {
public:
    virtual ~MLogErrorPopup() = default;
    /// Shows the popup "[ZAzivav LogPopup]" filled from an ERROR record. Called on the main thread.
    virtual void Show(std::shared_ptr<const MLogData> record) = 0;
};

/// Where the log writers find the debug overlay. The overlay and the popup install themselves
/// here for the run; without them the overlay and popup writers write nothing.
class MLogOverlay {
public:
    /// Gives the overlay's viewer, creating the overlay object "[Z Azivav]" when it has none.
    using ViewerProvider = std::function<std::shared_ptr<MLogViewer>()>;

    /// Hands work to the main thread from any thread.
    using WorkQueue = std::function<void(std::function<void()>)>;

    static void SetViewerProvider(ViewerProvider provider);
    static void SetErrorPopup(std::shared_ptr<MLogErrorPopup> popup);
    /// The overlay's main-thread queue, asked for on the main thread when a writer starts; the
    /// writers hand it what other threads log. Without one they drain their own hand-off.
    static void SetWorkQueue(std::function<WorkQueue()> provider);
    static WorkQueue workQueue();
    /// The viewer, or none while no overlay is installed.
    static std::shared_ptr<MLogViewer> viewer();
    static std::shared_ptr<MLogErrorPopup> errorPopup();

    // The overlay skin colours the log categories use.
    static constexpr eng::Color warnColor{1.0f, 1.0f, 0.3f, 1.0f};
    static constexpr eng::Color SelectedGreenColor{0.3f, 0.7f, 0.3f, 1.0f};
    static constexpr eng::Color darkWhiteColor{0.5f, 0.5f, 0.5f, 1.0f};
};
