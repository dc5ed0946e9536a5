#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
#include "core/json/BigAmount.h"
#include "engine/Random.h"
#include "state/playerdata/csRecordJson.h"

/// The ability book's numbers: the badge price of a purchase, the roll of one stat, how a roll is
/// written into the hero record, and the gold price of a paid re-roll.
namespace csAbilityRules {

/// Purchases a hero may make.
constexpr int kMaxPurchases = 30;
/// Gems a reset costs.
constexpr int kResetPrice = 100;

/// The badge price of the purchase after `statusCount` purchases for a hero with `stars` stars.
int OpenPrice(int statusCount, int stars);

/// One roll: a map with one of "StatusHp", "StatusGold", "StatusAtk", "StatusCri" and its amount in
/// percent points as text.
csInfoMap Roll(eng::Random& random);

/// The roll's stat written into the record (the first of HP, gold, attack, critical found); a roll
/// with none of them leaves the record as it is.
csRecord AddHeroStat(csRecord hero, const csInfoMap& roll);

/// The new text of one field: HP and gold shares move in hundredths, attack in thousandths, the
/// critical bonus in tenths of a point; "%.7g" as the record keeps them.
std::string ApplyStat(const std::string& key, const std::string& old, const std::string& amount);

/// The result panel's line for a roll: the stat's text, " +", the amount and "%" (empty for a roll
/// without a stat).
std::string RollText(const csInfoMap& roll);

/// The gold of the paid re-roll after `retries` paid re-rolls of one showing: 30000 doubled each
/// time, exact however far it grows.
BigAmount RetryPrice(int retries);

} // namespace csAbilityRules
