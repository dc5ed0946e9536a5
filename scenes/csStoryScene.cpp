/*
 * Builds the parts of a story scene's template and answers the small lookups its dialogue needs.
 * The comic and the cover carry an animator and a relay on one object: the clip calls the relay at
 * its end, and the relay passes a tag to the scene's receiver, so the scene moves on by tags
 * instead of counting those seconds itself. The comic, the talk boxes and the loading caption
 * start inactive, while the cover starts active and closed.
 */
#include "scenes/csStoryScene.h"

#include "core/assets/csSpriteRESManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csUnicodeText.h"
#include "core/screen/csAnimationReceiver.h"
#include "core/text/csStringUtill.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "scenes/csLoadingController.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

/// Seconds of the comic, the cover's fades and the talk boxes' moves.
constexpr float kComicSeconds = 3.0f;
constexpr float kCoverFadeSeconds = 0.5f;
constexpr float kBoxSeconds = 0.2f;

using csSecureText::Value;

// Gives the name stored in the found sprite, and an empty name when the cache has none, so callers
// need no null check.
std::string CachedSprite(const std::string& name) {
    const auto* sprite = csSpriteRESManager::GetInstance()->GetSprite(name);
    return sprite ? sprite->name : std::string();
}

csAnimationReceiver* Relay(eng::SceneObject* object, csEventReceiver* receiver, const char* tag) {
    auto* relay = object->addComponent<csAnimationReceiver>();
    relay->mListener = receiver;
    relay->mTag = tag;
    return relay;
}

} // namespace

namespace csStoryScene {

std::string LeaderIcon() {
    std::string leader = Value("LeaderCharacter");
    if (leader.empty()) leader = "Hero_30";
    auto icon = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_TableSoldier,
                                                                leader, "Icon");
    return icon ? CachedSprite(*icon) : std::string();
}

std::string PlayerName() {
    const std::string name = Value("UserNickName");
    return name.empty() ? "-" : csStringUtill::DecodeEncodedNonAsciiCharacters(name);
}

std::string PortraitSprite(const std::string& rightSprite) {
    // Without an underscore find() gives npos and the whole name is the kind: "king_2" and plain
    // "king" both take the character path.
    const std::string kind = rightSprite.substr(0, rightSprite.find('_'));
    if (kind == "chara" || kind == "king") {
        auto sprite = csSpriteRESManager::GetInstance()->GetSprite_Resource(
            "images/HeroImage/Character/CharacterImage/" + rightSprite);
        return sprite ? sprite->name : std::string();
    }
    return CachedSprite(rightSprite);
}

std::size_t CharacterLength(const std::string& text, std::size_t at) {
    char32_t codePoint = 0;
    const std::size_t length = csUnicodeText::Utf8SequenceAt(text, at, codePoint);
    // A length of 0 becomes 1, so a loop that types by this length moves on even at a broken byte.
    return length == 0 ? 1 : length;
}

eng::SceneObject* Canvas(eng::Engine& engine, const char* name, int order) {
    auto* canvas = engine.createObject(name);
    canvas->addComponent<eng::Canvas>()->sortingOrder = order;
    return canvas;
}

eng::Label* LabelAt(eng::Engine& engine, eng::SceneObject* parent, const char* name) {
    return engine.createObject(name, parent)->addComponent<eng::Label>();
}

eng::SceneObject* Hidden(eng::Engine& engine, eng::SceneObject* parent, const char* name) {
    auto* object = engine.createObject(name, parent);
    object->setActive(false);
    return object;
}

eng::Animator* TalkBox(eng::Engine& engine, eng::SceneObject* parent, const char* name) {
    // Built on the first call and shared by all talk boxes; it is const, so no box can change the
    // clips of another.
    static const auto clips = [] {
        auto controller = std::make_shared<eng::AnimatorController>();
        controller->addState("Shown", kBoxSeconds, true);
        controller->addState("Show", kBoxSeconds, false, "Shown");
        controller->addState("Hide", kBoxSeconds, false);
        // Either trigger is taken from whatever state the box is in, so a box already shown can
        // play "Show" again for the next line.
        controller->addAnyTransition("Show", "Show");
        controller->addAnyTransition("Hide", "Hide");
        return std::shared_ptr<const eng::AnimatorController>(controller);
    }();
    auto* box = Hidden(engine, parent, name);
    auto* animator = box->addComponent<eng::Animator>();
    animator->keepStateOnDisable = true;
    animator->setController(clips);
    return animator;
}

eng::SceneObject* Comic(eng::Engine& engine, eng::SceneObject* parent, csEventReceiver* receiver) {
    auto* comic = Hidden(engine, parent, "StartAnimation");
    comic->addComponent<eng::Image>("Story_Comic");
    Relay(comic, receiver, "StartAnimationEnd");
    eng::AnimatorController clips;
    // The event sits at the clip's full 3 seconds, so the tag comes after the comic has played
    // out.
    clips.addState("Play", kComicSeconds).call(kComicSeconds, "AnimationEventType");
    comic->addComponent<eng::Animator>()->setController(std::move(clips));
    return comic;
}

eng::Animator* BlackCover(eng::Engine& engine, eng::SceneObject* parent, csEventReceiver* receiver) {
    auto* cover = engine.createObject("BlackCover", parent);
    Relay(cover, receiver, "BlackCover");
    eng::AnimatorController clips;
    // The cover rests in "Covered" or "Open"; "On" and "Off" are the 0.5 second fades between
    // them. Both fades report the same tag, so the receiver has to remember which one it asked
    // for.
    clips.addState("Covered", 1, true);
    clips.addState("On", kCoverFadeSeconds, false, "Open").call(kCoverFadeSeconds, "AnimationEventType");
    clips.addState("Open", 1, true);
    clips.addState("Off", kCoverFadeSeconds, false, "Covered").call(kCoverFadeSeconds, "AnimationEventType");
    clips.addAnyTransition("On", "On");
    clips.addAnyTransition("Off", "Off");
    auto* animator = cover->addComponent<eng::Animator>();
    animator->setController(std::move(clips));
    return animator;
}

eng::SceneObject* Loading(eng::Engine& engine, eng::SceneObject* parent, csEventReceiver* receiver) {
    auto* loading = Hidden(engine, parent, "Loading");
    auto* caption = loading->addComponent<csLoadingController>();
    // Filled in while the object is inactive, so the receiver is known before the caption can
    // report.
    caption->mIsStoryScene = true;
    caption->mListener = receiver;
    caption->mLoadingLabel = LabelAt(engine, loading, "Caption");
    caption->mLoadingLabel->text = "MOVING";
    return loading;
}

} // namespace csStoryScene
