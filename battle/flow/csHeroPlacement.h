#pragma once
#include <functional>
#include <string>

class csHeroBase;
namespace eng {
class SceneObject;
}

/// What a hero slot asks for when it puts its hero on the field, filled by name.
struct csHeroPlacementDef {
    /// The hero's object template in the "char" folder ("Character_Base", "CharacterArrow_Base"...).
    std::string mTemplate;
    std::string mHeroKey;
    /// The x asked for; kept inside the attack field.
    float mX = 0;
    /// The slot's place in the hero bar.
    int mSlotIndex = 0;
    /// Where the hero's HP bar goes; none: no bar.
    eng::SceneObject* mHpBarPanel = nullptr;
    /// The bar shows no gold (the dragon's stage).
    bool mHideGold = false;
    /// The hero joins the running stage's list of heroes.
    bool mListOnStage = false;
    /// Runs as soon as the unit exists, before any of its values is set (the slot binds to it).
    std::function<void(csHeroBase&)> mOnCreated;
};

/// Putting a hero on the battle field, in the one order every slot uses.
namespace csHeroPlacement {

/// Creates the unit from its template at the clamped x, sets its key and its type (the hero row's
/// "HeroType"), fills in its battle values and item bonuses, runs its auras and set-up, lists it
/// on the stage and as "Battle" in the roster, wires its HP bar and ends with its bag, HP and
/// `HeroSettingDone`. None when the template has no hero unit (nothing is left behind).
csHeroBase* Place(const csHeroPlacementDef& _def);

/// The battle values and item bonuses of the hero's record onto the unit (at placing and at a
/// level-up); the bag size as the bar writes it, "0" without a record (the unit is left as it is).
std::string SetValues(csHeroBase& _hero, const std::string& _heroKey, int _slotIndex);

} // namespace csHeroPlacement
