#include "scenes/csLoadingController.h"

namespace {
constexpr float kDotSeconds = 0.2f;
}

csLoadingController::csLoadingController() {
    bind("Loading", [this] { Loading(); });
}

void csLoadingController::onEnable() {
    // The timer runs on while the cover is hidden; a second chain would count twice as fast.
    if (!isInvoking("Loading")) invoke("Loading", kDotSeconds);
}

void csLoadingController::Loading() {
    auto* label = mLoadingLabel.get();
    if (mCurrentCount < mMaxCount) {
        if (mCurrentCount == 4 && label) label->text = "MOVING";
        ++mCurrentCount;
        if (label) label->text += ".";
        invoke("Loading", kDotSeconds);
        return;
    }
    mCurrentCount = 0;
    if (auto* listener = mListener.get()) listener->Listener("MoveMap");
    if (auto* again = mLoadingLabel.get()) again->text = "MOVING";
    if (mIsStoryScene) invoke("Loading", kDotSeconds);
}
