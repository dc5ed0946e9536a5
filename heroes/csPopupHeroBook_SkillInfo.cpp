/*
 * Shows one slot's main and sub skill of a hero and lets the player switch between them once the
 * carving value reaches 100. ShowSkillInfo stores the request and RefreshUI decides which skill
 * goes on top, then SetSkillInfo fills each section. The choice is kept as a "Y" string in
 * csPlayerSecure, which ButtonActionChangeSkill flips before it redraws this panel and the owning
 * book. In book mode the panel shows the hero at its maximum stars and the switch stays locked.
 */
#include "heroes/csPopupHeroBook_SkillInfo.h"

#include <algorithm>
#include <cmath>

#include "core/assets/csTableInfoManager.h"
#include "core/json/JSONObject.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "heroes/csHeroGrowth.h"
#include "heroes/csPopup_HeroBook_New.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"

namespace {

using csHeroGrowth::Cell;

void SetText(const eng::Ref<eng::Label>& ref, const std::string& text) {
    if (auto* label = ref.get()) label->text = text;
}
void Show(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (auto* object = ref.get()) object->setActive(active);
}
// Takes references to components and switches the object they sit on; scene object references use
// the plain overload.
template <class T> void Show(const eng::Ref<T>& ref, bool active) {
    if (auto* target = ref.get()) target->gameObject()->setActive(active);
}

// A missing hero yields a shared empty row, so the callers need no null check.
const csTableRow& SoldierRow(const std::string& heroKey) {
    static const csTableRow kNone;
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey);
    return row ? *row : kNone;
}

std::string SkillCell(const std::string& skillKey, const char* column) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Skill", skillKey, column);
}

// All four arrays are indexed by slot 0 to 2. Main and sub skills have separate columns for the
// base chance and the gain per star, so a skill must be read with the columns of its own kind.
constexpr const char* kMainPer[3] = {"SkillPer", "SkillPer2", "SkillPer3"};
constexpr const char* kMainAdd[3] = {"SkillPerAdd", "SkillPer2Add", "SkillPer3Add"};
constexpr const char* kSubPer[3] = {"Sub_Skill_1_Per", "Sub_Skill_2_Per", "Sub_Skill_3_Per"};
constexpr const char* kSubAdd[3] = {"Sub_Skill_1_Per_Add", "Sub_Skill_2_Per_Add", "Sub_Skill_3_Per_Add"};

std::string Number(float value) {
    return Raradivav::JSON::JSONObject::FloatToString(value);
}

} // namespace

csPopupHeroBook_SkillInfo::csPopupHeroBook_SkillInfo() {
    bind("ButtonActionChangeSkill", [this] { ButtonActionChangeSkill(); });
}

// One flag for each hero and slot, as in "<hero>_IsSkillChange_1". Reading and writing both use
// this key, and a changed format would lose the choices already saved.
std::string csPopupHeroBook_SkillInfo::SwitchKey(const std::string& heroKey, int slot) {
    return heroKey + "_IsSkillChange_" + std::to_string(slot);
}

// Not capped at 100, so the thresholds are tested with "at least" or "below" and not for equality.
int csPopupHeroBook_SkillInfo::Carving() const {
    return csRecordJson::Low32(
        csCashItemInfoManager::GetInstance()->GetItemCount("CarvingValue_" + mHeroKey));
}

// The panel borrows the popup controller of the book that owns it; without a book or controller
// the message is dropped.
void csPopupHeroBook_SkillInfo::Toast(const std::string& key) {
    auto* book = mHeroBook.get();
    if (auto* popups = book ? book->GetPopupController() : nullptr)
        popups->ShowToastMessage(LO::String(key), 2);
}

void csPopupHeroBook_SkillInfo::ShowSkillInfo(const std::string& heroKey, const std::string& mainSkill,
                                              const std::string& subSkill, int slot, bool isHeroBook) {
    gameObject()->setActive(true);
    mHeroKey = heroKey;
    mCurrentSkillKey = mainSkill;
    mChangeSkillKey = subSkill;
    mIndex = slot;
    mIsHeroBook = isHeroBook;
    RefreshUI();
}

// The upper section holds the skill in use. With the switch unlocked and "Y" saved, the sub skill
// moves up and the main skill down; while locked, a saved "Y" has no effect. If only a sub skill
// exists, unlocking puts it on top whatever the flag says and hides the lower section.
void csPopupHeroBook_SkillInfo::RefreshUI() {
    const int c = Carving();
    const bool locked = mIsHeroBook || c < 100;
    const bool switched = csPlayerSecure::GetInstance()->GetString(SwitchKey(mHeroKey, mIndex)) == "Y";
    std::string top = mCurrentSkillKey, bottom = mChangeSkillKey;
    // Tracks whether the upper skill is the main one, so that each skill keeps its own chance
    // columns after a swap.
    bool topMain = true;
    bool bottomShown = true;
    if (!locked && mCurrentSkillKey == "NULL" && mChangeSkillKey != "NULL") {
        top = mChangeSkillKey;
        topMain = false;
        bottomShown = false;
    } else if (!locked && switched) {
        std::swap(top, bottom);
        topMain = false;
    }
    SetSkillInfo(top, mCurrent, topMain);
    Show(mCurrent.mUseMark, mCurrentSkillKey != "NULL" || mChangeSkillKey != "NULL");
    Show(mChange.mUseMark, false);
    if (bottomShown) {
        SetSkillInfo(bottom, mChange, !topMain);
        Show(mChangeBase, bottom != "NULL");
        // The second skill stays visible under the cover while the switch is locked.
        Show(mChangeCover, locked);
    } else {
        Show(mChangeBase, false);
    }
}

