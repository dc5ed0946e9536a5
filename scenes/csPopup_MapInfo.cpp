/*
 * Shows the item tied to an act and, on request, its description with the effect at full level.
 * ShowPopup turns the act number into an item key, keeps it in mItemKey and fills the icon, name
 * and grade from the "Item" table. ButtonActionInfo later uses that key to fill the hidden info
 * panel, and a timer calls InfoClose to hide it again.
 */
#include "scenes/csPopup_MapInfo.h"

#include <iomanip>
#include <sstream>

#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "engine/Engine.h"
#include "state/stores/csGameInfoController.h"

namespace {

using eng::Engine;
using eng::SceneObject;

std::string Cell(const std::string& itemKey, const char* column) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Item", itemKey, column);
}

/// A number as plain decimal digits, without trailing zeros.
std::string Plain(double value) {
    // Fixed notation keeps the stream from switching to an exponent. With six decimals 12.5
    // becomes "12.500000" and is trimmed to "12.5"; 30 becomes "30.000000", then "30.", then "30",
    // as the point stops the trimming before the zeros of the whole part.
    std::ostringstream out;
    out << std::fixed << std::setprecision(6) << value;
    std::string text = out.str();
    text.erase(text.find_last_not_of('0') + 1);
    if (!text.empty() && text.back() == '.') text.pop_back();
    // A tiny negative value rounds to "-0.000000" and would be left as "-0".
    return text == "-0" ? "0" : text;
}

} // namespace

csPopup_MapInfo::csPopup_MapInfo() {
    bind("ButtonActionInfo", [this] { ButtonActionInfo(); });
    bind("InfoClose", [this] { InfoClose(); });
}

std::string csPopup_MapInfo::ItemOf(int act) {
    // The numbers stand in act order, so act 4 gives "Item_Type_21". The range check keeps any
    // other act from reading outside the array.
    static const char* const kNumbers[] = {"03", "09", "18", "21", "12", "36"};
    return std::string("Item_Type_") + (act >= 1 && act <= 6 ? kNumbers[act - 1] : "");
}

std::string csPopup_MapInfo::FullLevelText(const std::string& itemKey) {
    const auto value = csNumberText::ParseFloat(Cell(itemKey, "Value"));
    const auto add = csNumberText::ParseFloat(Cell(itemKey, "ValueAdd"));
    const auto maxLevel = csNumberText::ParseInt32(Cell(itemKey, "MaxLevel"));
    const std::string desc = LO::String(Cell(itemKey, "Dec"));
    // All three numbers must parse; otherwise the description is returned with its mark still in
    // place.
    if (!value || !add || !maxLevel) {
        Debug::LogError("Popup_MapInfo : no values of " + itemKey);
        return desc;
    }
    // Level 1 already has the base value, so the last level adds one step fewer than its number:
    // value 10, step 2 and 5 levels give 10 + 2 * 4 = 18.
    const std::string full = Plain(double(*value) + double(*add) * double(*maxLevel - 1));
    // The item texts write the mark in capitals, as the item screens replace it.
    std::string text = desc;
    // Both spellings are seven characters long, the length cut out below. The search goes on
    // behind the inserted number, so several marks in one text are all replaced.
    for (const char* mark : {"[Value]", "[VALUE]"})
        for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + full.size()))
            text.replace(at, 7, full);
    return text;
}

void csPopup_MapInfo::ShowPopup(csPopupController* popupController, const csMapInfoArgs& args) {
    csPopupBase::ShowPopup(popupController);
    mItemKey = ItemOf(args.map);
    const std::string grade = Cell(mItemKey, "Class");
    if (auto* image = mItemImage.get()) image->sprite = Cell(mItemKey, "Icon");
    if (auto* label = mItemNameLabel.get()) label->text = LO::String(Cell(mItemKey, "Name"));
    if (auto* image = mGradeBgImage.get()) image->sprite = "Item_Bg_" + grade;
    if (auto* label = mGradeLabel.get()) label->text = csETCUtill::ConverterClass(grade);
}

void csPopup_MapInfo::ButtonActionInfo() {
    // The text is worked out only when the panel goes from hidden to shown; a press while it is
    // open just renews the time.
    if (auto* info = mInfoObj.get(); info && !info->activeSelf()) {
        info->setActive(true);
        if (auto* label = mInfoLabel.get()) label->text = FullLevelText(mItemKey);
    }
    // The pending close is dropped before a new one is set. Presses at 0 and 2 seconds therefore
    // hide the panel at 5, where the first timer would have hidden it at 3.
    cancelInvoke("InfoClose");
    invoke("InfoClose", kInfoSeconds);
}

void csPopup_MapInfo::InfoClose() {
    if (auto* info = mInfoObj.get()) info->setActive(false);
}

namespace {

SceneObject* BuildPopup(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_MapInfo::kTemplateName);
    auto* popup = root->addComponent<csPopup_MapInfo>();
    popup->mGradeBgImage = csTemplateParts::Image(engine, root, "GradeBg");
    popup->mItemImage = csTemplateParts::Image(engine, root, "ItemImage");
    popup->mItemNameLabel = csTemplateParts::Label(engine, root, "ItemName");
    popup->mGradeLabel = csTemplateParts::Label(engine, root, "Grade");
    auto* info = csTemplateParts::Button(engine, root, "Button_Info", popup, "ButtonActionInfo");
    csTemplateParts::KeyLabel(engine, info->gameObject(), "Label", "MapInfo_Info");
    auto* shown = csTemplateParts::Hidden(engine, root, "Info");
    popup->mInfoObj = shown->ref();
    popup->mInfoLabel = csTemplateParts::Label(engine, shown, "Text");
    auto* close = csTemplateParts::Button(engine, root, "Button_Close", popup, "ButtonActionEscape");
    csTemplateParts::KeyLabel(engine, close->gameObject(), "Label", "MapInfo_Close");
    return root;
}

} // namespace

void csPopup_MapInfo::Register(Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName), BuildPopup);
}
