#include <iostream>
#include <string>
#include <vector>

#include "driver/Driver.h"

// The game's scenes, templates and popup report join through runProgram's setup as they land.
int main(int argc, char** argv) {
    auto options = drv::parseOptions(std::vector<std::string>(argv + 1, argv + argc), std::cerr);
    if (!options) return 2;
    return drv::runProgram(*options);
}
