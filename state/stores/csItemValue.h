#pragma once
#include "state/playerdata/csRecordJson.h"

/// The strength of one equipment item, shared by the battle and the item screens: the Item table's
/// "Value", plus the record's `UpgradeValue` when the row's "ValueAdd" holds a "-" (such items grow
/// by rolled gains, not by level; a missing `UpgradeValue` is stored as "0"), else "ValueAdd" for
/// each level above 1. Unknown cells read as 0. Single precision, not rounded.
namespace csItemValue {

float Total(csRecord& item);
/// Whether a "ValueAdd" cell is a "min-max" range.
bool HasRange(const std::string& valueAdd);

} // namespace csItemValue
