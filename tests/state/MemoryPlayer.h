#pragma once
// A player kept in memory over the authored tables: what the scene, battle and driver tests
// start from. No test framework here, so the benchmarks can take it as well.

#include <string>

#include "core/assets/csTableInfoManager.h"
#include "core/json/JSONObject.h"
#include "core/scene/csLoadingFlag.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"

namespace memory_player {

/// An empty player data object that the store saves into, as a new player's download leaves it.
inline void EmptyPlayerData() {
    auto* store = csDataReadWriteManager::GetInstance();
    store->mInfoJson = Raradivav::JSON::JSONObject(Raradivav::JSON::JSONObject::Type::OBJECT);
    store->InfoChanged();
    store->mMachineState = csDataReadWriteManager::SaveMachineState_Ing;
}

/// The HTTP client scripted (nothing leaves the test), the tables of data/ and an empty player.
inline void TablesAndEmptyPlayer(eng::Engine& engine) {
    engine.http().useScripted();
    csTableInfoManager::GetInstance()->LoadDataFromServer(nullptr);
    EmptyPlayerData();
}

/// The tables and an empty player, and the loading scene counted as run, so a scene opens as it
/// does after the launch.
inline void Start(eng::Engine& engine) {
    TablesAndEmptyPlayer(engine);
    csLoadingFlag::SetLoaded();
}

/// The player values by key, for a fixture to take in.
struct Values {
    static std::string Value(const std::string& key) { return csPlayerSecure::GetInstance()->GetString(key); }
    static void SetValue(const std::string& key, const std::string& value) {
        csPlayerSecure::GetInstance()->SetString(key, value);
    }
};

} // namespace memory_player
