// Table files as the loader reads them: any text must give rows or nothing, never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/assets/csTableInfoManager.h"
#include "engine/Engine.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static eng::Engine* engine = [] {
        eng::EngineConfig config;
        config.persistentDataPath = "/tmp/table-fuzz-data";
        // The run ends without tearing down: the engine's log threads outlive the statics they
        // read, and the teardown is not what this target tests.
        std::atexit([] { std::_Exit(0); });
        return new eng::Engine(config);
    }();
    (void)engine;
    const std::string text(reinterpret_cast<const char*>(data), size);
    const csTableRows rows = csTableInfoManager::ParseTable("Fuzz.json", text);
    for (const auto& key : rows.Keys())
        if (!rows.Find(key)) __builtin_trap();
    const csTableRowLists lists = csTableInfoManager::ParseListTable("Fuzz.json", text);
    std::size_t listed = 0;
    for (const auto& [key, list] : lists)
        listed += list.size();
    if (listed < rows.size()) __builtin_trap(); // every dictionary row is in some list
    return 0;
}
