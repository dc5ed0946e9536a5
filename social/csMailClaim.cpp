/*
 * Decides which mails a claim takes and hands out what they hold. For a single mail, CheckClaim
 * comes first and GrantMail follows once the deletion is confirmed. For all mails, PlanClaimAll
 * only reads and adds up, giving the numbers to delete, and GrantClaimAll later pays out that same
 * plan. Keeping the plan apart from the grant means nothing is given before the deletion has gone
 * through.
 */
#include "social/csMailClaim.h"

#include "core/logging/Debug.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csPendingGrants.h"

using csRecordJson::Field;

namespace csMailClaim {

std::string DeleteNumber(const std::string& mailNo) {
    std::string number = mailNo;
    // Searches from the start after each cut, so a "key_" formed by joining the two ends goes as
    // well: "kekey_y_12" becomes "key_12" and then "12".
    for (auto at = number.find("key_"); at != std::string::npos; at = number.find("key_"))
        number.erase(at, 4);
    return number;
}

Refusal CheckClaim(const csRecord& mail) {
    if (Field(mail, "readState") != "N") return Refusal::Nothing;
    return csReward::FromMail(mail).Check();
}

Granted GrantMail(const csRecord& mail) {
    return csReward::FromMail(mail).Grant();
}

ClaimAll PlanClaimAll(const std::vector<csRecord>& mails) {
    std::map<std::string, std::int64_t> wide;
    ClaimAll plan;
    // These zero entries also serve as the list of accepted words: the count(item) test below lets
    // only them be summed.
    for (const char* word : {"Gold", "Gem", "Honor", "RainBow", "Memory_Chip", "Ticket_GetRandomHero"})
        wide[word] = 0;
    for (const csRecord& mail : mails) {
        const std::string item = Field(mail, "item");
        if (wide.count(item)) {
            const auto amount = csRewardRules::ReadAmount(Field(mail, "itemCount"));
            if (amount.number && !amount.inRange) {
                Debug::LogError("A mail of " + item + " " + Field(mail, "itemCount") +
                                " is out of range; it is kept: " + Field(mail, "mailNo"));
                // Skipping here leaves the mail out of plan.numbers, and that alone is what keeps
                // it from being deleted.
                continue;
            }
            if (!amount.number)
                Debug::LogError("A mail of " + item +
                                " carries no amount; it is deleted: " + Field(mail, "mailNo"));
            wide[item] += amount.value;
        } else if (item == "Hero") {
            plan.heroes.push_back(Field(mail, "itemdesc"));
        } else {
            continue;
        }
        plan.numbers.push_back(Field(mail, "mailNo"));
    }
    plan.sums = wide;
    return plan;
}

csReward SumReward(const std::string& word, std::int64_t sum) {
    return csReward::Of(word, sum);
}

void GrantClaimAll(const ClaimAll& plan, const std::vector<std::string>& pending) {
    csSavePoint save;
    for (const auto& [word, sum] : plan.sums)
        SumReward(word, sum).Grant();
    for (const std::string& hero : plan.heroes) {
        // Asked per hero inside the loop, so each answer already reflects the heroes granted
        // before it in this claim.
        if (csRewardRules::IsEnableGetHero(hero))
            csRewardRules::HeroGet(hero, "1");
        else
            csReward::Of("Memory_Chip", csRewardRules::HeroRefundChipCount(hero)).Grant();
    }
    for (const auto& id : pending)
        csPendingGrants::Applied(id);
    // The ids are captured by value because the answer may come after this function has returned,
    // when a reference to the caller's vector could be dead.
    save.UploadWhole([pending] {
        for (const auto& id : pending)
            csPendingGrants::Drop(id);
    });
}

} // namespace csMailClaim
