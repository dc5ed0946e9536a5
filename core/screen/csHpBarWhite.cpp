/*
 * Keeps an HP bar and its white underlay in step, and moves two kinds of follower to their
 * targets. csHpBarFill::SetRatio picks the path for the bar. A rise goes to HpAdd and reaches the
 * bar when Hide copies the level over, while a drop or an equal value sets both at once.
 */
#include "core/screen/csHpBarWhite.h"

#include "engine/SceneObject.h"

namespace {

void SetShown(eng::Image* image, bool shown) {
    if (image) image->gameObject()->setActive(shown);
}

} // namespace

void csHpBarWhite::Show(float ratio) {
    if (auto* white = mWhiteSprite.get()) white->setFillAmount(ratio);
    SetShown(mWhiteSprite.get(), true);
}

void csHpBarWhite::HpAdd(float ratio) {
    SetShown(mWhiteSprite.get(), true);
    mIsHpAdd = true;
    if (auto* white = mWhiteSprite.get()) white->setFillAmount(ratio);
}

void csHpBarWhite::Hide() {
    // Only a heal leaves the bar behind. If damage came in between, Show has already given the
    // underlay the bar's level, so the copy changes nothing.
    if (mIsHpAdd) {
        mIsHpAdd = false;
        if (auto* bar = mHpSprite.get())
            if (auto* white = mWhiteSprite.get()) bar->setFillAmount(white->fillAmount());
    }
    SetShown(mWhiteSprite.get(), false);
}

void csHpBarFill::SetRatio(eng::Image& bar, csHpBarWhite* underlay, float ratio) {
    // With the bar at 0.5 and a ratio of 0.8, the underlay shows 0.8 and the bar stays at 0.5
    // until Hide. Without an underlay the bar takes the rise directly.
    if (underlay && ratio > bar.fillAmount()) {
        underlay->HpAdd(ratio);
        return;
    }
    bar.setFillAmount(ratio);
    if (underlay) underlay->Show(ratio);
}

void csTargetFollow::update() {
    auto* target = mTargetObj.get();
    if (target) mIsPlay = true;
    if (!mIsPlay || !target) return;
    const eng::Vec3 at = gameObject()->position();
    gameObject()->setPosition({target->position().x, at.y, at.z});
}

void csUITargetTrackker::update() {
    if (auto* target = mTarget.get()) gameObject()->setPosition(target->position());
}
