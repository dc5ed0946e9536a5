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

/// A row of six places of the book's list.
class csPopup_ItemInfo_Book_Row : public eng::RecycledListRow {
public:
    eng::Ref<csPopup_ItemInfo_Book> mPopupController;
    std::vector<eng::Ref<class csPopup_ItemInfo_Book_Cell>> mItemList;

    void onRowRefresh(int index) override { Reload(index); }
    void Reload(int index);
};

/// A place of the book's list, named after the item it shows.
class csPopup_ItemInfo_Book_Cell : public eng::Component {
public:
    eng::Ref<csPopup_ItemInfo_Book> mPopupController;
    eng::Ref<eng::Image> mIconImage;
    eng::Ref<eng::Label> mGradeText;
    std::string mItemKey;

    csPopup_ItemInfo_Book_Cell();
    /// Draws the item kind; an empty key hides the place.
    void SetItem(const std::string& itemKey, int place);
    void ButtonActionShowItemInfo();
};

/// The book's page of one item kind.
class csPopup_ItemInfo_Book_Detail : public eng::Component {
public:
    eng::Ref<csPopup_ItemInfo> mPopupController;
    eng::Ref<eng::Image> mItemSprite;
    eng::Ref<eng::Label> mItemClassLabel;
    eng::Ref<eng::Image> mItemClassBg;
    eng::Ref<eng::Label> mNameText;
    eng::Ref<eng::Label> mFromText;
    eng::Ref<eng::Label> mDescText;

    csPopup_ItemInfo_Book_Detail();
    void ShowItemDetail(const std::string& itemKey);
    /// Hides the page; opened in book mode, closes the whole screen.
    void ButtonActionClose();

    /// The value of the kind at its maximum level as the page prints it; a range item counts the
    /// largest gain at each level-up.
    static std::string MaxLevelValue(const std::string& itemKey);
};
