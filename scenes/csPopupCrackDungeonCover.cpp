/*
 * Builds and runs the panel shown between crack stages. ShowCover fills the labels, plays the
 * animation named by its type and either schedules "CoverEnd" or, with a shop, waits for
 * CloseCover to do so. "CoverEnd" leads into Listener, which hides the panel and tells the crack
 * root to go on. The shop's stock lives here between openings, and the shop screen reports changes
 * back to it.
 */
#include "scenes/csPopupCrackDungeonCover.h"

#include "core/json/JSONObject.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "scenes/csCrackScreens.h"

csPopupCrackDungeonCover::csPopupCrackDungeonCover() {
    // Both ways of ending, the timed one and the button, arrive here, so the hiding and the
    // message to the root exist once.
    bind("CoverEnd", [this] { Listener("StartNextWave"); });
    bind("ButtonActionShowCrackShop", [this] { ButtonActionShowCrackShop(); });
    bind("CloseCover", [this] { CloseCover(); });
}

csPopupCrackDungeonCover* csPopupCrackDungeonCover::Create(eng::Engine& engine, eng::SceneObject* parent) {
    auto* holder = engine.createObject("Popup_CrackCover", parent);
    auto* cover = holder->addComponent<csPopupCrackDungeonCover>();
    auto* panel = engine.createObject("Panel", holder);
    // Only the panel is switched on and off, not the holder that carries this component; IsShowing
    // reads the panel's own flag.
    panel->setActive(false);
    cover->mPanel = panel;
    // Built on the first call and shared by later covers. Each state's name is also its trigger,
    // and each falls back to "Idle" when it has run.
    static const auto clips = [] {
        auto controller = std::make_shared<eng::AnimatorController>();
        controller->addState("Idle", 1, true);
        controller->addState("Start_In", kCoverSeconds, false, "Idle");
        controller->addState("Clear", kCoverSeconds, false, "Idle");
        controller->addAnyTransition("Start_In", "Start_In");
        controller->addAnyTransition("Clear", "Clear");
        controller->addState("Next_Start", kCloseSeconds, false, "Idle");
        controller->addAnyTransition("Next_Start", "Next_Start");
        return std::shared_ptr<const eng::AnimatorController>(controller);
    }();
    cover->mAnimator = panel->addComponent<eng::Animator>();
    cover->mAnimator->setController(clips);
    auto label = [&](const char* name) {
        return engine.createObject(name, panel)->addComponent<eng::Label>();
    };
    cover->mCrackNameLabel = label("CrackName");
    cover->mStageLabel = label("Stage");
    cover->mNextStageLabel = label("NextStage");
    auto* warning = engine.createObject("Warning", panel);
    cover->mWarningObj = warning;
    cover->mWarningLabel = engine.createObject("Text", warning)->addComponent<eng::Label>();
    auto* shop = engine.createObject("Button_Shop", panel);
    shop->addComponent<eng::Button>()->addBinding(cover, "ButtonActionShowCrackShop");
    csTemplateParts::KeyLabel(engine, shop, "Label", "Crack_ShopOpen");
    shop->setActive(false);
    cover->mShopButton = shop;
    auto* next = engine.createObject("Button_Next", panel);
    next->addComponent<eng::Button>()->addBinding(cover, "CloseCover");
    csTemplateParts::KeyLabel(engine, next, "Label", "Crack_Next");
    next->setActive(false);
    cover->mNextButton = next;
    return cover;
}

void csPopupCrackDungeonCover::SetCrackName(const std::string& name) {
    if (auto* label = mCrackNameLabel.get()) label->text = name;
}

void csPopupCrackDungeonCover::ShowCover(const std::string&, const std::string& type, bool showShop,
                                         int warningType, int stage) {
    // The type doubles as the animator trigger, so it has to match a state set up in Create.
    mType = type;
    if (auto* panel = mPanel.get()) panel->setActive(true);
    if (auto* animator = mAnimator.get()) animator->setTrigger(type);
    const bool first = type == "Start_In";
    // After stage 4 with "Clear" the labels read "Stage 4" and "Stage 5"; with "Start_In" both
    // read "Stage 1", whatever stage was passed.
    if (auto* label = mStageLabel.get()) label->text = "Stage " + std::to_string(first ? 1 : stage);
    if (auto* label = mNextStageLabel.get()) label->text = "Stage " + std::to_string(first ? 1 : stage + 1);
    static const char* const kWarnings[] = {"", "Text_1_1909", "Text_1_1910", "Text_1_1911"};
    // The range check also guards the index into kWarnings below; other values hide the warning
    // and empty its text.
    const bool warn = warningType >= 1 && warningType <= 3;
    if (auto* warning = mWarningObj.get()) warning->setActive(warn);
    if (auto* label = mWarningLabel.get()) label->text = warn ? LO::String(kWarnings[warningType]) : "";
    if (auto* shop = mShopButton.get()) shop->setActive(showShop);
    if (auto* next = mNextButton.get()) next->setActive(showShop);
    // Clears the closing flag, without which CloseCover would ignore the press on this new cover.
    mIsAnimating = false;
    // Rolled once per showing, so opening the shop again under the same cover offers the same
    // stock.
    mShopStock = showShop ? csCrackShopRules::RollStock(engine().random()) : Raradivav::JSON::JSONObject();
    // An end still pending from an earlier showing would otherwise hide this one too soon.
    cancelInvoke("CoverEnd");
    // The animation's end event; the shop's cover stays for the shopping until it is closed.
    if (!showShop) invoke("CoverEnd", kCoverSeconds);
}

void csPopupCrackDungeonCover::Listener(const std::string& tag, const csInfoMap* info,
                                        eng::SceneObject* transform) {
    if (tag != "StartNextWave") return;
    mIsAnimating = false;
    // Hidden before the root hears the tag, so a cover shown again during that call is not
    // switched off afterwards.
    if (auto* panel = mPanel.get()) panel->setActive(false);
    if (auto* root = mCrackController.get()) root->Listener(tag, info, transform);
}

void csPopupCrackDungeonCover::ButtonActionShowCrackShop() {
    auto* root = mCrackController.get();
    auto* popups = root ? root->mPopupController.get() : nullptr;
    if (!popups) return;
    auto* screen = dynamic_cast<csPopupCrackShop*>(popups->ShowPopupCrackDungeonShop(mShopStock));
    if (!screen) return;
    eng::Ref<csPopupCrackDungeonCover> self(this);
    // The stock is copied back on each change, so what was bought is still marked when the shop is
    // reopened. The reference is tested first, as the cover may be gone by then.
    screen->mOnStockChanged = [self](const Raradivav::JSON::JSONObject& stock) {
        if (auto* cover = self.get()) cover->mShopStock = stock.Copy();
    };
}

void csPopupCrackDungeonCover::CloseCover() {
    // A second press during the closing animation is dropped; it would restart the half second.
    if (mIsAnimating) return;
    mIsAnimating = true;
    if (auto* animator = mAnimator.get()) animator->setTrigger("Next_Start");
    // Replaces a pending end with the shorter one, so the root hears "StartNextWave" once.
    cancelInvoke("CoverEnd");
    invoke("CoverEnd", kCloseSeconds);
}

bool csPopupCrackDungeonCover::IsShowing() const {
    auto* panel = mPanel.get();
    return panel && panel->activeSelf();
}
