#pragma once
#include "core/links/ServiceLink.h"

class csHeroBase;

/// What the team auras change beyond the heroes: the stage's regeneration period and bonus and its
/// chest chance, and the skill executor's shared skill bonus and resistance cut. The battle flow
/// provides it; each value is none without its owner (in the town, before the stage is up), and
/// the auras on it are then skipped.
class csTeamAuraField {
public:
    virtual ~csTeamAuraField() = default;
    /// The stage controller's `mHeroRefreshHpTime`, `mHeroRefreshHpAdd` and `mBoxGetPerAdd`.
    virtual float* HeroRefreshHpTime() = 0;
    virtual float* HeroRefreshHpAdd() = 0;
    virtual float* BoxGetPerAdd() = 0;
    /// The skill executor's `mSkillAdd` and `mResistDown`.
    virtual float* SkillAdd() = 0;
    virtual float* ResistDown() = 0;

    static csTeamAuraField* Get() { return links::ServiceLink<csTeamAuraField>::Get(); }
};

/// The passive skills that reach beyond their hero. The heroes on the field are the stage's list
/// (`csHeroBattleField::HeroesOnField`), empty outside a battle.
namespace csTeamAuras {

/// The placed hero's passives over itself, the heroes already on the field (it is not listed
/// yet), the stage, the skill executor and the enemies; it also receives the auras of those on the
/// field. Ends with the hero's HP refresh (`HeroHpItemAdd` (true)).
void SkillAllTypeSetting(csHeroBase& placed);

/// Takes the leaving hero's auras back off every hero on the field (itself included), the stage,
/// the executor and the enemies it halved. Whatever is lowered stops at 0.
void HeroOutSetting(csHeroBase& leaving);

} // namespace csTeamAuras
