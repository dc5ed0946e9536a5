// The item store with a large inventory: one change (an item moved from the battle side to the
// house and back, a level written) as the inventory grows, what adding the items one by one costs
// in all, and the sorted list the inventory screen reads when it opens.
//
// Times: ItemChange a change, in microseconds, at 500 and 2,000 items (goal under 100 at 2,000);
// AddItems that many items added one at a time, in all; ItemList one sorted list of 2,000.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "state/stores/csItemInfoManager.h"
#include "tests/state/MemoryPlayer.h"

namespace {

/// An engine over the tables with an empty player, and its inventory.
struct Inventory {
    eng::Engine engine;
    csItemInfoManager* items = nullptr;
    std::vector<std::string> pids;

    Inventory() {
        memory_player::Start(engine);
        items = csItemInfoManager::GetInstance();
    }
    void Add(int count) {
        for (int i = 0; i < count; ++i) {
            const std::string key =
                "Item_Type_" + std::string(i % 30 < 9 ? "0" : "") + std::to_string(i % 30 + 1);
            pids.push_back(Field(items->AddItemInfo(csRecord{{"Key", key},
                                                             {"Level", std::to_string(i % 20 + 1)},
                                                             {"UpgradeValue", "0"},
                                                             {"ItemLockState", "N"}}),
                                 "PID"));
        }
    }
    static std::string Field(const csRecord& record, const char* name) {
        const std::string* value = record.Find(name);
        return value ? *value : std::string();
    }
};

void BM_ItemChange(benchmark::State& state) {
    Inventory inventory;
    inventory.Add(static_cast<int>(state.range(0)));
    std::size_t at = 0;
    bool house = true;
    for (auto _ : state) {
        inventory.items->MoveItemState(inventory.pids[at], house ? "HOUSE" : "BATTLE");
        at = (at + 7) % inventory.pids.size();
        if (at < 7) house = !house;
    }
}
BENCHMARK(BM_ItemChange)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_AddItems(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto inventory = std::make_unique<Inventory>();
        state.ResumeTiming();
        inventory->Add(static_cast<int>(state.range(0)));
        state.PauseTiming();
        inventory.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AddItems)->Arg(500)->Arg(2000)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ItemList(benchmark::State& state) {
    Inventory inventory;
    inventory.Add(static_cast<int>(state.range(0)));
    for (const auto& pid : inventory.pids)
        inventory.items->GetItemInfo(pid)->Set("CURRENT_STATE", "HOUSE");
    for (auto _ : state)
        benchmark::DoNotOptimize(inventory.items->GetItemList(csItemInfoManager::ItemState_House));
}
BENCHMARK(BM_ItemList)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
