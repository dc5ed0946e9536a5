/*
 * Fills the hero book's info page, either from an owned hero's record or, as a preview at the
 * highest level, from the soldier table alone, and runs the star upgrade. The ShowPopup overloads
 * set the mode and the house flag, open the base popup, and then fill the page or switch to the
 * list. Drawing a hero sets mHeroKey, which the buttons work on afterwards, and mUpgradePrice,
 * where -1 means that no upgrade can be bought. An upgrade goes from ButtonActionHeroStrong
 * through the ask dialog to ButtonActionHeroStrongAskYes, which pays, writes the record and draws
 * the page again.
 */
#include "heroes/csPopup_HeroBook_New.h"

#include <algorithm>

#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/json/JSONObject.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "heroes/csHeroGrowth.h"
#include "heroes/csHeroScreenLinks.h"
#include "heroes/csPopupHeroBook_SkillInfo.h"
#include "heroes/csPopup_HeroBook_AbilityBook.h"
#include "heroes/csPopup_HeroBook_Choice.h"
#include "heroes/csPopup_HeroBook_UpgradeSuccess.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/playerdata/csUserLogManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"
#include "state/stores/csWeekQuestController.h"

namespace {

using Kind = links::CashWallet::CashStateType;
using csHeroGrowth::Cell;
using csHeroGrowth::IntCell;

// These values index mStatLabel and mStatDetailLabel, so their order has to match the order of the
// widgets in those arrays.
enum Stat { Stat_Hp, Stat_Attack, Stat_AttackSpeed, Stat_MoveSpeed, Stat_Cri, Stat_Gold };

// An empty reference is skipped, so a widget that is not set does not stop the drawing.
void Show(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (auto* object = ref.get()) object->setActive(active);
}
// For components this switches the object that owns them. A plain SceneObject reference picks the
// overload above, since a non-template match wins.
template <class T> void Show(const eng::Ref<T>& ref, bool active) {
    if (auto* target = ref.get()) target->gameObject()->setActive(active);
}
// An empty reference counts as not shown, which lets CloseObject pass over panels that are not
// set.
bool Shown(const eng::Ref<eng::SceneObject>& ref) {
    return ref && ref->activeSelf();
}
template <class T> bool Shown(const eng::Ref<T>& ref) {
    return ref && ref->gameObject()->activeSelf();
}
void SetText(const eng::Ref<eng::Label>& ref, const std::string& text) {
    if (auto* label = ref.get()) label->text = text;
}
void SetSprite(const eng::Ref<eng::Image>& ref, const std::string& sprite) {
    if (auto* image = ref.get()) image->sprite = sprite;
}
void SetFill(const eng::Ref<eng::Image>& ref, float fill) {
    if (auto* image = ref.get()) image->setFillAmount(fill);
}

int Counter(const std::string& key) {
    return csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount(key));
}

// A key without a table row yields a shared empty row, so the callers need no null test.
const csTableRow& SoldierRow(const std::string& heroKey) {
    static const csTableRow kNone;
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey);
    return row ? *row : kNone;
}

// The level comes as text because the record stores it that way. The preview passes the highest
// level for both parts, which reads for example "Lv. 50 / 50".
std::string LevelText(const std::string& level, int maxLevel) {
    return "<Size=40><Color=#614A31>Lv. " + level + "</Color></Size> / " + std::to_string(maxLevel);
}

// The level cap is the table's value plus an extra that depends on the hero's class.
int MaxLevel(const csTableRow& row) {
    return IntCell(row, "MaxLevel") + csHeroGrowth::MaxLevelPlus(Cell(row, "Class"));
}

// Table columns by skill slot, 0 to 2. A cell holding "NULL" means that the slot has no such
// skill.
constexpr const char* kMainSkill[3] = {"SkillType", "SkillType2", "SkillType3"};
constexpr const char* kSubSkill[3] = {"Sub_Skill_1", "Sub_Skill_2", "Sub_Skill_3"};
// The first slot has no unlock column; DrawSkills tests for the null pointer before it reads a
// cell.
constexpr const char* kSkillLevel[3] = {nullptr, "Skill_2_Level", "Skill_3_Level"};

