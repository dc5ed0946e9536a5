/*
 * Strikes randomly drawn enemies with bolts on a timer until a set number of strikes is used up.
 * SettingThunder stores the values and makes the first strike itself; SkillThunder then schedules
 * its own next run by the name bound in the constructor and destroys the object at the end. The
 * candidate list has to be filled before SettingThunder, since the first draw happens inside it.
 */
#include "battle/skills/csThunderController.h"

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroRules.h"
#include "battle/units/csSkillArea.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "engine/Engine.h"
#include "engine/Random.h"
#include "engine/SceneObject.h"

csThunderController::csThunderController() {
    bind("SkillThunder", [this] { SkillThunder(); });
}

void csThunderController::SettingThunder(int _count, double _att, float _resist, eng::SceneObject* _hero,
                                         bool _cir, double _plus, const std::string& _obj) {
    mThunderMaxCount = _count;
    mThunderAtt = _att;
    mThunderResistDown = _resist;
    mThunderHero = _hero;
    mCri = _cir;
    mAttPlus = _plus;
    mThunderObj = _obj;
    SkillThunder();
}

void csThunderController::SkillThunder() {
    if (!mEnemyObj.empty()) {
        csBGMManager::PlayEffect("Sound_1_12_skill_thunder");
        // A fresh draw per strike, so one enemy can be hit several times.
        const int index = engine().random().range(0, static_cast<int>(mEnemyObj.size()));
        auto* enemy = csSkillArea::LivingEnemy(mEnemyObj[static_cast<std::size_t>(index)]);
        const float x = enemy ? enemy->gameObject()->position().x : 0;
        if (enemy && csSkillArea::InAttackField(x)) {
            if (auto* bolt =
                    csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(mThunderObj, "skill"))
                bolt->setPosition({x, 0, 0});
            const double damage = csHeroRules::WholePart(static_cast<float>(mThunderAtt));
            static_cast<csCharacterBase*>(enemy)->SubHp({.mDamage = damage,
                                                         .mCri = mCri,
                                                         .mAttacker = mThunderHero.get(),
                                                         .mPlus = mAttPlus,
                                                         .mResistDown = mThunderResistDown});
        }
    }
    // Counted even when the list is empty or the drawn enemy is spared, so the controller still
    // ends. With a maximum of 3 the strikes fall at 0, 0.5 and 1 s.
    ++mThunderCount;
    if (mThunderCount < mThunderMaxCount) {
        invoke("SkillThunder", kStrikeSeconds);
        return;
    }
    engine().destroy(gameObject());
}
