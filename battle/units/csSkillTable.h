#pragma once
#include <string_view>
#include <vector>

struct csHeroItemBonus;

/// Every skill key the battle knows, in one table: the kind of skill it is (as the skill rows'
/// "Type" reads), which kinds of hero cast it, the action it goes to and the arguments that differ
/// from key to key. The heroes' dispatch and the skill executor both read it, so a key cannot be
/// cast in one place and unknown in the other.
namespace csSkillTable {

enum class Kind {
    Active,
    Passive,
    Debuff,
    Buff,
    /// Cast by the game itself, never held by a hero ("Skill_98_EXPANSION").
    Inner,
};

/// The hero kinds, as a mask.
enum Caster : unsigned {
    kMelee = 1,
    kRanged = 2,
    /// The mining hero never rolls a skill: no key names it.
    kMiner = 4,
};

/// The skill executor's action a key goes to; `Whirlwind` is the hero's own spin.
enum class Action {
    None,
    Heal,
    Bash,
    SwordAura,
    Whirlwind,
    Arrow,
    Magic,
    HellBoom,
    Etc,
    Shield,
    Aggro,
    SpeedUp
};

/// The enemy (or hero) a cast hands on.
enum class Target {
    /// The chosen enemy.
    Selected,
    Nothing,
    /// The field hero with the lowest share of its HP.
    Weakest,
};

struct Skill {
    std::string_view key;
    Kind kind;
    unsigned casters;
    Action action;
    Target target = Target::Selected;
    /// The main camera shakes before the action.
    bool shake = false;
    /// The direction handed on is always right, whichever way the hero faces.
    bool facesRight = false;
    /// Each cast adds one to the hero's series count.
    bool repeats = false;
    /// Heal: the caster keeps the healing field; shield: the caster's own object is handed on.
    bool ownObject = false;
    /// Added to the capped critical chance the sword aura gets.
    float chanceAdd = 0;
    /// The hero's item share of this skill, handed on as its skill-up value (none: 0).
    float csHeroItemBonus::*skillUp = nullptr;
};

/// The row of a key, or none.
const Skill* Find(std::string_view key);
/// Every row, in key order of the skill numbers.
const std::vector<Skill>& All();
/// The key goes to `action` (false for an unknown key).
bool GoesTo(std::string_view key, Action action);
/// The action's name as the logs write it.
const char* ActionName(Action action);

} // namespace csSkillTable
