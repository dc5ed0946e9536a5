/*
 * Draws one row of the quest book and answers its two presses. Every refresh works the state out
 * afresh: the slot's stored flag decides locked or open, the number of held quests decides empty
 * or filled, and the progress decides running or complete. The press handlers branch on that kept
 * state, so a refresh has to come first. The detail page, the messages and the redraw after a
 * purchase all go through the owning book.
 */
#include "social/csPopup_QuestBook_List.h"

#include <algorithm>

#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "social/csPopup_QuestBook.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csQuestManager.h"
#include "state/stores/csReward.h"

using csRecordJson::Field;

namespace {

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* live = object.get()) live->setActive(shown);
}

void ShowImage(const eng::Ref<eng::Image>& image, bool shown) {
    if (auto* live = image.get()) live->gameObject()->setActive(shown);
}

// Searches from the start after each erase, so a match formed where the two sides join goes too.
// The word must not be empty, or find would match forever at 0. "Monster12" without "Monster"
// gives "12".
std::string RemoveAll(std::string text, const std::string& word) {
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word))
        text.erase(at, word.size());
    return text;
}

} // namespace

csPopup_QuestBook_List::csPopup_QuestBook_List() {
    bind("ButtonActionList", [this] { ButtonActionList(); });
    bind("ButtonActionSlotOpen", [this] { ButtonActionSlotOpen(); });
}

// Slot 2 costs 2 * 10 - 10 = 10 and slot 7 costs 60. Slot 0 would give -10, which the floor raises
// to 0.
int csPopup_QuestBook_List::SlotPrice(int slot) {
    // Slots 0 and 1 are never locked for a player past the first set-up; were they, they cost 0.
    return std::max(slot * 10 - 10, 0);
}

// Rows are recycled, so the index and the object name are set again before drawing, which reads
// the index.
void csPopup_QuestBook_List::Reload(int slot) {
    mQuestIndex = mOpenCount = slot;
    gameObject()->setName("QuestSlot_" + std::to_string(slot));
    RefreshList_Day();
}

void csPopup_QuestBook_List::RefreshSlotPrice() {
    mPrice = SlotPrice(mQuestIndex);
    if (auto* label = mPriceLabel.get()) label->text = std::to_string(mPrice);
}

void csPopup_QuestBook_List::RefreshList_Day() {
    const int slot = mQuestIndex;
    auto* store = csQuestManager::GetInstance();
    // Any value other than "Y" counts as locked. This path leaves mInfo as it was, so mInfo
    // describes this slot only in the other states.
    if (csPlayerSecure::GetInstance()->GetString("QuestSlotOpen_" + std::to_string(slot)) != "Y") {
        mState = QuestState_Close;
        Show(mLockObj, true);
        Show(mUnLockObj, false);
        Show(mCompleteObj, false);
        ShowImage(mCompleteProgress, false);
        RefreshSlotPrice();
        return;
    }
    Show(mLockObj, false);
    Show(mUnLockObj, true);
    // Quests fill slots by position: with two held, slots 0 and 1 show them and slot 2 is empty.
    // The test also keeps the lookup below within the count, as its result is dereferenced
    // unchecked.
    if (slot >= store->GetQuestCount()) {
        mState = QuestState_None;
        mInfo = {};
        Show(mCompleteObj, false);
        ShowImage(mCompleteProgress, false);
        Show(mIngObj, false);
        if (auto* icon = mMonsterSprite.get()) icon->sprite = "Icon_Week_0";
        if (auto* info = mInfoLabel.get()) info->text = LO::String("Text_1_241");
        return;
    }
    Show(mIngObj, true);
    auto* quest = store->GetQuestInfo(slot);
    mInfo = *quest;
    const int current = csRecordJson::ParseInt(Field(mInfo, "CurrentCount"));
    const int need = csRecordJson::ParseInt(Field(mInfo, "Count"));
    const std::string counts = std::to_string(current) + "/" + std::to_string(need);
    // Reaching or passing the count completes the quest: 5/5 and 7/5 both do, and so does 0/0.
    if (current < need) {
        mState = QuestState_Ing;
        Show(mCompleteObj, false);
        ShowImage(mCompleteProgress, false);
        if (auto* label = mIngCountLabel.get()) label->text = counts;
        // 3 of 10 fills 0.3. Here need can be 0 or less only if current is negative; the bar then
        // stays empty instead of dividing by zero.
        if (auto* bar = mIngProgress.get())
            bar->setFillAmount(need > 0 ? static_cast<float>(current) / static_cast<float>(need) : 0.0f);
    } else {
        mState = QuestState_Complete;
        Show(mCompleteObj, true);
        ShowImage(mCompleteProgress, true);
        Show(mIngObj, false);
        if (auto* label = mCompleteCountLabel.get()) label->text = counts;
        if (auto* bar = mCompleteProgress.get()) bar->setFillAmount(1);
    }
    const std::string type = Field(mInfo, "Type");
    auto* icon = mMonsterSprite.get();
    auto* info = mInfoLabel.get();
    std::string defeat = LO::String("Text_1_218");
    if (const auto at = defeat.find("[VALUE]"); at != std::string::npos)
        defeat.replace(at, 7, std::to_string(need));
    if (type == "Wave") {
        if (icon) icon->sprite = "Ui_Icon_Tower";
        if (info) info->text = std::to_string(need) + LO::String("Text_1_145") + " Clear";
    } else if (type == "Monster") {
        if (icon) icon->sprite = "Icon_Monster_" + RemoveAll(Field(mInfo, "EnemyKey"), "Monster");
        if (info) info->text = defeat;
    } else if (type == "Middle") {
        // The repair writes to the store's own record, so mInfo is taken again afterwards to pick
        // up the changes before the icon is built from it.
        if (!quest->Contains("Map"))
            if (auto* book = mQuestControlelr.get()) book->MiddleMapRepair(slot, *quest);
        mInfo = *quest;
        if (icon) icon->sprite = "Icon_Middle_" + RemoveAll(Field(mInfo, "Key"), "Middle");
        if (info) info->text = defeat;
    }
}

void csPopup_QuestBook_List::ButtonActionList() {
    auto* book = mQuestControlelr.get();
    if (!book) return;
    if (mState == QuestState_Ing || mState == QuestState_Complete)
        book->RefreshRightPage(mQuestIndex, "Y");
    else if (mState == QuestState_Close)
        book->Toast("Text_1_240");
    else
        book->Toast("Text_1_241");
}

void csPopup_QuestBook_List::ButtonActionSlotOpen() {
    auto* book = mQuestControlelr.get();
    if (!book || mState != QuestState_Close) return;
    if (engine().device().internetReachability == eng::Reachability::NotReachable)
        return book->Toast("Text_1_388");
    // The price comes from the slot's rule, never from what its label shows.
    const int price = SlotPrice(mQuestIndex);
    // A price of 0 skips the payment. A failed payment returns here, before the flag is written,
    // so the slot stays locked.
    if (price > 0 && !csReward{"Gem", "", std::to_string(price), ""}.Pay()) return book->Toast("Text_1_127");
    csPlayerSecure::GetInstance()->SetString("QuestSlotOpen_" + std::to_string(mQuestIndex), "Y");
    // Until this redraw mState is still QuestState_Close, which would let another press pay for
    // the same slot.
    book->RefreshState();
}
