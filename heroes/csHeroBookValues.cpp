/*
 * Computes a hero's displayed stats part by part and formats them as coloured text. Owned and
 * Preview each fill a fresh value from a table row, and the breakdown methods only read it. The
 * maximum-level values come before the star and ability bonuses because those are shares of them.
 * The thresholds tested in the breakdowns repeat the ones used when filling, so the two must
 * change together.
 */
#include "heroes/csHeroBookValues.h"

#include <algorithm>
#include <cmath>

#include "core/base/csNumberText.h"
#include "core/json/JSONObject.h"
#include "heroes/csHeroGrowth.h"

namespace {

using csHeroGrowth::Cell;
using csHeroGrowth::FloatCell;
using csHeroGrowth::IntCell;

int Ceil(float value) {
    return static_cast<int>(std::ceil(value));
}

// A field that does not parse reads as 0, which the checks in Owned treat as no bonus.
float FieldFloat(const csRecord& hero, const char* field) {
    return csNumberText::ParseFloat(csRecordJson::Field(hero, field)).value_or(0.0f);
}

/// The value at a level factor: the base plus the factor's share, rounded up.
int Grown(int base, float factor) {
    // Only the added share is rounded: base 105 at factor 0.5 gives 105 + 53 = 158.
    const float b = static_cast<float>(base);
    return base + Ceil(factor * b);
}

std::string Str(int value) {
    return std::to_string(value);
}

} // namespace

// Builds the values in dependency order: level and maximum values, then stars, then abilities, and
// last the carving, which needs only the level values.
csHeroBookValues csHeroBookValues::Owned(const csRecord& hero, const csTableRow& row, int carving) {
    csHeroBookValues v;
    const int maxHp = IntCell(row, "MaxHp");
    const int att = IntCell(row, "Att");
    v.mMoney = IntCell(row, "Money");
    v.mCri = FloatCell(row, "Cri");
    v.mStars = csRecordJson::ParseInt(csRecordJson::Field(hero, "HeroUpGradeCount"));
    // Only the top is capped; a negative counter stays negative and reaches no threshold.
    v.mCarving = std::min(carving, 100);
    const float m = csHeroGrowth::LevelFactor(csRecordJson::ParseInt(csRecordJson::Field(hero, "Level")));
    v.mHpLevel = Grown(maxHp, m);
    v.mAtkLevel = Grown(att, m);
    const float r = csHeroGrowth::MaxLevelFactor(row);
    v.mHpMax = Grown(maxHp, r);
    v.mAtkMax = Grown(att, r);
    const int n = v.mStars;
    // Without a star the ability fields are not read either, so their parts and the purchase count
    // stay 0.
    if (n >= 1) {
        const float s = static_cast<float>(n) * 0.1f;
        // The star bonus is a tenth of the maximum-level value per star, even while the hero is at
        // a low level.
        v.mStarHp = Ceil(s * static_cast<float>(v.mHpMax));
        v.mStarAtk = Ceil(s * static_cast<float>(v.mAtkMax));
        // The halving drops the fraction before multiplying: money 25 with 3 stars gives 3 * 12 =
        // 36.
        v.mStarGold = n * (v.mMoney / 2);
        // The presence of StatusCount decides whether the four stat fields count at all.
        if (hero.Find("StatusCount")) {
            v.mStatusCount = csRecordJson::ParseInt(csRecordJson::Field(hero, "StatusCount"));
            const float hp = FieldFloat(hero, "StatusHp");
            const float gold = FieldFloat(hero, "StatusGold");
            const float atk = FieldFloat(hero, "StatusAtk");
            // A zero or negative share leaves the part at 0. HP and attack shares apply to the
            // maximum-level values, the gold share to the plain money.
            if (hp > 0) v.mAbilityHp = Ceil(hp * static_cast<float>(v.mHpMax));
            if (gold > 0) v.mAbilityGold = Ceil(gold * static_cast<float>(v.mMoney));
            if (atk > 0) v.mAbilityAtk = Ceil(atk * static_cast<float>(v.mAtkMax));
            // This one is taken as stored, without a check for being positive, since it is added
            // as percent points and not multiplied.
            v.mAbilityCri = FieldFloat(hero, "StatusCri");
        }
    }
    // The carving's parts count whatever the stars.
    if (v.mCarving >= 70) v.mCarvingHp = v.mHpLevel * 3 / 10;
    // Attack gains a fifth of its level value from 30 on, HP three tenths from 70 on, both with
    // the fraction dropped: attack 47 gives 94 / 10 = 9.
    if (v.mCarving >= 30) v.mCarvingAtk = v.mAtkLevel * 2 / 10;
    return v;
}

