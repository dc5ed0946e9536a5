/*
 * Shows an item's option and replaces it with a rolled one for rainbow gems. A press runs MayRoll,
 * asks for confirmation, runs MayRoll again and then Enchant, which pays, rolls, stores the result
 * and starts the upload. The outcome is revealed later: the effect's animation events reach
 * Listener in two steps, and the second opens the result view and fills the panel anew. The rolled
 * type and value wait in members between those two moments.
 */
#include "items/csPopup_ItemInfo_Enchance.h"

#include <memory>

#include "core/assets/csBGMManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/popups/csTemplateParts.h"
#include "core/screen/csAnimationReceiver.h"
#include "core/text/LO.h"
#include "engine/Animator.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "items/csItemRules.h"
#include "items/csPopup_ItemInfo.h"
#include "items/csPopup_ItemInfo_Success.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csSavePoint.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csItemInfoManager.h"
#include "state/stores/csItemValue.h"
#include "state/stores/csReward.h"
#include "state/stores/csWeekQuestController.h"

namespace {

using Cash = links::CashWallet;
using csRecordJson::Field;

/// How long the wait may show when the upload is never sent (outside the town, story and
/// battle); an upload that is sent answers by its own time-out well before.
constexpr float kIndicatorGuardSeconds = 15;

// An option type without a name key is shown as its raw type text.
std::string OptionName(const std::string& type) {
    const std::string key = csItemRules::OptionNameKey(type);
    return key.empty() ? type : LO::UILabelString(key);
}

} // namespace

