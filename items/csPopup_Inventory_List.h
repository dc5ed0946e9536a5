#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopup_Inventory;
class csPopup_Inventory_List_Cell;

/// One row of seven places; past the rows owned it is locked under the next row's price. A row of
/// the inventory's list view, which hands it the row it shows and redraws it.
class csPopup_Inventory_List : public eng::RecycledListRow {
public:
    static constexpr int mPrivateCellCount = 7;
    eng::Ref<csPopup_Inventory> mPopupController;
    std::vector<eng::Ref<csPopup_Inventory_List_Cell>> mCellListContainer;
    eng::Ref<eng::SceneObject> mDisableBaseObject;
    eng::Ref<eng::Label> mPriceText;
    int mSelectedIndex = -1;

    csPopup_Inventory_List();
    void Reload(int index);
    void onRowRefresh(int index) override { Reload(index); }
    /// Put away by the view (out of sight): it no longer answers to its row's or items' names.
    void onDisable() override;
    void RefreshState();
    void ButtonActionBuyCell();
};
