#pragma once
#include <string>
#include <vector>

#include "engine/ListViews.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

class csPopup_ItemInfo;
class csPopup_ItemInfo_Book_Detail;

/// The item book inside the item detail: every item of the Item table, owned or not, the highest
/// grade first, six a row; a cell opens the item's page with its value at the maximum level.
class csPopup_ItemInfo_Book : public eng::Component {
public:
    static constexpr int kCellCount = 6;
    eng::Ref<eng::RecycledListView> mScrollView;
    eng::Ref<csPopup_ItemInfo_Book_Detail> mDetailPopup;
    std::vector<std::string> mItemKeyList;

    csPopup_ItemInfo_Book();
    /// Shows the list and fills it anew.
    void ShowBookPopup();
    void SetScrollView();
    /// Shows the page of an item kind.
    void ShowItemBook(const std::string& itemKey);
    const std::vector<std::string>& GetItemKeyList() const { return mItemKeyList; }
    /// Hides the page when it is shown, else the list.
    void ButtonActionClose();
    /// The list or the page is shown.
    bool IsOpen() const;

    /// The Item table's keys by grade, "SS" first and any other grade last, then by key.
    static std::vector<std::string> SortedKeys();
    /// The list (hidden) and its page (hidden) under the detail screen's root.
    static csPopup_ItemInfo_Book* Build(eng::Engine& engine, eng::SceneObject* parent,
                                        csPopup_ItemInfo* screen);
};
