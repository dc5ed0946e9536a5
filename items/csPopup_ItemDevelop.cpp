/*
 * Shows two upgrade lists, "GameItem" and "GameItem_2", behind two tabs that share one recycled
 * list view. ShowPopup reads the keys of both tables once per opening, and mCurrentTabType then
 * decides which list counts. Switching tabs changes that field and the marks first and reloads the
 * list last, because SetScrollView sizes the list from the current tab. RegisterTemplate builds
 * the window and the factory that makes the rows, whose cells refer back to this popup.
 */
#include "items/csPopup_ItemDevelop.h"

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
#include "items/csPopup_ItemDevelop_List.h"
#include "items/csPopup_ItemDevelop_List_Cell.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csMapProgress.h"

namespace {

using Cash = links::CashWallet;

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}
} // namespace

csPopup_ItemDevelop::csPopup_ItemDevelop() {
    bind("ButtonActionUpgrade_1", [this] { ButtonActionUpgrade_1(); });
    bind("ButtonActionUpgrade_2", [this] { ButtonActionUpgrade_2(); });
    bind("ButtonActionEscape", [this] { ButtonActionEscape(); });
}

void csPopup_ItemDevelop::ShowPopup(csPopupController* popups) {
    csPopupBase::ShowPopup(popups);
    auto* info = csGameInfoController::GetInstance();
    const csTableRows normal = info->GetItemXmlInfo("GameItem");
    const csTableRows special = info->GetItemXmlInfo("GameItem_2");
    mNormalInfoContainer = normal.Keys();
    mSpecailInfoContainer = special.Keys();
    // Each opening starts on the first tab. When that tab is already current the marks are left
    // alone, since the template builds the first one shown and the second hidden.
    if (mCurrentTabType != TabType_1) {
        mCurrentTabType = TabType_1;
        Show(mTap_1_Obj, true);
        Show(mTap_2_Obj, false);
    }
    // Runs even when the tab did not change, because the keys have just been read again.
    SetScrollView();
}

const std::vector<std::string>& csPopup_ItemDevelop::GetKeyContainer(TabType tab) const {
    // Must choose by the same test as Kind, or the keys of one table would be looked up in the
    // other. Any value but TabType_1 means the second table.
    return tab == TabType_1 ? mNormalInfoContainer : mSpecailInfoContainer;
}

const char* csPopup_ItemDevelop::Kind() const {
    return mCurrentTabType == TabType_1 ? "GameItem" : "GameItem_2";
}

void csPopup_ItemDevelop::SetScrollView() {
    auto* list = mScrollView.get();
    if (!list) return;
    const int n = static_cast<int>(GetKeyContainer(mCurrentTabType).size());
    // Two keys share a row, rounded up: 7 keys give 4 rows with one place left over in the last, 6
    // give 3, and none gives 0. The 2 has to agree with the number of cells the row factory makes.
    list->setRowCount((n + 1) / 2);
    // The refresh is needed besides the count: two tabs with equally many rows still hold
    // different keys.
    list->refresh();
}

void csPopup_ItemDevelop::SwitchTab(TabType tab) {
    // Pressing the open tab again does nothing, so the list is not reloaded.
    if (mCurrentTabType == tab) return;
    mCurrentTabType = tab;
    Show(mTap_1_Obj, tab == TabType_1);
    Show(mTap_2_Obj, tab == TabType_2);
    SetScrollView();
}

void csPopup_ItemDevelop::ButtonActionUpgrade_1() {
    SwitchTab(TabType_1);
}

void csPopup_ItemDevelop::ButtonActionUpgrade_2() {
    SwitchTab(TabType_2);
}

void csPopup_ItemDevelop::ButtonActionEscape() {
    CloseObject();
}

