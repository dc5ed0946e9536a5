/*
 * Builds the battle's objects in code and offers them to the engine under prefab paths: enemies,
 * heroes, shots, effects, HP bars and on-screen marks. `Register` only stores a builder for each
 * path. When a builder runs, it receives the engine and a parent, creates a root object, adds
 * components, links them to one another through their fields and returns the root. The figures'
 * animation controllers are built on first use and then shared by all figures of that kind. Clips
 * drive the units through calls named by plain strings, so renaming a called method means changing
 * its string here too.
 */
#include "battle/units/csUnitTemplates.h"

#include <memory>
#include <string>
#include <vector>

#include "battle/units/csArrowController.h"
#include "battle/units/csArrowControllerEnemy.h"
#include "battle/units/csBossSkillController.h"
#include "battle/units/csEnemyAnimation.h"
#include "battle/units/csEnemyArrowController.h"
#include "battle/units/csEnemyController.h"
#include "battle/units/csEntController.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroArrowController.h"
#include "battle/units/csHeroController.h"
#include "battle/units/csHeroGoldController.h"
#include "battle/units/csHeroProgressBarController.h"
#include "battle/units/csRootController.h"
#include "battle/units/csWhirlwindController.h"
#include "core/assets/csGameObjectManager.h"
#include "core/popups/csDefaultButtonListener.h"
#include "core/screen/csAnimationReceiver.h"
#include "core/screen/csMyFollowUI.h"
#include "engine/Animator.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace {

using eng::Engine;
using eng::SceneObject;

// The clips every enemy figure plays: idle and walking loops, the four attacks (the hit at its
// timing, the end after it) and the death, which ends in the enemy's removal.
std::shared_ptr<const eng::AnimatorController> EnemyClips() {
    // The static local is filled on the first call, and later enemies get the same controller. It
    // is held as const because a change made for one enemy would show in every other.
    static const auto clips = [] {
        eng::AnimatorController c;
        c.addState("Enemy_Idle", 1, true);
        c.addState("Enemy_Move", 1, true);
        const char* const attacks[][2] = {{"Attack", "Enemy_Attack"},
                                          {"Attack_6", "Enemy_Attack_6"},
                                          {"Attack_14", "Enemy_Attack_14"},
                                          {"Attack_21", "Enemy_Attack_21"}};
        // The state lasts 0.05 s longer than the "AttackAnimationEnd" call so that the call still
        // falls inside the clip. If both came at the same instant, the return to "Enemy_Idle"
        // could come before it. With an end at 1.0 s the state would last 1.05 s.
        for (const auto& attack : attacks)
            c.addState(attack[1], csUnitTemplates::kEnemyAttackEnd + 0.05f, false, "Enemy_Idle")
                .call(0, "AttackAnimationStart")
                .call(csUnitTemplates::kEnemyAttackTiming, "AttackTiming")
                .call(csUnitTemplates::kEnemyAttackEnd, "AttackAnimationEnd");
        // Unlike the attacks, this state names no state to go on to, so a dying figure never falls
        // back to idle. The same 0.05 s margin keeps "DieEnd" within the clip.
        c.addState("Enemy_Die", csUnitTemplates::kEnemyDieSeconds + 0.05f)
            .call(csUnitTemplates::kEnemyDieSeconds, "DieEnd");
        c.entry = "Enemy_Idle";
        // Death may interrupt anything, so it is the one trigger accepted from any state.
        c.addAnyTransition("Die", "Enemy_Die");
        // A dead figure takes no other trigger.
        for (const char* from : {"Enemy_Idle", "Enemy_Move", "Enemy_Attack", "Enemy_Attack_6",
                                 "Enemy_Attack_14", "Enemy_Attack_21"}) {
            // Each of the six living states gets five transitions, one to walking and one to each
            // attack, 30 in all. An attack can therefore be cut short by a move, by another attack
            // or by its own trigger again. A new living state must be added to the list above, or
            // a figure in it will react to nothing but "Die".
            c.addTransition(from, "Move", "Enemy_Move");
            for (const auto& attack : attacks)
                c.addTransition(from, attack[0], attack[1]);
        }
        return std::make_shared<const eng::AnimatorController>(std::move(c));
    }();
    return clips;
}

