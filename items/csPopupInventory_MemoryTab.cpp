/*
 * Fills the inventory's memory cells and the memory detail panel from table rows and the counts
 * held in the cash item manager. A list row turns its index into a slice of the inventory's key
 * list and gives its cells one key apiece; a pressed cell passes its key on to the detail panel.
 * The panel's buttons then open the break, carving or unseal popup through the inventory's popup
 * controller. Cell and panel share the lookups in csMemoryView.
 */
#include "items/csPopupInventory_MemoryTab.h"

#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "items/csMemoryRules.h"
#include "items/csPopup_Inventory.h"
#include "state/playerdata/csCashItemInfoManager.h"

namespace {

void SetText(const eng::Ref<eng::Label>& ref, const std::string& text) {
    if (auto* label = ref.get()) label->text = text;
}
void SetSprite(const eng::Ref<eng::Image>& ref, const std::string& sprite) {
    if (auto* image = ref.get()) image->sprite = sprite;
}
void Show(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (auto* object = ref.get()) object->setActive(active);
}
// Serves references to components by switching the object they sit on. A reference to a scene
// object matches the plain overload above, which C++ prefers to a template on an equal match.
template <class T> void Show(const eng::Ref<T>& ref, bool active) {
    if (auto* target = ref.get()) target->gameObject()->setActive(active);
}

// A missing row or column reads as empty text, so lookups can be chained without a test at every
// step.
std::string Cell(const csTableRow* row, const char* column) {
    const std::string* cell = row ? row->Find(column) : nullptr;
    return cell ? *cell : std::string();
}

const csTableRow* SoldierRow(const std::string& heroKey) {
    return csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier,
                                                           heroKey);
}

BigAmount Count(const std::string& key) {
    return csCashItemInfoManager::GetInstance()->GetItemCount(key);
}

} // namespace

namespace csMemoryView {

const csTableRow* ItemRow(const std::string& memoryKey) {
    std::string itemKey = "Memory_Unknown";
    if (memoryKey != "Memory_Unknown") {
        const csTableRow* hero = SoldierRow(csMemoryRules::HeroKeyOf(memoryKey));
        if (!hero) return nullptr;
        // The item row depends on the hero's class, not on the hero: a "Hero_03" of class "A"
        // leads to "Memory_Hero_A".
        itemKey = "Memory_Hero_" + Cell(hero, "Class");
    }
    return csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Expend_Item, itemKey);
}

std::string HeroText(const std::string& format, const std::string& heroKey) {
    std::string text = LO::String(format);
    const std::string name = LO::String(Cell(SoldierRow(heroKey), "Name"));
    // Replaces the first "{0}"; a text without one stays as it is.
    if (auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, name);
    return text;
}

} // namespace csMemoryView

// ---- Cells and rows ----

csPopupInventory_MemoryTab_Item::csPopupInventory_MemoryTab_Item() {
    bind("ShowMemoryInfo", [this] { ShowMemoryInfo(); });
}

void csPopupInventory_MemoryTab_Item::SetInfo(const std::string& memoryKey) {
    mMemoryKey = memoryKey;
    if (memoryKey.empty()) {
        gameObject()->setActive(false);
        return;
    }
    // Activation comes before the refresh because RefreshUI may hide the cell again when its key
    // has no item row.
    gameObject()->setActive(true);
    RefreshUI();
}

void csPopupInventory_MemoryTab_Item::RefreshUI() {
    const csTableRow* item = csMemoryView::ItemRow(mMemoryKey);
    SetText(mCountLabel, "x" + Count(mMemoryKey).ToString());
    if (mMemoryKey == "Memory_Unknown") {
        SetText(mNameLabel, LO::String(Cell(item, "Name")));
        SetSprite(mIcon, Cell(item, "Icon_Image"));
        Show(mHeroPortrait, false);
        return;
    }
    // The sealed memory has returned by now, so this hides a cell whose hero or item row is
    // missing.
    if (!item) {
        gameObject()->setActive(false);
        return;
    }
    const std::string heroKey = csMemoryRules::HeroKeyOf(mMemoryKey);
    SetText(mNameLabel, csMemoryView::HeroText(Cell(item, "Name"), heroKey));
    Show(mHeroPortrait, true);
    SetSprite(mHeroPortrait, Cell(SoldierRow(heroKey), "User_Icon"));
    SetSprite(mIcon, Cell(item, "Icon_Image"));
}

