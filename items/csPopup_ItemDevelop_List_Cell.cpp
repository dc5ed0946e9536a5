/*
 * Draws one upgradable item of the current tab and buys its next level. The list row hands
 * RefreshItemInfo a position in the screen's key list; the cell keeps it in mCurrentIndex, and the
 * button handlers turn it back into a key through Key(). Levels live in wallet counters, not in
 * the cell: an upgrade checks table data and balance, pays, raises the counters and calls
 * RefreshItemInfo to read them back.
 */
#include "items/csPopup_ItemDevelop_List_Cell.h"

#include <cmath>

#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "core/popups/csTemplateParts.h"
#include "core/screen/csAnimationReceiver.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "items/csItemRules.h"
#include "items/csPopup_ItemDevelop.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csMapProgress.h"
#include "state/stores/csReward.h"

namespace {

using Cash = links::CashWallet;

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}
void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* target = label.get()) target->text = text;
}

csCashItemInfoManager& Wallet() {
    return *csCashItemInfoManager::GetInstance();
}

int Counter(const std::string& key) {
    return static_cast<int>(Wallet().GetItemCount(key).ToInt64());
}

std::string StageColumn(const std::string& stageKey, const char* column) {
    return csTableInfoManager::GetInstance()
        ->GetTableData(csTableInfoManager::TABLEKEY_StageLevel, stageKey, column)
        .value_or("");
}

/// "a_b" of the older stage code opens the row when "Map_a_b_State" is "Y".
bool OlderMapOpen(const std::string& code) {
    return !code.empty() && csPlayerSecure::GetInstance()->GetString("Map_" + code + "_State") == "Y";
}

// The table writes the word NULL where a value has no unit; anything else, such as "%", is put
// after the number as it stands.
std::string Unit(const std::string& valuePer) {
    return valuePer == "NULL" ? std::string() : valuePer;
}

} // namespace

csPopup_ItemDevelop_List_Cell::csPopup_ItemDevelop_List_Cell() {
    bind("ButtonActionUpgrade", [this] { ButtonActionUpgrade(); });
    bind("ButtonAction_OpenInfo", [this] { ButtonAction_OpenInfo(); });
}

// Also serves as the test for a grade row: callers treat nullptr as an ordinary item, and a grade
// becomes part of a counter name, so Item_15 leads to Class_A_MaxLevelPlus.
const char* csPopup_ItemDevelop_List_Cell::GradeOf(const std::string& key) {
    if (key == "Item_07") return "C";
    if (key == "Item_08") return "B";
    if (key == "Item_15") return "A";
    if (key == "Item_19") return "S";
    if (key == "Item_20") return "SS";
    return nullptr;
}

int csPopup_ItemDevelop_List_Cell::ShownLevel(const std::string& key) {
    if (const char* grade = GradeOf(key)) return Counter(std::string("Class_") + grade + "_MaxLevelPlus");
    return Counter(key + "_Level");
}

// Looks the index up in the tab that is current now. The result is empty without a screen, for a
// hidden cell (-1) or when the index is past the end of the list, and both button handlers stop on
// it.
std::string csPopup_ItemDevelop_List_Cell::Key() const {
    auto* screen = mPopupController.get();
    if (!screen || mCurrentIndex < 0) return {};
    const auto& keys = screen->GetKeyContainer(screen->mCurrentTabType);
    return mCurrentIndex < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(mCurrentIndex)] : "";
}

void csPopup_ItemDevelop_List_Cell::DisableItem() {
    Show(mLockBaseObj, true);
}

