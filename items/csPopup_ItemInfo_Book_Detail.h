#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csPopup_ItemInfo;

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
