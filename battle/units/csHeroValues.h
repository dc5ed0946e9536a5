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

/// The bonuses of the equipment items in battle for one hero (the unit's item bonus fields,
/// zero after its `ResetAddValue`).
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
    /// Added to the unit's own skill chance (`mSkillPer`), from item statuses "SkillPer".
    float mSkillPer = 0;
};
