/*
 * Drives one hero on the battle field, from placement through search, walk, attack and damage to
 * death. Each frame update reads the touch and then moves the hero by whichever walk flag is on;
 * FindTarget picks an enemy and sends the hero to attack, walk or wander. A finished attack leads
 * through NextAttackOrSearch to SettingAttack or AttackEndFindTarget, which close the loop by
 * timer. Base values from SetBattleValues are kept beside the working ones, so item, aura and
 * timed bonuses can be recomputed without piling up. StartUpdate has to run first, since both
 * update and FindTarget return while mIsPlay is off.
 */
#include "battle/units/csHeroBase.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <sstream>

#include "battle/units/csBattleNumbers.h"
#include "battle/units/csDebuffBase.h"
#include "battle/units/csEnemyBase.h"
#include "battle/units/csFieldPlane.h"
#include "battle/units/csHeroAnimation.h"
#include "battle/units/csHeroBattleLinks.h"
#include "battle/units/csHeroProgressBarController.h"
#include "battle/units/csHeroRules.h"
#include "battle/units/csKeptReads.h"
#include "battle/units/csSkillTable.h"
#include "battle/units/csSynergyController.h"
#include "battle/units/csTeamAuras.h"
#include "battle/units/csWhirlwindController.h"
#include "core/assets/csBGMManager.h"
#include "core/assets/csGameObjectManager.h"
#include "core/assets/csSpriteRESManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "core/popups/csDefaultButtonListener.h"
#include "core/screen/csMyFollowUI.h"
#include "core/settings/csStaticGameSetting.h"
#include "core/text/LO.h"
#include "core/text/csConvertToClickerString.h"
#include "engine/Animator.h"
#include "engine/Audio.h"
#include "engine/Camera.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/Physics2D.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csPlayerInfoManager.h"
#include "state/stores/csReward.h"

namespace {

// Values read on every hit, kept where they are asked while their source stands.
csKeptReads::PlayerFlag gSkillAuto{"SkillAutoState"};
csKeptReads::PlayerFlag gPetEquipped{"Pet_2_EquipState"};
csKeptReads::PlayerFlag gDamageLabels{"DamageLabelState"};
csKeptReads::ItemLevel gItem03Level{"Item_03_Level"};
csKeptReads::ItemLevel gItem202Level{"Item_2_02_Level"};
csKeptReads::ItemLevel gItem12Level{"Item_12_Level"};

// Keys read on every hit, made once rather than as a temporary text per read.
const std::string kClass2 = "Class_2";
const std::string kClass3 = "Class_3";
const std::string kClass4 = "Class_4";
const std::string kClass6 = "Class_6";

using csFieldPlane::IsZero;
using csHeroRules::AnimatorOf;
using csHeroRules::kPercent;
using csHeroRules::WholePart;

/// A cut of a value: ceiling(fraction × value) in single precision, truncated.
double Cut(float fraction, double value) {
    // Rounding up makes a positive cut take at least one whole point: 0.15 of 101 is 15.15 and
    // becomes 16.
    return static_cast<double>(static_cast<long long>(std::ceil(fraction * static_cast<float>(value))));
}

/// value − cut, never below 1.
double CutFloored(float fraction, double value) {
    // A whole hit that its cut would eat up entirely still counts as 1: for value 1 and fraction
    // 0.3 the cut is 1, the rest 0, and 1 is returned. For value 11 the cut of 3.3 rounds up to 4
    // and leaves 7.
    const double v = value - Cut(fraction, value);
    return v <= 0 ? 1.0 : v;
}

/// A percent rounded up to tenths of the whole: ceiling(per × 0.01 / 0.1) × 0.1.
float TenthsOf(float percent) {
    // A value of 25 gives 0.25, which is 2.5 tenths, and comes out as 0.3.
    return std::ceil(percent * 0.01f / 0.1f) * 0.1f;
}

// An item's level is held as the count of a counter item; the callers here treat zero as an item
// without effect.
int Level(const std::string& counter) {
    return csRecordJson::Low32(csCashItemInfoManager::GetInstance()->GetItemCount(counter));
}

int ItemInt(const std::string& view, const std::string& key, const std::string& column) {
    return csKeptReads::ItemInt(view, key, column);
}

/// "Value" at level 1 plus "Value_Add" for each further level.
int ItemValueAtLevel(const std::string& view, const std::string& key, int level) {
    // With Value 10 and Value_Add 2, level 4 gives 10 + 3 × 2 = 16. Level 0 gives the plain Value
    // too, so callers have to test for a level above zero before they use the result.
    int value = ItemInt(view, key, "Value");
    if (level > 1) value += (level - 1) * ItemInt(view, key, "Value_Add");
    return value;
}

// Reads the number behind the prefix, so "Count_3" gives 3. An empty text, another prefix or an
// unreadable number gives 0, which lets the first hero start the count.
int ReadCount(const std::string& text) {
    static const std::string kPrefix = "Count_";
    if (text.rfind(kPrefix, 0) != 0) return 0;
    return csNumberText::ParseInt32Or(std::string_view(text).substr(kPrefix.size()), 0);
}

void AddBattleHeroCount(int delta) {
    auto* values = csPlayerSecure::GetInstance();
    // The count is read, changed and written back as text, and held at zero or above. Setting adds
    // one and Die takes one, both skipping wanted heroes, so the two conditions have to stay
    // alike.
    const int count = std::max(0, ReadCount(values->GetString("BattleHeroCount")) + delta);
    values->SetString("BattleHeroCount", "Count_" + std::to_string(count));
}

} // namespace

csHeroBase::csHeroBase() {
    // The names bound here are the ones handed to invoke, cancelInvoke, isInvoking and methodId,
    // so a renamed timer has to change in all those places. The lambdas call the methods on this
    // object at the time the timer fires, which lets a derived hero's override of SettingAttack or
    // AttackEndFindTarget run.
    mIsHero = true;
    bind("MaterialChange", [this] { MaterialChange(); });
    bind("HeroDestroy", [this] { HeroDestroy(); });
    bind("RefreshStun", [this] { RefreshStun(); });
    bind("DragTimeOut", [this] { DragTimeOut(); });
    bind("SettingAttack", [this] { SettingAttack(); });
    bind("DamageupStateOff", [this] { DamageupStateOff(); });
    bind("SetWeakStateFalse", [this] { SetWeakStateFalse(); });
    bind("StartUpdate", [this] { StartUpdate(); });
    bind("HeroSilenceEnd", [this] { HeroSilenceEnd(); });
    bind("SpeedUpEnd", [this] { SpeedUpEnd(); });
    bind("SpeedUpReset", [this] { SpeedUpReset(); });
    bind("InvokeChecker_Skill_98", [this] { InvokeChecker_Skill_98(); });
    bind("RefreshHeroHpAdd", [this] { RefreshHeroHpAdd(); });
    bind("FindTarget", [this] { FindTarget(); });
    bind("AttackEndFindTarget", [this] { AttackEndFindTarget(); });
}

// The result goes into the clip names that Setting builds. An unknown grade gives an empty text,
// and the name then reads "chara__move_" with nothing between the underscores.
std::string csHeroBase::ClassConverter(const std::string& grade) {
    if (grade == "C") return "c";
    if (grade == "B") return "b";
    if (grade == "A") return "a";
    if (grade == "S") return "s";
    if (grade == "SS") return "ss";
    return "";
}

// A missing text is logged and counts as 0; a text that is present but not a number counts as 0
// without a log.
float csHeroBase::SkillValue(const std::string& skillKey, const std::string& column) {
    const auto text = csGameInfoController::GetInstance()->GetItemXmlInfo("Skill", skillKey, column);
    if (text.empty()) {
        Debug::LogError("Skill " + skillKey + " has no " + column);
        return 0;
    }
    return csNumberText::ParseFloat(text).value_or(0.0f);
}

std::string csHeroBase::ClassKey() const {
    return csKeptReads::HeroClass(mHeroKey);
}

// Builds the clip names from mClass and mImageIndex, so SetBattleValues has to fill those first.
// Class "SS" with image index "12" gives "chara_ss_move_12_" and "chara_ss_attack_12_".
void csHeroBase::Setting() {
    // The figure has no materials of its own here: the flash is its state alone.
    mDefaultMaterial = "Default";
    mHitMaterial = "Material/HitMaterial_Default";
    mFrozenMaterial = "Material/Crystal01_add";
    if (!mWantedState) AddBattleHeroCount(1);
    const std::string letter = ClassConverter(mClass);
    if (auto* animation = mAnimation.get()) {
        animation->mMoveString = "chara_" + letter + "_move_" + mImageIndex + "_";
        animation->mAttackString = "chara_" + letter + "_attack_" + mImageIndex + "_";
        if (auto* animator = animation->mAnimator.get()) animator->setTrigger("Drop");
    }
    if (auto* image = gameObject()->getComponentInChildren<eng::Image>(true))
        image->sprite = csHeroAnimation::kFramePath + "chara_" + letter + "_move_" + mImageIndex + "_01";
    // A hero placed while the battle speed-up is running joins it here. RefreshSpeedUp ignores a
    // repeated state, so a hero that already has it is not halved a second time.
    if (csPlayerSecure::GetInstance()->GetString("HeroSpeedUpState") == "Y") RefreshSpeedUp(true);
}

// The first call starts the hero and later ones return at once. mIsPlay goes on before the search
// because FindTarget gives up while it is off.
void csHeroBase::StartUpdate() {
    if (mIsPlay) return;
    mIsPlay = true;
    FindTarget();
}

void csHeroBase::Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) {
    // "Money" is sent by the auto-collect ticker and does nothing.
    if (tag == "ActionSkill") SkillButtonPressed();
}

// The checks run from the boss's lock through the whirlwind to reach and gate. The whirlwind
// branches off before the reach test, because it needs no enemy nearby and plays no attack clip.
void csHeroBase::SkillButtonPressed() {
    if (csPlayerSecure::GetInstance()->GetString("Boss_Skill_7") == "Y" && !mAbsoluteObj) return;
    if (csSkillTable::GoesTo(mSkillKey, csSkillTable::Action::Whirlwind)) {
        WhirlwindAtPress();
        return;
    }
    auto toast = [](const char* key) {
        if (auto* field = csHeroBattleField::Get()) field->ShowToast(LO::UILabelString(key), 2.0f);
    };
    const csSkillTable::Skill* skill = csSkillTable::Find(mSkillKey);
    // A target that is gone counts as out of reach, so the press is refused unless the skill's row
    // allows it without a target.
    auto* target = mSelectEnemy.get();
    const bool inRange = target && DistanceTo(target) <= mRange + mAddRange;
    if (!inRange && !(skill && skill->pressWithoutTarget)) {
        toast("Text_1_118");
        return;
    }
    if (!GateHolds(skill, csSkillTable::Moment::Press)) {
        toast("Text_1_156");
        return;
    }
    // From here the press is accepted. mIsSkill makes the clip's hit moment cast the skill instead
    // of a normal attack, and the zeroed series counter lets BeginActiveSkill treat the cast as
    // the first of its series.
    mMoveState = false;
    mRandomMoveState = false;
    mCurrentAgainAttack = 0;
    mIsSkill = true;
    mIsAttack = true;
    if (auto* animation = mAnimation.get()) {
        if (auto* animator = animation->mAnimator.get())
            if (const auto* skill = csSkillTable::Find(mSkillKey); skill && skill->quickClipAtPress)
                animator->speed = 4;
        animation->PlayAttack();
    }
    // The button goes only after the press was accepted; a refusal above returns earlier and
    // leaves it for another try.
    if (auto* button = mSkillButtonObj.get()) engine().destroy(button);
    mSkillButtonObj = nullptr;
}

