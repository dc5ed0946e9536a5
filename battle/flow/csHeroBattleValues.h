#pragma once
#include <optional>
#include <string>
#include <vector>

#include "battle/units/csHeroValues.h"
#include "core/assets/csTableInfoManager.h"
#include "state/playerdata/csRecordJson.h"

/// The values a hero fights with, computed from its record (level, stars, abilities), its
/// TableSoldier row, its carving and memory-skill switches and the equipment items in battle.
/// The hero slot writes them into the unit when it places the hero and when the hero levels up
/// on the field.
class csHeroBattleValues {
public:
    /// What the slot writes into the unit in one step (`csHeroBase::SetBattleValues`).
    using Values = csHeroValues;
    /// The bonuses of the equipment items in battle for one hero (`csHeroBase::SetItemBonus`).
    using ItemBonus = csHeroItemBonus;

    /// The attack and HP the bar shows (level and stars only).
    struct Shown {
        double mAttack = 0;
        double mHp = 0;
    };

    /// The battle values of a hero of the roster; none (logged) without its record or row.
    static std::optional<Values> HeroValueSetting(const std::string& heroKey);
    /// The same from a given record and row.
    static Values HeroValueSetting(const std::string& heroKey, const csRecord& hero, const csTableRow& row);
    /// The bonuses of every battle item for a hero of that class key and grade.
    static ItemBonus ItemValueAdd(const std::string& heroType, const std::string& grade);
    static Shown ShownValues(const csRecord& hero, const csTableRow& row);

    static double UpGradeValue(double value, double add) { return value * add; }
    static double MultiplicationInfo(double value, double add) { return value + value * add; }
    /// The stars' part of the skill chance (the rule the hero book shows, `csHeroGrowth::AddSkillPer`).
    static float AddSkillPer(int stars, float add);
};
