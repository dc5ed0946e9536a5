#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

/// Four small HUD buttons: the physical and the magic resistance each show their hint for a
/// second, the speed-up button shows the speed-up's time left for a second, and the automatic
/// chest button opens the auto play popup. It writes no stored value.
class csResistLabel : public eng::Component {
public:
    eng::Ref<eng::SceneObject> mPhysicalObj;
    eng::Ref<eng::SceneObject> mMagicObj;
    eng::Ref<eng::SceneObject> mSpeedRestTimeBase;
    eng::Ref<eng::Label> mSpeedUpLabel;
    eng::Ref<eng::SceneObject> mAutoBoxRestTimeBase;
    eng::Ref<eng::Label> mAutoBoxOpenLabel;

    csResistLabel();

    void ButtonActionPhysical();
    void ButtonActionMagic();
    void PhysicalDisable();
    void MagicDisable();
    void ButtonActionSpeedUpTime();
    void SpeedUpTimeDisable();
    void ButtonActionAutoBoxTime();
    void AutoBoxTimeDisable();

    /// The speed-up time left: "00:00" for a permanent or ended one, else hours and minutes.
    static std::string SpeedUpRestText();

    /// The buttons and their hint panels under the parent.
    static csResistLabel* Create(eng::Engine& engine, eng::SceneObject* parent);
};
