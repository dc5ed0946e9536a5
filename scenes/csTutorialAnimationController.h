#pragma once
#include "core/events/csEventReceiver.h"
#include "engine/Animator.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The tutorial's practice battle ("Popup_Tuto_Battle"): a staged animation of one hero and three
/// enemies whose part ends it turns into tags for the guide. The guide drives it with the triggers
/// "Move", "Monster" and "Skill"; the enemy's attack follows its entry by itself.
class csTutorialAnimationController : public csEventReceiver {
public:
    /// The guide, set when it creates the practice battle.
    eng::Ref<csEventReceiver> mController;
    /// The staged animation (triggers "Move", "Monster", "Skill", "Attack").
    eng::Ref<eng::Animator> mAnimator;
    /// The practice hero, from whose place the guide sends the sword aura.
    eng::Ref<eng::SceneObject> mHeroObj;
    eng::Ref<eng::SceneObject> mEnemy_1;
    eng::Ref<eng::SceneObject> mEnemy_2;
    eng::Ref<eng::SceneObject> mEnemy_3;

    /// The hero's entry, move, attack and skill ends go on to the guide without info; the enemy's
    /// entry starts its attack and the guide is not told; other tags do nothing.
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;
};
