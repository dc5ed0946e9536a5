#pragma once
#include <optional>
#include <string>

// The values the hero slot computes for a hero (`csHeroBattleValues`) and the unit takes in one
// step, so that no value or bonus can be left out on the way.

/// What the slot writes into the unit. `mHp` is before the HP video buff: the unit's maximum
/// and current HP are `MakeVideoBuff_HP` (mHp), and `mItemMaxHp` is mHp.
struct csHeroValues {
    std::string mHeroKey;
    double mHp = 0;
    double mAttack = 0;
    float mCri = 0;
    float mAttackSpeed = 0;
    float mRange = 0;
    float mMoveSpeed = 0;
    /// The gold bag size.
    double mMaxMoney = 0;
    std::string mIconName;
    /// The grade ("C" .. "SS") and the class key ("Class_1" .. "Class_6").
    std::string mClass;
    std::string mType;
    std::string mSkillKey;
    /// Set only when that skill is given and unlocked; the unit keeps its field otherwise.
    std::optional<std::string> mSkillKey_1;
    std::optional<std::string> mSkillKey_2;
    /// Written only when `mSkillKey` is not "NULL".
    std::optional<float> mSkillPer;
    std::string mAttackType;
    std::string mNormalAttackType;
    /// The animation's attack clip name and hit count.
    std::string mAnimAttackType;
    int mAttackCount = 0;
    std::string mImageIndex;
};

/// The bonuses of the equipment items in battle for one hero, held by the unit as the items'
/// share of its values (zero after its `ResetAddValue`, but for the skill chance).
struct csHeroItemBonus {
    float mAllAttAdd = 0;
    float mAllCriValueAdd = 0;
    float mAllCriAdd = 0;
    float mAllHpAdd = 0;
    float mAllHealAdd = 0;
    float mAllSkillPerAdd = 0;
    float mAllBossAttAdd = 0;
    float mAllAttSpeedAdd = 0;
    float mAllSpeedAdd = 0;
    float mAllGoldMaxAttAdd = 0;
    float mGetGoldAdd = 0;
    float mStunPerAdd = 0;
    float mAddRange = 0;
    bool mSwordSplashDamage = false;
    bool mMagicSplashDamage = false;
    bool mGoldMaxMoveSpeed = false;
    float mLightSwordAuraAdd = 0;
    float mAgainSwordAuraAdd = 0;
    float mDarkThunderAdd = 0;
    float mHellBoomAdd = 0;
    float mMeteorAdd = 0;
    float mDarkSwordAuraAdd = 0;
    float mArrowPassAdd = 0;
    bool mAngelSkillOff = false;
    float mAllHitDamageSub = 0;
    /// Cleared with the items; no item sets them.
    bool mBluntStiff = false;
    float mHealerHealAdd = 0;
    float mRichMoneyAdd = 0;
    float mAngelSkillOffValue = 0;
    /// Added to the unit's own skill chance (`mSkillPer`), from item statuses "SkillPer".
    float mSkillPer = 0;
};

/// What the team auras and the hero's own passives give it once it is placed, held apart from
/// the items so that applying the items again leaves them as they are.
struct csHeroAuraBonus {
    float mFriendAttAdd = 0;
    float mAllDamageDown = 0;
    float mAllCriAddSkill = 0;
    float mSkill_50_CriAtkAdd = 0;
    float mSkillHpAdd = 0;
    float mEnemyResistDown = 0;
    float mSkillPerAdd = 0;
    float mDamageDown = 0;
    float mDamageUp = 0;
    float mDamageUpSkill = 0;
    float mBossDamageAdd = 0;
    float mSkill_51_AtkAdd = 0;
    float mHpMaxAtkAdd = 0;
    float mSkillGoldAdd = 0;
    /// The "Skill_45" attack share has been given to this hero.
    bool mSkill45State = false;
    /// The regeneration aura ("Skill_68") is on, healing this percent of the maximum HP a second.
    bool mSkill_68_State = false;
    float mSkill_68_Value = 0;
    /// Set by the passive "Skill_64".
    bool mSilenceState = false;
    /// Cleared by the passive "Skill_89": the hero takes no touch.
    bool mControlEnableState = true;
};

/// What the timed effects on a hero add while they run; each takes back exactly what it added,
/// whatever was applied in between.
struct csHeroTimedBonus {
    float mAllCriValueAdd = 0;
    float mAllCriAddSkill = 0;
    float mDamageDown = 0;
    float mMagicDamageDown = 0;
    /// The extra-damage multiplier while a "Skill_42" field lasts (set, not added).
    float mAttackPlusAdd = 0;
};
