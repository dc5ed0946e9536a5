/*
 * Lays held chests, battle items, empty slots and the locked slot out along one row of buttons.
 * Enabling, starting and both change notices end in `RefreshList`, which reads the stores afresh
 * and redraws the whole row, so no slot is patched on its own. Each button receives its index
 * within its source list as well as its position in the row. `OpenChestAtOnce` goes the other way,
 * from a position in the row back to the button there.
 */
#include "battle/hud/csItemButtonController.h"

#include "battle/flow/csBattleSceneController.h"
#include "battle/hud/csBottomBarCounts.h"
#include "battle/hud/csBottomTapController.h"
#include "battle/hud/csHeroItemButton.h"
#include "core/popups/csPopupController.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"

csItemButtonController::csItemButtonController() {
    bind("ButtonActionAddBox", [this] { ButtonActionAddBox(); });
}

void csItemButtonController::onEnable() {
    // Enabling before `start` has run does nothing; `start` sets the flag and calls this method
    // itself, so the first drawing still takes place.
    if (!mStarted) return;
    if (auto* view = mScrollView.get()) view->setHorizontalNormalizedPosition(0);
    RefreshList();
}

void csItemButtonController::start() {
    mStarted = true;
    onEnable();
    eng::Ref<csItemButtonController> self(this);
    // Both callbacks hold a `Ref` and test it on each notice rather than relying on a bare `this`.
    mChestsHeard = links::ChestListChanged::Listen([self](const std::string&) {
        if (auto* bar = self.get()) bar->RefreshList();
    });
    mItemsHeard = links::InventoryChanged::Listen([self] {
        if (auto* bar = self.get()) bar->RefreshList();
    });
}

void csItemButtonController::onDestroy() {
    mChestsHeard.Reset();
    mItemsHeard.Reset();
}

void csItemButtonController::RefreshAddBoxCount() {
    if (auto* label = mAddBoxCount.get()) label->text = csBottomBarCounts::StorageText();
}

void csItemButtonController::RefreshList() {
    RefreshAddBoxCount();
    if (auto* tabs = mTapController.get()) tabs->ItemCount();
    const auto items =
        csItemInfoManager::GetInstance()->GetItemList(csItemInfoManager::ItemState_Battle, true);
    const auto chests = csGameInfoController::GetInstance()->GetItemTypeList("Box");
    const int open = csBottomBarCounts::StoredCount("OpenHeroItemButtonSlotCount");
    const int slots = static_cast<int>(mListButton.size());
    // Out-of-range positions give null, so entries beyond the last button are still counted in `k`
    // but drawn nowhere.
    auto slot = [this](int i) -> csHeroItemButton* {
        if (i < 0 || i >= static_cast<int>(mListButton.size())) return nullptr;
        return mListButton[static_cast<std::size_t>(i)].get();
    };
    auto show = [](csHeroItemButton* button, bool shown) {
        if (button) button->gameObject()->setActive(shown);
    };
    // `k` runs on through all three loops. With 2 chests, 3 items and 8 unlocked slots, the chests
    // take 0-1, the items 2-4, the empty slots 5-7 and the locked slot 8.
    int k = 0;
    for (std::size_t i = 0; i < chests.size(); ++i, ++k) {
        auto* button = slot(k);
        show(button, true);
        if (button) button->SetInfo(static_cast<int>(i), k, chests[i].get(), "Box");
    }
    for (std::size_t j = 0; j < items.size(); ++j, ++k) {
        auto* button = slot(k);
        show(button, true);
        if (button) button->SetInfo(static_cast<int>(j), k, items[j], "Item");
    }
    // Runs zero times when chests and items already fill the unlocked count; the locked slot then
    // follows the last item directly.
    for (; k < open; ++k) {
        auto* button = slot(k);
        show(button, true);
        if (button) button->SetInfo(0, k, nullptr, "Empty");
    }
    float width = 0;
    // From 15 filled positions on there is no slot left to sell, and the width stays at 15 cells
    // with 14 gaps.
    if (k > kSlotCount - 1) {
        width = mCellWidth * kSlotCount + mSpacing * (kSlotCount - 1);
    } else {
        auto* locked = slot(k);
        show(locked, true);
        if (locked) locked->SetInfo(0, k, nullptr, "Close");
        // The locked slot counts as a cell: with `k` at 8 the content is 9 cells and 8 gaps wide.
        width = mCellWidth * static_cast<float>(k + 1) + mSpacing * static_cast<float>(k);
        // Hides buttons that an earlier, longer list may have left visible.
        for (int rest = k + 1; rest < slots; ++rest)
            show(slot(rest), false);
    }
    auto* content = mScrollView.get() ? mScrollView->content.get() : nullptr;
    if (auto* rect = content ? content->getComponent<eng::UiRect>() : nullptr) rect->sizeDelta.x = width;
}

void csItemButtonController::ButtonActionAddBox() {
    // The battle's bar or the town's: the current scene's popups.
    auto* root = csGameController::GetCurrent();
    auto* popups = root ? root->mPopupController.get() : nullptr;
    if (!popups) return;
    // Checked before the stored state, so in this scene neither the popup nor the shop opens.
    if (engine().activeScene() == "SceneCrack") {
        popups->ShowToastMessage(LO::String("Text_1_1964"), 2);
        return;
    }
    if (csPlayerSecure::GetInstance()->GetString("GetIncentiveState_12") == "Y") {
        popups->CreateAddBoxPopup(this);
        return;
    }
    popups->ShowToastMessage(LO::String("Text_1_385"), 2);
    popups->ShowPopup_Shop(3, "Incentive_13");
}

bool csItemButtonController::OpenChestAtOnce(int index) {
    // False also covers a position outside the row and an empty reference, besides a slot that
    // opened nothing.
    if (index < 0 || index >= static_cast<int>(mListButton.size())) return false;
    auto* slot = mListButton[static_cast<std::size_t>(index)].get();
    return slot && slot->VexoAddEnd();
}