void csPopup_ItemDevelop_List_Cell::RefreshItemInfo(int index) {
    auto* screen = mPopupController.get();
    if (!screen) return;
    const auto& keys = screen->GetKeyContainer(screen->mCurrentTabType);
    const bool shown = index >= 0 && index < static_cast<int>(keys.size());
    gameObject()->setActive(shown);
    // With 5 keys, the third row asks for indexes 4 and 5: its second cell hides and keeps -1, so
    // Key() finds nothing for it.
    mCurrentIndex = shown ? index : -1;
    if (!shown) return;
    const std::string key = keys[static_cast<std::size_t>(index)];
    gameObject()->setName(key);
    const csTableRow row = csGameInfoController::GetInstance()->GetItemXmlInfo(screen->Kind(), key);
    auto cell = [&row](const char* column) { return csRecordJson::Field(row, column); };
    const std::string stage = cell("StageNew");
    // Either stage code is enough to open the item: it stays locked while StageNew is not cleared
    // and the older Stage flag is not "Y".
    if (!csMapProgress::IsStageClear(stage) && !OlderMapOpen(cell("Stage"))) {
        DisableItem();
        SetText(mLockDesc, LO::String(cell("Dec")));
        SetText(mOpenStage, "Stage " + LO::String(StageColumn(stage, "SubName")));
        return;
    }
    Show(mLockBaseObj, false);
    if (auto* icon = mItemSprite.get()) icon->sprite = cell("Icon");
    const int level = ShownLevel(key);
    // An unreadable MaxLevel counts as 0 here, which makes even level 0 show MAX.
    const int maxLevel = csNumberText::ParseInt32Or(cell("MaxLevel"), 0);
    const std::string type = cell("ValueType");
    const std::string unit = Unit(cell("ValuePer"));
    std::string now, next;
    if (key == "Item_01") {
        const int value = csNumberText::ParseInt32Or(cell("Value"), 0);
        const int add = csNumberText::ParseInt32Or(cell("Value_Add"), 0);
        // This item has its Value already at level 0. With Value 100, Value_Add 50 and MaxLevel
        // 10, level 0 shows 100 > 150, level 3 shows 250 > 300, and level 10 shows 600 on both
        // sides.
        const int c = level == 0 ? value : value + add * level;
        const int x = level == 0 ? value + add : (level == maxLevel ? c : value + add * (level + 1));
        now = std::to_string(c);
        next = std::to_string(x);
    } else if (GradeOf(key)) {
        now = std::to_string(level);
        next = std::to_string(level + 1);
    } else if (type == "Int" || type == "Float") {
        // Here level 0 is worth nothing and level 1 gives plain Value. With Value 10 and Value_Add
        // 5, level 0 shows 0 > 10, level 3 shows 20 > 25, and the top level repeats its own value.
        const bool top = std::to_string(level) == cell("MaxLevel");
        // Item_06 improves downwards: Value 60 with Value_Add 5 gives 50 at level 3 and 45 at
        // level 4.
        const float sign = key == "Item_06" ? -1.0f : 1.0f;
        if (type == "Int") {
            const int value = csNumberText::ParseInt32Or(cell("Value"), 0);
            const int add = static_cast<int>(sign) * csNumberText::ParseInt32Or(cell("Value_Add"), 0);
            const int c = level == 0 ? 0 : value + add * (level - 1);
            const int x = level == 0 ? value : (top ? c : value + add * level);
            now = std::to_string(c);
            next = std::to_string(x);
        } else {
            const float value = csNumberText::ParseFloat(cell("Value")).value_or(0.0f);
            const float add = sign * csNumberText::ParseFloat(cell("Value_Add")).value_or(0.0f);
            const float c = level == 0 ? 0.0f : value + add * static_cast<float>(level - 1);
            const float x = level == 0 ? value : (top ? c : value + add * static_cast<float>(level));
            now = csItemRules::FloatText(c);
            next = csItemRules::FloatText(x);
        }
    }
    SetText(mItemLevel, "Lv." + std::to_string(level));
    SetText(mItemLevelLimitInfo, std::to_string(level) + "/" + cell("MaxLevel"));
    // Item_01 and the grade rows pass this test too: their values reach the labels only if
    // ValueType is Int or Float.
    if (type == "Int" || type == "Float") {
        SetText(mItemDesc, "<Color=#322B22FF>" + LO::String(cell("Dec")) + "</Color>");
        SetText(mItemDescValue,
                "<Color=#322B22FF>" + now + unit + " > </Color><Color=#FF5028FF>" + next + unit + "</Color>");
    }
    const std::string priceType = cell("PriceType");
    const auto base = csNumberText::ParseInt64(cell("UpgradePrice"));
    if (base) SetText(mItemPrice, std::to_string(csItemRules::DevelopPrice(priceType, *base, level)));
    if (auto* icon = mItemPriceType.get()) {
        if (priceType == "Gold") icon->sprite = "Ui_Icon_Gold";
        if (priceType == "Honor") icon->sprite = "Ui_Icon_Badge";
        if (priceType == "Gem") icon->sprite = "Ui_Icon_Dia";
    }
    // Must come after the price is written, because it replaces that text at the top level.
    if (level >= maxLevel) SetText(mItemPrice, "MAX");
}

