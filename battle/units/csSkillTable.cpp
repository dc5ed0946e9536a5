/*
 * Builds the table of skill rows once, on first use, and answers lookups in it. Build starts a row
 * from Row or Passive with the defaults of Skill, then sets just the fields in which its key
 * differs; keys with mostly equal settings share a loop, and a key that departs from the others is
 * patched right after it. All owns the finished rows, Find indexes them by key through pointers,
 * and GoesTo goes through Find. Those pointers hold because the rows are const and never move once
 * built.
 */
#include "battle/units/csSkillTable.h"

#include <unordered_map>

#include "battle/units/csHeroValues.h"

namespace csSkillTable {

namespace {

// The mask 3 (1 | 2): melee and ranged heroes, without the miner.
constexpr unsigned kFighters = kMelee | kRanged;

// Fills the first four members of the aggregate in their declared order; the rest take the
// defaults in Skill. Moving those four members in the header would break this initialisation.
Skill Row(std::string_view key, Kind kind, unsigned casters, Action action) {
    return Skill{key, kind, casters, action};
}
// Sets the gate and the hero kinds that ask it at the roll. The button press asks it too, since
// gateAtPress stays true unless a row clears it afterwards.
void Gated(Skill& s, Gate gate, unsigned atRoll) {
    s.gate = gate;
    s.gateAtRoll = atRoll;
}
// A row that is not cast: no caster kinds and no action. The kind can be overridden for the buffs,
// debuffs and inner cuts, which are built the same way.
Skill Passive(std::string_view key, Kind kind = Kind::Passive) {
    return Row(key, kind, 0, Action::None);
}

std::vector<Skill> Build() {
    using A = Action;
    using K = Kind;
    using F = Form;
    std::vector<Skill> rows;
    // Returns a reference into the vector, good only until the next add, which may move the rows
    // to new storage. So each block finishes its row before another is added, and later patches go
    // through rows.back() or an index.
    auto add = [&rows](Skill s) -> Skill& { return rows.emplace_back(s); };

    // Heals.
    for (auto key : {"Skill_1", "Skill_2", "Skill_3"}) {
        auto& s = add(Row(key, K::Active, kFighters, A::Heal));
        s.target = Target::Weakest;
        s.pressWithoutTarget = true;
        s.form = F::HealOne;
    }
    // The last key of the loop, "Skill_3", heals the whole field where "Skill_1" and "Skill_2"
    // heal one hero. It keeps the Weakest target set in the loop.
    rows.back().form = F::HealAll;
    for (auto key : {"Skill_4", "Skill_57"}) {
        auto& s = add(Row(key, K::Active, kFighters, A::Heal));
        s.target = Target::Weakest;
        s.ownObject = true;
        s.pressWithoutTarget = true;
        Gated(s, Gate::HealFieldFree, kFighters);
        s.form = F::HealField;
    }
    // Only "Skill_57", the later of the two, gets the form whose creator sets the heal; "Skill_4"
    // stays a HealField. Both share the gate, so a field from one also holds back the other.
    rows.back().form = F::HealFieldTicks;
    {
        auto& s = add(Row("Skill_37", K::Active, kFighters, A::Heal));
        s.target = Target::Nothing;
        s.pressWithoutTarget = true;
        s.form = F::HealAll;
        s.fineShare = true;
    }

    // Strikes.
    for (auto key : {"Skill_5", "Skill_6", "Skill_7"}) {
        auto& s = add(Row(key, K::Active, kFighters, A::Bash));
        s.shake = true;
        s.form = F::Smash;
    }
    // Three from the end is the first key of the loop, "Skill_5"; the next line marks the last,
    // "Skill_7". Adding a key to the loop or reordering it shifts these patches to other skills.
    rows[rows.size() - 3].castLog = "Smash";
    rows.back().silences = true;
    {
        auto& s = add(Row("Skill_82", K::Active, kFighters, A::Bash));
        s.repeats = true;
        // Both kinds cast it, but only a melee hero's attack end runs the series on.
        s.seriesFor = kMelee;
        s.form = F::DoubleStrike;
    }
    // The stored-damage shield; its window is the melee hero's own.
    {
        auto& s = add(Row("Skill_98", K::Active, kMelee, A::Bash));
        Gated(s, Gate::StoredDamageFree, kMelee);
        // Overrides the default, so only the melee hero's roll asks whether a window is open or
        // holds damage; the button press does not.
        s.gateAtPress = false;
        s.form = F::StoredDamage;
        s.storesDamage = true;
        // The key under which the stored damage is let out. It has to match the key of the Inner
        // row added below, or a lookup of it finds nothing.
        s.release = "Skill_98_EXPANSION";
    }
    // No hero kind is in its mask, so it cannot be rolled; it is in the table so that the release
    // finds its action and form like another skill.
    add(Row("Skill_98_EXPANSION", K::Inner, 0, A::Bash)).form = F::StoredRelease;

    // Sword auras: both kinds hand them on, but only a melee hero's swing makes a blade.
    {
        auto& s = add(Row("Skill_8", K::Active, kFighters, A::SwordAura));
        s.form = F::PlainBlade;
        s.dropsItemShare = true;
        s.target = Target::Nothing;
        s.pressWithoutTarget = true;
        s.shake = true;
    }
    {
        auto& s = add(Row("Skill_9", K::Active, kFighters, A::SwordAura));
        s.form = F::DarkBlade;
        s.target = Target::Nothing;
        s.pressWithoutTarget = true;
        s.shake = true;
        s.chanceAdd = 20;
        // A pointer to a member, not a value: the row names which item share to read, and the
        // reader applies it to the bonus of the hero at hand.
        s.skillUp = &csHeroItemBonus::mDarkSwordAuraAdd;
    }
    {
        auto& s = add(Row("Skill_10", K::Active, kFighters, A::SwordAura));
        s.form = F::RepeatBlade;
        s.target = Target::Nothing;
        s.pressWithoutTarget = true;
        s.shake = true;
        s.repeats = true;
        // The roll speeds the clip up only for melee heroes, the kind whose series runs here. The
        // arrow series below does the same with the ranged kind.
        s.quickClipAtRoll = kMelee;
        s.quickClipAtPress = true;
        s.seriesFor = kMelee;
        s.skillUp = &csHeroItemBonus::mAgainSwordAuraAdd;
    }
    {
        auto& s = add(Row("Skill_11", K::Active, kFighters, A::SwordAura));
        s.form = F::LightBlade;
        s.target = Target::Nothing;
        s.pressWithoutTarget = true;
        s.shake = true;
        s.skillUp = &csHeroItemBonus::mLightSwordAuraAdd;
    }
    for (auto key : {"Skill_12", "Skill_13"})
        add(Row(key, K::Active, kFighters, A::Whirlwind));

    // Arrows.
    for (auto key : {"Skill_14", "Skill_15"}) {
        auto& s = add(Row(key, K::Active, kFighters, A::Arrow));
        s.form = F::ArrowSeries;
        s.repeats = true;
        s.quickClipAtRoll = kRanged;
        s.quickClipAtPress = true;
        s.seriesFor = kRanged;
    }
    for (auto key : {"Skill_16", "Skill_17"}) {
        auto& s = add(Row(key, K::Active, kFighters, A::Arrow));
        s.pressWithoutTarget = true;
        s.form = F::Drill;
    }
    // Two from the end is "Skill_16"; "Skill_17" keeps its item share in the bonus.
    rows[rows.size() - 2].dropsItemShare = true;
    {
        auto& s = add(Row("Skill_49", K::Active, kFighters, A::Arrow));
        s.castNeedsTarget = true;
        s.form = F::PiercingShot;
    }
    for (auto key : {"Skill_18", "Skill_19"}) {
        auto& s = add(Row(key, K::Active, kFighters, A::Arrow));
        s.facesRight = true;
        s.castNeedsTarget = true;
        s.form = F::ArrowRain;
    }
    // Only "Skill_19" counts its share in hundredths; "Skill_18" keeps the default.
    rows.back().fineShare = true;
    {
        auto& s = add(Row("Skill_66", K::Active, kFighters, A::Arrow));
        s.skillUp = &csHeroItemBonus::mHellBoomAdd;
        s.form = F::FireRain;
    }
    // The gunners' volleys; "Skill_96" also empties the magazine (the ranged hero's own).
    for (auto key : {"Skill_84", "Skill_96"}) {
        auto& s = add(Row(key, K::Active, kRanged, A::Arrow));
        s.skillUp = &csHeroItemBonus::mHellBoomAdd;
        s.castNeedsTarget = true;
        s.form = F::Volley;
    }
    // Replaces the Volley form the loop gave "Skill_96"; "Skill_84" keeps it.
    rows.back().form = F::ConcentratedFire;
    rows.back().emptiesMagazine = true;

    // Magic.
    {
        auto& s = add(Row("Skill_20", K::Active, kFighters, A::Magic));
        s.shake = true;
        s.form = F::Fireball;
    }
    add(Row("Skill_65", K::Active, kFighters, A::Magic)).form = F::BlueFire;
    add(Row("Skill_81", K::Active, kFighters, A::Magic)).form = F::Impale;
    // The thunders: 6, 7 and 8 strikes; the eighth kind is the dark one.
    for (int strikes = 6; strikes <= 8; ++strikes) {
        // Indexed by strikes - 6, so 6 gives "Skill_21", 7 "Skill_22" and 8 "Skill_23". A wider
        // loop needs as many more keys here, or the index runs past the array.
        static const char* const kKeys[] = {"Skill_21", "Skill_22", "Skill_23"};
        auto& s = add(Row(kKeys[strikes - 6], K::Active, kFighters, A::Magic));
        s.target = Target::Nothing;
        s.facesRight = true;
        s.strikes = strikes;
        s.form = F::Thunder;
        s.pressWithoutTarget = true;
    }
    {
        auto& s = add(Row("Skill_24", K::Active, kFighters, A::Magic));
        s.facesRight = true;
        s.castNeedsTarget = true;
        s.shake = true;
        s.skillUp = &csHeroItemBonus::mMeteorAdd;
        s.form = F::Meteor;
    }
    {
        auto& s = add(Row("Skill_52", K::Active, kFighters, A::Magic));
        s.form = F::PaperRain;
        s.facesRight = true;
        s.castNeedsTarget = true;
    }
    {
        auto& s = add(Row("Skill_32", K::Active, kFighters, A::HellBoom));
        s.target = Target::Nothing;
        s.pressWithoutTarget = true;
        s.shake = true;
        s.skillUp = &csHeroItemBonus::mHellBoomAdd;
    }
    add(Row("Skill_27", K::Active, kFighters, A::Etc)).shake = true;
    // Both the blood skill a hero casts and the life steal of its passives.
    add(Row("Skill_28", K::Passive, kFighters, A::Etc)).shake = true;
    // The assignment runs from right to left and gives the same form to the last two rows,
    // "Skill_28" and "Skill_27".
    rows.back().form = rows[rows.size() - 2].form = F::Blood;
    {
        auto& s = add(Row("Skill_42", K::Active, kFighters, A::Etc));
        s.form = F::AttackPlusField;
        s.pressWithoutTarget = true;
        Gated(s, Gate::AttackPlusFree, kMelee);
    }

    // Shields, aggro, speed-up.
    {
        auto& s = add(Row("Skill_33", K::Active, kFighters, A::Shield));
        s.target = Target::Nothing;
        s.pressWithoutTarget = true;
        Gated(s, Gate::ShieldReady, kFighters);
        s.shake = true;
        s.form = F::TeamShield;
    }
    for (auto key : {"Skill_55", "Skill_62"}) {
        auto& s = add(Row(key, K::Active, kFighters, A::Shield));
        s.target = Target::Nothing;
        s.ownObject = true;
    }
    // The last row is "Skill_62" and the one before it "Skill_55". The patches up to the gates
    // rely on that order, so no row may be added in between.
    rows.back().form = F::Immortality;
    rows[rows.size() - 2].form = F::Absolute;
    Gated(rows.back(), Gate::ImmortalityReady, kMelee);
    // Must follow the Gated call only in meaning, not in order: Gated leaves gateAtPress alone.
    // The press of "Skill_62" skips the gate, while "Skill_55" is asked at both moments.
    rows.back().gateAtPress = false;
    Gated(rows[rows.size() - 2], Gate::AbsoluteReady, kFighters);
    {
        auto& s = add(Row("Skill_40", K::Active, kFighters, A::Aggro));
        s.target = Target::Nothing;
        s.pressWithoutTarget = true;
    }
    {
        auto& s = add(Row("Skill_46", K::Active, kFighters, A::SpeedUp));
        s.target = Target::Nothing;
        s.pressWithoutTarget = true;
        Gated(s, Gate::SpeedUpReady, kMelee);
    }

    // Passives: team auras, on-hit passives and the kinds' own.
    for (auto key :
         {"Skill_25", "Skill_29", "Skill_30", "Skill_31", "Skill_34",  "Skill_35", "Skill_36", "Skill_38",
          "Skill_39", "Skill_41", "Skill_43", "Skill_44", "Skill_45",  "Skill_47", "Skill_48", "Skill_50",
          "Skill_51", "Skill_53", "Skill_54", "Skill_56", "Skill_58",  "Skill_59", "Skill_60", "Skill_61",
          "Skill_63", "Skill_64", "Skill_67", "Skill_68", "Skill_83",  "Skill_85", "Skill_86", "Skill_87",
          "Skill_89", "Skill_91", "Skill_97", "Skill_99", "Skill_100", "Skill_101"})
        add(Passive(key));
    // The melee hero's follow-up hits run as a series of its attacks.
    for (auto& s : rows)
        if (s.key == "Skill_83") s.seriesFor = kMelee;
    add(Passive("Skill_79", K::Debuff));
    {
        auto& s = add(Passive("Skill_80", K::Debuff));
        // Lowers both resistances with one row; the two Inner rows below lower one each and show
        // their own marks.
        s.cutsPhysical = s.cutsMagic = true;
        s.mark = "Particle_A_Res_Down";
        s.markLifted = true;
    }
    // Cuts the debuffs understand, though no skill makes them.
    {
        auto& s = add(Passive("ResistDown_P", K::Inner));
        s.cutsPhysical = true;
        s.mark = "Particle_P_Res_Down";
    }
    {
        auto& s = add(Passive("ResistDown_M", K::Inner));
        s.cutsMagic = true;
        s.mark = "Particle_M_Res_Down";
    }
    // Names the timed share the buff adds to. "Skill_92" differs from it only in the key and that
    // share.
    add(Passive("Skill_90", K::Buff)).heroShare = &csHeroTimedBonus::mAllCriValueAdd;
    add(Passive("Skill_92", K::Buff)).heroShare = &csHeroTimedBonus::mAllCriAddSkill;
    return rows;
}

} // namespace

const std::vector<Skill>& All() {
    // Built at the first call and kept for the rest of the program, so row pointers handed out
    // stay valid.
    static const std::vector<Skill> rows = Build();
    return rows;
}

const Skill* Find(std::string_view key) {
    // Asked on every hit and every hit taken: an index in place of a walk of the whole table. A key
    // listed twice answers with its first row, as the walk did.
    static const std::unordered_map<std::string_view, const Skill*> index = [] {
        // The map copies neither keys nor rows: its views point at string literals and its values
        // into the vector of All.
        std::unordered_map<std::string_view, const Skill*> byKey;
        for (const Skill& s : All())
            byKey.emplace(s.key, &s);
        return byKey;
    }();
    const auto it = index.find(key);
    // An unknown key, the empty one included, gives null, so callers have to test the result
    // before reading a row.
    return it == index.end() ? nullptr : it->second;
}

bool GoesTo(std::string_view key, Action action) {
    const Skill* skill = Find(key);
    return skill && skill->action == action;
}

// The names do not follow one pattern: Shield and SpeedUp have no "Skill" in theirs, so a name
// cannot be put together from the enumerator.
const char* ActionName(Action action) {
    switch (action) {
    case Action::None:
        return "None";
    case Action::Heal:
        return "ActionSkillHeal";
    case Action::Bash:
        return "ActionSkillBash";
    case Action::SwordAura:
        return "ActionSkillSwordAura";
    case Action::Whirlwind:
        return "ActionSkillWhirlwind";
    case Action::Arrow:
        return "ActionSkillArrow";
    case Action::Magic:
        return "ActionSkillMagic";
    case Action::HellBoom:
        return "ActionSkillHellBoom";
    case Action::Etc:
        return "ActionSkillEtc";
    case Action::Shield:
        return "ActionShield";
    case Action::Aggro:
        return "ActionSkillAggro";
    case Action::SpeedUp:
        return "ActionSpeedUp";
    }
    // Reached only by a value outside the enumerators, as each of them returns above; the switch
    // has no default, so a compiler can warn when a new action lacks a case.
    return "None";
}

} // namespace csSkillTable
