/*
 * Shows the enchant result: ShowItemSuccess sets the icon and text before it makes the view
 * visible, and the close button hides it again.
 */
#include "items/csPopup_ItemInfo_Success.h"

#include "engine/SceneObject.h"

csPopup_ItemInfo_Success::csPopup_ItemInfo_Success() {
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csPopup_ItemInfo_Success::ShowItemSuccess(const std::string& icon, const std::string& description) {
    if (auto* image = mIconImage.get()) image->sprite = icon;
    if (auto* label = mDescText.get()) label->text = description;
    gameObject()->setActive(true);
}

void csPopup_ItemInfo_Success::ButtonActionClose() {
    gameObject()->setActive(false);
}
