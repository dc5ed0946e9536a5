#pragma once
#include <cstdint>
#include <string>
#include <utility>

class csDataReadWriteManager;

/// Reads the heroes and their shots make on every hit, kept between hits while what they read
/// stands. Each answers exactly as the plain read does: it reads again whenever its source may
/// have changed, and a read that logs (a missing cell, a broken counter) is never kept.
namespace csKeptReads {

/// The hero's class key ("Class_1" .. "Class_6") from its row's "Type"; "" for an unknown hero.
/// Read again once another table manager is in place or a table was parsed since; a hero
/// without a row is looked up each time.
std::string HeroClass(const std::string& heroKey);

/// Where a kept player read was made: the store and its stamp, which moves with every change.
struct PlayerStamp {
    const csDataReadWriteManager* store = nullptr;
    std::uint64_t stamp = 0;
    /// The store player values are read from now (none while the run shuts down), as it stands.
    static PlayerStamp Now();
    /// Nothing was written to the same store since `then`.
    bool Holds(const PlayerStamp& then) const { return store && store == then.store && stamp == then.stamp; }
};

/// A player value that the battle asks on every hit is "Y" (a setting or a state). Read again
/// after any change of the player data, or from another store. One for each key, where it is asked.
class PlayerFlag {
public:
    explicit PlayerFlag(std::string key) : mKey(std::move(key)) {}
    bool On();

private:
    std::string mKey;
    bool mOn = false;
    PlayerStamp mRead;
};

/// An item counter's level as the wallet reads it (the low 32 bits of its count), for each counter
/// where it is asked. Its text is read again only after a change of the player data, and a plain
/// number parsed again only when the text changed; any other text is read in full each time.
class ItemLevel {
public:
    explicit ItemLevel(std::string counter) : mCounter(std::move(counter)) {}
    int Get();
    const std::string& Counter() const { return mCounter; }

private:
    std::string mCounter;
    std::string mText;
    int mLevel = 0;
    bool mKept = false;
    PlayerStamp mRead;
};

/// A whole-number cell of the game item views ("GameItem", "GameItem_2") as
/// `csGameInfoController::GetItemXmlInfo` and `csRecordJson::ParseInt` read it. Read again once
/// another controller or table manager is in place or a table was parsed since; an empty cell is
/// read (and a missing one logged) each time.
int ItemInt(const std::string& view, const std::string& rowKey, const std::string& column);

} // namespace csKeptReads