std::string SkillIcon(const std::string& skillKey) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Skill", skillKey, "SkillIcon");
}

/// A skill is known by what it does: the skill table's description text; an empty slot says so.
std::string SkillName(const std::string& skillKey) {
    if (skillKey == "NULL" || skillKey.empty()) return LO::String("Text_1_119");
    return LO::String(csGameInfoController::GetInstance()->GetItemXmlInfo("Skill", skillKey, "SkillDec"));
}

} // namespace

csPopup_HeroBook_New::csPopup_HeroBook_New() {
    bind("ButtonActionTapInfo", [this] { ButtonActionTapInfo(); });
    bind("ButtonActionTapList", [this] { ButtonActionTapList(); });
    bind("ButtonActionShow_Acquisition", [this] { ButtonActionShow_Acquisition(); });
    bind("ButtonActionClose_Acquisition", [this] { ButtonActionClose_Acquisition(); });
    bind("ButtonActionShowSynergyEffect", [this] { ButtonActionShowSynergyEffect(); });
    bind("ButtonActionShowPopupCarving", [this] { ButtonActionShowPopupCarving(); });
    bind("ButtonActionHeroStrong", [this] { ButtonActionHeroStrong(); });
    bind("ButtonActionStatusOpen", [this] { ButtonActionStatusOpen(); });
    // Text that is not a number becomes -1, which the range test in the handler turns away. The
    // stat buttons below work the same way.
    bindText("ButtonActionShowPopupSkillInfo", [this](const std::string& slot) {
        ButtonActionShowPopupSkillInfo(csRecordJson::ParseInt(slot, -1));
    });
    BindPlaceButtons();
    bindText("ButtonActionShowStatDetail", [this](const std::string& index) {
        ButtonActionShowStatDetail(csRecordJson::ParseInt(index, -1));
    });
}

// ---- Openings ----

void csPopup_HeroBook_New::ShowPopup(csPopupController* popups, const csHeroBookArgs& args) {
    // The mode and the house flag are set before the base call, so that a redraw triggered while
    // the popup opens already sees them.
    mCurrentPopupMode = OpenMode_CharInfo;
    mIsHouseHero = args.isHouseHero;
    csPopupBase::ShowPopup(popups);
    // From here on RefreshCharInfoUI may redraw by index. The preview and list openings do not set
    // this, because they come without an index.
    mOpenedByIndex = true;
    ShowHeroBookInfo(args.index, args.isHouseHero);
    InitList();
}

void csPopup_HeroBook_New::ShowPopup(csPopupController* popups, const csHeroBookPreviewArgs& args) {
    mCurrentPopupMode = OpenMode_CharInfo;
    mIsHouseHero = false;
    csPopupBase::ShowPopup(popups);
    ShowMaxHeroBookInfo(args.heroKey, args.agoType);
    InitList();
}

void csPopup_HeroBook_New::ShowPopup(csPopupController* popups, const csHeroBookListArgs&) {
    mIsHouseHero = true;
    csPopupBase::ShowPopup(popups);
    InitList();
    // In this mode the index overload of ShowHeroBookInfo draws mHeroKey instead of looking the
    // index up, and CloseObject returns from the info page to the list.
    mCurrentPopupMode = OpenMode_CharBook;
    ButtonActionTapList();
}

void csPopup_HeroBook_New::InitList() {
    if (auto* tab = mHeroBookTab.get()) tab->sendMessage("Init");
}

void csPopup_HeroBook_New::ShowHeroBookInfo(int index, bool isHouseHero) {
    // Stored in list mode too, since the ability panel is opened with it and hands it back on
    // closing.
    mIndex = index;
    if (mCurrentPopupMode == OpenMode_CharBook) {
        ShowHeroBookInfo(mHeroKey);
        return;
    }
    auto* roster = csPlayerInfoManager::GetInstance();
    // Stays empty when the roster has no record at this index. The overload below then closes if
    // it finds no hero under the key.
    std::string key;
    if (isHouseHero) {
        key = roster->GetHousePopupHeroKey(index);
    } else if (const csRecord* hero = roster->GetJsonHeroInfo(index)) {
        key = csRecordJson::Field(*hero, "Key");
    }
    ShowHeroBookInfo(key);
}