// Touch comes first, so a release point chosen in this frame is already walked to in it. The flags
// are read one after another, so a walk that ends in a fruitless search can begin to wander in the
// same frame.
void csHeroBase::update() {
    if (!mIsPlay || mCurrentAliveState != AliveState_Alive) return;
    if (MayTakeTouch()) HeroThouch();
    // Every hero asks every frame, and mostly neither walk is on: their own first checks, here.
    if (mMoveState) MoveToTartget();
    if (mRandomMoveState) MoveToRandom();
    if (mWhirlwindState) WhirlwindMove();
}

// The bar is optional: the kept ratio and the saved percent are brought up to date even for a hero
// without one.
void csHeroBase::RefreshHpBar() {
    if (auto* bar = mProgressController.get()) bar->SetHpProgressBar(mMaxHp, mCurrHp);
    mCurrentHpValue = HpRatio(mCurrHp, mMaxHp);
    SaveHeroRecentHP();
}

// The percent is rounded down, so a ratio of 0.995 is saved as 99 and a living hero with very
// little health can be saved as 0.
void csHeroBase::SaveHeroRecentHP() {
    if (mHeroKey.empty()) return;
    const int percent = static_cast<int>(std::floor(HpRatio(mCurrHp, mMaxHp) * 100.0f));
    // Most hits leave the percent where it was: the same text is not written, or sent, again.
    auto* values = csPlayerSecure::GetInstance();
    // Made again only for another hero key.
    static const std::string kPrefix = "CurrentHp_";
    // The kept key is compared by length first and then by the part after the prefix, which spares
    // building a new text on each hit.
    if (mHpSaveKey.size() != kPrefix.size() + mHeroKey.size() ||
        mHpSaveKey.compare(kPrefix.size(), std::string::npos, mHeroKey) != 0)
        mHpSaveKey = kPrefix + mHeroKey;
    std::string text = std::to_string(percent);
    if (values->GetString(mHpSaveKey) != text) values->SetString(mHpSaveKey, text);
}

void csHeroBase::MaterialChange() {
    mMaterialChange = false;
}

// A hero that is no longer alive returns at once, so a further blow does not repeat the count, the
// respawn timer or the roster entry.
void csHeroBase::Die(bool _isController) {
    if (mCurrentAliveState != AliveState_Alive) return;
    csCharacterBase::Die(_isController);
    // RefreshStun removes the stun effect and searches for a target only if the hero is still
    // alive, which is why the base's Die has run before it.
    if (mStunObj) RefreshStun();
    if (!mWantedState) {
        AddBattleHeroCount(-1);
        auto* roster = csPlayerInfoManager::GetInstance();
        roster->SetHeroInfo(mHeroKey, "BattleState", "Die");
        const int level = Level("Item_2_03_Level");
        const int counted = csRecordJson::ParseInt(roster->GetHeroInfo(mHeroKey, "DieTimeAddCount"));
        auto dieTime = csTableInfoManager::GetInstance()->GetTableData(
            csTableInfoManager::TABLEKEY_TableSoldier, mHeroKey, "DieTime");
        if (!dieTime) {
            // Without its row the hero has no respawn time to wait out: no countdown is started.
            Debug::LogError("Hero " + mHeroKey + " has no respawn time");
        } else {
            int seconds = csRecordJson::ParseInt(*dieTime);
            if (counted != level && level > 0) {
                const int percent = ItemValueAtLevel("GameItem_2", "Item_2_03", level);
                // The cut is rounded up to whole seconds: 25 percent of 50 seconds is 12.5, taken
                // as 13, which leaves 37.
                seconds -= static_cast<int>(
                    std::ceil(static_cast<float>(percent) * 0.01f * static_cast<float>(seconds)));
                if (seconds < 0) seconds = 0;
            }
            csZavikTimeSyncManager::GetInstance()->AddTimeTableItem("Respawn_" + mHeroKey,
                                                                    BigAmount(seconds));
            roster->SetHeroInfo(mHeroKey, "DieTimeAddCount", std::to_string(level));
            roster->SetHeroInfo(mHeroKey, "RespawnLeadTime", std::to_string(seconds));
        }
    }
    // A wanted hero spread its auras when placed as well, so it takes them back too.
    HeroOutSetting(false);
    if (auto* animation = mAnimation.get())
        if (auto* animator = animation->mAnimator.get()) animator->setTrigger("Die");
    // The object stays for half a second so the "Die" clip can show; HeroDestroy then takes it off
    // the field.
    invoke("HeroDestroy", 0.5f);
    csDebuffBase::NoticeHeroDie(this);
}

void csHeroBase::HeroOutSetting(bool) {
    // A unit is placed once, so it gives its auras back once, however it leaves.
    if (mAurasTakenBack) return;
    mAurasTakenBack = true;
    csTeamAuras::HeroOutSetting(*this);
}

// Both shares are taken from mItemMaxHp, so they add up rather than multiply: before the video
// buff, 1000 with shares of 0.2 and 0.1 comes to about 1300, not 1320. With _charge the hero also
// gains the health of the first share, not just a higher maximum.
void csHeroBase::HeroHpItemAdd(bool _charge) {
    bool raised = false;
    if (mAllHpAdd > 0) {
        const double x = mItemMaxHp * static_cast<double>(mAllHpAdd);
        SetMaxHp(MakeVideoBuff_HP(mItemMaxHp + x), true);
        if (_charge) AddHp(x);
        RefreshHpBar();
        raised = true;
    }
    if (mSkillHpAdd > 0) {
        const double y =
            static_cast<double>(static_cast<long long>(mItemMaxHp * static_cast<double>(mSkillHpAdd)));
        SetMaxHp(MakeVideoBuff_HP((raised ? mMaxHp : mItemMaxHp) + y), _charge);
        RefreshHpBar();
        raised = true;
    }
    // Without either bonus the maximum goes back to the item value, so a bonus that was taken away
    // leaves nothing behind.
    if (!raised) SetMaxHp(MakeVideoBuff_HP(mItemMaxHp), false);
    // With three or more Class_2 heroes counted, each hero of that class gives up Value3 percent
    // of its maximum. For Value3 20 and a maximum of 1001, 80 percent is 800.8 and rounds up to
    // 801 before the video buff. A missing cell means no reduction.
    if (auto* synergy = csSynergyController::GetInstance();
        synergy && synergy->GetHeroCount("Class_2") >= 3 && ClassKey() == "Class_2") {
        auto cell = csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Class,
                                                                    "Class_2_2", "Value3");
        const int w = cell ? csNumberText::ParseInt32Or(*cell, 0) : 0;
        const float cut = std::ceil(static_cast<float>(100 - w) * static_cast<float>(mMaxHp) * 0.01f);
        SetMaxHp(MakeVideoBuff_HP(static_cast<double>(static_cast<long long>(cut))), false);
    }
    // The steps above can lower the maximum, so the current health is brought down to it before
    // the bar is drawn.
    if (mCurrHp > mMaxHp) SetCurrentHp(mMaxHp);
    RefreshHpBar();
}

// Heals once a second by arming its own timer again for as long as mSkill_68_State is on. A call
// made while a tick is pending returns, so two chains cannot run side by side. A value of 3 on a
// maximum of 1250 gives 37.5, cut to 37.
void csHeroBase::RefreshHeroHpAdd() {
    if (isInvoking("RefreshHeroHpAdd") || !mSkill_68_State) return;
    const double heal =
        static_cast<double>(static_cast<long long>(mMaxHp * static_cast<double>(mSkill_68_Value) * 0.01));
    ShowHealLabel(heal);
    AddHp(heal);
    if (mProgressController) RefreshHpBar();
    if (mSkill_68_State) invoke("RefreshHeroHpAdd", 1.0f);
}

// Starts from the item speed each time, so calling it again does not stack the bonus.
void csHeroBase::HeroMoveSpeedAdd() {
    mMoveSpeed = mAllSpeedAdd > 0 ? mItemMoveSpeed * (1.0f + mAllSpeedAdd) : mItemMoveSpeed;
}

// mAttackSpeed works as a time, so smaller means faster, and the bonus counts by half: item value
// 1.0 with a bonus of 0.4 gives 0.8. The limit of 0.05 stops a bonus of 2 or more from making the
// time zero or negative.
void csHeroBase::HeroAttSpeedAdd() {
    mAttackSpeed = mItemAttackSpeed;
    if (mAllAttSpeedAdd > 0)
        mAttackSpeed = std::max(mItemAttackSpeed * (1.0f - 0.5f * mAllAttSpeedAdd), 0.05f);
}

void csHeroBase::HeroMoneyAdd() {
    mMaxMoney =
        mRichMoneyAdd > 0 ? mItemMaxMoney * (1.0 + static_cast<double>(mRichMoneyAdd)) : mItemMaxMoney;
    if (auto* bar = mProgressController.get())
        bar->SetGoldProgressBar(static_cast<float>(mMaxMoney), static_cast<float>(mMoney));
}

// The animator's speed is written before the early return, so a repeated call still restores a
// clip speed that a quick skill had changed. The item value is scaled together with the working
// one; otherwise the next HeroAttSpeedAdd would lose the speed-up.
void csHeroBase::RefreshSpeedUp(bool _state) {
    // A second grant while the speed-up runs (or a second "off") must not halve or double again.
    const bool changed = mSpeedUpState != _state;
    mSpeedUpState = _state;
    if (auto* animation = mAnimation.get())
        if (auto* animator = animation->mAnimator.get()) animator->speed = _state ? 2.0f : 1.0f;
    if (!changed) return;
    const float factor = _state ? 0.5f : 2.0f;
    mAttackSpeed *= factor;
    mItemAttackSpeed *= factor;
}

// Writes the base values and sets the working ones equal to them, so speed bonuses applied earlier
// are gone until SetItemBonus or the matching Add method runs again. An empty hero key and
// optional values that are not given leave the present ones standing.
void csHeroBase::SetBattleValues(const csHeroValues& _values, int _slotIndex) {
    if (!_values.mHeroKey.empty()) mHeroKey = _values.mHeroKey;
    mItemMaxHp = _values.mHp;
    SetMaxHp(MakeVideoBuff_HP(_values.mHp), true);
    mAttack = _values.mAttack;
    mCri = _values.mCri;
    mItemAttackSpeed = _values.mAttackSpeed;
    // Values written under the battle speed-up keep its halving; its end doubles them back.
    if (mSpeedUpState) mItemAttackSpeed *= 0.5f;
    mAttackSpeed = mItemAttackSpeed;
    mRange = _values.mRange;
    mMoveSpeed = mItemMoveSpeed = _values.mMoveSpeed;
    mMaxMoney = mItemMaxMoney = _values.mMaxMoney;
    mIconName = _values.mIconName;
    mClass = _values.mClass;
    mSkillKey = _values.mSkillKey;
    if (_values.mSkillKey_1) mSkillKey_1 = *_values.mSkillKey_1;
    if (_values.mSkillKey_2) mSkillKey_2 = *_values.mSkillKey_2;
    // A freshly written chance contains no share from the items. The remembered share is therefore
    // zeroed, or the next SetItemBonus would subtract something that is not in it.
    if (_values.mSkillPer) {
        mSkillPer = *_values.mSkillPer;
        mItems.mSkillPer = 0;
    }
    mAttackType = _values.mAttackType;
    mNormalAttackType = _values.mNormalAttackType;
    mImageIndex = _values.mImageIndex;
    mIndex = _slotIndex;
    if (auto* animation = mAnimation.get()) {
        animation->mAttackType = _values.mAnimAttackType;
        animation->mAttackCount = _values.mAttackCount;
    }
}

