#pragma once
#include <string>

#include "engine/Component.h"

/// The animation driver of an enemy's figure. The factory names its walking and attack clips from
/// the monster's row; the clips themselves come with the enemy's figure.
class csEnemyAnimation : public eng::Component {
public:
    std::string mMoveString;
    std::string mAttackString;
};
