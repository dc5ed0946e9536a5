/*
 * Reads and writes the map progress as text entries in the player data, keeping no state of its
 * own. Plain numbers are stored behind a prefix and read back through ReadNumber, and per-map keys
 * end in the map's index. LeaveMap, EnterMap and the moves built on them set several keys in one
 * go, so that map, stage and state agree.
 */
#include "state/stores/csMapProgress.h"

#include "core/base/csNumberText.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

std::string Get(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
void Set(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}
std::string Number(int n) {
    return "Number_" + std::to_string(n);
}
std::string Indexed(const char* prefix, int index) {
    return prefix + std::to_string(index);
}

} // namespace

int csMapProgress::ReadNumber(const std::string& value, const std::string& prefix, int fallback) {
    // The prefix is optional: with "Number_", both "Number_3" and "3" give 3, while text that does
    // not parse gives the fallback.
    std::string_view digits = value;
    if (digits.substr(0, prefix.size()) == prefix) digits.remove_prefix(prefix.size());
    return csNumberText::ParseInt32Or(digits, fallback);
}

int csMapProgress::GetMapNumber() {
    return ReadNumber(Get("MapNumber"), "Number_", 1);
}
void csMapProgress::SetMapNumber(int number) {
    Set("MapNumber", Number(number));
}
int csMapProgress::GetStageNumber() {
    return ReadNumber(Get("StageNumber"), "Number_", 1);
}
void csMapProgress::SetStageNumber(int number) {
    Set("StageNumber", Number(number));
}
int csMapProgress::GetAgoMapIndex() {
    return ReadNumber(Get("AgoMapNumber"), "Number_", -1);
}
void csMapProgress::SetAgoMapIndex(int index) {
    Set("AgoMapNumber", Number(index));
}

std::string csMapProgress::GetMapState(int index) {
    return Get(Indexed("MapState_", index));
}
void csMapProgress::SetMapState(int index, const std::string& state) {
    Set(Indexed("MapState_", index), state);
}
std::string csMapProgress::GetWaitTimeText(int index) {
    return Get(Indexed("ServerMapWaitTime_", index));
}
void csMapProgress::SetWaitTimeText(int index, const std::string& text) {
    Set(Indexed("ServerMapWaitTime_", index), text);
}

bool csMapProgress::IsMapCleared(int index) {
    return Get(Indexed("MapClearState_", index)) == "Y";
}
bool csMapProgress::HasNotice(int index) {
    return !Get(Indexed("NoticeField_", index)).empty();
}
void csMapProgress::ClearNotice(int index) {
    Set(Indexed("NoticeField_", index), "");
}
bool csMapProgress::IsStageClear(const std::string& stageKey) {
    return Get("Normal_Stage_Clear_" + stageKey) == "Y";
}
bool csMapProgress::IsStoryPlayed(int index) {
    return Get(Indexed("StoryState_", index)) == "Y";
}
void csMapProgress::SetStoryPlayed(int index) {
    Set(Indexed("StoryState_", index), "Y");
}
int csMapProgress::GetStorySceneNumber() {
    return ReadNumber(Get("StorySceneNumber"), "Number_", 1);
}
void csMapProgress::SetStorySceneNumber(int number) {
    Set("StorySceneNumber", Number(number));
}

void csMapProgress::AddMapMoveCount() {
    // A missing or unreadable count starts from 0, so the first move stores "Count_1".
    const int moves = ReadNumber(Get("MapMoveCount"), "Count_", 0);
    Set("MapMoveCount", "Count_" + std::to_string(moves + 1));
}

void csMapProgress::LeaveMap(int index, std::int64_t clock) {
    SetAgoMapIndex(index);
    SetMapState(index, kWait);
    // A clock of 0 leaves any earlier wait start as it was.
    if (clock != 0) SetWaitTimeText(index, "Time_" + std::to_string(clock));
}

void csMapProgress::SetMapCleared(int index) {
    Set(Indexed("MapClearState_", index), "Y");
}

void csMapProgress::FollowStageToField(int field) {
    const int current = GetMapNumber();
    // Both the current map and the target must lie in 1 to 6 and differ; otherwise no key changes.
    // Going from map 2 to field 3 makes `MapState_1` "Ready", `MapClearState_2` "Y" and
    // `MapState_2` "Battle", with map number 3 and stage 1.
    if (field < 1 || field > 6 || current < 1 || current > 6 || current == field) return;
    SetMapState(current - 1, kReady);
    SetMapCleared(field - 1);
    EnterMap(field - 1);
}

void csMapProgress::EnterMap(int index) {
    SetMapState(index, kBattle);
    SetMapNumber(index + 1);
    SetStageNumber(1);
}

void csMapProgress::MoveToStoryMap(int storyNumber, std::int64_t clock) {
    // Leaving comes first because EnterMap overwrites the map number read here. If the story's map
    // is the current one, it still ends in "Battle".
    LeaveMap(GetMapNumber() - 1, clock);
    EnterMap(storyNumber - 1);
}
