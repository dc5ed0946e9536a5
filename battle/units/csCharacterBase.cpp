/*
 * Keeps a unit's hit points and alive state, and tells listeners about changes through one event.
 * Damage of both forms meets in the plain SubHp, which lowers the HP, fires the event and only
 * then decides on death. Units marked as heroes also subscribe to the video buff manager while
 * enabled, and each change there leads to HeroHpItemAdd. The subscription remembers its manager
 * and token, which onDisable needs to undo it.
 */
#include "battle/units/csCharacterBase.h"

#include <algorithm>
#include <sstream>

#include "core/logging/Debug.h"

float csCharacterBase::HpRatio(double current, double maximum) {
    if (maximum <= 0) return 0.0f;
    return static_cast<float>(current / maximum);
}

void csCharacterBase::FireHpChanged(double ratioMaximum) {
    if (OnChangeCurrentHP) OnChangeCurrentHP(mCurrHp, mMaxHp, HpRatio(mCurrHp, ratioMaximum));
}

csCharacterBase::AliveState csCharacterBase::SubHp(double _damage) {
    // Only the stored dead state is tested; AlreadyDie is never stored.
    if (mCurrentAliveState == AliveState_Die) return AliveState_AlreadyDie;
    // Damage beyond the remaining HP is lost: 30 HP less 45 gives listeners 0, not -15.
    mCurrHp = std::max(0.0, mCurrHp - _damage);
    FireHpChanged(mMaxHp);
    // A listener may have changed the HP meanwhile.
    if (!(mCurrHp > 0)) {
        // The negated comparison also brings NaN here, so such a unit dies instead of living on
        // with no usable HP.
        mCurrHp = 0;
        Die(false);
    }
    return mCurrentAliveState;
}

csCharacterBase::AliveState csCharacterBase::SubHp(const csHit& _hit) {
    return SubHp(_hit.mDamage);
}

void csCharacterBase::Die(bool) {
    mCurrentAliveState = AliveState_Die;
}

csCharacterBase::AliveState csCharacterBase::AddHp(double _recoveryValue) {
    if (mCurrentAliveState != AliveState_Alive) return mCurrentAliveState;
    mCurrHp = std::max(0.0, std::min(mMaxHp, mCurrHp + _recoveryValue));
    FireHpChanged(mMaxHp);
    return mCurrentAliveState;
}

void csCharacterBase::SetMaxHp(double _hp, bool _initCurr) {
    mMaxHp = _hp;
    if (!_initCurr) return;
    // The current HP is stored before the event, so listeners receive the new maximum and the
    // filled value together.
    mCurrHp = std::max(0.0, _hp);
    FireHpChanged(_hp);
}

void csCharacterBase::SetCurrentHp(double _hp) {
    mCurrHp = std::max(0.0, _hp);
    FireHpChanged(mMaxHp);
}

void csCharacterBase::AddCurrentHP(double _hp) {
    mCurrHp = std::min(mMaxHp, mCurrHp + _hp);
}

void csCharacterBase::Character_Revive(double _hpPer) {
    if (mCurrentAliveState == AliveState_Alive) {
        // The share is capped at 1 before it is scaled: at 50 of 200 HP, a share of 0.25 gives
        // 100, and a share of 3 counts as 1 and fills up to 200.
        mCurrHp = std::max(0.0, std::min(mMaxHp, mCurrHp + std::min(_hpPer, 1.0) * mMaxHp));
        FireHpChanged(mMaxHp);
    }
    mCurrentAliveState = AliveState_Alive;
}

double csCharacterBase::MakeVideoBuff_HP(double _hp) {
    std::ostringstream text;
    text.precision(15);
    text << "MakeVideoBuff_HP  : " << std::noshowpoint << _hp;
    Debug::Log(text.str());
    auto* buffs = links::VideoBuffs::Get();
    if (!buffs) return _hp;
    const auto info = buffs->GetBuffInfo(links::VideoBuffs::VideoBuff_HP);
    // Either sign of an active buff is enough. The value is a percentage on top: 500 HP with a
    // value of 20 gives 500 * 120 / 100 = 600.
    if (info.mEnableState || buffs->IsBuff_Enable(links::VideoBuffs::VideoBuff_HP))
        return _hp * (static_cast<double>(info.mBuffValue) + 100.0) / 100.0;
    return _hp;
}

void csCharacterBase::ChangeVideoBuffState(links::VideoBuffs::VideoBuff, bool) {
    HeroHpItemAdd(false);
}

void csCharacterBase::onEnable() {
    // A remembered source means the unit is subscribed already, so enabling it again adds no
    // second handler.
    if (!mIsHero || mVideoBuffSource) return;
    if (auto* buffs = links::VideoBuffs::Get()) {
        mVideoBuffSource = buffs;
        // The handler holds a Ref and asks it at each call, so a change that comes after the unit
        // is gone does nothing.
        auto self = eng::Ref<csCharacterBase>(this);
        mVideoBuffToken = buffs->AddChangeHandler([self](links::VideoBuffs::VideoBuff buff, bool state) {
            if (auto* unit = self.get()) unit->ChangeVideoBuffState(buff, state);
        });
    }
}

void csCharacterBase::onDisable() {
    if (!mVideoBuffSource) return;
    // The manager is re-made in each scene; only the one subscribed to is told.
    if (links::VideoBuffs::Get() == mVideoBuffSource) mVideoBuffSource->RemoveChangeHandler(mVideoBuffToken);
    mVideoBuffSource = nullptr;
    mVideoBuffToken = 0;
}
