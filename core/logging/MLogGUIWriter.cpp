#include "core/logging/MLogGUIWriter.h"

#include "core/logging/MLogMainThreadHandOff.h"
#include "core/logging/MLogOverlay.h"

void MLogGUIWriter::Init() {
    _logViewer = MLogOverlay::viewer();
    mHandOff = MLogMainThreadHandOff::Start(MLogOverlay::workQueue());
}

void MLogGUIWriter::Write(const std::shared_ptr<const MLogData>& record) {
    if (!mHandOff) return;
    // The viewer is asked for again on the main thread while none was found, so an overlay
    // installed after the settings loaded (as the game's launch does) still gets every record.
    mHandOff->post([viewer = _logViewer, record] {
        std::shared_ptr<MLogViewer> v = viewer.lock();
        if (!v) v = MLogOverlay::viewer();
        if (v) v->addLogData(record);
    });
}