// An enemy: the unit, its trigger box, animator and animation driver on the root (tagged
// "enemy"), the body picture and the HP-bar, damage and silence anchors as children.
template <class Unit> SceneObject* BuildEnemy(Engine& engine, SceneObject* parent, const std::string& name) {
    // `Unit` must have the fields filled in below: `mAnimation`, `mSprite` and the four anchor
    // objects. The root is returned rather than the unit, so a caller that needs the unit looks it
    // up on the root.
    auto* root = engine.createObject(name, parent);
    root->setTag("enemy");
    root->layer = csUnitTemplates::kEnemyLayer;
    // Turns off contact between the enemy layer and itself, so crowded enemies do not set off one
    // another's trigger boxes. The setting belongs to the physics world, not to this object;
    // repeating it for each enemy changes nothing after the first.
    engine.physics().setLayersMeet(csUnitTemplates::kEnemyLayer, csUnitTemplates::kEnemyLayer, false);
    auto* enemy = root->addComponent<Unit>();
    auto* box = root->addComponent<eng::BoxCollider2D>();
    box->isTrigger = true;
    box->size = {csUnitTemplates::kEnemyBoxWidth, csUnitTemplates::kEnemyBoxHeight};
    auto* animator = root->addComponent<eng::Animator>();
    animator->setController(EnemyClips());
    auto* animation = root->addComponent<csEnemyAnimation>();
    // The driver and the unit point at each other: clip calls reach the unit through the driver,
    // and the unit starts its clips through it. Both links must be set before either is used.
    animation->mAnimator = animator;
    animation->mEnemyController = enemy;
    enemy->mAnimation = animation;
    auto* body = engine.createObject("Sprite", root);
    // The picture gets no sprite name here, unlike the shots and effects, whose template name is
    // also their sprite. The unit and its driver share this one image, so a change by either shows
    // on the same figure.
    enemy->mSprite = body->addComponent<eng::Image>();
    animation->mSpriteRenderer = enemy->mSprite;
    // The anchors are bare objects that move with the root.
    enemy->mHpBarPos = engine.createObject("HpBarPos", root);
    enemy->mDamagePos = engine.createObject("DamagePos", root);
    enemy->mSilencePos = engine.createObject("SilencePos", root);
    enemy->mShieldPos = engine.createObject("ShieldPos", root);
    return root;
}

// The tower castle opens its gate when a run starts.
SceneObject* BuildCastle(Engine& engine, SceneObject* parent) {
    // The castle is an ordinary enemy first, with the same tag, layer, trigger box and clips, so
    // whatever finds or hits enemies treats it alike.
    auto* root = BuildEnemy<csEnemyController>(engine, parent, "CastleBase");
    // The gate needs an animator of its own because the root's already plays the enemy clips; a
    // child object keeps the two apart.
    auto* animator = engine.createObject("Gate", root)->addComponent<eng::Animator>();
    eng::AnimatorController c;
    c.addState("Closed", 1, true);
    c.addState("Open", 1, true);
    // "Open" is both the trigger and the state it leads to. No transition leads back to "Closed",
    // so the gate stays open once triggered.
    c.addAnyTransition("Open", "Open");
    animator->setController(std::move(c));
    // `BuildEnemy` hands back only the root, so the unit is fetched again, here through its base
    // type, which holds the gate field.
    root->getComponent<csEnemyBase>()->mCastleAnim = animator;
    return root;
}

// One timed clip for the white layer of every HP bar. The state runs 0.1 s past the "Hide" call,
// so the call comes before the clip ends.
std::shared_ptr<const eng::AnimatorController> WhiteUnderlayClip() {
    static const auto clip = [] {
        eng::AnimatorController c;
        c.addState("Show", csUnitTemplates::kWhiteUnderlaySeconds + 0.1f)
            .call(csUnitTemplates::kWhiteUnderlaySeconds, "Hide");
        return std::make_shared<const eng::AnimatorController>(std::move(c));
    }();
    return clip;
}

// Adds one layer of an HP bar. It has the full size of the bar, so the layers cover one another
// exactly, and it returns the image so that the caller can link it.
eng::Image* AddFill(Engine& engine, SceneObject* parent, const std::string& name, const std::string& sprite) {
    auto* o = engine.createObject(name, parent);
    auto* rect = o->addComponent<eng::UiRect>();
    rect->sizeDelta = {csUnitTemplates::kEnemyHpBarWidth, csUnitTemplates::kEnemyHpBarHeight};
    return o->addComponent<eng::Image>(sprite);
}

