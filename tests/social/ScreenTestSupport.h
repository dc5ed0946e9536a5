/*
 * Loads a small scene holding a game controller and a popup layer, so that popup screens can be
 * opened, pressed and inspected without a real server. Requests are answered from a table of
 * replies, looked up when each request arrives, so a test can fill or change it after set-up. A
 * test typically presses a button, lets frames run, then looks at the top popup, the toast or the
 * requests sent.
 */
#pragma once
// The social screens over a player in memory, a popup layer and a scripted game server.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csToastMessage.h"
#include "core/scene/csGameController.h"
#include "engine/Engine.h"
#include "engine/HttpScripted.h"
#include "social/csPopup_Menu.h"
#include "social/csPopup_NickNameSet.h"
#include "social/csPopup_Setting.h"
#include "state/server/csZavikHttpManager.h"
#include "tests/state/MemoryPlayer.h"

namespace social_test {

class ScreenTest : public ::testing::Test, public memory_player::Values {
protected:
    void SetUp() override {
        memory_player::Start(engine);
        csPopupTemplates::RegisterCore(engine);
        csPopup_Menu::RegisterTemplate(engine);
        csPopup_Setting::RegisterTemplate(engine);
        csPopup_NickNameSet::RegisterTemplate(engine);
        // A scene where whole uploads are allowed, as the menu's are.
        engine.registerScene("SceneHouse", [this](eng::Engine& e) {
            popups = csPopupTemplates::CreatePopupLayer(e);
            e.createObject("GameController")->addComponent<csGameController>()->mPopupController = popups;
        });
        engine.load("SceneHouse");
        engine.step(0.05f);
        csZavikHttpManager::GetInstance();
        csZavikHttpManager::SetPlayerAccessToken("test-token");
        engine.http().scripted().setHandler(
            [this](const eng::HttpRequest& request) -> std::optional<eng::HttpAnswer> {
                // A route matches by the end of the address; if several match, the first in the
                // map's key order answers.
                for (const auto& [path, reply] : replies)
                    if (request.url.ends_with(path)) return eng::HttpAnswer::reply(200, reply);
                return std::nullopt;
            });
    }
    void Run(float seconds) {
        for (float t = 0; t < seconds; t += 0.05f)
            engine.step(0.05f);
    }
    std::string Toast() const {
        auto* toast = popups->mToastMessage.get();
        // A hidden toast reads as empty, so text left from an earlier message is not reported.
        return toast && toast->gameObject()->activeSelf() ? toast->mMessageLabel->text : std::string();
    }
    /// The requests sent to the route ending in `path`.
    int Sent(const std::string& path) {
        int n = 0;
        // Counts over the whole recorded list, not since the previous call.
        for (const auto& request : engine.http().scripted().requests())
            n += request.url.ends_with(path);
        return n;
    }
    template <class T> T* Top() {
        auto* top = popups->mCurrentShowedObject.get();
        return top ? top->getComponent<T>() : nullptr;
    }
    void Press(eng::Component* screen, const char* path) {
        auto* object = screen->gameObject()->find(path);
        // A failed assertion leaves only this helper; the calling test goes on.
        ASSERT_NE(object, nullptr) << path;
        object->getComponent<eng::Button>()->click();
        Run(0.1f);
    }

    eng::Engine engine;
    csPopupController* popups = nullptr;
    std::map<std::string, std::string> replies;
};

} // namespace social_test
