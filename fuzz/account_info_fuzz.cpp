// The stored login file ("accountInfo") as the game reads it at start: whatever is in it, the
// game has a whole stored login or none.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"
#include "state/server/csZavikAccountManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("account-fuzz-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    std::ofstream(dir / csZavikAccountManager::kFileName, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    eng::EngineConfig config;
    config.persistentDataPath = dir.string();
    eng::Engine engine(config);
    (void)csZavikAccountManager::GetInstance()->GetLoginInfo();
    return 0;
}
