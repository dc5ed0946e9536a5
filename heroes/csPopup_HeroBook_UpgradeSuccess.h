#pragma once
#include <string>

#include "core/assets/csTableInfoManager.h"
#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The hero book's upgrade result panel: the hero's HP, attack, gold income and skill chance
/// before and after the star just bought.
class csPopup_HeroBook_UpgradeSuccess : public csEventReceiver {
public:
    /// One column of labels.
    struct Column {
        eng::Ref<eng::Label> mStar, mHp, mAtt, mGold, mSkill;
    };
    csTableRow mXmlInfo;
    eng::Ref<eng::Image> mHeroSprite;
    Column mBefore, mAfter;

    csPopup_HeroBook_UpgradeSuccess();

    /// Fills and shows the panel for the hero that had `stars` stars before the upgrade.
    void ShowHeroStrongValue(const std::string& heroKey, int stars);
    void ButtonActionClose();

    // The labels' texts for k stars; `after` selects the after column's spacing.
    std::string HpText(int level, int maxValue, int k, bool after) const;
    std::string GoldText(int money, int k, bool after) const;
    std::string SkillText(int k) const;

private:
    void Fill(const Column& column, int k, bool after, int hpLevel, int hpMax, int atkLevel, int atkMax);
};
