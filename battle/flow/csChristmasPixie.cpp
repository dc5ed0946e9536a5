/*
 * Moves a pixie across the field and turns a tap on it into a chest. Each frame, update looks for
 * a tap first and then takes one step; a tap clears mIsMoveState, which stops both. From there the
 * "Sup" clip drives the rest: its events come back through Listener as tags, first to make the
 * chest, then to remove the pixie.
 */
#include "battle/flow/csChristmasPixie.h"

#include <cmath>
#include <memory>

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csChestButtonSetting.h"
#include "core/assets/csGameObjectManager.h"
#include "core/popups/csPopupController.h"
#include "core/screen/csAnimationReceiver.h"
#include "core/text/LO.h"
#include "engine/Animator.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/playerdata/csCashItemInfoManager.h"

namespace {

// Nearer the origin than this reads as "no point".
constexpr float kZeroVectorSq = 9.9999994e-11f;

// MoveToRandom uses the zero vector as the mark for having no target. The height counts as well,
// so a target at x 0 and the flight height of 0.45 is still a real one.
bool IsZero(eng::Vec3 v) {
    return v.x * v.x + v.y * v.y + v.z * v.z < kZeroVectorSq;
}

} // namespace

void csChristmasPixie::update() {
    if (!mIsMoveState) return;
    TapTest();
    MoveToRandom();
}

void csChristmasPixie::TapTest() {
    auto* root = csBattleSceneController::GetBattleSceneController();
    auto* popups = root ? root->mPopupController.get() : nullptr;
    // A tap meant for an open popup must not reach the pixie behind it.
    if (popups && popups->IsShowingPopup()) return;
    auto& input = engine().input();
    if (!input.pointerDown()) return;
    auto* camera = eng::Camera::main(engine());
    if (!camera) return;
    const eng::Vec2 screen = input.pointerPosition();
    const eng::Vec3 p = camera->screenToWorldPoint({screen.x, screen.y, 0});
    // The search goes through the colliders under the point, so another one lying over the pixie
    // does not hide it.
    for (auto* collider : engine().physics().overlapPointAll({p.x, p.y}))
        if (collider->gameObject() == gameObject()) {
            mIsMoveState = false;
            if (auto* animator = mAnimator.get()) animator->setTrigger("Sup");
            return;
        }
}

// Heads for a target x between -1.4 and 1.4 at 0.1 units a second, so the way from 0 to 1.4 takes
// 14 s. Within 0.01 of the target the mark is set back to zero, and the next step draws a new one.
void csChristmasPixie::MoveToRandom() {
    if (!mIsMoveState) return;
    auto* self = gameObject();
    const eng::Vec3 here = self->position();
    if (IsZero(mMoveRandomPos)) mMoveRandomPos = {engine().random().range(-1.4f, 1.4f), here.y, 0};
    const bool right = mMoveRandomPos.x > here.x;
    mDirection = right;
    mCurrentDir = right;
    const eng::Vec3 turn = self->localEulerAngles();
    self->setLocalEulerAngles({turn.x, right ? 0.0f : 180.0f, turn.z});
    const float step = 0.1f * engine().time().deltaTime;
    const float dx = mMoveRandomPos.x - here.x, dy = mMoveRandomPos.y - here.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A target no further than one step is taken as it is, which stops overshooting and also
    // avoids dividing by a length of 0.
    eng::Vec3 to = length <= step ? mMoveRandomPos
                                  : eng::Vec3{here.x + dx / length * step, here.y + dy / length * step, 0};
    to.z = 0;
    self->setPosition(to);
    const float rx = mMoveRandomPos.x - to.x, ry = mMoveRandomPos.y - to.y;
    if (std::sqrt(rx * rx + ry * ry) < 0.01f) mMoveRandomPos = {};
}

void csChristmasPixie::Listener(const std::string& tag, const csInfoMap* info, eng::SceneObject* transform) {
    csEventReceiver::Listener(tag, info, transform);
    if (tag == "Create_Box")
        CreateBox();
    else if (tag == "PrefabDestroy")
        engine().destroy(gameObject());
}

void csChristmasPixie::CreateBox() {
    auto* root = csBattleSceneController::GetBattleSceneController();
    auto* layer = root ? root->mIngameUiTransform.get() : nullptr;
    auto* chest = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
        csChestButtonSetting::kTemplateName, layer, csChestButtonSetting::kTemplateFolder);
    if (chest) {
        // The local values are reset under the UI layer first; then only the world x is taken from
        // the pixie, so the chest keeps the layer's height.
        chest->setLocalScale({1, 1, 1});
        chest->setLocalPosition({0, 0, 0});
        eng::Vec3 at = chest->position();
        at.x = gameObject()->position().x;
        chest->setPosition(at);
        if (auto* setting = chest->getComponent<csChestButtonSetting>())
            setting->SettingImage("Christmas", 11, LO::String("Text_1_1142"));
    }
    csCashItemInfoManager::GetInstance()->AddItemCount("Event_XMas_FairyQuestCount", BigAmount(1));
}

void csChristmasPixie::RegisterTemplate(eng::Engine& engine) {
    if (engine.hasTemplate(kTemplatePath)) return;
    engine.registerTemplate(kTemplatePath, [](eng::Engine& e, eng::SceneObject* parent) {
        static const auto clips = [] {
            eng::AnimatorController c;
            c.addState("Fly", 1, true);
            // The clip runs 0.05 s past its last event, so that the removal at 1.0 s still falls
            // inside it. The chest event at 0.5 s has to come first, as CreateBox reads the
            // pixie's position.
            c.addState("Sup", kSupSeconds + 0.05f)
                .callText(kSupBoxSeconds, "AnimationEventTypeKey", "Create_Box")
                .callText(kSupSeconds, "AnimationEventTypeKey", "PrefabDestroy");
            c.addAnyTransition("Sup", "Sup");
            return std::make_shared<const eng::AnimatorController>(std::move(c));
        }();
        auto* root = e.createObject("ChristmasPixie", parent);
        root->addComponent<eng::Image>("ChristmasPixie");
        auto* touch = root->addComponent<eng::BoxCollider2D>();
        touch->isTrigger = true;
        touch->size = {kTouchSize, kTouchSize};
        auto* pixie = root->addComponent<csChristmasPixie>();
        root->addComponent<csAnimationReceiver>()->mListener = pixie;
        auto* animator = root->addComponent<eng::Animator>();
        animator->setController(clips);
        pixie->mAnimator = animator;
        return root;
    });
}

csChristmasPixie* csChristmasPixie::Create(eng::Engine& engine) {
    RegisterTemplate(engine);
    auto* object = engine.instantiate(kTemplatePath);
    if (!object) return nullptr;
    object->setPosition({0, kFlightY, 0});
    return object->getComponent<csChristmasPixie>();
}
