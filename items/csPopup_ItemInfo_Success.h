#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The enchant panel's result view: the item and the option it was given.
class csPopup_ItemInfo_Success : public eng::Component {
public:
    eng::Ref<eng::Image> mIconImage;
    eng::Ref<eng::Label> mDescText;

    csPopup_ItemInfo_Success();
    void ShowItemSuccess(const std::string& icon, const std::string& description);
    void ButtonActionClose();
};
