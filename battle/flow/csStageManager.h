#pragma once
#include <string>

/// Stage keys: a key names a stage table row and, by its form, the mode of play ("Map_01_01"
/// normal, "GoldMine_3" gold mine, "Tower", "Crack_01_01" crack dungeon). Class-wide operations
/// only; the current, previous and most recent normal keys and the first-clear flags are player
/// values.
class csStageManager {
public:
    enum StageMode {
        StageMode_Normal = 0,
        StageMode_Dungeon_GoldMine = 1,
        StageMode_Dungeon_Tower = 2,
        StageMode_Dungeon_Crack = 3,
    };

    static inline const std::string kDefaultStage = "Map_01_01";

    /// The first of "Map_", "GoldMine_", "Tower", "Crack_" that the key contains anywhere decides;
    /// none of them is a normal map.
    static StageMode ConverStageMode(const std::string& stageKey);

    /// "current_player_play_stage"; when unset the default is stored first and returned.
    static std::string GetCurrentStage();
    /// "prev_player_play_stage", or the default when unset (nothing stored).
    static std::string GetPrevStage();
    /// "recent_normal_play_stage", or the default when unset (nothing stored).
    static std::string GetRecentNormalStage();
    /// The current key becomes the previous one, a normal key also the recent normal one (not a
    /// stage of the devil dome or heaven, which the field is returned to), then the key becomes
    /// current.
    static void SetCurrentStage(const std::string& stageKey);
    static void SetRecentNormalStage(const std::string& stageKey);

    /// True when "Normal_Stage_Clear_" + key holds exactly "Y".
    static bool IsStageClear(const std::string& stageKey);
    /// Marks the stage cleared and returns its row's "NextStage" ("NONE" after the last stage).
    static std::string GetNextStage_ToClear(const std::string& stageKey);

    /// The background template of the stage's map type; "Glassland" for an unknown one.
    static std::string Get_Map_ObjectName(const std::string& stageKey);
    /// The localised name of the stage's map; empty for an unknown key or map type.
    static std::string GetNormalStageName(const std::string& stageKey);

    /// The field number (1 to 8) of a normal stage's map type; 0 for an unknown key or type.
    static int FieldOf(const std::string& stageKey);
    /// The stage a move to a field plays: the furthest "Normal" stage of the field whose
    /// previous stage is cleared, else the field's first; empty when the field has none.
    static std::string FieldStage(int field);
    /// The act (1 to 6) whose last "Normal" stage the key is, the one leading into the next
    /// field; 0 for any other stage.
    static int ActClearedBy(const std::string& stageKey);

    /// The stage key of stage "1" or "26" of the devil dome (map 7) or heaven (map 8); empty when
    /// the table has no such row.
    static std::string SpecialStageKey(int map, const std::string& stage);
    /// 7 or 8 for a stage of the devil dome or heaven, 0 for any other.
    static int SpecialMapOf(const std::string& stageKey);
};
