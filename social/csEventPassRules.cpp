/*
 * Holds the fixed data of two pass events and the steps that turn it into claim keys, reward mails
 * and a period text. Each event is one constant table in which a mission number picks the same
 * position in the counters, units, needs and rewards. SendRewardMails looks up one cell of that
 * table and sends it through csMailController, drawing heroes from csDailyRewards where the reward
 * asks for them. It does not look at counters, the pass or earlier claims, so those checks belong
 * to the caller, and a repeated call sends the mails again.
 */
#include "social/csEventPassRules.h"

#include <cctype>
#include <vector>

#include "core/text/LO.h"
#include "social/csDailyRewards.h"
#include "state/stores/csMailController.h"

namespace csEventPassRules {

namespace {

// These helpers keep the reward tables short. Reward stores bare pointers, so the arguments must
// outlive the table, as string literals do.
constexpr Reward Gem(const char* count) {
    return {"Gem", "", count};
}
constexpr Reward Gold(const char* count) {
    return {"Gold", "", count};
}
constexpr Reward Honor(const char* count) {
    return {"Honor", "", count};
}
constexpr Reward Rainbow(const char* count) {
    return {"RainBow", "", count};
}
constexpr Reward Tickets(const char* count) {
    return {"Ticket_GetRandomHero", "", count};
}
constexpr Reward Sealed(const char* count) {
    return {"Memory_Unknown", "", count};
}
// The hero's key travels in the description field, and the count is fixed at one.
constexpr Reward Hero(const char* key) {
    return {"Hero", key, "1"};
}
// The description stays empty because the heroes are drawn only when the mails are sent.
constexpr Reward Memories(const char* count) {
    return {"Memory_Hero", "", count};
}

/// The first three runs of digits of a text as numbers without leading zeros.
bool DateParts(const std::string& text, std::array<std::string, 3>& parts) {
    // Anything that is not a digit separates the runs, so "Date_2026-01-05" gives "2026", "1" and
    // "5". Reading stops after the third run, which leaves a time of day unread.
    std::size_t found = 0;
    for (std::size_t at = 0; at < text.size() && found < 3;) {
        // The cast matters: isdigit is undefined for negative values, which a plain char can hold
        // for bytes past ASCII.
        if (!std::isdigit(static_cast<unsigned char>(text[at]))) {
            ++at;
            continue;
        }
        std::size_t stop = at;
        while (stop < text.size() && std::isdigit(static_cast<unsigned char>(text[stop])))
            ++stop;
        std::string digits = text.substr(at, stop - at);
        const auto first = digits.find_first_not_of('0');
        // A run of zeros only has no first digit to start from and becomes "0".
        parts[found++] = first == std::string::npos ? "0" : digits.substr(first);
        at = stop;
    }
    return found == 3;
}

} // namespace

// Built on the first call and kept until the program ends, so the reference and its pointers stay
// valid. To read the table: mission 1 counts boss kills, its tier 2 needs 3000, and that tier
// gives "Hero_66" by default and 15 tickets as the bonus.
const Event& MissionPass() {
    static const Event event{
        "IsBuyInsuranceEventPass3",
        "IsGetInsuranceReward_3",
        "IsGetBonusInsuranceReward_3",
        {"Event_Insurance_BoxOpenCount_3", "Event_Insurance_BossKillCount_3",
         "Event_Insurance_GoldMineAmount_3", "Event_Insurance_CastleCount_3"},
        {"Text_1_89", "Text_1_1842", "Text_1_1842", "Text_1_145"},
        {{{10, 50, 150}, {30, 300, 3000}, {20, 100, 1000}, {30, 60, 100}}},
        {{{{{Gem("50"), Gem("75")}, {Gem("100"), Gem("200")}, {Gem("200"), Gem("350")}}},
          {{{Tickets("1"), Hero("Hero_81")},
            {Tickets("3"), Hero("Hero_70")},
            {Hero("Hero_66"), Tickets("15")}}},
          {{{Gold("100000"), Honor("2000")},
            {Gold("200000"), Honor("5000")},
            {Gold("500000"), Honor("20000")}}},
          {{{Rainbow("30"), Sealed("15")},
            {Rainbow("50"), Memories("3")},
            {Rainbow("150"), Memories("5")}}}}},
        "GAME_EVENT_INSURANCE_3_EVENT_START",
        "GAME_EVENT_INSURANCE_3_EVENT_END",
        "GAME_EVENT_INSURANCE_3_DELAY_EVENT_START",
        "GAME_EVENT_INSURANCE_3_DELAY_EVENT_END",
    };
    return event;
}

// The missions stand in another order than in MissionPass: boss kills are mission 2 here, not 1. A
// mission number therefore means something only together with its event, and moving a row means
// moving it in all four arrays.
const Event& NewYear() {
    static const Event event{
        "IsBuyNewYearEventPass",
        "IsGetNewYearReward",
        "IsGetBonusNewYearReward",
        {"Event_NewYear_BoxOpenCount", "Event_NewYear_MonsterKillCount", "Event_NewYear_BossKillCount",
         "Event_NewYear_CastleCount"},
        {"Text_1_89", "Text_1_1842", "Text_1_1842", "Text_1_145"},
        {{{10, 50, 150}, {100, 1000, 10000}, {30, 300, 3000}, {30, 60, 100}}},
        {{{{{Gem("30"), Gem("70")}, {Gem("70"), Gem("150")}, {Gem("150"), Gem("300")}}},
          {{{Gold("100000"), Honor("2000")},
            {Gold("200000"), Honor("5000")},
            {Gold("500000"), Honor("20000")}}},
          {{{Tickets("1"), Tickets("5")}, {Tickets("3"), Hero("Hero_68")}, {Tickets("7"), Hero("Hero_80")}}},
          {{{Rainbow("30"), Sealed("30")},
            {Rainbow("50"), Memories("3")},
            {Rainbow("150"), Memories("5")}}}}},
        "GAME_EVENT_NEWYEAR_EVENT_START",
        "GAME_EVENT_NEWYEAR_EVENT_END",
        "GAME_EVENT_NEWYEAR_DELAY_EVENT_START",
        "GAME_EVENT_NEWYEAR_DELAY_EVENT_END",
    };
    return event;
}

// The prefix "IsGetNewYearReward" with mission 0 and tier 2 gives "IsGetNewYearReward_0_2". Both
// numbers count from 0, like the table's indexes.
std::string ClaimKey(const char* prefix, int mission, int tier) {
    return std::string(prefix) + "_" + std::to_string(mission) + "_" + std::to_string(tier);
}

void SendRewardMails(const Event& event, int mission, int tier, bool bonus, eng::Random& random) {
    // Must stay ahead of the lookup, since operator[] on std::array does not check its index.
    if (mission < 0 || mission > 3 || tier < 0 || tier > 2) return;
    const Reward& reward =
        event.rewards[static_cast<std::size_t>(mission)][static_cast<std::size_t>(tier)][bonus ? 1 : 0];
    const std::string title = LO::String("Text_1_2235");
    // The item is a char pointer, so it is made a string to compare the text and not the address.
    if (std::string(reward.item) != "Memory_Hero") {
        csMailController::CreateLocalMail(title, title, reward.item, reward.description, reward.count, "");
        return;
    }
    const std::vector<std::string> heroes = csDailyRewards::AllSSHeroes();
    // Each memory is drawn anew and mailed with count "1", so Memories("3") sends three mails and
    // the same hero can come up twice.
    for (int i = 0; i < std::stoi(reward.count); ++i)
        csMailController::CreateLocalMail(title, title, "Memory_Hero", csDailyRewards::Draw(heroes, random),
                                          "1", "");
}

// "2026-01-05" and "2026-02-10" give "2026.1.5 - 2026.2.10". The parts keep the order they have in
// the text, so both dates must start with the year.
std::string PeriodText(const std::string& start, const std::string& end) {
    std::array<std::string, 3> from, to;
    if (start.empty() || end.empty() || !DateParts(start, from) || !DateParts(end, to)) return {};
    return from[0] + "." + from[1] + "." + from[2] + " - " + to[0] + "." + to[1] + "." + to[2];
}

} // namespace csEventPassRules
