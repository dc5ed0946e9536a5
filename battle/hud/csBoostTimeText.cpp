/*
 * Converts a stored seconds text to a number and a number of seconds to a short clock text; the
 * two functions share no state and neither calls the other.
 */
#include "battle/hud/csBoostTimeText.h"

#include <string_view>

#include "core/base/csNumberText.h"
#include "state/playerdata/csPlayerSecure.h"

namespace csBoostTimeText {

std::int64_t StoredSeconds(const std::string& key) {
    const std::string stored = csPlayerSecure::GetInstance()->GetString(key);
    std::string_view text = stored;
    // The prefix is optional, so "Time_90" and "90" both give 90.
    if (text.starts_with("Time_")) text.remove_prefix(5);
    return csNumberText::ParseInt64(text).value_or(0);
}

namespace {
std::string TwoDigits(std::int64_t value) {
    std::string text = std::to_string(value);
    return text.size() == 1 ? "0" + text : text;
}
} // namespace

std::string HoursMinutes(std::int64_t secondsLeft) {
    if (secondsLeft < 1) return "00:00";
    // Exactly 3600 takes the branch below and gives "00:60"; 3661 gives "01:01".
    if (secondsLeft > 3600) return TwoDigits(secondsLeft / 3600) + ":" + TwoDigits(secondsLeft % 3600 / 60);
    const std::int64_t minutes = secondsLeft / 60;
    return "00:" + (minutes == 0 ? std::string("01") : TwoDigits(minutes));
}

} // namespace csBoostTimeText
