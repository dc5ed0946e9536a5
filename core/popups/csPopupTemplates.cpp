#include "core/popups/csPopupTemplates.h"

#include <string>

#include "core/popups/csCheckEventPopup.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csPopup_Comment.h"
#include "core/popups/csPopup_Get_Reward.h"
#include "core/popups/csPopup_Get_Reward_List.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/popups/csPopup_MessageDefault.h"
#include "core/popups/csPopupStandIn.h"
#include "core/popups/csRewardRow.h"
#include "core/text/csSimpleStringConverter.h"
#include "core/popups/csToastMessage.h"
#include "core/popups/csUIProgressSliceType.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"

namespace {

using eng::Engine;
using eng::SceneObject;

std::string PopupPath(const char* name) {
    return std::string("Prefabs/") + csPopupController::kTemplateFolder + "/" + name;
}

/// A popup root that fills the manager's area.
SceneObject* PopupRoot(Engine& engine, SceneObject* parent, const char* name) {
    auto* root = engine.createObject(name, parent);
    auto* rect = root->addComponent<eng::UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    return root;
}

eng::Label* AddLabel(Engine& engine, SceneObject* parent, const char* name, const std::string& text = {}) {
    return engine.createObject(name, parent)->addComponent<eng::Label>(text);
}

/// A label that shows a text key's text.
eng::Label* AddKeyLabel(Engine& engine, SceneObject* parent, const char* name, const std::string& key) {
    auto* object = engine.createObject(name, parent);
    auto* label = object->addComponent<eng::Label>();
    object->addComponent<csSimpleStringConverter>(key);
    return label;
}

eng::Button* AddButton(Engine& engine, SceneObject* parent, const char* name, eng::Component* target,
                       const std::string& method) {
    auto* button = engine.createObject(name, parent)->addComponent<eng::Button>();
    button->addBinding(target, method);
    return button;
}

eng::Image* AddImage(Engine& engine, SceneObject* parent, const char* name) {
    return engine.createObject(name, parent)->addComponent<eng::Image>();
}

SceneObject* BuildChoice(Engine& engine, SceneObject* parent) {
    auto* root = PopupRoot(engine, parent, "Popup_Choice");
    auto* popup = root->addComponent<csPopup_Choice>();
    popup->mMessageText = AddLabel(engine, root, "Message");
    auto* yes = engine.createObject("Button_Yes", root);
    yes->addComponent<eng::Button>()->addBinding(popup, "ButtonActionResult", "true");
    popup->mPositiveText = AddKeyLabel(engine, yes, "Label", "Text_1_60");
    auto* no = engine.createObject("Button_No", root);
    no->addComponent<eng::Button>()->addBinding(popup, "ButtonActionResult", "false");
    popup->mNegativeText = AddKeyLabel(engine, no, "Label", "Text_1_61");
    return root;
}

SceneObject* BuildMessageDefault(Engine& engine, SceneObject* parent) {
    auto* root = PopupRoot(engine, parent, "Popup_MessageDefault");
    auto* popup = root->addComponent<csPopup_MessageDefault>();
    popup->mMessageText = AddLabel(engine, root, "Message");
    auto* ok = AddButton(engine, root, "Button_OK", popup, "CloseObject");
    AddKeyLabel(engine, ok->gameObject(), "Label", "Popup_OK");
    return root;
}

SceneObject* BuildComment(Engine& engine, SceneObject* parent) {
    auto* root = PopupRoot(engine, parent, "Popup_Comment");
    auto* popup = root->addComponent<csPopup_Comment>();
    AddKeyLabel(engine, root, "Message", "Popup_Review_Message");
    auto* yes = AddButton(engine, root, "Button_Yes", popup, "ButtonActionYes");
    AddKeyLabel(engine, yes->gameObject(), "Label", "Text_1_60");
    auto* no = AddButton(engine, root, "Button_No", popup, "ButtonActionNo");
    AddKeyLabel(engine, no->gameObject(), "Label", "Text_1_61");
    return root;
}

SceneObject* BuildGetReward(Engine& engine, SceneObject* parent) {
    auto* root = PopupRoot(engine, parent, "Popup_Get_Reward");
    auto* popup = root->addComponent<csPopup_Get_Reward>();
    auto* hero = engine.createObject("Hero", root);
    hero->setActive(false);
    popup->mHeroObj = hero;
    popup->mHeroSprite = AddImage(engine, hero, "HeroSprite");
    popup->mHeroClassLabel = AddLabel(engine, hero, "ClassLabel");
    auto* item = engine.createObject("Item", root);
    item->setActive(false);
    popup->mItemObj = item;
    popup->mItemSprite = AddImage(engine, item, "ItemSprite");
    popup->mItemTypeSprite = AddImage(engine, item, "TypeSprite");
    popup->mItemValueLabel = AddLabel(engine, item, "ValueLabel");
    auto* chest = engine.createObject("Chest", root);
    chest->setActive(false);
    popup->mChestObj = chest;
    popup->mTopSprite = AddImage(engine, chest, "Top");
    popup->mBottomSprite = AddImage(engine, chest, "Bottom");
    popup->mGetItemNameLabel = AddLabel(engine, root, "NameLabel");
    auto* close = AddButton(engine, root, "Button_Close", popup, "ButtonActionClose");
    AddKeyLabel(engine, close->gameObject(), "Label", "Popup_OK");
    return root;
}

SceneObject* BuildGetRewardList(Engine& engine, SceneObject* parent) {
    auto* root = PopupRoot(engine, parent, "Popup_Get_Reward_List");
    auto* popup = root->addComponent<csPopup_Get_Reward_List>();
    popup->mRewardBaseObject = csRewardRow::Build(engine, root);
    popup->mRewardBaseBuilder = csRewardRow::Build;
    popup->mRewardsParents = engine.createObject("Rewards", root);
    popup->mTimerText = AddLabel(engine, root, "TimerText");
    auto* bar = engine.createObject("TimerBar", root);
    auto* progress = bar->addComponent<csUIProgressSliceType>();
    auto* fill = engine.createObject("Bar", bar)->addComponent<eng::UiRect>();
    fill->sizeDelta = {300, 12};
    progress->mCurrentImageRect = fill;
    progress->mWidthValue = 300;
    popup->mTimerProgress = progress;
    return root;
}

SceneObject* BuildCheckEvent(Engine& engine, SceneObject* parent) {
    auto* root = PopupRoot(engine, parent, "CheckEventPopupPanel");
    auto* popup = root->addComponent<csCheckEventPopup>();
    auto* close = AddButton(engine, root, "Button_Close", popup, "CloseObject");
    AddKeyLabel(engine, close->gameObject(), "Label", "Popup_OK");
    return root;
}

SceneObject* BuildDontClose(Engine& engine, SceneObject* parent) {
    auto* root = PopupRoot(engine, parent, "DontClosePanel");
    root->addComponent<csPopupBase>();
    return root;
}

SceneObject* BuildPopupLayer(Engine& engine, SceneObject* parent) {
    auto* layer = engine.createObject("Canvas_Popup", parent);
    layer->addComponent<eng::Canvas>()->sortingOrder = 100;
    // Popups are made under the manager's object; the toast and the indicator come after it so
    // that they draw above every popup.
    auto* popups = engine.createObject("Popups", layer);
    auto* rect = popups->addComponent<eng::UiRect>();
    rect->anchorMin = {0, 0};
    rect->anchorMax = {1, 1};
    auto* manager = popups->addComponent<csPopupController>();

    auto* toastObject = engine.createObject("Toast", layer);
    auto* toast = toastObject->addComponent<csToastMessage>();
    toast->mMessageLabel = AddLabel(engine, toastObject, "Label");
    toastObject->setActive(false);
    manager->mToastMessage = toast;

    auto* indicatorObject = engine.createObject("Indicator", layer);
    auto* indicator = indicatorObject->addComponent<csPopup_Indicator>();
    indicator->mMessage = AddLabel(engine, indicatorObject, "Message");
    indicatorObject->setActive(false);
    manager->mIndicator = indicator;
    return layer;
}

} // namespace

