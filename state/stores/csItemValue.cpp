/*
 * Works out an item's strength from the table row of its `Key` and the growth held in the record,
 * letting the text of "ValueAdd" choose which kind of growth counts.
 */
#include "state/stores/csItemValue.h"

#include "core/base/csNumberText.h"
#include "state/stores/csGameInfoController.h"

namespace {

float Number(const std::string& text) {
    return csNumberText::ParseFloat(text).value_or(0.0f);
}

} // namespace

bool csItemValue::HasRange(const std::string& valueAdd) {
    return valueAdd.find('-') != std::string::npos;
}

float csItemValue::Total(csRecord& item) {
    auto* info = csGameInfoController::GetInstance();
    const std::string key = csRecordJson::Field(item, "Key");
    const csTableRow row = info->GetItemXmlInfo("Item", key);
    const std::string* value = row.Find("Value");
    const std::string* valueAdd = row.Find("ValueAdd");
    float v = value ? Number(*value) : 0.0f;
    if (valueAdd && HasRange(*valueAdd)) {
        std::string* upgrade = item.Find("UpgradeValue");
        // The caller's record itself is changed here, and looked up again because the first search
        // gave no pointer.
        if (!upgrade) {
            item.Set("UpgradeValue", "0");
            upgrade = item.Find("UpgradeValue");
        }
        v += Number(*upgrade);
        return v;
    }
    const int level = csRecordJson::ParseInt(csRecordJson::Field(item, "Level"));
    // With "Value" 10, "ValueAdd" 2.5 and level 4, this gives 10 + 2.5 * 3 = 17.5.
    if (level > 1 && valueAdd) v += Number(*valueAdd) * static_cast<float>(level - 1);
    return v;
}
