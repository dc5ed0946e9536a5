#pragma once
#include <cstdint>
#include <string>

/// The short time texts of the timed boosts on the HUD and in the auto play popup.
namespace csBoostTimeText {

/// A stored "Time_" seconds value read as a whole number; empty or not a number reads as 0.
std::int64_t StoredSeconds(const std::string& key);

/// Time left as "HH:MM" above an hour, and "00:MM" up to an hour, where the minutes are never
/// shown as 00 (anything under two minutes reads 00:01, a full hour 00:60); nothing left is "00:00".
std::string HoursMinutes(std::int64_t secondsLeft);

} // namespace csBoostTimeText
