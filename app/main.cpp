#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/settings/csStaticGameSetting.h"
#include "driver/Driver.h"
#include "driver/GameView.h"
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
            drv::attachGame(engine, driver);
            // The local game server may listen elsewhere than its usual port (tests pick a free one).
            if (const char* port = std::getenv("GAME_SERVER_PORT"); port && *port) {
                const std::string text = port;
                const bool number = text.size() <= 5 && text.find_first_not_of("0123456789") == std::string::npos &&
                                    std::stoi(text) > 0 && std::stoi(text) < 65536;
                if (number)
                    csStaticGameSetting::Settings().testServerBase = "http://127.0.0.1:" + text;
                else
                    std::cerr << "game: GAME_SERVER_PORT " << text << " is not a port; using the usual one\n";
            }
        },
        "SceneLoading");
}