// The old share is taken out as the new one goes in: a chance of 13 that includes 3 from items
// becomes 15 when the new share is 5.
void csHeroBase::SetItemBonus(const csHeroItemBonus& _bonus) {
    // The items' skill chance replaces what they gave before, so applying them again adds nothing.
    mSkillPer += _bonus.mSkillPer - mItems.mSkillPer;
    mItems = _bonus;
    Recombine();
    HeroMoveSpeedAdd();
    HeroAttSpeedAdd();
}

// mSkillPer still contains the items' share at this point, so that one number is kept;
// SetItemBonus needs it to take the share out later.
void csHeroBase::ResetAddValue() {
    const float skillPer = mItems.mSkillPer;
    mItems = {};
    mItems.mSkillPer = skillPer;
    Recombine();
}

// Aura changes go through here so that Recombine follows each edit; written directly, they would
// leave the combined sums out of date.
void csHeroBase::EditAuras(const std::function<void(csHeroAuraBonus&)>& _edit) {
    _edit(mAuras);
    Recombine();
}

// Adds to one timed bonus, chosen by a member pointer, so whoever ends the effect has to pass the
// same amount negated. SetTimed replaces the value instead.
void csHeroBase::ShiftTimed(float csHeroTimedBonus::*_value, float _by) {
    mTimed.*_value += _by;
    Recombine();
}

void csHeroBase::SetTimed(float csHeroTimedBonus::*_value, float _to) {
    mTimed.*_value = _to;
    Recombine();
}

// These three values each draw on two sources. They are summed afresh rather than adjusted, so
// change the sources and not mSums, whose content is overwritten here.
void csHeroBase::Recombine() {
    mSums.mAllCriValueAdd = mItems.mAllCriValueAdd + mTimed.mAllCriValueAdd;
    mSums.mAllCriAddSkill = mAuras.mAllCriAddSkill + mTimed.mAllCriAddSkill;
    mSums.mDamageDown = mAuras.mDamageDown + mTimed.mDamageDown;
}

// Cancelling the pending call first keeps a direct call from being followed by the timed one. The
// field and the synergy count are told while the object still exists, so after a death the class
// count falls half a second later than the hero.
void csHeroBase::HeroDestroy() {
    cancelInvoke("HeroDestroy");
    if (!gameObject() || gameObject()->destroyed()) return;
    if (auto* field = csHeroBattleField::Get()) field->HeroDie(gameObject());
    if (auto* synergy = csSynergyController::GetInstance()) synergy->SubHero(ClassKey());
    engine().destroy(gameObject());
}

// --- Targeting and movement ---

void csHeroBase::Face(bool right) {
    mDirection = right;
    mCurrentDir = right;
    const eng::Vec3 turn = gameObject()->localEulerAngles();
    gameObject()->setLocalEulerAngles({turn.x, right ? 0.0f : 180.0f, turn.z});
}

float csHeroBase::DistanceTo(const eng::SceneObject* other) const {
    return csFieldPlane::Planar(gameObject()->position(), other->position());
}

// A step that would pass the target lands on it, which also avoids dividing by zero when the hero
// already stands there. From 0.5 away, a step of 0.2 leaves 0.3. The returned distance is what
// callers compare with 0.01 to see whether they have arrived.
float csHeroBase::StepToward(eng::Vec3 target, float distance) {
    auto* self = gameObject();
    eng::Vec3 from = self->position();
    eng::Vec3 delta = target - from;
    const float length = delta.length();
    eng::Vec3 to = (length <= distance || length == 0) ? target : from + delta * (distance / length);
    to.z = 0;
    self->setPosition(to);
    return csFieldPlane::Planar(to, target);
}

// Returns the index of the smallest distance; on a tie the earlier one stays. The loop begins at 1
// because a start index of 0 already stands for the first entry: {3, 1, 2} gives 1. _winIndex has
// to be a valid index when there is more than one entry.
int csHeroBase::FindEnemy(const std::vector<float>& _dis, const std::vector<int>&, int _winIndex) {
    int winner = _winIndex;
    for (std::size_t i = 1; i < _dis.size(); ++i)
        if (_dis[i] < _dis[static_cast<std::size_t>(winner)]) winner = static_cast<int>(i);
    return winner;
}

// Keeps the position strictly inside, because FindTarget and FieldContact do not count a position
// exactly on an edge as in the field.
float csHeroBase::InsideField(float _x) {
    const float left = csStaticGameSetting::ATTACK_FIELD_X_LEFT();
    const float right = csStaticGameSetting::ATTACK_FIELD_X_RIGHT();
    if (_x <= left) _x = left + 0.001f;
    if (_x >= right) _x = right - 0.001f;
    return _x;
}

// Ends in one of three ways: attack an enemy within reach, walk to a farther one, or wander. A
// hero that is already walking to a point, spinning or not alive is left as it is. The pending
// SettingAttack is dropped because the decision made here replaces it.
void csHeroBase::FindTarget() {
    if (mWhirlwindState || !mIsPlay || mCurrentAliveState != AliveState_Alive || mMoveState) return;
    // A roaming hero looks every frame: the name is resolved once.
    static const eng::MethodId settingAttack = eng::methodId("SettingAttack");
    CancelPending(settingAttack);
    // The field's edges only for an enemy near enough: mostly there is none.
    float left = 0;
    float right = 0;
    bool edges = false;
    const eng::Vec3 here = gameObject()->position();
    csEnemyBase* best = nullptr;
    float bestDistance = std::numeric_limits<float>::infinity();
    if (auto* field = csHeroBattleField::Get())
        if (const auto* enemies = field->LivingEnemies())
            for (const auto& ref : *enemies) {
                // The list can hold references whose enemy is gone or dying, so each is checked.
                // Mines are passed over, and so is anything farther than 2.0; among the rest the
                // nearest wins, and on a tie the first listed.
                auto* enemy = ref.get();
                if (!enemy || enemy->GetAliveState() != AliveState_Alive) continue;
                if (enemy->mCurrentMonsterType == csEnemyBase::MonsterType_Normal_Mine) continue;
                const eng::Vec3 at = enemy->gameObject()->position();
                const float distance = csFieldPlane::Planar(here, at);
                if (distance > 2.0f) continue;
                if (!edges) {
                    left = csStaticGameSetting::ATTACK_FIELD_X_LEFT();
                    right = csStaticGameSetting::ATTACK_FIELD_X_RIGHT();
                    edges = true;
                }
                if (!(at.x > left && at.x < right)) continue;
                if (distance < bestDistance) {
                    best = enemy;
                    bestDistance = distance;
                }
            }
    // Wandering is set up only when it is not yet on. MoveToRandom calls this method each frame,
    // and clearing the destination every time would make the hero turn about constantly.
    if (!best) {
        if (!mRandomMoveState) {
            mMoveRandomPos = {};
            mIsAttack = false;
            mRandomMoveState = true;
            mSelectEnemy = nullptr;
        }
        return;
    }
    mMoveState = false;
    mRandomMoveState = false;
    mSelectEnemy = best->gameObject();
    const eng::Vec3 at = best->gameObject()->position();
    // Reach is the hero's own range plus the added one, the same sum MoveToTartget and the skill
    // button use.
    if (bestDistance <= mRange + mAddRange) {
        HeroAttack(at.x > here.x);
    } else {
        // The destination is the enemy's position at this moment and does not follow it.
        // MoveToTartget watches the real distance as it goes and stops early once the enemy is
        // within reach.
        mIsSelectEnemyMove = true;
        mMoveTargetPos = at;
        mIsAttack = false;
        mMoveState = true;
    }
}

// Walks toward mMoveTargetPos for one frame, then decides whether the walk is over: by arrival, by
// coming within reach of the chosen enemy, or because that enemy is gone.
void csHeroBase::MoveToTartget() {
    if (!mMoveState || mWhirlwindState) return;
    if (auto* animation = mAnimation.get()) animation->PlayMove();
    mIsAttack = false;
    // A hero on its way walks every frame: the name is resolved once.
    static const eng::MethodId settingAttack = eng::methodId("SettingAttack");
    CancelPending(settingAttack);
    const eng::Vec3 here = gameObject()->position();
    // The destination takes the hero's own height, so walks stay level and only the x of a release
    // point or an enemy counts.
    mMoveTargetPos.y = here.y;
    Face(mMoveTargetPos.x > here.x);
    // The two doublings multiply, so a speed of 0.2 becomes 0.8 when both are on. A full purse
    // replaces the result with a fixed slow pace unless mGoldMaxMoveSpeed lifts that rule.
    float speed = mMoveSpeed;
    if (mSpeedUpState) speed *= 2;
    if (mSkillSpeedUp) speed *= 2;
    if (!(mMaxMoney > mMoney) && !mGoldMaxMoveSpeed) speed = mSpeedUpState ? 0.1f : 0.3f;
    const float remaining = StepToward(mMoveTargetPos, speed * engine().time().deltaTime);
    if (remaining < 0.01f) {
        mMoveState = false;
        mIsSelectEnemyMove = false;
        // Arriving without a chosen enemy, as after a drag to an empty spot, starts a search; with
        // one, the attack begins in the walking direction.
        if (!mSelectEnemy) {
            FindTarget();
        } else {
            mRandomMoveState = false;
            mIsAttack = true;
            HeroAttack(mDirection);
        }
    }
    if (auto* enemy = mSelectEnemy.get()) {
        if (DistanceTo(enemy) <= mRange + mAddRange) {
            mMoveState = false;
            mRandomMoveState = false;
            mIsAttack = true;
            mIsSelectEnemyMove = false;
            HeroAttack(mCurrentDir);
        }
    } else if (mIsSelectEnemyMove) {
        // The hero was walking to an enemy that no longer exists, so it searches again instead of
        // finishing the way. A walk to an empty release point has mIsSelectEnemyMove off and goes
        // on.
        mMoveState = false;
        mRandomMoveState = false;
        mIsAttack = false;
        mIsSelectEnemyMove = false;
        FindTarget();
    }
}

// A zero destination means none is chosen yet, and one is then drawn between -1.4 and 1.4 at the
// hero's height. The search after each step ends the wandering as soon as an enemy comes near. On
// arrival the flag is cleared first, so a search that finds nobody sets up a new destination.
void csHeroBase::MoveToRandom() {
    if (!mRandomMoveState || mWhirlwindState || mSelectEnemy) return;
    mMoveState = false;
    mIsAttack = false;
    const eng::Vec3 here = gameObject()->position();
    if (IsZero(mMoveRandomPos)) {
        if (auto* animation = mAnimation.get()) animation->PlayMove();
        mMoveRandomPos = {engine().random().range(-1.4f, 1.4f), here.y, 0};
    }
    Face(mMoveRandomPos.x > here.x);
    if (StepToward(mMoveRandomPos, 0.1f * engine().time().deltaTime) < 0.01f) {
        mRandomMoveState = false;
        mMoveRandomPos = {};
    }
    FindTarget();
}

