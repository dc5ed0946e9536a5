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

    /// Registers the templates that are not registered yet.
    static void Register(eng::Engine& engine);
};
