#pragma once
#include "state/playerdata/csRecordJson.h"

/// The strength of one equipment item in battle, before any type-specific rule: the Item table's
/// "Value", plus the record's `UpgradeValue` when the row's "ValueAdd" holds a "-" (such items do not
/// grow by level; a missing `UpgradeValue` is stored as "0"), else "ValueAdd" for each level above 1.
/// Unknown cells read as 0. Not rounded.
namespace csItemBattleValue {

float Value(csRecord& item);
/// A percent as the fraction the bonus fields hold, rounded up to a hundredth in single precision:
/// ceil(v × 0.01 / 0.01) × 0.01.
float Fraction(float percent);

} // namespace csItemBattleValue
