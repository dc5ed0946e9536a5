#pragma once
#include <string>

#include "core/json/JSONObject.h"

/// Small logs of valuable gains and losses kept in the player data (so the server's copy shows where
/// high-grade heroes and items came from and went), and the last saved record of every hero.
/// Nothing in the game reads them back.
///
/// A log is the player value "LOG_TYPE_" + log key: an object of entries "LOCAL_" + running number,
/// each a copy of the logged record. The running number is the wallet counter
/// "LOG_" + log key + "PidCreator". Log keys: "GET_HERO_" + source for gained heroes ("BLACK_MARKET",
/// "UPGRADE_SUB", "RECRUIT", "MAIL", "INCENTIVE"), the source alone for lost heroes ("SELL"),
/// "GET_ITEM" and "REMOVE_ITEM".
class csUserLogManager {
public:
    using JSONObject = Raradivav::JSON::JSONObject;

    /// The oldest entry goes once a log holds more than this, so a log keeps at most 101.
    static constexpr int MaxCOUNT = 100;

    static void GetHero_Log(const std::string& source, const JSONObject& hero);
    static void RemoveHero_Log(const std::string& source, const JSONObject& hero);
    static void GetItem_Log(const JSONObject& item);
    static void RemoveItem_Log(const JSONObject& item);

    /// Adds a copy of the record to the log under the next entry id.
    static void AddLogInfo(const std::string& logKey, const JSONObject& record);
    /// The next entry id of the log: "LOCAL_1" first.
    static std::string CreateLogPid(const std::string& logKey);

    /// Whether the hero's (item's) table row exists with "Class" "S" or "SS": only those are logged.
    static bool IsEnableLogHero(const std::string& heroKey);
    static bool IsEnableLogItem(const std::string& itemKey);

    /// Keeps the record as the hero's last saved one in "Last_Saved_Hero_Info".
    static void SetLastHeroInfo(const std::string& heroKey, const JSONObject& hero);
};