// Moves the spinning hero from one destination to the next; a zero destination asks for a new one.
// With a chosen enemy it lies within 0.05 of that enemy's x, so the spin sweeps to and fro across
// it. Without one an enemy is picked, or a random point if none can be.
void csHeroBase::WhirlwindMove() {
    const eng::Vec3 here = gameObject()->position();
    if (IsZero(mWhirldwindPos)) {
        if (auto* target = mSelectEnemy.get()) {
            const float x = target->position().x;
            mWhirldwindPos = {engine().random().range(x - 0.05f, x + 0.05f), here.y, 0};
        } else {
            // The first listed enemy sets the distance to beat, whether or not it may be chosen.
            csEnemyBase* chosen = nullptr;
            bool first = true;
            float best = 0;
            if (auto* field = csHeroBattleField::Get())
                if (const auto* enemies = field->LivingEnemies())
                    for (const auto& ref : *enemies) {
                        auto* enemy = ref.get();
                        if (!enemy) continue;
                        const eng::Vec3 at = enemy->gameObject()->position();
                        const float distance = csFieldPlane::Planar(here, at);
                        const bool inside = at.x > -1.68f && at.x < 1.68f;
                        if (first) {
                            first = false;
                            best = distance;
                            if (inside) chosen = enemy;
                        } else if (inside && distance < best) {
                            best = distance;
                            chosen = enemy;
                        }
                    }
            if (chosen) {
                mWhirldwindPos = {chosen->gameObject()->position().x, here.y, 0};
                mSelectEnemy = chosen->gameObject();
            } else {
                mWhirldwindPos = {engine().random().range(-1.4f, 1.4f), here.y, 0};
            }
        }
    }
    Face(mWhirldwindPos.x > here.x);
    if (StepToward(mWhirldwindPos, 0.3f * engine().time().deltaTime) < 0.01f) mWhirldwindPos = {};
}

// The spin flag goes off before the search, since FindTarget returns while it is on. The hero's
// image, hidden when the spin began, is shown again here.
void csHeroBase::EndWhirlwind() {
    mWhirlwindState = false;
    mSelectEnemy = nullptr;
    if (auto* image = mHeroImageObj.get()) image->setActive(true);
    if (auto* animation = mAnimation.get()) animation->PlayIdle();
    FindTarget();
}

// Pushes the hero against its facing: at x 0.5, facing right, with a value of 0.2, it lands at
// 0.3. For _dragon the push goes left whatever the facing. The tween holds a reference that is
// checked on completion, so a hero destroyed within the half second is not touched.
void csHeroBase::KnockBackMove(bool _dragon) {
    auto* self = gameObject();
    if (IsZero(mKnockBackMove)) {
        const eng::Vec3 at = self->position();
        const float dx = (_dragon || mCurrentDir) ? -mKnockBackValue : mKnockBackValue;
        mKnockBackMove = {at.x + dx, at.y, at.z};
        if (auto* animation = mAnimation.get()) animation->PlayMove();
    }
    auto self_ = eng::Ref<csHeroBase>(this);
    mKnockBackTween = engine().tweens().move(self, mKnockBackMove, 0.5f, eng::Ease::OutSine);
    mKnockBackTween.onComplete([self_] {
        if (auto* hero = self_.get()) hero->KnockBackMoveEnd();
    });
}

// Clearing mKnockBackMove lets the next push work out a new end point. With a target the earlier
// walk goes on; without one the hero searches.
void csHeroBase::KnockBackMoveEnd() {
    mIsKnockBack = false;
    mKnockBackMove = {};
    if (!mSelectEnemy)
        FindTarget();
    else
        mMoveState = true;
}

void csHeroBase::StunSetting() {
    if (!mStunObj) {
        if (auto* stun =
                csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Fx_Sturn", "etc")) {
            const eng::Vec3 anchor = mDamagePosition ? mDamagePosition->position() : gameObject()->position();
            stun->setPosition({anchor.x, anchor.y - 0.2f, anchor.z});
            mStunObj = stun;
        }
    }
    ResetInfo();
    // A second stun starts the three seconds over and keeps the effect that is already shown.
    cancelInvoke("RefreshStun");
    invoke("RefreshStun", 3.0f);
}

void csHeroBase::RefreshStun() {
    mIsPlay = true;
    if (auto* stun = mStunObj.get()) engine().destroy(stun);
    mStunObj = nullptr;
    if (mCurrentAliveState == AliveState_Alive) {
        mIsAttackState = true;
        FindTarget();
    }
}

void csHeroBase::ResetInfo() {
    mMoveState = false;
    mRandomMoveState = false;
    mIsAgainAttack = false;
    mIsAttack = false;
    mSelectEnemy = nullptr;
    if (auto* animation = mAnimation.get()) animation->PlayIdle();
}

// Casts what the skill table describes. False means the skill is not in the table, has no action
// or is not meant for this kind of caster, so the caller can try its own skills. For a whirlwind,
// true says that it was handled, even if the spin could not be created.
bool csHeroBase::CastSharedSkill(csHeroSkillActions& _skills, double _att, bool _cri, float _chance,
                                 float _multiplier) {
    using csSkillTable::Action;
    const std::string& k = mSkillKey;
    const csSkillTable::Skill* skill = csSkillTable::Find(k);
    if (!skill || skill->action == Action::None || !(skill->casters & SkillCaster())) return false;
    if (skill->action == Action::Whirlwind) {
        Whirlwind(_skills, _att, _cri);
        return true;
    }
    const csHeroSkillActions::AddDamageMethod extra = ExtraDamageMethod();
    auto* own = gameObject();
    // A target destroyed meanwhile is handed on as none; the actions skip its strike.
    eng::SceneObject* target = nullptr;
    if (skill->target == csSkillTable::Target::Selected) target = mSelectEnemy.get();
    if (skill->target == csSkillTable::Target::Weakest) target = WeakestFieldHero();
    // Some skills face right whatever the hero does. skillUp is a member pointer into the item
    // bonuses, so a table row names the bonus that strengthens its skill, and a row without one
    // gets 0.
    const bool dir = skill->facesRight || mCurrentDir;
    const float skillUp = skill->skillUp ? mItems.*(skill->skillUp) : 0.0f;
    if (skill->shake) Shake();

    switch (skill->action) {
    case Action::Heal:
        _skills.ActionSkillHeal(k, target, _att, mHealerHealAdd, skill->ownObject ? this : nullptr);
        break;
    case Action::Bash:
        _skills.ActionSkillBash(k, dir, target, own, _att, _cri, extra);
        break;
    case Action::SwordAura:
        // The blade makes its own roll from the plain attack value.
        _skills.ActionSkillSwordAura(k, dir, own, mAttack, _chance + skill->chanceAdd, _multiplier, skillUp,
                                     extra);
        break;
    case Action::Arrow:
        _skills.ActionSkillArrow(k, target, _att, own, _cri, dir, skillUp, extra);
        break;
    case Action::Magic:
        _skills.ActionSkillMagic(k, _att, own, target, _cri, dir, skillUp, extra);
        break;
    case Action::HellBoom:
        _skills.ActionSkillHellBoom(k, _att, _cri, own, skillUp, extra);
        break;
    case Action::Etc:
        _skills.ActionSkillEtc(k, _att, own, _cri, target, extra);
        break;
    case Action::Shield:
        _skills.ActionShield(k, FieldHeroes(), skill->ownObject ? own : nullptr);
        break;
    case Action::Aggro:
        _skills.ActionSkillAggro(k, own);
        break;
    case Action::SpeedUp:
        _skills.ActionSpeedUp(this);
        break;
    case Action::None:
    case Action::Whirlwind:
        return false;
    }
    // Counts the casts of a repeating skill; RepeatSeries compares the number with mMaxAgainAttack
    // to end the series.
    if (skill->repeats) ++mCurrentAgainAttack;
    return true;
}

// mClickMe keeps a hold going after the frame of the press. Wanted heroes and heroes without
// control take no touch.
bool csHeroBase::MayTakeTouch() const {
    return !mWantedState && mControlEnableState && (mClickMe || engine().input().pointerDown());
}

std::optional<eng::Vec3> csHeroBase::TouchWorldPoint() {
    // Most frames have no press and no hold of this hero: skip the field and the camera then.
    if (!MayTakeTouch()) return std::nullopt;
    auto& input = engine().input();
    auto* field = csHeroBattleField::Get();
    if (field && field->HeroTouchBlocked()) return std::nullopt;
    auto* camera = eng::Camera::main(engine());
    if (!camera) return std::nullopt;
    const eng::Vec2 screen = input.pointerPosition();
    return camera->screenToWorldPoint({screen.x, screen.y, 0});
}

// A drag slows the whole game, and its end calls this to set the pace again from the stored
// setting rather than from a remembered scale.
float csHeroBase::NormalTimeScale() {
    return csPlayerSecure::GetInstance()->GetString("SpeedUpState") == "Y" ? 2.0f : 1.0f;
}

// Follows one drag from press through hold to release. Points below y 0 belong to the bar and the
// rest to the field; while the hero is held over the field, the enemy under the pointer becomes
// its target.
void csHeroBase::HeroThouch() {
    const auto touched = TouchWorldPoint();
    if (!touched) return;
    const eng::Vec3 p = *touched;
    auto& input = engine().input();
    auto* guide = csHeroDragGuide::Get();
    BeginDragOnPress(p, guide, "hero", 0.05f);
    if (input.pointerUp() && mClickMe) {
        mClickMe = false;
        cancelInvoke("DragTimeOut");
        engine().time().timeScale = NormalTimeScale();
        if (p.y >= 0) {
            // In move mode the pending SettingAttack is cancelled first, because its search or
            // attack would otherwise interrupt the walk to the release point.
            if (guide && guide->MoveMode()) {
                cancelInvoke("SettingAttack");
                WalkToReleasePoint(p);
            } else if (!mIsAttackState) {
                mMoveState = false;
                FindTarget();
            }
        }
        if (guide) guide->EndDrag();
        if (p.y < 0 && guide) guide->ReleaseOverBar(gameObject());
        return;
    }
    if ((input.pointerHeld() || input.pointerDown()) && mClickMe) {
        if (HoldOverBar(p, guide)) return;
        bool enemyForm = false;
        // A mine under the pointer leaves the earlier choice as it is. An empty spot clears the
        // choice, so a release there is a plain walk.
        if (auto* hit = engine().physics().overlapPoint({p.x, p.y}, "enemy")) {
            auto* enemy = hit->gameObject()->getComponent<csEnemyBase>();
            if (enemy && enemy->mCurrentMonsterType == csEnemyBase::MonsterType_Normal_Mine) return;
            if (enemy || mWantedState) {
                enemyForm = true;
                mIsSelectEnemyMove = true;
                mSelectEnemy = hit->gameObject();
            }
        } else {
            mIsSelectEnemyMove = false;
            mSelectEnemy = nullptr;
        }
        if (guide) guide->HoldOverField(p, gameObject()->position(), enemyForm);
    }
}

