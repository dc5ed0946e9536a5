/*
 * Shows the player's quests as a list with a detail page, and lets the player collect a finished
 * quest or give one up. RefreshState redraws the list and clears the selection; RefreshRightPage
 * then selects a quest through SetRightPage, which fills the page and keeps the index, record and
 * reward that the buttons use. Quests without a map get one looked up in the stage table and
 * written back to the quest store. Removing a quest makes the kept index stale, so each removal is
 * followed by RefreshState.
 */
#include "social/csPopup_QuestBook.h"

#include "core/assets/csTableInfoManager.h"
#include "core/links/ChangeNotices.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/scene/SceneRoots.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csQuestManager.h"
#include "state/stores/csReward.h"
#include "state/stores/csWeekQuestController.h"

using csRecordJson::Field;

namespace {

// Replaces the first occurrence only, and leaves the text alone when the mark is missing.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
}

// Searches from the start after each erase, so a match formed by joining the remains goes too:
// removing "ab" from "aabb" leaves nothing. The word must not be empty, because an empty one is
// found every time and the loop would not end.
std::string RemoveAll(std::string text, const std::string& word) {
    for (auto at = text.find(word); at != std::string::npos; at = text.find(word))
        text.erase(at, word.size());
    return text;
}

/// A StageLevel row key as a quest shows its stage: "Map_03_07" reads "03-07".
std::string MapName(const std::string& rowKey) {
    // Searching backwards from position 0 can match only there, which makes this a prefix test. A
    // key without "Map_" keeps its whole text and only has its underscores changed.
    std::string name = rowKey.rfind("Map_", 0) == 0 ? rowKey.substr(4) : rowKey;
    for (char& c : name)
        if (c == '_') c = '-';
    return name;
}

const csTableRows* StageRows() {
    return csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_StageLevel);
}

// A missing row and a missing column both give an empty string, so callers can compare without
// null checks.
std::string Cell(const csTableRow* row, const char* column) {
    const std::string* value = row ? row->Find(column) : nullptr;
    return value ? *value : std::string();
}

/// "Defeat [VALUE] monsters" with the target put in.
std::string DefeatLine(const std::string& count) {
    std::string line = LO::String("Text_1_218");
    Replace(line, "[VALUE]", count);
    return line;
}

} // namespace

csPopup_QuestBook::csPopup_QuestBook() {
    bind("ButtonActionGet", [this] { ButtonActionGet(); });
    bind("ButtonActionGiveUp", [this] { ButtonActionGiveUp(); });
    bind("ButtonActionGiveUpOk", [this] { ButtonActionGiveUpOk(); });
    bind("ButtonActionGiveUpNo", [this] { ButtonActionGiveUpNo(); });
    bind("ButtonActionDailyOn", [this] { ButtonActionDailyOn(); });
    bind("ButtonActionWeekOn", [this] { ButtonActionWeekOn(); });
}

// The first drawing happens here; the listener then repeats only the list's refresh on later
// changes and leaves the detail page and the selection alone. It holds a Ref, so a notice arriving
// after the book is gone does nothing.
void csPopup_QuestBook::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    RefreshState();
    eng::Ref<csPopup_QuestBook> self(this);
    mQuestsHeard = links::QuestListChanged::Listen([self] {
        if (auto* book = self.get())
            if (auto* list = book->mScrollView.get()) list->refresh();
    });
}

void csPopup_QuestBook::Toast(const std::string& key) {
    if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::UILabelString(key), 2);
}

// Ends with an empty right page, so the player has to pick a quest again after each refresh.
void csPopup_QuestBook::RefreshState() {
    if (auto* list = mScrollView.get()) {
        // The row count is fixed, whatever number of quests the store holds.
        list->setRowCount(kSlots);
        list->refresh();
    }
    if (auto* desc = mDescText.get()) {
        std::string line = LO::String("Text_1_1908");
        Replace(line, "{0}", csCashItemInfoManager::GetInstance()->GetItemCount("QuestCount").ToString());
        desc->text = line;
    }
    RefreshRightPage(0, "N");
}

