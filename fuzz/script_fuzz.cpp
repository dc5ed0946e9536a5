// The driver's script reader on any text, over its demo scene: every line runs or fails with a
// message, never a crash or undefined behaviour. Lines that would step for long are cut short
// first, so that one input stays quick; their numbers still go through the reader.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "driver/DemoScene.h"
#include "driver/Driver.h"
#include "engine/Engine.h"

namespace {

// A line that steps frames keeps at most three digits in a row and no exponent after them.
std::string Shortened(const std::string& line) {
    const bool steps = line.rfind("run", 0) == 0 || line.rfind("step", 0) == 0 || line.rfind("drag", 0) == 0;
    if (!steps) return line;
    std::string out;
    int digits = 0;
    for (char c : line) {
        const bool digit = c >= '0' && c <= '9';
        if ((c == 'e' || c == 'E') && digits > 0) continue;
        digits = digit ? digits + 1 : 0;
        if (digits > 3) continue;
        out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream raw(std::string(reinterpret_cast<const char*>(data), size));
    std::string script, line;
    while (std::getline(raw, line))
        script += Shortened(line) + "\n";
    eng::Engine engine;
    std::ostringstream out;
    drv::Driver driver(engine, out);
    drv::registerDemoScene(engine);
    engine.load(drv::kDemoScene);
    driver.stepFrames(1);
    std::istringstream in(script);
    const int code = driver.runScript(in, "fuzz.script");
    if (code != 0 && code != 1) __builtin_trap();
    return 0;
}
