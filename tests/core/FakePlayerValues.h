#pragma once
#include <functional>
#include <map>
#include <string>

#include "core/links/PlayerValues.h"

/// Player values kept in a map, provided to core in place of the player data facade.
struct FakePlayerValues : links::PlayerValues {
    std::map<std::string, std::string> values;
    /// Called after each write, when set.
    std::function<void(const std::string& key, const std::string& value)> onWrite;

    /// Makes these the run's player values; call after the engine exists.
    void Provide() {
        links::ServiceLink<links::PlayerValues>::Provide([this] { return this; });
    }
    std::string GetString(const std::string& key) override {
        auto it = values.find(key);
        return it == values.end() ? std::string() : it->second;
    }
    void SetString(const std::string& key, const std::string& value) override {
        values[key] = value;
        if (onWrite) onWrite(key, value);
    }
};

/// A fixed server user id and data version.
struct FakeServerSession : links::ServerSession, links::DataVersion {
    std::string uid;
    std::string version;
    void Provide() {
        links::ServiceLink<links::ServerSession>::Provide([this] { return this; });
        links::ServiceLink<links::DataVersion>::Provide([this] { return this; });
    }
    std::string GetUId() override { return uid; }
    std::string GetDataVersion() override { return version; }
};
