#include "battle/hud/csAddBoxList.h"

#include "battle/hud/csBottomBarCounts.h"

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
