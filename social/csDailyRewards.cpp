/*
 * Turns stored totals and table rows into the keys, counts and mails that reward screens need. The
 * functions keep no state of their own: they read the player store and the tables on each call,
 * and the caller passes in the random source. The hero lists and the item lookup produce plain key
 * lists, and Draw picks from such a list, so an empty list ends as an empty key rather than an
 * error.
 */
#include "social/csDailyRewards.h"

#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/text/LO.h"
#include "engine/Animator.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "state/platform/csZavikInAppManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csMailController.h"

namespace csDailyRewards {

namespace {

// A missing table gives an empty list, and a row without a "Class" is skipped. With unlimitedOnly
// a row must say "N" under "Limited"; one without that column is left out too.
std::vector<std::string> SSHeroes(bool unlimitedOnly) {
    std::vector<std::string> keys;
    const csTableRows* rows =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_TableSoldier);
    if (!rows) return keys;
    for (const auto& key : rows->Keys()) {
        const csTableRow* row = rows->Find(key);
        const std::string* grade = row ? row->Find("Class") : nullptr;
        if (!grade || *grade != "SS") continue;
        const std::string* limited = row->Find("Limited");
        if (unlimitedOnly && (!limited || *limited != "N")) continue;
        keys.push_back(key);
    }
    return keys;
}

} // namespace

// Totals 0 to 27 are cycle 0, 28 to 55 cycle 1, and so on; from 140 on the cycle stays 5.
int AttendCycle(int total) {
    if (total < 28) return 0;
    if (total <= 55) return 1;
    if (total <= 83) return 2;
    if (total <= 111) return 3;
    if (total <= 139) return 4;
    return 5;
}

// The day counts from 0: a total of 30 gives "1_2". Past 140 only the day still changes, so 140
// and 168 both give "5_0".
std::string AttendRowKey(int total) {
    return std::to_string(AttendCycle(total)) + "_" + std::to_string(total % 28);
}

// "Count_12" is read as 12. The prefix is cut only at the start, so a bare "12" reads the same.
int StoredCount(const std::string& key, int fallback) {
    std::string text = csPlayerSecure::GetInstance()->GetString(key);
    if (text.rfind("Count_", 0) == 0) text.erase(0, 6);
    return csNumberText::ParseInt32Or(text, fallback);
}

std::vector<std::string> UnlimitedSSHeroes() {
    return SSHeroes(true);
}

std::vector<std::string> AllSSHeroes() {
    return SSHeroes(false);
}

// The index is valid only while range() leaves out its upper bound, since size() is one past the
// last key.
std::string Draw(const std::vector<std::string>& keys, eng::Random& random) {
    if (keys.empty()) return {};
    return keys[static_cast<std::size_t>(random.range(0, static_cast<int>(keys.size())))];
}

std::string RandomItemKey(const std::string& grade, eng::Random& random) {
    std::vector<std::string> keys;
    for (const auto& row : csZavikInAppManager::GetRandomItemList(std::vector<std::string>{grade},
                                                                  std::vector<std::string>{"Normal"}))
        if (const std::string* key = row.Find("Key")) keys.push_back(*key);
    return Draw(keys, random);
}

// Up to 29 the number is three times the draw, except that 3 stays 3; from 30 on it is the draw
// plus 52. So 4 gives "Item_Type_12", 9 gives 27 and falls back to 24, and 35 gives 87 and falls
// back to 86. Numbers below 10 get a leading zero: "Item_Type_03".
std::string SecondBoardItemKey(int a) {
    int v = a == 3 ? a : (a < 30 ? 3 * a : a + 52);
    if (v == 87)
        v = 86;
    else if (v >= 25 && v <= 27)
        v = 24;
    return "Item_Type_" + std::string(v < 10 ? "0" : "") + std::to_string(v);
}

// The formula comes to one check for every 27 points, rounded down: 53 gives 1, 54 gives 2 and 135
// gives 5.
int ValentineChecks(int progress) {
    const int checks = static_cast<int>(static_cast<float>(progress) / 135.0f * 10.0f * 0.5f);
    return checks < 0 ? 0 : (checks > 5 ? 5 : checks);
}

void SendGiftMail(const std::string& item, const std::string& description, const std::string& count) {
    csMailController::CreateLocalMail(LO::UILabelString("Text_1_659"), LO::UILabelString("Text_1_660"), item,
                                      description, count, "");
}

void ShowStamp(eng::SceneObject* stamp, const char* trigger) {
    if (!stamp) return;
    stamp->setActive(true);
    if (auto* animator = stamp->getComponent<eng::Animator>()) animator->setTrigger(trigger);
}

} // namespace csDailyRewards
