// Targeting, roaming, chasing, the range check and the knock-back of every enemy.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "battle/units/csCrackSealer.h"
#include "battle/units/csEnemyAnimation.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csEnemyBattleLinks.h"
#include "battle/units/csFieldPlane.h"
#include "core/settings/csStaticGameSetting.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

using csFieldPlane::IsZero;

/// A step of at most `distance` from `from` towards `to`, without passing it.
eng::Vec3 StepTowards(eng::Vec3 from, eng::Vec3 to, float distance) {
    const eng::Vec3 delta = to - from;
    const float length = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    if (length <= distance || length == 0) return {to.x, to.y, 0};
    const eng::Vec3 step = from + delta * (distance / length);
    return {step.x, step.y, 0};
}

} // namespace

void csEnemyBase::SetDirection(bool right) {
    mDirection = right;
    mCurrDir = right;
    auto* self = gameObject();
    const eng::Vec3& turn = self->localEulerAngles();
    const float y = right ? 0.0f : 180.0f;
    // A roaming enemy faces its way again every frame; the object writes only a changed angle,
    // compared by its bits, so an unchanged one is left as it is here too.
    if (std::bit_cast<std::uint32_t>(turn.y) != std::bit_cast<std::uint32_t>(y))
        self->setLocalEulerAngles({turn.x, y, turn.z});
}

void csEnemyBase::FaceTo(float x) {
    SetDirection(x > gameObject()->position().x);
}

bool csEnemyBase::InsideAttackField() const {
    const float x = gameObject()->position().x;
    return x > csStaticGameSetting::ATTACK_FIELD_X_LEFT() && x < csStaticGameSetting::ATTACK_FIELD_X_RIGHT();
}

float csEnemyBase::HorizontalDistanceTo(const eng::SceneObject* other) const {
    return std::fabs(gameObject()->position().x - other->position().x);
}

void csEnemyBase::ArmBossRefresh() {
    if (mCurrentMonsterType == MonsterType_Boss && IsRegularBoss() && !isInvoking("RefreshHp"))
        invoke("RefreshHp", 3.0f);
}

void csEnemyBase::CancelBossRefresh() {
    if (IsRegularBoss()) cancelInvoke("RefreshHp");
}

void csEnemyBase::PlayMoveIfNotMoving() {
    if (auto* animation = mAnimation.get())
        if (std::string_view(animation->mState) != "Move") animation->PlayMove();
}

void csEnemyBase::PlayAttackAnimation() {
    if (auto* animation = mAnimation.get()) animation->PlayAttack(mAttackCount);
}

void csEnemyBase::MoveToRandom() {
    auto* self = gameObject();
    const eng::Vec3 here = self->localPosition();
    if (IsZero(mMoveRandomPos))
        mMoveRandomPos = {mIsWaveStage ? engine().random().range(-1.0f, 1.4f)
                                       : engine().random().range(-1.4f, 1.4f),
                          here.y, 0};
    FaceTo(mMoveRandomPos.x);
    PlayMoveIfNotMoving();
    // Roaming keeps its own slow pace; only a standing enemy (speed 0) stays where it is.
    if (mMoveSpeed != 0)
        self->setLocalPosition(StepTowards(here, mMoveRandomPos, 0.1f * engine().time().deltaTime));
    if (csFieldPlane::Planar(self->localPosition(), mMoveRandomPos) < 0.01f) mMoveRandomPos = {};
    mIsMove = false;
    FindTarget();
}

void csEnemyBase::TargetToMove() {
    auto* target = mMoveTargetObj.get();
    if (!target) {
        ArmBossRefresh();
        mMoveTargetObj = nullptr;
        mTargetObj = nullptr;
        mIsMove = true;
        mIsTargetMove = false;
        return;
    }
    auto* self = gameObject();
    const eng::Vec3 at = target->position();
    FaceTo(at.x);
    const eng::Vec3 here = self->position();
    self->setPosition(StepTowards(here, {at.x, here.y, 0}, mMoveSpeed * engine().time().deltaTime));
    if (HorizontalDistanceTo(target) <= mRange && InsideAttackField()) {
        CancelBossRefresh();
        mIsAttack = true;
        mIsMove = false;
        mIsTargetMove = false;
        mTargetObj = mMoveTargetObj;
        PlayAttackAnimation();
    }
}

void csEnemyBase::Chase(eng::SceneObject* newTarget) {
    if (!mMoveTargetObj && newTarget) {
        mIsAttack = false;
        mMoveTargetObj = newTarget;
    }
    mIsTargetMove = true;
    PlayMoveIfNotMoving();
}

void csEnemyBase::FallIdle() {
    // Only a boss waits to regain HP; the others are spared the call every roaming frame.
    if (mCurrentMonsterType == MonsterType_Boss) ArmBossRefresh();
    mIsMove = true;
    mIsTargetMove = false;
    mIsAttack = false;
    // A roaming enemy falls idle every frame with both already empty.
    if (mTargetObj.rawUnchecked() || mTargetObj.token()) mTargetObj = nullptr;
    if (mMoveTargetObj.rawUnchecked() || mMoveTargetObj.token()) mMoveTargetObj = nullptr;
}

