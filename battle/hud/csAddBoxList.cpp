#include "battle/hud/csAddBoxList.h"

#include "battle/hud/csAddBoxPopupController.h"
#include "battle/hud/csBottomBarCounts.h"
#include "core/popups/csPopupController.h"

void csAddBoxList::Draw(const std::string& shown, const std::string& text) {
    mShown = shown;
    if (auto* label = mLabel.get()) label->text = text;
}

void csAddBoxList::RefreshInfo(const std::string& mode) {
    if (mode != "Box" || !mInfo) return;
    const std::string state = csRecordJson::Field(*mInfo, "OpenState");
    Draw("Box " + state,
         csRecordJson::Field(*mInfo, "Class") + " " + csRecordJson::Field(*mInfo, "Name") + " " + state);
}

void csAddBoxList::EmptySlot() {
    mInfo.reset();
    Draw("Empty", "");
}

std::pair<std::string, int> csAddBoxList::NextRowPrice(int open) {
    switch (open) {
    case 1:
        return {"Honor", 40000};
    case 2:
        return {"Gem", 250};
    case 3:
        return {"Honor", 80000};
    case 4:
        return {"Gem", 400};
    default:
        return {"", 0};
    }
}

void csAddBoxList::OpenSlot() {
    mInfo.reset();
    const auto [currency, price] = NextRowPrice(csBottomBarCounts::OpenStorageRows());
    Draw("Close", std::to_string(price) + " " + currency);
}

bool csAddBoxList::VexoAddEnd() {
    auto* storage = mController.get();
    if (storage) storage->mCloseStat = true;
    if (!mInfo || mShown.rfind("Box", 0) != 0) return false;
    auto* popups = storage ? storage->GetPopupController() : nullptr;
    if (!popups) return false;
    popups->ShowPopup_ChestOpen(csRecordJson::Field(*mInfo, "Key"), mIndex, "AddBox");
    return true;
}
