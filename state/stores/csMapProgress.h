#pragma once
#include <cstdint>
#include <string>

/// The map progress keys: the older, numbered notion of where the battle scene stands beside the
/// stage key. A map has a number n (1-based, "MapNumber") and an index i = n - 1 (every per-map
/// key). Each value is text in the player data: "Number_" + n, "Time_" + seconds, "Count_" + k,
/// a state word or "Y". The battle flow, the map list and the story scenes move the player with
/// these operations so that every writer keeps the same forms.
class csMapProgress {
public:
    static constexpr const char* kReady = "Ready";
    static constexpr const char* kWait = "Wait";
    static constexpr const char* kBattle = "Battle";

    /// "MapNumber" without "Number_"; 1 when empty or unreadable.
    static int GetMapNumber();
    static void SetMapNumber(int number);
    /// "StageNumber" without "Number_"; 1 when empty or unreadable.
    static int GetStageNumber();
    static void SetStageNumber(int number);
    /// "AgoMapNumber" without "Number_" (a map index); -1 when empty or unreadable.
    static int GetAgoMapIndex();
    static void SetAgoMapIndex(int index);

    /// "MapState_" + index: "Ready", "Wait", "Battle" or empty.
    static std::string GetMapState(int index);
    static void SetMapState(int index, const std::string& state);
    /// "ServerMapWaitTime_" + index as stored ("Time_" + t, bare digits, "Time_0" or empty).
    static std::string GetWaitTimeText(int index);
    static void SetWaitTimeText(int index, const std::string& text);

    /// "MapClearState_" + index is "Y".
    static bool IsMapCleared(int index);
    static void SetMapCleared(int index);
    /// "NoticeField_" + index is not empty.
    static bool HasNotice(int index);
    static void ClearNotice(int index);
    /// "Normal_Stage_Clear_" + the stage key holds exactly "Y".
    static bool IsStageClear(const std::string& stageKey);
    /// "StoryState_" + index is "Y".
    static bool IsStoryPlayed(int index);
    static void SetStoryPlayed(int index);
    /// "StorySceneNumber" without "Number_"; 1 when empty or unreadable.
    static int GetStorySceneNumber();
    static void SetStorySceneNumber(int number);
    /// "MapMoveCount" + 1.
    static void AddMapMoveCount();

    /// The map of that index is left to cool down: "AgoMapNumber" = the index, its state "Wait"
    /// and, when the game clock runs (not 0), its wait start "Time_" + clock.
    static void LeaveMap(int index, std::int64_t clock);
    /// The map of that index becomes the current one at its first stage: its state "Battle",
    /// "MapNumber" = index + 1, "StageNumber" = 1.
    static void EnterMap(int index);
    /// The end of a story: the current map is left and the story's map (story number n, index
    /// n - 1) entered.
    static void MoveToStoryMap(int storyNumber, std::int64_t clock);
    /// The stage flow walked into another field (number 1 to 6): the map list follows without a
    /// cool-down, and the field's row is open from then on. Maps beyond the fields keep their own
    /// entries, so nothing moves while one of them is current.
    static void FollowStageToField(int field);

    /// The digits after a prefix ("Number_3" -> 3 for "Number_"), or the fallback.
    static int ReadNumber(const std::string& value, const std::string& prefix, int fallback);
};
