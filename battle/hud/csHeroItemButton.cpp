#include "battle/hud/csHeroItemButton.h"

#include "battle/flow/csBattleSceneController.h"
#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"

void csHeroItemButton::SetInfo(int index, int slotIndex, const csRecord* info, const std::string& mode) {
    mSlotIndex = slotIndex;
    mIndex = index;
    mInfo = info ? std::optional<csRecord>(*info) : std::nullopt;
    mMode = mode;
    const bool known = mode == "Box" || mode == "Item" || mode == "Empty" || mode == "Close";
    if (!known) return;
    for (auto* panel : {mBoxObj.get(), mItemObj.get(), mEmptyObj.get(), mCloseObj.get()})
        if (panel) panel->setActive(false);
    auto* label = mNameLabel.get();
    if (label) label->text.clear();
    if (mode == "Box") {
        if (auto* panel = mBoxObj.get()) panel->setActive(true);
        // A chest reads by its grade and its name, as the chest list files it.
        if (label && info)
            label->text = csRecordJson::Field(*info, "Class") + " " + csRecordJson::Field(*info, "Name");
    } else if (mode == "Item") {
        if (auto* panel = mItemObj.get()) panel->setActive(true);
        if (label && info) {
            const std::string key = csRecordJson::Field(*info, "Key");
            label->text = LO::String(csTableInfoManager::GetInstance()
                                         ->GetTableData(csTableInfoManager::TABLEKEY_Item, key, "Name")
                                         .value_or(key));
        }
    } else if (auto* panel = (mode == "Empty" ? mEmptyObj : mCloseObj).get()) {
        panel->setActive(true);
    }
}

bool csHeroItemButton::VexoAddEnd() {
    if (mMode != "Box" || !mInfo) return false;
    auto* battle = csBattleSceneController::GetBattleSceneController();
    if (!battle || engine().activeScene() == "SceneCrack") return false;
    auto* popups = battle->mPopupController.get();
    if (!popups) return false;
    popups->ShowPopup_ChestOpen(csRecordJson::Field(*mInfo, "Key"), mIndex, "Box");
    return true;
}
