/*
 * Keeps capped logs of gained and lost records as nested player values. The hero and item calls
 * choose a log key, and `AddLogInfo` reads the log, trims it, appends a copy under a new id and
 * stores the whole value again. The grade is not checked on that path, so callers ask
 * `IsEnableLogHero` or `IsEnableLogItem` first.
 */
#include "state/playerdata/csUserLogManager.h"

#include "core/assets/csTableInfoManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"

using Raradivav::JSON::JSONObject;

namespace {

// A missing row or "Class" value counts as not high grade.
bool IsHighGrade(csTableInfoManager::TABLEKEY table, const std::string& key) {
    const auto grade = csTableInfoManager::GetInstance()->GetTableData(table, key, "Class");
    return grade && (*grade == "S" || *grade == "SS");
}

// An absent value reads as an empty object, so the first write creates it. The result is a copy
// and must be stored again.
JSONObject StoredObject(const std::string& key) {
    auto stored = csPlayerSecure::GetInstance()->GetJsonObject(key);
    return stored ? std::move(*stored) : JSONObject(JSONObject::Type::OBJECT);
}

} // namespace

void csUserLogManager::GetHero_Log(const std::string& source, const JSONObject& hero) {
    AddLogInfo("GET_HERO_" + source, hero);
}

void csUserLogManager::RemoveHero_Log(const std::string& source, const JSONObject& hero) {
    AddLogInfo(source, hero);
}

void csUserLogManager::GetItem_Log(const JSONObject& item) {
    AddLogInfo("GET_ITEM", item);
}

void csUserLogManager::RemoveItem_Log(const JSONObject& item) {
    AddLogInfo("REMOVE_ITEM", item);
}

void csUserLogManager::AddLogInfo(const std::string& logKey, const JSONObject& record) {
    const std::string key = "LOG_TYPE_" + logKey;
    // With 100 entries nothing is removed and the log grows to 101; the next addition drops entry
    // 0 and ends at 101 again.
    JSONObject log = StoredObject(key);
    // The trim comes before the addition, so the log settles at one more than the cap.
    if (log.Count() > MaxCOUNT) log.RemoveField(log.KeyText(0));
    log.AddField(CreateLogPid(logKey), record.Copy());
    csPlayerSecure::GetInstance()->SetJsonObject(key, std::move(log));
}

// The counter lives apart from the log, so trimming entries does not bring old ids back. For
// "GET_ITEM" it is "LOG_GET_ITEMPidCreator".
std::string csUserLogManager::CreateLogPid(const std::string& logKey) {
    const BigAmount number =
        csCashItemInfoManager::GetInstance()->AddItemCount("LOG_" + logKey + "PidCreator", 1);
    return "LOCAL_" + number.ToString();
}

bool csUserLogManager::IsEnableLogHero(const std::string& heroKey) {
    return IsHighGrade(csTableInfoManager::TABLEKEY_TableSoldier, heroKey);
}

bool csUserLogManager::IsEnableLogItem(const std::string& itemKey) {
    return IsHighGrade(csTableInfoManager::TABLEKEY_Item, itemKey);
}

void csUserLogManager::SetLastHeroInfo(const std::string& heroKey, const JSONObject& hero) {
    JSONObject saved = StoredObject("Last_Saved_Hero_Info");
    saved.SetField(heroKey, hero.Copy());
    csPlayerSecure::GetInstance()->SetJsonObject("Last_Saved_Hero_Info", std::move(saved));
}
