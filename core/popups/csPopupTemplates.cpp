/*
 * Builds the shared popups and the scene's popup layer in code and registers each builder under a
 * template path. A builder makes a root, adds the popup component, then creates child widgets and
 * stores in the component those it must reach later; buttons call back into it by method name.
 * CreatePopupLayer instantiates the layer and hands out its manager, which opens popups through
 * the same paths. RegisterCore therefore has to run before the manager opens one of these popups.
 */
#include "core/popups/csPopupTemplates.h"

#include <string>

#include "core/popups/csCheckEventPopup.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupStandIn.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csPopup_Comment.h"
#include "core/popups/csPopup_Get_Reward.h"
#include "core/popups/csPopup_Get_Reward_List.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/popups/csPopup_MessageDefault.h"
#include "core/popups/csRewardRow.h"
#include "core/popups/csTemplateParts.h"
#include "core/popups/csToastMessage.h"
#include "core/popups/csUIProgressSliceType.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

namespace {

using eng::Engine;
using eng::SceneObject;

using csTemplateParts::Button;
using csTemplateParts::FillRoot;
using csTemplateParts::Hidden;
using csTemplateParts::Image;
using csTemplateParts::KeyLabel;
using csTemplateParts::Label;

/// A button with a label that shows a text key's text.
eng::Button* KeyButton(Engine& engine, SceneObject* parent, const char* name, eng::Component* target,
                       const std::string& method, const std::string& key) {
    // The label becomes a child of the button's own object, so it moves and hides with the button.
    // The target is passed as a pointer, so callers add the popup component before they make its
    // buttons.
    auto* button = Button(engine, parent, name, target, method);
    KeyLabel(engine, button->gameObject(), "Label", key);
    return button;
}

SceneObject* BuildChoice(Engine& engine, SceneObject* parent) {
    auto* root = FillRoot(engine, parent, "Popup_Choice");
    auto* popup = root->addComponent<csPopup_Choice>();
    popup->mMessageText = Label(engine, root, "Message");
    // Both buttons call the same method and differ only in the text argument, "true" or "false".
    // KeyButton is not used here because it returns the button, while the popup needs the two
    // labels to show the caller's own answer texts.
    auto* yes = Button(engine, root, "Button_Yes", popup, "ButtonActionResult", "true");
    popup->mPositiveText = KeyLabel(engine, yes->gameObject(), "Label", "Text_1_60");
    auto* no = Button(engine, root, "Button_No", popup, "ButtonActionResult", "false");
    popup->mNegativeText = KeyLabel(engine, no->gameObject(), "Label", "Text_1_61");
    return root;
}

SceneObject* BuildMessageDefault(Engine& engine, SceneObject* parent) {
    auto* root = FillRoot(engine, parent, "Popup_MessageDefault");
    auto* popup = root->addComponent<csPopup_MessageDefault>();
    // The message has no text key because its text arrives when the popup is opened; only the
    // button's caption is fixed by a key.
    popup->mMessageText = Label(engine, root, "Message");
    KeyButton(engine, root, "Button_OK", popup, "CloseObject", "Popup_OK");
    return root;
}

SceneObject* BuildComment(Engine& engine, SceneObject* parent) {
    auto* root = FillRoot(engine, parent, "Popup_Comment");
    // No widget is stored in the component: the texts come from keys, and the buttons reach the
    // popup through their bindings.
    auto* popup = root->addComponent<csPopup_Comment>();
    KeyLabel(engine, root, "Message", "Popup_Review_Message");
    KeyButton(engine, root, "Button_Yes", popup, "ButtonActionYes", "Text_1_60");
    KeyButton(engine, root, "Button_No", popup, "ButtonActionNo", "Text_1_61");
    return root;
}

SceneObject* BuildGetReward(Engine& engine, SceneObject* parent) {
    auto* root = FillRoot(engine, parent, "Popup_Get_Reward");
    auto* popup = root->addComponent<csPopup_Get_Reward>();
    // Hero, item and chest each get a parent object of their own, which the popup keeps beside the
    // widgets inside it, so a whole group can be switched at once. The name label and the close
    // button hang from the root and do not depend on which group is showing.
    auto* hero = Hidden(engine, root, "Hero");
    popup->mHeroObj = hero;
    popup->mHeroSprite = Image(engine, hero, "HeroSprite");
    popup->mHeroClassLabel = Label(engine, hero, "ClassLabel");
    auto* item = Hidden(engine, root, "Item");
    popup->mItemObj = item;
    popup->mItemSprite = Image(engine, item, "ItemSprite");
    popup->mItemTypeSprite = Image(engine, item, "TypeSprite");
    popup->mItemValueLabel = Label(engine, item, "ValueLabel");
    auto* chest = Hidden(engine, root, "Chest");
    popup->mChestObj = chest;
    popup->mTopSprite = Image(engine, chest, "Top");
    popup->mBottomSprite = Image(engine, chest, "Bottom");
    popup->mGetItemNameLabel = Label(engine, root, "NameLabel");
    KeyButton(engine, root, "Button_Close", popup, "ButtonActionClose", "Popup_OK");
    return root;
}

SceneObject* BuildGetRewardList(Engine& engine, SceneObject* parent) {
    auto* root = FillRoot(engine, parent, "Popup_Get_Reward_List");
    auto* popup = root->addComponent<csPopup_Get_Reward_List>();
    // One row is built at once as the base object, and the function that built it is stored too,
    // so that further rows can be made in the same shape. The separate Rewards object is the
    // parent kept for them.
    popup->mRewardBaseObject = csRewardRow::Build(engine, root);
    popup->mRewardBaseBuilder = csRewardRow::Build;
    popup->mRewardsParents = engine.createObject("Rewards", root);
    popup->mTimerText = Label(engine, root, "TimerText");
    auto* bar = engine.createObject("TimerBar", root);
    auto* progress = bar->addComponent<csUIProgressSliceType>();
    auto* fill = engine.createObject("Bar", bar)->addComponent<eng::UiRect>();
    // The 300 here and the one in mWidthValue describe the same bar, so they have to change
    // together.
    fill->sizeDelta = {300, 12};
    progress->mCurrentImageRect = fill;
    progress->mWidthValue = 300;
    popup->mTimerProgress = progress;
    return root;
}

SceneObject* BuildCheckEvent(Engine& engine, SceneObject* parent) {
    auto* root = FillRoot(engine, parent, "CheckEventPopupPanel");
    auto* popup = root->addComponent<csCheckEventPopup>();
    KeyButton(engine, root, "Button_Close", popup, "CloseObject", "Popup_OK");
    return root;
}

SceneObject* BuildDontClose(Engine& engine, SceneObject* parent) {
    auto* root = FillRoot(engine, parent, "DontClosePanel");
    // The panel has no button, so nothing in the template closes it. It still carries the plain
    // base component, because the manager discards a created object that lacks the popup component
    // asked for.
    root->addComponent<csPopupBase>();
    return root;
}

SceneObject* BuildPopupLayer(Engine& engine, SceneObject* parent) {
    auto* layer = engine.createObject("Canvas_Popup", parent);
    // The order 100 places this canvas above canvases with a lower sorting order.
    layer->addComponent<eng::Canvas>()->sortingOrder = 100;
    // Popups are made under the manager's object; the toast and the indicator come after it so
    // that they draw above every popup.
    auto* popups = FillRoot(engine, layer, "Popups");
    auto* manager = popups->addComponent<csPopupController>();

    auto* toastObject = engine.createObject("Toast", layer);
    auto* toast = toastObject->addComponent<csToastMessage>();
    toast->mMessageLabel = Label(engine, toastObject, "Label");
    // The toast is switched off only after its label is wired. The manager holds a direct
    // reference, so it can reach the toast while the object is inactive.
    toastObject->setActive(false);
    manager->mToastMessage = toast;

    // The indicator, like the toast, is a sibling of the Popups object and is not on the manager's
    // stack, so clearing the popups leaves both in place.
    auto* indicatorObject = engine.createObject("Indicator", layer);
    auto* indicator = indicatorObject->addComponent<csPopup_Indicator>();
    indicator->mMessage = Label(engine, indicatorObject, "Message");
    indicatorObject->setActive(false);
    manager->mIndicator = indicator;
    return layer;
}

} // namespace

