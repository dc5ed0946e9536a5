/*
 * Turns a hero's record and table row into battle values, and separately sums the bonuses of the
 * items in the battle state. Grow supplies the common start: a level part (a1, h1) and, from one
 * star on, a base for the star shares (a2, h2). ShownValues adds only the stars to it, while
 * HeroValueSetting also adds carving and abilities and picks skills and animation. ItemValueAdd
 * returns its sums in a struct of their own and doesn't touch the hero's values. Player data and
 * tables are read through their singletons.
 */
#include "battle/flow/csHeroBattleValues.h"

#include "battle/units/csItemBattleValue.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "heroes/csHeroGrowth.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csPlayerInfoManager.h"

namespace {

// A missing column reads as empty text, which the number readers below turn into 0 instead of
// failing.
std::string Cell(const csTableRow& row, const char* column) {
    const std::string* cell = row.Find(column);
    return cell ? *cell : std::string();
}
double Number(const csTableRow& row, const char* column) {
    return csNumberText::ParseFloat(Cell(row, column)).value_or(0.0f);
}
float Float(const std::string& text) {
    return csNumberText::ParseFloat(text).value_or(0.0f);
}
int Int(const std::string& text) {
    return csNumberText::ParseInt32Or(text, 0);
}
int Counter(const std::string& key) {
    return csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount(key));
}

// Both ends of a range belong to it: {7, 9} takes 7, 8 and 9.
bool TypeIn(int type, std::initializer_list<std::pair<int, int>> ranges) {
    for (auto [first, last] : ranges)
        if (type >= first && type <= last) return true;
    return false;
}

/// Level and stars: the part the bar shows and the battle values start from.
struct Growth {
    double a1, h1;
    // These stay 0 for a hero without stars.
    double a2 = 0, h2 = 0;
    double d = 0;
};

Growth Grow(const csRecord& hero, const csTableRow& row) {
    const double a = Number(row, "Att");
    const double h = Number(row, "MaxHp");
    const float f = csHeroGrowth::LevelFactor(Int(csRecordJson::Field(hero, "Level")));
    // The factor comes on top of the base: Att 100 with a factor of 0.5 gives 150.
    Growth g{a + a * f, h + h * f};
    if (Int(csRecordJson::Field(hero, "HeroUpGradeCount")) >= 1) {
        // This factor depends on the row alone, so the star shares don't change with the hero's
        // current level.
        const float e = csHeroGrowth::MaxLevelFactor(row);
        g.a2 = a + a * e;
        g.h2 = h + h * e;
    }
    return g;
}

// An attack type that isn't listed leaves the name empty, unless the count below supplies one.
std::string AnimationName(const std::string& attackType, int attackCount) {
    std::string name;
    if (attackType == "Short" || attackType == "Sturn" || attackType == "Gold")
        name = "Attack";
    else if (attackType == "Spear")
        name = "Degger";
    else if (attackType == "Long")
        name = "Arrow";
    else if (attackType == "Magic")
        name = "Magic";
    else if (attackType == "Bullet")
        name = "Bullet";
    // These counts override the type: "Long" with count 12 gives "Attack_12", not "Arrow".
    if (attackCount == 8 || attackCount == 10 || attackCount == 12 || attackCount == 21)
        name = "Attack_" + std::to_string(attackCount);
    return name;
}

} // namespace

float csHeroBattleValues::AddSkillPer(int stars, float add) {
    return csHeroGrowth::AddSkillPer(stars, add);
}

csHeroBattleValues::Shown csHeroBattleValues::ShownValues(const csRecord& hero, const csTableRow& row) {
    const Growth g = Grow(hero, row);
    Shown shown{g.a1, g.h1};
    const int stars = Int(csRecordJson::Field(hero, "HeroUpGradeCount"));
    if (stars >= 1) {
        // Each star adds a tenth of a2 and h2, not of the level part: a1 150 and a2 300 with 3
        // stars show about 240 attack.
        const float d = static_cast<float>(stars) * 0.1f;
        shown.mAttack += g.a2 * d;
        shown.mHp += g.h2 * d;
    }
    return shown;
}