// Back, white underlay, then the HP fill on top; the boss-sized bars also carry an icon and a label.
SceneObject* BuildHpBar(Engine& engine, SceneObject* parent, const std::string& name, bool withLabel) {
    auto* root = engine.createObject(name, parent);
    auto* rect = root->addComponent<eng::UiRect>();
    rect->sizeDelta = {csUnitTemplates::kEnemyHpBarWidth, csUnitTemplates::kEnemyHpBarHeight};
    auto* bar = root->addComponent<csHeroProgressBarController>();
    // The creation order sets which layer covers which, so these three calls must keep their
    // order: the white one has to lie under the red fill to show only where HP was lost.
    AddFill(engine, root, "Back", "Ui_Hp_Back");
    auto* whiteImage = AddFill(engine, root, "White", "Ui_Hp_White");
    auto* hp = AddFill(engine, root, "Hp", "Ui_Hp_Red");
    auto* whiteObject = whiteImage->gameObject();
    auto* white = whiteObject->addComponent<csHpBarWhite>();
    // The white layer holds both images, so it can compare its own fill with the HP fill above it.
    white->mHpSprite = hp;
    white->mWhiteSprite = whiteImage;
    // The animator sits on the same object as `csHpBarWhite`, because a clip's calls go to the
    // components beside its animator.
    whiteObject->addComponent<eng::Animator>()->setController(WhiteUnderlayClip());
    // Starts hidden, so a fresh bar shows no loss. It is switched off last, when its parts are
    // already linked.
    whiteObject->setActive(false);
    bar->mHpBar = hp;
    bar->mWhtie = white;
    // Without a label both fields keep their initial values, so code that fills in the icon or the
    // HP text must allow for a bar that has neither.
    if (withLabel) {
        bar->mIconImage = engine.createObject("Icon", root)->addComponent<eng::Image>();
        bar->mHpLabel = engine.createObject("HpLabel", root)->addComponent<eng::Label>();
    }
    return root;
}

// The figure's clips: idle, walking, the drop onto the field, death, and one attack clip per
// attack trigger the hero bar may choose; the clips call the animation driver by name.
std::shared_ptr<const eng::AnimatorController> HeroClips() {
    // Built once and shared by all heroes, melee, ranged and wanted alike, and also handed out by
    // `HeroAnimatorClips`.
    static const auto clips = [] {
        using T = csUnitTemplates;
        eng::AnimatorController c;
        c.addState("CharacterImage_Idle", 1, true).call(0, "IdleAnimation");
        auto& move = c.addState("CharacterImage_Move", T::kHeroMoveClipSeconds, true);
        move.call(0, "MoveAnimationStart");
        // Frame 0 is covered by "MoveAnimationStart", so the steps begin at 1 and are spread
        // evenly. If there were 4 frames in a 0.8 s clip, "MoveAnimation" would be called at 0.2,
        // 0.4 and 0.6 s, and the loop would bring the start call again at 0.8 s.
        for (int i = 1; i < T::kHeroMoveFrames; ++i)
            move.call(T::kHeroMoveClipSeconds * static_cast<float>(i) / T::kHeroMoveFrames, "MoveAnimation");
        // The drop calls "IdleAnimation" at its start, so the figure wears its idle picture while
        // falling, then passes on to the idle state.
        c.addState("CharacterImage_Drop", 0.3f, false, "CharacterImage_Idle").call(0, "IdleAnimation");
        c.addState("CharacterImage_Die", 0.5f);
        // These triggers are accepted from any state, so a hero can be sent from an attack
        // straight to walking without a list of source states like the enemies' one.
        c.addAnyTransition("Idle", "CharacterImage_Idle");
        c.addAnyTransition("Move", "CharacterImage_Move");
        c.addAnyTransition("Drop", "CharacterImage_Drop");
        c.addAnyTransition("Die", "CharacterImage_Die");
        struct Clip {
            const char* trigger;
            int frames;
        };
        // The first five share one frame count; the others carry theirs in the trigger name. The
        // number must match the frames the attack has to show, since it decides how many picture
        // steps are called.
        const Clip attacks[] = {{"Attack", T::kHeroAttackFrames},
                                {"Degger", T::kHeroAttackFrames},
                                {"Arrow", T::kHeroAttackFrames},
                                {"Magic", T::kHeroAttackFrames},
                                {"Bullet", T::kHeroAttackFrames},
                                {"Attack_8", 8},
                                {"Attack_10", 10},
                                {"Attack_12", 12},
                                {"Attack_21", 21}};
        for (const auto& clip : attacks) {
            // The state name is derived from the trigger: "Attack_8" plays
            // "CharacterImage_Attack_8". Adding a row to the table is enough to get the state, its
            // calls and its transition.
            const std::string state = std::string("CharacterImage_") + clip.trigger;
            // All attacks last equally long whatever their frame count; more frames only mean
            // shorter steps. For a 0.8 s clip, "Attack_8" would step every 0.1 s and "Attack_10"
            // every 0.08 s.
            const float length = T::kHeroAttackClipSeconds;
            auto& attack = c.addState(state, length, false, "CharacterImage_Idle");
            // The start call stands for frame 0 and the loop adds the rest, so "Attack_8" gets one
            // start and seven "AttackAnimation" calls, eight pictures in all.
            attack.call(0, "AttackAnimationStart");
            for (int i = 1; i < clip.frames; ++i)
                attack.call(length * static_cast<float>(i) / static_cast<float>(clip.frames),
                            "AttackAnimation");
            // The hit is placed as a share of the clip and not on a given frame, so it lands at
            // the same moment for every attack. At a share of 0.5 a 0.8 s clip would strike at 0.4
            // s.
            attack.call(length * T::kHeroAttackHitShare, "AttackTiming");
            attack.call(length, "AttackAnimationEnd");
            c.addAnyTransition(clip.trigger, state);
        }
        c.entry = "CharacterImage_Idle";
        return std::make_shared<const eng::AnimatorController>(std::move(c));
    }();
    return clips;
}

