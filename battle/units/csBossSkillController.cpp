/*
 * Deals a boss skill's damage in timed volleys. ShowBossSkill stores the values, then invokes the
 * schedule whose bound name ends in the given number; the schedules strike through Volley, and the
 * repeating ones invoke themselves again through Repeat, which counts in mCount. The hero list is
 * borrowed by pointer and has to outlive the last volley.
 */
#include "battle/units/csBossSkillController.h"

#include "battle/units/csHeroBase.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

csBossSkillController::csBossSkillController() {
    bind("BossSkill_1", [this] { BossSkill_1(); });
    bind("BossSkill_2", [this] { BossSkill_2(); });
    bind("BossSkill_3", [this] { BossSkill_3(); });
    bind("BossSkill_4", [this] { BossSkill_4(); });
    bind("SkillStart", [this] { SkillStart(); });
    bind("BossSkill_5", [this] { BossSkill_5(); });
    bind("BossSkill_8", [this] { BossSkill_8(); });
}

void csBossSkillController::ShowBossSkill(int _att, const std::string& _act,
                                          const std::vector<eng::Ref<eng::SceneObject>>* _hero,
                                          eng::SceneObject* _obj, eng::SceneObject* _me) {
    mAtt = _att;
    mAct = _act;
    mHeroList = _hero;
    mSkillObj = _obj;
    mEnemy = _me;
    // Starts from 0 so that Repeat gives a reused component its full number of volleys.
    mCount = 0;
    invoke("BossSkill_" + _act, 0);
}

void csBossSkillController::Volley() {
    // Without a list the volley hits nobody, but a repeating schedule still runs on.
    if (!mHeroList) return;
    // A copy: a hero that falls to this volley leaves the stage's list at once.
    const auto heroes = *mHeroList;
    for (const auto& entry : heroes) {
        auto* object = entry.get();
        auto* hero = object ? object->getComponent<csHeroBase>() : nullptr;
        if (!hero || hero->GetAliveState() != csCharacterBase::AliveState_Alive) continue;
        hero->SubHp({.mDamage = static_cast<double>(mAtt), .mAttacker = mEnemy.get(), .mKnockValue = 0.2f});
    }
}

// Called after a volley, so `last` is one less than the total: with 5, the counts 1 to 5 schedule
// another, and the sixth volley raises the count to 6 and ends it.
bool csBossSkillController::Repeat(const char* name, int last, float delay) {
    ++mCount;
    if (mCount > last) return false;
    invoke(name, delay);
    return true;
}

void csBossSkillController::BossSkill_1() {
    Volley();
    Repeat("BossSkill_1", 5, 0.5f);
}

void csBossSkillController::BossSkill_2() {
    Volley();
}

void csBossSkillController::BossSkill_3() {
    Volley();
}

void csBossSkillController::BossSkill_4() {
    invoke("SkillStart", 3.5f);
}

void csBossSkillController::SkillStart() {
    Volley();
}

void csBossSkillController::BossSkill_5() {
    Volley();
    Repeat("BossSkill_5", 3, 0.5f);
}

void csBossSkillController::BossSkill_8() {
    Volley();
    // The object goes right after the fifth volley, 8 s after the first.
    if (Repeat("BossSkill_8", 4, 2.0f)) return;
    if (auto* object = mSkillObj.get()) engine().destroy(object);
}