void csPopup_ItemDevelop::RegisterTemplate(eng::Engine& engine) {
    // Registered only if absent, so a template already present under this name is kept.
    if (!engine.hasTemplate("Prefabs/ui_new/Ui_LevelUp"))
        engine.registerTemplate("Prefabs/ui_new/Ui_LevelUp", [](eng::Engine& e, eng::SceneObject* parent) {
            auto* effect = e.createObject("Ui_LevelUp", parent);
            effect->addComponent<csTimeDestroyer>()->mDuration = 1;
            return effect;
        });
    engine.registerTemplate(
        "Prefabs/popup_new/Popup_ItemDevelop", [](eng::Engine& e, eng::SceneObject* parent) {
            using namespace csTemplateParts;
            auto* root = FillRoot(e, parent, "Popup_ItemDevelop");
            auto* popup = root->addComponent<csPopup_ItemDevelop>();
            // The row factory keeps this reference beyond the building of the window, so it holds
            // a liveness reference instead of the bare pointer.
            eng::Ref<csPopup_ItemDevelop> self(popup, popup->liveness());
            popup->mGoldText = Label(e, root, "Gold");
            popup->mBadgeText = Label(e, root, "Badge");
            popup->mGemText = Label(e, root, "Gem");
            auto* tabs = e.createObject("Tabs", root);
            auto* first = Button(e, tabs, "Button_Tab_1", popup, "ButtonActionUpgrade_1");
            // The marks match the first tab: this one is visible, the other is created hidden.
            popup->mTap_1_Obj = e.createObject("Mark", first->gameObject());
            auto* second = Button(e, tabs, "Button_Tab_2", popup, "ButtonActionUpgrade_2");
            popup->mTap_2_Obj = Hidden(e, second->gameObject(), "Mark");
            Button(e, tabs, "Button_Close", popup, "ButtonActionEscape");
            Place(tabs, {1, 1}, {600, 60}, {190, 50}, {200, 0});
            auto* list = e.createObject("List", root)->addComponent<eng::RecycledListView>();
            list->rowHeight = 160;
            // At 160 a row, a height of 640 shows four rows at once.
            list->viewportHeight = 640;
            // The engine is captured by reference and must outlive the list, which can call this
            // factory after the template function has returned.
            list->setRowFactory([&e, self](eng::SceneObject* under) {
                auto* object = e.createObject("Row", under);
                auto* row = object->addComponent<csPopup_ItemDevelop_List>();
                row->mPopupController = self;
                for (int k = 0; k < csPopup_ItemDevelop_List::mPrivateCellCount; ++k) {
                    auto* place = e.createObject("Cell_" + std::to_string(k), object);
                    auto* cell = place->addComponent<csPopup_ItemDevelop_List_Cell>();
                    cell->mPopupController = self;
                    cell->mItemSprite = Image(e, place, "Icon");
                    cell->mItemLevel = Label(e, place, "Level");
                    cell->mItemLevelLimitInfo = Label(e, place, "Limit");
                    cell->mItemDesc = Label(e, place, "Desc");
                    cell->mItemDescValue = Label(e, place, "Value");
                    // The button is bound to the cell, not the popup, so a press reaches the very
                    // entry it belongs to.
                    auto* develop = Button(e, place, "Button_Upgrade", cell, "ButtonActionUpgrade");
                    cell->mItemPrice = Label(e, develop->gameObject(), "Price");
                    cell->mItemPriceType = Image(e, develop->gameObject(), "PriceIcon");
                    // The lock panel starts hidden and carries its own texts and info button,
                    // which appear and vanish with it.
                    auto* lock = Hidden(e, place, "Lock");
                    cell->mLockBaseObj = lock;
                    cell->mLockDesc = Label(e, lock, "Desc");
                    cell->mOpenStage = Label(e, lock, "Stage");
                    Button(e, lock, "Button_OpenInfo", cell, "ButtonAction_OpenInfo");
                    // Cells are added in the order of k, so a cell's position in the container is
                    // also its place in the row.
                    row->mCellListContainer.emplace_back(cell, cell->liveness());
                }
                Place(object, {0, 1}, {1000, 150}, {480, 150}, {500, 0});
                return object;
            });
            // Until this is set SetScrollView returns without doing anything, so the list must be
            // linked before the popup is shown.
            popup->mScrollView = eng::Ref<eng::RecycledListView>(list, list->liveness());
            return root;
        });
}