// Shows the bonuses beside the base instead of adding them up. If the star bonus comes to 4.2, it
// is rounded up: base "20" with the carving bonus reads 20 +5 +1.5 %. With no stars the star part
// is left out.
std::string csPopupHeroBook_SkillInfo::PerText(const std::string& base, float perStar, int stars,
                                               bool carvingBonus) {
    if (stars <= 0)
        return carvingBonus ? base + " <Color=#06B6FD>+" + Number(1.5f) + "</Color> %" : base + "%";
    const int u = static_cast<int>(std::ceil(csHeroGrowth::AddSkillPer(stars, perStar)));
    std::string text = base + " <Color=#FFC83D>+" + std::to_string(u) + "</Color>";
    if (carvingBonus) text += " <Color=#06B6FD>+" + Number(1.5f) + "</Color>";
    return text + " %";
}

// The sections are reused, so each path sets the visibility of all parts it shares with the
// others; a path that skipped one would leave it from the previous skill. Only the use mark is
// left to RefreshUI.
void csPopupHeroBook_SkillInfo::SetSkillInfo(const std::string& skillKey, const Section& section,
                                             bool mainColumns) {
    if (skillKey == "NULL" || skillKey.empty()) {
        Show(section.mEmptyCover, true);
        if (auto* icon = section.mIcon.get()) icon->sprite = "UI_book_Skill";
        Show(section.mIcon, false);
        Show(section.mPerLabel, false);
        SetText(section.mDescLabel, LO::String("Text_1_119"));
        Show(section.mKindLabel, false);
        Show(section.mAttackKindLabel, false);
        Show(section.mLevelCover, false);
        return;
    }
    const csTableRow& row = SoldierRow(mHeroKey);
    Show(section.mEmptyCover, false);
    Show(section.mIcon, true);
    Show(section.mKindLabel, true);
    Show(section.mAttackKindLabel, false);
    if (auto* icon = section.mIcon.get()) icon->sprite = SkillCell(skillKey, "SkillIcon");
    SetText(section.mDescLabel, LO::String(SkillCell(skillKey, "SkillDec")));
    const bool active = SkillCell(skillKey, "Type") == "Active";
    if (!active) {
        Show(section.mPerLabel, false);
        SetText(section.mKindLabel, LO::String("Text_1_329"));
        // Slot 0 has no unlock level, so it never gets a level cover.
        const std::string unlock = mIndex == 2   ? Cell(row, "Skill_3_Level")
                                   : mIndex == 1 ? Cell(row, "Skill_2_Level")
                                                 : std::string("NULL");
        bool lockShown = false;
        if (unlock != "NULL" && !unlock.empty()) {
            const csRecord* hero = csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey);
            // In book mode, or for a hero the player has no record of, level 1 is assumed. With an
            // unlock level of 30, a hero at 29 shows the cover with "Lv.30" and a hero at 30 does
            // not.
            const int level =
                mIsHeroBook || !hero ? 1 : csRecordJson::ParseInt(csRecordJson::Field(*hero, "Level"));
            lockShown = level < csRecordJson::ParseInt(unlock);
            SetText(section.mLevelLabel, "Lv." + unlock);
        }
        Show(section.mLevelCover, lockShown);
        return;
    }
    Show(section.mPerLabel, true);
    Show(section.mLevelCover, false);
    SetText(section.mKindLabel, LO::String("Text_1_1930"));
    // The book previews the most stars the table allows; outside it the hero's own count is used,
    // or 0 without a record.
    int stars = csHeroGrowth::IntCell(row, "GradeMax");
    if (!mIsHeroBook) {
        const csRecord* hero = csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey);
        stars = hero ? csRecordJson::ParseInt(csRecordJson::Field(*hero, "HeroUpGradeCount")) : 0;
    }
    const int slot = std::clamp(mIndex, 0, 2);
    const std::string base = Cell(row, mainColumns ? kMainPer[slot] : kSubPer[slot]);
    const float perStar = csHeroGrowth::FloatCell(row, mainColumns ? kMainAdd[slot] : kSubAdd[slot]);
    // The carving bonus starts at 10, long before the switch unlocks at 100, and is not shown in
    // book mode.
    SetText(section.mPerLabel, PerText(base, perStar, stars, !mIsHeroBook && Carving() >= 10));
}

// The checks run from the scene to the hero, and the first that fails decides the message. A slot
// missing either skill returns silently, as there is nothing to switch to.
void csPopupHeroBook_SkillInfo::ButtonActionChangeSkill() {
    const std::string& scene = engine().activeScene();
    if (scene == "SceneBattle" || scene == "SceneCrack") {
        Toast("Text_1_1807");
        return;
    }
    if (mIsHeroBook) {
        Toast("Text_1_1812");
        return;
    }
    if (mCurrentSkillKey == "NULL" || mChangeSkillKey == "NULL") return;
    if (Carving() < 100) {
        Toast("Text_1_1937");
        return;
    }
    auto* secure = csPlayerSecure::GetInstance();
    const std::string key = SwitchKey(mHeroKey, mIndex);
    // Off is stored as an empty string; RefreshUI takes only "Y" as switched.
    secure->SetString(key, secure->GetString(key) == "Y" ? "" : "Y");
    RefreshUI();
    // The flag is saved by now, so the book redraws with the new choice.
    if (auto* book = mHeroBook.get()) book->RefreshCharInfoUI();
}
