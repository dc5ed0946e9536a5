#pragma once
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

class csHeroBase;

/// The unstable rift of a crack stage: from its first second to its eighth it bites 15 % of the
/// current HP of every living hero standing in it, each hero at most once a second.
class csCrackUnstable_1 : public eng::Component {
public:
    /// Heroes struck within the last second.
    std::vector<eng::Ref<csHeroBase>> mHitHeroList;
    bool mIsActive = false;

    csCrackUnstable_1();

    void Active() { mIsActive = true; }
    void Destroy();
    /// One second after a bite the hero may be bitten again.
    void RemoveHero(csHeroBase* hero);

    void start() override;
    void onTriggerStay2D(eng::Collider2D& other) override;

private:
    bool WasHit(const csHeroBase* hero) const;
};
