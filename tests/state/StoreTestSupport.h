#pragma once
// A run with the data tables of data/ loaded and the player data store saving, so the stores
// read and write the player data object directly.

#include <string>

#include "core/json/JSONObject.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikHttpManager.h"
#include "tests/state/ClientTestSupport.h"
#include "tests/state/MemoryPlayer.h"
#include "tests/state/SceneRootsByName.h"

namespace store_test {

using Raradivav::JSON::JSONObject;

class StoreTest : public client_test::ScriptedClientTest {
protected:
    void SetUp() override {
        client_test::ScriptedClientTest::SetUp();
        SceneRootsByName::Provide();
        memory_player::EmptyPlayerData();
    }

    static csPlayerSecure& Secure() { return *csPlayerSecure::GetInstance(); }
    static csCashItemInfoManager& Wallet() { return *csCashItemInfoManager::GetInstance(); }
    /// Stores JSON text under a player data key, as a download would have left it.
    static void StoreJson(const std::string& key, const std::string& text) {
        Secure().SetJsonObject(key, JSONObject::Parse(text));
    }
    /// The JSON text stored under a key ("" when absent).
    static std::string StoredText(const std::string& key) {
        const JSONObject* node = csDataReadWriteManager::GetInstance()->mInfoJson.GetField(key);
        return node ? node->ToString() : std::string();
    }
};

} // namespace store_test
