// Table files as the loader reads them: any text must give rows or nothing, never a crash. An
// input whose first byte has its high bit set is wrapped in that many times 128 levels of
// brackets first, so the loader's depth bound and the reader's own are reached.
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
    std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t wrapped = 0;
    if (size > 0 && (data[0] & 0x80)) {
        wrapped = std::size_t(data[0] & 0x7f) * 128;
        text = std::string(wrapped, '[') + text.substr(1) + std::string(wrapped, ']');
    }
    const csTableRows rows = csTableInfoManager::ParseTable("Fuzz.json", text);
    if (wrapped > std::size_t(csTableInfoManager::kMaxTableDepth) && rows.size() != 0) __builtin_trap();
    // A table the launch takes as good gives rows.
    if (csTableInfoManager::TableProblem(text).empty() && rows.size() == 0) __builtin_trap();
    for (const auto& key : rows.Keys())
        if (!rows.Find(key)) __builtin_trap();
    const csTableRowLists lists = csTableInfoManager::ParseListTable("Fuzz.json", text);
    std::size_t listed = 0;
    for (const auto& [key, list] : lists)
        listed += list.size();
    if (listed < rows.size()) __builtin_trap(); // every dictionary row is in some list
    return 0;
}
