/*
 * Pages through the hero grade odds of the recruit levels, one level at a time. Opening activates
 * the object and starts at level 1; the right and left handlers then move the shared
 * mSelectedIndex and redraw. Each redraw looks the row up again, so the index alone decides what
 * is shown.
 */
#include "heroes/csPopup_HeroRecruit_New_ContractInfo.h"

#include <string>

#include "core/assets/csTableInfoManager.h"
#include "core/logging/Debug.h"
#include "core/text/LO.h"
#include "engine/SceneObject.h"

csPopup_HeroRecruit_New_ContractInfo::csPopup_HeroRecruit_New_ContractInfo() {
    bind("ShowContract_Info", [this] { ShowContract_Info(); });
    bind("ButtonAction_Right", [this] { ButtonAction_Right(); });
    bind("ButtonAction_Left", [this] { ButtonAction_Left(); });
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csPopup_HeroRecruit_New_ContractInfo::ShowContract_Info() {
    gameObject()->setActive(true);
    // Set before the redraw, so reopening starts at level 1 and not at the level last viewed.
    mSelectedIndex = 1;
    RefreshUI();
}

void csPopup_HeroRecruit_New_ContractInfo::RefreshUI() {
    const std::string level = std::to_string(mSelectedIndex);
    if (auto* title = mTextLevelInfo.get()) title->text = LO::String("Text_1_2262") + " Lv." + level;
    const csTableRow* row = csTableInfoManager::GetInstance()->GetTableData(
        csTableInfoManager::TABLEKEY_HeroRecruitInfo, "Recruit_Lev_" + level);
    // Level 3 reads "Recruit_Lev_3". A missing row is logged but does not return, so the labels
    // drop the previous level's numbers.
    if (!row) Debug::LogError("Recruit odds: no HeroRecruitInfo row Recruit_Lev_" + level);
    struct Line {
        eng::Ref<eng::Label>& label;
        const char* text;
        const char* column;
        const char* sign;
    };
    const Line lines[] = {
        {mTextLevelInfo_C, "Text_1_2322", "TargetGrade_C", "%"},
        {mTextLevelInfo_B, "Text_1_2321", "TargetGrade_B", "%"},
        {mTextLevelInfo_A, "Text_1_2059", "TargetGrade_A", "%"},
        {mTextLevelInfo_S, "Text_1_2058", "TargetGrade_S", "%"},
        {mTextLevelInfo_SS, "Text_1_2057", "TargetGrade_SS", "%"},
        {mTextLevelInfo_L, "Text_1_2056", "TargetGrade_L", "%"},
        {mTextLevelInfo_LH, "Text_1_2055", "TargetGrade_LH", " %"},
    };
    for (const Line& line : lines) {
        auto* label = line.label.get();
        // An unset label is skipped and the other grades are still written.
        if (!label) continue;
        const std::string* percent = row ? row->Find(line.column) : nullptr;
        // A missing row or column shows a dash rather than a made-up chance.
        label->text = LO::String(line.text) + " : " + (percent ? *percent + line.sign : std::string("-"));
    }
}

void csPopup_HeroRecruit_New_ContractInfo::ButtonAction_Right() {
    // Tested before the increment: 6 still moves to 7, and at 7 the press does nothing.
    if (mSelectedIndex <= 6) {
        ++mSelectedIndex;
        RefreshUI();
    }
}

void csPopup_HeroRecruit_New_ContractInfo::ButtonAction_Left() {
    // Stops at 1, so "Recruit_Lev_0" is not requested from here.
    if (mSelectedIndex > 1) {
        --mSelectedIndex;
        RefreshUI();
    }
}

void csPopup_HeroRecruit_New_ContractInfo::ButtonActionClose() {
    gameObject()->setActive(false);
}
