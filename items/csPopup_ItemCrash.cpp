/*
 * Runs the breaking of one item as a small state machine kept in mBreakState. ShowPopup fills the
 * window, the break button asks for confirmation, and a yes travels through Listener to Break,
 * which removes the item, rolls the yield and pays it at once. The animation only reveals what is
 * already settled: BreakIng shows the stored amounts and BreakEnd turns the same button into a
 * close button. Between those points, in state "Ing", both the button and CloseObject do nothing.
 */
#include "items/csPopup_ItemCrash.h"

#include <memory>

#include "core/assets/csBGMManager.h"
#include "core/links/ItemBars.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "core/text/csETCUtill.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "items/csItemBreakAnimation.h"
#include "items/csItemRules.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csReward.h"
#include "state/stores/csWeekQuestController.h"

namespace {

using Cash = links::CashWallet;
using csRecordJson::Field;

void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}
void SetText(const eng::Ref<eng::Label>& label, const std::string& text) {
    if (auto* target = label.get()) target->text = text;
}

std::string ItemColumn(const std::string& key, const char* column) {
    return csGameInfoController::GetInstance()->GetItemXmlInfo("Item", key, column);
}

} // namespace

csPopup_ItemCrash::csPopup_ItemCrash() {
    bind("ButtonActionBreak", [this] { ButtonActionBreak(); });
    bind("ButtonActionEscape", [this] { ButtonActionEscape(); });
}

void csPopup_ItemCrash::ShowPopup(csPopupController* popups, const csItemCrashArgs& args) {
    csPopupBase::ShowPopup(popups);
    mItemController = args.itemBar;
    // Both result panels start hidden; BreakIng brings them up once there is a yield to show.
    Show(mResultOneObj, false);
    Show(mResultTowObj, false);
    ShowItemBreak(args.pid, args.isPopup);
}

void csPopup_ItemCrash::ShowItemBreak(const std::string& pid, bool houseInventory) {
    mPid = pid;
    mIsHouseInventory = houseInventory;
    // The pid is kept even when no record is found; Break looks it up again and stops there too.
    const csRecord* item = csItemInfoManager::GetInstance()->GetItemInfo(pid);
    if (!item) return;
    const std::string key = Field(*item, "Key");
    // The class is copied into the popup because Break needs it for the roll after the item has
    // been removed.
    mClass = ItemColumn(key, "Class");
    if (auto* icon = mItemSprite.get()) icon->sprite = ItemColumn(key, "Icon");
    SetText(mClassLabel, csETCUtill::ConverterClass(mClass));
    if (auto* bg = mClassBgSprite.get()) bg->sprite = "Item_Bg_" + mClass;
    SetText(mNameLabel, LO::String(ItemColumn(key, "Name")));
    // Level 5 of 30 reads "Lv. 5/30", with only the 5 coloured and enlarged.
    SetText(mCurrentLevelLabel, "Lv. <Color=#D33606><Size='30'>" + Field(*item, "Level") +
                                    "</Size></Color>/" + ItemColumn(key, "MaxLevel"));
    const auto& table = csItemRules::BreakTableOf(mClass);
    // A grade without its own label in the table leaves the text already there, at first the one
    // set by the template.
    if (table.countLabel) SetText(mRainbowCountLabel, table.countLabel);
    if (table.chanceLabel) SetText(mRainbowPerlabel, table.chanceLabel);
}

