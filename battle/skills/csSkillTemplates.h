#pragma once
#include "engine/Math.h"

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

    // The trigger shapes of the effects that fly and strike by themselves, in world units (they
    // stand unscaled on the field, where an enemy's box is about 0.34 by 0.56 around its feet).
    /// The skill arrow, and the blue fire's flying part.
    static constexpr eng::Vec2 kArrowBox{0.08f, 0.08f};
    /// The sword auras and the drill: a tall narrow blade.
    static constexpr eng::Vec2 kBladeBox{0.15f, 0.5f};
    static constexpr eng::Vec2 kImpaleBox{0.3f, 0.3f};
    static constexpr float kFireBallRadius = 0.05f;
    static constexpr float kMeteorRadius = 0.3f;
    /// Each small explosion's area of the blue fire; the pairs stand this far apart from the blast
    /// on both sides, one step further for each later pair.
    static constexpr eng::Vec2 kBlueFireArea{0.25f, 0.5f};
    static constexpr float kBlueFireAreaStep = 0.2f;
    /// Clip lengths: the fire ball's burst, the blue fire's first and small explosions, the meteor's
    /// landing explosion.
    static constexpr float kFireBallBurstSeconds = 0.5f;
    static constexpr float kBlueFireBombSeconds = 0.3f;
    static constexpr float kBlueFireSmallSeconds = 0.4f;
    static constexpr float kExplosionSeconds = 0.5f;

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
