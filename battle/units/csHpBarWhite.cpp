/*
 * Runs the white underlay of an HP bar: Show and HpAdd set its fill and switch the object on, and
 * Hide switches it off, after a heal first copying the white level to the HP fill.
 */
#include "battle/units/csHpBarWhite.h"

#include "engine/SceneObject.h"

csHpBarWhite::csHpBarWhite() {
    bind("Hide", [this] { Hide(); });
}

void csHpBarWhite::Show(float ratio) {
    if (auto* white = mWhiteSprite.get()) white->setFillAmount(ratio);
    gameObject()->setActive(true);
}

void csHpBarWhite::HpAdd(float ratio) {
    gameObject()->setActive(true);
    mIsHpAdd = true;
    if (auto* white = mWhiteSprite.get()) white->setFillAmount(ratio);
}

void csHpBarWhite::Hide() {
    if (mIsHpAdd) {
        mIsHpAdd = false;
        if (auto* hp = mHpSprite.get())
            if (auto* white = mWhiteSprite.get()) hp->setFillAmount(white->fillAmount());
    }
    gameObject()->setActive(false);
}
