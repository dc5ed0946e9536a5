/*
 * Runs the auto play popup on text values kept in `csPlayerSecure`: the switches, the bought
 * opening and the grade choices are read from there whenever they are needed, not cached in the
 * popup. Buttons reach the handlers by the names bound in the constructor, and rows and check
 * boxes pass their index along as text. `ShowPopup` draws the rows and boxes once, a click on a
 * box redraws only its own tick, and the time left is rewritten on every `CustomUpdate`. The
 * template at the end builds the objects and fills the lists that the other methods index.
 */
#include "battle/hud/csPopup_Auto.h"

#include "battle/hud/csBoostTimeText.h"
#include "core/base/csNumberText.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}
void SetValue(const std::string& key, const std::string& value) {
    csPlayerSecure::GetInstance()->SetString(key, value);
}
std::string GradeKey(int index) {
    return "BoxAutoGetState_" + std::to_string(index);
}
// The fallback of -1 matches no row and is turned away by the check box handler, so a malformed
// binding argument changes nothing.
int IndexOf(const std::string& text) {
    return csNumberText::ParseInt32Or(text, -1);
}

} // namespace

csPopup_Auto::csPopup_Auto() {
    bindText("ButtonActionCheckBox",
             [this](const std::string& index) { ButtonActionCheckBox(IndexOf(index)); });
    bindText("ButtonActionCombination",
             [this](const std::string& index) { ButtonActionCombination(IndexOf(index)); });
    bind("ButtonActionMessageBuy", [this] { ButtonActionMessageBuy(); });
    bind("ButtonActionCloseAskPopup", [this] { ButtonActionCloseAskPopup(); });
    bind("ButtonActionShowShop", [this] { ButtonActionShowShop(); });
}

void csPopup_Auto::ShowPopup(csPopupController* popupController) {
    csPopupBase::ShowPopup(popupController);
    // The state keys have to be in place before `RefreshList` draws the rows from them.
    FillStateKeys();
    RefreshList();
    RefreshCheckBox();
}

std::string csPopup_Auto::RestTimeText() {
    const BigAmount monthDays = csCashItemInfoManager::GetInstance()->GetItemCount("Autobox_Month_Package");
    // The package is tested first, so while any of its days remain they are shown even if the
    // 24-hour opening is running too.
    if (monthDays.Sign() > 0) {
        std::string text = LO::String("Text_1_617");
        // 7 is the length of "[VALUE]"; a text without the placeholder is returned as it is.
        if (auto at = text.find("[VALUE]"); at != std::string::npos)
            text.replace(at, 7, monthDays.ToString());
        return text;
    }
    // 86400 seconds are 24 hours; with 3600 stored, 82800 remain, which is 23 hours.
    if (Value("BoxAutoOpenState") == "Y")
        return csBoostTimeText::HoursMinutes(86400 - csBoostTimeText::StoredSeconds("AutoBoxOpenIngTime"));
    return "00:00";
}

void csPopup_Auto::CustomUpdate() {
    if (auto* label = mRestTimeText.get()) label->text = RestTimeText();
}

// Before the purchase every box shows a tick and its button is disabled, whatever is stored.
// Afterwards only an exact "N" removes the tick, so a grade that was never touched counts as
// ticked.
void csPopup_Auto::RefreshCheckBox() {
    const bool bought = Value("BoxAutoOpenState") == "Y";
    if (auto* ask = mAskBuyBtnObject.get()) ask->setActive(!bought);
    for (std::size_t i = 0; i < mCheckBoxImageList.size(); ++i) {
        if (i < mCheckBoxButtonList.size())
            if (auto* button = mCheckBoxButtonList[i].get()) button->interactable = bought;
        if (auto* tick = mCheckBoxImageList[i].get())
            tick->setActive(!bought || Value(GradeKey(static_cast<int>(i))) != "N");
    }
}

