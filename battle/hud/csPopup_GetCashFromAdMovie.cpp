/*
 * Shows an offer with its texts and icon and passes the player's yes or no to the listener that
 * came with the arguments. Both buttons run through `ButtonActionResult`, which closes the popup
 * before it answers. The labels and the icon are optional: each is filled only if its reference is
 * set.
 */
#include "battle/hud/csPopup_GetCashFromAdMovie.h"

#include "core/assets/csSpriteRESManager.h"
#include "engine/Engine.h"

csPopup_GetCashFromAdMovie::csPopup_GetCashFromAdMovie() {
    bind("ButtonActionYes", [this] { ButtonActionResult(true); });
    bind("ButtonActionNo", [this] { ButtonActionResult(false); });
}

void csPopup_GetCashFromAdMovie::ShowPopup(csPopupController* popups, const csAdOfferArgs& args) {
    mListener = args.listener;
    csPopupBase::ShowPopup(popups);
    if (auto* label = mTitleLabel.get()) label->text = args.title;
    if (auto* label = mItemTypeLabel.get()) label->text = args.typeMsg;
    if (auto* icon = mItemTypeSprite.get()) {
        // A sprite name the manager cannot find is replaced by the empty text, so the icon never
        // keeps an unknown name or the one from an earlier offer.
        const bool known = csSpriteRESManager::GetInstance()->GetSprite(args.typeSprite) != nullptr;
        icon->sprite = known ? args.typeSprite : std::string();
    }
    if (auto* label = mGetItemValueLabel.get()) label->text = args.value;
    if (auto* label = mCountLabel.get()) label->text = args.count;
}

void csPopup_GetCashFromAdMovie::ButtonActionResult(bool answer) {
    // The copy keeps the callback usable whatever closing does to the popup's own member. Since
    // the answer comes after `CloseObject`, the listener runs with this popup already told to
    // close; an empty listener is skipped.
    auto listener = mListener;
    CloseObject();
    if (listener) listener(answer);
}

void csPopup_GetCashFromAdMovie::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate("Prefabs/popup_new/Popup_GetCashFromAdMovie", [](eng::Engine& e,
                                                                             eng::SceneObject* parent) {
        auto* root = e.createObject("Popup_GetCashFromAdMovie", parent);
        auto* popup = root->addComponent<csPopup_GetCashFromAdMovie>();
        popup->mTitleLabel = e.createObject("Title", root)->addComponent<eng::Label>();
        popup->mItemTypeLabel = e.createObject("Type", root)->addComponent<eng::Label>();
        popup->mItemTypeSprite = e.createObject("Icon", root)->addComponent<eng::Image>();
        popup->mGetItemValueLabel = e.createObject("Value", root)->addComponent<eng::Label>();
        auto* yes = e.createObject("Button_Yes", root);
        yes->addComponent<eng::Button>()->addBinding(popup, "ButtonActionYes");
        // The count is a child of the yes button, not of the root, so it moves and hides together
        // with that button.
        popup->mCountLabel = e.createObject("Count", yes)->addComponent<eng::Label>();
        e.createObject("Button_No", root)->addComponent<eng::Button>()->addBinding(popup, "ButtonActionNo");
        return root;
    });
}