// A hero (melee or ranged): the unit, its animation driver and animator and its trigger area on
// the root (tagged "hero"); the body picture and the damage anchor as children. A wanted-mode
// figure is the same unit kept out of the player's count.
template <class Hero>
SceneObject* BuildHero(Engine& engine, SceneObject* parent, const std::string& name, bool wanted) {
    using T = csUnitTemplates;
    // `Hero` must have `mWantedState`, `mAnimation`, `mRenderer`, `mHeroImageObj` and
    // `mDamagePosition`, as all of them are filled in here.
    auto* root = engine.createObject(name, parent);
    root->setTag("hero");
    auto* hero = root->addComponent<Hero>();
    hero->mWantedState = wanted;
    auto* animation = root->addComponent<csHeroAnimation>();
    auto* animator = root->addComponent<eng::Animator>();
    animator->setController(HeroClips());
    animation->mAnimator = animator;
    // As with the enemies, the driver and the unit are linked both ways, so clip calls can reach
    // the hero and the hero can start clips.
    animation->mHeroController = hero;
    hero->mAnimation = animation;
    auto* body = root->addComponent<eng::BoxCollider2D>();
    body->isTrigger = true;
    body->size = {T::kHeroBodyWidth, T::kHeroBodyHeight};
    // Raising the box by half its height puts its lower edge at the root's position, which makes
    // the root the hero's feet. A height of 2 gives a centre at 1 and a box from 0 to 2. The
    // picture below is raised by the same amount to stay in line with it.
    body->offset = {0, T::kHeroBodyHeight / 2};
    auto* image = engine.createObject("HeroImage", root);
    image->setLocalPosition({0, T::kHeroBodyHeight / 2, 0});
    auto* picture = image->addComponent<eng::Image>();
    animation->mSpriteRenderer = picture;
    hero->mRenderer = picture;
    // The hero keeps the picture's object as well as its image, so it can move or hide the figure
    // without touching the root, which carries the trigger area.
    hero->mHeroImageObj = image;
    auto* anchor = engine.createObject("DamagePosition", root);
    anchor->setLocalPosition({0, T::kHeroDamageAnchorY, 0});
    hero->mDamagePosition = anchor;
    return root;
}

// The button that waits over a hero for the player to fire its skill.
SceneObject* BuildSkillButton(Engine& engine, SceneObject* parent) {
    auto* root = engine.createObject("Ui_Skill_Button", parent);
    root->addComponent<eng::UiRect>()->sizeDelta = {64, 64};
    auto* sender = root->addComponent<csDefaultButtonListener>();
    // The tag is what tells the listener's receiver which button was pressed; the button itself
    // only calls "ButtonAction" on the listener by name.
    sender->mTag = "ActionSkill";
    root->addComponent<eng::Button>()->addBinding(sender, "ButtonAction");
    root->addComponent<csMyFollowUI>();
    engine.createObject("Icon", root)->addComponent<eng::Image>();
    return root;
}

