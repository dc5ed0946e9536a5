#pragma once
#include "core/events/csEventReceiver.h"
#include "core/events/csMulticast.h"
#include "core/links/VideoBuffs.h"

/// One hit on a unit, filled by name: a field left out does not apply.
struct csHit {
    double mDamage = 0;
    bool mCri = false;
    /// The attacker's object (none for a hazard).
    eng::SceneObject* mAttacker = nullptr;
    /// Physical damage (false: magic).
    bool mPhysical = false;
    bool mKnockBack = false;
    float mKnockValue = 0;
    bool mStun = false;
    /// The extra damage.
    double mPlus = 0;
    /// The cut of the struck unit's resistance.
    float mResistDown = 0;
    bool mIgnoreResist = false;
    /// A reflected hit, which is never reflected again.
    bool mReflect = false;
    bool mSilence = false;
    bool mDamageUp = false;
    bool mNormalAttack = false;
};

/// Every unit on the battle field, hero or enemy: its alive state and hit points, and the single
/// way damage reaches it. Heroes and enemies override the full hit, which ends in the plain one;
/// heals go through the HP operations below.
class csCharacterBase : public csEventReceiver {
public:
    /// `AliveState_AlreadyDie` is never stored: `SubHp` answers it for a unit that was dead already.
    enum AliveState { AliveState_Alive = 0, AliveState_Die = 1, AliveState_AlreadyDie = 2 };
    /// (current HP, maximum HP, current ÷ maximum).
    using ChangeCurrentHP = csMulticast<double, double, float>;

    AliveState mCurrentAliveState = AliveState_Alive;
    double mMaxHp = 10.0;
    double mCurrHp = 10.0;
    /// Fired after the HP changes made by `SubHp`, `AddHp`, `SetMaxHp` (filling), `SetCurrentHp`
    /// and `Character_Revive`.
    ChangeCurrentHP OnChangeCurrentHP;
    /// Comes from the unit's object template; only heroes set it there.
    bool mIsHero = false;

    /// current ÷ maximum in double, narrowed to float; 0 for a unit whose maximum is 0 or less,
    /// whose bar would otherwise divide by zero.
    static float HpRatio(double current, double maximum);

    virtual void InitData(const csInfoMap& /*_info*/) {}
    /// The plain damage entry: no reduction of any kind; a dead unit answers `AliveState_AlreadyDie`.
    virtual AliveState SubHp(double _damage);
    /// The full hit. Here it only passes the damage to the plain entry, so a unit that overrides
    /// just that one still takes full hits.
    virtual AliveState SubHp(const csHit& _hit);
    virtual void Die(bool _controller);
    /// Heroes recompute their maximum HP from items, auras and synergy.
    virtual void HeroHpItemAdd(bool /*_charge*/) {}
    virtual void RefreshHpBar() {}

    /// Heals a living unit up to its maximum; returns the state (nothing changes for a dead unit).
    AliveState AddHp(double _recoveryValue);
    /// No check on the value; with `_initCurr` the current HP becomes it too (never below 0).
    void SetMaxHp(double _hp, bool _initCurr);
    /// Not capped at the maximum, never below 0, whatever the state.
    void SetCurrentHp(double _hp);
    /// Capped at the maximum; no event, no state check, no lower bound.
    void AddCurrentHP(double _hp);
    double GetMaxHP() const { return mMaxHp; }
    double GetCurrentHP() const { return mCurrHp; }
    AliveState GetAliveState() const { return mCurrentAliveState; }
    /// A living unit gains min(share, 1) of its maximum; in every case it is alive afterwards, so a
    /// dead unit comes back with the HP it has.
    void Character_Revive(double _hpPer);
    /// The maximum HP with the HP video buff applied.
    double MakeVideoBuff_HP(double _hp);
    /// Any change of any video buff makes a hero recompute its maximum HP.
    void ChangeVideoBuffState(links::VideoBuffs::VideoBuff _buff, bool _state);

    void onEnable() override;
    void onDisable() override;

protected:
    void FireHpChanged(double ratioMaximum);

private:
    links::VideoBuffs::Token mVideoBuffToken = 0;
    links::VideoBuffs* mVideoBuffSource = nullptr;
};
