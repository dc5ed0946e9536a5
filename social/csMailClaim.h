#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "state/playerdata/csRecordJson.h"

/// The claim rules of the mailbox: what each word of a mail's `item` grants, the room a chest or
/// an item needs, the copies a hero can take and the chips paid instead, and what a claim of all
/// mails adds up. The mailbox screen runs them; so do the tests.
namespace csMailClaim {

/// The 27 product ids a mail may carry; a mail of one grants that package as if bought.
bool IsProduct(const std::string& word);

/// The copies a hero can take in all, from its upgrades done up to its top grade: 1, 2, ... 9 for
/// the first nine steps, then 10 a step, or 5 x step - 31 for a hero bought with badges.
int CopyCapacity(int upgrades, int gradeMax, bool boughtWithBadges);
/// True while the hero can take another copy (a hero not owned can).
bool IsEnableGetHero(const std::string& heroKey);
/// The memory chips paid for a hero that can take no more copies, by grade ("C" 1, "B" 2, "A" 4,
/// "S" 7, "SS" 10, a limited "SS" 15 ("L") or 20 ("LR"), any other 0).
int RefundChips(const std::string& grade, const std::string& limited);
int HeroRefundChipCount(const std::string& heroKey);
/// Gives the hero at the level ("MAX" or a number, never above its top level), or a copy of an
/// owned one; raises an owned hero's level to it either way. "Hero" when a hero or a copy was
/// given, "" when it can take no more copies. With save the whole player data is uploaded.
std::string HeroGet(const std::string& heroKey, const std::string& levelText, bool save);

/// Where a mailed chest of the grade is filed from: its map number and name, and whether it opens
/// without waiting.
struct ChestFiling {
    int mapNumber = 0;
    std::string mapName;
    bool noWaitingTime = true;
};
ChestFiling ChestFilingOf(const std::string& grade);
/// Room for that many chests in one storage: the extra storage when it is allowed, else the item
/// bar (whose chests and battle items share its slots).
bool HasChestRoom(int count);
/// Room for one more battle item on the item bar.
bool HasItemRoom();

/// The number a mail is deleted under: every "key_" taken out.
std::string DeleteNumber(const std::string& mailNo);
/// The stored dungeon tickets ("Count_" and a number, empty reads 3) after adding the count.
std::string DungeonTicketsAfter(const std::string& stored, std::int32_t count);
/// A wide sum clamped into 32 bits, so that no claimed amount wraps.
std::int32_t Clamp32(std::int64_t value);

/// Why a single claim does not go ahead.
enum class Refusal {
    None,    // the claim goes on: delete, then grant
    Nothing, // a read mail or a notice: nothing happens
    NoRoom,  // no room for the chests or the item: the mail stays
    NoScene, // chests outside the town and the battle: the mail stays
    Broken,  // a field, number or table row the grant needs is missing: the mail stays
};
/// Checks everything the grant needs before anything is given.
Refusal CheckClaim(const csRecord& mail);

/// What a grant shows afterwards.
struct Granted {
    std::string overlayType, overlayCount, overlayKey; // the received overlay, when a type is set
    bool toastReceived = false;                        // "Text_1_155"
    bool closeRead = false;                            // the read view closes
};
/// Grants a mail that passed CheckClaim (its deletion confirmed).
Granted GrantMail(const csRecord& mail);

/// What a claim of all mails takes: the numbers to delete in one go, the currency and counter
/// sums ("Gold", "Gem", "Honor", "RainBow", "Memory_Chip", "Ticket_GetRandomHero") and one hero
/// key a mailed hero. Only unread mails of those kinds are taken; notices, items and the rest stay.
struct ClaimAll {
    std::vector<std::string> numbers;
    std::map<std::string, std::int32_t> sums;
    std::vector<std::string> heroes;
};
ClaimAll PlanClaimAll(const std::vector<csRecord>& mails);
/// Grants what the plan took once its deletion is confirmed: the sums, then each hero at level 1
/// or its refund chips; then uploads the whole player data.
void GrantClaimAll(const ClaimAll& plan);

} // namespace csMailClaim
