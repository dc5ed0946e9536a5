/*
 * Draws one recycled row of the town inventory from its row number, either as a locked row with a
 * price or as seven cells filled from the screen's item list. The list view hands over a number,
 * Reload stores it and RefreshState redraws from it. The items stay in the screen's
 * mItemInfoContainer, so the row itself keeps only its number and its widgets.
 */
#include "items/csPopup_Inventory_List.h"

#include <string>

#include "items/csItemRules.h"
#include "items/csPopup_Inventory.h"
#include "items/csPopup_Inventory_List_Cell.h"

namespace {

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}
void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* target = label.get()) target->text = text;
}

} // namespace

csPopup_Inventory_List::csPopup_Inventory_List() {
    bind("ButtonActionBuyCell", [this] { ButtonActionBuyCell(); });
}

void csPopup_Inventory_List::Reload(int index) {
    mSelectedIndex = index;
    // Named after the row it shows, so that a finger (or a script) finds that row wherever the
    // view put it.
    if (index >= 0) gameObject()->setName("Row_" + std::to_string(index));
    RefreshState();
}

void csPopup_Inventory_List::onDisable() {
    // Only a row the view itself put away; a row hidden with its screen keeps what it shows.
    if (gameObject()->activeSelf()) return;
    // From here RefreshState returns at once, until Reload gives the row a new number.
    mSelectedIndex = -1;
    gameObject()->setName("Row");
    for (auto& cell : mCellListContainer)
        if (cell) cell->DisableItem();
}

void csPopup_Inventory_List::RefreshState() {
    if (mSelectedIndex < 0) return;
    auto* screen = mPopupController.get();
    if (!screen) return;
    const int owned = csPopup_Inventory::RowsOwned();
    // Rows count from 0: with 2 owned, rows 0 and 1 are open and row 2 is the first locked one.
    if (mSelectedIndex >= owned) {
        Show(mDisableBaseObject, true);
        SetText(mPriceText, std::to_string(csItemRules::InventoryRowPrice(owned)));
        // A reused row may still show the items of its former position, so its cells are emptied
        // as well.
        for (auto& cell : mCellListContainer)
            if (cell) cell->DisableItem();
        return;
    }
    Show(mDisableBaseObject, false);
    const auto& items = screen->mItemInfoContainer;
    for (int k = 0; k < mPrivateCellCount; ++k) {
        auto* cell = mCellListContainer[static_cast<std::size_t>(k)].get();
        if (!cell) continue;
        // Row 2, place 3 shows item 7 * 2 + 3 = 17; a place past the end of the list is emptied.
        const int index = mPrivateCellCount * mSelectedIndex + k;
        if (index < static_cast<int>(items.size()))
            cell->RefreshItemInfo(index, *items[static_cast<std::size_t>(index)]);
        else
            cell->DisableItem();
    }
}

void csPopup_Inventory_List::ButtonActionBuyCell() {
    if (auto* screen = mPopupController.get()) screen->ButtonActionBuyCell();
}
