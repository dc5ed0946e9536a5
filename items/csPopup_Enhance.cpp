/*
 * Plays the level-up animation and then its outcome, driven by tags the clips raise. ShowPopup
 * starts "Enchance", whose tag "EnhantEnd" makes Listener play success or failure, and the
 * "TapToNext" tag of either clip sets mIsNext. Until then the close button only speeds the
 * animation up; afterwards it closes the popup and calls the opener's listener.
 */
#include "items/csPopup_Enhance.h"

#include <memory>

#include "core/assets/csBGMManager.h"
#include "core/popups/csTemplateParts.h"
#include "engine/Animator.h"
#include "engine/Engine.h"

csPopup_Enhance::csPopup_Enhance() {
    bind("ButtonActionClose", [this] { ButtonActionClose(); });
}

void csPopup_Enhance::ShowPopup(csPopupController* popups, const csEnhanceArgs& args) {
    // Success arrives as text, and only the exact "True" counts; anything else plays the failure.
    ShowPopup(popups, args.listener, args.sprite, args.level, args.success == "True");
}

void csPopup_Enhance::ShowPopup(csPopupController* popups, const csMulticast<>& listener,
                                const std::string& sprite, const std::string& level, bool success) {
    csPopupBase::ShowPopup(popups);
    mListener = listener;
    mSuccess = success;
    // The icon and its glow are separate images that share one sprite.
    for (auto& image : mItemSprite)
        if (auto* target = image.get()) target->sprite = sprite;
    if (auto* label = mLevelLabel.get()) label->text = "+" + level;
    if (auto* animator = mAnimator.get()) animator->setTrigger("Enchance");
    mIsShowedObject = true;
}

void csPopup_Enhance::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "EnhantEnd") {
        if (mSuccess) csBGMManager::PlayEffect("Sound_0_09_level_up");
        if (auto* animator = mAnimator.get()) animator->setTrigger(mSuccess ? "Success" : "Fail");
    } else if (tag == "TapToNext") {
        mIsNext = true;
    }
}

void csPopup_Enhance::ButtonActionClose() {
    if (!mIsNext) {
        // At triple speed the tag at 1.0 s of the level-up comes after about a third of a second.
        // The tap itself is not remembered, so another is needed to close.
        if (auto* animator = mAnimator.get()) animator->speed = 3;
        return;
    }
    // Copied before closing, so that the call no longer depends on this popup's members.
    const csMulticast<> listener = mListener;
    CloseObject();
    if (listener) listener();
}

void csPopup_Enhance::CustomOnEnable() {
    // Coming back after the result was started goes straight to success or failure, so "TapToNext"
    // can still be reached. On an enable before ShowPopup the flag is false and nothing plays.
    if (mIsShowedObject) Listener("EnhantEnd");
}

void csPopup_Enhance::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate("Prefabs/popup_new/Popup_Enhance", [](eng::Engine& e, eng::SceneObject* parent) {
        using namespace csTemplateParts;
        auto* root = FillRoot(e, parent, "Popup_Enhance");
        auto* popup = root->addComponent<csPopup_Enhance>();
        auto* effect = e.createObject("Effect", root);
        auto clips = std::make_shared<eng::AnimatorController>();
        clips->addState("Idle", 1, true);
        // The tag names must match those Listener compares with, and the trigger names below those
        // passed to setTrigger.
        clips->addState("Enchance", 1.2f, false, "Idle").tag(1.0f, "EnhantEnd");
        clips->addState("Success", 1.0f, false, "Idle").tag(0.6f, "TapToNext");
        clips->addState("Fail", 1.0f, false, "Idle").tag(0.6f, "TapToNext");
        clips->addAnyTransition("Enchance", "Enchance");
        clips->addAnyTransition("Success", "Success");
        clips->addAnyTransition("Fail", "Fail");
        auto* animator = effect->addComponent<eng::Animator>();
        animator->setController(std::shared_ptr<const eng::AnimatorController>(clips));
        // A checked reference, so a tag raised after the popup is gone is dropped.
        eng::Ref<csPopup_Enhance> self(popup, popup->liveness());
        animator->setTagListener([self](const std::string& tag) {
            if (auto* screen = self.get()) screen->Listener(tag);
        });
        popup->mAnimator = animator;
        popup->mItemSprite.push_back(Image(e, effect, "Icon"));
        popup->mItemSprite.push_back(Image(e, effect, "IconGlow"));
        popup->mLevelLabel = Label(e, effect, "Level");
        Button(e, root, "Button_Close", popup, "ButtonActionClose");
        return root;
    });
}
