#pragma once
#include <array>
#include <string>

#include "core/popups/csPopupBase.h"
#include "core/popups/csScreenArgs.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "heroes/csHeroBookValues.h"

class csPopup_HeroBook_AbilityBook;
class csPopup_HeroBook_Choice;
class csPopup_HeroBook_UpgradeSuccess;
class csPopupHeroBook_SkillInfo;

/// The hero book ("Popup_HeroBook_New"): the card of one hero (portrait, grade, class, level,
/// stars, six values with their breakdown, skills, carving, memories, acquisition badge, sell price)
/// with its upgrade star, and the list tab of every hero. It opens on a battle or hero-house hero by
/// index, as a preview of any hero by key, or on its list tab; everything shown is read from the
/// hero record, the hero table and the player's counters.
class csPopup_HeroBook_New : public csPopupBase,
                             public csOpenedWith<csHeroBookArgs>,
                             public csOpenedWith<csHeroBookPreviewArgs>,
                             public csOpenedWith<csHeroBookListArgs> {
public:
    static constexpr const char* kTemplateName = "Popup_HeroBook_New";
    enum OpenMode { OpenMode_CharInfo = 0, OpenMode_CharBook = 1 };

    std::string mHeroKey;
    int mIndex = 0;
    bool mIsHouseHero = false;
    OpenMode mCurrentPopupMode = OpenMode_CharBook;
    /// The opener's tag of a preview; nothing depends on it.
    std::string mAgoType;

    // Panels inside the book.
    eng::Ref<csPopup_HeroBook_Choice> mAskPopup;
    eng::Ref<csPopup_HeroBook_UpgradeSuccess> mHeroStrongPopup;
    eng::Ref<csPopup_HeroBook_AbilityBook> mStatusOpen;
    eng::Ref<csPopupHeroBook_SkillInfo> mSkillInfoPopup;
    /// The list tab fills itself when told "Init".
    eng::Ref<eng::SceneObject> mHeroBookTab;

    // The info page.
    eng::Ref<eng::SceneObject> mInfoPage, mCloseButton;
    eng::Ref<eng::Image> mHeroSprite, mClassSprite;
    eng::Ref<eng::Label> mNameLabel, mClassLabel, mLevelLabel, mDecLabel;
    eng::Ref<eng::SceneObject> mStarBox;
    eng::Ref<eng::Label> mStarLabel;
    // The upgrade area: the copies bar, the ready bar (copies enough) and the price.
    eng::Ref<eng::SceneObject> mHeroCountBar, mHeroCountMaxBar;
    eng::Ref<eng::Image> mHeroCountFill, mHeroCountMaxFill;
    eng::Ref<eng::Label> mHeroCountLabel, mHeroCountMaxLabel;
    eng::Ref<eng::Image> mUpgradePriceIcon;
    eng::Ref<eng::Label> mUpgradePriceLabel;
    eng::Ref<eng::SceneObject> mLvUpAnchor;
    // The six values and their breakdown boxes: HP, attack, attack speed, move speed, critical
    // chance, gold income.
    std::array<eng::Ref<eng::Label>, 6> mStatLabel, mStatDetailLabel;
    std::array<eng::Ref<eng::SceneObject>, 6> mStatDetailBox;
    eng::Ref<eng::Label> mMemoryLabel, mCarvingLabel, mSellPriceLabel;
    eng::Ref<eng::Image> mCarvingBar;
    eng::Ref<eng::SceneObject> mCarvingCover;
    // Skill slots 0 to 2; slot 0 has no level lock.
    std::array<eng::Ref<eng::SceneObject>, 3> mSkillEmptyCover, mSkillLevelLock, mSubSkillCover,
        mSkillDetailBox;
    std::array<eng::Ref<eng::Image>, 3> mSkillIcon, mSubSkillIcon;
    std::array<eng::Ref<eng::Label>, 3> mSkillLevelLabel;
    /// What the slot's skill in use does (the skill table names a skill by its description), or
    /// "no skill".
    std::array<eng::Ref<eng::Label>, 3> mSkillNameLabel;
    // Covers and marks.
    eng::Ref<eng::SceneObject> mSellCover, mLockMark, mUnlockMark, mStatusCover, mUpgradeCover;
    eng::Ref<eng::Image> mAcquisitionImage;
    eng::Ref<eng::SceneObject> mAcquisitionInfoBox;
    // The hero's place: the three move buttons and the town and battle state icons.
    eng::Ref<eng::SceneObject> mButton_Hero_To_Village, mButton_Hero_To_Battle, mButton_Hero_To_Home;
    eng::Ref<eng::SceneObject> mVillageStateIcon, mBattleStateIcon;

    csPopup_HeroBook_New();

    using csPopupBase::ShowPopup;
    void ShowPopup(csPopupController* popups, const csHeroBookArgs& args) override;
    void ShowPopup(csPopupController* popups, const csHeroBookPreviewArgs& args) override;
    /// On its list tab.
    void ShowPopup(csPopupController* popups, const csHeroBookListArgs& args) override;

    void ShowHeroBookInfo(int index, bool isHouseHero);
    /// The owned hero's card; closes the book when the player does not own the hero.
    void ShowHeroBookInfo(const std::string& heroKey);
    /// The preview of any hero at its maximum level and grade.
    void ShowMaxHeroBookInfo(const std::string& heroKey, const std::string& agoType);
    void RefreshCharInfoUI();
    void CustomOnEnable() override;

    void ButtonActionTapInfo();
    void ButtonActionTapList();
    void ButtonActionShowStatDetail(int index);
    void ButtonActionShow_Acquisition();
    void ButtonActionClose_Acquisition();
    void ButtonActionShowSynergyEffect();
    void ButtonActionShowPopupCarving();
    /// The ability book on the shown hero.
    void ButtonActionStatusOpen();
    /// The skill panel on a slot's main and sub skill as the table holds them, when either exists.
    void ButtonActionShowPopupSkillInfo(int slot);

    // Upgrade stars.
    void ButtonActionHeroStrong();
    void ButtonActionHeroStrongAskYes();

    // Selling, locking and moving (a hero is in one place: "Slot", "House" or "HousePopup").
    void Refresh_Hero_StateBtn();
    void ButtonActionLock();
    void ButtonActionSellPopup();
    /// The sale after the question's yes; a locked hero, one on the field or one waiting to
    /// respawn is refused whatever covers the button.
    void ButtonActionSellYes();
    void ButtonAction_Hero_To_Battle();
    void ButtonAction_Hero_To_Village();
    void ButtonAction_Hero_To_Home();
    void CheckEnableCover_HeroSell();
    void ButtonActionCoverMessage_Sell();
    void ButtonActionCoverMessage_Upgrade();
    void ButtonActionCoverMessage_Ability();
    void ButtonActionCoverMessage_HouseIn();

    /// Hides the panel on top first; the book itself closes last.
    void CloseObject() override;
    void ButtonActionEscape() override;

    /// The price the upgrade area shows; -1 at the cap ("Max").
    int ShownUpgradePrice() const { return mUpgradePrice; }

private:
    void DrawUpgradeArea(const csRecord& hero, const csTableRow& row);
    void DrawStats(const csHeroBookValues& v, const csTableRow& row, bool preview);
    void DrawSkills(const csTableRow& row, int carving, int level);
    void DrawPreviewSkills(const csTableRow& row);
    void RefreshAcquisitionInfo(const csTableRow& row);
    void SetClassIcon(const std::string& type);
    void SetMemoryLabel();
    /// The list tab fills itself once ("Init" on its object).
    void InitList();
    void BindPlaceButtons();
    void Toast(const std::string& text);
    void SetTownHeroCount();

    int mUpgradePrice = -1;
    bool mOpenedByIndex = false;
};