// Gives nothing when the player has no such hero or the table has no such row; only the missing
// row is logged.
std::optional<csHeroBattleValues::Values> csHeroBattleValues::HeroValueSetting(const std::string& heroKey) {
    const csRecord* hero = csPlayerInfoManager::GetInstance()->GetHeroInfo(heroKey);
    if (!hero) return std::nullopt;
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey);
    if (!row) {
        Debug::LogError("Hero values: no TableSoldier row " + heroKey);
        return std::nullopt;
    }
    return HeroValueSetting(heroKey, *hero, *row);
}

csHeroBattleValues::Values csHeroBattleValues::HeroValueSetting(const std::string& heroKey,
                                                                const csRecord& hero, const csTableRow& row) {
    Values out;
    const Growth g = Grow(hero, row);
    const int level = Int(csRecordJson::Field(hero, "Level"));
    const int stars = Int(csRecordJson::Field(hero, "HeroUpGradeCount"));
    // The carving steps build on each other: 10 raises the skill value, 30 the attack, 70 the HP,
    // and 100 opens the sub skills further down. A count of 70 therefore has the first three.
    const int carving = Counter("CarvingValue_" + heroKey);

    const float skillBonus = carving >= 10 ? 1.5f : 0.0f;
    // A fifth of the level attack and three tenths of the level HP, without stars: a1 150 gives
    // 30, h1 1000 gives 300.
    const double carvingAttack = carving >= 30 ? (g.a1 + g.a1) / 10 : 0.0;
    const double carvingHp = carving >= 70 ? g.h1 * 3 / 10 : 0.0;

    const double money = Number(row, "Money");
    double starAttack = 0, starHp = 0, abilityAttack = 0, abilityHp = 0, abilityGold = 0;
    float criBonus = 0;
    // Abilities, including their gold and critical parts, count only from one star on.
    if (stars >= 1) {
        const double d = stars * 0.1;
        starAttack = d * g.a2;
        starHp = d * g.h2;
        if (Int(csRecordJson::Field(hero, "StatusCount")) > 0) {
            const float atk = Float(csRecordJson::Field(hero, "StatusAtk"));
            const float hp = Float(csRecordJson::Field(hero, "StatusHp"));
            const float gold = Float(csRecordJson::Field(hero, "StatusGold"));
            // The ability share is taken from a2, not from the sum so far: a2 300 with a StatusAtk
            // of 0.2 adds 60.
            if (atk > 0) abilityAttack = g.a2 * atk;
            if (hp > 0) abilityHp = g.h2 * hp;
            if (gold > 0) abilityGold = money * gold;
            criBonus = Float(csRecordJson::Field(hero, "StatusCri"));
        }
    }
    out.mAttack = g.a1 + (carvingAttack + (starAttack + abilityAttack));
    out.mHp = g.h1 + (carvingHp + (starHp + abilityHp));
    // Half the money is an integer division, done before the stars multiply it: Money 25 with 3
    // stars gives 25 + 12 * 3 = 61, plus any ability gold.
    out.mMaxMoney = stars == 0 ? money : money + (Int(Cell(row, "Money")) / 2) * stars + abilityGold;

    out.mHeroKey = heroKey;
    out.mCri = static_cast<float>(Number(row, "Cri")) + criBonus;
    out.mAttackSpeed = static_cast<float>(Number(row, "AttSpeed"));
    out.mRange = static_cast<float>(Number(row, "Range"));
    out.mMoveSpeed = static_cast<float>(Number(row, "MoveSpeed"));
    out.mIconName = Cell(row, "Icon");
    out.mClass = Cell(row, "Class");
    out.mType = Cell(row, "Type");

    auto* secure = csPlayerSecure::GetInstance();
    auto switched = [&](int n) {
        // Whatever text is stored counts as switched; only an empty value means the main skill.
        return !secure->GetString(heroKey + "_IsSkillChange_" + std::to_string(n)).empty();
    };
    const bool memories = carving >= 100;

    out.mSkillKey = switched(0) ? Cell(row, "Sub_Skill_1") : Cell(row, "SkillType");
    // At 100 carving a hero whose row has no main skill gets the sub skill even without the
    // switch.
    if (memories && Cell(row, "SkillType") == "NULL" && Cell(row, "Sub_Skill_1") != "NULL")
        out.mSkillKey = Cell(row, "Sub_Skill_1");
    // Picks the key for an extra skill slot, or nothing while the slot is closed. The switch
    // chooses between main and sub skill; if the choice is "NULL", the sub skill steps in only at
    // 100 carving. The level rule then applies to either key.
    auto extraSkill = [&](int n, const char* type, const char* sub,
                          const char* unlock) -> std::optional<std::string> {
        std::string key = switched(n) ? Cell(row, sub) : Cell(row, type);
        if (key == "NULL") {
            if (!memories || Cell(row, sub) == "NULL") return std::nullopt;
            key = Cell(row, sub);
        }
        const std::string from = Cell(row, unlock);
        // The unlock level itself is enough: "30" keeps level 29 out and lets level 30 in. "NULL"
        // sets no level.
        if (from != "NULL" && level < Int(from)) return std::nullopt;
        return key;
    };
    out.mSkillKey_1 = extraSkill(1, "SkillType2", "Sub_Skill_2", "Skill_2_Level");
    out.mSkillKey_2 = extraSkill(2, "SkillType3", "Sub_Skill_3", "Skill_3_Level");
    // Without a main skill mSkillPer keeps its default, so the carving bonus isn't added either.
    // Otherwise base 2, a star part of 0.4 and 10 carving give 1.5 + 2.4 = 3.9.
    if (out.mSkillKey != "NULL") {
        const bool sub = switched(0);
        const float base = static_cast<float>(Number(row, sub ? "Sub_Skill_1_Per" : "SkillPer"));
        const float step = static_cast<float>(Number(row, sub ? "Sub_Skill_1_Per_Add" : "SkillPerAdd"));
        out.mSkillPer = skillBonus + (base + AddSkillPer(stars, step));
    }

    out.mAttackType = Cell(row, "AttackType");
    out.mNormalAttackType = Cell(row, "Normal_Attack_Type");
    out.mAttackCount = Int(Cell(row, "AttackCount"));
    out.mAnimAttackType = AnimationName(out.mAttackType, out.mAttackCount);
    out.mImageIndex = Cell(row, "ImageIndex");
    // Pads a single digit, "7" to "07"; empty or longer text stays as it is.
    if (out.mImageIndex.size() == 1) out.mImageIndex = "0" + out.mImageIndex;
    return out;
}

