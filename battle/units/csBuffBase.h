#pragma once
#include <string>

#include "engine/Component.h"
#include "engine/Ref.h"

class csHeroBase;
namespace eng {
class SceneObject;
}

/// A timed buff a hero template may carry: "ResistDown" raises the target hero's physical and
/// magic damage cuts for its lifetime, stacking when asked. Nothing in the battle creates one yet.
class csBuffBase : public eng::Component {
public:
    eng::Ref<csHeroBase> mUseCharacter;
    eng::Ref<csHeroBase> mTarget;
    std::string mBuffType;
    float mBuffValue = 0;
    float mLifeTime = 0;
    int mStackCount = 0;
    eng::Ref<eng::SceneObject> mEffect;

    csBuffBase();

    void SetBuff(csHeroBase* user, csHeroBase* target, const std::string& kind, float value, float lifetime,
                 bool isAddStack);
    /// The end of the wait: the whole value goes back and the buff is destroyed.
    virtual void DestroyDebuff();
};
