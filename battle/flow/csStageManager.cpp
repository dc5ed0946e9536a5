/*
 * Answers questions about stage keys and keeps the player's place among the stages. Table facts
 * come through StageColumn, and a stage's MapType is then matched against kMapTypes to give its
 * map object, name and field number. The place is held as saved strings for the current, previous
 * and last normal stage, which SetCurrentStage updates together. Missing cells read as empty
 * strings, so unknown stages end in a default, an empty result or 0.
 */
#include "battle/flow/csStageManager.h"

#include <array>
#include <optional>

#include "core/assets/csTableInfoManager.h"
#include "core/text/LO.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csMapProgress.h"

namespace {

constexpr const char* kCurrentKey = "current_player_play_stage";
constexpr const char* kPrevKey = "prev_player_play_stage";
constexpr const char* kRecentNormalKey = "recent_normal_play_stage";
constexpr const char* kClearPrefix = "Normal_Stage_Clear_";

struct MapType {
    const char* type;
    const char* objectName;
    const char* nameKey;
};
// The order carries meaning: FieldOf returns the position plus 1, so "Bg_07_01" is field 7.
// ActClearedBy accepts fields 1 to 6 and the special maps are 7 and 8, so a row put in between
// would shift them.
constexpr std::array<MapType, 8> kMapTypes{{
    {"Bg_01_01", "Glassland", "Text_1_136"},
    {"Bg_02_01", "Desert", "Text_1_137"},
    {"Bg_03_01", "Cave", "Text_1_138"},
    {"Bg_04_01", "Iceland", "Text_1_139"},
    {"Bg_05_01", "Kingdom", "Text_1_140"},
    {"Bg_06_01", "Lava", "Text_1_141"},
    {"Bg_07_01", "Devilmap", "Text_1_381"},
    {"Bg_08_01", "Havenmap", "Text_1_382"},
}};

const MapType* FindMapType(const std::string& type) {
    for (const auto& entry : kMapTypes)
        if (type == entry.type) return &entry;
    return nullptr;
}

std::string StageColumn(const std::string& stageKey, const char* column) {
    auto cell = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_StageLevel,
                                                                stageKey, column);
    return cell ? *cell : std::string();
}

std::string Read(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
void Write(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}

} // namespace

// The first match wins, and a key that fits none, an empty one included, counts as normal.
csStageManager::StageMode csStageManager::ConverStageMode(const std::string& stageKey) {
    if (stageKey.find("Map_") != std::string::npos) return StageMode_Normal;
    if (stageKey.find("GoldMine_") != std::string::npos) return StageMode_Dungeon_GoldMine;
    if (stageKey.find("Tower") != std::string::npos) return StageMode_Dungeon_Tower;
    if (stageKey.find("Crack_") != std::string::npos) return StageMode_Dungeon_Crack;
    return StageMode_Normal;
}

std::string csStageManager::GetCurrentStage() {
    const std::string current = Read(kCurrentKey);
    if (!current.empty()) return current;
    // The default is saved as well as returned, unlike in the two getters below, which leave the
    // store untouched.
    Write(kCurrentKey, kDefaultStage);
    return kDefaultStage;
}

std::string csStageManager::GetPrevStage() {
    const std::string prev = Read(kPrevKey);
    return prev.empty() ? kDefaultStage : prev;
}

std::string csStageManager::GetRecentNormalStage() {
    const std::string recent = Read(kRecentNormalKey);
    return recent.empty() ? kDefaultStage : recent;
}

void csStageManager::SetCurrentStage(const std::string& stageKey) {
    // The old stage has to be saved before it is overwritten. Setting the same stage twice makes
    // previous and current equal.
    Write(kPrevKey, GetCurrentStage());
    SetRecentNormalStage(stageKey);
    Write(kCurrentKey, stageKey);
}

void csStageManager::SetRecentNormalStage(const std::string& stageKey) {
    // Dungeons and special maps are left out, so a return to the recent normal stage does not lead
    // back into one.
    if (ConverStageMode(stageKey) == StageMode_Normal && SpecialMapOf(stageKey) == 0)
        Write(kRecentNormalKey, stageKey);
}

bool csStageManager::IsStageClear(const std::string& stageKey) {
    return csMapProgress::IsStageClear(stageKey);
}

// Marks the given stage as cleared and returns the one after it. The mark is written even when
// there is no next stage and the result is empty.
std::string csStageManager::GetNextStage_ToClear(const std::string& stageKey) {
    const std::string next = StageColumn(stageKey, "NextStage");
    Write(kClearPrefix + stageKey, "Y");
    return next;
}

std::string csStageManager::Get_Map_ObjectName(const std::string& stageKey) {
    if (stageKey.empty()) return "Glassland";
    const MapType* type = FindMapType(StageColumn(stageKey, "MapType"));
    return type ? type->objectName : "Glassland";
}

std::string csStageManager::GetNormalStageName(const std::string& stageKey) {
    if (stageKey.empty()) return {};
    const MapType* type = FindMapType(StageColumn(stageKey, "MapType"));
    return type ? LO::String(type->nameKey) : std::string();
}

int csStageManager::FieldOf(const std::string& stageKey) {
    const std::string type = StageColumn(stageKey, "MapType");
    for (int i = 0; i < int(kMapTypes.size()); ++i)
        if (type == kMapTypes[i].type) return i + 1;
    return 0;
}

int csStageManager::ActClearedBy(const std::string& stageKey) {
    if (StageColumn(stageKey, "MapGrade") != "Normal") return 0;
    const int act = FieldOf(stageKey);
    if (act < 1 || act > 6) return 0;
    // An act is finished when the next stage lies in another field: a stage of field 2 leading to
    // field 3 returns 2, one staying in field 2 returns 0. A missing next stage has field 0 and so
    // also finishes the act.
    return FieldOf(StageColumn(stageKey, "NextStage")) != act ? act : 0;
}

std::string csStageManager::FieldStage(int field) {
    const auto* rows =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_StageLevel);
    if (!rows || field < 1 || field > int(kMapTypes.size())) return {};
    std::string first, furthest;
    for (const auto& key : rows->Keys()) {
        const csTableRow* row = rows->Find(key);
        if (!row || StageColumn(key, "MapGrade") != "Normal" || FieldOf(key) != field) continue;
        if (first.empty()) first = key;
        const std::string prev = StageColumn(key, "PrevStage");
        // A stage is open if it has no predecessor or that one is cleared. The last open key in
        // table order wins, so the result depends on the order of Keys(); with none open, the
        // field's first stage is returned.
        if (prev == "NONE" || IsStageClear(prev)) furthest = key;
    }
    return furthest.empty() ? first : furthest;
}

std::string csStageManager::SpecialStageKey(int map, const std::string& stage) {
    if (map != 7 && map != 8) return {};
    // One-digit stages are padded: map 7 and stage "3" give "Map_S_07_03". The key is returned
    // only if the table lists it as a special stage of that same map.
    const std::string key = "Map_S_0" + std::to_string(map) + "_" + (stage.size() < 2 ? "0" : "") + stage;
    return SpecialMapOf(key) == map ? key : std::string();
}

// Needs both the "Special" grade and field 7 or 8; anything else gives 0.
int csStageManager::SpecialMapOf(const std::string& stageKey) {
    if (StageColumn(stageKey, "MapGrade") != "Special") return 0;
    const int map = FieldOf(stageKey);
    return map == 7 || map == 8 ? map : 0;
}
