/*
 * Builds the counter texts by joining a live count with a stored limit. Limits are stored with a
 * "Count_" prefix, which Shown strips for display and StoredCount strips before parsing. Nothing
 * is cached, so a caller has to ask again after a change.
 */
#include "battle/hud/csBottomBarCounts.h"

#include "core/base/csNumberText.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"

namespace csBottomBarCounts {

namespace {

/// The stored text without its "Count_" prefix, as shown.
std::string Shown(const std::string& key) {
    const std::string text = csPlayerSecure::GetInstance()->GetString(key);
    return text.rfind("Count_", 0) == 0 ? text.substr(6) : text;
}

} // namespace

int StoredCount(const std::string& key, int fallback) {
    const std::string text = csPlayerSecure::GetInstance()->GetString(key);
    // Stricter than Shown: "Count_12" gives 12, but a bare "12" gives the fallback.
    if (text.rfind("Count_", 0) != 0) return fallback;
    return csNumberText::ParseInt32Or(std::string_view(text).substr(6), fallback);
}

int OpenStorageRows() {
    return StoredCount("OpenAddBoxSlotCount", 1);
}

std::string HeroText(int heroes) {
    return "(" + std::to_string(heroes) + "/" + Shown("OpenHeroButtonSlotCount") + ")";
}

std::string ItemText() {
    const int items = csItemInfoManager::GetInstance()->GetItemCount(csItemInfoManager::ItemState_Battle);
    // A chest count that does not parse adds 0, so the battle items are still shown.
    const int chests =
        csNumberText::ParseInt32Or(csGameInfoController::GetInstance()->GetItemCount("Box"), 0);
    return "(" + std::to_string(items + chests) + "/" + Shown("OpenHeroItemButtonSlotCount") + ")";
}

std::string MapText() {
    return "( " + Shown("MapOpenCount") + " / 7 )";
}

std::string StorageText() {
    const int chests =
        csNumberText::ParseInt32Or(csGameInfoController::GetInstance()->GetItemCount("AddBox"), 0);
    // Tested before Shown, which would turn an empty value into "(3/)"; the "1" matches the
    // fallback of OpenStorageRows.
    const std::string rows = csPlayerSecure::GetInstance()->GetString("OpenAddBoxSlotCount").empty()
                                 ? std::string("1")
                                 : Shown("OpenAddBoxSlotCount");
    return "(" + std::to_string(chests) + "/" + rows + ")";
}

} // namespace csBottomBarCounts
