#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "state/playerdata/csRecordJson.h"
#include "state/stores/csReward.h"

/// The mailbox's side of a claim: which mails a claim takes, the number a mail is deleted under,
/// and what a claim of all mails adds up. What a mail grants is its reward's (`csReward`).
namespace csMailClaim {

/// The number a mail is deleted under: every "key_" taken out.
std::string DeleteNumber(const std::string& mailNo);

using Refusal = csReward::Refusal;
/// Checks everything the grant needs before anything is given: a read mail or a notice gives
/// nothing; otherwise the mail's reward decides.
Refusal CheckClaim(const csRecord& mail);

using Granted = csReward::Shown;
/// Grants a mail that passed CheckClaim (its deletion confirmed).
Granted GrantMail(const csRecord& mail);

/// What a claim of all mails takes: the numbers to delete in one go, the currency and counter
/// sums ("Gold", "Gem", "Honor", "RainBow", "Memory_Chip", "Ticket_GetRandomHero", each whole: a
/// sum of many 32-bit counts passes 32 bits) and one hero key a mailed hero. Mails of those kinds are taken
/// whether read or not; a count that is a number out of range keeps its mail (logged), one that is no number
/// is deleted for nothing (logged).
struct ClaimAll {
    std::vector<std::string> numbers;
    std::map<std::string, std::int64_t> sums;
    std::vector<std::string> heroes;
};
ClaimAll PlanClaimAll(const std::vector<csRecord>& mails);
/// The game's own reward of one of the plan's sums, as it is granted and kept on the device.
csReward SumReward(const std::string& word, std::int64_t sum);
/// Grants what the plan took once its deletion is confirmed: the sums, then each hero at level 1
/// or its refund chips; then uploads the whole player data at once, marking the grants kept on the
/// device for it (`pending`) given, and forgetting them once the upload is answered.
void GrantClaimAll(const ClaimAll& plan, const std::vector<std::string>& pending = {});

} // namespace csMailClaim