// State "N" empties the page and ignores the index. Every other state shows the icons and selects
// the quest at that index.
void csPopup_QuestBook::RefreshRightPage(int index, const std::string& state) {
    if (state == "N") {
        // ButtonActionGet and ButtonActionGiveUp test this pointer, so after the reset neither
        // acts on the old quest.
        mSelectQuest.reset();
        if (auto* icon = mWeekTypeSprite.get()) icon->gameObject()->setActive(false);
        if (auto* icon = mDayTypeSprite.get()) icon->gameObject()->setActive(false);
        if (auto* icon = mMoneyType.get()) icon->gameObject()->setActive(false);
        if (auto* info = mInfoLabel.get()) info->text = LO::String("Text_1_241");
        if (auto* reward = mRewardLabel.get()) reward->text = "-";
        return;
    }
    if (auto* icon = mWeekTypeSprite.get()) icon->gameObject()->setActive(false);
    if (auto* icon = mDayTypeSprite.get()) icon->gameObject()->setActive(true);
    if (auto* icon = mMoneyType.get()) icon->gameObject()->setActive(true);
    SetRightPage(index);
}

// Builds the page from the quest's type: "Wave" pays Honor, "Monster" pays Gold, "Middle" pays Gem
// or Honor. A quest of these types that lacks a needed field is removed from the store instead of
// being shown. An index outside the store changes nothing.
void csPopup_QuestBook::SetRightPage(int index) {
    auto* store = csQuestManager::GetInstance();
    if (index < 0 || index >= store->GetQuestCount()) return;
    mSelectIndex = index;
    mSelectQuest = store->GetQuestInfo()[static_cast<std::size_t>(index)];
    csRecord& quest = *mSelectQuest;
    const std::string type = Field(quest, "Type");
    // True only when the quest has every listed field.
    auto has = [&quest](std::initializer_list<const char*> fields) {
        for (const char* field : fields)
            if (!quest.Contains(field)) return false;
        return true;
    };
    std::string icon, text, kind, rewardIcon, colour = "<Color=#FFF9D4FF>";
    if (type == "Wave") {
        // DropSelected resets mSelectQuest, which the quest reference comes from, so the method
        // returns at once and does not touch the quest again.
        if (!has({"Count", "RewardValue"})) return DropSelected();
        icon = "Ui_Icon_Tower";
        text = Field(quest, "Count") + LO::String("Text_1_145") + " Clear";
        kind = "Honor", rewardIcon = "Ui_Icon_Badge";
    } else if (type == "Monster" || type == "Middle") {
        if (!has({"Key", "EnemyKey", "RewardValue", "Count"})) return DropSelected();
        if (type == "Monster") {
            // A key such as "Monster12" gives the icon "Icon_Monster_12".
            icon = "Icon_Monster_" + RemoveAll(Field(quest, "Key"), "Monster");
            if (!quest.Contains("Map")) MonsterMapRepair(index, quest);
            kind = "Gold", rewardIcon = "Ui_Icon_Gold";
        } else {
            icon = "Icon_Middle_" + RemoveAll(Field(quest, "Key"), "Middle");
            if (!quest.Contains("Map")) MiddleMapRepair(index, quest);
            // The commas join the assignments into one statement, so each branch sets the kind and
            // its icon together without braces. Any RewardType other than "Gem" is paid as Honor.
            if (Field(quest, "RewardType") == "Gem")
                kind = "Gem", rewardIcon = "Ui_Icon_Dia", colour = "<Color=#50ECFFFF>";
            else
                kind = "Honor", rewardIcon = "Ui_Icon_Badge";
        }
        // Read after the repair calls, so a map found just now already appears in this line.
        text = "< " + Field(quest, "Map") + " >  " + DefeatLine(Field(quest, "Count"));
    } else {
        return;
    }
    if (auto* sprite = mDayTypeSprite.get()) sprite->sprite = icon;
    if (auto* info = mInfoLabel.get()) info->text = text;
    if (auto* money = mMoneyType.get()) money->sprite = rewardIcon;
    if (auto* reward = mRewardLabel.get()) reward->text = colour + Field(quest, "RewardValue") + "</Color>";
    // ButtonActionGet pays from these two members, so the reward shown and the reward given come
    // from the same choice.
    mRewardType = kind;
    mRewardValue = Field(quest, "RewardValue");
}

