#pragma once

/// Gives the skills the battle scene's heroes on the field (the stage controller's list) and the
/// enemy factory's list, while a battle scene runs.
namespace csSkillFieldLink {

void Provide();

} // namespace csSkillFieldLink
