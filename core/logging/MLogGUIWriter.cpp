#include "core/logging/MLogGUIWriter.h"

#include "core/logging/MLogMainThreadHandOff.h"
#include "core/logging/MLogOverlay.h"

void MLogGUIWriter::Init() {
    _logViewer = MLogOverlay::viewer();
    mHandOff = MLogMainThreadHandOff::Start(MLogOverlay::workQueue());
}

void MLogGUIWriter::Write(const std::shared_ptr<const MLogData>& record) {
    if (!mHandOff || _logViewer.expired()) return;
    mHandOff->post([viewer = _logViewer, record] {
        if (auto v = viewer.lock()) v->addLogData(record);
    });
}
