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

PlayerStamp PlayerStamp::Now() {
    auto* engine = eng::Engine::currentOrNull();
    if (!engine || engine->shuttingDown()) return {};
    auto* store = csDataReadWriteManager::GetInstance();
    return {store, store->InfoStamp()};
}

bool PlayerFlag::On() {
    const PlayerStamp now = PlayerStamp::Now();
    if (now.Holds(mRead)) return mOn;
    mOn = csPlayerSecure::GetInstance()->GetString(mKey) == "Y";
    mRead = now;
    return mOn;
}

int ItemLevel::Get() {
    // Made as the wallet read makes it, when the run has none yet.
    auto* wallet = csCashItemInfoManager::GetInstance();
    const PlayerStamp now = PlayerStamp::Now();
    if (mKept && now.Holds(mRead)) return mLevel;
    const std::string text = csPlayerSecure::GetInstance()->GetString(mCounter);
    if (!mKept || text != mText) {
        mLevel = csRecordJson::Low32(wallet->GetItemCount(mCounter));
        // Only a plain number reads the same from its text alone; prefixed or broken counters go
        // through the wallet (and its log) every time.
        mKept = PlainNumber(text);
        mText = text;
    }
    mRead = now;
    return mLevel;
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