csPopup_ItemInfo_Enchance::csPopup_ItemInfo_Enchance() {
    bind("ButtonActionEnchance", [this] { ButtonActionEnchance(); });
    bind("ButtonActionShowInfo", [this] { ButtonActionShowInfo(); });
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

// Looks the record up at each call instead of keeping a pointer, so callers must handle null when
// the item is gone or no pid was set.
csRecord* csPopup_ItemInfo_Enchance::Item() const {
    return mPid.empty() ? nullptr : csItemInfoManager::GetInstance()->GetItemInfo(mPid);
}

void csPopup_ItemInfo_Enchance::Toast(const std::string& key) const {
    auto* screen = mPopupController.get();
    if (auto* popups = screen ? screen->GetPopupController() : nullptr)
        popups->ShowToastMessage(LO::UILabelString(key), 2);
}

// The kind and pid are stored even when the item is not found; the panel is then left undrawn and
// nothing is uploaded.
void csPopup_ItemInfo_Enchance::ShowItemStatus(const std::string& kind, const std::string& pid) {
    mType = kind;
    mPid = pid;
    if (!Item()) return;
    auto* screen = mPopupController.get();
    auto* popups = screen ? screen->GetPopupController() : nullptr;
    csPopup_Indicator* indicator = popups ? popups->mIndicator.get() : nullptr;
    // The wait shows only if the option table holds exactly "Y"; a missing entry counts as off.
    const bool wait = csTableInfoManager::GetInstance()
                          ->GetTableData(csTableInfoManager::TABLEKEY_Option, "Using_Save_Indicator", "Value")
                          .value_or("") == "Y";
    if (wait && indicator) indicator->ShowPopup("Wait...", kIndicatorGuardSeconds);
    // Drawn now and again on the upload's answer, so the panel shows the item even when no
    // answer comes.
    Fill();
    // The answer may come after the panel or the indicator is gone, so the callback holds both as
    // Refs and tests them. The indicator's Ref stays null when no wait was shown, so that a wait
    // raised by someone else is not hidden here.
    eng::Ref<csPopup_ItemInfo_Enchance> self(this, liveness());
    eng::Ref<csPopup_Indicator> shown = wait && indicator ? eng::Ref<csPopup_Indicator>(indicator) : nullptr;
    csSavePoint save;
    save.UploadWhole([self, shown] {
        if (auto* waiting = shown.get()) waiting->HideIndicator();
        if (auto* panel = self.get()) panel->Fill();
    });
}

void csPopup_ItemInfo_Enchance::Fill() {
    csRecord* item = Item();
    if (!item) return;
    const std::string key = Field(*item, "Key");
    auto* info = csGameInfoController::GetInstance();
    if (auto* icon = mItemSprite.get()) icon->sprite = info->GetItemXmlInfo("Item", key, "Icon");
    auto* label = mStatusLabel.get();
    const std::string* type = item->Find("StatusType");
    // The record has no StatusType until an option is stored. Returning here also leaves
    // mUpgradeState alone, so a range item's first roll stays open.
    if (!type) {
        if (label) label->text = LO::UILabelString("Text_1_407");
        return;
    }
    if (label) label->text = OptionName(*type) + " + " + Field(*item, "StatusValue") + "%";
    if (csItemValue::HasRange(info->GetItemXmlInfo("Item", key, "ValueAdd"))) {
        mUpgradeState = false;
        if (auto* button = mUpgradeButton.get()) button->sprite = "Ui_Button_Popup_01";
    }
}

// The checks run from the connection to the balance, and the first that fails shows its own toast;
// a missing item fails without one. The click sound is for the press itself, so the second call,
// after the confirmation, passes false.
bool csPopup_ItemInfo_Enchance::MayRoll(bool sound) {
    if (engine().device().internetReachability == eng::Reachability::NotReachable) {
        Toast("Text_1_388");
        return false;
    }
    if (sound) csBGMManager::PlayEffect("Sound_0_01_button1");
    if (!mUpgradeState) {
        Toast("Text_1_668");
        return false;
    }
    if (csCashItemInfoManager::GetInstance()->GetItemCount_Cash(Cash::CashStateType_RAINBOW_GEM) <
        BigAmount(csItemRules::kEnchantPrice)) {
        Toast("Text_1_371");
        return false;
    }
    return Item() != nullptr;
}

void csPopup_ItemInfo_Enchance::ButtonActionEnchance() {
    if (!MayRoll(true)) return;
    auto* screen = mPopupController.get();
    auto* popups = screen ? screen->GetPopupController() : nullptr;
    if (!popups) return;
    // The choice is answered later, when the panel may no longer exist; the callback tests this
    // Ref before it calls back.
    eng::Ref<csPopup_ItemInfo_Enchance> self(this, liveness());
    popups->ShowPopup_Choice(
        [self](bool yes) {
            // The balance and the panel's state are asked again: they may have changed meanwhile.
            if (yes && self && self->MayRoll(false)) self->Enchant();
        },
        LO::UILabelString("Text_1_408"), LO::String("Text_1_60"), LO::String("Text_1_61"));
}

void csPopup_ItemInfo_Enchance::Enchant() {
    csRecord* item = Item();
    if (!item) return;
    if (auto* animator = mEffectAnimator.get()) animator->setTrigger("Enchance");
    // A single save point covers the charge, the quest count and the new option, and its upload is
    // called after the three changes are made.
    csSavePoint save;
    // Payment comes before the roll: if it fails, the item keeps its option and no quest count is
    // added.
    if (!csReward::Of(Cash::CashStateType_RAINBOW_GEM, BigAmount(csItemRules::kEnchantPrice)).Pay()) return;
    csWeekQuestController::GetInstance()->SetQuestCount("12", 1);
    if (auto* effect = mEnchanceObj.get()) effect->setActive(true);
    const csItemRules::Option option = csItemRules::RollOption(engine().random());
    // Kept for Listener, which builds the result text from them when the animation reaches its
    // reveal.
    mEnchanceType = option.type;
    mEnchanceValue = option.value;
    // The roll is written to a copy and handed to the manager through SetItemInfo, not edited into
    // the live record.
    csRecord changed = *item;
    changed.Set("StatusType", option.type);
    changed.Set("StatusValue", csItemRules::FloatText(option.value));
    csItemInfoManager::GetInstance()->SetItemInfo(changed);
    save.UploadWhole();
    // Redraws the screen around this panel; the panel's own label follows at "SettingValue".
    if (auto* screen = mPopupController.get()) screen->RefreshState();
}

// Both steps fire "Default", but from different states: "EnchanceEnd" moves the effect from
// Enchance to Reveal, "SettingValue" moves it from Reveal to Idle.
void csPopup_ItemInfo_Enchance::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "EnchanceEnd") {
        if (auto* animator = mEffectAnimator.get()) animator->setTrigger("Default");
        // The two clips raise the same event, so the relay is told here to report the next one as
        // "SettingValue"; without this the reveal step would not be reached.
        if (auto* relay = mEnchanceReceiver.get()) relay->mFirstTag = "SettingValue";
    } else if (tag == "SettingValue") {
        if (auto* animator = mEffectAnimator.get()) animator->setTrigger("Default");
        const std::string text = OptionName(mEnchanceType) + " + " +
                                 csItemRules::OptionValueText({mEnchanceType, mEnchanceValue}) + "%";
        csRecord* item = Item();
        const std::string icon =
            item ? csGameInfoController::GetInstance()->GetItemXmlInfo("Item", Field(*item, "Key"), "Icon")
                 : "";
        if (auto* view = mSuccessView.get()) view->ShowItemSuccess(icon, text);
        // Fills the panel with the stored option and uploads the player data again.
        ShowItemStatus(mType, mPid);
    }
}

