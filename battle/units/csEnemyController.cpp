/*
 * Runs the close-range fight as a chain of named timers around the attack clip. Touching a hero
 * either queues DistanceCheck or starts a chase; DistanceCheck starts the clip, AttackTiming lands
 * its blow, and AttackEnd queues SettingAttack, which queues the next DistanceCheck. The inherited
 * flags mIsMove, mIsTargetMove and mIsAttack decide whether update roams or chases and whether the
 * timer chain goes on. A skill drawn in DistanceCheck waits in mIsSkill until a hit lands, and
 * BossSkill follows 3 s later.
 */
#include "battle/units/csEnemyController.h"

#include <cmath>

#include "battle/units/csCrackSealer.h"
#include "battle/units/csEnemyAnimation.h"
#include "battle/units/csEnemyBattleLinks.h"
#include "battle/units/csHeroBase.h"
#include "core/assets/csGameObjectManager.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/playerdata/csPlayerSecure.h"

csEnemyController::csEnemyController() {
    bind("DistanceCheck", [this] { DistanceCheck(); });
    bind("SettingAttack", [this] { SettingAttack(); });
    bind("ShieldOff", [this] { ShieldOff(); });
    bind("CastleBoomEnd", [this] { CastleBoomEnd(); });
}

// MoveToRandom clears mIsMove and searches, so a hero it finds out of striking range raises
// mIsTargetMove and the chase takes its first step in this same frame.
void csEnemyController::update() {
    if (!mIsPlay || mCurrentMonsterType == MonsterType_Castle ||
        mCurrentMonsterType == MonsterType_Gold_Mine || mIsStun)
        return;
    if (mIsMove) MoveToRandom();
    if (mIsTargetMove) TargetToMove();
}

void csEnemyController::onTriggerEnter2D(eng::Collider2D& other) {
    if (!other.compareTag("hero")) return;
    if (!mIsPlay || mCurrentMonsterType == MonsterType_Castle ||
        mCurrentMonsterType == MonsterType_Normal_Mine || mCurrentMonsterType == MonsterType_Gold_Mine ||
        !InsideAttackField() || mTargetObj)
        return;
    auto* hero = other.gameObject();
    if (HorizontalDistanceTo(hero) <= mRange) {
        mIsAttack = true;
        mTargetObj = hero;
        mIsMove = false;
        // The first range check waits one mAttackSpeed. A stunned enemy keeps the target, but no
        // check is queued from here.
        if (!mIsStun) invoke("DistanceCheck", mAttackSpeed);
        return;
    }
    mIsMove = false;
    // Just the chase target is set; mTargetObj stays empty until TargetToMove comes within mRange.
    mMoveTargetObj = hero;
    PlayMoveIfNotMoving();
    mIsTargetMove = true;
}

void csEnemyController::DistanceCheck() {
    auto* target = mTargetObj.get();
    if (!target || !InsideAttackField()) {
        mIsAttack = false;
        FindTarget();
        return;
    }
    SetDirection(gameObject()->position().x < target->position().x);
    if (HorizontalDistanceTo(target) < mRange) {
        // mIsSkill stays up through a swing that hits nobody, so the drawn skill waits for a later
        // hit.
        if (engine().random().range(0, 100) < mSkillPer && !mSilenceObj) mIsSkill = true;
        PlayAttackAnimation();
    } else if (mEnableMoving) {
        mMoveTargetObj = mTargetObj;
        PlayMoveIfNotMoving();
        mIsTargetMove = true;
    } else {
        // An enemy that may not chase lets the target go; the zeroed point makes MoveToRandom draw
        // a new one.
        mIsAttack = false;
        mTargetObj = nullptr;
        mIsMove = true;
        mMoveRandomPos = {};
    }
}

// This is the second wait after a blow: with mAttackSpeed 1.5, AttackEnd waits 1.5 s and this
// another 1.5 s, so the next range check comes 3 s after AttackEnd.
void csEnemyController::SettingAttack() {
    if (mIsAttack && !mIsStun) invoke("DistanceCheck", mAttackSpeed);
}