void csPopup_HeroBook_New::RefreshCharInfoUI() {
    // A preview must not be redrawn here: it has no index, and the owned-hero path would look for
    // a record.
    if (mOpenedByIndex && mCurrentPopupMode == OpenMode_CharInfo) ShowHeroBookInfo(mIndex, mIsHouseHero);
}

void csPopup_HeroBook_New::CustomOnEnable() {
    // Done on its own first, because the call below may decide not to redraw.
    SetMemoryLabel();
    RefreshCharInfoUI();
}

void csPopup_HeroBook_New::SetMemoryLabel() {
    // The counter is kept per hero, so before a hero is chosen there is no key to read and the
    // label shows 0.
    SetText(mMemoryLabel,
            mHeroKey.empty() ? std::string("0") : std::to_string(Counter("Memory_" + mHeroKey)));
}

void csPopup_HeroBook_New::SetClassIcon(const std::string& type) {
    const char* sprite = type == "Class_1"   ? "Synergy_Miner"
                         : type == "Class_2" ? "Synergy_Devil"
                         : type == "Class_3" ? "Synergy_Wizard"
                         : type == "Class_4" ? "Synergy_Knight"
                         : type == "Class_5" ? "Synergy_Assassin"
                         : type == "Class_6" ? "Synergy_Ranger"
                                             : nullptr;
    // An unknown type keeps the sprite that was there.
    if (sprite) SetSprite(mClassSprite, sprite);
}

void csPopup_HeroBook_New::RefreshAcquisitionInfo(const csTableRow& row) {
    // Shown first because an earlier hero with "N" may have hidden it. A code not listed below
    // leaves it visible with its last sprite.
    Show(mAcquisitionImage, true);
    const std::string limited = Cell(row, "Limited");
    if (limited == "N")
        Show(mAcquisitionImage, false);
    else if (limited == "L")
        SetSprite(mAcquisitionImage, "Acquisition_Image_1");
    else if (limited == "LR")
        SetSprite(mAcquisitionImage, "Acquisition_Image_4");
    else if (limited == "U")
        SetSprite(mAcquisitionImage, "Acquisition_Image_2");
    else if (limited == "E")
        SetSprite(mAcquisitionImage, "Acquisition_Image_3");
}

// ---- The owned hero ----

