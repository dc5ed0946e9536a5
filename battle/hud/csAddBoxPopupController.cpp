/*
 * Shows the extra chest storage as a fixed set of rows and keeps them matched to the chest list.
 * RefreshList does the main work: it runs on opening, on coming back to the top and after a row's
 * action, and gives each row a chest, an empty face or a lock. Every row gets a reference to this
 * popup and to the item bar, through which it asks for a redraw or holds the popup open during an
 * ad. RegisterTemplate builds the rows along with the popup, so they exist before ShowPopup runs.
 */
#include "battle/hud/csAddBoxPopupController.h"

#include <algorithm>

#include "battle/hud/csAddBoxList.h"
#include "battle/hud/csBottomBarCounts.h"
#include "battle/hud/csItemButtonController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "state/stores/csGameInfoController.h"

namespace {

/// One storage row: its chest face with the buttons of a held chest, its empty face and its lock.
csAddBoxList* BuildRow(eng::Engine& e, eng::SceneObject* root, int i) {
    using namespace csTemplateParts;
    auto* object = e.createObject("Row_" + std::to_string(i), root);
    auto* row = object->addComponent<csAddBoxList>();
    // The three faces start hidden; RefreshList later has the row show the ones that fit.
    auto* box = Hidden(e, object, "Box");
    row->mBoxObj = box;
    row->mEmptyObj = Hidden(e, object, "Empty");
    auto* lock = Hidden(e, object, "Lock");
    row->mLockObj = lock;
    auto button = [&](eng::SceneObject* under, const char* name, const char* method) {
        return Button(e, under, name, row, method)->gameObject();
    };
    // The chest picture is itself the info button, so both halves of the chest are placed under
    // it.
    auto* picture = button(box, "Button_Picture", "ButtonActionShowInfo");
    row->mTopSprite = Image(e, picture, "Top");
    row->mBottomSprite = Image(e, picture, "Bottom");
    row->mTimeLabel = Label(e, box, "Time");
    row->mTimeProgress = Image(e, box, "TimeBar");
    row->mDropButton = button(box, "Button_Drop", "BoxDrop");
    row->mOpenButton = button(box, "Button_Start", "BoxOpen");
    row->mVexoButton = button(box, "Button_Ad", "ButtonActionVexoOpen");
    row->mGemButton = button(box, "Button_Gem", "ButtonActionGemOpen");
    row->mBoxGemOpenPriceLabel = Label(e, row->mGemButton.get(), "Price");
    // Both gem buttons call the same method, which takes the price from the chest's class. They
    // are separate objects because the row shows one or the other and writes the price on that
    // one.
    row->mBigGemButton = button(box, "Button_BigGem", "ButtonActionGemOpen");
    row->mBigBoxGetOpenPriceLabel = Label(e, row->mBigGemButton.get(), "Price");
    row->mItemGetButton = button(box, "Button_Collect", "RealBoxOpen");
    auto* buy = button(lock, "Button_SlotOpen", "ButtonActionSlotOpen");
    row->mSlotPriceType = Image(e, buy, "Icon");
    row->mSlotPriceLabel = Label(e, buy, "Price");
    Place(box, {0.5f, 0.5f}, {1000, 100}, {100, 60}, {110, 0});
    Place(lock, {0.5f, 0.5f}, {1000, 100}, {200, 60}, {0, 0});
    return row;
}

} // namespace

void csAddBoxPopupController::ShowPopup(csPopupController* popupController, const csAddBoxArgs& args) {
    // Must be set before RefreshList, which updates the bar's chest count and passes the bar on to
    // the rows. The storage also works without one.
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
    // With 3 rows open and 2 chests held, rows 0 and 1 show chests, row 2 is empty and the rest
    // are locked. Chests beyond the open rows are not drawn.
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
            // A chest's index in the list equals its row's place, which is why OpenRowChestAtOnce
            // can take a chest index and use it to pick the row.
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
    // An index outside the rows, or a row that no longer exists, gives false, the same answer as a
    // chest that could not be opened.
    if (index < 0 || index >= static_cast<int>(mListButton.size())) return false;
    auto* row = mListButton[static_cast<std::size_t>(index)].get();
    return row && row->VexoAddEnd();
}

void csAddBoxPopupController::CustomOnEnable() {
    csPopupBase::CustomOnEnable();
    // Back on top after a chest screen: a chest opened or dropped there has left the list, also
    // when the storage was opened without an item bar.
    if (GetPopupController()) RefreshList();
}

void csAddBoxPopupController::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

void csAddBoxPopupController::CloseObject() {
    // Escape and the close button both come through here. A row sets the flag to false before a
    // rewarded ad, and the popup must stay because its row opens the chest; the end of the ad or
    // RealBoxOpen sets it back.
    if (mCloseStat) csPopupBase::CloseObject();
}

void csAddBoxPopupController::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate("Prefabs/popup_new/Popup_AddBoxSlot",
                            [](eng::Engine& e, eng::SceneObject* parent) {
                                using namespace csTemplateParts;
                                auto* root = FillRoot(e, parent, "Popup_AddBoxSlot");
                                auto* popup = root->addComponent<csAddBoxPopupController>();
                                popup->mCountLabel = Label(e, root, "Title");
                                auto* rows = e.createObject("Rows", root);
                                // Rows are added from first to last, since RefreshList uses the
                                // position in mListButton as the chest index.
                                for (int i = 0; i < kRowCount; ++i)
                                    popup->mListButton.push_back(BuildRow(e, rows, i));
                                Place(rows, {0.5f, 0.5f}, {1000, 600}, {1000, 110}, {0, -120});
                                Button(e, root, "Button_Close", popup, "CloseObject");
                                return root;
                            });
}
