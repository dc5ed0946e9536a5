#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The gate of the crack dungeon that the heroes defend. It counts points, not damage: every hit
/// costs one point whatever its strength, and the last one tells the stage that the run is lost.
class csCrackSealer : public eng::Component {
public:
    eng::Ref<eng::Image> mHpBarSliderImage;
    eng::Ref<eng::Label> mHpBarText;
    int mHpMax = 0;
    int mHp = 0;
    bool mIsDie = false;

    /// A new run: standing with `hp` points, the bar full.
    void SetGateInfo(int hp);
    /// One hit; the damage value is not used. Nothing on a destroyed gate.
    void SubHp(double _damage);
    bool IsDie() const { return mIsDie; }

private:
    void ShowPoints();
};
