/*
 * Builds the tutorial's object trees in code: the guide with its talk box, advice panel and
 * pointer, the staged practice fight, and a simple chest. Registration hands the builders to the
 * engine under path names, and each builder returns the root it made under the given parent.
 * Buttons and animation clips reach components through handler names given as text, while
 * components reach their parts through references filled in here, so a renamed handler or a
 * skipped reference breaks the link without a compile error. The fight runs on timed animator
 * states that call those handlers.
 */
#include "scenes/csTutorialTemplates.h"

#include <memory>

#include "engine/Animator.h"
#include "engine/Engine.h"
#include "scenes/csGuideAnimationReceiver.h"
#include "scenes/csTutoAdvice.h"
#include "scenes/csTutoArrowFollowTarget.h"
#include "scenes/csTutorialAnimationController.h"
#include "scenes/csTutorialController.h"

namespace {

using eng::Engine;
using eng::SceneObject;

// The practice battle's staged parts, in seconds.
const float kHeroEntrySeconds = 1.0f;
// Serves both as the length of a part and as the time of its end call, so changing it moves the
// two together.
const float kPartSeconds = 1.0f;
// The practice hero stands left of the middle; the aura flies from just before it.
const float kPracticeHeroX = -1.0f;
const float kPracticeEnemyX = 1.4f;

// Returns the new rectangle so that the caller can set its anchors or position in the same
// statement.
eng::UiRect* Box(SceneObject* object, eng::Vec2 size) {
    auto* rect = object->addComponent<eng::UiRect>();
    rect->sizeDelta = size;
    return rect;
}

// For parts that must stay unseen until a step switches them on; children can still be added while
// the object is off.
SceneObject* Hidden(Engine& engine, SceneObject* parent, const char* name) {
    auto* object = engine.createObject(name, parent);
    object->setActive(false);
    return object;
}

SceneObject* BuildGuide(Engine& engine, SceneObject* parent) {
    auto* root = engine.createObject("Popup_Tuto_Npc", parent);
    // A size of zero with anchors in opposite corners makes the guide span its whole parent,
    // whatever the screen size.
    auto* full = Box(root, {0, 0});
    full->anchorMin = {0, 0};
    full->anchorMax = {1, 1};
    // Added before the children because the buttons and references below need the guide to point
    // at.
    auto* guide = root->addComponent<csTutorialController>();
    // The dim cover comes first: the practice chest is put just above it, the rest of the guide
    // and the lifted copies above that.
    auto* dim = engine.createObject("DimCover", root);
    auto* dimRect = Box(dim, {0, 0});
    dimRect->anchorMin = {0, 0};
    dimRect->anchorMax = {1, 1};
    dim->addComponent<eng::Image>("Tuto_Dim")->color = {0, 0, 0, 0.6f};

    auto* talk = Hidden(engine, root, "TalkBox");
    Box(talk, {1000, 200})->anchoredPosition = {0, -240};
    // The talk box is itself the button, so a tap anywhere in its area advances the lines.
    talk->addComponent<eng::Button>()->addBinding(guide, "ButtonActionEnter");
    guide->mBaseObj = talk;
    // The girl is left active and appears together with the talk box; the other figure starts off,
    // so the two do not overlap at first.
    guide->mNpcImageBase_TutorialGirl = engine.createObject("Npc_TutorialGirl", talk);
    guide->mNpcImageBase_TutorialGirl->addComponent<eng::Image>("Tuto_Npc_Girl");
    guide->mNpcImageBase_Ria = Hidden(engine, talk, "Npc_Ria");
    guide->mNpcImageBase_Ria->addComponent<eng::Image>("Tuto_Npc_Ria");
    guide->mMentLabel = engine.createObject("Ment", talk)->addComponent<eng::Label>();

    auto* advice = Hidden(engine, root, "Advice");
    Box(advice, {800, 500});
    auto* adviceButton = engine.createObject("Button_Advice", advice);
    Box(adviceButton, {240, 80})->anchoredPosition = {0, -180};
    auto* tip = adviceButton->addComponent<csTutoAdvice>();
    // The advice button calls the tip component, not the guide; the guide is only the tip's
    // listener.
    tip->mListener = guide;
    adviceButton->addComponent<eng::Button>()->addBinding(tip, "ButtonAction");
    guide->mAdviceObj = advice;

    // Created after the talk box and the advice panel so that lifted copies lie above them; the
    // arrow follows last and so lies above the copies.
    guide->mTempButtonBase = engine.createObject("TempButtonBase", root);
    auto* arrow = Hidden(engine, root, "GuideArrow");
    Box(arrow, {100, 100});
    arrow->addComponent<eng::Image>("Tuto_Arrow");
    guide->mGuideArrowFollower = arrow->addComponent<csTutoArrowFollowTarget>();
    guide->mGuideArrow = arrow;
    return root;
}

/// The practice fight's figures as its clips bring them in: the first two enemies come with the
/// monsters' part.
class PracticeStage : public eng::Component {
public:
    eng::Ref<SceneObject> mEnemy_1;
    eng::Ref<SceneObject> mEnemy_2;

