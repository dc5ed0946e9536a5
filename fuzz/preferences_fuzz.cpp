// The preferences file as the game reads it at start: any bytes give values or none, and what
// is written back reads back the same.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Preferences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("preferences-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    const auto file = dir / "prefs";
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    eng::Preferences read(file.string());
    for (const char* key : {"a", "", "key", "PLAYER_GOLD", "Language"}) {
        (void)read.getInt(key, 1);
        (void)read.getFloat(key, 1);
        (void)read.getString(key, "x");
    }
    read.setString("fuzz \n\"=", std::string(reinterpret_cast<const char*>(data), size));
    if (!read.save()) return 0;
    eng::Preferences again(file.string());
    if (again.getString("fuzz \n\"=") != std::string(reinterpret_cast<const char*>(data), size))
        __builtin_trap();
    return 0;
}
