#pragma once
#include <cstdint>
#include <functional>

#include "engine/Camera.h"
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"

/// Base of the screen elements that belong to something on the field (HP bars, numbers, marks):
/// each frame the element stands over its target while the main camera sees it, and its children
/// hide while it does not. It goes when its target or the camera is gone.
class csMyFollowUI : public eng::Component {
public:
    using OnVisibilityChange = std::function<void(bool visible)>;

    bool disableIfInvisible = true;
    OnVisibilityChange onChange;
    eng::Ref<eng::SceneObject> mTarget;
    eng::Ref<eng::Camera> mCamera;
    /// -1 until the first step has seen the target or not.
    int mIsVisible = -1;
    eng::Ref<eng::UiRect> mTransform;
    /// Follows once, then the per-frame step switches itself off.
    bool mOnecFollow = false;

    /// Takes its own screen rectangle.
    void awake() override;
    /// Without a target it goes; otherwise it takes the main camera and follows at once.
    void start() override;
    void update() override;

protected:
    /// Goes when the target has gone or the camera is disabled; otherwise follows.
    virtual void FollowStep();
    /// Stands over the target while the camera sees it; a change of visibility shows or hides the
    /// children and is told to `onChange`. Returns whether the target is seen.
    bool Follow();

private:
    /// Every input the camera's answer came from. No camera until the first answer.
    struct Key {
        const eng::Camera* camera = nullptr;
        eng::Vec3 world, cameraAt;
        float cameraSize = 0;
        int screenWidth = 0, screenHeight = 0;
    };
    /// What the last step saw and wrote. Most frames nothing a bar depends on has moved, so the
    /// camera's conversion and the placement are reused when every input is the same, bit for bit.
    struct Seen {
        Key key;
        bool visible = false;
    };
    struct Placed {
        eng::Vec3 world;
        /// The element's own world stamp once it stood at `world`; 0 while it is still unknown.
        std::uint64_t stamp = 0;
        bool valid = false;
    };
    /// The world stamps of the target and of the camera's object when the last step found
    /// everything as it was and wrote nothing. While both, the element's own stamp, the camera's
    /// size and the screen hold, a step has nothing to work out.
    struct Standing {
        const eng::SceneObject* target = nullptr;
        const eng::Camera* camera = nullptr;
        std::uint64_t targetStamp = 0, eyeStamp = 0;
        bool valid = false;
    };
    /// Reads the target's and the camera's stamps once and works the step out from them.
    bool FollowFrom(const eng::SceneObject& target, const eng::Camera& camera);
    /// `FollowFrom` the live target and camera.
    bool FollowAfresh();
    /// Whether the last step found everything in place and nothing it depends on has moved since.
    bool StandsAsBefore();
    void TakeTransform();
    /// Works the step out from the target's and the camera's placement; the stamps are theirs now.
    bool FollowMoved(const eng::SceneObject& target, const eng::Camera& camera, std::uint64_t targetStamp,
                     std::uint64_t eyeStamp);
    /// `same`: the camera's answer was the last one, every input bit for bit.
    bool SeenFrom(const eng::Camera& camera, eng::Vec3 world, bool& same);
    /// Returns whether the element already stood there.
    bool PlaceAt(eng::Vec3 world);
    Seen mSeen;
    Placed mPlaced;
    Standing mStanding;
};
