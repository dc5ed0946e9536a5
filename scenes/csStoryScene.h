#pragma once
#include <string>

namespace eng {
class Animator;
class Engine;
class Label;
class SceneObject;
} // namespace eng
class csEventReceiver;

/// What the two story scenes share: the player's side of the dialogue, the sound option, the
/// portraits, typing by whole characters and the parts of their templates.
namespace csStoryScene {

/// The "Icon" of the leader hero ("LeaderCharacter", "Hero_30" when empty) from the sprite cache;
/// empty when the cache lacks it.
std::string LeaderIcon();
/// "UserNickName" decoded, or "-" when empty.
std::string PlayerName();
/// A "chara_" or "king_" portrait is loaded from the character images, any other from the cache.
std::string PortraitSprite(const std::string& rightSprite);
/// Bytes of the character that starts at `at` (1 for a byte that starts no valid character).
std::size_t CharacterLength(const std::string& text, std::size_t at);

eng::SceneObject* Canvas(eng::Engine& engine, const char* name, int order);
eng::Label* LabelAt(eng::Engine& engine, eng::SceneObject* parent, const char* name);
eng::SceneObject* Hidden(eng::Engine& engine, eng::SceneObject* parent, const char* name);
/// A talk box or bubble, hidden until shown, taking "Show" and "Hide".
eng::Animator* TalkBox(eng::Engine& engine, eng::SceneObject* parent, const char* name);
/// The opening comic, hidden; once shown it plays and tells the receiver "StartAnimationEnd".
eng::SceneObject* Comic(eng::Engine& engine, eng::SceneObject* parent, csEventReceiver* receiver);
/// The cover: "On" lifts it, "Off" lowers it; each fade's end tells the receiver "BlackCover".
eng::Animator* BlackCover(eng::Engine& engine, eng::SceneObject* parent, csEventReceiver* receiver);
/// The loading caption, hidden; once shown it tells the receiver "MoveMap" every 2 s.
eng::SceneObject* Loading(eng::Engine& engine, eng::SceneObject* parent, csEventReceiver* receiver);

} // namespace csStoryScene