// Every hit shows some: they are handed out again rather than built anew.
SceneObject* BuildHitEffect(Engine& engine, SceneObject* parent, const std::string& name) {
    auto* root = engine.createObject(name, parent);
    // The timer here is `csTimerDestroy` with `mTime`, a different component from the
    // `csTimeDestroyer` with `mDuration` that `BuildEffect` and `BuildFollower` use. The two names
    // are easily confused.
    root->addComponent<csTimerDestroy>()->mTime = csUnitTemplates::kHitEffectSeconds;
    root->addComponent<csPooledObject>();
    return root;
}

// Gives a shot its square hit area. It is a trigger, so the shot notices what it touches without
// pushing it aside.
eng::BoxCollider2D* AddShotBox(SceneObject* root) {
    auto* box = root->addComponent<eng::BoxCollider2D>();
    box->isTrigger = true;
    box->size = {csUnitTemplates::kShotBoxSize, csUnitTemplates::kShotBoxSize};
    return box;
}

// `name` serves twice, as the object's name and as its sprite, so renaming the template also
// changes its picture.
SceneObject* BuildEnemyShot(Engine& engine, SceneObject* parent, const std::string& name) {
    auto* root = engine.createObject(name, parent);
    root->addComponent<csArrowControllerEnemy>();
    AddShotBox(root);
    root->addComponent<eng::Image>(name);
    return root;
}

// A hero's arrow, bullet or magic bolt; a bolt bursts ("Boom") when it strikes.
SceneObject* BuildHeroShot(Engine& engine, SceneObject* parent, const std::string& name, bool magic) {
    auto* root = engine.createObject(name, parent);
    auto* shot = root->addComponent<csArrowController>();
    AddShotBox(root);
    root->addComponent<eng::Image>(name);
    // Only magic shots get an animator. For arrows and bullets `mMagicAnim` is not set here, so it
    // also tells whether there is a burst to play.
    if (magic) {
        auto* animator = root->addComponent<eng::Animator>();
        eng::AnimatorController c;
        c.addState("Fly", 1, true);
        // The burst plays once and lasts as long as the hit effects, while "Fly" loops for as long
        // as the shot travels.
        c.addState("Boom", csUnitTemplates::kHitEffectSeconds);
        c.addAnyTransition("Boom", "Boom");
        animator->setController(std::move(c));
        shot->mMagicAnim = animator;
    }
    return root;
}

// A short-lived effect at a point of the field.
SceneObject* BuildEffect(Engine& engine, SceneObject* parent, const std::string& name, float seconds) {
    auto* root = engine.createObject(name, parent);
    root->addComponent<eng::Image>(name);
    // A duration of 0 means no timer at all, not an instant end: the effect then stays until
    // something else removes it.
    if (seconds > 0) root->addComponent<csTimeDestroyer>()->mDuration = seconds;
    return root;
}

// A screen element that stands over a unit: a damage number (its label the first text child)
// or a mark.
SceneObject* BuildFollower(Engine& engine, SceneObject* parent, const std::string& name, float seconds) {
    auto* root = engine.createObject(name, parent);
    root->addComponent<eng::UiRect>();
    root->addComponent<csMyFollowUI>();
    // Same rule as in `BuildEffect`: with 0 seconds the element has no timer, and whoever shows it
    // must take it away.
    if (seconds > 0) root->addComponent<csTimeDestroyer>()->mDuration = seconds;
    auto* text = engine.createObject("Text", root);
    text->addComponent<eng::Label>();
    return root;
}

// The melee hero's spin: a trigger circle that gathers the enemies it touches.
SceneObject* BuildWhirlwind(Engine& engine, SceneObject* parent) {
    auto* root = engine.createObject("skill_Whirlwind", parent);
    root->addComponent<csWhirlwindController>();
    auto* area = root->addComponent<eng::CircleCollider2D>();
    area->isTrigger = true;
    // The radius sets the reach of the spin, since enemies are gathered by touching this circle.
    area->radius = csUnitTemplates::kWhirlwindRadius;
    return root;
}

