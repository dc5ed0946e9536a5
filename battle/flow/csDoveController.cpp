/*
 * Builds a dove, beats its wings, moves it and turns a tap into a popup. BuildDove wires one
 * object: the looping clip calls MoveAnimation by name, the button calls ButtonActionDove, and
 * update moves the dove while mIsPlay is set. It leaves mIsPlay, mDoveState, mMoveString and
 * mMainController at their defaults, so they have to be filled in before the dove flies, shows
 * proper frames or opens a popup.
 */
#include "battle/flow/csDoveController.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "battle/flow/csMainGameController.h"
#include "core/assets/csSpriteRESManager.h"
#include "core/popups/csPopupController.h"
#include "engine/Animator.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

constexpr float kWingBeatSeconds = 0.1f;

std::shared_ptr<const eng::AnimatorController> WingClip() {
    // Built on the first call and then shared by all doves.
    static const auto clip = [] {
        auto c = std::make_shared<eng::AnimatorController>();
        c->addState("Fly", kWingBeatSeconds, true).call(kWingBeatSeconds, "MoveAnimation");
        return std::shared_ptr<const eng::AnimatorController>(c);
    }();
    return clip;
}

eng::SceneObject* BuildDove(eng::Engine& engine, eng::SceneObject* parent) {
    auto* root = engine.createObject(csDoveController::kTemplateName, parent);
    auto* dove = root->addComponent<csDoveController>();
    auto* frames = root->addComponent<csDoveAnimation>();
    frames->mSpriteRenderer = root->addComponent<eng::Image>();
    dove->mAnimation = frames;
    root->addComponent<eng::Animator>()->setController(WingClip());
    root->addComponent<eng::Button>()->addBinding(dove, "ButtonActionDove");
    return root;
}

} // namespace

csDoveAnimation::csDoveAnimation() {
    bind("MoveAnimation", [this] { MoveAnimation(); });
}

void csDoveAnimation::ShowFrame(int index) {
    char frame[8];
    std::snprintf(frame, sizeof frame, "%02d", index);
    const std::string name = mMoveString + frame;
    auto sprite = csSpriteRESManager::GetInstance()->GetSprite_Resource(kSpriteFolder + name);
    // Without a loaded sprite the image gets the requested frame name itself.
    if (auto* image = mSpriteRenderer.get()) image->sprite = sprite ? sprite->name : name;
}

void csDoveAnimation::MoveAnimation() {
    mMoveIndex = mMoveIndex == 4 ? 0 : mMoveIndex + 1;
    ShowFrame(mMoveIndex);
}

csDoveController::csDoveController() {
    bind("ButtonActionDove", [this] { ButtonActionDove(); });
}

void csDoveController::RegisterTemplate(eng::Engine& engine) {
    const std::string path = "Prefabs/" + kTemplateFolder + "/" + kTemplateName;
    if (!engine.hasTemplate(path)) engine.registerTemplate(path, BuildDove);
}

void csDoveController::update() {
    if (mIsPlay) MoveToRandom();
}

void csDoveController::MoveToRandom() {
    auto* dove = gameObject();
    const eng::Vec3 target = mMoveRandomPos;
    // Compares the squared length, so a target within 0.00001 of the origin counts as none. A
    // drawn target has y 0.433 and can't be mistaken for that.
    if (target.x * target.x + target.y * target.y + target.z * target.z < 1e-10f)
        mMoveRandomPos = {engine().random().range(-kBandHalfWidth, kBandHalfWidth), kHeight, 0};
    const eng::Vec3 at = dove->position();
    dove->setLocalScale(mMoveRandomPos.x > at.x ? eng::Vec3{1, 1, 1} : eng::Vec3{-1, 1, 1});

    const float step = kSpeed * engine().time().deltaTime;
    const float dx = mMoveRandomPos.x - at.x;
    const float dy = mMoveRandomPos.y - at.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    eng::Vec3 next{mMoveRandomPos.x, mMoveRandomPos.y, 0};
    // When the step reaches the target or passes it, the dove lands exactly on it instead of
    // swinging back and forth. At 0.02 s a frame the step is 0.002. The distance > 0 test also
    // guards the division.
    if (distance > step && distance > 0) next = {at.x + dx / distance * step, at.y + dy / distance * step, 0};
    dove->setPosition(next);

    const float leftX = mMoveRandomPos.x - next.x;
    const float leftY = mMoveRandomPos.y - next.y;
    // Clearing the target makes the next call draw a new one.
    if (std::sqrt(leftX * leftX + leftY * leftY) < kArrived) mMoveRandomPos = {};
}

void csDoveController::ButtonActionDove() {
    auto* scene = mMainController.get();
    auto* popups = scene ? scene->mPopupController.get() : nullptr;
    if (popups && mDoveState == "White")
        popups->QuestScrollPopupCreate();
    else if (popups && mDoveState == "Black")
        popups->ShowPopup_Newdeal();
    // The dove goes whether or not a popup opened, also when the scene or its popup controller is
    // missing.
    engine().destroy(gameObject());
}

std::string csDoveController::GetAfterTime(const std::string& seconds) const {
    // Text that is no number reads as 0, and an infinite or NaN value is replaced by 0; both give
    // the present time. "90" at 23:59:00 gives 00:00:30 of the next day.
    const double add = std::strtod(seconds.c_str(), nullptr);
    const eng::DateTime at = engine().device().localNow().plusSeconds(std::isfinite(add) ? add : 0);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", at.year, at.month, at.day, at.hour,
                  at.minute, at.second);
    return text;
}
