#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/popups/csPopupController.h"
#include "core/settings/csStaticGameSetting.h"
#include "driver/Driver.h"
#include "engine/Engine.h"
#include "scenes/csSceneBuilders.h"

// The game starts at the loading scene, which runs once and opens the intro.
int main(int argc, char** argv) {
    auto options = drv::parseOptions(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
    if (!options) return 2;
    return drv::runProgram(
        *options,
        [](eng::Engine& engine, drv::Driver& driver) {
            csSceneBuilders::Register(engine);
            driver.setPopupStack(&csPopupController::CurrentStackNames);
            // The local game server may listen elsewhere than its usual port (tests pick a free one).
            if (const char* port = std::getenv("GAME_SERVER_PORT"); port && *port)
                csStaticGameSetting::Settings().testServerBase = std::string("http://127.0.0.1:") + port;
        },
        "SceneLoading");
}
