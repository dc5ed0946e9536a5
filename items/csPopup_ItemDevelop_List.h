/*
 * Passes each row refresh of the recycled list on to the row's cells, which read the screen's
 * current key list.
 */
#pragma once
#include <vector>

#include "engine/ListViews.h"
#include "engine/Ref.h"

class csPopup_ItemDevelop;
class csPopup_ItemDevelop_List_Cell;

/// A row of two game items.
class csPopup_ItemDevelop_List : public eng::RecycledListRow {
public:
    // Reload writes this 2 as a literal, so change both together.
    static constexpr int mPrivateCellCount = 2;
    eng::Ref<csPopup_ItemDevelop> mPopupController;
    std::vector<eng::Ref<csPopup_ItemDevelop_List_Cell>> mCellListContainer;
    int mSelectedIndex = -1;

    void onRowRefresh(int index) override { Reload(index); }
    void Reload(int index);
};
