/*
 * Prices, times and rolls chests from their table row and the player's stored counters. Roll first
 * reads every column it needs, then draws its chances, then fills the Loot with currencies and at
 * most one item. The Loot carries the same outcome twice, as a list of results and as totals with
 * the item to keep, so both must be filled together. ResumeCountdown works on the chest's own
 * record and changes it in place.
 */
#include "items/csChestRules.h"

#include <cstdio>
#include <optional>

#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "engine/Random.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"

namespace csChestRules {

namespace {

bool EventClass(const std::string& c) {
    for (const char* name : {"W", "X", "XX", "Y", "D_R", "D_B", "D_W", "D_G", "DDR"})
        if (c == name) return true;
    return false;
}

// The counter is stored as "Count_2" or as a bare number. Empty text means that none was used yet
// and reads 3, while text that is no number reads 0 and so ends the free openings.
int RiddleFreeLeft() {
    std::string text = csPlayerSecure::GetInstance()->GetString("RiddleBoxNoTimeCount");
    if (text.rfind("Count_", 0) == 0) text.erase(0, 6);
    return text.empty() ? 3 : csNumberText::ParseInt32Or(text, 0);
}

struct Range {
    int min = 0, max = 0;
};

/// "min-max" of the row; a missing or broken cell is logged.
std::optional<Range> ReadRange(const std::string& key, const csRecord& row, const char* column) {
    const std::string* cell = row.Find(column);
    const auto dash = cell ? cell->find('-') : std::string::npos;
    if (cell && dash != std::string::npos) {
        const auto lo = csNumberText::ParseInt32(cell->substr(0, dash));
        const auto hi = csNumberText::ParseInt32(cell->substr(dash + 1));
        if (lo && hi) return Range{*lo, *hi};
    }
    Debug::LogError("The chest " + key + " has no range \"" + column + "\": it is not rolled");
    return std::nullopt;
}

// Logs the column that is missing or no number, so the caller only has to test for an empty
// result.
std::optional<float> ReadNumber(const std::string& key, const csRecord& row, const char* column) {
    const std::string* cell = row.Find(column);
    if (cell)
        if (const auto value = csNumberText::ParseFloat(*cell)) return value;
    Debug::LogError("The chest " + key + " has no number \"" + column + "\": it is not rolled");
    return std::nullopt;
}

// Empty parts are kept and text without the separator comes back whole, so there is always at
// least one part. At the last part the length runs past the end, and substr cuts it there.
std::vector<std::string> Split(const std::string& text, char by) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        const auto at = text.find(by, from);
        parts.push_back(text.substr(from, at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    return parts;
}

// Adds only the line in the results; the matching total in the loot is set by the caller.
void Add(Loot& loot, const std::string& type, long long amount) {
    loot.results.push_back(csRecord{{"Type", type}, {"Value", std::to_string(amount)}});
}

} // namespace

bool RiddleClass(const std::string& c) {
    return c == "J_E" || c == "J_D";
}

bool BigGemClass(const std::string& c) {
    return c == "S" || c == "SS" || EventClass(c) || RiddleClass(c);
}

int OpenPrice(const std::string& c) {
    if (c == "C") return 1;
    if (c == "B") return 2;
    if (c == "A") return 4;
    if (c == "S") return 8;
    if (c == "SS") return 10;
    if (EventClass(c)) return 20;
    // A riddle chest costs nothing while free openings are left and 30 after that.
    if (RiddleClass(c)) return RiddleFreeLeft() > 0 ? 0 : 30;
    return 1;
}

std::string CountdownText(long long seconds) {
    if (seconds < 0) seconds = 0;
    char text[32];
    // Hours are not wrapped into days: 3725 seconds read "01:02:05" and 360000 read "100:00:00".
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", seconds / 3600, seconds / 60 % 60, seconds % 60);
    return text;
}

int SlotPrice(int basePrice, int open) {
    // Four open slots cost just the base price, and each further one adds 5: with a base of 50 and
    // 6 slots open the next costs 60.
    return basePrice + 5 * open - 20;
}

bool ItemBarFull() {
    std::string open = csPlayerSecure::GetInstance()->GetString("OpenHeroItemButtonSlotCount");
    if (open.rfind("Count_", 0) == 0) open.erase(0, 6);
    const int used = static_cast<int>(csGameInfoController::GetInstance()->GetItemTypeList("Box").size()) +
                     csItemInfoManager::GetInstance()->GetItemCount(csItemInfoManager::ItemState_Battle);
    // A slot count that is no number falls back to 0, and the bar then counts as full.
    return used >= csNumberText::ParseInt32Or(open, 0);
}

long long ResumeCountdown(csRecord& chest, long long now) {
    chest.Set("OpenState", "Ing");
    const auto number = [&](const char* field) {
        return csNumberText::ParseInt64(csRecordJson::Field(chest, field)).value_or(0);
    };
    const long long started = number("StartServerTime");
    long long counted = number("OpenIngTime");
    if (started != 0) {
        if (now >= 1) {
            // A start at 1000 and a clock at 1600 give 600 seconds. The difference is taken
            // without its sign, so a clock behind the start cannot make it negative.
            counted = now > started ? now - started : started - now;
            chest.Set("OpenIngTime", std::to_string(counted));
        }
    } else if (now != 0) {
        // The start is set back by what was already counted: 50 seconds at a clock of 1000 give a
        // start of 950, so the next call carries on from 50. A clock of 0 leaves the record
        // without a start.
        chest.Set("StartServerTime", std::to_string(counted != 0 ? now - counted : now));
    }
    return counted;
}

Loot TutorialLoot() {
    Loot loot;
    loot.gold = 20000;
    loot.gems = 10;
    loot.badges = 500;
    Add(loot, "Gold", loot.gold);
    Add(loot, "Gem", loot.gems);
    Add(loot, "Honor", loot.badges);
    return loot;
}

bool Roll(const std::string& key, const csRecord& row, eng::Random& random, Loot& loot) {
    // The loot is cleared first, so a refused roll does not leave the results of an earlier one
    // behind.
    loot = {};
    // All columns are read before the test below, so one call logs every broken one, and a refused
    // row uses up no random numbers.
    const auto gold = ReadRange(key, row, "Gold");
    const auto gem = ReadRange(key, row, "Gem");
    const auto honor = ReadRange(key, row, "Honor");
    const auto g = ReadNumber(key, row, "GemPer");
    const auto h = ReadNumber(key, row, "HonorPer");
    const auto b = ReadNumber(key, row, "Tresuer_B");
    const auto a = ReadNumber(key, row, "Tresuer_A");
    const auto s = ReadNumber(key, row, "Tresuer_S");
    const char* wide[] = {"Tresuer_SS", "Tresuer_CS", "Tresuer_RS", "Tresuer_RJ"};
    std::optional<float> width[4];
    for (int i = 0; i < 4; ++i)
        width[i] = ReadNumber(key, row, wide[i]);
    if (!gold || !gem || !honor || !g || !h || !b || !a || !s || !width[0] || !width[1] || !width[2] ||
        !width[3])
        return false;
    // A window is off only when its cell is exactly the text "0".
    auto set = [&](int i) { return csRecordJson::Field(row, wide[i]) != "0"; };

    // The percents become the upper ends of windows on t: 50, 30 and 20 for B, A and S end at 50,
    // 80 and 100.
    const float cB = *b, cA = cB + *a, cS = cA + *s;
    // A window that is off ends at 0, and the next one starts from there: with SS off, a CS width
    // of 100 covers 0 to 100.
    const float cSS = set(0) ? cS + *width[0] : 0;
    const float cCS = set(1) ? cSS + *width[1] : 0;
    // The RS window starts where SS ends, as CS does.
    const float cRS = set(2) ? cSS + *width[2] : 0;
    const float cRJ = set(3) ? cRS + *width[3] : 0;

    const float r1 = random.range(1.0f, 101.0f);
    const float r2 = random.range(1.0f, 101.0f);
    const float t = random.range(0.0f, 100.0f);

    loot.gold = random.range(gold->min, gold->max);
    Add(loot, "Gold", loot.gold);
    if (*g >= r1) {
        // The added 1 lets the upper end itself be drawn: "5-10" can give 10.
        const int amount = random.range(gem->min, gem->max + 1);
        // These two chests pay the same amount as rainbow instead of gems, in the total and in the
        // result alike.
        const bool rainbow = key == "Box_8_5" || key == "Box_0_7";
        (rainbow ? loot.rainbow : loot.gems) = amount;
        Add(loot, rainbow ? "RainBow" : "Gem", amount);
    }
    if (*h >= r2) {
        loot.badges = random.range(honor->min, honor->max);
        Add(loot, "Honor", loot.badges);
    }
    const bool treasure = *b > 0 || set(0) || csRecordJson::Field(row, "Tresuer_CS") == "100" ||
                          csRecordJson::Field(row, "Tresuer_RS") == "100";
    // A chest without treasure is still a good roll: it returns true with its currencies only.
    if (!treasure) return true;
    const char* list = nullptr;
    // The order matters, as the first three tests look only at the upper end and rely on the
    // earlier ones having failed. A t outside all windows gives no item.
    if (t < cB)
        list = "Tresuer_Code_B";
    else if (t < cA)
        list = "Tresuer_Code_A";
    else if (t < cS)
        list = "Tresuer_Code_S";
    else if (t < cSS && set(0))
        list = "Tresuer_Code_SS";
    else if (t >= cSS && t < cCS && set(1))
        list = "Tresuer_Code_CS";
    else if (t >= cSS && t < cRS && set(2))
        list = "Tresuer_Code_RS";
    else if (t >= cRS && t < cRJ && set(3))
        list = "Tresuer_Code_RJ";
    if (!list) return true;
    const std::string* codes = row.Find(list);
    // An empty list costs the player only the item; the currencies rolled above stay in the loot.
    if (!codes || codes->empty()) {
        Debug::LogError("The chest " + key + " has no treasure list \"" + list + "\": no item is given");
        return true;
    }
    const auto entries = Split(*codes, '_');
    // Every entry has the same chance, so a code listed twice is twice as likely: "12_15_15" gives
    // 15 in two of three cases.
    const auto& entry = entries[static_cast<std::size_t>(random.range(0, static_cast<int>(entries.size())))];
    const std::string itemKey = "Item_Type_" + entry;
    loot.item = csRecord{{"Key", itemKey}, {"Level", "1"}};
    const std::string name = list;
    if (name == "Tresuer_Code_RS" || name == "Tresuer_Code_RJ") loot.item.Set("UpgradeValue", "0");
    // The result repeats the item with a "Type" so that it can stand in one list with the
    // currencies.
    loot.results.push_back(csRecord{{"Key", itemKey}, {"Level", "1"}, {"Type", "Item"}});
    return true;
}

} // namespace csChestRules