// Finds the first stage whose "MonsterComing" names the quest's enemy and stores that stage as the
// quest's map. Without a match the quest stays as it was.
void csPopup_QuestBook::MonsterMapRepair(int index, csRecord& quest) {
    const csTableRows* rows = StageRows();
    if (!rows) return;
    const std::string enemy = Field(quest, "EnemyKey");
    for (const std::string& key : rows->Keys()) {
        const std::string coming = Cell(rows->Find(key), "MonsterComing");
        if (coming == "NULL") continue;
        // Only the first two parts count. "12_15_3" splits into "12" and "15_3", and the second is
        // cut again to "15", so enemies 12 and 15 match but 3 does not. Without an underscore the
        // whole cell is the first part.
        const auto split = coming.find('_');
        const std::string first = coming.substr(0, split);
        const std::string second = split == std::string::npos ? std::string() : coming.substr(split + 1);
        if (enemy != first && enemy != second.substr(0, second.find('_'))) continue;
        quest.Set("Map", MapName(key));
        // Written to the store as well as the selected record, so the search is not needed again
        // once the map is known.
        csQuestManager::GetInstance()->SetQuestInfo(index, "Map", MapName(key));
        return;
    }
}

// The quest's EnemyKey serves first as a key into the Quest rows, whose own "EnemyKey" names the
// boss. That boss replaces the field, and the first stage with exactly this "BossComing" gives the
// map.
void csPopup_QuestBook::MiddleMapRepair(int index, csRecord& quest) {
    auto* store = csQuestManager::GetInstance();
    const std::string boss =
        csGameInfoController::GetInstance()->GetItemXmlInfo("Quest", Field(quest, "EnemyKey"), "EnemyKey");
    // Without its Quest row the boss cannot be found; the quest keeps what it has.
    if (boss.empty()) return;
    // Saved before the stage search, so the boss is kept even if the stage table is absent or has
    // no match.
    quest.Set("EnemyKey", boss);
    store->SetQuestInfo(index, "EnemyKey", boss);
    const csTableRows* rows = StageRows();
    if (!rows) return;
    for (const std::string& key : rows->Keys()) {
        const std::string coming = Cell(rows->Find(key), "BossComing");
        if (coming == "NULL" || coming != boss) continue;
        quest.Set("Map", MapName(key));
        store->SetQuestInfo(index, "Map", MapName(key));
        return;
    }
}

// Used both for a confirmed give-up and for a quest with missing fields. The store entry goes
// first, so that RefreshState draws the list without it.
void csPopup_QuestBook::DropSelected() {
    auto* store = csQuestManager::GetInstance();
    if (store->GetQuestCount() > 0) store->RemoveQuestInfo(mSelectIndex);
    RefreshState();
    if (auto* panel = mGiveUpPopup.get()) panel->setActive(false);
}

// Pays the selected quest's reward and removes the quest. With nothing selected or the quest
// unfinished there is only a toast.
void csPopup_QuestBook::ButtonActionGet() {
    if (!mSelectQuest) return Toast("Text_1_326");
    if (!csQuestManager::IsComplete(*mSelectQuest)) return Toast("Text_1_221");
    const csReward reward{mRewardType, "", mRewardValue, ""};
    // Checked before anything is granted. A refused reward leaves the quest in the store and the
    // page unchanged.
    if (reward.Check() != csReward::Refusal::None) {
        Debug::LogError("A quest reward that cannot be given is refused: " + reward.Describe());
        return;
    }
    reward.Grant();
    // Tells a running battle that the player's currency changed; outside a battle there is no root
    // and this is skipped.
    if (auto* battle = links::SceneRoots::BattleRoot()) battle->OnCashChangeEventDelegate();
    csQuestManager::GetInstance()->RemoveQuestInfo(mSelectIndex);
    csWeekQuestController::GetInstance()->SetQuestCount("6", 1);
    // Clears the selection, so a second press gets the "nothing selected" toast and not a second
    // reward.
    RefreshState();
}

// Opens the confirmation only; the quest is removed in ButtonActionGiveUpOk.
void csPopup_QuestBook::ButtonActionGiveUp() {
    if (mSelectQuest && csQuestManager::GetInstance()->GetQuestCount() > 0)
        if (auto* panel = mGiveUpPopup.get()) panel->setActive(true);
}

void csPopup_QuestBook::ButtonActionGiveUpOk() {
    if (csQuestManager::GetInstance()->GetQuestCount() > 0) DropSelected();
}

void csPopup_QuestBook::ButtonActionGiveUpNo() {
    if (auto* panel = mGiveUpPopup.get()) panel->setActive(false);
}

// While the confirmation is open, the first close dismisses just that panel, and the next one
// closes the book.
void csPopup_QuestBook::CloseObject() {
    if (auto* panel = mGiveUpPopup.get(); panel && panel->activeSelf()) {
        panel->setActive(false);
        return;
    }
    csPopupBase::CloseObject();
}
