#pragma once
#include "battle/skills/csHeroSwordAuraController.h"

/// The travelling impale "Skill_Impale": the blade's fields; its cuts are magic and push nobody.
class csSkillController_Impale : public csHeroSwordAuraController {
public:
    bool mIsStop = false;
};
