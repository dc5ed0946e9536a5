#pragma once
#include <string>
#include <vector>

#include "state/stores/csReward.h"

/// Grants kept on the device across the step that cannot be taken back (a server mail's deletion,
/// a store transaction's consumption) and the upload that carries them. `Keep` writes the reward
/// to the device's preferences (flushed) before that step; `Applied` marks it given in the player
/// data ("AppliedGrants", the ids of recent grants), so the upload carries the mark with the grant;
/// `Drop` forgets it once the upload was answered or the step refused. A start that finds a kept
/// grant whose mark the server's copy lacks gives it once and uploads it (`ApplyAtStart`).
namespace csPendingGrants {

constexpr const char* kPrefsKey = "PendingGrants";
constexpr const char* kAppliedKey = "AppliedGrants";

struct Pending {
    std::string id;
    csReward reward;
};

/// Keeps the reward; returns its id ("" when the device could not store it, logged).
std::string Keep(const csReward& reward);
/// Marks the kept grant given in the player data.
void Applied(const std::string& id);
void Drop(const std::string& id);
/// The kept grants, oldest first.
std::vector<Pending> Kept();
/// True when the player data marks the id given.
bool IsApplied(const std::string& id);

/// Gives every kept grant the player data does not mark, once, and uploads the whole player data;
/// each is forgotten when the upload is answered. A grant that cannot be given now (its check
/// refuses it) stays kept, logged. Returns how many were given.
int ApplyAtStart();

} // namespace csPendingGrants
