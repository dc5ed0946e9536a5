#pragma once
#include <array>
#include <string>

namespace eng {
class Random;
}

/// The rules the pass events share: four missions of three tiers, each tier with a need on the
/// mission's wallet counter, a default reward for everyone and a bonus reward for pass holders.
namespace csEventPassRules {

/// One reward: a mail of `item` with `description` and `count`; "Memory_Hero" mails `count` separate
/// memories of random SS heroes.
struct Reward {
    const char* item;
    const char* description;
    const char* count;
};

struct Event {
    const char* passFlag;
    const char* defaultClaimPrefix;
    const char* bonusClaimPrefix;
    std::array<const char*, 4> counters;
    std::array<const char*, 4> units;
    std::array<std::array<int, 3>, 4> needs;
    /// By mission, tier, then default (0) or bonus (1).
    std::array<std::array<std::array<Reward, 2>, 3>, 4> rewards;
    const char* start;
    const char* end;
    const char* delayStart;
    const char* delayEnd;
};

const Event& MissionPass();
const Event& NewYear();

/// The one store product every pass event sells.
inline constexpr const char* kPassProduct = "vozuvored_event_resultpass";

/// The claim key of a tier: the prefix, then "_" mission "_" tier.
std::string ClaimKey(const char* prefix, int mission, int tier);

/// Sends the tier's reward mails; a mission or tier out of range sends nothing.
void SendRewardMails(const Event& event, int mission, int tier, bool bonus, eng::Random& random);

/// "{year}.{month}.{day} - {year}.{month}.{day}" from two date texts, or empty when either has no
/// date in it.
std::string PeriodText(const std::string& start, const std::string& end);

} // namespace csEventPassRules
