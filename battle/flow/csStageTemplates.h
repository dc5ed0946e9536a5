#pragma once

namespace eng {
class Engine;
}

/// The object templates the stage flow creates by name: the boss warning, the kill's coin effect,
/// the field chest, the crack stages' hazards and the Christmas pixie. Registered once per engine;
/// a template the scene registered first stays.
namespace csStageTemplates {

/// Seconds of the boss warning's clip; it sends "BossWarningEnd" and goes at its end.
inline constexpr float kBossWarningSeconds = 2.0f;
/// Seconds the coin effect of a kill stays.
inline constexpr float kCoinSeconds = 0.6f;

void Register(eng::Engine& engine);

} // namespace csStageTemplates
