#pragma once

namespace eng {
class Engine;
}

/// The object templates of the battle units: the enemy bases, the tower castle, the gold-mine
/// rocks and the melee heroes under "Prefabs/char/", the HP bars "Ui_Enemy_Hp", "Ui_Boss_Hp" and
/// "Ui_GoldMine_Hp" and the hero's skill button "Ui_Skill_Button" under "Prefabs/ui_new/", and the
/// short-lived effects of a hero's hit under "Prefabs/etc/" and "Prefabs/skill/".
class csUnitTemplates {
public:
    /// The HP bar's white underlay shows for this long before the fill catches up (game seconds).
    static constexpr float kWhiteUnderlaySeconds = 0.4f;
    /// Width and height of the floating enemy HP bar, in UI pixels.
    static constexpr float kEnemyHpBarWidth = 60;
    static constexpr float kEnemyHpBarHeight = 8;

    /// Gold-mine rocks "GoldBase_1" up to this level.
    static constexpr int kGoldMineLevels = 5;

    // A hero figure, before the hero slot's scale of 0.26.
    /// The trigger area a hero meets enemies and walls with, and is picked up by: local units,
    /// standing on the hero's position.
    static constexpr float kHeroBodyWidth = 1.2f;
    static constexpr float kHeroBodyHeight = 1.6f;
    /// Where damage labels, the stun mark and the skill button float, above the figure.
    static constexpr float kHeroDamageAnchorY = 1.9f;
    /// Every attack clip lasts this long at animator speed 1, its hit moment at this share of it;
    /// the hero's frames are spread over the clip.
    static constexpr float kHeroAttackClipSeconds = 0.6f;
    static constexpr float kHeroAttackHitShare = 0.6f;
    static constexpr int kHeroAttackFrames = 8;
    static constexpr float kHeroMoveClipSeconds = 0.8f;
    static constexpr int kHeroMoveFrames = 8;
    /// How long a hit's slash, spark or dust stays (game seconds).
    static constexpr float kHitEffectSeconds = 0.3f;

    /// Registers the templates that are not registered yet.
    static void Register(eng::Engine& engine);
};