void csEnemyController::AttackTiming() {
    auto* target = mTargetObj.get();
    if (!target) return;
    const bool quiet = mEnemyType == "Arrow" || mEnemyType == "Long" || mEnemyType == "Ent";
    bool hit = false;
    csCrackSealer* gate = nullptr;
    if (auto* hero = target->getComponent<csHeroBase>()) {
        if (hero->GetAliveState() != AliveState_Alive) return;
        double damage = mAttack;
        bool strikes = true;
        // The hero's class scales the blow: with mAttack 200, SS takes 0, S 2000, A 1000, B and C
        // 200. Any other class gets no SubHp call at all, yet still counts as hit below, so a
        // drawn skill is released.
        if (mHalloweenBoss) {
            const std::string& grade = hero->mClass;
            if (grade == "SS")
                damage = 0;
            else if (grade == "S")
                damage = 10.0 * mAttack;
            else if (grade == "A")
                damage = 5.0 * mAttack;
            else if (grade != "B" && grade != "C")
                strikes = false;
        }
        if (strikes) {
            if (!quiet) engine().audio().playSound(mAttackType);
            hero->SubHp({.mDamage = damage, .mAttacker = gameObject(), .mKnockValue = 0.2f});
        }
        hit = true;
    } else if ((gate = target->getComponent<csCrackSealer>())) {
        if (gate->IsDie()) return;
        if (!quiet) engine().audio().playSound(mAttackType);
        gate->SubHp(mAttack);
        hit = true;
    }
    if (!hit) return;
    if (mIsSkill) {
        mIsSkill = false;
        AnnounceBossSkill();
        invoke("BossSkill", 3.0f);
    }
    // No object is both a hero and the gate: a hero's components need no second search.
    if (gate && gate->IsDie()) mTargetObj = nullptr;
}

void csEnemyController::AnnounceBossSkill() {
    auto* field = csEnemyBattleField::Get();
    auto* canvas = field ? field->InterfaceCanvas() : nullptr;
    auto* notice = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Popup_BossSkill",
                                                                                     canvas, "popup_new");
    if (!notice) return;
    notice->setLocalScale({1, 1, 0});
    notice->setLocalPosition({0, 0, 0});
    // Acts past the sixth show the sixth boss.
    const std::string act = MapAct();
    if (auto* boss = notice->find("Boss"))
        if (auto* image = boss->getComponent<eng::Image>())
            image->sprite = "Icon_Boss(" + (act == "11" ? std::string("6") : act) + ")";
}

void csEnemyController::AttackEnd() {
    if (mTargetObj) {
        invoke("SettingAttack", mAttackSpeed);
        return;
    }
    mIsAttack = false;
    invoke("FindTarget", mAttackSpeed);
}

void csEnemyController::BossSkill() {
    auto* field = csEnemyBattleField::Get();
    if (auto* map = field ? field->MapAnimator() : nullptr) map->setTrigger("Skill");
    mIsSkill = false;
    const std::string act = MapAct();
    auto& random = engine().random();
    if (act == "6") {
        StartThunder();
        return;
    }
    if (act == "7") {
        // A draw of 0 brings the silence, any other the thunder.
        if (random.range(0, 2) != 0) {
            StartThunder();
            return;
        }
        ShowSkillEffect("Boss_Skill_Act7");
        StartBossSilence();
        return;
    }
    if (act == "8") {
        // While a shield stands, a draw of 0 falls through to the plain effect, so a second shield
        // is not raised over it.
        if (random.range(0, 2) == 0 && !mShieldObj) {
            auto* shield = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
                "Boss_Skill_Act8_01", mShieldPos.get(), "skill");
            if (shield) {
                shield->setLocalPosition({0, 0, 0});
                mShieldObj = shield;
                invoke("ShieldOff", 6.0f);
            }
            return;
        }
        auto* effect = ShowSkillEffect("Boss_Skill_Act8");
        StartSkillEffect(effect, mAttack, "8", effect, gameObject());
        return;
    }
    // For these acts the map's Skill trigger above is all that happens.
    static const char* const kQuietActs[] = {"11", "12", "30", "31", "32", "33", "34"};
    for (const char* quiet : kQuietActs)
        if (act == quiet) return;
    // The act number completes the template name: act "3" shows "Boss_Skill_Act3", and an mAttack
    // of 50 is passed on as 300.
    PlayActSound(act);
    // This call hands the boss as the object and credits nobody with the hits, as the base does.
    StartSkillEffect(ShowSkillEffect("Boss_Skill_Act" + act), mAttack * 6, act, gameObject(), nullptr);
}

// Clearing the reference lets BossSkill raise the next shield; a shield already gone is not
// destroyed twice.
void csEnemyController::ShieldOff() {
    if (auto* shield = mShieldObj.get()) engine().destroy(shield);
    mShieldObj = nullptr;
}

void csEnemyController::CastleBoomEnd() {
    // The stage's replay walks the heroes and changes nothing.
}
