#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The white underlay of an HP bar: after damage it shows the lost part for a moment; after a heal
/// it shows the new level while the bar catches up when the underlay hides (its animation calls
/// Hide at its end).
class csHpBarWhite : public eng::Component {
public:
    eng::Ref<eng::Image> mHpSprite;
    eng::Ref<eng::Image> mWhiteSprite;
    bool mIsHpAdd = false;

    csHpBarWhite() {
        bind("Hide", [this] { Hide(); });
    }

    void Show(float ratio);
    void HpAdd(float ratio);
    void Hide();
};

/// The bar's side of the rule: a rise shows as a heal on the underlay, a drop lands on the bar at
/// once with the underlay showing the same level.
namespace csHpBarFill {
void SetRatio(eng::Image& bar, csHpBarWhite* underlay, float ratio);
}

/// Follows a target's x (its own y and depth kept) from the first frame the target is set.
class csTargetFollow : public eng::Component {
public:
    eng::Ref<eng::SceneObject> mTargetObj;
    bool mIsPlay = false;

    void update() override;
};

/// Stands on its target every frame while one is set.
class csUITargetTrackker : public eng::Component {
public:
    eng::Ref<eng::SceneObject> mTarget;

    void update() override;
};
