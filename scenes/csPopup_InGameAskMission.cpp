/*
 * Draws one quest as soon as the scroll is shown, displays it, and holds it as a record until the
 * player accepts or closes. ShowPopup runs Offer, which picks the mission, reads its count and
 * reward from the Quest table and fills mQuestInfo along with the labels and icons. ButtonActionOk
 * passes that record to the quest store and takes one off QuestCount. Both ways out go through
 * CloseObject, which also updates the battle's white dove when a battle exists.
 */
#include "scenes/csPopup_InGameAskMission.h"

#include "battle/flow/csMainGameController.h"
#include "core/assets/csTableInfoManager.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "scenes/csDoveRules.h"
#include "scenes/csNewdealRules.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csQuestManager.h"

namespace {

using csSecureText::SetValue;
using eng::Engine;
using eng::SceneObject;

std::string QuestCell(const std::string& key, const std::string& column) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Quest", key, column);
}

// Tells ChooseMission whether a wave quest is already among the quests held; the scan stops at the
// first one.
bool HoldsWave() {
    auto* store = csQuestManager::GetInstance();
    for (int i = 0; i < store->GetQuestCount(); ++i)
        if (store->GetQuestInfo(i, "Type") == "Wave") return true;
    return false;
}

// A missing row and a missing column both give an empty string, so callers need no null checks.
std::string Cell(const csTableRow* row, const char* column) {
    const std::string* value = row ? row->Find(column) : nullptr;
    return value ? *value : std::string();
}

// Puts the count in place of the first "[VALUE]", whose 7 characters are the length replaced. With
// map "03-05", count 20 and a text of "Defeat [VALUE]", the result is "< 03-05 >  Defeat 20". A
// text without the marker is kept as it is.
std::string DefeatLine(const std::string& map, int count) {
    std::string line = LO::String("Text_1_218");
    if (const auto at = line.find("[VALUE]"); at != std::string::npos)
        line.replace(at, 7, std::to_string(count));
    return "< " + map + " >  " + line;
}

} // namespace

csPopup_InGameAskMission::csPopup_InGameAskMission() {
    bind("ButtonActionOk", [this] { ButtonActionOk(); });
    bind("CloseObject", [this] { CloseObject(); });
}

void csPopup_InGameAskMission::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    Offer();
}

// Walks the stages in the order of Keys() and returns at the first match, so an enemy found in
// several stages is reported with the earliest of them in that order. No table or no match gives
// an empty string.
std::string csPopup_InGameAskMission::FindMap(const std::string& enemyKey, bool boss) const {
    const csTableRows* stages =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_StageLevel);
    if (!stages) return {};
    for (const std::string& key : stages->Keys()) {
        const csTableRow* row = stages->Find(key);
        if (boss) {
            const std::string coming = Cell(row, "BossComing");
            // "NULL" is the table's word for no boss, so it must not be compared as if it were a
            // key.
            if (coming != "NULL" && coming == enemyKey) return csDoveRules::MapName(key);
            continue;
        }
        const std::string coming = Cell(row, "MonsterComing");
        if (coming == "NULL") continue;
        const auto split = coming.find('_');
        // For "Monster1_Monster12_Monster3" the first name is "Monster1" and the second is cut at
        // the next underscore to "Monster12"; the third is ignored. Without an underscore the
        // whole cell is the first name and the second is empty.
        const std::string first = coming.substr(0, split);
        std::string second = split == std::string::npos ? std::string() : coming.substr(split + 1);
        second = second.substr(0, second.find('_'));
        if (first == enemyKey || second == enemyKey) return csDoveRules::MapName(key);
    }
    return {};
}

