#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// Keeps the tutorial guide's pointer on the control it points at: after every frame's movement
/// the pointer takes the target's place and the size of its screen box. Hiding the pointer clears
/// the target, so a pointer shown again without a new one stays where it last stood.
class csTutoArrowFollowTarget : public eng::Component {
public:
    /// The control followed, or none; the guide also sets it directly.
    eng::Ref<eng::SceneObject> mTarget;

    void SetTarget(eng::SceneObject* target) { mTarget = target; }

    void lateUpdate() override;
    void onDisable() override { mTarget = nullptr; }
};
