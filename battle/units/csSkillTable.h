#pragma once
#include <string_view>
#include <vector>

struct csHeroItemBonus;
struct csHeroTimedBonus;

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
    /// Never held by a hero: cast by the game itself ("Skill_98_EXPANSION"), or a cut only the
    /// debuffs know ("ResistDown_P", "ResistDown_M").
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

/// What must hold before the skill is offered or fires (the hero's own state for it).
enum class Gate {
    None,
    /// No healing field of the hero's is out.
    HealFieldFree,
    /// The "Skill_33" shield is ready.
    ShieldReady,
    /// The absolute shield is ready.
    AbsoluteReady,
    /// Immortality is ready.
    ImmortalityReady,
    /// The speed-up is ready.
    SpeedUpReady,
    /// No extra-damage field is on the hero.
    AttackPlusFree,
    /// No stored-damage window is open or holds damage.
    StoredDamageFree,
};

/// The form a key takes within its action: the effect, the sound and the way it strikes.
enum class Form {
    None,
    // Heal.
    /// The chosen hero.
    HealOne,
    /// Every hero on the field.
    HealAll,
    /// A field healing a share of the base heal each tick.
    HealField,
    /// A field whose creator sets the heal of a tick.
    HealFieldTicks,
    // Bash.
    /// Opens the stored-damage window (the window is the melee hero's own).
    StoredDamage,
    /// Lets the stored damage out on the enemy.
    StoredRelease,
    /// Two strikes in a row, running the follow-up passive.
    DoubleStrike,
    Smash,
    // Sword aura.
    PlainBlade,
    DarkBlade,
    RepeatBlade,
    LightBlade,
    // Arrow.
    ArrowSeries,
    Drill,
    ArrowRain,
    PiercingShot,
    FireRain,
    Volley,
    ConcentratedFire,
    // Magic.
    Fireball,
    Thunder,
    Meteor,
    PaperRain,
    BlueFire,
    Impale,
    // Etc.
    Blood,
    AttackPlusField,
    // Shield.
    TeamShield,
    Absolute,
    Immortality,
};

/// When the gate is asked: at the roll of a skill (by the hero kinds in the mask) and at the press
/// of the skill button.
enum class Moment { Roll, Press };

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
    Form form = Form::None;
    /// The share of the attack is taken in hundredths (the whole heal, the arrow rain).
    bool fineShare = false;
    /// The item share handed on is not added to the bonus.
    bool dropsItemShare = false;
    /// The hit silences its enemy.
    bool silences = false;
    /// A line the log writes at the cast.
    const char* castLog = nullptr;
    /// The cast opens a window that stores the damage the hero takes, let out later under `release`.
    bool storesDamage = false;
    const char* release = nullptr;
    /// The cast empties the ranged hero's magazine.
    bool emptiesMagazine = false;
    /// The strikes of a thunder (0: not a thunder).
    int strikes = 0;
    /// The cast does nothing without a chosen enemy.
    bool castNeedsTarget = false;
    /// The skill button casts it with no enemy in reach.
    bool pressWithoutTarget = false;
    Gate gate = Gate::None;
    /// The hero kinds whose skill roll asks the gate; the button press always does, unless
    /// `gateAtPress` is false.
    unsigned gateAtRoll = 0;
    bool gateAtPress = true;
    /// The attack clip plays at four times its speed: at the roll for the hero kinds in the
    /// mask, and at the button press when `quickClipAtPress` is set.
    unsigned quickClipAtRoll = 0;
    bool quickClipAtPress = false;
    /// The hero kinds whose attack end runs the skill's series on.
    unsigned seriesFor = 0;
    /// A timed bonus on its hero: the value of the timed share it adds to.
    float csHeroTimedBonus::*heroShare = nullptr;
    /// A timed cut on an enemy: the resistances it lowers and the mark it shows (lifted to the
    /// middle of the enemy's figure when `markLifted`).
    bool cutsPhysical = false;
    bool cutsMagic = false;
    const char* mark = nullptr;
    bool markLifted = false;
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
