#include "battle/units/csWhirlwindController.h"

#include <algorithm>

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroBase.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

csWhirlwindController::csWhirlwindController() {
    bind("Whirlwind", [this] { Whirlwind(); });
}

void csWhirlwindController::ShowWhirlwind(double _att, eng::SceneObject* _obj, bool _cri, double _plus,
                                          bool _wanted, bool _wantedEnemy) {
    mAtt = _att;
    mHero = _obj;
    mCri = _cri;
    mAttPlus = _plus;
    mWantedState = _wanted;
    mWantedEnemy = _wantedEnemy;
    invoke("Whirlwind", kFirstRoundSeconds);
}

void csWhirlwindController::Whirlwind() {
    auto* heroObject = mHero.get();
    auto* hero = heroObject ? heroObject->getComponent<csHeroBase>() : nullptr;
    // A caster that is gone or fallen strikes nothing more; its spin still runs out.
    const bool striking = hero && hero->GetAliveState() == csCharacterBase::AliveState_Alive;
    if (striking) {
        // A hit may kill an enemy and change the list.
        const auto listed = mEnemyList;
        for (const auto& ref : listed) {
            auto* object = ref.get();
            if (!object) continue;
            auto* enemy = object->getComponent<csEnemyBase>();
            const float x = object->position().x;
            if (!enemy || x <= -kStrikeLimitX || x >= kStrikeLimitX) continue;
            double share = mAtt;
            mAttPlus = hero->AddDamage(share);
            static_cast<csCharacterBase*>(enemy)->SubHp(mAtt, mCri, heroObject, true, false, 0, false,
                                                        mAttPlus, mResisttDown, false, false, false, false,
                                                        false);
        }
    }
    ++mCount;
    if (mCount <= kRounds - 1) {
        invoke("Whirlwind", kRoundSeconds);
        return;
    }
    if (auto* caster = mHero.get())
        if (auto* base = caster->getComponent<csHeroBase>()) base->EndWhirlwind();
    engine().destroy(gameObject());
}

void csWhirlwindController::onTriggerEnter2D(eng::Collider2D& other) {
    if (!other.compareTag("enemy")) return;
    auto* object = other.gameObject();
    auto* enemy = object->getComponent<csEnemyBase>();
    if (!enemy || enemy->mCurrentMonsterType == csEnemyBase::MonsterType_Normal_Mine) return;
    const auto known = std::find_if(mEnemyList.begin(), mEnemyList.end(),
                                    [object](const auto& ref) { return ref.get() == object; });
    if (known == mEnemyList.end()) mEnemyList.emplace_back(object);
}

void csWhirlwindController::onTriggerExit2D(eng::Collider2D& other) {
    auto* object = other.gameObject();
    std::erase_if(mEnemyList, [object](const auto& ref) { return !ref || ref.get() == object; });
}
