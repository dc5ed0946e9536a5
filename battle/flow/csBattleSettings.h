#pragma once

/// Sizes of the battle scenes that the game's tables and rules leave to the scene layout, in one
/// place. World units are those of the field (the attack field spans about -1.71 to +1.71 in x).
namespace csBattleSettings {

/// Seconds of each fade of the black cover (in and out).
inline constexpr float kCoverFadeSeconds = 0.3f;
/// Arrows of the drag guide on each side of its anchor, and their spacing in world units.
inline constexpr int kDragArrowCount = 6;
inline constexpr float kDragArrowSpacing = 0.28f;
/// World units of one HUD unit of the drag guide (its marker floats 140 of them over the guide).
inline constexpr float kDragGuideScale = 0.0025f;
/// Height of the field's ground line, where the drag guide and the map backgrounds sit.
inline constexpr float kGroundY = -0.55f;
/// Where the castle's and the gold-mine rock's HP bars stay, near the top of the field's view.
inline constexpr float kHoldBossHpBarY = 0.85f;
/// Length of the backgrounds' idle clip (a loop) and of their "Skill" shake.
inline constexpr float kMapIdleSeconds = 2.0f;
inline constexpr float kMapSkillSeconds = 0.5f;

} // namespace csBattleSettings