    // The third enemy is not handled here and stays hidden when this call comes. An unset
    // reference is skipped.
    PracticeStage() {
        bind("EnemyIn", [this] {
            for (auto* enemy : {mEnemy_1.get(), mEnemy_2.get()})
                if (enemy) enemy->setActive(true);
        });
    }
};

// Built on the first call and shared by later practice battles; it is const, so one battle cannot
// change the clips of another. A part plays once and then passes to its own idle state. For
// "Monster", "EnemyIn" comes at 0 s, "EnemyAnimationEnd" at 1 s, and "MonsterIdle" holds until the
// next trigger.
std::shared_ptr<const eng::AnimatorController> PracticeClips() {
    static const auto clips = [] {
        auto controller = std::make_shared<eng::AnimatorController>();
        controller->addState("HeroIn", kHeroEntrySeconds, false, "HeroIdle")
            .call(kHeroEntrySeconds, "HeroAnimationEnd");
        controller->addState("HeroIdle", kPartSeconds, true);
        controller->addState("Move", kPartSeconds, false, "MoveIdle").call(kPartSeconds, "MoveAnimationEnd");
        controller->addState("MoveIdle", kPartSeconds, true);
        controller->addState("Monster", kPartSeconds, false, "MonsterIdle")
            .call(0, "EnemyIn")
            .call(kPartSeconds, "EnemyAnimationEnd");
        controller->addState("MonsterIdle", kPartSeconds, true);
        controller->addState("Attack", kPartSeconds, false, "AttackIdle")
            .call(kPartSeconds, "AttackAnimationEnd");
        controller->addState("AttackIdle", kPartSeconds, true);
        controller->addState("Skill", kPartSeconds, false, "SkillIdle")
            .call(kPartSeconds, "SkillAnimationEnd");
        controller->addState("SkillIdle", kPartSeconds, true);
        // A trigger has the same name as its state and works from whichever state is current, so a
        // part need not wait for a certain idle. "HeroIn" has no trigger and is not replayed this
        // way.
        for (const char* trigger : {"Move", "Monster", "Attack", "Skill"})
            controller->addAnyTransition(trigger, trigger);
        return std::shared_ptr<const eng::AnimatorController>(controller);
    }();
    return clips;
}

SceneObject* BuildPracticeBattle(Engine& engine, SceneObject* parent) {
    auto* root = engine.createObject("Popup_Tuto_Battle", parent);
    auto* practice = root->addComponent<csTutorialAnimationController>();
    auto* relay = root->addComponent<csGuideAnimationReceiver>();
    relay->mListener = practice;
    auto* hero = engine.createObject("Hero", root);
    hero->setLocalPosition({kPracticeHeroX, 0, 0});
    hero->addComponent<eng::Image>("Tuto_Hero");
    practice->mHeroObj = hero;
    const char* const names[] = {"Enemy_1", "Enemy_2", "Enemy_3"};
    // Pointers to the three references let one loop create and store the enemies, which stand at x
    // 1.4, 1.6 and 1.8.
    eng::Ref<SceneObject>* enemies[] = {&practice->mEnemy_1, &practice->mEnemy_2, &practice->mEnemy_3};
    for (int i = 0; i < 3; ++i) {
        auto* enemy = engine.createObject(names[i], root);
        enemy->setLocalPosition({kPracticeEnemyX + 0.2f * float(i), 0, 0});
        enemy->addComponent<eng::Image>("Tuto_Enemy");
        enemy->setActive(false);
        *enemies[i] = enemy;
    }
    // Must follow the loop: the references are copied, and before it they would still be empty.
    auto* stage = root->addComponent<PracticeStage>();
    stage->mEnemy_1 = practice->mEnemy_1;
    stage->mEnemy_2 = practice->mEnemy_2;
    auto* animator = root->addComponent<eng::Animator>();
    animator->setController(PracticeClips());
    practice->mAnimator = animator;
    return root;
}

SceneObject* BuildPracticeChest(Engine& engine, SceneObject* parent) {
    auto* root = engine.createObject("Ui_Chest", parent);
    Box(root, {120, 120});
    root->addComponent<eng::Image>("Ui_Chest_B");
    // The tutorial flag and the listener are left at their defaults; the creator must set both, or
    // a tap merely hides the chest.
    auto* chest = root->addComponent<csPracticeChest>();
    chest->mNameLabel = engine.createObject("Name", root)->addComponent<eng::Label>();
    root->addComponent<eng::Button>()->addBinding(chest, "ButtonActionGet");
    return root;
}

} // namespace

void csTutorialTemplates::Register(Engine& engine) {
    engine.registerTemplate("Prefabs/popup_new/Popup_Tuto_Npc", BuildGuide);
    engine.registerTemplate("Prefabs/popup_new/Popup_Tuto_Battle", BuildPracticeBattle);
    // Order matters: this sees only a chest registered before this call.
    if (!engine.hasTemplate("Prefabs/ui_new/Ui_Chest"))
        engine.registerTemplate("Prefabs/ui_new/Ui_Chest", BuildPracticeChest);
}

// Grade "B", map 3 and name "Forest" give "B 3 Forest". Without a label nothing happens.
void csPracticeChest::SettingImage(const std::string& className, int mapNumber, const std::string& mapName) {
    if (auto* label = mNameLabel.get())
        label->text = className + " " + std::to_string(mapNumber) + " " + mapName;
}

// The taken flag is set before anything else, so repeated taps, even during the listener's call,
// send "BoxGet" at most once. The chest is hidden before the listener hears of it.
void csPracticeChest::ButtonActionGet() {
    if (mTaken) return;
    mTaken = true;
    if (mHideOnGet) gameObject()->setActive(false);
    if (!mTutorial) return;
    if (auto* listener = mListener.get()) listener->Listener("BoxGet");
}
