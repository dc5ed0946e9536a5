/*
 * Draws one item kind in a place of the book's list and hands a tap to the book. A row calls
 * SetItem again at each refresh, so a cell shows different items in turn and the tap uses the key
 * stored last.
 */
#include "items/csPopup_ItemInfo_Book_Cell.h"

#include "engine/SceneObject.h"
#include "items/csPopup_ItemInfo_Book.h"
#include "state/stores/csGameInfoController.h"

namespace {

std::string ItemColumn(const std::string& key, const char* column) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Item", key, column);
}

// Returns the grade with rich-text colour markup, or null for a grade outside these five.
const char* GradeText(const std::string& grade) {
    if (grade == "C") return "<color=#E8CA97FF>C</color>";
    if (grade == "B") return "<color=#21BFFAFF>B</color>";
    if (grade == "A") return "<color=#FA4826FF>A</color>";
    if (grade == "S") return "<color=#FDB349FF>S</color>";
    if (grade == "SS") return "<color=#FE27E8FF>SS</color>";
    return nullptr;
}

} // namespace

csPopup_ItemInfo_Book_Cell::csPopup_ItemInfo_Book_Cell() {
    bind("ButtonActionShowItemInfo", [this] { ButtonActionShowItemInfo(); });
}

void csPopup_ItemInfo_Book_Cell::SetItem(const std::string& itemKey, int place) {
    // Stored before the test for an empty key, so a hidden place does not keep the key of the item
    // it showed before.
    mItemKey = itemKey;
    gameObject()->setName(itemKey.empty() ? "Empty_" + std::to_string(place) : itemKey);
    gameObject()->setActive(!itemKey.empty());
    if (itemKey.empty()) return;
    if (auto* icon = mIconImage.get()) icon->sprite = ItemColumn(itemKey, "Icon");
    if (const char* text = GradeText(ItemColumn(itemKey, "Class")))
        if (auto* label = mGradeText.get()) label->text = text;
}

void csPopup_ItemInfo_Book_Cell::ButtonActionShowItemInfo() {
    if (mItemKey.empty()) return;
    if (auto* book = mPopupController.get()) book->ShowItemBook(mItemKey);
}
