#pragma once
#include "core/events/csEventReceiver.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {
class Animator;
class Engine;
} // namespace eng

/// The Christmas pixie that wanders to and fro over the battle field while the Christmas event is
/// on. Tapped, it stops and plays "Sup", whose clip drops a Christmas chest at its x
/// ("Create_Box"), counts a point for the fairy quest and then takes the pixie away
/// ("PrefabDestroy").
class csChristmasPixie : public csEventReceiver {
public:
    static inline const char* const kTemplatePath = "Prefabs/etc/ChristmasPixie";
    /// The height the pixie flies at over the field, and the size of its touch area (world units).
    static constexpr float kFlightY = 0.45f;
    static constexpr float kTouchSize = 0.2f;
    /// Seconds of the "Sup" clip: the chest drops at the first moment, the pixie goes at the end.
    static constexpr float kSupBoxSeconds = 0.5f;
    static constexpr float kSupSeconds = 1.0f;

    eng::Ref<eng::Animator> mAnimator;
    eng::Vec3 mMoveRandomPos{};
    bool mDirection = false;
    bool mCurrentDir = false;
    bool mIsMoveState = true;

    void SetDirection(bool _dir) { mDirection = _dir; }
    /// One wandering step toward a random x of the field, at the pixie's own height.
    void MoveToRandom();
    void Listener(const std::string& tag, const csInfoMap* info = nullptr,
                  eng::SceneObject* transform = nullptr) override;
    using csEventReceiver::Listener;

    void update() override;

    static void RegisterTemplate(eng::Engine& engine);
    /// One pixie over the middle of the field.
    static csChristmasPixie* Create(eng::Engine& engine);

private:
    void TapTest();
    void CreateBox();
};
