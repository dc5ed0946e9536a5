#pragma once
#include <string>

/// Reads the heroes and their shots make on every hit, kept between hits while what they read
/// stands. Each answers exactly as the plain read does: it reads again whenever its source may
/// have changed, and a read that logs (a missing cell, a broken counter) is never kept.
namespace csKeptReads {

/// The hero's class key ("Class_1" .. "Class_6") from its row's "Type"; "" for an unknown hero.
/// Read again once another table manager is in place or a table was parsed since; a hero
/// without a row is looked up each time.
std::string HeroClass(const std::string& heroKey);

/// A player value is "Y" (a setting or a state the battle asks on every hit). Read again after
/// any change of the player data, or from another store.
bool PlayerFlag(const std::string& key);

/// An item counter's level as the wallet reads it (the low 32 bits of its count). A plain number
/// is parsed again only when the counter's text changed (its text read again only after a change of
/// the player data); any other text is read in full each time.
int ItemLevel(const std::string& counter);

/// A whole-number cell of the game item views ("GameItem", "GameItem_2") as
/// `csGameInfoController::GetItemXmlInfo` and `csRecordJson::ParseInt` read it. Read again once
/// another controller or table manager is in place or a table was parsed since; an empty cell is
/// read (and a missing one logged) each time.
int ItemInt(const std::string& view, const std::string& rowKey, const std::string& column);

} // namespace csKeptReads