void csPopup_HeroBook_New::ShowHeroBookInfo(const std::string& heroKey) {
    csBGMManager::PlayEffect("Sound_0_08_Illustrated");
    mHeroKey = heroKey;
    const csRecord* hero = csPlayerInfoManager::GetInstance()->GetHeroInfo(heroKey);
    // Without a record there is nothing to draw. CloseObject then closes the innermost layer that
    // is open, which is the popup itself only when nothing lies over it.
    if (!hero) {
        CloseObject();
        return;
    }
    const csTableRow& row = SoldierRow(heroKey);
    RefreshAcquisitionInfo(row);

    // Only the exact text "Lock" locks the hero; a different value shows it as unlocked. A locked
    // hero has the sale covered.
    const bool locked = csRecordJson::Field(*hero, "HeroLockState") == "Lock";
    Show(mSellCover, locked);
    Show(mLockMark, locked);
    Show(mUnlockMark, !locked);

    SetSprite(mHeroSprite, Cell(row, "Icon"));
    SetText(mNameLabel, LO::String(Cell(row, "Name")));
    // The raw counter only goes into the values. The lines below read v.mCarving, so that the bar,
    // the skills and the stats agree.
    const int carving = Counter("CarvingValue_" + heroKey);
    const csHeroBookValues v = csHeroBookValues::Owned(*hero, row, carving);
    Show(mStarBox, v.mStars >= 1);
    // Left empty for a hero without stars, to clear the text of the hero drawn before. With 3
    // stars and 2 ability purchases it reads "3 (+2)", the second part in pink.
    std::string stars;
    if (v.mStars >= 1) {
        stars = std::to_string(v.mStars);
        if (v.mStatusCount > 0) stars += "<Color=#FF8AFF> (+" + std::to_string(v.mStatusCount) + ")</Color>";
    }
    SetText(mStarLabel, stars);

    SetText(mClassLabel, Cell(row, "Class"));
    SetText(mLevelLabel, LevelText(csRecordJson::Field(*hero, "Level"), MaxLevel(row)));
    SetText(mDecLabel, LO::String(Cell(row, "Dec")));
    SetClassIcon(Cell(row, "Type"));

    DrawUpgradeArea(*hero, row);
    DrawStats(v, row, false);

    SetMemoryLabel();
    // The bar runs from 0 to 1: a carving of 40 fills 0.4 of it.
    SetFill(mCarvingBar, static_cast<float>(v.mCarving) / 100.0f);
    SetText(mCarvingLabel, std::to_string(v.mCarving) + "%");
    Show(mCarvingCover, false);

    DrawSkills(row, v.mCarving, csRecordJson::ParseInt(csRecordJson::Field(*hero, "Level")));
    SetText(mSellPriceLabel, Cell(row, "SellPrice"));
    // This cover, the upgrade cover and the carving cover are switched off explicitly, because a
    // preview in the same widgets switches them on.
    Show(mStatusCover, false);
    Show(mUpgradeCover, false);
    Refresh_Hero_StateBtn();
    // Brings the info page to the front, which matters when the hero was chosen from the list.
    ButtonActionTapInfo();
}

void csPopup_HeroBook_New::DrawUpgradeArea(const csRecord& hero, const csTableRow& row) {
    const int stars = csRecordJson::ParseInt(csRecordJson::Field(hero, "HeroUpGradeCount"));
    const int copies = csRecordJson::ParseInt(csRecordJson::Field(hero, "HeroCount"));
    const bool gems = Cell(row, "Class") == "SS";
    // The number of copies the next star takes. Both button steps compute it from the same inputs,
    // so what is shown here is what is used up.
    const int need = csHeroGrowth::CopiesNeeded(stars, Cell(row, "BuyPriceType") == "HONOR");
    SetSprite(mUpgradePriceIcon, gems ? "Ui_Icon_Dia_Noline" : "Ui_Icon_Gold");
    if (stars >= IntCell(row, "GradeMax")) {
        // The negative price is what stops ButtonActionHeroStrong at the star limit. The bar is
        // drawn full with "0/0", and the return skips the division by the copies needed.
        mUpgradePrice = -1;
        SetText(mUpgradePriceLabel, "Max");
        Show(mHeroCountBar, true);
        SetText(mHeroCountLabel, "0/0");
        SetFill(mHeroCountFill, 1.0f);
        Show(mHeroCountMaxBar, false);
        return;
    }
    mUpgradePrice = csHeroGrowth::UpgradePrice(stars, csHeroGrowth::FloatCell(row, "GradePrice"), gems);
    SetText(mUpgradePriceLabel, std::to_string(mUpgradePrice));
    const std::string label = std::to_string(copies) + "/" + std::to_string(need);
    // Divided as floats: 3 copies of 5 fill 0.6 of the bar, where an integer division would give
    // 0.
    const float fill = static_cast<float>(copies) / static_cast<float>(need);
    const bool ready = copies >= need;
    // Just one of the two bars is visible, and only that one gets the label and the fill. With 4
    // of 5 copies it is the normal bar, with 5 of 5 the other.
    Show(mHeroCountBar, !ready);
    Show(mHeroCountMaxBar, ready);
    SetText(ready ? mHeroCountMaxLabel : mHeroCountLabel, label);
    SetFill(ready ? mHeroCountMaxFill : mHeroCountFill, fill);
}

