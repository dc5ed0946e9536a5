/*
 * Drives a hero that digs rocks: it takes an enemy of the mine type from the battle's list, walks
 * to it and strikes it with its plain attack value until it is gone, then searches again.
 * FindTarget chooses, HeroAttack walks or swings, AttackTiming deals the blow, and AttackEnd leads
 * to the next swing or search. The player can interrupt this through HeroThouch, which drops the
 * chosen target while the hero is held over the field and, on release, sends it walking, searching
 * or back to the hero bar.
 */
#include "battle/units/csHeroGoldController.h"

#include "battle/units/csEnemyBase.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csHeroRules.h"
#include "battle/units/csSynergyController.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/base/csNumberText.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csPlayerInfoManager.h"

csHeroGoldController::csHeroGoldController() = default;

void csHeroGoldController::start() {
    invoke("StartUpdate", 1.0f);
}

void csHeroGoldController::FindTarget() {
    if (!mIsPlay || mCurrentAliveState != AliveState_Alive) return;
    // A swing booked for the previous target must not go off after a new one is chosen.
    cancelInvoke("SettingAttack");
    // The first rock in list order is taken, even when another one stands nearer.
    csEnemyBase* rock = nullptr;
    if (auto* field = csHeroBattleField::Get())
        if (const auto* enemies = field->LivingEnemies())
            for (const auto& ref : *enemies)
                if (auto* enemy = ref.get();
                    enemy && enemy->mCurrentMonsterType == csEnemyBase::MonsterType_Normal_Mine) {
                    rock = enemy;
                    break;
                }
    // With no rock left the hero wanders, with its attack flag down.
    if (!rock) {
        if (auto* animation = mAnimation.get()) animation->PlayMove();
        mIsAttack = false;
        mRandomMoveState = true;
        return;
    }
    auto* object = rock->gameObject();
    mSelectEnemy = object;
    const eng::Vec3 here = gameObject()->position();
    const eng::Vec3 at = object->position();
    // The rock's height counts here, unlike in HeroAttack: with a reach of 1, a rock 0.5 to the
    // side but 3 above is walked to first.
    if (csHeroRules::Planar(here, at) <= Reach()) {
        HeroAttack(at.x > here.x);
        return;
    }
    mIsSelectEnemyMove = true;
    mMoveTargetPos = at;
    mIsAttack = false;
    mMoveState = true;
}

void csHeroGoldController::HeroAttack(bool _direction) {
    if (mCurrentAliveState != AliveState_Alive) return;
    Face(_direction);
    auto* target = mSelectEnemy.get();
    if (!target) return;
    if (!IsAlive(target)) {
        invoke("FindTarget", 0.5f);
        return;
    }
    // Only x counts here: a rock straight above or below is within reach.
    const eng::Vec3 here = gameObject()->position();
    // The rock's x at the hero's own height, so the distance is the gap in x and the walk stays
    // level. A hero at (1, 0) and a rock at (3, 2) give the point (3, 0), 2 away.
    const eng::Vec3 p{target->position().x, here.y, 0};
    if (csHeroRules::Planar(here, p) > Reach()) {
        WalkInto(p);
        return;
    }
    // SettingAttack reads this flag after the interval to swing at the same rock again.
    mIsAttack = true;
    if (auto* animation = mAnimation.get()) animation->PlayAttack();
}

void csHeroGoldController::AttackTiming() {
    if (mCurrentAliveState != AliveState_Alive || mIsSkill) return;
    auto* target = mSelectEnemy.get();
    auto* enemy = target ? target->getComponent<csCharacterBase>() : nullptr;
    if (!enemy) return;
    csBGMManager::PlayEffect("Sound_0_18_dig_rock");
    // The attack value goes in as it is, without a critical roll, stun or extra damage.
    enemy->SubHp({.mDamage = mAttack, .mAttacker = gameObject(), .mResistDown = 1.0f});
    // The blow may have destroyed the rock, so it is looked up again before the effect is placed.
    if (auto* still = mSelectEnemy.get())
        if (auto* effect = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
                "DefaultSlashEffect", "etc"))
            effect->setPosition(still->position());
}

