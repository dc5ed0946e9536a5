/*
 * Checks how hero counts per class turn into synergy tiers, table rows and percentage bonuses.
 * Adding or removing a hero changes the count and notifies a fake scene that records the calls.
 * TierRow picks a row from the count and two thresholds, and must stay right when tables load late
 * or their manager is made again. Class items are summed separately, when the controller starts
 * and again on RefreshAddValues.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/units/csSynergyController.h"
#include "core/assets/csTableInfoManager.h"
#include "engine/Engine.h"
#include "state/stores/csItemInfoManager.h"
#include "tests/battle/BattleTestSupport.h"

namespace {

// Stands in the battle scene's place and only records calls, so the tests can check which icons
// were refreshed, in what order, and how often HP was.
struct FakeScene : eng::Component, csSynergyScene {
    std::vector<int> icons;
    int heroHpRefreshes = 0;
    void RefreshSynergyIcon(int index) override { icons.push_back(index); }
    void RefreshMeleeHeroHp() override { ++heroHpRefreshes; }
};

struct Synergy : battletest::Field {
    FakeScene* scene = nullptr;
    // The scene is linked before the first frame, because the controller already refreshes the
    // icons when it starts.
    csSynergyController* Make() {
        auto* object = engine.createObject("SynergyController");
        scene = object->addComponent<FakeScene>();
        auto* synergy = object->addComponent<csSynergyController>();
        synergy->mBattleSceneController = scene;
        Frames(2);
        return synergy;
    }
    // Returns the stored record itself, so a test can still edit it, for example its UpgradeValue,
    // before the controller adds the items up.
    static csRecord* AddItem(const std::string& key, const std::string& level) {
        return &csItemInfoManager::GetInstance()->AddItemInfo(csRecord{{"Key", key}, {"Level", level}});
    }
};

// Turns a missing row into "none", so a table of cases can name rows and no row alike.
std::string RowKey(const csTableRow* row) {
    return row ? *row->Find("Key") : "none";
}

TEST(csSynergyController, CountsFollowTheHeroesAndRefreshTheirIcon) {
    Synergy f;
    EXPECT_EQ(csSynergyController::GetInstance(), nullptr) << "none before the scene's controller starts";
    auto* synergy = f.Make();
    EXPECT_EQ(csSynergyController::GetInstance(), synergy);
    EXPECT_EQ(f.scene->icons, std::vector<int>{-1});

    synergy->AddHero("Class_6");
    synergy->AddHero("Class_6");
    synergy->SubHero("Class_1");
    synergy->AddHero("Class_7");
    EXPECT_EQ(synergy->GetHeroCount("Class_6"), 2);
    EXPECT_EQ(synergy->mHeroCount_Shooter, 2);
    // Counts are not held at 0: removing a hero from an empty class gives -1.
    EXPECT_EQ(synergy->GetHeroCount("Class_1"), -1);
    EXPECT_EQ(synergy->GetHeroCount("Class_7"), 0);
    // The start sends -1, then each change sends the class number less one: 5 for Class_6 twice
    // and 0 for Class_1. Class_7 is not counted and sends nothing.
    EXPECT_EQ(f.scene->icons, (std::vector<int>{-1, 5, 5, 0}));
    EXPECT_EQ(f.scene->heroHpRefreshes, 0);

    // A Devil changes the melee heroes' maximum HP, so they recompute it at once.
    synergy->AddHero("Class_2");
    synergy->SubHero("Class_2");
    EXPECT_EQ(f.scene->heroHpRefreshes, 2);
}

TEST(csSynergyController, TiersFollowTheCountWithEachUsersThresholds) {
    Synergy f;
    auto* synergy = f.Make();
    struct Case {
        int knights;
        std::string knightRow;  // the damage cut: tier 2 from 3, tier 1 from 2
        std::string devilHpRow; // had it been Devils: tier 2 from 3, no tier 1
    };
    // The count rises to 3 and falls back to 2, so the tier must also come down again.
    const Case cases[] = {{0, "none", "none"},
                          {1, "none", "none"},
                          {2, "Class_4_1", "none"},
                          {3, "Class_4_2", "Class_2_2"},
                          {2, "Class_4_1", "none"}};
    for (const auto& c : cases) {
        synergy->mHeroCount_Knight = c.knights;
        synergy->mHeroCount_Devil = c.knights;
        EXPECT_EQ(RowKey(synergy->TierRow("Class_4", 3, 2)), c.knightRow) << c.knights;
        // A tier 1 threshold of 0 means there is no tier 1: a count of 2 gives no row here, and
        // neither does a count of 0, although 0 reaches 0.
        EXPECT_EQ(RowKey(synergy->TierRow("Class_2", 3, 0)), c.devilHpRow) << c.knights;
    }
    synergy->mHeroCount_Knight = 3;
    EXPECT_FLOAT_EQ(csSynergyController::TierValue(synergy->TierRow("Class_4", 3, 2), "Value1"), 20.0f);
    EXPECT_FLOAT_EQ(csSynergyController::TierValue(nullptr, "Value1"), 0.0f);
    // An unknown class gives null even with both thresholds at 1.
    EXPECT_EQ(synergy->TierRow("Class_9", 1, 1), nullptr);
}

TEST(csSynergyController, ATierRowIsTheTablesRowAcrossReadsAndNewManagersAndAMissingOneIsLoggedEachTime) {
    eng::Engine engine;
    engine.http().useScripted();
    auto* synergy = engine.createObject("SynergyController")->addComponent<csSynergyController>();
    auto missing = [&] {
        int n = 0;
        // Each matching line adds 1, as the comparison yields a bool.
        for (const auto& line : engine.console().lines())
            n += line.text.find("Synergy: no Class row Class_4_2") != std::string::npos;
        return n;
    };
    auto plain = [](const char* key) {
        return csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Class, key);
    };
    synergy->mHeroCount_Knight = 3;
    EXPECT_EQ(synergy->TierRow("Class_4", 3, 2), nullptr) << "the tables are not read yet";
    // The second failed read must log again, and neither failure may be remembered once the tables
    // are loaded.
    EXPECT_EQ(synergy->TierRow("Class_4", 3, 2), nullptr);
    EXPECT_EQ(missing(), 2);
    csTableInfoManager::GetInstance()->LoadDataFromServer(nullptr);
    for (int manager = 0; manager < 2; ++manager) {
        // Going back and forth between 3 and 2 makes the tiers alternate, and 1 gives no row in
        // between. A row kept from the previous count would not match.
        for (const int knights : {3, 2, 3, 1, 2}) {
            synergy->mHeroCount_Knight = knights;
            const csTableRow* expected = knights == 3   ? plain("Class_4_2")
                                         : knights == 2 ? plain("Class_4_1")
                                                        : nullptr;
            EXPECT_EQ(synergy->TierRow("Class_4", 3, 2), expected) << knights << " " << manager;
            EXPECT_EQ(knights == 1, expected == nullptr) << knights;
        }
        // The manager is made again: its own parse gives other rows.
        engine.destroy(csTableInfoManager::GetInstance()->gameObject());
        // The step lets the destroyed manager go, so the next round asks a new one. A row pointer
        // kept from the old manager would then be dangling.
        engine.step(0.02f);
    }
    // Still the two lines from before the load: a count below both thresholds is a normal null and
    // logs nothing.
    EXPECT_EQ(missing(), 2);
}

TEST(csSynergyController, ClassItemsInBattleRaiseTheirClassOnly) {
    Synergy f;
    // Type 70 (Ranger): 10 + 2 a level above 1. Type 55 (Knight) grows by its upgrade value instead.
    Synergy::AddItem("Item_Type_70", "3");
    auto* fixed = Synergy::AddItem("Item_Type_55", "5");
    auto* upgraded = Synergy::AddItem("Item_Type_55", "9");
    (*upgraded)["UpgradeValue"] = "7";
    auto* stored = Synergy::AddItem("Item_Type_70", "1");
    // An item moved to "HOUSE" is out of battle. At level 1 it would have added 10 and made the
    // Ranger sum 24.
    csItemInfoManager::GetInstance()->MoveItemState(csRecordJson::Field(*stored, "PID"), "HOUSE");
    Synergy::AddItem("Item_Type_01", "4");

    auto* synergy = f.Make();
    // Level 3 gives 10 + 2 × (3 − 1) = 14, which the multiplier turns into 1 + 14/100.
    EXPECT_FLOAT_EQ(synergy->GetSynergyAddValue("Class_6"), 14.0f);
    EXPECT_FLOAT_EQ(synergy->Multiplier("Class_6"), 1.14f);
    // Each Knight item gives 5 plus its upgrade value: 5 + 0 and 5 + 7. Their levels 5 and 9 play
    // no part.
    EXPECT_FLOAT_EQ(synergy->GetSynergyAddValue("Class_4"), 5.0f + 12.0f);
    EXPECT_EQ(csRecordJson::Field(*fixed, "UpgradeValue"), "0");
    EXPECT_FLOAT_EQ(synergy->GetSynergyAddValue("Class_1"), 0.0f);
    EXPECT_FLOAT_EQ(synergy->Multiplier("Class_1"), 1.0f);
    EXPECT_FLOAT_EQ(synergy->GetSynergyAddValue("Class_0"), 0.0f);

    Synergy::AddItem("Item_Type_70", "2");
    // An item added after the start counts only once the sums are refreshed; level 2 brings 10 + 2
    // = 12 more.
    synergy->RefreshAddValues();
    EXPECT_FLOAT_EQ(synergy->mSynergyAddValue_Shooter, 14.0f + 12.0f);
}

} // namespace
