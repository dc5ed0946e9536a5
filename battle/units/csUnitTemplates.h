#pragma once
#include <memory>

namespace eng {
struct AnimatorController;
class Engine;
} // namespace eng

/// The object templates of the battle units: the enemy bases (melee and ranged), the tower castle,
/// the gold-mine rocks, the melee, ranged and mining heroes and the shots of heroes and enemies
/// under "Prefabs/char/" (the magic bolt "DefaultMagicEffect" under "Prefabs/etc/"); the HP bars
/// "Ui_Enemy_Hp", "Ui_Boss_Hp" and "Ui_GoldMine_Hp", the hero's skill button "Ui_Skill_Button",
/// the damage numbers and the silence mark under "Prefabs/ui_new/"; and the short-lived effects of
/// hits and the stun mark under "Prefabs/etc/" and "Prefabs/skill/", the striking roots "Hellen_Root" and
/// "Fx_Ent", and the whirlwind "skill_Whirlwind".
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
    /// The whirlwind's reach in its local units; the spin's scale of 3.8 on a figure of 0.26 makes
    /// it about this much in world units too.
    static constexpr float kWhirlwindRadius = 0.3f;

    /// An enemy's trigger box in its own units (a table enemy stands at scale 0.28, so about 0.34
    /// by 0.56 world units around its feet, wide enough to reach the shots' flight line y 0).
    static constexpr float kEnemyBoxWidth = 1.2f;
    /// The physics layer of the enemies, which does not meet itself: no enemy takes a contact
    /// with another (their triggers answer heroes only), so a crowd costs no contact per pair.
    static constexpr int kEnemyLayer = 8;
    static constexpr float kEnemyBoxHeight = 2.0f;
    /// A shot's trigger box, in world units.
    static constexpr float kShotBoxSize = 0.08f;
    /// The clip of the hero's roots ("Hellen_Root") and of an ent's ("Fx_Ent"): the strike at
    /// its moment, the roots gone at its end (game seconds).
    static constexpr float kRootStrikeSeconds = 0.3f;
    static constexpr float kRootClipSeconds = 0.6f;
    /// The enemy clips, in seconds at speed 1: an attack hits at its timing and ends at its end;
    /// the death clip ends with the removal.
    static constexpr float kEnemyAttackTiming = 0.3f;
    static constexpr float kEnemyAttackEnd = 0.5f;
    static constexpr float kEnemyDieSeconds = 0.5f;
    /// How long damage numbers stay.
    static constexpr float kDamageLabelSeconds = 0.8f;
    /// The boss-skill announcement shows until its skill goes off; the boss silence lasts 5 s.
    static constexpr float kBossSkillNoticeSeconds = 3.0f;
    static constexpr float kBossSilenceSeconds = 5.0f;
    /// Effects "Boss_Skill_Act1" up to this act (the thunder of act 6 has none); they stay long
    /// enough for their strikes: the longest of acts 1 to 5 ends at 3.5 s, act 8's at 8 s, after
    /// which it takes itself away.
    static constexpr int kBossSkillActs = 10;
    static constexpr float kBossSkillSeconds = 4.0f;
    static constexpr float kBossSkillAct8Seconds = 9.0f;

    /// The hero figure's clips (idle, move, drop, attacks), which the town's walking heroes share.
    static std::shared_ptr<const eng::AnimatorController> HeroAnimatorClips();

    /// Registers the templates that are not registered yet.
    static void Register(eng::Engine& engine);
};
