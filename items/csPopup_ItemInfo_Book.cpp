#include "items/csPopup_ItemInfo_Book.h"

#include <algorithm>

#include "core/base/csNumberText.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "engine/Engine.h"
#include "items/csItemRules.h"
#include "items/csPopup_ItemInfo.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemValue.h"

namespace {

std::string ItemColumn(const std::string& key, const char* column) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Item", key, column);
}

int GradeIndex(const std::string& grade) {
    if (grade == "C") return 0;
    if (grade == "B") return 1;
    if (grade == "A") return 2;
    if (grade == "S") return 3;
    if (grade == "SS") return 4;
    return -1;
}

const char* GradeText(const std::string& grade) {
    if (grade == "C") return "<color=#E8CA97FF>C</color>";
    if (grade == "B") return "<color=#21BFFAFF>B</color>";
    if (grade == "A") return "<color=#FA4826FF>A</color>";
    if (grade == "S") return "<color=#FDB349FF>S</color>";
    if (grade == "SS") return "<color=#FE27E8FF>SS</color>";
    return nullptr;
}

void Show(eng::SceneObject* object, bool shown) {
    if (object) object->setActive(shown);
}

float Number(const std::string& text) {
    return csNumberText::ParseFloat(text).value_or(0.0f);
}

} // namespace

csPopup_ItemInfo_Book::csPopup_ItemInfo_Book() {
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

std::vector<std::string> csPopup_ItemInfo_Book::SortedKeys() {
    const csTableRows rows = csGameInfoController::GetInstance()->GetItemXmlInfo("Item");
    std::vector<std::string> keys = rows.Keys();
    std::vector<std::pair<int, std::string>> graded;
    for (const auto& key : keys)
        graded.emplace_back(GradeIndex(ItemColumn(key, "Class")), key);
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
    list->setRowCount((n - 1) / kCellCount + 1);
    list->refresh();
}

void csPopup_ItemInfo_Book::ShowItemBook(const std::string& itemKey) {
    if (auto* page = mDetailPopup.get()) page->ShowItemDetail(itemKey);
}

bool csPopup_ItemInfo_Book::IsOpen() const {
    const auto* page = mDetailPopup.get();
    return gameObject()->activeSelf() || (page && page->gameObject()->activeSelf());
}

void csPopup_ItemInfo_Book::ButtonActionClose() {
    if (auto* page = mDetailPopup.get(); page && page->gameObject()->activeSelf()) {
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
            row->mItemList.emplace_back(cell, cell->liveness());
        }
        Place(object, {0, 1}, {700, 100}, {100, 100}, {110, 0});
        return object;
    });
    book->mScrollView = eng::Ref<eng::RecycledListView>(list, list->liveness());

    auto* pageObject = Hidden(e, parent, "BookDetail");
    auto* page = pageObject->addComponent<csPopup_ItemInfo_Book_Detail>();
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

void csPopup_ItemInfo_Book_Row::Reload(int index) {
    auto* book = mPopupController.get();
    if (!book) return;
    const auto& keys = book->GetItemKeyList();
    if (keys.empty()) {
        gameObject()->setActive(false);
        return;
    }
    gameObject()->setActive(true);
    const int cells = static_cast<int>(mItemList.size());
    for (int k = 0; k < cells; ++k) {
        const int at = k + index * cells;
        const std::string key = at < static_cast<int>(keys.size()) ? keys[static_cast<std::size_t>(at)] : "";
        if (auto* cell = mItemList[static_cast<std::size_t>(k)].get()) cell->SetItem(key, k);
    }
}

csPopup_ItemInfo_Book_Cell::csPopup_ItemInfo_Book_Cell() {
    bind("ButtonActionShowItemInfo", [this] { ButtonActionShowItemInfo(); });
}

void csPopup_ItemInfo_Book_Cell::SetItem(const std::string& itemKey, int place) {
    mItemKey = itemKey;
    gameObject()->setName(itemKey.empty() ? "Empty_" + std::to_string(place) : itemKey);
    Show(gameObject(), !itemKey.empty());
    if (itemKey.empty()) return;
    if (auto* icon = mIconImage.get()) icon->sprite = ItemColumn(itemKey, "Icon");
    if (const char* text = GradeText(ItemColumn(itemKey, "Class")))
        if (auto* label = mGradeText.get()) label->text = text;
}

void csPopup_ItemInfo_Book_Cell::ButtonActionShowItemInfo() {
    if (mItemKey.empty()) return;
    if (auto* book = mPopupController.get()) book->ShowItemBook(mItemKey);
}

csPopup_ItemInfo_Book_Detail::csPopup_ItemInfo_Book_Detail() {
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

std::string csPopup_ItemInfo_Book_Detail::MaxLevelValue(const std::string& itemKey) {
    const float value = Number(ItemColumn(itemKey, "Value"));
    const std::string valueAdd = ItemColumn(itemKey, "ValueAdd");
    const float steps =
        static_cast<float>(csNumberText::ParseInt32Or(ItemColumn(itemKey, "MaxLevel"), 1) - 1);
    float perLevel = Number(valueAdd);
    if (csItemValue::HasRange(valueAdd)) {
        const auto bounds = csItemRules::RangeBounds(valueAdd);
        perLevel = bounds ? bounds->second : 0.0f;
    }
    return csItemRules::ShownValue(value + perLevel * steps);
}

void csPopup_ItemInfo_Book_Detail::ShowItemDetail(const std::string& itemKey) {
    gameObject()->setActive(true);
    const std::string grade = ItemColumn(itemKey, "Class");
    if (auto* icon = mItemSprite.get()) icon->sprite = ItemColumn(itemKey, "Icon");
    if (auto* label = mItemClassLabel.get()) label->text = csETCUtill::ConverterClass(grade);
    if (auto* bg = mItemClassBg.get()) bg->sprite = "Item_Bg_" + grade;
    if (auto* label = mNameText.get()) label->text = LO::String(ItemColumn(itemKey, "Name"));
    if (auto* label = mDescText.get())
        label->text = csItemRules::Describe(LO::String(ItemColumn(itemKey, "Dec")), MaxLevelValue(itemKey));
    if (auto* label = mFromText.get()) label->text = LO::String(ItemColumn(itemKey, "GetMapName"));
}

void csPopup_ItemInfo_Book_Detail::ButtonActionClose() {
    gameObject()->setActive(false);
    auto* screen = mPopupController.get();
    if (screen && screen->mPid.empty()) screen->CloseObject();
}
