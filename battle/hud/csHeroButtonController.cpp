/*
 * Fills the row of hero slots from the player's roster and feeds pointer input to the slot being
 * dragged. RefreshList is the path for a redraw: start, the roster notice, onEnable and the slots
 * themselves call it, and it hands each slot its index, the key list and the heroes on the field.
 * A press makes a slot the current dragging item; update then passes it the pointer position until
 * the release, which ends the drag.
 */
#include "battle/hud/csHeroButtonController.h"

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csStageController.h"
#include "battle/flow/csTownLinks.h"
#include "battle/hud/csBottomBarCounts.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "battle/units/csHeroBase.h"
#include "core/base/csNumberText.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csPlayerInfoManager.h"

namespace {

int OpenSlots() {
    return csBottomBarCounts::StoredCount("OpenHeroButtonSlotCount");
}

void SetWidth(eng::ScrollView* view, float width) {
    auto* content = view ? view->content.get() : nullptr;
    auto* rect = content ? content->getComponent<eng::UiRect>() : nullptr;
    if (rect) rect->sizeDelta.x = width;
}

} // namespace

csHeroButtonController::csHeroButtonController() {
    bind("ShowHeroBuyPopup", [this] { ShowHeroBuyPopup(); });
}

std::string csHeroButtonController::CountText(int heroes) {
    return csBottomBarCounts::HeroText(heroes);
}

void csHeroButtonController::start() {
    mStarted = true;
    RefreshList(false);
    // The listener holds a Ref and checks it, so a notice that arrives after the bar is gone does
    // nothing.
    eng::Ref<csHeroButtonController> self(this);
    mRosterHeard = links::RosterChanged::Listen([self] {
        if (auto* bar = self.get()) bar->RefreshList(false);
    });
}

void csHeroButtonController::Init() {
    if (auto* view = mScrollView.get()) view->setHorizontalNormalizedPosition(0);
}

void csHeroButtonController::RefreshList(bool add) {
    auto* roster = csPlayerInfoManager::GetInstance();
    mHeroKeyList.clear();
    // Slots are bound by position in this list. A key without a record is skipped, so the heroes
    // after it move one slot forward.
    for (const auto& key : roster->GetSlotHeroListJO())
        if (const csRecord* record = roster->GetHeroInfo(key))
            mHeroKeyList.push_back(csRecordJson::Field(*record, "Key"));
    const std::string count = CountText(static_cast<int>(mHeroKeyList.size()));
    if (auto* label = mCountLabel.get()) label->text = count;
    if (auto* label = mCountLabel_List.get()) label->text = count;

    static const std::vector<eng::Ref<eng::SceneObject>> kNone;
    auto* stage = mEnemyController.get();
    const auto& field = stage ? stage->mHeroObj : kNone;
    for (std::size_t i = 0; i < mListButton.size(); ++i) {
        auto* slot = mListButton[i].get();
        if (!slot) continue;
        slot->RefreshState();
        slot->SetIndex(static_cast<int>(i), mHeroKeyList, field, add);
    }
    // While slots are left to buy, the width has room for one more cell, the one on sale. With 4
    // of 12 open, cells of 100 and spacing 10 it is 100 * 5 + 10 * 4 = 540; with all 12 open it is
    // 100 * 12 + 10 * 11 = 1310.
    const int open = OpenSlots();
    const int slots = static_cast<int>(mListButton.size());
    const float n = static_cast<float>(open);
    SetWidth(mScrollView.get(),
             open < slots ? mCellWidth * (n + 1) + mSpacing * n : mCellWidth * n + mSpacing * (n - 1));
}

void csHeroButtonController::AllRespawn(int index) {
    if (index < 0 || index >= static_cast<int>(mListButton.size())) return;
    if (auto* slot = mListButton[static_cast<std::size_t>(index)].get()) slot->AllRespawn();
}

void csHeroButtonController::SetCurrentDragingItem(csHeroButtonDragDrop* slot) {
    mCurrentDragingItem = slot;
}

void csHeroButtonController::RefreshValue() {
    if (auto* root = csBattleSceneController::GetBattleSceneController()) root->HeroItemRefresh();
}

void csHeroButtonController::ShowHeroBuyPopup() {
    // The crack scene answers with a toast. Elsewhere the battle root is asked first, and the town
    // only when there is none.
    if (engine().activeScene() == "SceneCrack") {
        if (auto* root = csBattleSceneController::GetBattleSceneController())
            if (auto* popups = root->mPopupController.get())
                popups->ShowToastMessage(LO::String("Text_1_1964"), 2);
        return;
    }
    if (auto* root = csBattleSceneController::GetBattleSceneController()) {
        root->ShowHeroBuyPopup();
    } else if (auto* town = csTownRoot::Current()) {
        if (auto* popups = town->TownPopups()) popups->ShowPopup_HeroRecruit();
    }
}

csHeroButtonDragDrop* csHeroButtonController::SlotOf(const csHeroBase& hero) {
    for (auto* bar : eng::Engine::current().findAll<csHeroButtonController>(false))
        for (auto& ref : bar->mListButton)
            if (auto* slot = ref.get(); slot && slot->mHeroBase.get() == &hero) return slot;
    return nullptr;
}

void csHeroButtonController::update() {
    auto* slot = mCurrentDragingItem.get();
    if (!slot) return;
    const auto& input = engine().input();
    if (input.pointerUp()) {
        // Cleared before OnPress, so the release reaches the slot once and a bar refresh started
        // by it finds no drag in progress.
        mCurrentDragingItem = nullptr;
        slot->OnPress(false);
    } else if (input.pointerHeld() || input.pointerDown()) {
        slot->OnDrag(input.pointerPosition());
    }
}