void csPopup_ItemCrash::ButtonActionBreak() {
    if (mBreakState == "Ing") return;
    // The button serves twice: before the break it asks, afterwards it closes.
    if (mBreakState == "End") {
        CloseObject();
        return;
    }
    auto* popups = GetPopupController();
    if (!popups) return;
    // The answer may arrive when this popup is already gone, so the callback holds a liveness
    // reference and tests it before use.
    eng::Ref<csPopup_ItemCrash> self(this, liveness());
    popups->ShowPopup_Choice(
        [self](bool yes) {
            if (yes && self) self->Listener("ItemBreakYes");
        },
        LO::UILabelString("Text_1_430"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csPopup_ItemCrash::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "ItemBreakYes") Break();
}

void csPopup_ItemCrash::Break() {
    // Only once, and only an item still owned and not locked by now.
    if (!mBreakState.empty()) return;
    // The record is fetched afresh instead of being kept from the opening. If the item has gone
    // meanwhile, the state stays empty: nothing is paid and the window can still close.
    const csRecord* item = csItemInfoManager::GetInstance()->GetItemInfo(mPid);
    if (!item) return;
    if (Field(*item, "ItemLockState") == "Lock") {
        if (auto* popups = GetPopupController()) popups->ShowToastMessage(LO::UILabelString("Text_1_393"), 2);
        return;
    }
    if (auto* animator = mAnimator.get()) {
        auto* object = animator->gameObject();
        object->setActive(false);
        object->setActive(true);
        animator->setTrigger("Break");
    }
    // Removal comes before the payout, and the item pointer must not be used after this line.
    csItemInfoManager::GetInstance()->RemoveItem(mPid, "BREAK_ITEM");
    csWeekQuestController::GetInstance()->SetQuestCount("11", 1);
    const csItemRules::BreakYield yield = csItemRules::RollBreak(mClass, engine().random());
    // The amounts are stored because the labels are written only later, in BreakIng.
    mGetGold = yield.gold;
    mGetRainbow = yield.rainbow;
    csReward::Of(Cash::CashStateType_GOLD, BigAmount(yield.gold)).Grant();
    // Gold is granted on every break, rainbow gems only when the roll won; this flag later decides
    // whether the second panel appears.
    mTowState = yield.won;
    if (yield.won) csReward::Of(Cash::CashStateType_RAINBOW_GEM, BigAmount(yield.rainbow)).Grant();
    // From here a second confirmation is turned away by the check at the top of Break.
    mBreakState = "Ing";
    Refresh();
}

// Only displays: the item gives way to the gold panel, and the gem panel joins it if gems were
// won. Calling this again would pay nothing twice.
void csPopup_ItemCrash::BreakIng() {
    Show(mItemObj, false);
    Show(mResultOneObj, true);
    SetText(mOneGoldLabel, std::to_string(mGetGold) + " G");
    Show(mResultTowObj, mTowState);
    if (mTowState)
        SetText(mTowRainbowLabel, LO::UILabelString("Text_1_396") + " X " + std::to_string(mGetRainbow));
}

// In this class only this step leaves "Ing", so it has to be reached, or the window would stay
// open with a dead button.
void csPopup_ItemCrash::BreakEnd() {
    mBreakState = "End";
    SetText(mButtonActionLabel, LO::UILabelString("Text_1_29"));
    Refresh();
}

void csPopup_ItemCrash::Refresh() {
    // The heroes on the field and the class synergy follow the inventory's notice; the bar of the
    // scene redraws here.
    links::ItemBars::Refresh();
}

void csPopup_ItemCrash::ButtonActionEscape() {
    CloseObject();
}

void csPopup_ItemCrash::CloseObject() {
    if (mBreakState == "Ing") return;
    // After a finished break BreakEnd has already redrawn the bar, so this redraw is for closing
    // without a break. The house inventory gets it even when mIsChestPopup is set.
    if (mBreakState.empty() && (mIsHouseInventory || !mIsChestPopup)) Refresh();
    csPopupBase::CloseObject();
}

void csPopup_ItemCrash::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate(
        "Prefabs/popup_new/Popup_ItemCrash", [](eng::Engine& e, eng::SceneObject* parent) {
            using namespace csTemplateParts;
            auto* root = FillRoot(e, parent, "Popup_ItemCrash");
            auto* popup = root->addComponent<csPopup_ItemCrash>();
            auto* item = e.createObject("Item", root);
            popup->mItemObj = item;
            popup->mClassBgSprite = Image(e, item, "ClassBg");
            popup->mItemSprite = Image(e, item, "Icon");
            popup->mClassLabel = Label(e, item, "Class");
            popup->mNameLabel = Label(e, item, "Name");
            popup->mCurrentLevelLabel = Label(e, item, "Level");
            popup->mRainbowCountLabel = Label(e, item, "RainbowCount", " 1 - 1");
            popup->mRainbowPerlabel = Label(e, item, "RainbowPer", "/ 1%");
            // The result panels are built hidden, with their labels inside, so showing a panel
            // shows its label too.
            auto* gold = Hidden(e, root, "ResultGold");
            popup->mResultOneObj = gold;
            popup->mOneGoldLabel = Label(e, gold, "Gold");
            auto* rainbow = Hidden(e, root, "ResultRainbow");
            popup->mResultTowObj = rainbow;
            popup->mTowRainbowLabel = Label(e, rainbow, "Rainbow");

            auto* effect = e.createObject("BreakAnimation", root);
            auto clips = std::make_shared<eng::AnimatorController>();
            clips->addState("Idle", 1, true);
            auto& play = clips->addState("Break", 2.0f, false, "Idle");
            play.call(0.0f, "Sound_1");
            play.call(0.3f, "Sound_2");
            // The reveal at 1.0 must come before the end at 1.8, and both must fall within the
            // state's length of 2, since the popup's state follows these calls.
            play.call(1.0f, "AnimationIng");
            play.call(1.0f, "Sound_3");
            play.call(1.8f, "AnimationEnd");
            clips->addAnyTransition("Break", "Break");
            auto* animator = effect->addComponent<eng::Animator>();
            animator->setController(std::shared_ptr<const eng::AnimatorController>(clips));
            popup->mAnimator = animator;
            auto* relay = effect->addComponent<csItemBreakAnimation>();
            // The relay sits on the effect object beside the animator, so it needs its own
            // reference to reach the popup.
            relay->mItemController = eng::Ref<csPopup_ItemCrash>(popup, popup->liveness());

            auto* buttons = e.createObject("Buttons", root);
            auto* action = Button(e, buttons, "Button_Break", popup, "ButtonActionBreak");
            popup->mButtonActionLabel = Label(e, action->gameObject(), "Caption");
            Button(e, buttons, "Button_Close", popup, "ButtonActionEscape");
            Place(buttons, {0.5f, 0}, {400, 60}, {190, 50}, {200, 0});
            return root;
        });
}
