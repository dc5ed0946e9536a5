/*
 * Sorts animation end tags: the enemy's entry is answered here with the next trigger, four others
 * pass to the guide and the rest stop.
 */
#include "scenes/csTutorialAnimationController.h"

void csTutorialAnimationController::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    if (tag == "EnemyAnimationEnd") {
        if (auto* animator = mAnimator.get()) animator->setTrigger("Attack");
        return;
    }
    if (tag != "HeroAnimationEnd" && tag != "MoveAnimationEnd" && tag != "AttackAnimationEnd" &&
        tag != "SkillAnimationEnd")
        return;
    if (auto* guide = mController.get()) guide->Listener(tag);
}