void csPopup_HeroBook_New::DrawStats(const csHeroBookValues& v, const csTableRow& row, bool preview) {
    const std::string attackType = Cell(row, "Normal_Attack_Type");
    const std::string cri = Raradivav::JSON::JSONObject::FloatToString(v.Cri());
    if (preview) {
        // A preview adds the stars' part to the value at the highest level, as it has no record to
        // take a current level or abilities from.
        SetText(mStatLabel[Stat_Hp], std::to_string(v.mHpMax + v.mStarHp));
        SetText(mStatLabel[Stat_Attack], csHeroBookValues::AttackText(v.mAtkMax + v.mStarAtk, attackType));
        SetText(mStatDetailLabel[Stat_Hp], v.PreviewHpBreakdown());
        SetText(mStatDetailLabel[Stat_Attack], v.PreviewAttackBreakdown(attackType));
        SetText(mStatDetailLabel[Stat_Cri], Raradivav::JSON::JSONObject::FloatToString(v.mCri) + "%");
        SetText(mStatLabel[Stat_Gold], v.PreviewGoldText());
        SetText(mStatDetailLabel[Stat_Gold], v.PreviewGoldText());
    } else {
        SetText(mStatLabel[Stat_Hp], std::to_string(v.Hp()));
        SetText(mStatLabel[Stat_Attack], csHeroBookValues::AttackText(v.Attack(), attackType));
        SetText(mStatDetailLabel[Stat_Hp], v.HpBreakdown());
        SetText(mStatDetailLabel[Stat_Attack], v.AttackBreakdown(attackType));
        SetText(mStatDetailLabel[Stat_Cri], v.CriBreakdown());
        SetText(mStatLabel[Stat_Gold], std::to_string(v.Gold()));
        SetText(mStatDetailLabel[Stat_Gold], v.GoldBreakdown());
    }
    // Both cases share this total; only the breakdowns above differ.
    SetText(mStatLabel[Stat_Cri], cri);
    // Neither level nor stars change the two speeds, so the total and the detail show the same
    // table cell.
    for (int stat : {Stat_AttackSpeed, Stat_MoveSpeed}) {
        const std::string cell = Cell(row, stat == Stat_AttackSpeed ? "AttSpeed" : "MoveSpeed");
        SetText(mStatLabel[stat], cell);
        SetText(mStatDetailLabel[stat], cell);
    }
    // Every redraw folds the detail boxes again, including those the player had opened.
    for (auto& box : mStatDetailBox)
        Show(box, false);
}

void csPopup_HeroBook_New::DrawSkills(const csTableRow& row, int carving, int level) {
    auto* secure = csPlayerSecure::GetInstance();
    for (int i = 0; i < 3; ++i) {
        const std::string tableMain = Cell(row, kMainSkill[i]);
        const std::string tableAlt = Cell(row, kSubSkill[i]);
        std::string main = tableMain, alt = tableAlt;
        // The player's choice for this slot, stored outside the hero record under a key made of
        // hero and slot.
        const bool switched = secure->GetString(mHeroKey + "_IsSkillChange_" + std::to_string(i)) == "Y";
        // The two skills change places when the player has switched them, or when only the second
        // one exists and the carving has reached 100. With main "NULL" and carving 99 the slot
        // still reads as empty; at 100 the second skill moves up. Only the local copies are
        // exchanged.
        if (switched || (carving >= 100 && main == "NULL" && alt != "NULL")) std::swap(main, alt);
        SetText(mSkillNameLabel[i], SkillName(main));
        // Each branch sets the cover, the icon and, where it applies, the lock, because the
        // widgets still show the previous hero.
        if (main == "NULL") {
            Show(mSkillEmptyCover[i], true);
            Show(mSkillIcon[i], false);
            SetSprite(mSkillIcon[i], "UI_book_Skill");
            Show(mSkillLevelLock[i], false);
        } else {
            Show(mSkillEmptyCover[i], false);
            Show(mSkillIcon[i], true);
            SetSprite(mSkillIcon[i], SkillIcon(main));
            if (kSkillLevel[i]) {
                const std::string unlock = Cell(row, kSkillLevel[i]);
                // The skill opens at the level itself: with "30" in the table it is locked at
                // level 29 and free at 30. "NULL" means no level is required.
                const bool lockedByLevel = unlock != "NULL" && level < csRecordJson::ParseInt(unlock);
                Show(mSkillLevelLock[i], lockedByLevel);
                if (lockedByLevel) SetText(mSkillLevelLabel[i], "Lv." + unlock);
            }
        }
        if (alt == "NULL") {
            Show(mSubSkillIcon[i], false);
        } else {
            Show(mSubSkillIcon[i], true);
            SetSprite(mSubSkillIcon[i], SkillIcon(alt));
            // Below carving 100 the second skill is visible but covered.
            Show(mSubSkillCover[i], carving < 100);
        }
        // Tests the table's own columns, so the box stays for a slot that has either skill,
        // whichever is in use.
        Show(mSkillDetailBox[i], tableMain != "NULL" || tableAlt != "NULL");
    }
}