void csPopup_Auto::ButtonActionCheckBox(int index) {
    // Must come before the index is used: a negative one would otherwise be written into a key and
    // turn into a huge number in the cast below.
    if (index < 0) return;
    // The new state is the opposite of the stored one: a stored "N" becomes the empty text and the
    // tick appears, anything else becomes "N" and the tick goes.
    const bool ticked = Value(GradeKey(index)) == "N";
    SetValue(GradeKey(index), ticked ? "" : "N");
    if (static_cast<std::size_t>(index) < mCheckBoxImageList.size())
        if (auto* tick = mCheckBoxImageList[index].get()) tick->setActive(ticked);
}

// The handlers are numbered one higher than the rows, so row 3 calls `ButtonAction_4_On` or
// `ButtonAction_4_Off`. Row 2 has a button in the template but falls through to the default and
// does nothing.
void csPopup_Auto::ButtonActionCombination(int index) {
    switch (index) {
    case 0:
        Value("SkillAutoState") == "Y" ? ButtonAction_1_Off() : ButtonAction_1_On();
        break;
    case 1:
        Value("HeroSpeedUpState") == "Y" ? ButtonAction_2_Off() : ButtonAction_2_On();
        break;
    case 3:
        Value("GetBoxAutoState") == "Y" ? ButtonAction_4_Off() : ButtonAction_4_On();
        break;
    default:
        break;
    }
}

void csPopup_Auto::ButtonActionMessageBuy() {
    if (auto* ask = mAskPopup.get()) ask->setActive(true);
}

void csPopup_Auto::ButtonActionCloseAskPopup() {
    if (auto* ask = mAskPopup.get()) ask->setActive(false);
}

void csPopup_Auto::ButtonActionShowShop() {
    // Fetched before closing, so that opening the shop does not depend on the popup after
    // `CloseObject`.
    auto* popups = GetPopupController();
    CloseObject();
    if (popups) popups->ShowPopup_Shop(csPopupController::ShopTab_Package, "AutoBox");
}

void csPopup_Auto::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate("Prefabs/popup_new/Popup_Auto", [](eng::Engine& e, eng::SceneObject* parent) {
        auto* root = e.createObject("Popup_Auto", parent);
        auto* popup = root->addComponent<csPopup_Auto>();
        for (int row = 0; row < 4; ++row) {
            auto* rowObject = e.createObject("Row_" + std::to_string(row), root);
            // The method name has to match the one bound in the constructor, and the row number
            // travels as text to `IndexOf`.
            rowObject->addComponent<eng::Button>()->addBinding(popup, "ButtonActionCombination",
                                                               std::to_string(row));
            popup->mOnObjList.push_back(e.createObject("On", rowObject));
            popup->mOffObjList.push_back(e.createObject("Off", rowObject));
        }
        popup->mRestTimeText = e.createObject("RestTime", root)->addComponent<eng::Label>();
        auto* boxes = e.createObject("CheckBoxes", root);
        // Buttons and ticks are pushed in grade order, 0 to 5, because the list position is also
        // the number in the stored key. Changing the order would tie a box to another grade's
        // choice.
        for (int grade = 0; grade < kGradeCount; ++grade) {
            auto* box = e.createObject("CheckBox_" + std::to_string(grade), boxes);
            auto* button = box->addComponent<eng::Button>();
            button->addBinding(popup, "ButtonActionCheckBox", std::to_string(grade));
            popup->mCheckBoxButtonList.push_back(button);
            popup->mCheckBoxImageList.push_back(e.createObject("Tick", box));
        }
        auto* askBuy = e.createObject("Button_AskBuy", root);
        askBuy->addComponent<eng::Button>()->addBinding(popup, "ButtonActionMessageBuy");
        popup->mAskBuyBtnObject = askBuy;
        auto* ask = e.createObject("AskPopup", root);
        // Starts hidden; `ButtonActionMessageBuy` brings it up and `ButtonActionCloseAskPopup`
        // hides it again.
        ask->setActive(false);
        popup->mAskPopup = ask;
        e.createObject("Button_Shop", ask)
            ->addComponent<eng::Button>()
            ->addBinding(popup, "ButtonActionShowShop");
        e.createObject("Button_Close", ask)
            ->addComponent<eng::Button>()
            ->addBinding(popup, "ButtonActionCloseAskPopup");
        e.createObject("Button_Close", root)->addComponent<eng::Button>()->addBinding(popup, "CloseObject");
        return root;
    });
}
