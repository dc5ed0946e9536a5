#pragma once
#include <string>

#include "core/assets/csTableInfoManager.h"
#include "state/playerdata/csRecordJson.h"

/// The values the hero book shows for one hero, with their parts: the level values, the stars'
/// bonus at the maximum level, the ability book's bonus and the carving's. Single precision and
/// rounded up part by part, as the book shows them; the battle fights with the same parts unrounded.
struct csHeroBookValues {
    int mStars = 0;
    int mCarving = 0; // the carving counter, capped at 100
    int mHpLevel = 0, mAtkLevel = 0;
    int mHpMax = 0, mAtkMax = 0;
    int mStarHp = 0, mStarAtk = 0, mStarGold = 0;
    int mAbilityHp = 0, mAbilityAtk = 0, mAbilityGold = 0;
    float mAbilityCri = 0;
    int mCarvingHp = 0, mCarvingAtk = 0;
    int mStatusCount = 0;
    int mMoney = 0;
    float mCri = 0;

    int Hp() const { return mHpLevel + mStarHp + mAbilityHp + mCarvingHp; }
    int Attack() const { return mAtkLevel + mStarAtk + mAbilityAtk + mCarvingAtk; }
    int Gold() const { return mMoney + mStarGold + mAbilityGold; }
    float Cri() const { return mCri + mAbilityCri; }

    /// An owned hero: its record, its TableSoldier row and its carving counter (uncapped).
    static csHeroBookValues Owned(const csRecord& hero, const csTableRow& row, int carving);
    /// The preview of any hero at its maximum level with `GradeMax` stars.
    static csHeroBookValues Preview(const csTableRow& row);

    // The labels of the book's card and breakdown boxes.
    /// The attack in its colour: orange for "AD" heroes, blue for the others.
    static std::string AttackText(int attack, const std::string& normalAttackType);
    std::string HpBreakdown() const;
    std::string AttackBreakdown(const std::string& normalAttackType) const;
    std::string CriBreakdown() const;
    std::string GoldBreakdown() const;
    /// The preview's breakdowns: the maximum values and the stars' part only.
    std::string PreviewHpBreakdown() const;
    std::string PreviewAttackBreakdown(const std::string& normalAttackType) const;
    std::string PreviewGoldText() const;
};
