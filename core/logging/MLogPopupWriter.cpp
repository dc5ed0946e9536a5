#include "core/logging/MLogPopupWriter.h"

#include "core/logging/MLogData.h"
#include "core/logging/MLogMainThreadHandOff.h"
#include "core/logging/MLogOverlay.h"

void MLogPopupWriter::Init() {
    _isEnable = true;
    mHandOff = MLogMainThreadHandOff::Start(MLogOverlay::workQueue());
}

void MLogPopupWriter::Write(const std::shared_ptr<const MLogData>& record) {
    if (!_isEnable || !mHandOff || record->level != MLogLevel::ERROR) return;
    // The popup is looked up when shown, so one installed after the settings load still gets it.
    mHandOff->post([record] {
        if (auto popup = MLogOverlay::errorPopup()) popup->Show(record);
    });
}