void csPopupInventory_MemoryTab_Item::ShowMemoryInfo() {
    if (auto* info = mMemoryInfo.get()) info->ShowMemoryInfoPopup(mMemoryKey);
}

void csPopupInventory_MemoryTab_Row::Reload(const std::vector<std::string>& keys, int rowIndex) {
    const std::size_t n = mItems.size();
    // The row width is the number of cells bound: with 7 cells, row 2 starts at key 14. With 16
    // keys it shows keys 14 and 15, and its other five cells get an empty key and hide.
    const std::size_t first = static_cast<std::size_t>(rowIndex) * n;
    if (first >= keys.size()) {
        gameObject()->setActive(false);
        return;
    }
    gameObject()->setActive(true);
    for (std::size_t i = 0; i < n; ++i)
        if (auto* item = mItems[i].get())
            item->SetInfo(first + i < keys.size() ? keys[first + i] : std::string());
}

void csPopupInventory_MemoryTab_Row::onRowRefresh(int index) {
    if (auto* inventory = mInventory.get()) Reload(inventory->GetMemoryKeyList(), index);
}

// ---- The detail ----

csPopupInventory_MemoryInfo::csPopupInventory_MemoryInfo() {
    bind("ButtonActionCrash", [this] { ButtonActionCrash(); });
    bind("ButtonActionCarving", [this] { ButtonActionCarving(); });
    bind("ButtonActionUnseal", [this] { ButtonActionUnseal(); });
}

void csPopupInventory_MemoryInfo::ShowMemoryInfoPopup(const std::string& memoryKey) {
    // The key is stored before the panel is activated because onEnable tests it; an earlier key
    // with no memories left could otherwise hide the panel.
    mMemoryKey = memoryKey;
    gameObject()->setActive(true);
    RefreshUI();
}

void csPopupInventory_MemoryInfo::onEnable() {
    // An empty key means that no memory has been chosen yet, so there is no count to judge.
    if (!mMemoryKey.empty() && Count(mMemoryKey) <= BigAmount(0)) gameObject()->setActive(false);
}

void csPopupInventory_MemoryInfo::RefreshUI() {
    const csTableRow* item = csMemoryView::ItemRow(mMemoryKey);
    SetSprite(mIcon, Cell(item, "Icon_Image"));
    if (mMemoryKey == "Memory_Unknown") {
        Show(mHeroPortrait, false);
        SetText(mNameLabel, LO::String(Cell(item, "Name")));
        SetText(mDescLabel, LO::String(Cell(item, "Desc")));
        Show(mCarvingButton, false);
        Show(mUnsealButton, true);
        return;
    }
    const std::string heroKey = csMemoryRules::HeroKeyOf(mMemoryKey);
    // The panel is reused for both kinds of memory, so this branch sets again what the sealed
    // branch switched, the portrait and both buttons.
    Show(mCarvingButton, true);
    Show(mUnsealButton, false);
    Show(mHeroPortrait, true);
    SetSprite(mHeroPortrait, Cell(SoldierRow(heroKey), "User_Icon"));
    SetText(mNameLabel, csMemoryView::HeroText(Cell(item, "Name"), heroKey));
    SetText(mDescLabel, csMemoryView::HeroText(Cell(item, "Desc"), heroKey));
}

void csPopupInventory_MemoryInfo::ButtonActionCrash() {
    auto* inventory = mInventory.get();
    // Without an inventory or a controller the press does nothing.
    if (auto* popups = inventory ? inventory->GetPopupController() : nullptr)
        popups->ShowPopupMemoryDisassemble(mMemoryKey);
}

void csPopupInventory_MemoryInfo::ButtonActionCarving() {
    // The sealed memory names no hero, so there would be no key to hand to the carving popup.
    if (mMemoryKey == "Memory_Unknown") return;
    auto* inventory = mInventory.get();
    if (auto* popups = inventory ? inventory->GetPopupController() : nullptr)
        popups->ShowPopupCarving(csMemoryRules::HeroKeyOf(mMemoryKey));
}

void csPopupInventory_MemoryInfo::ButtonActionUnseal() {
    auto* inventory = mInventory.get();
    if (auto* popups = inventory ? inventory->GetPopupController() : nullptr) popups->ShowPopupUnseal();
}
