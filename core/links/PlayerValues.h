#pragma once
#include <string>

#include "core/links/ServiceLink.h"

namespace links {

/// What the text helpers, settings and clocks read and write of the player's values. The player
/// data facade (`csPlayerSecure`) provides it; until then every read is empty and every write is
/// dropped.
class PlayerValues {
public:
    virtual ~PlayerValues() = default;
    /// A player value by key ("" when unset): `csPlayerSecure::GetString`.
    virtual std::string GetString(const std::string& key) = 0;
    /// Stores a player value: `csPlayerSecure::SetString`.
    virtual void SetString(const std::string& key, const std::string& value) = 0;

    static PlayerValues* Get() { return ServiceLink<PlayerValues>::Get(); }
    static std::string Read(const std::string& key) {
        auto* values = Get();
        return values ? values->GetString(key) : std::string();
    }
    static void Write(const std::string& key, const std::string& value) {
        if (auto* values = Get()) values->SetString(key, value);
    }
};

/// What core asks of the game-server session: the user id the server gave at login
/// (`csZavikHttpManager::GetUId`), "" before it.
class ServerSession {
public:
    virtual ~ServerSession() = default;
    virtual std::string GetUId() = 0;

    static ServerSession* Get() { return ServiceLink<ServerSession>::Get(); }
    static std::string UId() {
        auto* session = Get();
        return session ? session->GetUId() : std::string();
    }
};

/// The player data version held by the data store (`csDataReadWriteManager`), "" before a load.
class DataVersion {
public:
    virtual ~DataVersion() = default;
    virtual std::string GetDataVersion() = 0;

    static DataVersion* Get() { return ServiceLink<DataVersion>::Get(); }
    static std::string Current() {
        auto* version = Get();
        return version ? version->GetDataVersion() : std::string();
    }
};

} // namespace links
