#include "battle/hud/csAddBoxPopupController.h"

#include <algorithm>

#include "battle/hud/csAddBoxList.h"
#include "battle/hud/csBottomBarCounts.h"
#include "battle/hud/csItemButtonController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "state/stores/csGameInfoController.h"

void csAddBoxPopupController::ShowPopup(csPopupController* popupController, const csAddBoxArgs& args) {
    mItemController = args.itemBar.As<csItemButtonController>();
    csPopupBase::ShowPopup(popupController);
    RefreshList();
}

void csAddBoxPopupController::RefreshCount() {
    const int chests =
        static_cast<int>(csGameInfoController::GetInstance()->GetItemTypeList("AddBox").size());
    if (auto* label = mCountLabel.get())
        label->text = LO::UILabelString("Text_1_249") + " ( " + std::to_string(chests) + " / " +
                      std::to_string(csBottomBarCounts::OpenStorageRows()) + " )";
}

void csAddBoxPopupController::RefreshList() {
    RefreshCount();
    if (auto* bar = mItemController.get()) bar->RefreshAddBoxCount();
    const auto chests = csGameInfoController::GetInstance()->GetItemTypeList("AddBox");
    const int open = csBottomBarCounts::OpenStorageRows();
    const int filled = std::min(open, static_cast<int>(chests.size()));
    for (int i = 0; i < static_cast<int>(mListButton.size()); ++i) {
        auto* row = mListButton[static_cast<std::size_t>(i)].get();
        if (!row) continue;
        row->gameObject()->setActive(true);
        row->mController = this;
        row->mItemController = mItemController;
        row->mListIndex = i;
        if (i < filled) {
            row->mInfo = *chests[static_cast<std::size_t>(i)];
            row->mIndex = i;
            row->RefreshInfo("Box");
        } else if (i < open) {
            row->EmptySlot();
        } else {
            row->OpenSlot();
        }
    }
}

bool csAddBoxPopupController::OpenRowChestAtOnce(int index) {
    if (index < 0 || index >= static_cast<int>(mListButton.size())) return false;
    auto* row = mListButton[static_cast<std::size_t>(index)].get();
    return row && row->VexoAddEnd();
}

void csAddBoxPopupController::CustomOnEnable() {
    csPopupBase::CustomOnEnable();
    if (mItemController.get()) RefreshList();
}

void csAddBoxPopupController::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

void csAddBoxPopupController::CloseObject() {
    if (mCloseStat) csPopupBase::CloseObject();
}

void csAddBoxPopupController::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate(
        "Prefabs/popup_new/Popup_AddBoxSlot", [](eng::Engine& e, eng::SceneObject* parent) {
            auto* root = e.createObject("Popup_AddBoxSlot", parent);
            auto* popup = root->addComponent<csAddBoxPopupController>();
            popup->mCountLabel = e.createObject("Title", root)->addComponent<eng::Label>();
            for (int i = 0; i < kRowCount; ++i) {
                auto* rowObject = e.createObject("Row_" + std::to_string(i), root);
                auto* row = rowObject->addComponent<csAddBoxList>();
                row->mLabel = rowObject->addComponent<eng::Label>();
                popup->mListButton.push_back(row);
            }
            auto* close = e.createObject("Button_Close", root)->addComponent<eng::Button>();
            close->addBinding(popup, "CloseObject");
            return root;
        });
}