// Roots that rise and strike once at their moment: the hero's follow-up hit, which the clip's end
// takes away, and the ent's strike, which ends itself on the clip's "Destroy".
template <class Roots>
SceneObject* BuildStrikingRoots(Engine& engine, SceneObject* parent, const std::string& name,
                                bool endsItself) {
    using T = csUnitTemplates;
    // Both variants are built together, in a fixed order: index 0 ends with "DestroyObject", index
    // 1 with the text event "Destroy". A static inside a template exists once for each `Roots`
    // type, so the hero's roots and the ent's strike each have their own pair.
    static const auto clips = [] {
        std::vector<std::shared_ptr<const eng::AnimatorController>> both;
        for (const bool self : {false, true}) {
            eng::AnimatorController c;
            // The strike comes as a text event, with "AnimationEventTypeKey" as the called method
            // and "AttackTiming" as its argument. The 0.05 s of extra length leaves room for the
            // closing call.
            auto& state = c.addState("Strike", T::kRootClipSeconds + 0.05f)
                              .callText(T::kRootStrikeSeconds, "AnimationEventTypeKey", "AttackTiming");
            if (self)
                state.callText(T::kRootClipSeconds, "AnimationEventTypeKey", "Destroy");
            else
                state.call(T::kRootClipSeconds, "DestroyObject");
            both.push_back(std::make_shared<const eng::AnimatorController>(std::move(c)));
        }
        return both;
    }();
    auto* root = engine.createObject(name, parent);
    root->addComponent<eng::Image>(name);
    auto* roots = root->addComponent<Roots>();
    // The receiver passes text events on to its listener. Without this link the roots would rise
    // but never strike.
    root->addComponent<csAnimationReceiver>()->mListener = roots;
    // This component must go with clip 0, which calls "DestroyObject". Clip 1 leaves the ending to
    // the roots themselves, so adding it there would serve nothing. The flag therefore picks both
    // the component and the clip, and the two choices must agree.
    if (!endsItself) root->addComponent<csAnimationDestroy>();
    root->addComponent<eng::Animator>()->setController(clips[endsItself ? 1 : 0]);
    return root;
}

// A plain function with the builder's signature, so it can be registered directly without a
// lambda.
SceneObject* BuildRoots(Engine& engine, SceneObject* parent) {
    return BuildStrikingRoots<csRootController>(engine, parent, "Hellen_Root", false);
}

// Passes true, so `csEntController` itself has to act on the "Destroy" event.
SceneObject* BuildEntStrike(Engine& engine, SceneObject* parent) {
    return BuildStrikingRoots<csEntController>(engine, parent, "Fx_Ent", true);
}

// The first builder for a path wins, and a later one is dropped without notice. This lets
// `Register` run again on the same engine, and a template registered beforehand keeps its place.
void RegisterOnce(Engine& engine, const std::string& path, Engine::TemplateBuilder builder) {
    if (!engine.hasTemplate(path)) engine.registerTemplate(path, std::move(builder));
}

} // namespace

// Opens the shared hero clips to code outside this file, where `HeroClips` cannot be reached. It
// returns the same controller the hero templates use, not a copy.
std::shared_ptr<const eng::AnimatorController> csUnitTemplates::HeroAnimatorClips() {
    return HeroClips();
}

