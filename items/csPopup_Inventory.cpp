/*
 * Shows the stored items and the hero memories in two tabs and sells further item rows for gems.
 * RefreshItemList and RefreshMemoryKeyList copy what the stores hold into mItemInfoContainer and
 * mMemoryKeyList, and the recycled list views build rows through the factories set in
 * RegisterTemplate. Item positions index mItemInfoContainer, so it has to be refilled when the
 * stock changes; ShowPopup, a return to the screen and a row purchase all do so.
 */
#include "items/csPopup_Inventory.h"

#include "core/assets/csBGMManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "engine/Engine.h"
#include "engine/ListViews.h"
#include "items/csItemRules.h"
#include "items/csPopupInventory_MemoryTab.h"
#include "items/csPopup_Inventory_List.h"
#include "items/csPopup_Inventory_List_Cell.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csReward.h"

namespace {

using Cash = links::CashWallet;
using csRecordJson::Field;

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}
void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* target = label.get()) target->text = text;
}
// Reads the object's own active flag, so a tab counts as shown even while a parent above it is
// hidden.
bool Shown(const eng::Ref<eng::SceneObject>& object) {
    return object && object->activeSelf();
}

/// A row of the item list: seven places and the cover that sells the next row. The list view
/// names it after the row it shows.
eng::SceneObject* BuildItemRow(eng::Engine& e, eng::SceneObject* under,
                               const eng::Ref<csPopup_Inventory>& screen) {
    using namespace csTemplateParts;
    auto* object = e.createObject("Row", under);
    auto* row = object->addComponent<csPopup_Inventory_List>();
    // The row and its cells hold references back to the screen.
    row->mPopupController = screen;
    for (int k = 0; k < csPopup_Inventory_List::mPrivateCellCount; ++k) {
        auto* place = e.createObject("Place_" + std::to_string(k), object);
        auto* cell = place->addComponent<csPopup_Inventory_List_Cell>();
        cell->mPopupController = screen;
        cell->mPlace = k;
        place->addComponent<eng::Button>()->addBinding(cell, "ButtonActionShowInfoPopup");
        auto* content = Hidden(e, place, "Content");
        cell->mEnableBaseObject = content;
        cell->mItemIconImageBG = Image(e, content, "Bg");
        cell->mItemIconImage = Image(e, content, "Icon");
        cell->mGradeText = Label(e, content, "Grade");
        cell->mLevelText = Label(e, content, "Level");
        // The row keeps its cells in the order they are built, which is also the order of mPlace.
        row->mCellListContainer.emplace_back(cell, cell->liveness());
    }
    // Starts hidden, so a row counts as owned until its cover is turned on.
    auto* cover = Hidden(e, object, "Locked");
    row->mDisableBaseObject = cover;
    Button(e, cover, "Button_BuyRow", row, "ButtonActionBuyCell");
    row->mPriceText = Label(e, cover, "Price");
    Place(object, {0, 1}, {700, 90}, {90, 90}, {98, 0});
    return object;
}

} // namespace

csPopup_Inventory::csPopup_Inventory() {
    bind("ButtonActionTabLegacy", [this] { ButtonActionTabLegacy(); });
    bind("ButtonActionTabMemory", [this] { ButtonActionTabMemory(); });
    bind("ButtonActionEscape", [this] { ButtonActionEscape(); });
}

int csPopup_Inventory::RowsOwned() {
    // A counter below 1, an unset one included, still counts as one row, so there is always at
    // least one to use. The purchase and the title both go through this method for that reason.
    const auto rows = csCashItemInfoManager::GetInstance()->GetItemCount("HouseItemInventoryCount").ToInt64();
    return rows < 1 ? 1 : static_cast<int>(rows);
}

