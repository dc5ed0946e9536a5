/*
 * Fills one inventory place from an item record or empties it, and passes a press on to the
 * screen. RefreshItemInfo and DisableItem switch the cell between these two states, and
 * mCurrentIndex tells the press handler which one holds.
 */
#include "items/csPopup_Inventory_List_Cell.h"

#include "core/text/csETCUtill.h"
#include "items/csPopup_Inventory.h"
#include "state/stores/csGameInfoController.h"

namespace {

using csRecordJson::Field;

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}
void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* target = label.get()) target->text = text;
}

} // namespace

csPopup_Inventory_List_Cell::csPopup_Inventory_List_Cell() {
    bind("ButtonActionShowInfoPopup", [this] { ButtonActionShowInfoPopup(); });
}

void csPopup_Inventory_List_Cell::RefreshItemInfo(int index, const csRecord& item) {
    Show(mEnableBaseObject, true);
    // This index runs through the whole item list, not the row: row 1, place 0 keeps 7.
    mCurrentIndex = index;
    gameObject()->setName("Item_" + Field(item, "PID"));
    const std::string key = Field(item, "Key");
    auto* info = csGameInfoController::GetInstance();
    const std::string grade = info->GetItemXmlInfo("Item", key, "Class");
    if (auto* icon = mItemIconImage.get()) icon->sprite = info->GetItemXmlInfo("Item", key, "Icon");
    if (auto* bg = mItemIconImageBG.get()) bg->sprite = "Item_Bg_" + grade;
    SetText(mGradeText, csETCUtill::ConverterClass(grade));
    SetText(mLevelText, "Lv. " + Field(item, "Level"));
}

void csPopup_Inventory_List_Cell::DisableItem() {
    Show(mEnableBaseObject, false);
    mCurrentIndex = -1;
    // Dropping the item's name matters, as a lookup by PID would otherwise still find this emptied
    // cell.
    gameObject()->setName("Place_" + std::to_string(mPlace));
}

void csPopup_Inventory_List_Cell::ButtonActionShowInfoPopup() {
    // An emptied place has -1 and opens nothing.
    if (mCurrentIndex < 0) return;
    if (auto* screen = mPopupController.get()) screen->ShowInfoPopup(mCurrentIndex);
}
