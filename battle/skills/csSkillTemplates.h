#pragma once

namespace eng {
class Engine;
}

/// The object templates of the skills under "Prefabs/skill/": the marks and bursts, the shields,
/// the healing fields and the effects the skills arm (arrows, blades, showers, fireball, thunder,
/// meteor, blue fire, impale), each with the component the skill fills in.
class csSkillTemplates {
public:
    /// How long a mark or burst stays, in game seconds.
    static constexpr float kMarkSeconds = 1.0f;
    /// How long an armed effect stays on the field, in game seconds.
    static constexpr float kEffectSeconds = 3.0f;
    /// The reflection shield of the stored-damage skill stays for its whole window.
    static constexpr float kReflectionSeconds = 10.0f;

    /// The area of an arrow or paper shower around the enemy it was cast on, in world units: wide
    /// enough for the enemies bunched around it, tall enough for the enemies' boxes.
    static constexpr float kShowerWidth = 0.8f;
    static constexpr float kShowerHeight = 0.4f;
    /// A healing field around the hero it was cast on, in world units.
    static constexpr float kHealingFieldWidth = 1.0f;
    static constexpr float kHealingFieldHeight = 0.4f;

    /// Registers the templates that are not registered yet.
    static void Register(eng::Engine& engine);
};
