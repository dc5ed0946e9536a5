#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
#include "core/screen/csHpBarWhite.h"
#include "core/screen/csMyFollowUI.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// The small HP bar floating over a unit. The unit pushes every HP change into it; a loss drops
/// the fill at once over the white underlay, a gain shows on the underlay first and the fill
/// catches up when the underlay hides. Bound to its unit, it goes with the unit's object.
class csHeroProgressBarController : public csMyFollowUI {
public:
    eng::Ref<eng::Label> mMoneyLabel;
    eng::Ref<eng::Image> mIconImage;
    eng::Ref<eng::Image> mHpBar;
    eng::Ref<eng::Image> mGoldBar;
    eng::Ref<csHpBarWhite> mWhtie;
    /// May be absent: the bar then shows its fill only.
    eng::Ref<eng::Label> mHpLabel;
    eng::Ref<eng::SceneObject> mMoneyObj;
    /// The unit whose destruction removes the bar.
    eng::Ref<csEventReceiver> mTargetItem;

    /// Binds the bar to the unit's destroy event; an object that is no event receiver leaves it
    /// unbound, and binding a second unit drops the first.
    void InitTarget(eng::SceneObject* _targetObject);
    void TargetDestroy();
    void SetHpProgressBar(double _maxHp, double _currentHp);
    void SetGoldProgressBar(float /*_maxGold*/, float /*_currentGold*/) {}
    void SetMoneyLabel(const std::string& /*_max*/, const std::string& /*_current*/) {}

private:
    void Unbind();
    csMulticast<>::Token mTargetToken = 0;
};
