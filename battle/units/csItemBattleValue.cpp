/*
 * Takes an item's strength from csItemValue and turns percents into fractions.
 */
#include "battle/units/csItemBattleValue.h"

#include <cmath>

#include "state/stores/csItemValue.h"

float csItemBattleValue::Value(csRecord& item) {
    return csItemValue::Total(item);
}

float csItemBattleValue::Fraction(float percent) {
    // 12.5 gives ceil(12.5) = 13, so 0.13.
    return std::ceil(percent * 0.01f / 0.01f) * 0.01f;
}