// Shows the table's order as it stands. The stored switch, the level lock and the carving cover
// are left out, since they describe a hero in play.
void csPopup_HeroBook_New::DrawPreviewSkills(const csTableRow& row) {
    for (int i = 0; i < 3; ++i) {
        const std::string main = Cell(row, kMainSkill[i]);
        const std::string alt = Cell(row, kSubSkill[i]);
        const bool empty = main == "NULL";
        SetText(mSkillNameLabel[i], SkillName(main));
        Show(mSkillEmptyCover[i], empty);
        Show(mSkillIcon[i], !empty);
        // An empty slot gets the placeholder, so no icon is looked up for "NULL".
        SetSprite(mSkillIcon[i], empty ? std::string("UI_book_Skill") : SkillIcon(main));
        Show(mSkillLevelLock[i], false);
        Show(mSubSkillIcon[i], alt != "NULL");
        if (alt != "NULL") SetSprite(mSubSkillIcon[i], SkillIcon(alt));
        Show(mSubSkillCover[i], false);
        Show(mSkillDetailBox[i], main != "NULL" || alt != "NULL");
    }
}

// ---- The preview ----

void csPopup_HeroBook_New::ShowMaxHeroBookInfo(const std::string& heroKey, const std::string& agoType) {
    mHeroKey = heroKey;
    mAgoType = agoType;
    csBGMManager::PlayEffect("Sound_0_08_Illustrated");
    ButtonActionTapInfo();
    const csTableRow& row = SoldierRow(heroKey);
    RefreshAcquisitionInfo(row);
    SetSprite(mHeroSprite, Cell(row, "Icon"));

    // Built from the table row alone, so the hero need not be owned.
    const csHeroBookValues v = csHeroBookValues::Preview(row);
    SetText(mNameLabel, LO::String(Cell(row, "Name")) + "  [" + LO::String("Text_1_2328") + "]");
    if (v.mStars > 0) SetText(mStarLabel, std::to_string(v.mStars));

    SetText(mClassLabel, Cell(row, "Class"));
    const std::string maxLevel = std::to_string(MaxLevel(row));
    SetText(mLevelLabel, LevelText(maxLevel, MaxLevel(row)));
    SetText(mDecLabel, LO::String(Cell(row, "Dec")));
    SetSprite(mUpgradePriceIcon, Cell(row, "Class") == "SS" ? "Ui_Icon_Dia_Noline" : "Ui_Icon_Gold");
    // Keeps ButtonActionHeroStrong from going any further in a preview.
    mUpgradePrice = -1;
    SetText(mUpgradePriceLabel, "Max");
    SetClassIcon(Cell(row, "Type"));

    DrawStats(v, row, true);
    SetMemoryLabel();
    SetFill(mCarvingBar, 0.0f);
    SetText(mCarvingLabel, "0%");
    // A preview has no carving of its own: the bar reads zero and is covered.
    Show(mCarvingCover, true);
    DrawPreviewSkills(row);
    SetText(mSellPriceLabel, Cell(row, "SellPrice"));

    // Upgrading, selling and buying abilities all need an owned record, so all three are covered.
    Show(mUpgradeCover, true);
    Show(mSellCover, true);
    Show(mStatusCover, true);
    // Both copy bars go, because there is no count of copies to show.
    Show(mHeroCountBar, false);
    Show(mHeroCountMaxBar, false);
    Refresh_Hero_StateBtn();
}

