#pragma once
#include <functional>
#include <string>

#include "engine/Engine.h"

/// What the text helpers read and write of the player's state and of the server session. The
/// player data store, the game-server client and the checked preferences plug their own calls in
/// when they start; until then every read is empty and every write is dropped. One per run.
struct csPlayerValueSource {
    /// A player value by key ("" when unset): `csPlayerSecure::GetString`.
    std::function<std::string(const std::string& key)> GetString;
    /// Stores a player value: `csPlayerSecure::SetString`.
    std::function<void(const std::string& key, const std::string& value)> SetString;
    /// The user id the game server gave at login ("" before it): `csZavikHttpManager::GetUId`.
    std::function<std::string()> GetUId;
    /// The player data version held by the data store: `csDataReadWriteManager`.
    std::function<std::string()> GetDataVersion;
    /// A device preference kept with a check value: `csEncryptedPlayerPrefs::GetString`/`SetString`.
    std::function<std::string(const std::string& key)> GetCheckedPref;
    std::function<void(const std::string& key, const std::string& value)> SetCheckedPref;

    /// The run's source.
    static csPlayerValueSource& Current() { return eng::Engine::current().runScoped<csPlayerValueSource>(); }

    static std::string Read(const std::string& key) {
        auto& s = Current();
        return s.GetString ? s.GetString(key) : std::string();
    }
    static void Write(const std::string& key, const std::string& value) {
        auto& s = Current();
        if (s.SetString) s.SetString(key, value);
    }
};