void csPopupTemplates::RegisterCore(eng::Engine& engine) {
    // TemplatePath is also what the manager's names are resolved with, so "Popup_Choice" is stored
    // as "Prefabs/popup_new/Popup_Choice". The bare name here must equal the one passed when
    // opening.
    engine.registerTemplate(csPopupController::TemplatePath("Popup_Choice"), BuildChoice);
    engine.registerTemplate(csPopupController::TemplatePath("Popup_MessageDefault"), BuildMessageDefault);
    engine.registerTemplate(csPopupController::TemplatePath("Popup_Comment"), BuildComment);
    engine.registerTemplate(csPopupController::TemplatePath("Popup_Get_Reward"), BuildGetReward);
    engine.registerTemplate(csPopupController::TemplatePath("Popup_Get_Reward_List"), BuildGetRewardList);
    engine.registerTemplate(csPopupController::TemplatePath("CheckEventPopupPanel"), BuildCheckEvent);
    engine.registerTemplate(csPopupController::TemplatePath("DontClosePanel"), BuildDontClose);
    // This constant is already a full path, so it does not go through TemplatePath.
    engine.registerTemplate(kPopupLayerTemplate, BuildPopupLayer);
    csPopupStandIn::RegisterTemplates(engine);
}

csPopupController* csPopupTemplates::CreatePopupLayer(eng::Engine& engine, eng::SceneObject* parent) {
    // Lets a layer be created without RegisterCore. Only the layer's own template is added here,
    // so the popups themselves still need RegisterCore before they can be opened.
    if (!engine.hasTemplate(kPopupLayerTemplate))
        engine.registerTemplate(kPopupLayerTemplate, BuildPopupLayer);
    auto* layer = engine.instantiate(kPopupLayerTemplate, parent);
    // The manager sits on the Popups child and not on the layer object, hence the search through
    // the children. The result is null when the layer could not be instantiated, so callers have
    // to check it.
    return layer ? layer->getComponentInChildren<csPopupController>(true) : nullptr;
}