// Several colliders can lie under the pointer, so the press counts only when this hero's own is
// among them and the grid is not shown. The game then runs at a hundredth of its speed until the
// release or DragTimeOut sets it back.
void csHeroBase::BeginDragOnPress(eng::Vec3 _point, csHeroDragGuide* guide, std::string_view _tag,
                                  float _timeOut) {
    if (!engine().input().pointerDown()) return;
    for (auto* collider : engine().physics().overlapPointAll({_point.x, _point.y}, _tag)) {
        if (collider->gameObject() != gameObject() || (guide && guide->GridShown())) continue;
        if (guide) guide->BeginDrag(gameObject()->position().x);
        mArrowState = true;
        mClickMe = true;
        engine().time().timeScale = 0.01f;
        invoke("DragTimeOut", _timeOut);
        break;
    }
}

// mArrowState remembers which side of the border the pointer was on, so the guide is told about
// the return to the field once per crossing and not on each frame. True tells the caller that the
// pointer is over the bar and the field needs no look.
bool csHeroBase::HoldOverBar(eng::Vec3 _point, csHeroDragGuide* guide) {
    if (_point.y < 0) {
        mArrowState = false;
        if (guide) guide->HoldOverBar(_point, mIconName);
        return true;
    }
    if (!mArrowState) {
        mArrowState = true;
        if (guide) guide->BackOverField(gameObject()->position());
    }
    return false;
}

void csHeroBase::WalkToReleasePoint(eng::Vec3 _point) {
    mMoveState = true;
    mRandomMoveState = false;
    mIsAttack = false;
    mMoveTargetPos = {_point.x, _point.y, 0};
    Face(_point.x > gameObject()->position().x);
}

void csHeroBase::DragTimeOut() {
    mClickMe = false;
    if (auto* guide = csHeroDragGuide::Get()) guide->EndDrag();
    engine().time().timeScale = NormalTimeScale();
}

// --- Attack cycle ---

void csHeroBase::SettingAttack() {
    // An attacking hero stays with its living target without comparing it to others, even if one
    // stands nearer. In all other cases mIsAttack goes off and a new search begins.
    if (mIsAttack) {
        if (auto* target = mSelectEnemy.get()) {
            if (IsAlive(target)) {
                HeroAttack(gameObject()->position().x < target->position().x);
                return;
            }
        }
    }
    mIsAttack = false;
    FindTarget();
}

// Leaves a hero that is already walking alone, so a late timer does not break a walk ordered by a
// drag.
void csHeroBase::AttackEndFindTarget() {
    if (mMoveState || mCurrentAliveState != AliveState_Alive) return;
    mIsAttack = false;
    FindTarget();
}

void csHeroBase::WalkInto(eng::Vec3 _to) {
    mIsAttack = false;
    mMoveState = true;
    mMoveTargetPos = _to;
}

// The roll comes before the clip starts, because it decides whether the clip's hit moment casts
// the skill and may raise the clip's speed. A hero with mAbsoluteObj rolls in spite of the boss's
// lock.
void csHeroBase::Swing() {
    if (!csHeroRules::BossSkillLocked() || mAbsoluteObj) SkillRoll();
    mIsAttack = true;
    if (auto* animation = mAnimation.get()) animation->PlayAttack();
}

// A base chance of 10 with mAllSkillPerAdd 20 becomes 12. A class row with Value1 5 and an added
// value of 100 gives 5 × 200 × 0.01 = 10 more, so 22 in all. The sum is capped at 50, and the
// class part counts even when the base is zero.
float csHeroBase::SkillChance() {
    float c = mSkillPer;
    if (mSkillPer != 0 && mAllSkillPerAdd > 0) c = mSkillPer * ((mAllSkillPerAdd + 100.0f) * 0.01f);
    if (auto* synergy = csSynergyController::GetInstance())
        if (const auto* row = synergy->TierRow(kClass3, 3, 1)) {
            const float v = csSynergyController::TierValue(row, "Value1");
            c = c + (v * (synergy->GetSynergyAddValue(kClass3) + 100.0f)) * 0.01f;
        }
    return std::min(c, 50.0f);
}

bool csHeroBase::SkillReady() const {
    return GateHolds(csSkillTable::Find(mSkillKey), csSkillTable::Moment::Roll);
}

bool csHeroBase::QuickSkillClip() const {
    const auto* skill = csSkillTable::Find(mSkillKey);
    return skill && (skill->quickClipAtRoll & SkillCaster()) != 0;
}

bool csHeroBase::SeriesRunsOn() const {
    const auto* skill = csSkillTable::Find(mSkillKey);
    return skill && (skill->seriesFor & SkillCaster()) != 0;
}

// The time in which hits are stored is the time the named timer is pending; no separate flag
// exists for it.
bool csHeroBase::StoringDamage() const {
    // Asked on every hit taken: the name is resolved once.
    static const eng::MethodId window = eng::methodId("InvokeChecker_Skill_98");
    const auto* skill = csSkillTable::Find(mSkillKey);
    return skill && skill->storesDamage && isInvoking(window);
}

// Tells whether a skill may start now. A skill that is not in the table, or whose row asks for no
// check at this moment, passes. At the roll the table can ask for the check for some kinds of
// caster and not for others.
bool csHeroBase::GateHolds(const csSkillTable::Skill* _skill, csSkillTable::Moment _moment) const {
    using csSkillTable::Gate;
    if (!_skill) return true;
    const bool asked = _moment == csSkillTable::Moment::Press ? _skill->gateAtPress
                                                              : (_skill->gateAtRoll & SkillCaster()) != 0;
    if (!asked) return true;
    switch (_skill->gate) {
    case Gate::None:
        return true;
    case Gate::HealFieldFree:
        return !mHealingFieldObj;
    case Gate::ShieldReady:
        return mTinaShield;
    case Gate::AbsoluteReady:
        return mAbsolute;
    case Gate::ImmortalityReady:
        return mImmortalityState;
    case Gate::SpeedUpReady:
        return mSkillSpeedUpState;
    case Gate::AttackPlusFree:
        return mAttackPlusAdd <= 0;
    case Gate::StoredDamageFree:
        // A negative total means nothing is stored. The skill may start when the storing time is
        // over and the stored damage has been cleared.
        return !isInvoking("InvokeChecker_Skill_98") && mHitDamageTotal < 0;
    }
    return true;
}

// A chance of 0 cannot pass, since the drawn number is not below it. With automatic skills a
// success marks the coming clip as a skill; otherwise it puts up a button, and one that is already
// showing is not replaced.
void csHeroBase::SkillRoll() {
    const bool automatic = gSkillAuto.On();
    const float r = engine().random().range(0.0f, 100.0f);
    if (!(r < SkillChance())) return;
    if (!automatic) {
        if (SkillButtonHeldBack() || mSkillButtonObj) return;
        if (!SkillReady() || mAngelSkillOff || mSilenceObj) return;
        CreateSkillButton();
        return;
    }
    if (mAngelSkillOff || mSilenceObj || !SkillReady()) return;
    if (QuickSkillClip())
        if (auto* animator = AnimatorOf(mAnimation)) animator->speed = 4;
    mIsSkill = true;
}

// Decides at the clip's hit moment between skill and normal attack. If the boss's lock came on
// after the roll, the skill becomes a normal hit; _lockedHitNeedsTarget says whether that hit also
// needs a chosen enemy.
void csHeroBase::SkillOrNormalHit(bool _lockedHitNeedsTarget) {
    if (mCurrentAliveState != AliveState_Alive) return;
    if (mIsSkill) {
        if (!csHeroRules::BossSkillLocked() || mAbsoluteObj) {
            ActiveSkill();
            return;
        }
        // The boss's lock turns the pending skill into a plain hit.
        mCurrentAgainAttack = 0;
        mIsSkill = false;
        if (!_lockedHitNeedsTarget) {
            HeroNormalAttack();
            return;
        }
    }
    if (mSelectEnemy) HeroNormalAttack();
}

// With mMaxAgainAttack 3 and one count per cast, the clip is started again after the first and
// second cast and refused after the third.
bool csHeroBase::RepeatSeries(bool _needsTarget) {
    if (!(mCurrentAgainAttack < mMaxAgainAttack) || (_needsTarget && !mSelectEnemy)) return false;
    csBGMManager::PlayEffect("Sound_1_04_skill_sword_aura");
    mIsSkill = true;
    if (auto* animation = mAnimation.get()) animation->PlayAttack();
    return true;
}

// Sets the clip speed back from the quick skill clip to the battle's normal pace. The zeroed
// counter lets the next skill show its opening effects again.
void csHeroBase::EndSeries() {
    mIsAgainAttack = false;
    if (auto* animator = AnimatorOf(mAnimation)) animator->speed = mSpeedUpState ? 2.0f : 1.0f;
    mCurrentAgainAttack = 0;
}

// A call that is already waiting is not moved, so a second clip end within the delay does not
// postpone the next attack.
void csHeroBase::NextAttackOrSearch(float _delay) {
    // Every attack ends here: the names are resolved once.
    static const eng::MethodId settingAttack = eng::methodId("SettingAttack");
    static const eng::MethodId attackEndFindTarget = eng::methodId("AttackEndFindTarget");
    const eng::MethodId next = IsAlive(mSelectEnemy.get()) ? settingAttack : attackEndFindTarget;
    if (!isInvoking(next)) invoke(next, _delay);
}

// Adds up the critical chance, capped at 90, and scales the attack only on a critical hit: 101
// with a multiplier of 1.5 and a bonus of 0.5 becomes 202. _drawFirst fixes whether the random
// number is drawn before or after AttackDamageSetting. Single precision keeps about seven digits,
// so large attacks can differ between the two modes.
csHeroBase::CriticalRoll csHeroBase::RollCriticalHit(float _multiplier, bool _drawFirst,
                                                     bool _singlePrecision) {
    auto draw = [this] { return engine().random().range(0.0f, 100.0f); };
    CriticalRoll roll;
    roll.mMultiplier = _multiplier;
    const float early = _drawFirst ? draw() : 0.0f;
    float c = mCri;
    if (mAllCriAdd > 0) c += mAllCriAdd;
    if (mAllCriAddSkill > 0) c += mAllCriAddSkill;
    roll.mChance = std::min(c, 90.0f);
    roll.mAtt = AttackDamageSetting(mAttack);
    const float r = _drawFirst ? early : draw();
    if (r < roll.mChance) {
        roll.mCri = true;
        if (mAllCriValueAdd > 0) roll.mMultiplier += mAllCriValueAdd;
        if (mSkill_50_CriAtkAdd > 0) roll.mMultiplier += mSkill_50_CriAtkAdd;
        roll.mAtt = _singlePrecision ? WholePart(roll.mMultiplier * static_cast<float>(roll.mAtt))
                                     : WholePart(roll.mAtt * roll.mMultiplier);
    }
    return roll;
}

eng::SceneObject* csHeroBase::Effect(const char* name, const char* folder, eng::Vec3 at, float scaleX) {
    auto* effect = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(name, folder);
    if (!effect) return nullptr;
    effect->setPosition(at);
    effect->setLocalScale({scaleX, 1, 1});
    return effect;
}

