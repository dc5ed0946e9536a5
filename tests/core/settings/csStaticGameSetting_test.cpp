/*
 * Checks how the settings choose between test and live server, scale the field limits and keep the
 * option flags. Start writes an optional Setting.xml into a new temporary folder and starts an
 * engine with that folder as its resource root. The test mode answer is cached for the engine's
 * run, so a different setting needs a new engine. TearDown ends the engine before it deletes the
 * folder the engine was reading from.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>

#include "core/settings/csStaticGameSetting.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "tests/core/FakePlayerValues.h"

namespace fs = std::filesystem;
using Setting = csStaticGameSetting;

class csStaticGameSettingTest : public ::testing::Test {
protected:
    void TearDown() override {
        engine.reset();
        // The path stays empty in a test that never calls Start, and then there is nothing to
        // delete.
        if (!root.empty()) fs::remove_all(root);
    }
    /// A run whose resources hold only the given "Setting.xml" (none when empty).
    void Start(const std::string& settingXml) {
        root = fs::temp_directory_path() / ("setting-" + eng::Random::strongHex(6));
        fs::create_directories(root);
        // The stream is a temporary, so the file is written and closed at the end of this
        // statement, before the engine starts.
        if (!settingXml.empty()) std::ofstream(root / "Setting.xml") << settingXml;
        eng::EngineConfig config;
        config.resourceRoot = root.string();
        engine = std::make_unique<eng::Engine>(config);
    }
    // Tells a setting that failed to load from one that loaded with no active logger, since both
    // give the same answer.
    int LoadErrors() const {
        int n = 0;
        for (auto& line : engine->console().lines())
            if (line.text.find("LogSettingData load error : ") != std::string::npos) ++n;
        return n;
    }
    static std::string Loggers(const std::string& inner) {
        return "<?xml version=\"1.0\"?><MLogSettingData><loggerList>" + inner +
               "</loggerList></MLogSettingData>";
    }
    fs::path root;
    std::unique_ptr<eng::Engine> engine;
};

TEST_F(csStaticGameSettingTest, WithoutTheSettingResourceTheLiveBaseServes) {
    Start("");
    EXPECT_FALSE(Setting::IsTestMODE());
    // The second call has to come from the cache; loading again would log a second error.
    EXPECT_FALSE(Setting::IsTestMODE());
    EXPECT_EQ(LoadErrors(), 1) << "worked out once per run";
    EXPECT_EQ(Setting::ServerBase(), Setting::Settings().liveServerBase);
}

TEST_F(csStaticGameSettingTest, AnActiveLoggerSelectsTheTestBase) {
    struct Case {
        const char* name;
        std::string xml;
        bool test;
    };
    const std::vector<Case> cases = {
        {"one active",
         Loggers("<MLogger><isActive>false</isActive></MLogger><MLogger><isActive>true</isActive></MLogger>"),
         true},
        {"all inactive", Loggers("<MLogger><isActive>false</isActive></MLogger>"), false},
        {"no loggers", Loggers(""), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Start(c.xml);
        EXPECT_EQ(Setting::IsTestMODE(), c.test);
        EXPECT_EQ(LoadErrors(), 0);
        EXPECT_EQ(Setting::ServerBase(),
                  c.test ? "http://127.0.0.1:8893" : Setting::Settings().liveServerBase);
        // Start overwrites root, so TearDown would only find the last folder. Each case therefore
        // cleans up after itself, engine first.
        engine.reset();
        fs::remove_all(root);
    }
}

TEST_F(csStaticGameSettingTest, TheShippedSettingsTalkToTheLocalTestServer) {
    engine = std::make_unique<eng::Engine>(); // the game's own resources
    EXPECT_TRUE(Setting::IsTestMODE());
    EXPECT_EQ(Setting::ServerBase(), "http://127.0.0.1:8893");
}

TEST_F(csStaticGameSettingTest, TheEditorSwitchCountsOnceTheAnswerIsCached) {
    Start("");
    Setting::TestMode().m_isEditorMode = true;
    // The order of the two calls is the point: the switch is already on, but the first call works
    // out and returns the answer from the settings, and only later calls take the switch into
    // account.
    EXPECT_FALSE(Setting::IsTestMODE()) << "the first answer is the settings' own";
    EXPECT_TRUE(Setting::IsTestMODE());
}

TEST_F(csStaticGameSettingTest, FieldLimitsScaleWithTheScreenAspect) {
    Start("");
    auto& device = engine->device();
    device.screenWidth = 1920;
    device.screenHeight = 1080;
    EXPECT_FLOAT_EQ(Setting::ATTACK_FIELD_X_LEFT(), -1.71f);
    EXPECT_FLOAT_EQ(Setting::ATTACK_FIELD_X_RIGHT(), 1.71f);
    device.screenWidth = 1024;
    device.screenHeight = 768;
    // 4:3 is three quarters of 16:9, so 1.71 shrinks to 1.2825. The size changes on a running
    // engine, which shows that the limits are not cached as the test mode is.
    EXPECT_FLOAT_EQ(Setting::ATTACK_FIELD_X_RIGHT(), 1.71f * 0.75f);
    EXPECT_FLOAT_EQ(Setting::ATTACK_FIELD_X_LEFT(), -1.71f * 0.75f);
    device.screenWidth = 2400;
    device.screenHeight = 1080;
    EXPECT_GT(Setting::ATTACK_FIELD_X_RIGHT(), 1.71f);
}

TEST_F(csStaticGameSettingTest, OptionFlagsAreYesUntilSetOtherwise) {
    Start("");
    FakePlayerValues playerValues;
    // The fake has to be in place before the first option is read or written; values then refers
    // to its own map, so the test sees what is stored.
    playerValues.Provide();
    auto& values = playerValues.values;

    EXPECT_TRUE(Setting::GetGameOptionState(Setting::GAME_OPTION_BGM));
    // Reading an unset option also stores the "Y" it returns.
    EXPECT_EQ(values[Setting::GAME_OPTION_BGM], "Y");
    Setting::SetGameOptionState(Setting::GAME_OPTION_PUSH, false);
    EXPECT_EQ(values[Setting::GAME_OPTION_PUSH], "N");
    EXPECT_FALSE(Setting::GetGameOptionState(Setting::GAME_OPTION_PUSH));
    values[Setting::GAME_OPTION_EFFECT] = "maybe";
    // An unknown text counts as no; the yes applies only to an option without a value.
    EXPECT_FALSE(Setting::GetGameOptionState(Setting::GAME_OPTION_EFFECT));
}