// ---- Buttons ----

void csPopup_HeroBook_New::ButtonActionTapInfo() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    Show(mInfoPage, true);
    // The info page and the list exclude each other, and the close button goes with the info page.
    // ButtonActionTapList sets the same three the other way round.
    Show(mHeroBookTab, false);
    Show(mCloseButton, true);
}

void csPopup_HeroBook_New::ButtonActionTapList() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    Show(mInfoPage, false);
    Show(mHeroBookTab, true);
    Show(mCloseButton, false);
}

void csPopup_HeroBook_New::ButtonActionShowStatDetail(int index) {
    if (index < 0 || index >= static_cast<int>(mStatDetailBox.size())) return;
    // A second press on the same stat folds its box again; the other boxes stay as they are.
    Show(mStatDetailBox[index], !Shown(mStatDetailBox[index]));
}

void csPopup_HeroBook_New::ButtonActionShow_Acquisition() {
    Show(mAcquisitionInfoBox, true);
}
void csPopup_HeroBook_New::ButtonActionClose_Acquisition() {
    Show(mAcquisitionInfoBox, false);
}

void csPopup_HeroBook_New::ButtonActionShowSynergyEffect() {
    if (auto* popups = GetPopupController()) popups->ShowPopup_Synergy(Cell(SoldierRow(mHeroKey), "Type"));
}

void csPopup_HeroBook_New::ButtonActionShowPopupCarving() {
    if (auto* popups = GetPopupController()) popups->ShowPopupCarving(mHeroKey);
}

void csPopup_HeroBook_New::ButtonActionStatusOpen() {
    // The index goes along so that the panel can bring this hero back when it closes.
    if (auto* panel = mStatusOpen.get()) panel->ShowStatus(mIndex, mHeroKey);
}

void csPopup_HeroBook_New::ButtonActionShowPopupSkillInfo(int slot) {
    if (slot < 0 || slot > 2) return;
    const csTableRow& row = SoldierRow(mHeroKey);
    // Passed on in the table's order, not as switched.
    const std::string main = Cell(row, kMainSkill[slot]);
    const std::string sub = Cell(row, kSubSkill[slot]);
    if (main == "NULL" && sub == "NULL") return;
    if (auto* panel = mSkillInfoPopup.get())
        panel->ShowSkillInfo(mHeroKey, main, sub, slot, mCurrentPopupMode == OpenMode_CharBook);
}

// ---- Upgrade stars ----

