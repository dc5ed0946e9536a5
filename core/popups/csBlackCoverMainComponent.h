#pragma once
#include "engine/Collider2D.h"
#include "engine/Component.h"
#include "engine/Ref.h"

/// The main black cover; its animation events switch the box that blocks touches.
class csBlackCoverMainComponent : public eng::Component {
public:
    eng::Ref<eng::BoxCollider2D> mCollider;

    /// Binds the animation events "EnableBlockingBox", "DisableBlockingBox" and "HideAction".
    csBlackCoverMainComponent();

    void EnableBlockingBox();
    void DisableBlockingBox();
    void HideAction() {}
};
