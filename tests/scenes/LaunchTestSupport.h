#pragma once
// A run of the launch scenes with the game server scripted by request path.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csToastMessage.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Engine.h"
#include "engine/HttpScripted.h"
#include "engine/Widgets.h"
#include "scenes/LaunchLinks.h"
#include "scenes/csIntroGameController.h"
#include "scenes/csLoadingSceneController.h"
#include "scenes/csSceneBuilders.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csZavikHttpManager.h"
#include "tests/state/MemoryPlayer.h"

namespace launch_test {

using Raradivav::JSON::JSONObject;

/// The nickname screen as a test wants it to answer.
struct FakeNickName : links::LaunchServices::NickName {
    int shown = 0;
    bool answer = true;
    void ShowPopup_NickNameSet(csPopupController*,
                               const csEventListener::ActionListener_BOOL& listener) override {
        ++shown;
        if (answer) csPlayerSecure::GetInstance()->SetString("UserNickName", "Ann");
        if (listener) listener(answer);
    }
};

struct FakeChat : links::LaunchServices::Chat {
    std::vector<std::string> blocked;
    std::vector<Raradivav::JSON::StringMap> messages;
    bool IsVanUser(const std::string& userId) override {
        return std::find(blocked.begin(), blocked.end(), userId) != blocked.end();
    }
    void AppendMessages(const std::vector<Raradivav::JSON::StringMap>& records) override {
        messages.insert(messages.end(), records.begin(), records.end());
    }
};

class LaunchTest : public ::testing::Test {
public:
    /// Replies by "group/action"; a path without one gets a network error.
    static std::map<std::string, std::string> DefaultReplies() {
        return {
            {"auth/state", R"({"status":"1","android":"1","android_ver":"1.0.0"})"},
            {"auth/login",
             R"({"status":"1","result":{"ACCESSTOKEN":"tok","USER_ID":"7","DATA_VERSION":"3","__NICK":""}})"},
            {"userdata/getAll", R"({"status":"4","message":"no data"})"},
            {"userdata/setAll", R"({"status":"1"})"},
            {"userdata/setElements", R"({"status":"1","result":{"elements":0}})"},
            {"util/timestamp",
             R"({"status":"1","TIMESTAMP_STRING":"1735000000","result":{"TIMESTAMP_STRING":"1735000000"}})"},
            {"util/time",
             R"({"status":"1","DATE_TIME":"2024-12-24 09:26:40","DATE":"2024-12-24","TIMESTAMP_STRING":"1735000000","result":{"DATE_TIME":"2024-12-24 09:26:40","DATE":"2024-12-24","TIMESTAMP_STRING":"1735000000"}})"},
            {"event/getEventState", R"({"status":"1","game_event":[]})"},
            {"chatting/getRecentChatContainerGuild", R"({"status":"1","normalChat":[],"guildChat":[]})"},
        };
    }
    std::map<std::string, std::string> replies;
    /// Paths whose requests are held for ever.
    std::vector<std::string> held;
    /// Paths whose replies come that many polls after the request (1 when absent).
    std::map<std::string, int> polls;

    void SetUp() override {
        engine.reset();
        replies = DefaultReplies();
        held.clear();
        polls.clear();
        nickName = FakeNickName{};
        chat = FakeChat{};
        engine = std::make_unique<eng::Engine>(EngineConfig());
        http = &engine->http().useScripted();
        http->setHandler([this](const eng::HttpRequest& request) -> std::optional<eng::HttpAnswer> {
            const std::string path = Path(request.url);
            if (std::find(held.begin(), held.end(), path) != held.end()) return eng::HttpAnswer::hold();
            auto it = replies.find(path);
            if (it == replies.end()) return std::nullopt;
            auto answer = eng::HttpAnswer::reply(200, it->second);
            if (auto delay = polls.find(path); delay != polls.end()) answer.afterPolls(delay->second);
            return answer;
        });
        auto& mode = csStaticGameSetting::TestMode();
        mode.m_isCheckedLogInited = true;
        mode.m_isEnableLog = true;
        csStaticGameSetting::Settings().testServerBase = "http://test.example";
        csSceneBuilders::Register(*engine);
        links::ServiceLink<links::LaunchServices::NickName>::Provide([this] { return &nickName; });
        links::ServiceLink<links::LaunchServices::Chat>::Provide([this] { return &chat; });
    }

