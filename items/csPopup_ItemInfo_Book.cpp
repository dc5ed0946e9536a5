/*
 * Fills a recycled list with the Item table's keys and opens a page for the chosen one. Build
 * makes the list and the page as hidden siblings under the same parent, so one can show without
 * the other. SetScrollView stores the sorted keys before it refreshes the rows, because the rows
 * read them back through GetItemKeyList. A tap on a cell returns through ShowItemBook and goes on
 * to the page.
 */
#include "items/csPopup_ItemInfo_Book.h"

#include <algorithm>

#include "core/base/csNumberText.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "engine/Engine.h"
#include "items/csItemRules.h"
#include "items/csPopup_ItemInfo.h"
#include "items/csPopup_ItemInfo_Book_Cell.h"
#include "items/csPopup_ItemInfo_Book_Detail.h"
#include "items/csPopup_ItemInfo_Book_Row.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemValue.h"

namespace {

std::string ItemColumn(const std::string& key, const char* column) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Item", key, column);
}

// A larger number is a higher grade, from 0 for "C" to 4 for "SS". An empty or other grade gives
// -1, which puts it after "C" in the list.
int GradeIndex(const std::string& grade) {
    if (grade == "C") return 0;
    if (grade == "B") return 1;
    if (grade == "A") return 2;
    if (grade == "S") return 3;
    if (grade == "SS") return 4;
    return -1;
}

} // namespace

csPopup_ItemInfo_Book::csPopup_ItemInfo_Book() {
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

std::vector<std::string> csPopup_ItemInfo_Book::SortedKeys() {
    const csTableRows rows = csGameInfoController::GetInstance()->GetItemXmlInfo("Item");
    std::vector<std::string> keys = rows.Keys();
    // The grade is looked up once for a key and kept beside it, so the comparison below does not
    // go back to the table.
    std::vector<std::pair<int, std::string>> graded;
    for (const auto& key : keys)
        graded.emplace_back(GradeIndex(ItemColumn(key, "Class")), key);
    // Within a grade the keys compare as text, not as numbers: a key "K10" would come before "K2".
    std::stable_sort(graded.begin(), graded.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return a.second < b.second;
    });
    keys.clear();
    for (auto& [grade, key] : graded)
        keys.push_back(std::move(key));
    return keys;
}

void csPopup_ItemInfo_Book::ShowBookPopup() {
    gameObject()->setActive(true);
    SetScrollView();
}

void csPopup_ItemInfo_Book::SetScrollView() {
    mItemKeyList = SortedKeys();
    auto* list = mScrollView.get();
    if (!list) return;
    const int n = static_cast<int>(mItemKeyList.size());
    // Rounds up to whole rows: 6 keys give 5 / 6 + 1 = 1 row, 7 give 6 / 6 + 1 = 2. With no keys,
    // -1 / 6 truncates to 0 and one row remains, which hides itself in Reload.
    list->setRowCount((n - 1) / kCellCount + 1);
    list->refresh();
}

void csPopup_ItemInfo_Book::ShowItemBook(const std::string& itemKey) {
    if (auto* page = mDetailPopup.get()) page->ShowItemDetail(itemKey);
}

// Both objects are tested because the page is not a child of the list and can be shown while the
// list is hidden.
bool csPopup_ItemInfo_Book::IsOpen() const {
    const auto* page = mDetailPopup.get();
    return gameObject()->activeSelf() || (page && page->gameObject()->activeSelf());
}

void csPopup_ItemInfo_Book::ButtonActionClose() {
    if (auto* page = mDetailPopup.get(); page && page->gameObject()->activeSelf()) {
        // Goes through the page's own handler instead of just hiding it, since that handler also
        // closes the screen when there is no owned item behind the book.
        page->ButtonActionClose();
        return;
    }
    gameObject()->setActive(false);
}

csPopup_ItemInfo_Book* csPopup_ItemInfo_Book::Build(eng::Engine& e, eng::SceneObject* parent,
                                                    csPopup_ItemInfo* screen) {
    using namespace csTemplateParts;
    auto* root = Hidden(e, parent, "Book");
    auto* book = root->addComponent<csPopup_ItemInfo_Book>();
    eng::Ref<csPopup_ItemInfo_Book> self(book, book->liveness());
    Button(e, root, "Button_Close", book, "ButtonActionClose");
    auto* list = e.createObject("List", root)->addComponent<eng::RecycledListView>();
    list->rowHeight = 110;
    list->viewportHeight = 550;
    // The factory is kept by the list and can run after Build has returned. It therefore captures
    // the book as a Ref, while the engine is held by plain reference and must outlive the list.
    list->setRowFactory([&e, self](eng::SceneObject* under) {
        auto* object = e.createObject("Row", under);
        auto* row = object->addComponent<csPopup_ItemInfo_Book_Row>();
        row->mPopupController = self;
        for (int k = 0; k < kCellCount; ++k) {
            auto* place = e.createObject("Empty_" + std::to_string(k), object);
            auto* cell = place->addComponent<csPopup_ItemInfo_Book_Cell>();
            cell->mPopupController = self;
            place->addComponent<eng::Button>()->addBinding(cell, "ButtonActionShowItemInfo");
            cell->mIconImage = Image(e, place, "Icon");
            cell->mGradeText = Label(e, place, "Grade");
            // Cells are added from left to right; Reload takes the position in this vector as the
            // offset into the keys.
            row->mItemList.emplace_back(cell, cell->liveness());
        }
        Place(object, {0, 1}, {700, 100}, {100, 100}, {110, 0});
        return object;
    });
    book->mScrollView = eng::Ref<eng::RecycledListView>(list, list->liveness());

    auto* pageObject = Hidden(e, parent, "BookDetail");
    auto* page = pageObject->addComponent<csPopup_ItemInfo_Book_Detail>();
    // The page points at the whole screen, unlike the cells, which point at the book: its close
    // handler needs the screen's mPid.
    page->mPopupController = eng::Ref<csPopup_ItemInfo>(screen, screen->liveness());
    page->mItemClassBg = Image(e, pageObject, "ClassBg");
    page->mItemSprite = Image(e, pageObject, "Icon");
    page->mItemClassLabel = Label(e, pageObject, "Class");
    page->mNameText = Label(e, pageObject, "Name");
    page->mDescText = Label(e, pageObject, "Desc");
    page->mFromText = Label(e, pageObject, "From");
    Button(e, pageObject, "Button_Close", page, "ButtonActionClose");
    book->mDetailPopup = eng::Ref<csPopup_ItemInfo_Book_Detail>(page, page->liveness());
    return book;
}
