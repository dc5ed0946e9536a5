/*
 * Decides from one stored season number whether a finished ranking season still has to be settled.
 * Start's reply goes to SeasonReplied, which compares the server's number with the stored one and,
 * when they differ, sends a second request whose reply goes to PastRankReplied. The new number
 * travels between the two in the callback's capture, not in shared state. The moment it is written
 * to the player's store is what ends the asking, so that order matters.
 */
#include "scenes/csRankSeasonCheck.h"

#include "core/assets/csTableInfoManager.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikHttpManager.h"
#include "state/stores/csMailController.h"

namespace csRankSeasonCheck {

namespace {

using Raradivav::JSON::JSONObject;

constexpr const char* kSeenSeason = "Last_Played_Ranking_Schedule";

// A missing node reads as empty text, so a reply without a status fails the test against "1" like
// any other status.
std::string Text(const JSONObject* node) {
    return node ? node->Text() : std::string();
}

const JSONObject* Field(const JSONObject& node, const char* name) {
    return node.IsObject() ? node.GetField(name) : nullptr;
}

// An empty object counts as no place: a reply with "C" as {} gives false, and one field inside it
// is enough for true.
bool HasResult(const JSONObject& reply, const char* kind) {
    const JSONObject* result = Field(reply, kind);
    return result && result->IsObject() && result->Count() > 0;
}

} // namespace

void Start(eng::Ref<csPopupController> popups) {
    csZavikHttpManager::GetInstance()->GetRankInfo(
        [popups](JSONObject& reply, csZavikHttpManager::ResponseStatus) { SeasonReplied(reply, popups); });
}

bool SeasonReplied(const JSONObject& reply, eng::Ref<csPopupController> popups) {
    const JSONObject* data = Field(reply, "data");
    const JSONObject* number = data ? Field(*data, "RANK_NO") : nullptr;
    if (!number) {
        Debug::LogWarning("The season reply names no season: the ranking reward is not checked");
        return false;
    }
    const std::string season = Text(number);
    auto* player = csPlayerSecure::GetInstance();
    const std::string seen = player->GetString(kSeenSeason);
    // A first visit only learns the season; it never pays.
    if (seen.empty()) {
        player->SetString(kSeenSeason, season);
        return false;
    }
    // The texts are compared only for equality: with "7" stored, both "8" and "6" lead to a
    // request.
    if (season == seen) return false;
    csZavikHttpManager::GetInstance()->GetPastRankInfo(
        [season, popups](JSONObject& past, csZavikHttpManager::ResponseStatus status) {
            PastRankReplied(season, past, status == csZavikHttpManager::ResponseStatus_Success, popups.get());
        });
    return true;
}

void PastRankReplied(const std::string& season, const JSONObject& reply, bool answered,
                     csPopupController* popups) {
    if (!answered || Text(Field(reply, "status")) != "1") {
        Debug::LogWarning("The past season's places did not come: season " + season +
                          " is asked again later");
        return;
    }
    // Stored before the places are looked at, so a season in which the player has neither a "C"
    // nor an "M" result is settled too and not asked for on each visit.
    csPlayerSecure::GetInstance()->SetString(kSeenSeason, season);
    if (!HasResult(reply, "C") && !HasResult(reply, "M")) return;
    const auto temporary = csTableInfoManager::GetInstance()->GetTableData(
        csTableInfoManager::TABLEKEY_Option, "Temp_Rank", "Value");
    if (!temporary) {
        Debug::LogError("The option table has no \"Temp_Rank\": the season reward is not given");
        return;
    }
    if (*temporary == "Y") {
        if (popups) popups->ShowToastMessage(LO::String("Text_1_1852"), 2);
        csMailController::CreateLocalMail(LO::String("Text_1_546"), LO::String("Text_1_546"), "Gem",
                                          "랭킹보상", "100", "");
        return;
    }
    if (popups) popups->ShowPopup_RankReward(reply);
}

} // namespace csRankSeasonCheck
