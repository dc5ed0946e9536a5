#pragma once
// The game's scenes over player data in memory, for the world map and the story scenes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/clock/csTimerCheckedUtill.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csToastMessage.h"
#include "core/scene/csGameController.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "scenes/csSceneBuilders.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/state/MemoryPlayer.h"

namespace world_test {

class SceneTest : public ::testing::Test, protected memory_player::Values {
protected:
    void SetUp() override {
        memory_player::Start(engine);
        // Written before a test opens a scene, so scene code that reads it finds "Y" from the
        // first frame.
        SetValue("TutorialSate", "Y");
        csSceneBuilders::Register(engine);
    }

    void Frame() { engine.step(1.0f / 60); }
    void Open(const std::string& scene) {
        engine.load(scene);
        Frame();
    }
    /// The game clock stands at that second.
    static void SetClock(std::int32_t seconds) { csTimerCheckedUtill::GetInstance()->mServerTime = seconds; }

    csPopupController* Popups() {
        auto* root = csGameController::GetCurrent();
        return root ? root->mPopupController.get() : nullptr;
    }
    std::vector<std::string> Stack() { return csPopupController::CurrentStackNames(); }
    std::string Toast() {
        auto* popups = Popups();
        auto* toast = popups ? popups->mToastMessage.get() : nullptr;
        // An inactive message reads as empty, so text left in the label by an earlier toast does
        // not count.
        return toast && toast->mMessageLabel && toast->gameObject()->activeInHierarchy()
                   ? toast->mMessageLabel->text
                   : "";
    }
    /// The object at the path, each step taking an active child of that name over an inactive one
    /// (list cells that scrolled away keep their names in the pool).
    eng::SceneObject* Find(const std::string& path) {
        // Without a slash, npos makes substr take the whole path and the loop is skipped. For
        // "A/B/C" the engine finds A, then the loop picks B among A's children and C among B's. A
        // name with no match leaves null, which ends the walk.
        const auto slash = path.find('/');
        eng::SceneObject* at = engine.find(path.substr(0, slash));
        for (auto from = slash; at && from != std::string::npos;) {
            const auto next = path.find('/', from + 1);
            const std::string name =
                path.substr(from + 1, next == std::string::npos ? next : next - from - 1);
            eng::SceneObject* pick = nullptr;
            for (auto* child : at->children())
                if (child->name() == name && (!pick || (!pick->activeSelf() && child->activeSelf())))
                    pick = child;
            at = pick;
            from = next;
        }
        return at;
    }
    bool Press(const std::string& path) {
        auto* object = Find(path);
        auto* button = object ? object->getComponent<eng::Button>() : nullptr;
        return button && button->click();
    }
    std::string Text(const std::string& path) {
        auto* object = Find(path);
        auto* label = object ? object->getComponent<eng::Label>() : nullptr;
        return label ? label->text : "<none>";
    }
    bool Shown(const std::string& path) {
        auto* object = Find(path);
        return object && object->activeInHierarchy();
    }

    eng::Engine engine;
};

} // namespace world_test