// Goes through the battle items once and can count each twice: by the type number in its key, and
// by its StatusType. heroType and grade only decide whether the bonuses tied to a class or grade
// apply.
csHeroBattleValues::ItemBonus csHeroBattleValues::ItemValueAdd(const std::string& heroType,
                                                               const std::string& grade) {
    ItemBonus b;
    // Types 103 to 106 are summed apart and added after the loop, each only if its total is above
    // zero.
    float late103 = 0, late104 = 0, late105 = 0, late106 = 0;
    std::vector<float> damageCuts;
    static const std::string kPrefix = "Item_Type_";
    for (csRecord* item :
         csItemInfoManager::GetInstance()->GetItemList(csItemInfoManager::ItemState_Battle)) {
        float v = csItemBattleValue::Value(*item);
        const std::string key = csRecordJson::Field(*item, "Key");
        // "Item_Type_34" gives 34. A key without the prefix gives 0, which no branch takes, though
        // the item's status still counts.
        const int t = key.rfind(kPrefix, 0) == 0 ? Int(key.substr(kPrefix.size())) : 0;
        // Values of these types are used as they stand; the others go through Fraction first. Some
        // types listed here, such as 43 to 45, have no branch below and add nothing by type.
        const bool plain = TypeIn(t, {{7, 9},
                                      {16, 18},
                                      {43, 45},
                                      {52, 54},
                                      {70, 72},
                                      {84, 84},
                                      {86, 86},
                                      {97, 97},
                                      {102, 102},
                                      {106, 106},
                                      {110, 110}});
        if (!plain) v = csItemBattleValue::Fraction(v);

        if (TypeIn(t, {{1, 3}, {98, 98}}))
            b.mAllAttAdd += v;
        else if (TypeIn(t, {{4, 6}, {101, 101}}))
            b.mAllCriValueAdd += v;
        else if (TypeIn(t, {{7, 9}, {102, 102}}))
            b.mAllCriAdd += v;
        else if (TypeIn(t, {{10, 12}, {99, 99}}))
            b.mAllHpAdd += v;
        else if (TypeIn(t, {{13, 15}}))
            b.mAllHealAdd += v;
        else if (TypeIn(t, {{16, 18}}))
            b.mAllSkillPerAdd += v;
        else if (TypeIn(t, {{19, 21}}))
            b.mAllBossAttAdd += v;
        else if (TypeIn(t, {{22, 24}}))
            b.mAllAttSpeedAdd += v;
        else if (TypeIn(t, {{28, 30}}))
            b.mAllSpeedAdd += v;
        else if (TypeIn(t, {{31, 33}}))
            b.mAllGoldMaxAttAdd += v;
        else if (TypeIn(t, {{34, 36}}))
            damageCuts.push_back(v);
        else if (t == 83)
            b.mGetGoldAdd += v;
        else if (t == 84) {
            // Types 84, 86, 88 and 89 serve a single hero class and 85 only grade "S"; for other
            // heroes they add nothing by type.
            if (heroType == "Class_5") b.mStunPerAdd += v;
        } else if (t == 85) {
            if (grade == "S") b.mAllAttAdd += v;
        } else if (t == 86) {
            if (heroType == "Class_6") b.mAddRange += v;
        } else if (t == 88) {
            if (heroType == "Class_4") b.mSwordSplashDamage = true;
        } else if (t == 89) {
            if (heroType == "Class_3") b.mMagicSplashDamage = true;
        } else if (t == 90)
            b.mGoldMaxMoveSpeed = true;
        else if (t == 91)
            b.mLightSwordAuraAdd += v;
        else if (t == 92)
            b.mAgainSwordAuraAdd += v;
        else if (t == 93)
            b.mDarkThunderAdd += v;
        else if (t == 94)
            b.mHellBoomAdd += v;
        else if (t == 95)
            b.mMeteorAdd += v;
        else if (t == 96)
            b.mDarkSwordAuraAdd += v;
        else if (t == 97)
            b.mArrowPassAdd += v;
        else if (t == 100) {
            b.mAngelSkillOff = true;
            b.mAllAttAdd += v;
        } else if (t == 103)
            late103 += v;
        else if (t == 104)
            late104 += v;
        else if (t == 105)
            late105 += v;
        else if (t == 106)
            late106 += v;

        const std::string status = csRecordJson::Field(*item, "StatusType");
        if (!status.empty()) {
            float s = Float(csRecordJson::Field(*item, "StatusValue"));
            // As with the types above, critical and skill values are used as written, while the
            // rest go through Fraction.
            if (status != "Cri" && status != "SkillPer") s = csItemBattleValue::Fraction(s);
            if (status == "Atk")
                b.mAllAttAdd += s;
            else if (status == "Cri")
                b.mAllCriAdd += s;
            else if (status == "Hp")
                b.mAllHpAdd += s;
            else if (status == "AtkSpeed")
                b.mAllSpeedAdd += s;
            else if (status == "SkillPer")
                b.mSkillPer += s;
        }
    }
    if (late103 > 0) b.mAllAttAdd += late103;
    if (late104 > 0) b.mAllCriValueAdd += late104;
    if (late105 > 0) b.mAllHpAdd += late105;
    if (late106 > 0) b.mAllSkillPerAdd += late106;
    if (!damageCuts.empty()) {
        float p = 0;
        // Cuts multiply instead of adding up: 0.2 and 0.1 let 0.8 * 0.9 = 0.72 of the damage
        // through, so the total cut is 0.28.
        for (float x : damageCuts)
            p = p == 0 ? 1 - x : p * (1 - x);
        b.mAllHitDamageSub = 1 - p;
    }
    return b;
}
