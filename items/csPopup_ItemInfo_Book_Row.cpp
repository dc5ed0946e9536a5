/*
 * Spreads the book's sorted keys over the cells of one list row.
 */
#include "items/csPopup_ItemInfo_Book_Row.h"

#include "engine/SceneObject.h"
#include "items/csPopup_ItemInfo_Book.h"
#include "items/csPopup_ItemInfo_Book_Cell.h"

void csPopup_ItemInfo_Book_Row::Reload(int index) {
    auto* book = mPopupController.get();
    if (!book) return;
    const auto& keys = book->GetItemKeyList();
    if (keys.empty()) {
        gameObject()->setActive(false);
        return;
    }
    gameObject()->setActive(true);
    const int cells = static_cast<int>(mItemList.size());
    for (int k = 0; k < cells; ++k) {
        // With six cells, place 2 of row 1 takes key 8. Places past the last key get an empty key,
        // which hides them.
        const int at = k + index * cells;
        const std::string key = at < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(at)] : "";
        if (auto* cell = mItemList[static_cast<std::size_t>(k)].get()) cell->SetItem(key, k);
    }
}
