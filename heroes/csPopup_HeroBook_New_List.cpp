/*
 * Fills a scrolling grid of the soldier table's heroes, seven to a row, and opens a hero's card
 * when its cell is tapped. The list keeps one sorted copy of the table rows; the scroller asks it
 * for a row, the row turns its number into seven list positions, and each cell looks its hero up
 * in that shared copy. Init has to run before anything is drawn, since it builds the copy and
 * hands the list to the scroller. The chosen sort order is kept in csPlayerSecure, while
 * ownership, level and place come from csPlayerInfoManager.
 */
#include "heroes/csPopup_HeroBook_New_List.h"

#include <algorithm>
#include <cmath>

#include "core/text/LO.h"
#include "heroes/csHeroGrowth.h"
#include "heroes/csPopup_HeroBook_New.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csPlayerInfoManager.h"

namespace {

using csHeroGrowth::Cell;

void Show(const eng::Ref<eng::SceneObject>& ref, bool active) {
    if (auto* object = ref.get()) object->setActive(active);
}
void SetSprite(const eng::Ref<eng::Image>& ref, const std::string& sprite) {
    if (auto* image = ref.get()) image->sprite = sprite;
}

} // namespace

// ---- Cell ----

csPopup_HeroBook_New_List_Cell::csPopup_HeroBook_New_List_Cell() {
    bind("ButtonActionShow", [this] { ButtonActionShow(); });
}

// A negative index is stored but leaves the cell's look as it was. An index past the end, as in
// the unfilled tail of the last row, gives an empty cell.
void csPopup_HeroBook_New_List_Cell::SetIndex(int index) {
    mCurrentIndex = index;
    if (index < 0) return;
    auto* list = mHeroListController.get();
    if (list && index < static_cast<int>(list->mHeroInfoList.size()))
        SetHeroKey(Cell(list->mHeroInfoList[index], "Key"));
    else
        SetHeroKey("");
}

// The scroller may hand the same cell to another hero, so each path sets the covers and marks both
// on and off instead of relying on their former state.
void csPopup_HeroBook_New_List_Cell::SetHeroKey(const std::string& heroKey) {
    mHeroKey = heroKey;
    // A cell is named by the hero it holds, so that a finger (or a script) finds that hero's cell
    // wherever the sort puts it.
    gameObject()->setName(heroKey.empty() ? "Cell_Empty_" + std::to_string(mCurrentIndex + 1)
                                          : "Cell_" + heroKey);
    if (heroKey.empty()) {
        Show(mCloseCover, true);
        Show(mBody, false);
        Show(mBattleMark, false);
        Show(mHouseMark, false);
        return;
    }
    Show(mBody, true);
    Show(mCloseCover, false);
    const csTableRow* row =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey);
    // A key without a table row reads from this blank row, so the lookups below need no null
    // check.
    const csTableRow none;
    const csTableRow& r = row ? *row : none;
    SetSprite(mHeroSprite, Cell(r, "SlotIcon"));
    const std::string type = Cell(r, "Type");
    const char* synergy = type == "Class_1"   ? "Synergy_Miner"
                          : type == "Class_2" ? "Synergy_Devil"
                          : type == "Class_3" ? "Synergy_Wizard"
                          : type == "Class_4" ? "Synergy_Knight"
                          : type == "Class_5" ? "Synergy_Assassin"
                          : type == "Class_6" ? "Synergy_Ranger"
                                              : nullptr;
    if (synergy) SetSprite(mClassSprite, synergy);
    const std::string limited = Cell(r, "Limited");
    if (auto* badge = mAcquisitionImage.get()) {
        badge->gameObject()->setActive(limited != "N");
        if (limited == "L")
            badge->sprite = "Acquisition_Image_1";
        else if (limited == "LR")
            badge->sprite = "Acquisition_Image_4";
        else if (limited == "U")
            badge->sprite = "Acquisition_Image_2";
        else if (limited == "E")
            badge->sprite = "Acquisition_Image_3";
    }
    if (auto* label = mNameLabel.get()) label->text = LO::String(Cell(r, "Name"));
    auto* roster = csPlayerInfoManager::GetInstance();
    if (roster->HaveHeroState(heroKey)) {
        const std::string state = roster->GetHeroInfo(heroKey, "State");
        Show(mCloseCover, false);
        // At most one mark shows: a hero in any other state, such as "HousePopup", gets neither.
        Show(mBattleMark, state == "Slot");
        Show(mHouseMark, state == "House");
    } else {
        // A hero the player does not own has the cover on but keeps its body active, unlike an
        // empty cell, which hides the body.
        Show(mCloseCover, true);
        Show(mBattleMark, false);
        Show(mHouseMark, false);
    }
}

void csPopup_HeroBook_New_List_Cell::ButtonActionShow() {
    auto* book = mBookController_New.get();
    if (!book || mHeroKey.empty()) return;
    // ShowHeroBookInfo closes the book for a hero that is not owned, so such a hero goes to the
    // maximum-level preview instead.
    if (csPlayerInfoManager::GetInstance()->HaveHeroState(mHeroKey))
        book->ShowHeroBookInfo(mHeroKey);
    else
        book->ShowMaxHeroBookInfo(mHeroKey, "");
}

// ---- Row ----

