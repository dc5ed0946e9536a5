#pragma once
#include <cstdint>
#include <string>

#include "core/assets/csTableInfoManager.h"
#include "engine/Component.h"
#include "engine/Ref.h"

/// What the synergy asks of the battle scene above it: the scene root's synergy icons and the
/// melee heroes on the field. The scene's builder provides it.
class csSynergyScene {
public:
    virtual ~csSynergyScene() = default;
    /// -1 refreshes every icon.
    virtual void RefreshSynergyIcon(int index) = 0;
    /// The melee heroes on the field re-apply their HP bonuses (`HeroHpItemAdd` (true)).
    virtual void RefreshMeleeHeroHp() = 0;
};

/// The battle scene's keeper of the class synergy: how many heroes of each class ("Class_1" to
/// "Class_6") fight on the field, and per class the percent bonus of the class items in battle.
/// It computes no effect itself; the units read the count to pick a "Class" tier row and scale
/// it by `Multiplier`.
class csSynergyController : public eng::Component {
public:
    eng::Ref<csSynergyScene> mBattleSceneController;
    int mHeroCount_Miner = 0;
    int mHeroCount_Devil = 0;
    int mHeroCount_Wizard = 0;
    int mHeroCount_Knight = 0;
    int mHeroCount_Assassin = 0;
    int mHeroCount_Shooter = 0;
    float mSynergyAddValue_Miner = 0;
    float mSynergyAddValue_Devil = 0;
    float mSynergyAddValue_Wizard = 0;
    float mSynergyAddValue_Knight = 0;
    float mSynergyAddValue_Assassin = 0;
    float mSynergyAddValue_Shooter = 0;

    /// The controller of the running battle scene, or none (in the town, or once its scene is gone).
    static csSynergyController* GetInstance();
    void SetInstance();

    /// Becomes current, sums the item bonuses and refreshes every icon.
    void start() override;

    int GetHeroCount(const std::string& classKey) const;
    float GetSynergyAddValue(const std::string& classKey) const;
    /// (item bonus + 100) × 0.01, the factor the users scale a tier row's values by.
    float Multiplier(const std::string& classKey) const {
        return (GetSynergyAddValue(classKey) + 100.0f) * 0.01f;
    }
    void AddHero(const std::string& classKey);
    void SubHero(const std::string& classKey);
    void RefreshAddValues();
    /// The summed battle value of the class's items ("Item_Type_" in the class's type range).
    static float RefreshAddSysnergyValue(const std::string& classKey);

    /// The "Class" row a user of the synergy reads: "Class_n_2" once the class's count reaches
    /// `tier2From`, else "Class_n_1" once it reaches `tier1From` (0: that user has no tier 1); none
    /// below, for another key, or when the row is missing (logged).
    const csTableRow* TierRow(const std::string& classKey, int tier2From, int tier1From) const;
    /// A cell of a tier row as a number; 0 without a row or a number.
    static float TierValue(const csTableRow* row, const std::string& column);

    /// "Class_1" .. "Class_6" to the icon index 0 .. 5; -1 for any other key.
    static int ClassIndex(const std::string& classKey);

private:
    int* Count(const std::string& classKey);
    void Change(const std::string& classKey, int step);

    /// The tier rows found, by class and tier, while the tables they were found in stand (a parsed
    /// table never changes). A missing row is looked up, and logged, on every ask.
    struct KeptRows {
        const csTableInfoManager* tables = nullptr;
        std::uint64_t stamp = 0;
        const csTableRow* rows[6][2] = {};
    };
    mutable KeptRows mKeptRows;
    void HoldKeptRows(const csTableInfoManager* tables) const;
};