void csPopup_HeroBook_New::ButtonActionHeroStrong() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // Covers both the star limit and the preview.
    if (mUpgradePrice < 0) return;
    const csRecord* hero = csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey);
    if (!hero) return;
    const csTableRow& row = SoldierRow(mHeroKey);
    // Class "SS" pays in gems, every other class in gold. The icon, this balance test and the
    // payment all follow the same rule.
    const bool gems = Cell(row, "Class") == "SS";
    auto* wallet = csCashItemInfoManager::GetInstance();
    if (wallet->GetItemCount_Cash(gems ? Kind::CashStateType_GEM : Kind::CashStateType_GOLD) <
        BigAmount(mUpgradePrice)) {
        if (auto* popups = GetPopupController())
            popups->ShowToastMessage(LO::UILabelString(gems ? "Text_1_127" : "Text_1_121"), 2.0f);
        return;
    }
    const int stars = csRecordJson::ParseInt(csRecordJson::Field(*hero, "HeroUpGradeCount"));
    const int copies = csRecordJson::ParseInt(csRecordJson::Field(*hero, "HeroCount"));
    // Too few copies ends the attempt without a message; the bar beside the button already shows
    // the count.
    if (copies < csHeroGrowth::CopiesNeeded(stars, Cell(row, "BuyPriceType") == "HONOR")) return;
    auto* ask = mAskPopup.get();
    if (!ask) return;
    eng::Ref<csPopup_HeroBook_New> self(this);
    ask->ShowPopup(
        [self](bool yes) {
            // The answer may come after the book is gone, so the reference is tested, and a no
            // does nothing.
            if (auto* book = self.get(); book && yes) book->ButtonActionHeroStrongAskYes();
        },
        LO::String("Text_1_65"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csPopup_HeroBook_New::ButtonActionHeroStrongAskYes() {
    // The player may have waited at the question, so the network, the record and the price are
    // tested here and not taken over from the first step.
    if (!csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    auto* roster = csPlayerInfoManager::GetInstance();
    const csRecord* hero = roster->GetHeroInfo(mHeroKey);
    if (!hero || mUpgradePrice < 0) return;
    // Copied, because mHeroKey is assigned again whenever a hero is drawn, while the steps below
    // must all concern the same hero.
    const std::string key = mHeroKey;
    const csTableRow& row = SoldierRow(key);
    // Stars and copies are read before the writes below, which change the record they come from.
    const int stars = csRecordJson::ParseInt(csRecordJson::Field(*hero, "HeroUpGradeCount"));
    const int copies = csRecordJson::ParseInt(csRecordJson::Field(*hero, "HeroCount"));
    const int need = csHeroGrowth::CopiesNeeded(stars, Cell(row, "BuyPriceType") == "HONOR");
    const bool gems = Cell(row, "Class") == "SS";
    // Payment comes before any effect or write, so a refusal leaves the hero untouched.
    if (!csReward{gems ? "Gem" : "Gold", "", std::to_string(mUpgradePrice), ""}.Pay()) return;
    csBGMManager::PlayEffect("Sound_0_11_hero_add");
    if (auto* anchor = mLvUpAnchor.get())
        csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Lvup", anchor, "ui");
    // Gets the star count from before the upgrade.
    if (auto* panel = mHeroStrongPopup.get()) panel->ShowHeroStrongValue(key, stars);
    // Before the record: the bars redraw as the roster changes.
    csPlayerSecure::GetInstance()->SetString("CurrentHp_" + key, "100");
    roster->SetHeroInfo(key, "HeroUpGradeCount", std::to_string(stars + 1));
    // Only the copies needed are used up: 7 copies with 5 needed leave 2 towards the next star.
    roster->SetHeroInfo(key, "HeroCount", std::to_string(copies - need));
    // The record is looked up again so that the log holds the state after both writes.
    if (csUserLogManager::IsEnableLogHero(key))
        if (const csRecord* upgraded = roster->GetHeroInfo(key))
            csUserLogManager::GetHero_Log("UPGRADE_SUB", csRecordJson::ToJson(*upgraded));
    csWeekQuestController::GetInstance()->SetQuestCount("7", 1);
    // Sets the price and the copies for the next star, so the following press does not work with
    // the old ones.
    ShowHeroBookInfo(key);
}

// ---- Closing ----

void csPopup_HeroBook_New::CloseObject() {
    csBGMManager::PlayEffect("Sound_0_01_button1");
    // Closes one layer per call, the innermost first. The order of the tests is the order in which
    // the layers lie over each other, so a new panel has to be placed by its depth.
    if (Shown(mAcquisitionInfoBox)) {
        Show(mAcquisitionInfoBox, false);
    } else if (Shown(mAskPopup) || Shown(mHeroStrongPopup)) {
        Show(mAskPopup, false);
        Show(mHeroStrongPopup, false);
    } else if (Shown(mStatusOpen)) {
        // Its own close is used instead of hiding it, because it may have an inner object to hide
        // first and has the hero redrawn when it leaves.
        mStatusOpen->ButtonActionClose();
    } else if (Shown(mSkillInfoPopup)) {
        Show(mSkillInfoPopup, false);
    } else if (mCurrentPopupMode == OpenMode_CharBook && Shown(mInfoPage)) {
        // When the book was opened as a list, the info page is a layer over it, and closing leads
        // back to the list.
        ButtonActionTapList();
    } else {
        // Reached only when no inner layer is left to close.
        csPopupBase::CloseObject();
    }
}

void csPopup_HeroBook_New::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}
