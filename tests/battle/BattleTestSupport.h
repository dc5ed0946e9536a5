/*
 * Gives battle tests a ready engine: constructing a Field sets it up, the frame helpers then
 * advance its time, and the log search reads what the run left on the console.
 */
#pragma once
#include <string>

#include "battle/units/csUnitTemplates.h"
#include "core/assets/csTableInfoManager.h"
#include "core/json/JSONObject.h"
#include "engine/Camera.h"
#include "engine/Engine.h"
#include "engine/Http.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/state/MemoryPlayer.h"

namespace battletest {

/// A battle-sized world: the authored tables, an empty player, a main camera over the field and
/// the unit templates. Frames are 1/60 s.
struct Field {
    eng::Engine engine;
    eng::Camera* camera = nullptr;

    Field() {
        memory_player::TablesAndEmptyPlayer(engine);
        auto* cam = engine.createObject("Main Camera");
        cam->setTag("MainCamera");
        cam->setLocalPosition({0, 0, -10});
        camera = cam->addComponent<eng::Camera>();
        camera->orthographicSize = 1;
        csUnitTemplates::Register(engine);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i)
            engine.step(1.0f / 60.0f);
    }
    // Adding 0.5 before the cast rounds to the nearest frame: 0.33 s is 19.8 frames and runs 20,
    // where plain truncation would run 19.
    void Seconds(float seconds) { Frames(static_cast<int>(seconds * 60.0f + 0.5f)); }

    static void SetValue(const std::string& key, const std::string& value) {
        csPlayerSecure::GetInstance()->SetString(key, value);
    }

    // Matches a case-sensitive substring of a single line, so text spread over two lines is not
    // found.
    bool Logged(const std::string& text) {
        for (const auto& line : engine.console().lines())
            if (line.text.find(text) != std::string::npos) return true;
        return false;
    }
};

} // namespace battletest
