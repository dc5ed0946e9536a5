#pragma once
#include <string>
#include <vector>

#include "engine/Component.h"
#include "engine/Ref.h"

namespace eng {
class SceneObject;
}

/// The component on a boss skill's effect object: it strikes every living hero of the list it was
/// given on the schedule of the skill's number, and the effect's own clip removes the object.
class csBossSkillController : public eng::Component {
public:
    /// The stage's own list of heroes on the field, read anew at every volley, so that heroes
    /// taken back or placed meanwhile are skipped or struck. None strikes nobody.
    const std::vector<eng::Ref<eng::SceneObject>>* mHeroList = nullptr;
    /// Credited as the attacker of each hit.
    eng::Ref<eng::SceneObject> mEnemy;
    std::string mAct = "1";
    int mAtt = 0;
    /// Volleys done of a repeating skill.
    int mCount = 0;
    /// Destroyed after the last volley of skill 8.
    eng::Ref<eng::SceneObject> mSkillObj;

    csBossSkillController();

    /// Starts the schedule "BossSkill_" + `_act` at once; a number without a schedule only shows.
    void ShowBossSkill(int _att, const std::string& _act,
                       const std::vector<eng::Ref<eng::SceneObject>>* _hero, eng::SceneObject* _obj,
                       eng::SceneObject* _me);

    /// Six volleys 0.5 s apart.
    void BossSkill_1();
    void BossSkill_2();
    void BossSkill_3();
    /// One volley after 3.5 s.
    void BossSkill_4();
    void SkillStart();
    /// Four volleys 0.5 s apart.
    void BossSkill_5();
    /// Five volleys 2 s apart, then the given object goes.
    void BossSkill_8();

private:
    /// One magic hit of `mAtt` on every living hero of the list.
    void Volley();
    /// `mCount` + 1; the next volley after `delay` while the count is at most `last`.
    bool Repeat(const char* name, int last, float delay);
};