// Returns references rather than bare pointers, so an enemy destroyed while the caller works
// through the list reads as gone. An enemy exactly at the radius counts, and its alive state is
// not looked at.
std::vector<eng::Ref<csEnemyBase>> csHeroBase::EnemiesNear(eng::Vec3 _centre, float _radius) {
    std::vector<eng::Ref<csEnemyBase>> near;
    if (auto* field = csHeroBattleField::Get())
        if (const auto* enemies = field->LivingEnemies())
            for (const auto& ref : *enemies)
                if (auto* enemy = ref.get();
                    enemy && csFieldPlane::Planar(_centre, enemy->gameObject()->position()) <= _radius)
                    near.push_back(ref);
    return near;
}

// A shot or skill may land after its hero is gone. The reference is therefore checked on each
// call, and a missing hero adds nothing. AddDamage is virtual and can lower the damage it is
// handed.
std::function<double(double&)> csHeroBase::ExtraDamageMethod() {
    auto self = eng::Ref<csHeroBase>(this);
    return [self](double& damage) {
        auto* hero = self.get();
        return hero ? hero->AddDamage(damage) : 0.0;
    };
}

// The sound, the map's flash and the start effect belong to the first cast of a series; later ones
// only raise the running count.
void csHeroBase::BeginActiveSkill() {
    ++mContinuityActiveSkillCount;
    if (mCurrentAgainAttack != 0) return;
    csBGMManager::PlayEffect("Sound_1_01_skill_activate");
    if (auto* field = csHeroBattleField::Get())
        if (auto* map = field->MapAnimator()) map->setTrigger("Skill");
    Effect("Fx_SkillStart", "etc", gameObject()->position(), 1);
}

void csHeroBase::WhirlwindAtPress() {
    const auto per = csNumberText::ParseFloat(
        csGameInfoController::GetInstance()->GetItemXmlInfo("Skill", mSkillKey, "SkillPer"));
    if (!per) {
        // Without its row the press is refused and the button stays.
        Debug::LogError("Skill " + mSkillKey + " has no SkillPer");
        return;
    }
    csBGMManager::PlayEffect("Sound_1_09_skill_whirlwind");
    if (auto* field = csHeroBattleField::Get())
        if (auto* map = field->MapAnimator()) map->setTrigger("Skill");
    Effect("Fx_SkillStart", "etc", gameObject()->position(), 1);
    const CriticalRoll roll = RollCriticalHit(1.5f, true, true);
    double att = roll.mAtt;
    // AddDamage may move part of the attack into the extra damage, so it has to run before the
    // tick is worked out from what remains.
    const double plus = AddDamage(att);
    auto* spin = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("skill_Whirlwind",
                                                                                   gameObject(), "skill");
    auto* controller = spin ? spin->getComponent<csWhirlwindController>() : nullptr;
    // The spin is checked before the hero's image is hidden, so a failed spin does not leave the
    // hero invisible, and the skill button stays.
    if (!controller) {
        Debug::LogError("The whirlwind template has no spin");
        if (spin) engine().destroy(spin);
        return;
    }
    spin->setLocalScale({3.8f, 3.8f, 1});
    spin->setLocalPosition({0, 0, 0});
    mWhirlwindObj = spin;
    if (auto* image = mHeroImageObj.get()) image->setActive(false);
    // Both steps round up: SkillPer 40 of an attack of 203 is 81.2, taken as 82, and a skill bonus
    // of 0.1 adds 8.2, taken as 9, for 91 per tick.
    double tick = WholePart(std::ceil(*per * 0.01f * static_cast<float>(att)));
    if (mAllSkillDamageUp > 0) tick += WholePart(std::ceil(mAllSkillDamageUp * static_cast<float>(tick)));
    // A zero destination makes WhirlwindMove choose one on its first frame. mWhirlwindState then
    // keeps FindTarget and both walks from moving the hero until EndWhirlwind.
    mWhirldwindPos = {};
    controller->ShowWhirlwind(tick, gameObject(), roll.mCri, plus, false, false);
    mMoveState = false;
    mRandomMoveState = false;
    mIsAttack = false;
    mWhirlwindState = true;
    if (auto* button = mSkillButtonObj.get()) engine().destroy(button);
    mSkillButtonObj = nullptr;
}

// The spin for a skill cast from an attack clip. Here the skill's damage is worked out first and
// AddDamage is applied to that, while the press applies it to the attack.
void csHeroBase::Whirlwind(csHeroSkillActions& _skills, double _att, bool _cri) {
    // The damage first: a missing row abandons the spin before anything shows.
    const auto damage = _skills.WhirlwindDamage(mSkillKey, _att);
    if (!damage) return;
    auto* spin = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("skill_Whirlwind",
                                                                                   gameObject(), "skill");
    auto* controller = spin ? spin->getComponent<csWhirlwindController>() : nullptr;
    if (!controller) {
        Debug::LogError("The whirlwind template has no spin");
        if (spin) engine().destroy(spin);
        return;
    }
    csBGMManager::PlayEffect("Sound_1_09_skill_whirlwind");
    spin->setLocalScale({3.8f, 3.8f, 1});
    spin->setLocalPosition({0, 0, 0});
    mWhirlwindObj = spin;
    if (auto* image = mHeroImageObj.get()) image->setActive(false);
    mAllSkillDamageUp = _skills.SkillAdd();
    mWhirldwindPos = {};
    double d = *damage;
    const double plus = AddDamage(d);
    controller->ShowWhirlwind(d, gameObject(), _cri, plus, false, false);
    mMoveState = false;
    mRandomMoveState = false;
    mIsAttack = false;
    mWhirlwindState = true;
}

// Hands each active bonus to the caller as a fraction and leaves the rounding to it. The fractions
// apply to the base attack, so they add up: 100 with 0.2 and 0.1 gives 130. The order is a
// parameter because unrounded sums can differ in their last digits.
void csHeroBase::ForEachAttackBonus(BonusOrder _order, const std::function<void(float)>& _add) const {
    const float angel = mAngelSkillOff ? mAngelSkillOffValue : 0.0f;
    if (mSkill_51_AtkAdd > 0 && mMoneyState) _add(mSkill_51_AtkAdd + angel);
    if (mAllAttAdd > 0 || mAngelSkillOffValue > 0) _add(mAllAttAdd + angel);
    if (_order == BonusOrder::GoldFirst) {
        if (mMoneyState && mAllGoldMaxAttAdd > 0) _add(mAllGoldMaxAttAdd);
        if (mDamageUpSkill > 0) _add(mDamageUpSkill);
        if (mFriendAttAdd > 0) _add(mFriendAttAdd);
    } else {
        if (mFriendAttAdd > 0) _add(mFriendAttAdd);
        if (mDamageUpSkill > 0) _add(mDamageUpSkill);
        if (mMoneyState && mAllGoldMaxAttAdd > 0) _add(mAllGoldMaxAttAdd);
    }
    if (mDamageUp > 0) _add(mDamageUp);
    // Needs exactly full health; a single lost point ends this bonus until the hero is healed.
    if (mMaxHp == mCurrHp && mHpMaxAtkAdd > 0) _add(mHpMaxAtkAdd);
    // The bonus first: without it the target's kind does not matter, and finding it costs.
    if (mAllBossAttAdd > 0)
        if (auto* target = mSelectEnemy.get())
            if (auto* enemy = EnemyOf(target))
                if (enemy->mCurrentMonsterType == csEnemyBase::MonsterType_MiddleBoss ||
                    enemy->mCurrentMonsterType == csEnemyBase::MonsterType_Boss)
                    _add(mAllBossAttAdd);
}

// Sums the shares without rounding. For Class_6, Value1 10 with an added value of 50 gives 100 +
// 10 × 150 × 0.01 = 115 percent. _rangersWithoutRow runs the same multiplication at 100 percent
// when no row applies.
double csHeroBase::FighterAttackValue(double _att, BonusOrder _order, bool _rangersWithoutRow) {
    double a = _att;
    ForEachAttackBonus(_order, [&](float fraction) { a += mAttack * static_cast<double>(fraction); });
    if (auto* synergy = csSynergyController::GetInstance(); synergy && ClassKey() == "Class_6") {
        const auto* row = synergy->TierRow(kClass6, 2, 1);
        if (row || _rangersWithoutRow) {
            const float v = row ? csSynergyController::TierValue(row, "Value1") : 0.0f;
            const float f = 100.0f + (v * (synergy->GetSynergyAddValue(kClass6) + 100.0f)) * 0.01f;
            a = a * static_cast<double>(f) * kPercent;
        }
    }
    // The pet's share comes last and builds on all the bonuses before it: 230 gains 34.5, cut to
    // 34, and becomes 264.
    if (gPetEquipped.On()) a += WholePart(static_cast<double>(static_cast<float>(a)) * 0.15);
    return a;
}

// Cutting each share separately shows in the result: an attack of 55 with two shares of 0.5 gains
// 27 twice and gives 109, where an unrounded sum would give 110.
double csHeroBase::AttackDamageSetting(double _att) {
    double value = _att;
    // Each share is cut to a whole number before it is added.
    ForEachAttackBonus(BonusOrder::FriendFirst, [&](float fraction) {
        value += static_cast<double>(static_cast<long long>(mAttack * fraction));
    });
    if (auto* synergy = csSynergyController::GetInstance(); synergy && ClassKey() == "Class_6") {
        float factor = 100.0f * 0.01f;
        if (const auto* row = synergy->TierRow(kClass6, 2, 1)) {
            const float v = csSynergyController::TierValue(row, "Value1");
            const float s = synergy->GetSynergyAddValue(kClass6);
            factor = (100.0f + v * (s + 100.0f) * 0.01f) * 0.01f;
        }
        value *= static_cast<double>(factor);
    }
    if (gPetEquipped.On())
        value += static_cast<double>(static_cast<long long>(static_cast<float>(value) * 0.15f));
    return value;
}

double csHeroBase::AddDamage(double& _att) {
    return ExtraDamage(_att, false);
}

// Returns the extra damage and may lower _att on the way, so callers have to use _att as it stands
// after the call. _devilsWithoutLuck keeps the Class_2 part going when the item chance fails.
double csHeroBase::ExtraDamage(double& _att, bool _devilsWithoutLuck) {
    int p = 5;
    const int l3 = gItem03Level.Get();
    // The item's value comes on top of the basic 5: Value 10 and Value_Add 2 at level 3 give 10 +
    // 4 + 5 = 19.
    if (l3 != 0)
        p = ItemInt("GameItem", "Item_03", "Value") + ItemInt("GameItem", "Item_03", "Value_Add") * (l3 - 1) +
            5;
    const int l = gItem202Level.Get();
    if (l > 0) {
        const float q = static_cast<float>(ItemValueAtLevel("GameItem_2", "Item_2_02", l));
        p += static_cast<int>(std::ceil(std::ceil(q * 0.01f / 0.01f) * 0.01f * static_cast<float>(p)));
    }
    const int l12 = gItem12Level.Get();
    const int chance = l12 != 0 ? ItemInt("GameItem", "Item_12", "Value") +
                                      ItemInt("GameItem", "Item_12", "Value_Add") * (l12 - 1) + 5
                                : 5;
    // A drawn number equal to the chance still passes.
    const bool lucky = engine().random().range(0, 100) <= chance;
    if (!lucky && !_devilsWithoutLuck) return 0;
    double r = lucky ? p : 0;
    auto* synergy = csSynergyController::GetInstance();
    const bool owned = csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey) != nullptr;
    if (synergy && owned && ClassKey() == "Class_2") {
        const float k = synergy->Multiplier("Class_2");
        const int level =
            csRecordJson::ParseInt(csPlayerInfoManager::GetInstance()->GetHeroInfo(mHeroKey, "Level"));
        if (const auto* row = synergy->TierRow(kClass2, 3, 1)) {
            const float value1 = csSynergyController::TierValue(row, "Value1");
            // With three heroes of the class a part of the attack is moved, not added. For an
            // attack of 200, k 1 and Value2 10, _att falls to 180 and the extra damage gains 20.
            // The level part is added with or without the third hero.
            if (synergy->GetHeroCount("Class_2") >= 3) {
                const double g = _att * k * csSynergyController::TierValue(row, "Value2") * 0.01;
                _att -= g;
                r += level * static_cast<int>(std::ceil(k * value1)) + g;
            } else {
                r += level * static_cast<int>(std::ceil(k * value1));
            }
        }
    }
    // Multiplies the extra damage alone and cuts it to a whole number: 25 times 1.5 gives 37.
    if (r > 0 && mAttackPlusAdd > 0) r = static_cast<double>(static_cast<long long>(mAttackPlusAdd * r));
    return r;
}