void csPopup_Inventory::ShowPopup(csPopupController* popups) {
    csPopupBase::ShowPopup(popups);
    Show(mLegacyTabBase, true);
    Show(mMemoryTabBase, false);
    RefreshItemList();
    // Set last, so an enable that comes before the first ShowPopup does not refresh the item list.
    mIsInited = true;
}

void csPopup_Inventory::RefreshItemList() {
    // Filled before the view is checked, so ShowInfoPopup works on current items even if there is
    // no list view.
    mItemInfoContainer = csItemInfoManager::GetInstance()->GetItemList(csItemInfoManager::ItemState_House);
    auto* list = mItemListView.get();
    if (!list) return;
    // The count never drops below mShownRowCount, which keeps the visible area filled. With 9 rows
    // owned and 5 shown, the larger of 5 and 10 gives 10 rows, the last one locked.
    const int owned = RowsOwned();
    // One locked row past the owned ones to buy; the view draws only the rows in sight.
    list->setRowCount(std::max(mShownRowCount, owned + 1));
    // The capacity covers owned rows only, not the locked one. At 7 items to a row, 12 items in 3
    // owned rows read as " ( 12/21 )".
    const std::string title = LO::UILabelString("Text_1_356") + " ( " +
                              std::to_string(mItemInfoContainer.size()) + "/" +
                              std::to_string(csItemRules::kInventoryRowSize * owned) + " )";
    SetText(mTitleText, title);
    SetText(mLegacyTitleText_LeagcyTab, title);
    SetText(mLegacyTitleText_MemoryTab, title);
}

void csPopup_Inventory::RefreshMemoryKeyList() {
    // Rebuilt from scratch, so a memory that has been used up drops out. The keys follow the order
    // of the hero table.
    mMemoryKeyList.clear();
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (const auto* heroes = csTableInfoManager::GetInstance()->GetTableDataContainer(
            csTableInfoManager::TABLEKEY_TableSoldier))
        for (const auto& key : heroes->Keys())
            if (wallet->GetItemCount("Memory_" + key) > BigAmount(0))
                mMemoryKeyList.push_back("Memory_" + key);
    // This memory is checked apart from the table's keys and goes to the end of the list, even
    // when the table could not be loaded.
    if (wallet->GetItemCount("Memory_Unknown") > BigAmount(0)) mMemoryKeyList.push_back("Memory_Unknown");
}

void csPopup_Inventory::SetMemoryScrollView() {
    auto* list = mMemoryScrollView.get();
    if (!list) return;
    const int n = static_cast<int>(mMemoryKeyList.size());
    // Rounds up to whole rows of seven, with at least one row: 0 and 7 keys give 1 row, 8 keys
    // give (8 - 1) / 7 + 1 = 2.
    list->setRowCount(std::max(n - 1, 0) / 7 + 1);
    // Asked for even when the row count stays the same, because the keys behind the rows may have
    // changed.
    list->refresh();
}

void csPopup_Inventory::ButtonActionTabLegacy() {
    // A tap on the open tab does nothing.
    if (Shown(mLegacyTabBase)) return;
    Show(mLegacyTabBase, true);
    Show(mMemoryTabBase, false);
}

void csPopup_Inventory::ButtonActionTabMemory() {
    if (Shown(mMemoryTabBase)) return;
    // The keys are gathered only when the tab is opened, and before the list is drawn from them.
    RefreshMemoryKeyList();
    Show(mMemoryTabBase, true);
    Show(mLegacyTabBase, false);
    SetMemoryScrollView();
}

void csPopup_Inventory::CustomOnEnable() {
    // Items may have been sold or changed in a popup opened from here, so returning to the screen
    // reads them again. The memory tab is refreshed as well, but only if it is the one showing.
    if (mIsInited) RefreshItemList();
    if (Shown(mMemoryTabBase)) {
        RefreshMemoryKeyList();
        SetMemoryScrollView();
    }
}

