/*
 * Draws one mail as a row of the mailbox list and hands it to the read view when pressed. The list
 * gives an index through Reload, RefreshState takes that mail's record from the mailbox popup, and
 * ShowReward turns on the reward slot that fits the record's "item" field. ShowReward is static
 * and takes its slots from the caller, so the row and the read view share one mapping and differ
 * only in a few counts and slots. Rows are recycled, so whatever an earlier mail left visible has
 * to be hidden or overwritten.
 */
#include "social/csPopup_Mail_List.h"

#include "core/assets/csBGMManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopupController.h"
#include "core/text/LO.h"
#include "core/text/csStringUtill.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "social/csMailClaim.h"
#include "social/csPopup_Mail.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csProductTable.h"

using csRecordJson::Field;

namespace {

// A null slot gives a null part, so the helpers below do nothing when a template lacks a slot, a
// child or its component.
eng::SceneObject* Part(eng::SceneObject* slot, const char* name) {
    return slot ? slot->find(name) : nullptr;
}

void SetSprite(eng::SceneObject* slot, const char* name, const std::string& sprite) {
    if (auto* part = Part(slot, name))
        if (auto* image = part->getComponent<eng::Image>()) image->sprite = sprite;
}

void Show(eng::SceneObject* slot, const char* name, bool shown) {
    if (auto* part = Part(slot, name)) part->setActive(shown);
}

void SetCount(eng::SceneObject* slot, const std::string& text) {
    if (auto* part = Part(slot, "Number_Text"))
        if (auto* label = part->getComponent<eng::Label>()) label->text = text;
}

// A hero or column that the soldier table lacks gives an empty string, not an error.
std::string HeroCell(const std::string& heroKey, const char* column) {
    return csTableInfoManager::GetInstance()
        ->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey, column)
        .value_or("");
}

} // namespace

csPopup_Mail_List::csPopup_Mail_List() {
    bind("ButtonActionRead", [this] { ButtonActionRead(); });
}

bool csPopup_Mail_List::CheckNetwork() {
    return eng::Engine::current().device().internetReachability != eng::Reachability::NotReachable;
}

// Exact match on the whole grade, so "SS" gives "S" and ShowReward then asks for "box_S_1" and
// "box_S_2". Several grades may share one code: "D_R" and "DDR" both give "R".
std::string csPopup_Mail_List::ChestCode(const std::string& grade) {
    static const std::pair<const char*, const char*> kCodes[] = {
        {"C", "D"},   {"B", "C"},    {"A", "B"},   {"S", "A"},   {"SS", "S"},        {"W", "W"},
        {"X", "X"},   {"XX", "XX"},  {"Y", "Y"},   {"D_R", "R"}, {"DDR", "R"},       {"D_B", "DB"},
        {"D_G", "G"}, {"D_W", "DW"}, {"D_E", "A"}, {"PVP", "P"}, {"Christmas", "X"},
    };
    for (const auto& [from, code] : kCodes)
        if (grade == from) return code;
    // ShowReward takes the empty code as a sign to leave the chest's two pictures as they are.
    return {};
}

// The index is stored first because RefreshState takes no argument and reads only mCurrentIndex.
void csPopup_Mail_List::Reload(int index) {
    mCurrentIndex = index;
    RefreshState();
}

void csPopup_Mail_List::RefreshState() {
    auto* screen = mPopupController.get();
    if (mCurrentIndex < 0 || !screen || screen->mMailDataContailner.empty()) return;
    // A row can hold an index from a longer list. It then keeps what it last drew instead of
    // reading past the end.
    if (mCurrentIndex >= static_cast<int>(screen->mMailDataContailner.size())) return;
    // The pointer is shared, not the record copied, so the row keeps this mail alive and passes
    // the same record to the read view.
    mInfo = screen->mMailDataContailner[static_cast<std::size_t>(mCurrentIndex)];
    gameObject()->setName("Mail_" + Field(*mInfo, "mailNo"));
    // ShowReward only turns slots on. Without this loop a recycled row would show the last mail's
    // reward beside the new one, and a "NOTICE", which brings none, would still show a reward.
    for (const auto& slot : mItemInfoContainer)
        if (auto* shown = slot.get()) shown->setActive(false);
    if (auto* title = mTitleText.get())
        title->text = csStringUtill::DecodeEncodedNonAsciiCharacters(Field(*mInfo, "title"));
    if (auto* desc = mDescText.get())
        desc->text = csStringUtill::DecodeEncodedNonAsciiCharacters(Field(*mInfo, "message"));
    if (Field(*mInfo, "item") != "NOTICE") ShowReward(mItemInfoContainer, *mInfo, false);
}

