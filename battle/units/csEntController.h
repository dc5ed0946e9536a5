#pragma once
#include <cstdint>

#include "core/events/csEventReceiver.h"
#include "engine/Ref.h"

class csCrackSealer;
class csHeroBase;
namespace eng {
class SceneObject;
}

/// The roots an ent raises at its target in place of a shot ("Fx_Ent"). The ent fills the fields
/// right after creating it; the strike moment of its animation ("AttackTiming") hits the hero
/// once, or takes one point from the crack gate, and "Destroy" ends it.
class csEntController : public csEventReceiver {
public:
    /// The ent's object, passed on as the attacker.
    eng::Ref<eng::SceneObject> mObj;
    eng::Ref<csHeroBase> mHeroBase;
    eng::Ref<csCrackSealer> mCrackSealer;
    std::int32_t mAtt = 0;

    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

private:
    void Strike();
};
