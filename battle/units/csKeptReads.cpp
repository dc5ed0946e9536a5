#include "battle/units/csKeptReads.h"

#include <cstdint>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/assets/csTableInfoStamp.h"
#include "engine/Engine.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"

namespace csKeptReads {

namespace {

/// The hot keys are few (a team's heroes, a handful of items); a run of other keys must not grow
/// a set for ever, or make its walk cost more than the read it saves.
constexpr std::size_t kMostKept = 16;

/// Kept answers by key, all dropped together once their source is another one or has moved.
template <class Entry> struct KeptSet {
    const void* tables = nullptr;
    const void* reader = nullptr;
    std::uint64_t stamp = 0;
    std::vector<Entry> entries;

    void HoldFor(const void* nowTables, const void* nowReader) {
        const std::uint64_t nowStamp = csTableInfoStamp();
        if (nowTables == tables && nowReader == reader && nowStamp == stamp) return;
        entries.clear();
        tables = nowTables;
        reader = nowReader;
        stamp = nowStamp;
    }
};

struct ClassEntry {
    std::string heroKey;
    std::string classKey;
};

struct LevelEntry {
    std::string counter;
    std::string text;
    int level = 0;
    /// The player data it was read from, as it stood: while it stands nothing was written.
    const csDataReadWriteManager* store = nullptr;
    std::uint64_t stamp = 0;
};

struct CellEntry {
    std::string view;
    std::string rowKey;
    std::string column;
    int value = 0;
};

bool PlainNumber(const std::string& text) {
    for (const char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

} // namespace

std::string HeroClass(const std::string& heroKey) {
    static KeptSet<ClassEntry> kept;
    auto* tables = csTableInfoManager::GetInstance();
    kept.HoldFor(tables, nullptr);
    for (const auto& entry : kept.entries)
        if (entry.heroKey == heroKey) return entry.classKey;
    const auto type = tables->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey, "Type");
    // A hero without a row (or tables not read yet) is asked again next time.
    if (!type) return std::string();
    // The lookup may have parsed the table: kept from the stamp it leaves.
    kept.HoldFor(tables, nullptr);
    if (kept.entries.size() >= kMostKept) kept.entries.clear();
    kept.entries.push_back({heroKey, *type});
    return *type;
}

namespace {

struct FlagEntry {
    std::string key;
    bool on = false;
    const csDataReadWriteManager* store = nullptr;
    std::uint64_t stamp = 0;
};

/// The store the player values are read from; none while the run shuts down (none is made then).
const csDataReadWriteManager* PlayerStore() {
    auto* engine = eng::Engine::currentOrNull();
    if (!engine || engine->shuttingDown()) return nullptr;
    return csDataReadWriteManager::GetInstance();
}

} // namespace

bool PlayerFlag(const std::string& key) {
    static std::vector<FlagEntry> kept;
    const csDataReadWriteManager* store = PlayerStore();
    for (auto& e : kept)
        if (e.key == key) {
            if (store && e.store == store && e.stamp == store->InfoStamp()) return e.on;
            e.on = csPlayerSecure::GetInstance()->GetString(key) == "Y";
            e.store = store;
            e.stamp = store ? store->InfoStamp() : 0;
            return e.on;
        }
    const bool on = csPlayerSecure::GetInstance()->GetString(key) == "Y";
    if (kept.size() >= kMostKept) kept.clear();
    kept.push_back({key, on, store, store ? store->InfoStamp() : 0});
    return on;
}

int ItemLevel(const std::string& counter) {
    // Made as the wallet read makes it, when the run has none yet.
    auto* wallet = csCashItemInfoManager::GetInstance();
    static std::vector<LevelEntry> kept;
    LevelEntry* entry = nullptr;
    for (auto& e : kept)
        if (e.counter == counter) {
            entry = &e;
            break;
        }
    const csDataReadWriteManager* store = PlayerStore();
    if (entry && store && entry->store == store && entry->stamp == store->InfoStamp()) return entry->level;
    const std::string text = csPlayerSecure::GetInstance()->GetString(counter);
    if (entry && entry->text == text) {
        entry->store = store;
        entry->stamp = store ? store->InfoStamp() : 0;
        return entry->level;
    }
    const int level = csRecordJson::Low32(wallet->GetItemCount(counter));
    // Only a plain number reads the same from its text alone; prefixed or broken counters go
    // through the wallet (and its log) every time.
    if (!PlainNumber(text)) return level;
    if (!entry) {
        if (kept.size() >= kMostKept) kept.clear();
        entry = &kept.emplace_back(LevelEntry{counter, {}, 0});
    }
    entry->text = text;
    entry->level = level;
    entry->store = store;
    entry->stamp = store ? store->InfoStamp() : 0;
    return level;
}

int ItemInt(const std::string& view, const std::string& rowKey, const std::string& column) {
    static KeptSet<CellEntry> kept;
    auto* info = csGameInfoController::GetInstance();
    // The views are copies of the tables' rows: another manager or a new parse may change them.
    kept.HoldFor(csTableInfoManager::GetInstance(), info);
    for (const auto& entry : kept.entries)
        if (entry.rowKey == rowKey && entry.column == column && entry.view == view) return entry.value;
    const std::string cell = info->GetItemXmlInfo(view, rowKey, column);
    const int value = csRecordJson::ParseInt(cell);
    if (cell.empty()) return value;
    if (kept.entries.size() >= kMostKept) kept.entries.clear();
    kept.entries.push_back({view, rowKey, column, value});
    return value;
}

} // namespace csKeptReads