void csPopup_Mail_List::ButtonActionRead() {
    auto* screen = mPopupController.get();
    if (!screen) return;
    // Checked before the sound and the read view, so an offline press gives only the toast.
    if (!CheckNetwork()) {
        if (auto* popups = screen->GetPopupController())
            popups->ShowToastMessage(LO::UILabelString("Text_1_388"), 2);
        return;
    }
    csBGMManager::PlayEffect("Sound_0_08_Illustrated");
    screen->ShowReadPopup(mInfo);
}

// The "item" field picks the slot: 0 currency, 1 chest, 2 hero, 3 item or hero ticket, 4 product
// or dungeon ticket, 5 random item, 6 or 7 memory. An unknown item turns on nothing. The caller
// must hide the slots beforehand, since no other slot is turned off here.
void csPopup_Mail_List::ShowReward(const std::vector<eng::Ref<eng::SceneObject>>& slots, const csRecord& mail,
                                   bool readView) {
    const std::string item = Field(mail, "item");
    const std::string count = Field(mail, "itemCount");
    const std::string desc = Field(mail, "itemdesc");
    // Picking a slot also shows it. An index past the end gives null, which the helpers accept, so
    // a shorter slot list just draws nothing.
    auto slot = [&slots](std::size_t index) -> eng::SceneObject* {
        if (index >= slots.size()) return nullptr;
        auto* shown = slots[index].get();
        if (shown) shown->setActive(true);
        return shown;
    };
    if (item == "Gold" || item == "Gem" || item == "Honor" || item == "RainBow") {
        auto* panel = slot(0);
        const char* sprite = item == "Gold"    ? "Ui_Icon_Shop_Gold"
                             : item == "Gem"   ? "Ui_Icon_Shop_Dia_01"
                             : item == "Honor" ? "Ui_Icon_Shop_Badge"
                                               : "Ui_Icon_Shop_Dia_04";
        SetSprite(panel, "Gold_Image", sprite);
        SetCount(panel, count);
    } else if (item == "ItemBox") {
        auto* panel = slot(1);
        if (const std::string code = ChestCode(desc); !code.empty()) {
            SetSprite(panel, "Chest_Image_1", "box_" + code + "_1");
            SetSprite(panel, "Chest_Image_2", "box_" + code + "_2");
        }
        SetCount(panel, "x " + count);
    } else if (item == "Hero") {
        auto* panel = slot(2);
        // Fixed and random heroes share slot 2, so both branches set both pictures; otherwise a
        // reused slot could show the two at once.
        Show(panel, "Character_Image", true);
        Show(panel, "Character_Image_Rand", false);
        SetSprite(panel, "Character_Image", HeroCell(desc, "Icon"));
        SetCount(panel, "x1");
    } else if (item == "RandomHero" || item == "ValentineHero" || item == "BigThree") {
        auto* panel = slot(2);
        Show(panel, "Character_Image", false);
        Show(panel, "Character_Image_Rand", true);
        SetSprite(panel, "Character_Image_Rand", "Ui_Icon_Random" + desc);
        SetCount(panel, "x1");
    } else if (item == "Item") {
        auto* panel = slot(3);
        SetSprite(panel, "Item_Image",
                  csGameInfoController::GetInstance()->GetItemXmlInfo("Item", desc, "Icon"));
        SetCount(panel, "x1");
    } else if (item == "Ticket_GetRandomHero") {
        auto* panel = slot(3);
        SetSprite(panel, "Item_Image", "Ui_Icon_Contract_Ticket");
        // A count of 5 reads "x 5" in the read view and plain "5" in the row.
        SetCount(panel, readView ? "x " + count : count);
    } else if (csProductTable::IsProductId(item)) {
        auto* panel = slot(4);
        SetSprite(panel, "Item_Image", "Ui_Iocn_Pack");
        SetCount(panel, readView ? "x1" : "");
    } else if (item == "DungeonTicket") {
        auto* panel = slot(4);
        SetSprite(panel, "Item_Image", "Ui_Icon_Battle");
        if (!readView) SetCount(panel, "");
    } else if (item == "RandomItem") {
        SetCount(slot(5), "x " + count);
    } else if (item == "Memory_Chip" || item == "Memory_Unknown" || item == "Memory_Hero") {
        // The row needs at least eight slots and the read view seven for a memory to appear.
        auto* panel = slot(readView ? 6 : 7);
        SetSprite(panel, "Item_Image",
                  item == "Memory_Chip" ? "Icon_Memory_Crack" : "Icon_Crack_Animation_Image_2");
        // Set for all three memory kinds, so that a head left by an earlier "Memory_Hero"
        // disappears for the other two.
        Show(panel, "Head_Image", item == "Memory_Hero");
        if (item == "Memory_Hero") SetSprite(panel, "Head_Image", HeroCell(desc, "User_Icon"));
        // The condition groups as (hero memory and read view): only that case shows a fixed "1",
        // the others show the mail's count.
        SetCount(panel, item == "Memory_Hero" && readView ? "1" : count);
    }
}