void csHeroBase::AttackPlay() {
    mIsAttackState = true;
    FindTarget();
}

void csHeroBase::AttackStop() {
    mIsAttack = false;
    mIsAttackState = false;
    if (auto* animation = mAnimation.get()) animation->PlayIdle();
}

// Turns a waiting button into a pending skill, cast at the next hit moment; without a button
// nothing changes.
void csHeroBase::SkillAutobuttonActive() {
    if (auto* button = mSkillButtonObj.get()) {
        engine().destroy(button);
        mSkillButtonObj = nullptr;
        mIsSkill = true;
    }
}

// A new hit with the effect restarts its time and does not stack it.
void csHeroBase::DamageUpStateOn(float _time) {
    mDamageUpState = true;
    cancelInvoke("DamageupStateOff");
    invoke("DamageupStateOff", _time);
}

// mSilenceObj is both the icon and the state that SkillRoll asks, so without an icon the hero is
// not silenced. For a hero already silenced, just the end timer is dropped, and
// HeroSilenceEndTimeSet has to follow to set a new one.
void csHeroBase::HeroSilence() {
    if (auto* button = mSkillButtonObj.get()) engine().destroy(button);
    mSkillButtonObj = nullptr;
    if (!mSilenceObj) {
        auto* field = csHeroBattleField::Get();
        auto* layer = field ? field->IngameUi() : nullptr;
        auto* icon = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Ui_St_Silenc", layer,
                                                                                       "ui_new");
        if (!icon) return;
        icon->setLocalScale({1, 1, 1});
        eng::SceneObject* anchor = mDamagePosition ? mDamagePosition.get() : gameObject();
        icon->setPosition(anchor->position());
        if (auto* follow = icon->getComponent<csMyFollowUI>()) follow->mTarget = anchor;
        mSilenceObj = icon;
    } else {
        cancelInvoke("HeroSilenceEnd");
    }
}

void csHeroBase::HeroSilenceEnd() {
    if (auto* icon = mSilenceObj.get()) engine().destroy(icon);
    mSilenceObj = nullptr;
}

// Works only after HeroSilence has put up the icon; an end time that is already running is not
// changed.
void csHeroBase::HeroSilenceEndTimeSet(float _time) {
    if (mSilenceObj && !isInvoking("HeroSilenceEnd")) invoke("HeroSilenceEnd", _time);
}

void csHeroBase::SpeedUpSkillInvoke(int _time) {
    invoke("SpeedUpEnd", static_cast<float>(_time));
}

void csHeroBase::SpeedUpEnd() {
    mSkillSpeedUp = false;
    if (auto* animation = mAnimation.get())
        if (auto* animator = animation->mAnimator.get()) animator->speed = 1;
    invoke("SpeedUpReset", 3.0f);
}

void csHeroBase::InvokeChecker_Skill_98() {
    // Just logs the stored total. What matters is the timer that leads here: while it is pending,
    // SubHp adds hits to the total.
    std::ostringstream text;
    text << "누적데미지 : " << mHitDamageTotal;
    Debug::Log(text.str());
}

// --- Damage intake ---

csCharacterBase::AliveState csHeroBase::SubHp(const csHit& _hit) {
    if (mCurrentAliveState != AliveState_Alive) return AliveState_AlreadyDie;
    // The mark is set before the damage is worked out, so the hit that brings it is already raised
    // by it.
    if (_hit.mDamageUp) DamageUpStateOn(SkillValue("Skill_79", "SkillTime"));
    if (!mMaterialChange) {
        static const eng::MethodId materialChange = eng::methodId("MaterialChange");
        mMaterialChange = true;
        invoke(materialChange, 0.1f);
    }
    if (_hit.mKnockBack && !mIsKnockBack && mIsKnockBackState) {
        mMoveState = false;
        mRandomMoveState = false;
        mIsAttack = false;
        mIsKnockBack = true;
        KnockBackMove(false);
    }
    if (_hit.mStun) StunSetting();

    // A weak hero takes double. The doubled amount is kept as raw, because the lower limit further
    // down is measured against it.
    const double raw = mIsWeakState ? _hit.mDamage * 2 : _hit.mDamage;
    double v = raw;
    // Each cut applies to what the one before has left. A hit of 100 with cuts of 0.2 and 0.5
    // falls to 80 and 40, and to 12 during a whirlwind; the limit of 0.3 of raw then lifts it to
    // 30.
    if (mAllHitDamageSub > 0) v = CutFloored(mAllHitDamageSub, raw);
    if (auto* synergy = csSynergyController::GetInstance()) {
        // Every hero gets the knights' cut, whatever its own class.
        float k = 0;
        if (const auto* row = synergy->TierRow(kClass4, 3, 2)) {
            const float s = synergy->GetSynergyAddValue(kClass4);
            k = csSynergyController::TierValue(row, "Value1") * (s + 100.0f) * 0.01f;
        }
        v = static_cast<double>(
            static_cast<long long>(std::ceil((100.0f - k) * static_cast<float>(v) * 0.01f)));
    }
    if (mDamageDown > 0) v = CutFloored(mDamageDown, v);
    if (mAllDamageDown > 0) v = CutFloored(mAllDamageDown, v);
    if (mAngelShieldObj) v = CutFloored(mAngelValue, v);
    if (mWhirlwindState) v = CutFloored(0.7f, v);
    if (HasPassive("Skill_29")) v = CutFloored(TenthsOf(SkillValue("Skill_29")), v);
    // Sends back what remains of the hit after a 0.3 cut and takes the rest after a 0.7 cut. The
    // returned hit carries mReflect, so it is not returned again by a unit that reflects as well.
    if (mAbsoluteObj) {
        if (!_hit.mReflect && _hit.mAttacker)
            if (auto* attacker = _hit.mAttacker->getComponent<csEnemyBase>())
                attacker->SubHp({.mDamage = CutFloored(0.3f, v),
                                 .mAttacker = gameObject(),
                                 .mPhysical = true,
                                 .mReflect = true});
        v = CutFloored(0.7f, v);
    }
    // The rise comes after the cuts and is taken from the reduced damage, not from the raw hit.
    if (mDamageUpState) v += Cut(TenthsOf(SkillValue("Skill_79")), v);
    v = std::max(v, 0.3 * raw);
    // The shield turns the hit into healing: 50 damage at a skill value of 40 heals 20. The hit
    // ends there, without loss of health, label or stored damage.
    if (mShieldObj) {
        ShieldHeal(v * SkillValue("Skill_33") * 0.01);
        return AliveState_Alive;
    }
    // A flat amount taken after the lower limit, so it can bring the hit below 0.3 of raw, down to
    // 1.
    if (HasPassive("Skill_100")) {
        v -= static_cast<double>(static_cast<int>(SkillValue("Skill_100")));
        if (v <= 1) v = 1;
    }
    // Stores the damage after all cuts. The first hit replaces the negative empty mark with 1, so
    // the total runs one above the sum of the hits.
    if (StoringDamage()) {
        if (mHitDamageTotal < 0) mHitDamageTotal = 1;
        mHitDamageTotal = v + mHitDamageTotal;
        std::ostringstream line;
        line << "올랜도 데미지 누적합니다. " << mHitDamageTotal;
        Debug::Log(line.str());
    }
    // The number is written only for a label that shows.
    if (DamageLabelsShown())
        PlaceLabel(_hit.mCri ? "Ui_Damage_Cri" : "Ui_Damage",
                   "<Color=#FF0000FF>" + csConvertToClickerString::DoubleToStringNumber(v) + "</Color>");
    // No health is lost in this state, and a hero at or below the floor is set to it: 10 percent
    // of 1234 is 123.4, rounded up to 124.
    if (mImmortalityOn) {
        const double floor = static_cast<double>(
            static_cast<long long>(std::ceil(SkillValue("Skill_62") * static_cast<float>(mMaxHp) * 0.01f)));
        if (mCurrHp <= floor) SetCurrentHp(floor);
        return AliveState_Alive;
    }
    const AliveState state = csCharacterBase::SubHp(v);
    RefreshHpBar();
    return state;
}

bool csHeroBase::DamageLabelsShown() {
    return gDamageLabels.On();
}

void csHeroBase::ShowLabel(const char* _template, const std::string& _text) {
    if (DamageLabelsShown()) PlaceLabel(_template, _text);
}

// Does not ask whether labels are switched on; callers check DamageLabelsShown first, which also
// saves them from building the text for nothing. The label follows mDamagePosition, or the hero
// itself where that is not set.
void csHeroBase::PlaceLabel(const char* _template, const std::string& _text) {
    auto* field = csHeroBattleField::Get();
    auto* layer = field ? field->DamageUi() : nullptr;
    auto* label =
        csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(_template, layer, "ui_new");
    if (!label) return;
    label->setLocalScale({1, 1, 1});
    if (auto* follow = label->getComponent<csMyFollowUI>()) {
        follow->mTarget = mDamagePosition ? mDamagePosition.get() : gameObject();
        follow->mOnecFollow = true;
    }
    if (auto* text = label->getComponentInChildren<eng::Label>(true)) text->text = _text;
}

void csHeroBase::ShowHealLabel(double _amount) {
    if (DamageLabelsShown()) PlaceLabel("Ui_Heal", "+ " + csBattleNumbers::DoubleText(_amount));
}

void csHeroBase::ShieldHeal(double _damage) {
    ShowHealLabel(_damage);
    AddHp(_damage);
    if (auto* bar = mProgressController.get()) {
        bar->SetHpProgressBar(mMaxHp, mCurrHp);
        mCurrentHpValue = static_cast<float>(mCurrHp / mMaxHp);
    }
}

// A renewed mark starts the seven seconds again; the doubling in SubHp stays at twice.
void csHeroBase::SetWeakState() {
    mIsWeakState = true;
    cancelInvoke("SetWeakStateFalse");
    invoke("SetWeakStateFalse", 7.0f);
}

// --- Healing, gold and on-hit passives ---

void csHeroBase::RefreshAfterHeal(bool saveFirst) {
    auto* bar = mProgressController.get();
    if (!bar) return;
    if (saveFirst) SaveHeroRecentHP();
    bar->SetHpProgressBar(mMaxHp, mCurrHp);
    if (!saveFirst) SaveHeroRecentHP();
    mCurrentHpValue = static_cast<float>(mCurrHp / mMaxHp);
}

