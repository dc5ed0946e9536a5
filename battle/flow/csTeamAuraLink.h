#pragma once

/// Gives the team auras the stage controller's regeneration and chest values and the skill
/// executor's shared values, while a battle scene runs.
namespace csTeamAuraLink {

void Provide();

} // namespace csTeamAuraLink
