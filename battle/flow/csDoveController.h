#pragma once
#include <string>

#include "core/events/csEventReceiver.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

namespace eng {
class Engine;
}

class csMainGameController;

/// The wing frames of a dove: "pigeon_white_00" to "_04" (or black), one a beat.
class csDoveAnimation : public eng::Component {
public:
    static inline const std::string kSpriteFolder = "images/HeroImage/Common/";

    std::string mMoveString;
    eng::Ref<eng::Image> mSpriteRenderer;
    int mMoveIndex = 0;

    csDoveAnimation();
    /// Shows the frame of the given number, written with two digits.
    void ShowFrame(int index);
    /// The next wing frame: 01, 02, 03, 04, 00 and round again.
    void MoveAnimation();
};

/// A dove over the normal battle (template "Dove_Base" of "char"): it wanders left and right at a
/// fixed height on game time; a tap opens its popup (white: the quest scroll, black: the pay
/// contract) and removes it.
class csDoveController : public csEventReceiver {
public:
    static inline const std::string kTemplateName = "Dove_Base";
    static inline const std::string kTemplateFolder = "char";
    static constexpr float kHeight = 0.433f;
    static constexpr float kBandHalfWidth = 1.4f;
    static constexpr float kSpeed = 0.1f;
    static constexpr float kArrived = 0.01f;

    eng::Ref<csMainGameController> mMainController;
    eng::Ref<csDoveAnimation> mAnimation;
    std::string mDoveState;
    bool mIsPlay = false;
    /// The zero vector means no target: the next step draws one.
    eng::Vec3 mMoveRandomPos;

    csDoveController();
    static void RegisterTemplate(eng::Engine& engine);

    void update() override;
    void MoveToRandom();
    void ButtonActionDove();
    /// The device's local time that many seconds from now, "yyyyMMddHHmmss".
    std::string GetAfterTime(const std::string& seconds) const;
};
