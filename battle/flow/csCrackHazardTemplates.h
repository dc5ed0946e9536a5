#pragma once

namespace eng {
class Engine;
}

/// The crack stages' floor hazards under "Prefabs/etc/": the rift "CrackUnstable_1", the control
/// lock "CrackUnstable_2" and the weakening field "CrackUnstable_3", each with its component and,
/// for the rift and the field, the trigger area that heroes stand in.
namespace csCrackHazardTemplates {

/// The trigger area of the rift and of the weakening field, in world units: a strip over the
/// ground around the point the hazard is dropped at (on the line y 0), wide enough to hold a
/// hero or two and as high as a hero's feet reach.
inline constexpr float kAreaWidth = 0.6f;
inline constexpr float kAreaHeight = 0.4f;
inline constexpr float kAreaCenterY = 0.1f;

void Register(eng::Engine& engine);

} // namespace csCrackHazardTemplates
