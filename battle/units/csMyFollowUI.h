#pragma once
#include <functional>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// A UI piece that belongs to something on the field (HP bars, numbers, marks) and stays over it on
/// screen. It goes away when its target is gone, and hides its children while the target is off
/// screen.
class csMyFollowUI : public eng::Component {
public:
    using OnVisibilityChange = std::function<void(bool)>;

    bool disableIfInvisible = true;
    OnVisibilityChange onChange;
    eng::Ref<eng::SceneObject> mTarget;
    eng::Ref<eng::Camera> mCamera;
    /// -1 until the first step decides, then 0 or 1.
    int mIsVisible = -1;
    eng::Ref<eng::UiRect> mTransform;
    /// Placed once over the target, then left there.
    bool mOnecFollow = false;

    void awake() override { OnCreate(); }
    void start() override;
    void lateUpdate() override;

    /// Takes the widget's own rectangle.
    virtual void OnCreate();
    /// One follow step.
    virtual void FollowStep();

private:
    bool mFollowing = true;
};

/// The white underlay of an HP bar: it shows the part just lost, or the level just healed to,
/// for the length of its own animation, whose end calls `Hide`.
class csHpBarWhite : public eng::Component {
public:
    eng::Ref<eng::Image> mHpSprite;
    eng::Ref<eng::Image> mWhiteSprite;
    /// The underlay shows a heal; the HP fill catches up when it hides.
    bool mIsHpAdd = false;

    csHpBarWhite();
    void Show(float ratio);
    void HpAdd(float ratio);
    void Hide();
};
