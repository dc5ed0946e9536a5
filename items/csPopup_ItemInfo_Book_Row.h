#pragma once
#include <vector>

#include "engine/ListViews.h"
#include "engine/Ref.h"

class csPopup_ItemInfo_Book;
class csPopup_ItemInfo_Book_Cell;

/// A row of six places of the book's list.
class csPopup_ItemInfo_Book_Row : public eng::RecycledListRow {
public:
    eng::Ref<csPopup_ItemInfo_Book> mPopupController;
    std::vector<eng::Ref<csPopup_ItemInfo_Book_Cell>> mItemList;

    void onRowRefresh(int index) override { Reload(index); }
    void Reload(int index);
};
