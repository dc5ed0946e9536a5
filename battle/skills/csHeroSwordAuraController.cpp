/*
 * Flies an armed blade to its target point and cuts the enemies it meets on the way. The frame
 * update moves and ends it, physics contacts deal the hits, and both idle until mIsPlay is set.
 */
#include "battle/skills/csHeroSwordAuraController.h"

#include "battle/skills/csSkillContact.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csSkillArea.h"
#include "engine/Engine.h"

void csHeroSwordAuraController::update() {
    if (!mIsPlay) return;
    const bool arrived = csSkillContact::Travel(*gameObject(), mTargetPos, kSpeed);
    // Tested between the move and the destroy, so a blade whose last step both passes x 1.0 and
    // arrives still reports.
    if (auto* listener = mTutorialListener.get();
        listener && mTutorial && gameObject()->position().x >= kTutorialX) {
        mTutorial = false;
        listener->Listener("EnemyDie");
    }
    if (arrived && !gameObject()->destroyed()) engine().destroy(gameObject());
}

void csHeroSwordAuraController::onTriggerEnter2D(eng::Collider2D& other) {
    if (!mIsPlay || gameObject()->destroyed()) return;
    auto* enemy = csSkillArea::EnemyContact(other);
    if (!enemy || !csSkillContact::InBladeField(enemy->gameObject()->position().x)) return;
    csSkillContact::Hit(*enemy, mAtt, mCri, mHeroObj.get(), true, true, mKnockValue, mAttPlus, mResistDown);
}
