#include "battle/units/csHeroBase.h"

#include "engine/Engine.h"

void csHeroBase::StartUpdate() {
    if (mIsPlay) return;
    mIsPlay = true;
    FindTarget();
}

void csHeroBase::HeroDestroy() {
    engine().destroy(gameObject());
}
