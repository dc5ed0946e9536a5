/*
 * Binding by name lets an animation event reach a method without holding a pointer to it; every
 * call ends in Send, which drops the tag when no listener is set.
 */
#include "scenes/csGuideAnimationReceiver.h"

csGuideAnimationReceiver::csGuideAnimationReceiver() {
    bind("HeroAnimationEnd", [this] { HeroAnimationEnd(); });
    bind("MoveAnimationEnd", [this] { MoveAnimationEnd(); });
    bind("EnemyAnimationEnd", [this] { EnemyAnimationEnd(); });
    bind("AttackAnimationEnd", [this] { AttackAnimationEnd(); });
    bind("SkillAnimationEnd", [this] { SkillAnimationEnd(); });
}

void csGuideAnimationReceiver::Send(const char* tag) {
    if (auto* listener = mListener.get()) listener->Listener(tag);
}
