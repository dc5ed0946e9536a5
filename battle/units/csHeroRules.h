#pragma once
#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "battle/units/csFieldPlane.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csKeptReads.h"
#include "engine/Animator.h"
#include "engine/Math.h"
#include "engine/Ref.h"
#include "state/playerdata/csPlayerSecure.h"

/// Small rules the melee and ranged heroes compute the same way.
namespace csHeroRules {

/// The single-precision 0.01 that ends the percent factors, widened as the hit widens it.
inline constexpr double kPercent = static_cast<double>(0.01f);

/// The whole part of a value as a 32-bit integer would hold it, truncated toward zero; values
/// beyond that range stop at its ends.
inline double WholePart(double value) {
    if (std::isnan(value)) return 0;
    constexpr double lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    return std::trunc(std::clamp(value, lo, hi));
}

using csFieldPlane::Planar;

/// The boss's skill lock on the heroes' skills is on.
inline bool BossSkillLocked() {
    // Asked on every swing and hit: kept while the player data stands.
    static csKeptReads::PlayerFlag locked{"Boss_Skill_7"};
    return locked.On();
}

inline eng::Animator* AnimatorOf(const eng::Ref<csHeroAnimation>& animation) {
    auto* driver = animation.get();
    return driver ? driver->mAnimator.get() : nullptr;
}

} // namespace csHeroRules