void csPopup_HeroBook_New_List_Row::SetIndex(int index) {
    mCurrentIndex = index;
    gameObject()->setName("HeroListRow_" + std::to_string(index + 1));
    refreshCellView();
}

void csPopup_HeroBook_New_List_Row::refreshCellView() {
    if (mCurrentIndex < 0) return;
    for (int j = 0; j < static_cast<int>(mHeroList.size()); ++j)
        if (auto* cell = mHeroList[j].get()) cell->SetIndex(mCurrentIndex * 7 + j);
}

// ---- List ----

csPopup_HeroBook_New_List::csPopup_HeroBook_New_List() {
    bind("Init", [this] { Init(); });
    bind("ShowHeroList", [this] { ShowHeroList(); });
    bind("ButtonAction_ShowSort", [this] { ButtonAction_ShowSort(); });
    bindText("ButtonActionSort",
             [this](const std::string& index) { ButtonActionSort(index == "0" ? 0 : 1); });
}

void csPopup_HeroBook_New_List::Init() {
    // A filled list makes a repeated "Init" do nothing; later rebuilds go through
    // ButtonActionSort.
    if (!mHeroInfoList.empty()) return;
    SortList();
    if (auto* scroller = mScroller.get()) {
        scroller->setDataSource(this);
        scroller->reloadData();
    }
}

void csPopup_HeroBook_New_List::SortList() {
    // Each sort starts again from table order, so the order of ties does not depend on the sort
    // used before.
    mHeroInfoList.clear();
    if (const csTableRows* rows = csTableInfoManager::GetInstance()->GetTableDataContainer(
            csTableInfoManager::TABLEKEY_TableSoldier))
        for (const std::string& key : rows->Keys())
            mHeroInfoList.push_back(*rows->Find(key));
    std::reverse(mHeroInfoList.begin(), mHeroInfoList.end());
    // Only "2" sorts by level; any other stored value sorts by grade.
    const bool byLevel = csPlayerSecure::GetInstance()->GetString("HeroListPopup_SortState") == "2";
    auto* roster = csPlayerInfoManager::GetInstance();
    // Ties keep the list's own order, the table's last hero first.
    auto rank = [&](const csTableRow& row) {
        const std::string key = Cell(row, "Key");
        if (byLevel) {
            // Ranks below any owned hero of level 0 or more: levels 12 and 3 and one hero not
            // owned give 12, 3, -1, in that order.
            if (!roster->HaveHeroState(key)) return -1;
            return csRecordJson::ParseInt(roster->GetHeroInfo(key, "Level"));
        }
        static const char* kGrades[] = {"C", "B", "A", "S", "SS"};
        const std::string grade = Cell(row, "Class");
        // The position in kGrades is the rank, from 0 for "C" to 4 for "SS"; an unlisted grade
        // gets -1 and goes last.
        for (int i = 0; i < 5; ++i)
            if (grade == kGrades[i]) return i;
        return -1;
    };
    std::stable_sort(mHeroInfoList.begin(), mHeroInfoList.end(),
                     [&](const csTableRow& a, const csTableRow& b) { return rank(a) > rank(b); });
}

void csPopup_HeroBook_New_List::ShowHeroList() {
    gameObject()->setActive(true);
}

int csPopup_HeroBook_New_List::numberOfCells(eng::DataScroller&) {
    // The division is done in float so that a part-filled row still counts: 15 heroes give 2.14,
    // rounded up to 3 rows, the last with one hero and six empty cells.
    return static_cast<int>(std::ceil(static_cast<float>(mHeroInfoList.size()) / 7.0f));
}

float csPopup_HeroBook_New_List::cellViewSize(eng::DataScroller&, int) {
    return kRowHeight;
}

eng::DataScrollerCell* csPopup_HeroBook_New_List::cellView(eng::DataScroller& scroller, int dataIndex) {
    auto* cell = scroller.getCellView("HeroListRow", mCellItem);
    if (auto* row = dynamic_cast<csPopup_HeroBook_New_List_Row*>(cell)) {
        for (auto& heroCell : row->mHeroList) {
            if (auto* c = heroCell.get()) {
                // Both links must be set before SetIndex below, because the cell reads its hero
                // through mHeroListController and would come out empty without it.
                c->mHeroListController = this;
                c->mBookController_New = mHeroController.get();
            }
        }
        row->SetIndex(dataIndex);
    }
    return cell;
}

void csPopup_HeroBook_New_List::ButtonAction_ShowSort() {
    RefreshSortState();
    Show(mSortBox, true);
}

void csPopup_HeroBook_New_List::ButtonActionSort(int index) {
    // Stored first, because RefreshSortState and SortList both read the choice back from here.
    csPlayerSecure::GetInstance()->SetString("HeroListPopup_SortState", index == 0 ? "1" : "2");
    RefreshSortState();
    Show(mSortBox, false);
    // Before Init has filled the list, only the choice is saved; Init then sorts by it.
    if (mHeroInfoList.empty()) return;
    SortList();
    if (auto* scroller = mScroller.get()) scroller->reloadData();
}

void csPopup_HeroBook_New_List::RefreshSortState() {
    const bool second = csPlayerSecure::GetInstance()->GetString("HeroListPopup_SortState") == "2";
    Show(mSortCheck_1, !second);
    Show(mSortCheck_2, second);
    if (auto* label = mSortLabel.get()) label->text = LO::String(second ? "Text_1_2326" : "Text_1_2327");
}