void csPopupTemplates::RegisterCore(eng::Engine& engine) {
    engine.registerTemplate(PopupPath("Popup_Choice"), BuildChoice);
    engine.registerTemplate(PopupPath("Popup_MessageDefault"), BuildMessageDefault);
    engine.registerTemplate(PopupPath("Popup_Comment"), BuildComment);
    engine.registerTemplate(PopupPath("Popup_Get_Reward"), BuildGetReward);
    engine.registerTemplate(PopupPath("Popup_Get_Reward_List"), BuildGetRewardList);
    engine.registerTemplate(PopupPath("CheckEventPopupPanel"), BuildCheckEvent);
    engine.registerTemplate(PopupPath("DontClosePanel"), BuildDontClose);
    engine.registerTemplate(kPopupLayerTemplate, BuildPopupLayer);
    csPopupStandIn::RegisterTemplates(engine);
}

csPopupController* csPopupTemplates::CreatePopupLayer(eng::Engine& engine, eng::SceneObject* parent) {
    if (!engine.hasTemplate(kPopupLayerTemplate))
        engine.registerTemplate(kPopupLayerTemplate, BuildPopupLayer);
    auto* layer = engine.instantiate(kPopupLayerTemplate, parent);
    return layer ? layer->getComponentInChildren<csPopupController>(true) : nullptr;
}
