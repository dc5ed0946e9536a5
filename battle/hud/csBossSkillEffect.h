#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// Holds the picture of a boss's skill; the object it sits on sets it, and nothing reads it.
class csBossSkillEffect : public eng::Component {
public:
    eng::Ref<eng::Image> mBossSprite;
};