    void TearDown() override { engine.reset(); }
    /// The engine's settings; a test may point it at resources of its own.
    virtual eng::EngineConfig EngineConfig() { return {}; }

    static std::string Path(const std::string& url) {
        const auto at = url.find("/drovel/");
        return at == std::string::npos ? url : url.substr(at + 8);
    }
    int Sent(const std::string& path) const {
        int n = 0;
        for (const auto& request : http->requests())
            if (Path(request.url) == path) ++n;
        return n;
    }

    /// The intro with the loading scene already behind it.
    csIntroGameController* OpenIntro() {
        // What the loading scene leaves behind: the tables read and the run marked loaded.
        csTableInfoManager::GetInstance()->LoadDataFromServer(nullptr);
        csLoadingSceneController::SetLoaded();
        engine->load("SceneIntro");
        engine->step(0.1f);
        return csIntroGameController::GetInstance();
    }
    void Run(float seconds, float dt = 0.1f) {
        for (float t = 0; t < seconds - 1e-4f; t += dt)
            engine->step(dt);
    }
    /// Steps until the scene is active (at most `seconds`).
    bool RunUntilScene(const std::string& scene, float seconds = 10) {
        for (float t = 0; t < seconds; t += 0.1f) {
            if (engine->activeScene() == scene) return true;
            engine->step(0.1f);
        }
        return engine->activeScene() == scene;
    }
    /// Presses start and runs until the chain stops or the first scene opens.
    void Start(float seconds = 5) {
        csIntroGameController::GetInstance()->ButtonActionStart();
        Run(seconds);
    }

    std::string Value(const std::string& key) const { return csPlayerSecure::GetInstance()->GetString(key); }
    /// The toast's text while it shows, else "".
    std::string Toast() const {
        auto* toast = engine->findFirst<csToastMessage>();
        return toast && toast->mMessageLabel ? toast->mMessageLabel->text : std::string();
    }
    /// A fresh run whose server answers the path with that text, or leaves it unanswered ("").
    void RestartAnswering(const std::string& path, const std::string& reply) {
        TearDown();
        SetUp();
        if (!reply.empty())
            replies[path] = reply;
        else
            replies.erase(path);
    }
    /// A returning player's data as the server holds it, with the key every save has (the launch
    /// writes it) in front unless the object names it.
    void ServerHolds(const std::string& dataObject) {
        std::string data = dataObject;
        if (data.find("\"IntroSceneState\"") == std::string::npos && data.size() >= 2 && data[0] == '{')
            data.insert(1, data == "{}" ? R"("IntroSceneState":"Y")" : R"("IntroSceneState":"Y",)");
        replies["userdata/getAll"] = R"({"status":"1","result":{"VERSION":"3","DATA":)" + data + "}}";
    }

    std::unique_ptr<eng::Engine> engine;
    eng::ScriptedHttp* http = nullptr;
    FakeNickName nickName;
    FakeChat chat;
};

/// A run with the player data store saving and the tables read, for the set-up's own rules.
class PlayerValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine = std::make_unique<eng::Engine>();
        memory_player::TablesAndEmptyPlayer(*engine);
    }
    static void Set(const std::string& key, const std::string& value) {
        csPlayerSecure::GetInstance()->SetString(key, value);
    }
    static std::string Value(const std::string& key) { return csPlayerSecure::GetInstance()->GetString(key); }

    std::unique_ptr<eng::Engine> engine;
};

} // namespace launch_test
