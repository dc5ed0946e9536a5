#pragma once
// A run of the game with the HTTP client scripted and the test server base chosen.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "core/assets/csTableInfoManager.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Engine.h"
#include "engine/HttpScripted.h"
#include "engine/Random.h"

namespace client_test {

namespace fs = std::filesystem;

inline constexpr const char* kBase = "http://test.example:8893";

/// A resource root with every table file ("[]") and the given Option table text.
inline fs::path MakeResourceRoot(const std::string& optionTable) {
    fs::path root = fs::temp_directory_path() / ("client-res-" + eng::Random::strongHex(6));
    fs::create_directories(root / "TableData");
    for (const auto& name : csTableInfoManager::TableFileNames())
        std::ofstream(root / "TableData" / (name + ".json")) << "[]";
    std::ofstream(root / "TableData" / "OptionTable.json") << optionTable;
    return root;
}

/// Forces the test-mode answer and points the test base at `base`.
inline void UseTestBase(const std::string& base) {
    auto& mode = csStaticGameSetting::TestMode();
    mode.m_isCheckedLogInited = true;
    mode.m_isEnableLog = true;
    csStaticGameSetting::Settings().testServerBase = base;
}

class ScriptedClientTest : public ::testing::Test {
protected:
    void SetUp() override { Start(GAME_SOURCE_DIR "/data"); }
    void TearDown() override {
        engine.reset();
        if (!ownRoot.empty()) fs::remove_all(ownRoot);
    }

    void Start(const std::string& resourceRoot) {
        engine.reset();
        eng::EngineConfig config;
        config.resourceRoot = resourceRoot;
        engine = std::make_unique<eng::Engine>(config);
        http = &engine->http().useScripted();
        UseTestBase(kBase);
        bool loaded = false;
        csTableInfoManager::GetInstance()->LoadDataFromServer([&](bool ok) { loaded = ok; });
        ASSERT_TRUE(loaded);
    }
    /// Restarts over a resource root whose Option table is `optionTable`.
    void StartWithOptions(const std::string& optionTable) {
        ownRoot = MakeResourceRoot(optionTable);
        Start(ownRoot.string());
    }
    void Frames(int n = 3) {
        for (int i = 0; i < n; ++i)
            engine->step(1.0f / 60.0f);
    }

    std::unique_ptr<eng::Engine> engine;
    eng::ScriptedHttp* http = nullptr;
    fs::path ownRoot;
};

} // namespace client_test