void csPopup_ItemInfo_Enchance::ButtonActionShowInfo() {
    if (auto* page = mInfoBase.get()) page->setActive(true);
}

void csPopup_ItemInfo_Enchance::ButtonActionClose() {
    // The panel's button and the explanation page's button share this handler, so the page is
    // tested first and one press closes one layer.
    if (auto* page = mInfoBase.get(); page && page->activeSelf()) {
        page->setActive(false);
        return;
    }
    gameObject()->setActive(false);
}

csPopup_ItemInfo_Enchance* csPopup_ItemInfo_Enchance::Build(eng::Engine& e, eng::SceneObject* parent,
                                                            csPopup_ItemInfo* screen) {
    using namespace csTemplateParts;
    auto* root = Hidden(e, parent, "Enchance");
    auto* panel = root->addComponent<csPopup_ItemInfo_Enchance>();
    panel->mPopupController = eng::Ref<csPopup_ItemInfo>(screen, screen->liveness());
    panel->mItemSprite = Image(e, root, "Icon");
    panel->mStatusLabel = Label(e, root, "Status");

    auto* effect = Hidden(e, root, "Effect");
    panel->mEnchanceObj = effect;
    auto clips = std::make_shared<eng::AnimatorController>();
    clips->addState("Idle", 1, true);
    // The event comes at 0.8 of a clip of length 1, before the clip ends, so that "Default" still
    // finds the Enchance state and can lead on to Reveal.
    clips->addState("Enchance", 1.0f, false, "Idle").call(0.8f, "AnimationEventType");
    clips->addState("Reveal", 0.3f, false, "Idle").call(0.2f, "AnimationEventType");
    // Reachable from any state, so a new roll can restart the effect while an earlier one is still
    // playing.
    clips->addAnyTransition("Enchance", "Enchance");
    clips->addTransition("Enchance", "Default", "Reveal");
    clips->addTransition("Reveal", "Default", "Idle");
    clips->addTransition("Idle", "Default", "Idle");
    auto* animator = effect->addComponent<eng::Animator>();
    animator->setController(std::shared_ptr<const eng::AnimatorController>(clips));
    // Closing the panel during the effect disables its object; the animator then keeps its state
    // instead of starting over.
    animator->keepStateOnDisable = true;
    panel->mEffectAnimator = animator;
    auto* relay = effect->addComponent<csAnimationReceiver>();
    relay->mListener = eng::Ref<csEventReceiver>(panel, panel->liveness());
    // The relay's standing tag, reported for the first clip's event; Listener replaces it for the
    // second through mFirstTag.
    relay->mTag = "EnchanceEnd";
    panel->mEnchanceReceiver = eng::Ref<csAnimationReceiver>(relay, relay->liveness());

    auto* buttons = e.createObject("Buttons", root);
    auto* roll = Button(e, buttons, "Button_Enchance", panel, "ButtonActionEnchance");
    panel->mUpgradeButton = roll->gameObject()->addComponent<eng::Image>();
    // The printed price is the same constant that MayRoll checks and Enchant charges, so the three
    // cannot drift apart.
    Label(e, roll->gameObject(), "Price", std::to_string(csItemRules::kEnchantPrice));
    Button(e, buttons, "Button_Info", panel, "ButtonActionShowInfo");
    Button(e, buttons, "Button_Close", panel, "ButtonActionClose");
    Place(buttons, {0, 0}, {400, 200}, {380, 50}, {0, 55});

    auto* page = Hidden(e, root, "InfoPage");
    panel->mInfoBase = page;
    KeyLabel(e, page, "Text", "Text_1_408");
    Button(e, page, "Button_Close", panel, "ButtonActionClose");

    auto* success = Hidden(e, root, "Success");
    auto* view = success->addComponent<csPopup_ItemInfo_Success>();
    view->mIconImage = Image(e, success, "Icon");
    view->mDescText = Label(e, success, "Desc");
    Button(e, success, "Button_Close", view, "ButtonActionClose");
    panel->mSuccessView = eng::Ref<csPopup_ItemInfo_Success>(view, view->liveness());
    return panel;
}