void csEnemyBase::AttackOrChase(eng::SceneObject* found, float distance) {
    if (distance <= mRange && InsideAttackField()) {
        CancelBossRefresh();
        mIsAttack = true;
        mTargetObj = found;
        mIsMove = false;
        mIsTargetMove = false;
        PlayAttackAnimation();
        return;
    }
    Chase(found);
}

void csEnemyBase::FindTarget() {
    if (mCurrentAliveState != AliveState_Alive) return;
    auto* field = csEnemyBattleField::Get();
    const auto* heroes = field ? field->HeroesOnField() : nullptr;
    csCrackSealer* gate = field ? field->CrackGate() : nullptr;
    if (gate && (gate->IsDie() || !gate->gameObject())) gate = nullptr;
    const std::size_t heroCount = heroes ? heroes->size() : 0;
    if (heroCount == 0 && !gate) {
        if (mMoveTargetObj)
            Chase(nullptr);
        else
            FallIdle();
        return;
    }

    const eng::Vec3 here = gameObject()->position();
    const float reach = 3.0f * mRange;
    // A roaming enemy looks every frame and most heroes are far: a squared distance well past the
    // reach is out without its root. The margin is far above the rounding, so whatever is near
    // is measured exactly as before. Without a usable reach no square is past the bound.
    const float outSq = reach >= 0 ? reach * reach * 1.001f : std::numeric_limits<float>::infinity();
    float best = 1.0f;
    eng::SceneObject* found = nullptr;
    auto consider = [&](bool first, eng::SceneObject* candidate) {
        if (!candidate) return;
        const eng::Vec3 at = candidate->position();
        const float dx = here.x - at.x, dy = here.y - at.y;
        const float sq = dx * dx + dy * dy;
        if (sq > outSq) return;
        const float d = std::sqrt(sq);
        if (d > reach) return;
        // The first of the list is taken whenever it is within reach; later ones must be nearer.
        if (first || d < best) {
            best = d;
            found = candidate;
        }
    };
    // Reading a position changes no list, so the entries are walked from one start.
    if (heroCount != 0) {
        const eng::Ref<eng::SceneObject>* entry = heroes->data();
        const eng::Ref<eng::SceneObject>* const end = entry + heroCount;
        consider(true, entry->get());
        while (++entry != end)
            consider(false, entry->get());
    }
    if (gate) consider(heroCount == 0, gate->gameObject());

    if (mChristmasBoss || mNewYearBoss || mGoblinBoss) {
        mMoveTargetObj = nullptr;
        found = nullptr;
    }
    if (found) {
        AttackOrChase(found, best);
        return;
    }
    if (mIsMove) return;
    if (mMoveTargetObj)
        Chase(nullptr);
    else
        FallIdle();
}

void csEnemyBase::DistanceCheck() {
    auto* target = mTargetObj.get();
    if (!target) {
        mIsAttack = false;
        FindTarget();
        ArmBossRefresh();
        return;
    }
    CancelBossRefresh();
    FaceTo(target->position().x);
    if (HorizontalDistanceTo(target) >= mRange) {
        if (mEnableMoving) {
            mIsMove = false;
            mIsAttack = false;
            mIsTargetMove = true;
            mMoveTargetObj = mTargetObj;
            PlayMoveIfNotMoving();
        } else {
            mIsAttack = false;
            mIsMove = true;
            mTargetObj = nullptr;
            mMoveRandomPos = {};
        }
        return;
    }
    PlayAttackAnimation();
}

void csEnemyBase::ChangeTarget(eng::SceneObject* _targetObject) {
    if (mTargetObj.get() != _targetObject) mTargetObj = _targetObject;
}

void csEnemyBase::KnockBackMove() {
    if (IsZero(mKnockBackMove)) {
        const eng::Vec3 here = gameObject()->position();
        mKnockBackMove = {mCurrDir ? here.x - mKnockBackValue : here.x + mKnockBackValue, here.y, here.z};
        if (auto* animation = mAnimation.get()) animation->PlayMove();
    }
    mKnockBackTween.kill();
    mKnockBackTween = engine().tweens().move(gameObject(), mKnockBackMove, 0.5f, eng::Ease::OutSine);
    mKnockBackTween.onComplete([self = eng::Ref<csEnemyBase>(this)] {
        if (auto* enemy = self.get()) enemy->KnockBackMoveEnd();
    });
}

void csEnemyBase::KnockBackMoveEnd() {
    mIsKnockBack = false;
    mKnockBackMove = {};
    if (!mTargetObj) {
        FindTarget();
    } else {
        mIsTargetMove = true;
        mMoveTargetObj = mTargetObj;
    }
}