// Level and maximum values are set alike, so Hp() and Attack() also give maximum-level totals.
// Ability and carving parts keep their zero defaults.
csHeroBookValues csHeroBookValues::Preview(const csTableRow& row) {
    csHeroBookValues v;
    const int maxHp = IntCell(row, "MaxHp");
    const int att = IntCell(row, "Att");
    v.mMoney = IntCell(row, "Money");
    v.mCri = FloatCell(row, "Cri");
    const float r = csHeroGrowth::MaxLevelFactor(row);
    v.mHpMax = v.mHpLevel = Grown(maxHp, r);
    v.mAtkMax = v.mAtkLevel = Grown(att, r);
    const int g = IntCell(row, "GradeMax");
    v.mStars = g;
    if (g > 0) {
        const float s = static_cast<float>(g) * 0.1f;
        v.mStarHp = Ceil(s * static_cast<float>(v.mHpMax));
        v.mStarAtk = Ceil(s * static_cast<float>(v.mAtkMax));
        v.mStarGold = g * (v.mMoney / 2);
    }
    return v;
}

// The type must match "AD" exactly; an empty type takes the second colour.
std::string csHeroBookValues::AttackText(int attack, const std::string& normalAttackType) {
    return "<Color=#" + std::string(normalAttackType == "AD" ? "FF7B23" : "58BBFF") + ">" + Str(attack) +
           "</Color>";
}

// Stars and carving are shown by their thresholds, even with a part of 0, but the ability part
// only when it is above 0.
std::string csHeroBookValues::HpBreakdown() const {
    std::string text = Str(mHpLevel);
    if (mStars >= 1) text += " <Color=#FFC83D> +" + Str(mStarHp) + "</Color>";
    if (mAbilityHp > 0) text += " <Color=#FF8AFF>(+" + Str(mAbilityHp) + ")</Color>";
    if (mCarving >= 70) text += " <Color=#06B6FD>(+" + Str(mCarvingHp) + ")</Color>";
    return text;
}

// The attack type colours the level value alone; the bonus parts have their own fixed colours.
std::string csHeroBookValues::AttackBreakdown(const std::string& normalAttackType) const {
    std::string text = AttackText(mAtkLevel, normalAttackType);
    if (mStars >= 1) text += " <Color=#FFC83D> +" + Str(mStarAtk) + "</Color>";
    if (mAbilityAtk > 0) text += " <Color=#FF8AFF>(+" + Str(mAbilityAtk) + ")</Color>";
    if (mCarving >= 30) text += " <Color=#06B6FD>(+" + Str(mCarvingAtk) + ")</Color>";
    return text;
}

// A bonus of 0 or less is left out of the text, though Cri() still adds it.
std::string csHeroBookValues::CriBreakdown() const {
    const std::string cri = Raradivav::JSON::JSONObject::FloatToString(mCri);
    if (mAbilityCri > 0)
        return cri + "%<Color=#FF8AFF> (+" + Raradivav::JSON::JSONObject::FloatToString(mAbilityCri) +
               "%)</Color>";
    return cri + "%";
}

std::string csHeroBookValues::GoldBreakdown() const {
    std::string text = Str(mMoney);
    if (mStars >= 1) text += "<Color=#FFC83D> +" + Str(mStarGold) + "</Color>";
    if (mAbilityGold > 0) text += "<Color=#FF8AFF> (+" + Str(mAbilityGold) + ")</Color>";
    return text;
}

// Reads the maximum value, so on a result of Owned it would not match the current level.
std::string csHeroBookValues::PreviewHpBreakdown() const {
    std::string text = Str(mHpMax);
    if (mStars > 0) text += "<Color=#FFC83D> +" + Str(mStarHp) + "</Color>";
    return text;
}

std::string csHeroBookValues::PreviewAttackBreakdown(const std::string& normalAttackType) const {
    std::string text = AttackText(mAtkMax, normalAttackType);
    if (mStars > 0) text += "<Color=#FFC83D> +" + Str(mStarAtk) + "</Color>";
    return text;
}

std::string csHeroBookValues::PreviewGoldText() const {
    std::string text = Str(mMoney);
    if (mStars > 0) text += "<Color=#FF8AFF> +" + Str(mStarGold) + "</Color>";
    return text;
}
