#pragma once
#include <string>

#include "core/json/JSONObject.h"
#include "engine/Ref.h"

class csPopupController;

/// The town's ranking season check: asks the game server for the current season and, when it
/// changed since the last visit, for the last season's places, which the season reward screen then
/// pays (or, in the temporary-season mode, a fixed gem mail).
namespace csRankSeasonCheck {

/// Sends the season request; the replies go on through `SeasonReplied` and `PastRankReplied`.
void Start(eng::Ref<csPopupController> popups);
/// The rankInfo reply: stores the first season seen, asks for the past season's places when the
/// season changed. True when it asked.
bool SeasonReplied(const Raradivav::JSON::JSONObject& reply, eng::Ref<csPopupController> popups);
/// The pastRank reply for `season`. Only an answered request stores the season, so one that
/// failed is asked again on the next visit and its reward is not lost.
void PastRankReplied(const std::string& season, const Raradivav::JSON::JSONObject& reply, bool answered,
                     csPopupController* popups);

} // namespace csRankSeasonCheck