void csHeroGoldController::AttackEnd() {
    if (mCurrentAliveState != AliveState_Alive) return;
    NextAttackOrSearch(mAttackSpeed);
}

void csHeroGoldController::SettingAttack() {
    const bool alive = mCurrentAliveState == AliveState_Alive;
    if (mIsAttack && alive) {
        if (auto* target = mSelectEnemy.get(); target && IsAlive(target)) {
            HeroAttack(gameObject()->position().x < target->position().x);
            return;
        }
    }
    // A dead hero in mid-attack stops here. The remaining cases, a lost target or no attack under
    // way, go to FindTarget, which does its own check that the hero is alive.
    if (mIsAttack && !alive) return;
    FindTarget();
}

void csHeroGoldController::HeroThouch() {
    const auto touched = TouchWorldPoint();
    if (!touched) return;
    const eng::Vec3 p = *touched;
    auto& input = engine().input();
    auto* guide = csHeroDragGuide::Get();
    // Any collider under the finger counts, not only the heroes'.
    BeginDragOnPress(p, guide, {}, kDragTimeOutSeconds);
    // mClickMe marks this hero as the one being held; a release without it is ignored. The release
    // is handled before the hold, so one call never does both.
    if (input.pointerUp() && mClickMe) {
        mClickMe = false;
        engine().time().timeScale = NormalTimeScale();
        // World height 0 divides field from hero bar: a release at 0 still counts as the field,
        // one at -0.5 as the bar.
        if (p.y >= 0) {
            if (guide && guide->MoveMode()) {
                WalkToReleasePoint(p);
            } else {
                // Not pointing at a spot to walk to, or having no guide at all, ends the walk and
                // lets the hero choose a rock again.
                mMoveState = false;
                FindTarget();
            }
            if (guide) guide->EndDrag();
            return;
        }
        // The guide is put away first, because ReleaseOverBar destroys this hero.
        if (guide) guide->EndDrag();
        ReleaseOverBar();
        return;
    }
    if ((input.pointerHeld() || input.pointerDown()) && mClickMe) {
        if (HoldOverBar(p, guide)) return;
        bool enemyForm = false;
        // The choice is dropped on each call while the finger is over the field and made again
        // below if an enemy lies under it, so a finger that moves off leaves no target behind.
        mIsSelectEnemyMove = false;
        mSelectEnemy = nullptr;
        if (auto* hit = engine().physics().overlapPoint({p.x, p.y}, "enemy")) {
            auto* enemy = hit->gameObject()->getComponent<csEnemyBase>();
            // Rocks are passed over: a finger on one is treated like open ground.
            if (enemy && enemy->mCurrentMonsterType != csEnemyBase::MonsterType_Normal_Mine) {
                enemyForm = true;
                mIsSelectEnemyMove = true;
                mSelectEnemy = hit->gameObject();
            }
        }
        if (guide) guide->HoldOverField(p, gameObject()->position(), enemyForm);
    }
}

void csHeroGoldController::ReleaseOverBar() {
    // Read as written: an unset count is 0, so it may go below zero.
    auto* values = csPlayerSecure::GetInstance();
    std::string count = values->GetString("BattleHeroCount");
    // The count is stored as text with a prefix: "Count_3" is read as 3 and written back as
    // "Count_2". Text that is not a number counts as 0.
    if (count.rfind("Count_", 0) == 0) count.erase(0, 6);
    const int onField = count.empty() ? 0 : csNumberText::ParseInt32Or(count, 0);
    values->SetString("BattleHeroCount", "Count_" + std::to_string(onField - 1));
    // A hero with 80 of 100 life goes back as "Refresh", one at full life as "Ready".
    csPlayerInfoManager::GetInstance()->SetHeroInfo(mHeroKey, "BattleState",
                                                    mCurrHp < mMaxHp ? "Refresh" : "Ready");
    if (auto* synergy = csSynergyController::GetInstance()) synergy->SubHero(ClassKey());
    // The field is told while the hero object still exists; destroying it comes last because the
    // steps before still use the hero's values.
    if (auto* field = csHeroBattleField::Get()) field->HeroDie(gameObject());
    engine().destroy(gameObject());
}