void csPopup_InGameAskMission::Offer() {
    // The state is cleared when the scroll opens, not when the quest is accepted.
    SetValue("WhiteDoveCreateState", "N");
    auto* wallet = csCashItemInfoManager::GetInstance();
    const std::int64_t opened = wallet->GetItemCount("FirstQuestCount").ToInt64();
    auto& random = engine().random();
    const csDoveRules::Mission mission = csDoveRules::ChooseMission(opened, HoldsWave(), random);
    // The choice above used the number of scrolls opened before this one; the stored value
    // includes it. After 4 earlier scrolls, "Count_5" is written, with the prefix as part of the
    // stored text.
    SetValue("FirstQuestCount", "Count_" + std::to_string(opened + 1));

    const std::string key = mission.Key();
    mQuestInfo = std::make_shared<csRecord>();
    csRecord& quest = *mQuestInfo;
    quest.Set("Key", key);
    quest.Set("CurrentCount", "0");
    // The bracket is the ending of the reward column's name, so the same quest row can pay
    // differently by yearly pay.
    const std::string bracket = csDoveRules::RewardBracket(csNewdealRules::YearPay());
    const int count = csDoveRules::DrawCount(QuestCell(key, "Count"), random);
    if (count < 0) Debug::LogError("Quest row " + key + " has no count");
    // A negative draw means the row gave no usable count; it is logged above and goes into the
    // record as 0.
    const std::string countText = std::to_string(count < 0 ? 0 : count);
    const auto show = [](const eng::Ref<eng::Image>& image, const std::string& sprite) {
        if (auto* i = image.get()) i->sprite = sprite;
    };
    const auto write = [](const eng::Ref<eng::Label>& label, const std::string& text) {
        if (auto* l = label.get()) l->text = text;
    };
    // Stores the map in the record only when one is found. On a miss it logs the enemy key and
    // returns an empty string, and the offer still goes on.
    const auto findMap = [&](const std::string& enemy, bool boss) {
        const std::string map = FindMap(enemy, boss);
        if (map.empty()) {
            Debug::Log(enemy + "=====EnemyKey");
            Debug::Log("Quest Map Key NotFind");
        } else {
            quest.Set("Map", map);
        }
        return map;
    };
    std::string rewardColumn, rewardIcon, colour = "<Color=#FFF9D4FF>";
    if (mission.type == "Middle") {
        const std::string enemy = QuestCell(key, "EnemyKey");
        quest.Set("Type", "Middle");
        quest.Set("Count", countText);
        quest.Set("EnemyKey", enemy);
        const std::string map = findMap(enemy, true);
        // Drops the first 6 characters, the length of "Middle": a key "Middle03" would give
        // "Icon_Middle_03". The key must have at least 6 characters, or substr throws.
        show(mQuestSprite, "Icon_Middle_" + key.substr(6));
        write(mInfoLabel, DefeatLine(map, count));
        // The Middle mission has two possible rewards, so the one drawn is recorded as RewardType
        // next to its value; a draw of 1 picks Honor, any other Gem.
        if (random.range(0, 2) == 1) {
            rewardColumn = "Reword_Honor_" + bracket;
            rewardIcon = "Ui_Icon_Badge";
            quest.Set("RewardType", "Honor");
        } else {
            rewardColumn = "Reword_Zem_" + bracket;
            rewardIcon = "Ui_Icon_Dia";
            colour = "<Color=#50ECFFFF>";
            quest.Set("RewardType", "Gem");
        }
    } else if (mission.type == "Wave") {
        quest.Set("Type", "Wave");
        quest.Set("Count", countText);
        // A wave quest belongs to no stage, so its map is stored as empty and no enemy is looked
        // up.
        quest.Set("Map", "");
        show(mQuestSprite, "Ui_Icon_Tower");
        write(mInfoLabel, LO::String("Text_1_183") + " " + countText + LO::String("Text_1_157"));
        rewardColumn = "Reword_Honor_" + bracket;
        rewardIcon = "Ui_Icon_Badge";
    } else {
        const std::string enemy = QuestCell(key, "EnemyKey");
        quest.Set("Type", "Monster");
        quest.Set("Count", countText);
        quest.Set("EnemyKey", enemy);
        const std::string map = findMap(enemy, false);
        std::string number = enemy;
        // "Monster12" loses its 7-letter prefix and shows "Icon_Monster_12"; a key with another
        // beginning is used whole.
        if (number.rfind("Monster", 0) == 0) number.erase(0, 7);
        show(mQuestSprite, "Icon_Monster_" + number);
        write(mInfoLabel, DefeatLine(map, count));
        rewardColumn = "Reword_Gold_" + bracket;
        rewardIcon = "Ui_Icon_Gold";
    }
    // By now the branch taken has set the column, icon and any special colour, so the reward is
    // read and shown in one place for every mission type.
    const std::string reward = QuestCell(key, rewardColumn);
    quest.Set("RewardValue", reward);
    show(mRewardSprite, rewardIcon);
    write(mRewardLabel, colour + reward + "</Color>");
}

void csPopup_InGameAskMission::ButtonActionOk() {
    // The local pointer keeps the record alive for the store, whatever closing does to the popup.
    const std::shared_ptr<csRecord> quest = mQuestInfo;
    CloseObject();
    auto* wallet = csCashItemInfoManager::GetInstance();
    wallet->SubItemCount("QuestCount", BigAmount(1));
    if (quest) csQuestManager::GetInstance()->AddQuestInfo(quest);
    if (wallet->GetItemCount("QuestCount") > BigAmount(0))
        if (auto* battle = csMainGameController::GetInstance()) battle->WhiteDoveCreateSetting();
}

// Outside a battle this only closes the popup. In a battle the longer wait is set in either case,
// but the dove is set up again only while QuestCount is above 0.
void csPopup_InGameAskMission::CloseObject() {
    csPopupBase::CloseObject();
    auto* battle = csMainGameController::GetInstance();
    if (!battle) return;
    battle->mWhiteDoveMaxTime = kWaitAfterScroll;
    if (csCashItemInfoManager::GetInstance()->GetItemCount("QuestCount") > BigAmount(0))
        battle->WhiteDoveCreateSetting();
}

namespace {

using csTemplateParts::Button;
using csTemplateParts::Image;
using csTemplateParts::KeyLabel;
using csTemplateParts::Label;

SceneObject* BuildScroll(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_InGameAskMission::kTemplateName);
    auto* scroll = root->addComponent<csPopup_InGameAskMission>();
    KeyLabel(engine, root, "Title", "Mission_Title");
    scroll->mQuestSprite = Image(engine, root, "QuestIcon");
    scroll->mInfoLabel = Label(engine, root, "Info");
    scroll->mRewardSprite = Image(engine, root, "RewardIcon");
    scroll->mRewardLabel = Label(engine, root, "Reward");
    KeyLabel(engine, Button(engine, root, "Button_Ok", scroll, "ButtonActionOk")->gameObject(), "Label",
             "Mission_Accept");
    // The close button uses the escape action, which this class routes to CloseObject, so
    // declining also sets the dove's wait.
    KeyLabel(engine, Button(engine, root, "Button_Close", scroll, "ButtonActionEscape")->gameObject(),
             "Label", "Mission_Close");
    return root;
}

} // namespace

void csPopup_InGameAskMission::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildScroll);
}
