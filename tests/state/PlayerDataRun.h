#pragma once
// A run of the game over the player data store: its own resource root (Option table and rows
// chosen by the test, the real texts, console logging), the scenes with a scene controller and its
// popup layer, a stored login and access token, and the HTTP client scripted by path.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/json/JSONObject.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csToastMessage.h"
#include "core/scene/csGameController.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "engine/HttpScripted.h"
#include "engine/Random.h"
#include "engine/Widgets.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/server/csZavikAccountManager.h"
#include "state/server/csZavikHttpManager.h"
#include "tests/state/ClientTestSupport.h"
#include "tests/state/SceneRootsByName.h"

namespace player_data_test {

namespace fs = std::filesystem;
using JSONObject = Raradivav::JSON::JSONObject;
using Store = csDataReadWriteManager;

/// Part uploads every 10 s, whole uploads every 60 s, part uploads on, server logs on.
inline const std::string kOptions = R"([
    {"Key":"Save_Time","Value":"10"},
    {"Key":"FullSave_Time","Value":"60"},
    {"Key":"Parts_Save_Enable","Value":"Y"},
    {"Key":"Send_Error","Value":"Y"}])";

inline const char* const kScenes[] = {"SceneLoading", "SceneIntro",  "SceneStory",
                                      "SceneHouse",   "SceneBattle", "SceneCrack"};

inline std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// A scene root that only makes itself current: the test's scenes skip the launch's detour
/// through the loading scene.
class TestSceneRoot : public csGameController {
public:
    void awake() override { SetInstance(); }
};

struct RunOptions {
    std::string optionTable = kOptions;
    /// Further table files by name ("TableSoldier") and their text.
    std::map<std::string, std::string> tables;
    std::string scene = "SceneHouse";
    /// The real HTTP client (for a local server) instead of the scripted one.
    bool realHttp = false;
    std::string base = client_test::kBase;
    /// Without them the load has nothing to go on.
    bool storeLogin = true;
    bool storeToken = true;
    /// The device's folder (preferences); empty: a fresh one. A second run given the first's
    /// folder starts as the same device after the first was killed.
    std::string devicePath;
};

class PlayerDataRun {
public:
    explicit PlayerDataRun(RunOptions options = {}) : mOptions(std::move(options)) {
        root = fs::temp_directory_path() / ("player-data-res-" + eng::Random::strongHex(6));
        fs::create_directories(root / "TableData");
        for (const auto& name : csTableInfoManager::TableFileNames())
            std::ofstream(root / "TableData" / (name + ".json")) << "[]";
        std::ofstream(root / "TableData" / "OptionTable.json") << mOptions.optionTable;
        std::ofstream(root / "TableData" / "UiLabelString.json")
            << ReadFile(fs::path(GAME_SOURCE_DIR) / "data" / "TableData" / "UiLabelString.json");
        std::ofstream(root / "TableData" / "StoreProduct.json")
            << ReadFile(fs::path(GAME_SOURCE_DIR) / "data" / "TableData" / "StoreProduct.json");
        for (const auto& [name, text] : mOptions.tables)
            std::ofstream(root / "TableData" / (name + ".json")) << text;
        std::ofstream(root / "Setting.xml")
            << "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
               "<MLogSettingData "
               "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"><loggerList><MLogger>"
               "<isActive>true</isActive><name>Test</name><categoryStringList><string>Default</string>"
               "<string>Debug</string><string>InGame</string></categoryStringList><writerList>"
               "<MLogWriter xsi:type=\"MLogConsoleWriter\" /></writerList></MLogger></loggerList>"
               "</MLogSettingData>";

        eng::EngineConfig config;
        config.resourceRoot = root.string();
        config.persistentDataPath = mOptions.devicePath;
        engine = std::make_unique<eng::Engine>(config);
        SceneRootsByName::Provide();
        if (!mOptions.realHttp) {
            http = &engine->http().useScripted();
            http->setHandler([this](const eng::HttpRequest& request) { return Answer(request); });
        }
        client_test::UseTestBase(mOptions.base);
        csPopupTemplates::RegisterCore(*engine);
        for (const char* scene : kScenes)
            engine->registerScene(scene, [](eng::Engine& e) {
                auto* object = e.createObject("GameController");
                auto* controller = object->addComponent<TestSceneRoot>();
                controller->mPopupController = csPopupTemplates::CreatePopupLayer(e);
            });
        engine->load(mOptions.scene);
        // Half-second frames keep every clock an exact sum.
        Step(1, 0.5f);
        bool tables = false;
        csTableInfoManager::GetInstance()->LoadDataFromServer([&](bool ok) { tables = ok; });
        EXPECT_TRUE(tables);
        if (mOptions.storeLogin)
            csZavikAccountManager::GetInstance()->SetUserLoginInfo("guest", "TEST-DEVICE", "NULL");
        if (mOptions.storeToken) csZavikHttpManager::SetPlayerAccessToken("test-token");
    }
    ~PlayerDataRun() {
        engine.reset();
        std::error_code ec;
        fs::remove_all(root, ec);
    }

