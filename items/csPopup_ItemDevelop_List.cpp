/*
 * Maps a row to its items: cell k of row index shows item 2 * index + k, so row 3 shows items 6
 * and 7.
 */
#include "items/csPopup_ItemDevelop_List.h"

#include "items/csPopup_ItemDevelop_List_Cell.h"

void csPopup_ItemDevelop_List::Reload(int index) {
    mSelectedIndex = index;
    for (int k = 0; k < static_cast<int>(mCellListContainer.size()); ++k)
        if (auto* cell = mCellListContainer[static_cast<std::size_t>(k)].get())
            cell->RefreshItemInfo(2 * index + k);
}
