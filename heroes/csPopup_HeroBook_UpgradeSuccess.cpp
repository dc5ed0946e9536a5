/*
 * Fills a panel that compares a hero's values at its old star count with those at one star more.
 * ShowHeroStrongValue loads the hero's table row into mXmlInfo, works out the level values once
 * with the stars set to 0, and passes them to Fill for both columns. The two columns therefore
 * differ only by the star bonus, which the text methods add. Fill and SkillText read mXmlInfo, so
 * the row must be stored first.
 */
#include "heroes/csPopup_HeroBook_UpgradeSuccess.h"

#include <cmath>

#include "core/text/LO.h"
#include "engine/SceneObject.h"
#include "heroes/csHeroBookValues.h"
#include "heroes/csHeroGrowth.h"
#include "state/stores/csPlayerInfoManager.h"

namespace {

void SetText(const eng::Ref<eng::Label>& ref, const std::string& text) {
    if (auto* label = ref.get()) label->text = text;
}

} // namespace

csPopup_HeroBook_UpgradeSuccess::csPopup_HeroBook_UpgradeSuccess() {
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csPopup_HeroBook_UpgradeSuccess::ButtonActionClose() {
    gameObject()->setActive(false);
}

// The bonus is a tenth of maxValue per star, rounded up: k = 2 and maxValue = 123 give 24.6, shown
// as +25. Without stars only the level value appears.
std::string csPopup_HeroBook_UpgradeSuccess::HpText(int level, int maxValue, int k, bool after) const {
    std::string text = "<Color=#EAE5CFFF>" + std::to_string(level) + "</Color>";
    if (k >= 1) {
        const int bonus =
            static_cast<int>(std::ceil(static_cast<float>(k) * 0.1f * static_cast<float>(maxValue)));
        text += std::string(after ? "" : " ") + "<Color=#FFD40AFF> +" + std::to_string(bonus) + "</Color>";
    }
    return text;
}

// The halving is a whole-number division done before the multiplication: money 15 with k = 3 gives
// 3 * 7 = +21, not +22.
std::string csPopup_HeroBook_UpgradeSuccess::GoldText(int money, int k, bool after) const {
    std::string text = "<Color=#EAE5CFFF>" + std::to_string(money) + "</Color>";
    if (k >= 1)
        text += std::string(after ? " <Color=#FFD40AFF> +" : " <Color=#FFD40AFF>+") +
                std::to_string(k * (money / 2)) + "</Color>";
    return text;
}

// A SkillPer of exactly "0" shows a fixed text whatever the stars. With a bonus, the percent sign
// moves from the base value to the end of the bonus.
std::string csPopup_HeroBook_UpgradeSuccess::SkillText(int k) const {
    const std::string per = csHeroGrowth::Cell(mXmlInfo, "SkillPer");
    if (per == "0") return LO::String("Text_1_119");
    if (k < 1) return "<Color=#EAE5CFFF>" + per + "%</Color>";
    const int bonus = static_cast<int>(
        std::ceil(csHeroGrowth::AddSkillPer(k, csHeroGrowth::FloatCell(mXmlInfo, "SkillPerAdd"))));
    return "<Color=#EAE5CFFF>" + per + "</Color><Color=#FFD40AFF> +" + std::to_string(bonus) + "%</Color>";
}

void csPopup_HeroBook_UpgradeSuccess::Fill(const Column& column, int k, bool after, int hpLevel, int hpMax,
                                           int atkLevel, int atkMax) {
    SetText(column.mHp, HpText(hpLevel, hpMax, k, after));
    SetText(column.mAtt, HpText(atkLevel, atkMax, k, after));
    SetText(column.mGold, GoldText(csHeroGrowth::IntCell(mXmlInfo, "Money"), k, after));
    SetText(column.mSkill, SkillText(k));
}

void csPopup_HeroBook_UpgradeSuccess::ShowHeroStrongValue(const std::string& heroKey, int stars) {
    gameObject()->setActive(true);
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey);
    // An unknown hero gets an empty row, so nothing of the hero shown before remains.
    mXmlInfo = row ? *row : csTableRow();
    if (auto* image = mHeroSprite.get()) image->sprite = csHeroGrowth::Cell(mXmlInfo, "Icon");
    SetText(mBefore.mStar, "+" + std::to_string(stars));
    // The level and maximum values as the book computes them; the stars' part is drawn here.
    csRecord levelOnly;
    if (const csRecord* hero = csPlayerInfoManager::GetInstance()->GetHeroInfo(heroKey)) levelOnly = *hero;
    // Only the local copy loses its stars; the roster's record is untouched. Leaving them in would
    // count the star bonus twice.
    levelOnly.Set("HeroUpGradeCount", "0");
    const csHeroBookValues v = csHeroBookValues::Owned(levelOnly, mXmlInfo, 0);
    Fill(mBefore, stars, false, v.mHpLevel, v.mHpMax, v.mAtkLevel, v.mAtkMax);
    SetText(mAfter.mStar, "+" + std::to_string(stars + 1));
    Fill(mAfter, stars + 1, true, v.mHpLevel, v.mHpMax, v.mAtkLevel, v.mAtkMax);
}