void csHeroBase::SkillHeal(double _heal) {
    if (mCurrentAliveState != AliveState_Alive) return;
    double amount = _heal;
    // The bonus is rounded up: a heal of 30 with 0.25 gains 7.5, taken as 8, and heals 38.
    if (mAllHealAdd > 0)
        amount +=
            static_cast<double>(static_cast<long long>(std::ceil(mAllHealAdd * static_cast<float>(_heal))));
    ShowHealLabel(amount);
    AddHp(amount);
    RefreshAfterHeal(false);
}

void csHeroBase::NaturalHeal(int _heal, bool, bool) {
    if (mCurrentAliveState != AliveState_Alive) return;
    // Here the bonus is cut instead of rounded up, so 30 with 0.25 heals 37.
    const int amount = _heal + static_cast<int>(mRefreshHpAdd * static_cast<float>(_heal));
    ShowLabel("Ui_Heal", "+ " + std::to_string(amount));
    AddHp(amount);
    RefreshAfterHeal(true);
}

void csHeroBase::SkillBloodSucking(double _atk) {
    if (mCurrentAliveState != AliveState_Alive) return;
    // The skill's percent goes up to whole tenths first and the product is then cut: 25 percent
    // counts as 0.3, and an attack of 105 heals 31.
    const double amount = static_cast<double>(
        static_cast<long long>(TenthsOf(SkillValue("Skill_28")) * static_cast<float>(_atk)));
    ShowHealLabel(amount);
    AddHp(amount);
    RefreshAfterHeal(false);
}

void csHeroBase::SkillBlood(double _value, bool, bool) {
    if (mCurrentAliveState != AliveState_Alive) return;
    ShowHealLabel(_value);
    AddHp(_value);
    RefreshAfterHeal(false);
}

void csHeroBase::AddMoney(int _money) {
    if (mCurrentAliveState != AliveState_Alive) return;
    const int cap = csGameInfoController::GetInstance()->GetMaxGoldBagValue();
    auto* wallet = csCashItemInfoManager::GetInstance();
    const int gold = csRecordJson::Low32(wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GOLD));
    if (gold >= cap) return;
    // The bag's limit applies before the gold buff. With a limit of 1000, 950 owned and 80 found,
    // 50 are left to take, and a buff of 20 makes the payment 60. The division is in whole numbers
    // and drops the remainder.
    if (_money + gold >= cap) _money = cap - gold;
    int paid = _money;
    if (auto* buffs = links::VideoBuffs::Get();
        buffs && buffs->IsBuff_Enable(links::VideoBuffs::VideoBuff_GOLD))
        paid = _money * (buffs->GetBuffInfo(links::VideoBuffs::VideoBuff_GOLD).mBuffValue + 100) / 100;
    csReward::Of(links::CashWallet::CashStateType_GOLD, BigAmount(paid)).Grant();
    engine().audio().playSound("Sound_0_17_retro_coin");
    const eng::Vec3 here = gameObject()->position();
    auto* templates = csGameObjectManager::GetInstance();
    if (auto* coin = templates->GetGameObjectFromPrefabString("FX_Coin_get", "etc")) coin->setPosition(here);
    auto* field = csHeroBattleField::Get();
    if (auto* label = templates->GetGameObjectFromPrefabString("Ui_Get", field ? field->DamageUi() : nullptr,
                                                               "ui_new")) {
        label->setLocalScale({1, 1, 1});
        label->setPosition(here);
        // The label shows the capped amount, before the gold buff.
        if (auto* text = label->getComponentInChildren<eng::Label>(true))
            text->text = "+" + std::to_string(_money);
    }
}

void csHeroBase::ResetMoney() {
    mMoney = 0;
    mMoneyState = false;
    if (auto* bar = mProgressController.get()) bar->SetGoldProgressBar(static_cast<float>(mMaxMoney), 0);
}

// Runs the passives that follow a hit. The target may be missing or already dead, so the passives
// that act on it check it again, while those that strengthen the hero do not need it.
void csHeroBase::AttackListener(csEnemyBase* _target, bool _isCri, bool _isNormalAttack) {
    const bool alive = _target && _target->GetAliveState() == AliveState_Alive;
    auto debuff = [](const char* key, auto* target, csHeroBase* user, bool stack) {
        csDebuffBase::CreateBuff(user, target, key, SkillValue(key) / 100.0f, SkillValue(key, "SkillTime"),
                                 stack);
    };
    if (HasPassive("Skill_80") && alive) debuff("Skill_80", _target, this, false);
    if (HasPassive("Skill_90") && _isCri && !_isNormalAttack) debuff("Skill_90", this, this, false);
    if (HasPassive("Skill_92")) debuff("Skill_92", this, this, true);
    if (HasPassive("Skill_99") && _target && _target->GetAliveState() == AliveState_Alive)
        _target->ChangeTarget(gameObject());
    // From here on only skill hits count. Skill_86 gives a chance to kill outright and pays ten
    // times the target's reward; bosses, castles and mines are exempt.
    if (!HasPassive("Skill_86") || _isNormalAttack) return;
    const float chance = SkillValue("Skill_86");
    if (_target && _target->GetAliveState() == AliveState_Alive &&
        _target->mCurrentMonsterType != csEnemyBase::MonsterType_Boss &&
        _target->mCurrentMonsterType != csEnemyBase::MonsterType_Castle &&
        _target->mCurrentMonsterType != csEnemyBase::MonsterType_Normal_Mine) {
        if (engine().random().range(0.0f, 100.0f) < chance) {
            if (auto* blood =
                    csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Skill_blood", "skill"))
                blood->setPosition(gameObject()->position());
            AddMoney(_target->mRewardMoney * 10);
            _target->Die(false);
            if (HasPassive("Skill_87")) mSkill_87_Value = 0;
            return;
        }
    }
    // Grows by the skill's value on each skill hit that does not kill outright, also when the
    // target was exempt, and stops at 100. Three such hits at a value of 5 make 15; an outright
    // kill sets it back to 0.
    if (HasPassive("Skill_87")) mSkill_87_Value = std::min(mSkill_87_Value + SkillValue("Skill_87"), 100.0f);
}

// --- What the melee and ranged heroes share ---

const std::vector<eng::Ref<eng::SceneObject>>& csHeroBase::FieldHeroes() {
    // The returned reference points into the field's own list or into mAloneOnField, so it should
    // be used at once and not kept.
    auto* field = csHeroBattleField::Get();
    if (const auto* heroes = field ? field->HeroesOnField() : nullptr) return *heroes;
    // Without a stage the caster is the field's only hero.
    mAloneOnField.assign(1, eng::Ref<eng::SceneObject>(gameObject()));
    return mAloneOnField;
}

// Compares the share of health and not the amount: 50 of 200 is weaker than 40 of 100. On a tie
// the first listed stays, and a list without a single unit gives null.
eng::SceneObject* csHeroBase::WeakestFieldHero() const {
    auto* field = csHeroBattleField::Get();
    const auto* heroes = field ? field->HeroesOnField() : nullptr;
    if (!heroes) return gameObject();
    eng::SceneObject* best = nullptr;
    float bestShare = 0;
    for (const auto& ref : *heroes) {
        auto* object = ref.get();
        auto* unit = object ? object->getComponent<csCharacterBase>() : nullptr;
        if (!unit) continue;
        const float share = static_cast<float>(unit->mCurrHp) / static_cast<float>(unit->mMaxHp);
        if (!best || share < bestShare) {
            best = object;
            bestShare = share;
        }
    }
    return best;
}

void csHeroBase::CreateSkillButton() {
    auto* field = csHeroBattleField::Get();
    auto* layer = field ? field->IngameUi() : nullptr;
    if (!layer) return; // only a battle scene shows skill buttons
    auto* button =
        csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString("Ui_Skill_Button", layer, "ui_new");
    button->setLocalScale({1, 1, 1});
    mSkillButtonObj = button;
    if (auto* image = button->getComponentInChildren<eng::Image>(true)) {
        const auto icon =
            csGameInfoController::GetInstance()->GetItemXmlInfo("Skill", mSkillKey, "SkillIcon");
        const auto* sprite = csSpriteRESManager::GetInstance()->GetSprite(icon);
        image->sprite = sprite ? sprite->name : std::string();
    }
    // The button reports to this hero, whose Listener turns the tag "ActionSkill" into
    // SkillButtonPressed.
    if (auto* listener = button->getComponentInChildren<csDefaultButtonListener>(true))
        listener->mListener = this;
    if (auto* follow = button->getComponentInChildren<csMyFollowUI>(true)) follow->mTarget = mDamagePosition;
}

void csHeroBase::Shake() {
    auto* camera = eng::Camera::main(engine());
    if (!camera) return;
    if (auto* animator = camera->gameObject()->getComponent<eng::Animator>()) animator->setTrigger("shake");
}

csEnemyBase* csHeroBase::EnemyOf(const eng::SceneObject* object) const {
    return mKeptEnemy.Of(object);
}

// An object that carries no unit counts as not alive, so callers search for another target.
bool csHeroBase::IsAlive(const eng::SceneObject* object) const {
    auto* unit = mKeptUnit.Of(object);
    return unit && unit->GetAliveState() == AliveState_Alive;
}

// Lets a touch of colliders start an attack or end a walk between two searches. A hero that is
// already attacking ignores contacts.
void csHeroBase::FieldContact(eng::Collider2D& other) {
    if (!mIsPlay || mIsAttack || mCurrentAliveState != AliveState_Alive) return;
    auto* object = other.gameObject();
    const eng::Vec3 here = gameObject()->position();
    const bool inField = here.x > csStaticGameSetting::ATTACK_FIELD_X_LEFT() &&
                         here.x < csStaticGameSetting::ATTACK_FIELD_X_RIGHT();
    if (other.compareTag("enemy")) {
        // On a walk only the chosen enemy counts, and only near the destination; brushing past
        // others does not stop the hero.
        if (mMoveState) {
            // Measured from the local position, as the contact always was.
            if (!mSelectEnemy || !inField || object != mSelectEnemy.get() ||
                csFieldPlane::Planar(gameObject()->localPosition(), mMoveTargetPos) >= Reach())
                return;
            mMoveState = false;
            mRandomMoveState = false;
            mIsAttack = true;
            HeroAttack(mDirection);
            return;
        }
        // A hero that is not walking to a point takes the first enemy it touches, provided it has
        // no target yet and stands inside the field. Mines are left alone here too.
        if (mSelectEnemy || !inField) return;
        auto* enemy = object->getComponent<csEnemyBase>();
        if (enemy && enemy->mCurrentMonsterType == csEnemyBase::MonsterType_Normal_Mine) return;
        mMoveState = false;
        mRandomMoveState = false;
        mSelectEnemy = object;
        HeroAttack(object->position().x > here.x);
    } else if (other.compareTag("Wall")) {
        // Both walks are cleared before the search: FindTarget would return with mMoveState on,
        // and with mRandomMoveState on it would not set up a new wandering.
        mMoveState = false;
        mMoveTargetPos = {};
        mRandomMoveState = false;
        mMoveRandomPos = {};
        FindTarget();
    }
}