// Stores builders only; no object is created here. The builders run after this method has
// returned, so each lambda must capture what it needs by value. The `name` pointers in the loops
// may be captured as they are because they point to string literals, which live as long as the
// program.
void csUnitTemplates::Register(eng::Engine& engine) {
    for (const char* name : {"Enemy_Base", "EnemyOre_Base"})
        RegisterOnce(engine, std::string("Prefabs/char/") + name, [name](Engine& e, SceneObject* parent) {
            return BuildEnemy<csEnemyController>(e, parent, name);
        });
    RegisterOnce(engine, "Prefabs/char/EnemyArrow_Base", [](Engine& e, SceneObject* parent) {
        return BuildEnemy<csEnemyArrowController>(e, parent, "EnemyArrow_Base");
    });
    for (int level = 1; level <= kGoldMineLevels; ++level) {
        // This name is a string made anew in each round, so the lambda keeps its own copy; a
        // reference would dangle by the time the builder runs. Levels count from 1, giving
        // "GoldBase_1" up to and including `kGoldMineLevels`.
        const std::string name = "GoldBase_" + std::to_string(level);
        RegisterOnce(engine, "Prefabs/char/" + name, [name](Engine& e, SceneObject* parent) {
            return BuildEnemy<csEnemyController>(e, parent, name);
        });
    }
    for (const char* name : {"EnemyArrowBase", "EnemyArrow_1_Base"})
        RegisterOnce(engine, std::string("Prefabs/char/") + name,
                     [name](Engine& e, SceneObject* parent) { return BuildEnemyShot(e, parent, name); });
    for (const char* name : {"ArrowBase", "Saint_ArrowBase", "BulletBase"})
        RegisterOnce(engine, std::string("Prefabs/char/") + name, [name](Engine& e, SceneObject* parent) {
            return BuildHeroShot(e, parent, name, false);
        });
    // Passing true adds the burst animator that the arrows and bullets above go without.
    RegisterOnce(engine, "Prefabs/char/WaterMagicEffect", [](Engine& e, SceneObject* parent) {
        return BuildHeroShot(e, parent, "WaterMagicEffect", true);
    });
    RegisterOnce(engine, "Prefabs/etc/DefaultMagicEffect", [](Engine& e, SceneObject* parent) {
        return BuildHeroShot(e, parent, "DefaultMagicEffect", true);
    });
    // The critical spark is among the melee hero's hit effects below.
    RegisterOnce(engine, "Prefabs/etc/DefaultAttackEffectBase", [](Engine& e, SceneObject* parent) {
        auto* root = BuildEffect(e, parent, "DefaultAttackEffectBase", kHitEffectSeconds);
        // Added on top of `BuildEffect`, which does not make its objects poolable by itself.
        // Frequent effects get this extra step; the marks and boss effects do not.
        root->addComponent<csPooledObject>();
        return root;
    });
    // The stun mark stays until its enemy's stun ends.
    RegisterOnce(engine, "Prefabs/etc/Fx_Sturn",
                 [](Engine& e, SceneObject* parent) { return BuildEffect(e, parent, "Fx_Sturn", 0); });
    // A kill's coin and its "+N" over the hero that made it.
    RegisterOnce(engine, "Prefabs/etc/FX_Coin_get", [](Engine& e, SceneObject* parent) {
        auto* root = BuildEffect(e, parent, "FX_Coin_get", kHitEffectSeconds);
        root->addComponent<csPooledObject>();
        return root;
    });
    for (const char* name : {"Ui_Damage", "Ui_Damage_Cri", "Ui_Heal", "Ui_Get"})
        RegisterOnce(engine, std::string("Prefabs/ui_new/") + name, [name](Engine& e, SceneObject* parent) {
            return BuildFollower(e, parent, name, kDamageLabelSeconds);
        });
    // The boss-skill announcement stays until the skill goes off; the silence's mark and the
    // shield stay until their own ends take them.
    RegisterOnce(engine, "Prefabs/popup_new/Popup_BossSkill", [](Engine& e, SceneObject* parent) {
        auto* root = BuildEffect(e, parent, "Popup_BossSkill", kBossSkillNoticeSeconds);
        e.createObject("Boss", root)->addComponent<eng::Image>();
        return root;
    });
    // A boss skill's effect runs its strikes from its component and goes when its clip would end.
    for (int act = 1; act <= kBossSkillActs; ++act) {
        // Act 6 gets no template from this loop, so the registered names jump from
        // "Boss_Skill_Act5" to "Boss_Skill_Act7".
        if (act == 6) continue;
        const std::string name = "Boss_Skill_Act" + std::to_string(act);
        // Acts 7 and 8 have lengths of their own and the rest share one: act 3 gets
        // `kBossSkillSeconds`, act 7 `kBossSilenceSeconds`. The length is worked out now and
        // stored in the lambda, because `act` is gone when the builder runs.
        const float seconds = act == 7   ? kBossSilenceSeconds
                              : act == 8 ? kBossSkillAct8Seconds
                                         : kBossSkillSeconds;
        RegisterOnce(engine, "Prefabs/skill/" + name, [name, seconds](Engine& e, SceneObject* parent) {
            auto* root = BuildEffect(e, parent, name, seconds);
            root->addComponent<csBossSkillController>();
            return root;
        });
    }
    RegisterOnce(engine, "Prefabs/skill/Skill_DarkThunder", [](Engine& e, SceneObject* parent) {
        return BuildEffect(e, parent, "Skill_DarkThunder", kHitEffectSeconds);
    });
    // Has no timer, unlike the act 8 effect registered above, so it must be removed by whoever
    // creates it.
    RegisterOnce(engine, "Prefabs/skill/Boss_Skill_Act8_01", [](Engine& e, SceneObject* parent) {
        return BuildEffect(e, parent, "Boss_Skill_Act8_01", 0);
    });
    // The resistance cuts' marks stay until their debuff ends.
    for (const char* name : {"Particle_A_Res_Down", "Particle_P_Res_Down", "Particle_M_Res_Down"})
        RegisterOnce(engine, std::string("Prefabs/skill/") + name,
                     [name](Engine& e, SceneObject* parent) { return BuildEffect(e, parent, name, 0); });
    RegisterOnce(engine, "Prefabs/ui_new/Ui_St_Silenc", [](Engine& e, SceneObject* parent) {
        auto* root = BuildFollower(e, parent, "Ui_St_Silenc", 0);
        // A follower has no picture of its own, only a text child, so the mark's icon is added as
        // a second child and given its sprite here.
        e.createObject("Icon", root)->addComponent<eng::Image>()->sprite = "Ui_St_Silenc";
        return root;
    });
    RegisterOnce(engine, "Prefabs/char/CastleBase", BuildCastle);
    for (const char* name : {"Character_Base", "WantedCharacter_Base"}) {
        // The first letter tells the two names apart: "WantedCharacter_Base" gives true,
        // "Character_Base" false. Any name added to this list is judged by the same letter.
        const bool wanted = name[0] == 'W';
        RegisterOnce(engine, std::string("Prefabs/char/") + name,
                     [name, wanted](Engine& e, SceneObject* parent) {
                         return BuildHero<csHeroController>(e, parent, name, wanted);
                     });
    }
    for (const char* name : {"CharacterArrow_Base", "WantedCharacterArrow_Base"}) {
        const bool wanted = name[0] == 'W';
        RegisterOnce(engine, std::string("Prefabs/char/") + name,
                     [name, wanted](Engine& e, SceneObject* parent) {
                         return BuildHero<csHeroArrowController>(e, parent, name, wanted);
                     });
    }
    // The ranged heroes' own shot and hit effects.
    RegisterOnce(engine, "Prefabs/char/CharacterGold_Base", [](Engine& e, SceneObject* parent) {
        // The gold hero is registered in the ordinary form only, so `wanted` is fixed to false.
        return BuildHero<csHeroGoldController>(e, parent, "CharacterGold_Base", false);
    });
    RegisterOnce(engine, "Prefabs/etc/Hellen_Root", BuildRoots);
    RegisterOnce(engine, "Prefabs/etc/Fx_Ent", BuildEntStrike);
    for (const char* path : {"skill/Particle_Bow_Attack", "skill/Particle_Bow_Hit",
                             "skill/Attack_Fire_Pistol", "skill/Hit_Pistol", "skill/Pistol_Reload"}) {
        const std::string full = std::string("Prefabs/") + path;
        // Cuts the object's name out of the path: "Prefabs/skill/Hit_Pistol" gives "Hit_Pistol".
        // The paths here keep their folder, which lets one list cover several folders.
        const std::string name = full.substr(full.find_last_of('/') + 1);
        RegisterOnce(engine, full,
                     [name](Engine& e, SceneObject* parent) { return BuildHitEffect(e, parent, name); });
    }
    RegisterOnce(engine, "Prefabs/ui_new/Ui_Skill_Button", BuildSkillButton);
    RegisterOnce(engine, "Prefabs/skill/skill_Whirlwind", BuildWhirlwind);
    for (const char* path :
         {"etc/DefaultSlashEffect", "etc/DefaultAttackEffectCri", "etc/Fx_SkillStart",
          "skill/Particle_Side_Dust_1", "skill/Hit_Particle_1", "skill/Hit_Particle_1_Cri"}) {
        const std::string full = std::string("Prefabs/") + path;
        const std::string name = full.substr(full.find_last_of('/') + 1);
        RegisterOnce(engine, full,
                     [name](Engine& e, SceneObject* parent) { return BuildHitEffect(e, parent, name); });
    }
    RegisterOnce(engine, "Prefabs/ui_new/Ui_Enemy_Hp",
                 [](Engine& e, SceneObject* parent) { return BuildHpBar(e, parent, "Ui_Enemy_Hp", false); });
    // These two bars have the same size and layers as the ordinary one and differ only in the icon
    // and the HP label that true adds.
    for (const char* name : {"Ui_Boss_Hp", "Ui_GoldMine_Hp"})
        RegisterOnce(engine, std::string("Prefabs/ui_new/") + name,
                     [name](Engine& e, SceneObject* parent) { return BuildHpBar(e, parent, name, true); });
}
