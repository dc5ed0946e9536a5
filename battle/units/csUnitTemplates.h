#pragma once

namespace eng {
class Engine;
}

/// The object templates of the battle units: the enemy bases, the tower castle and the gold-mine
/// rocks under "Prefabs/char/", and the HP bars "Ui_Enemy_Hp", "Ui_Boss_Hp" and "Ui_GoldMine_Hp"
/// under "Prefabs/ui_new/".
class csUnitTemplates {
public:
    /// The HP bar's white underlay shows for this long before the fill catches up (game seconds).
    static constexpr float kWhiteUnderlaySeconds = 0.4f;
    /// Width and height of the floating enemy HP bar, in UI pixels.
    static constexpr float kEnemyHpBarWidth = 60;
    static constexpr float kEnemyHpBarHeight = 8;

    /// Gold-mine rocks "GoldBase_1" up to this level.
    static constexpr int kGoldMineLevels = 5;

    /// Registers the templates that are not registered yet.
    static void Register(eng::Engine& engine);
};
