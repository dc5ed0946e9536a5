#include <cstdlib>
#include <iostream>
#include <string>
#include <vector>

#include "core/base/csNumberText.h"
#include "core/settings/csStaticGameSetting.h"
#include "driver/Driver.h"
#include "driver/GameView.h"
#include "engine/Device.h"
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
            drv::listStoreProducts(engine, "TableData/StoreProduct.json");
            drv::attachGame(engine, driver);
            // The local game server may listen elsewhere than its usual port (tests pick a free one).
            if (const char* port = std::getenv("GAME_SERVER_PORT"); port && *port) {
                // It goes into every request's address: a port number and nothing else.
                const auto number = csNumberText::ParseInt32(port);
                if (number && *number > 0 && *number < 65536)
                    csStaticGameSetting::Settings().testServerBase =
                        "http://127.0.0.1:" + std::to_string(*number);
                else
                    std::cerr << "game: GAME_SERVER_PORT " << port << " is not a port; using the usual one\n";
            }
            // Each data folder is a device of its own, so a second game on the machine with a
            // folder of its own is a second player; GAME_DEVICE_ID names the device outright.
            if (const char* device = std::getenv("GAME_DEVICE_ID"); device && *device)
                engine.device().deviceId = device;
            else
                engine.device().deviceId =
                    drv::folderDeviceId(engine.device().persistentDataPath(), engine.device().deviceId);
            // And the chat server (tests start their own).
            if (const char* port = std::getenv("GAME_CHAT_PORT"); port && *port) {
                const auto number = csNumberText::ParseInt32(port);
                if (number && *number > 0 && *number < 65536)
                    csStaticGameSetting::Settings().chatServerPort = *number;
                else
                    std::cerr << "game: GAME_CHAT_PORT " << port << " is not a port; using the usual one\n";
            }
        },
        "SceneLoading");
}
