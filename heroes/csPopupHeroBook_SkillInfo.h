#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

class csPopup_HeroBook_New;

/// The hero book's skill panel for one slot: the skill in use on top, the slot's other skill
/// below, each with its kind, chance and unlock level. From carving 100 the player switches the
/// slot between its main and sub skill; the battle reads the choice when it places the hero.
class csPopupHeroBook_SkillInfo : public csEventReceiver {
public:
    /// One section's widgets.
    struct Section {
        eng::Ref<eng::Image> mIcon;
        eng::Ref<eng::Label> mKindLabel, mAttackKindLabel, mPerLabel, mDescLabel, mLevelLabel;
        eng::Ref<eng::SceneObject> mEmptyCover, mLevelCover, mUseMark;
    };

    std::string mHeroKey, mCurrentSkillKey, mChangeSkillKey;
    int mIndex = 0;
    bool mIsHeroBook = false;
    Section mCurrent, mChange;
    /// The bottom section's base and its lock.
    eng::Ref<eng::SceneObject> mChangeBase, mChangeCover;
    eng::Ref<csPopup_HeroBook_New> mHeroBook;

    csPopupHeroBook_SkillInfo();

    void ShowSkillInfo(const std::string& heroKey, const std::string& mainSkill, const std::string& subSkill,
                       int slot, bool isHeroBook);
    void RefreshUI();
    void SetSkillInfo(const std::string& skillKey, const Section& section, bool mainColumns);
    /// Refused with a toast in a battle scene, in book mode and below carving 100.
    void ButtonActionChangeSkill();

    /// The chance text of an active skill: the base chance, the stars' part (gold) and the
    /// carving's 1.5 (blue).
    static std::string PerText(const std::string& base, float perStar, int stars, bool carvingBonus);
    /// The player value that holds the slot's switch.
    static std::string SwitchKey(const std::string& heroKey, int slot);

private:
    int Carving() const;
    void Toast(const std::string& key);
};
