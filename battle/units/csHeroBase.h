#pragma once
#include <string>

#include "battle/units/csCharacterBase.h"
#include "engine/Ref.h"

class csHeroAnimation;
class csHeroProgressBarController;

/// A hero on the battle field (or walking in the town). It holds what its figure's animation
/// driver reads and the operations the driver relays its clip events to; each kind of hero
/// overrides them.
class csHeroBase : public csCharacterBase {
public:
    std::string mHeroKey;
    /// Facing right.
    bool mCurrentDir = false;
    bool mIsPlay = false;
    eng::Ref<csHeroAnimation> mAnimation;
    eng::Ref<csHeroProgressBarController> mProgressController;

    /// Starts the hero's own play once.
    virtual void StartUpdate();
    /// The moment of the hit or shot in the attack clip.
    virtual void AttackTiming() {}
    /// The end of the attack clip.
    virtual void AttackEnd() {}
    /// The end of the death clip: the hero leaves the field.
    virtual void HeroDestroy();
    virtual void FindTarget() {}
};
