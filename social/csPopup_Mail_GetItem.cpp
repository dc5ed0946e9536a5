/*
 * Fills the overlay that shows what a claimed mail brought. ShowGetPopup picks one of five panels
 * by the reward's type, fills its pictures and texts, and writes the line naming the reward. The
 * Ok button leads back to the mail list by closing the mailbox's read view along with the overlay.
 */
#include "social/csPopup_Mail_GetItem.h"

#include "core/assets/csTableInfoManager.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "core/text/csStringUtill.h"
#include "social/csPopup_Mail.h"
#include "social/csPopup_Mail_List.h"
#include "state/stores/csGameInfoController.h"

namespace {

// A missing row or column reads as an empty string, so the widgets get empty text rather than an
// error.
std::string HeroCell(const std::string& heroKey, const char* column) {
    return csTableInfoManager::GetInstance()
        ->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier, heroKey, column)
        .value_or("");
}

// Replaces the first match only, and leaves a text without the placeholder as it is.
void Replace(std::string& text, const std::string& from, const std::string& to) {
    if (const auto at = text.find(from); at != std::string::npos) text.replace(at, from.size(), to);
}

/// "You got [VALUE]!" with the name put in.
std::string GotLine(const std::string& name) {
    std::string line = LO::UILabelString("Text_1_131");
    Replace(line, "[VALUE]", name);
    return line;
}

void SetSprite(const eng::Ref<eng::Image>& image, const std::string& sprite) {
    if (auto* shown = image.get()) shown->sprite = sprite;
}

void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* shown = label.get()) shown->text = text;
}

} // namespace

csPopup_Mail_GetItem::csPopup_Mail_GetItem() {
    bind("ButtonActionOk", [this] { ButtonActionOk(); });
}

// At most one panel stays on; an index outside the list hides them all.
void csPopup_Mail_GetItem::Panels(int shown) {
    for (int i = 0; i < static_cast<int>(mTypeObjList.size()); ++i)
        if (auto* panel = mTypeObjList[static_cast<std::size_t>(i)].get()) panel->setActive(i == shown);
}

// What count and key mean depends on the type: count is an amount for money, the source of the
// chest's code, or a hero's class, and key names a table row. An unknown type leaves the panels
// and texts as they were.
void csPopup_Mail_GetItem::ShowGetPopup(const std::string& type, const std::string& count,
                                        const std::string& key) {
    gameObject()->setActive(true);
    struct Money {
        const char* type;
        const char* large;
        const char* small;
        const char* name;
    };
    // The four currencies differ only in these values and share panel 0, so another one needs just
    // a row here.
    static const Money kMoney[] = {
        {"Gold", "Ui_Icon_Shop_Gold", "Ui_Icon_Gold", "Text_1_210"},
        {"Gem", "Ui_Icon_Shop_Dia_02", "Ui_Icon_Dia", "Text_1_212"},
        {"Honor", "Ui_Icon_Shop_Badge", "Ui_Icon_Badge", "Text_1_211"},
        {"RainBow", "Ui_Icon_Shop_Dia_04", "Ui_IconDiamond", "Text_1_396"},
    };
    for (const Money& money : kMoney) {
        if (type != money.type) continue;
        Panels(0);
        SetSprite(mMoneySprite, money.large);
        SetSprite(mSmallMoneySprite, money.small);
        SetText(mMoneyCountLabel, count);
        SetText(mGetTypeLabel, GotLine(LO::UILabelString(money.name)));
        return;
    }
    if (type == "ItemBox") {
        Panels(1);
        // Both halves of the chest are named from one code: a code of "3" gives box_3_1 below and
        // box_3_2 on top. No code clears both pictures.
        const std::string code = csPopup_Mail_List::ChestCode(count);
        SetSprite(mChestBottomSprite, code.empty() ? "" : "box_" + code + "_1");
        SetSprite(mChestTopSprite, code.empty() ? "" : "box_" + code + "_2");
        SetText(mGetTypeLabel, GotLine("Box"));
    } else if (type == "Hero") {
        Panels(2);
        SetSprite(mHeroSprite, HeroCell(key, "Icon"));
        SetText(mHeroClassLabel, csETCUtill::ConverterClass(count));
        SetText(mGetTypeLabel, GotLine(LO::String(HeroCell(key, "Name"))));
    } else if (type == "Item") {
        Panels(3);
        auto* items = csGameInfoController::GetInstance();
        SetSprite(mItemSprite, items->GetItemXmlInfo("Item", key, "Icon"));
        SetText(mGetTypeLabel, GotLine(LO::String(items->GetItemXmlInfo("Item", key, "Name"))));
    } else if (type == "Memory_Chip" || type == "Memory_Unknown" || type == "Memory_Hero") {
        // The three memory kinds share panel 4, whose parts are found by name; a part that is not
        // found is skipped silently.
        Panels(4);
        auto* panel = mTypeObjList[4].get();
        if (auto* image = panel ? panel->find("Item_Image") : nullptr)
            if (auto* sprite = image->getComponent<eng::Image>())
                sprite->sprite = type == "Memory_Chip" ? "Icon_Memory_Crack" : "Icon_Crack_Animation_Image_2";
        if (auto* head = panel ? panel->find("Head_Image") : nullptr) {
            // Set both ways, because the panel is reused and a hero's head must not stay for the
            // next chip.
            head->setActive(type == "Memory_Hero");
            if (auto* sprite = head->getComponent<eng::Image>(); sprite && type == "Memory_Hero")
                sprite->sprite = HeroCell(key, "User_Icon");
        }
        if (auto* number = panel ? panel->find("Number_Text") : nullptr)
            if (auto* label = number->getComponent<eng::Label>()) label->text = count;
        std::string name;
        if (type == "Memory_Chip") {
            name = LO::String("Text_1_1873");
        } else if (type == "Memory_Unknown") {
            name = LO::String("Text_1_1868");
        } else {
            name = LO::String("Text_1_1867");
            // The hero's name goes into "{0}" here, and GotLine then puts the finished name into
            // its own line.
            Replace(name, "{0}", LO::String(HeroCell(key, "Name")));
        }
        SetText(mGetTypeLabel, GotLine(name));
    } else if (type == "Ticket_GetRandomHero") {
        // Tickets borrow the item panel and show the amount instead of the usual line: a count of
        // 3 reads "x3".
        Panels(3);
        SetSprite(mItemSprite, "Ui_Icon_Contract_Ticket");
        SetText(mGetTypeLabel, "x" + count);
    }
}

void csPopup_Mail_GetItem::ButtonActionOk() {
    // ReadPopupClose also redraws the list. The overlay is hidden even when no mailbox is set.
    if (auto* mailbox = mMailController.get()) mailbox->ReadPopupClose();
    gameObject()->setActive(false);
}
