/*
 * Moves a cutting box to a point, switching its collider off and on so that enemies inside are met
 * again and again. Physics steps drive the switching, frame updates the travel, and mIsStop ends
 * both on arrival, leaving a delayed destroy.
 */
#include "battle/skills/csSkillController_Impale.h"

#include "battle/skills/csSkillContact.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csSkillArea.h"
#include "engine/Engine.h"

csSkillController_Impale::csSkillController_Impale() {
    bind("DestroyObject", [this] { DestroyObject(); });
}

void csSkillController_Impale::DestroyObject() {
    engine().destroy(gameObject());
}

void csSkillController_Impale::fixedUpdate() {
    auto* box = mBoxCollider.get();
    if (mIsStop || !box) return;
    // The box is on for a single step, then off until the timer fills. With a 0.02 s step it stays
    // off for 8 steps (0.16 reaches 0.15), then opens for one.
    if (box->enabled()) {
        box->setEnabled(false);
        return;
    }
    mBlinkTime += engine().time().fixedDeltaTime;
    if (mBlinkTime >= kBlinkSeconds) {
        box->setEnabled(true);
        mBlinkTime = 0;
    }
}

void csSkillController_Impale::update() {
    if (!mIsPlay || mIsStop) return;
    if (csSkillContact::Travel(*gameObject(), mTargetPos, kSpeed)) {
        // Set before the timer starts, so later frames return early and the destroy is scheduled
        // once.
        mIsStop = true;
        invoke("DestroyObject", kStaySeconds);
    }
}

void csSkillController_Impale::onTriggerEnter2D(eng::Collider2D& other) {
    if (!mIsPlay || mIsStop || gameObject()->destroyed()) return;
    auto* enemy = csSkillArea::EnemyContact(other);
    if (!enemy || !csSkillContact::InBladeField(enemy->gameObject()->position().x)) return;
    csSkillContact::Hit(*enemy, mAtt, mCri, mHeroObj.get(), false, false, mKnockValue, mAttPlus, mResistDown);
}
