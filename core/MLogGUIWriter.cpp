/*
 * Passes log records to the on-screen viewer through posted tasks; the viewer is held weakly, so
 * records are dropped once it has gone.
 */
#include "core/MLogGUIWriter.h"

#include "core/MLogMainThreadHandOff.h"
#include "core/MLogOverlay.h"

void MLogGUIWriter::Init() {
    _logViewer = MLogOverlay::viewer();
    mHandOff = MLogMainThreadHandOff::Start();
}

void MLogGUIWriter::Write(const std::shared_ptr<const MLogData>& record) {
    if (!mHandOff || _logViewer.expired()) return;
    mHandOff->post([viewer = _logViewer, record] {
        if (auto v = viewer.lock()) v->addLogData(record);
    });
}
