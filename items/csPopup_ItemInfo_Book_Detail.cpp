/*
 * Fills the book's page for one item kind straight from the Item table, without an owned record.
 * The description shows the value the kind reaches at its maximum level, which MaxLevelValue works
 * out from the table's columns.
 */
#include "items/csPopup_ItemInfo_Book_Detail.h"

#include "core/base/csNumberText.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "engine/SceneObject.h"
#include "items/csItemRules.h"
#include "items/csPopup_ItemInfo.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemValue.h"

namespace {

std::string ItemColumn(const std::string& key, const char* column) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Item", key, column);
}

float Number(const std::string& text) {
    return csNumberText::ParseFloat(text).value_or(0.0f);
}

} // namespace

csPopup_ItemInfo_Book_Detail::csPopup_ItemInfo_Book_Detail() {
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

// Adds the gain once for each level above the first: a value of 10, a gain of 2 and a maximum
// level of 5 give 10 + 2 * 4 = 18. A maximum level that does not parse counts as 1, so the base
// value stands alone.
std::string csPopup_ItemInfo_Book_Detail::MaxLevelValue(const std::string& itemKey) {
    const float value = Number(ItemColumn(itemKey, "Value"));
    const std::string valueAdd = ItemColumn(itemKey, "ValueAdd");
    const float steps =
        static_cast<float>(csNumberText::ParseInt32Or(ItemColumn(itemKey, "MaxLevel"), 1) - 1);
    float perLevel = Number(valueAdd);
    if (csItemValue::HasRange(valueAdd)) {
        // A range has two bounds and the upper one is used; if they cannot be read, the gain is 0.
        const auto bounds = csItemRules::RangeBounds(valueAdd);
        perLevel = bounds ? bounds->second : 0.0f;
    }
    return csItemRules::ShownValue(value + perLevel * steps);
}

void csPopup_ItemInfo_Book_Detail::ShowItemDetail(const std::string& itemKey) {
    gameObject()->setActive(true);
    const std::string grade = ItemColumn(itemKey, "Class");
    if (auto* icon = mItemSprite.get()) icon->sprite = ItemColumn(itemKey, "Icon");
    if (auto* label = mItemClassLabel.get()) label->text = csETCUtill::ConverterClass(grade);
    if (auto* bg = mItemClassBg.get()) bg->sprite = "Item_Bg_" + grade;
    if (auto* label = mNameText.get()) label->text = LO::String(ItemColumn(itemKey, "Name"));
    if (auto* label = mDescText.get())
        label->text = csItemRules::Describe(LO::String(ItemColumn(itemKey, "Dec")), MaxLevelValue(itemKey));
    if (auto* label = mFromText.get()) label->text = LO::String(ItemColumn(itemKey, "GetMapName"));
}

void csPopup_ItemInfo_Book_Detail::ButtonActionClose() {
    gameObject()->setActive(false);
    auto* screen = mPopupController.get();
    // An empty mPid means the screen has no item to return to, so it closes along with the page.
    if (screen && screen->mPid.empty()) screen->CloseObject();
}
