#pragma once

namespace eng {
class Engine;
}

/// The object templates of the battle units: the enemy bases under "Prefabs/char/" and the
/// floating enemy HP bar "Prefabs/ui_new/Ui_Enemy_Hp".
class csUnitTemplates {
public:
    /// The HP bar's white underlay shows for this long before the fill catches up (game seconds).
    static constexpr float kWhiteUnderlaySeconds = 0.4f;
    /// Width and height of the floating enemy HP bar, in UI pixels.
    static constexpr float kEnemyHpBarWidth = 60;
    static constexpr float kEnemyHpBarHeight = 8;

    /// Registers the templates that are not registered yet.
    static void Register(eng::Engine& engine);
};
