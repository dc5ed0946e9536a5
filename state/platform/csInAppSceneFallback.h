#pragma once
#include "state/links/InAppScenes.h"

/// What the package grants do of the scenes' part while no scene provides it: the automatic chest
/// opening's start stored as both scenes do, the rotation index from its counter.
class csInAppSceneFallback : public links::InAppScenes {
public:
    /// The provided scenes, or the fallback of this run.
    static links::InAppScenes* Scenes();

    /// Stores the start of the opening as both scenes do; the battle's timer and icon need the scene.
    void AutoBoxOpenStart(bool battle) override;
    /// The counter "Shop_Rotate_Index" modulo 4; a counter at 0 is first set to a random 1 to 11.
    int GetRotationIndex() override;
    /// Nobody listens to the video buffs while their manager is not in the game.
    void OnRefreshPurchaseState() override {}
};