void csPopup_Inventory::RefreshCashState() {
    csPopupBase::RefreshCashState();
    // The base refreshes the common currencies; the chips are shown on this screen's own label.
    SetText(mMemoryChipText, csCashItemInfoManager::GetInstance()->GetItemCount("Memory_Chip").ToString());
}

void csPopup_Inventory::ButtonActionEscape() {
    CloseObject();
}

// The close button and the escape action both end up here. While the memory details are open, the
// first call only hides them and a second one closes the inventory.
void csPopup_Inventory::CloseObject() {
    if (Shown(mMemoryInfoPopup)) {
        Show(mMemoryInfoPopup, false);
        return;
    }
    csPopupBase::CloseObject();
}

void csPopup_Inventory::ButtonActionBuyCell() {
    auto* popups = GetPopupController();
    // Offline it stops; the network test tells why only in a battle scene.
    if (!csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    // The price depends on the rows owned now, so it is read before the counter is raised.
    const std::int64_t price = csItemRules::InventoryRowPrice(RowsOwned());
    auto* wallet = csCashItemInfoManager::GetInstance();
    // Having exactly the price is enough. The balance is tested before Pay, so a refusal changes
    // nothing.
    if (wallet->GetItemCount_Cash(Cash::CashStateType_GEM) < BigAmount(price)) {
        if (popups) popups->ShowToastMessage(LO::UILabelString("Text_1_127"), 2);
        return;
    }
    csReward::Of(Cash::CashStateType_GEM, BigAmount(price)).Pay();
    // The rows owned plus one, not the counter plus one: an unset counter counts as the first
    // row, and adding to it would only set it to 1, losing the row just paid for.
    wallet->SetItemCount("HouseItemInventoryCount", BigAmount(RowsOwned() + 1));
    // Drawn again at once, so the bought row opens up, the title shows the larger capacity and the
    // next locked row appears.
    RefreshItemList();
}

void csPopup_Inventory::ShowInfoPopup(int index) {
    // A tap on an empty place gives a position past the last item and is ignored. With 12 items,
    // positions 0 to 11 open the details.
    if (index < 0 || index >= static_cast<int>(mItemInfoContainer.size())) return;
    if (auto* popups = GetPopupController())
        popups->ShowPopup_ItemInfo(Field(*mItemInfoContainer[static_cast<std::size_t>(index)], "PID"), true);
}

// Builds the whole screen in code. The item tab starts visible and the memory tab and its details
// hidden, the same state ShowPopup sets for the tabs.
void csPopup_Inventory::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate(
        "Prefabs/popup_new/Popup_Inventory_New", [](eng::Engine& e, eng::SceneObject* parent) {
            using namespace csTemplateParts;
            auto* root = FillRoot(e, parent, "Popup_Inventory_New");
            auto* popup = root->addComponent<csPopup_Inventory>();
            popup->mTitleText = Label(e, root, "Title");
            popup->mGoldText = Label(e, root, "Gold");
            popup->mGemText = Label(e, root, "Gem");
            auto* tabs = e.createObject("Tabs", root);
            Button(e, tabs, "Button_TabLegacy", popup, "ButtonActionTabLegacy");
            Button(e, tabs, "Button_TabMemory", popup, "ButtonActionTabMemory");
            Button(e, tabs, "Button_Close", popup, "ButtonActionEscape");
            Place(tabs, {1, 1}, {600, 60}, {190, 50}, {200, 0});

            auto* legacy = e.createObject("LegacyTab", root);
            popup->mLegacyTabBase = legacy;
            popup->mLegacyTitleText_LeagcyTab = Label(e, legacy, "Title");
            auto* rows = e.createObject("Rows", legacy);
            popup->mItemListContainerObj = rows;
            auto* itemList = rows->addComponent<eng::RecycledListView>();
            itemList->rowHeight = csPopup_Inventory::kItemRowHeight;
            // The viewport is exactly mShownRowCount rows high, the same number RefreshItemList
            // uses as its minimum row count.
            itemList->viewportHeight =
                csPopup_Inventory::kItemRowHeight * static_cast<float>(popup->mShownRowCount);
            popup->mItemListView = eng::Ref<eng::RecycledListView>(itemList, itemList->liveness());
            eng::Ref<csPopup_Inventory> screen(popup);
            // The factory runs later, when the list needs a row, so it captures the screen by
            // checked reference. The engine is captured by plain reference and has to outlive the
            // list.
            itemList->setRowFactory(
                [&e, screen](eng::SceneObject* under) { return BuildItemRow(e, under, screen); });

            auto* memory = Hidden(e, root, "MemoryTab");
            popup->mMemoryTabBase = memory;
            popup->mLegacyTitleText_MemoryTab = Label(e, memory, "Title");
            popup->mMemoryChipText = Label(e, memory, "MemoryChip");
            auto* list = e.createObject("MemoryList", memory)->addComponent<eng::RecycledListView>();
            popup->mMemoryScrollView = eng::Ref<eng::RecycledListView>(list, list->liveness());
            auto* infoObject = Hidden(e, memory, "MemoryInfo");
            popup->mMemoryInfoPopup = infoObject;
            auto* info = infoObject->addComponent<csPopupInventory_MemoryInfo>();
            // The details panel gets a reference back to the screen, and the cells built below get
            // one to the panel, so a tap on a cell can reach the details.
            info->mInventory = popup;
            info->mIcon = Image(e, infoObject, "Icon");
            info->mHeroPortrait = Image(e, infoObject, "HeroPortrait");
            info->mNameLabel = Label(e, infoObject, "Name");
            info->mDescLabel = Label(e, infoObject, "Desc");
            auto* crash = Button(e, infoObject, "Button_Crash", info, "ButtonActionCrash");
            KeyLabel(e, crash->gameObject(), "Label", "Memory_Break");
            auto* carve = Button(e, infoObject, "Button_Carving", info, "ButtonActionCarving");
            KeyLabel(e, carve->gameObject(), "Label", "Memory_Carve");
            info->mCarvingButton = carve->gameObject();
            auto* unseal = Button(e, infoObject, "Button_Unseal", info, "ButtonActionUnseal");
            KeyLabel(e, unseal->gameObject(), "Label", "Memory_Unseal");
            info->mUnsealButton = unseal->gameObject();
            eng::Ref<csPopup_Inventory> owner(popup);
            eng::Ref<csPopupInventory_MemoryInfo> detail(info);
            list->setRowFactory([&e, owner, detail](eng::SceneObject* under) {
                auto* rowObject = e.createObject("MemoryRow", under);
                auto* row = rowObject->addComponent<csPopupInventory_MemoryTab_Row>();
                row->mInventory = owner;
                // SetMemoryScrollView counts seven keys to a row, so this constant has to stay
                // equal to that number or keys would be skipped or rows left over.
                for (int i = 0; i < csItemRules::kInventoryRowSize; ++i) {
                    auto* cellObject = e.createObject("Memory_" + std::to_string(i), rowObject);
                    auto* cell = cellObject->addComponent<csPopupInventory_MemoryTab_Item>();
                    cell->mMemoryInfo = detail;
                    cell->mIcon = Image(e, cellObject, "Icon");
                    cell->mHeroPortrait = Image(e, cellObject, "HeroPortrait");
                    cell->mCountLabel = Label(e, cellObject, "Count");
                    // The cell's button reads as the memory it shows.
                    auto* show = Button(e, cellObject, "Button_Show", cell, "ShowMemoryInfo");
                    cell->mNameLabel = Label(e, show->gameObject(), "Name");
                    // Cells are added from left to right, so a cell's position in mItems is its
                    // column.
                    row->mItems.emplace_back(cell);
                }
                Place(rowObject, {0, 1}, {7 * 110, 110}, {100, 100}, {110, 0});
                return rowObject;
            });
            return root;
        });
}
