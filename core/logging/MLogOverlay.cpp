/*
 * Holds the overlay's hooks in one slot per engine run, so nothing installed in one run is seen in
 * the next. The viewer and the work queue are stored as providers and asked again on each call,
 * while the popup is stored itself.
 */
#include "core/logging/MLogOverlay.h"

#include "engine/Engine.h"

namespace {
struct OverlaySlot {
    MLogOverlay::ViewerProvider provider;
    std::shared_ptr<MLogErrorPopup> popup;
    std::function<MLogOverlay::WorkQueue()> queue;
};
OverlaySlot& slot() {
    return eng::Engine::current().runScoped<OverlaySlot>();
}
} // namespace

void MLogOverlay::SetViewerProvider(ViewerProvider provider) {
    slot().provider = std::move(provider);
}
void MLogOverlay::SetErrorPopup(std::shared_ptr<MLogErrorPopup> popup) {
    slot().popup = std::move(popup);
}

void MLogOverlay::SetWorkQueue(std::function<WorkQueue()> provider) {
    slot().queue = std::move(provider);
}

MLogOverlay::WorkQueue MLogOverlay::workQueue() {
    auto& s = slot();
    // A null result makes MLogMainThreadHandOff::Start fall back to its own per-frame drain.
    return s.queue ? s.queue() : nullptr;
}

std::shared_ptr<MLogViewer> MLogOverlay::viewer() {
    auto& s = slot();
    return s.provider ? s.provider() : nullptr;
}

std::shared_ptr<MLogErrorPopup> MLogOverlay::errorPopup() {
    return slot().popup;
}
