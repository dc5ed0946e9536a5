#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csPopup_ItemInfo_Book;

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
