// Opening the town's inventory and the hero book with a large inventory: the screen made from its
// template and filled, as the town's buttons open them, with 2,000 items in the town inventory
// (and the rows to hold them owned).
//
// Times (processor time of one opening, in milliseconds): InventoryOpen (goal under 5 at 2,000
// items), HeroBookOpen on a battle hero and HeroBookListOpen on the list tab (goal under 2 at
// 2,000 items). Counters: rows_built, the row objects the inventory made for the opening, so a
// list that builds every row shows apart from one that builds those in view.
#include <benchmark/benchmark.h>

#include <string>

#include "core/popups/csPopupController.h"
#include "engine/Engine.h"
#include "engine/ListViews.h"
#include "items/csItemRules.h"
#include "items/csPopup_Inventory.h"
#include "scenes/csHouseController.h"
#include "scenes/csSceneBuilders.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/state/MemoryPlayer.h"

namespace {

/// The town over an empty player given `items` town items and the rows for them, and four heroes.
struct Town : memory_player::Values {
    eng::Engine engine;
    csHouseController* town = nullptr;

    explicit Town(int items) {
        memory_player::Start(engine);
        SetValue("TutorialSate", "Y");
        SetValue("Popup_Attendance_NotShowToday", "Y");
        SetValue("Popup_Attendance_New_NotShowToday", "Y");
        auto* inventory = csItemInfoManager::GetInstance();
        for (int i = 0; i < items; ++i) {
            const std::string key =
                "Item_Type_" + std::string(i % 30 < 9 ? "0" : "") + std::to_string(i % 30 + 1);
            const csRecord& record = inventory->AddItemInfo(csRecord{{"Key", key},
                                                                     {"Level", std::to_string(i % 20 + 1)},
                                                                     {"UpgradeValue", "0"},
                                                                     {"ItemLockState", "N"}});
            if (const std::string* pid = record.Find("PID"))
                inventory->GetItemInfo(*pid)->Set("CURRENT_STATE", "HOUSE");
        }
        // The first heroes of the table, on the hero bar, for the book to open on.
        for (const char* hero : {"Hero_19", "Hero_30", "Hero_36", "Hero_41"})
            csPlayerInfoManager::GetInstance()->AddHeroCount(hero);
        const int rows = (items + csItemRules::kInventoryRowSize - 1) / csItemRules::kInventoryRowSize;
        csCashItemInfoManager::GetInstance()->SetItemCount("HouseItemInventoryCount",
                                                           BigAmount(rows < 1 ? 1 : rows));
        csSceneBuilders::Register(engine);
        engine.load("SceneHouse");
        engine.step(1.0f / 60);
        town = csHouseController::GetInstance();
        if (town) town->mPopupController->ClearPopup();
        engine.step(1.0f / 60);
    }
    csPopupController& Popups() { return *town->mPopupController.get(); }
    /// Closes what the opening showed and frees it, outside the timing.
    void Close() {
        Popups().ClearPopup();
        engine.step(1.0f / 60);
    }
};

int RowsBuilt(csPopup_Inventory* inventory) {
    auto* rows = inventory ? inventory->mItemListContainerObj.get() : nullptr;
    return rows ? static_cast<int>(rows->children().size()) : 0;
}

void BM_InventoryOpen(benchmark::State& state) {
    Town town(static_cast<int>(state.range(0)));
    if (!town.town) return state.SkipWithError("no town");
    int rows = 0;
    for (auto _ : state) {
        auto* inventory = dynamic_cast<csPopup_Inventory*>(town.Popups().HouseItemPopupCreate());
        state.PauseTiming();
        rows = RowsBuilt(inventory);
        town.Close();
        state.ResumeTiming();
    }
    state.counters["rows_built"] = rows;
}
BENCHMARK(BM_InventoryOpen)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_HeroBookOpen(benchmark::State& state) {
    Town town(static_cast<int>(state.range(0)));
    if (!town.town) return state.SkipWithError("no town");
    for (auto _ : state) {
        town.Popups().ShowPopup_HeroBook(0, false);
        // An opening that found no hero closed at once and measured nothing.
        if (!town.Popups().IsShowingPopup()) return state.SkipWithError("the book found no hero");
        state.PauseTiming();
        town.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeroBookOpen)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_HeroBookListOpen(benchmark::State& state) {
    Town town(static_cast<int>(state.range(0)));
    if (!town.town) return state.SkipWithError("no town");
    for (auto _ : state) {
        benchmark::DoNotOptimize(town.Popups().ShowPopup_HeroBook());
        state.PauseTiming();
        town.Close();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_HeroBookListOpen)->Arg(2000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
