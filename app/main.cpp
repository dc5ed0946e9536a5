#include <iostream>
#include <string>
#include <vector>

#include "core/csPopupController.h"
#include "core/csPopupTemplates.h"
#include "driver/Driver.h"
#include "engine/Engine.h"

// The game's scenes, templates and popup report join through runProgram's setup as they land.
int main(int argc, char** argv) {
    auto options = drv::parseOptions(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
    if (!options) return 2;
    return drv::runProgram(*options, [](eng::Engine& engine, drv::Driver& driver) {
        csPopupTemplates::RegisterCore(engine);
        driver.setPopupStack(&csPopupController::CurrentStackNames);
    });
}