// The refusals come before the first change: missing table data, too small a balance, then the top
// level. The price is worked out again from the table, not taken from the label.
void csPopup_ItemDevelop_List_Cell::ButtonActionUpgrade() {
    const std::string key = Key();
    auto* screen = mPopupController.get();
    if (key.empty() || !screen) return;
    const csTableRow row = csGameInfoController::GetInstance()->GetItemXmlInfo(screen->Kind(), key);
    auto cell = [&row](const char* column) { return csRecordJson::Field(row, column); };
    const auto base = csNumberText::ParseInt64(cell("UpgradePrice"));
    const auto maxLevel = csNumberText::ParseInt32(cell("MaxLevel"));
    if (!base || !maxLevel) {
        Debug::LogError("The game item " + key + " has no price or maximum level: it is not developed");
        return;
    }
    const int level = Counter(key + "_Level");
    const std::string priceType = cell("PriceType");
    const std::int64_t price = csItemRules::DevelopPrice(priceType, *base, level);
    const auto kind = csCashItemInfoManager::UtillConvertCash(priceType);
    auto* popups = screen->GetPopupController();
    auto toast = [popups](const char* text) {
        if (popups) popups->ShowToastMessage(LO::UILabelString(text), 2);
    };
    // The balance is tested before the maximum, so a player short of gold at the top level is told
    // about the gold.
    if (Wallet().GetItemCount_Cash(kind) < BigAmount(price)) {
        if (priceType == "Gold") toast("Text_1_121");
        if (priceType == "Gem") toast("Text_1_127");
        return;
    }
    if (level >= *maxLevel) return toast("Text_1_129");
    csBGMManager::PlayEffect("Sound_0_11_hero_add");
    if (auto* icon = mItemSprite.get())
        if (auto* effect = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
                "Ui_LevelUp", screen->gameObject(), "ui_new")) {
            effect->setPosition(icon->gameObject()->position());
        }
    csReward::Of(kind, BigAmount(price)).Pay();
    // These come on top of the "_Level" counter raised below: a grade row also raises its class
    // counter, which is the one the cell shows, while Item_06 and Item_17 set a flag that further
    // levels merely set again.
    if (const char* grade = GradeOf(key)) {
        Wallet().AddItemCount(std::string("Class_") + grade + "_MaxLevelPlus", BigAmount(1));
    } else if (key == "Item_06") {
        csPlayerSecure::GetInstance()->SetString("GetGoldAutoState", "Y");
    } else if (key == "Item_17") {
        csPlayerSecure::GetInstance()->SetString("GetBoxAutoState", "Y");
    }
    Wallet().AddItemCount(key + "_Level", BigAmount(1));
    // For these items the bag is refreshed after the counter has gone up and before the gold
    // labels redraw; keep that order.
    if (key == "Item_01" || key == "Item_11" || key == "Item_21") {
        csGameInfoController::GetInstance()->RefreshMaxGoldBag();
        // The gold labels show the bag's capacity: they redraw once it is known.
        Wallet().DelayCashRefresh(0, Cash::CashStateType_GOLD);
    }
    RefreshItemInfo(mCurrentIndex);
}

// Names the map of the StageNew stage in a toast; the older Stage code plays no part in the text.
void csPopup_ItemDevelop_List_Cell::ButtonAction_OpenInfo() {
    const std::string key = Key();
    auto* screen = mPopupController.get();
    if (key.empty() || !screen) return;
    const std::string stage =
        csGameInfoController::GetInstance()->GetItemXmlInfo(screen->Kind(), key, "StageNew");
    if (auto* popups = screen->GetPopupController())
        popups->ShowToastMessage(
            LO::String(StageColumn(stage, "MapName")) + " " + LO::UILabelString("Text_1_262"), 2);
}