    // ---- the scripted server ----

    /// Reply bodies by "group/action"; "" answers with a network failure.
    std::map<std::string, std::string> answers = {
        {"userdata/getAll", R"({"status":"1","result":{"VERSION":"3","DATA":{"IntroSceneState":"Y"}}})"},
        {"userdata/setElements", R"({"status":"1","result":{"elements":0}})"},
        {"userdata/setAll", R"({"status":"1"})"},
        {"log/setClient", R"({"status":"1"})"},
    };
    /// Actions whose requests are held until the test answers them.
    std::vector<std::string> held;

    eng::HttpAnswer Answer(const eng::HttpRequest& request) {
        const std::string action = ActionOf(request);
        for (const auto& h : held)
            if (h == action) return eng::HttpAnswer::hold();
        auto it = answers.find(action);
        if (it == answers.end() || it->second.empty()) return eng::HttpAnswer::networkError();
        return eng::HttpAnswer::reply(200, it->second);
    }
    static std::string ActionOf(const eng::HttpRequest& request) {
        const std::string marker = "/drovel/";
        const auto at = request.url.find(marker);
        return at == std::string::npos ? request.url : request.url.substr(at + marker.size());
    }
    /// The requests sent to "group/action", in order.
    std::vector<eng::HttpRequest> Sent(const std::string& action) const {
        std::vector<eng::HttpRequest> out;
        for (const auto& r : http->requests())
            if (ActionOf(r) == action) out.push_back(r);
        return out;
    }
    /// The actions of every request, in order.
    std::vector<std::string> Actions() const {
        std::vector<std::string> out;
        for (const auto& r : http->requests())
            out.push_back(ActionOf(r));
        return out;
    }
    /// The "exp" texts of the server log records of that type.
    std::vector<std::string> ClientLogs(const std::string& type) const {
        std::vector<std::string> out;
        for (const auto& r : Sent("log/setClient"))
            if (r.field("type") == type) out.push_back(r.field("exp"));
        return out;
    }
    /// The JSON text a whole upload carried.
    static std::string UserData(const eng::HttpRequest& setAll) {
        return eng::urlUnescape(setAll.field("userdata"));
    }

    // ---- driving ----

    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i)
            engine->step(dt);
    }
    /// Runs frames of half a second (exact in float, so periods fall due on known frames).
    void RunHalves(float seconds) { Step(static_cast<int>(seconds * 2 + 0.5f), 0.5f); }

    Store* store() { return Store::GetInstance(); }

    /// Loads the player data and waits for the listener.
    void Load() {
        bool answered = false;
        store()->TryToStartSaveManager([&](Store::ResultType, const std::string&) { answered = true; });
        Step(3, 0.5f);
        ASSERT_TRUE(answered) << "the load was not answered";
        ASSERT_EQ(store()->mMachineState, Store::SaveMachineState_Ing);
        http->clearRequests();
    }
    /// Restarts both upload periods from this moment.
    void ZeroClocks() {
        store()->mSave_Time_Current = 0;
        store()->mTotal_Save_Time_Current = 0;
    }

    // ---- what the player sees ----

    csPopupController* Popups() const {
        auto* controller = csGameController::GetCurrent();
        return controller ? controller->mPopupController.get() : nullptr;
    }
    /// The toast's text while it shows, else "".
    std::string Toast() const {
        auto* popups = Popups();
        auto* toast = popups ? popups->mToastMessage.get() : nullptr;
        if (!toast || !toast->gameObject()->activeSelf()) return "";
        auto* label = toast->mMessageLabel.get();
        return label ? label->text : "";
    }
    /// Console lines that contain the text.
    int LogLines(const std::string& text) const {
        int n = 0;
        for (const auto& line : engine->console().lines())
            if (line.text.find(text) != std::string::npos) ++n;
        return n;
    }

    fs::path root;
    std::unique_ptr<eng::Engine> engine;
    eng::ScriptedHttp* http = nullptr;

private:
    RunOptions mOptions;
};

} // namespace player_data_test
