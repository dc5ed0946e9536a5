/*
 * Drives the stage bar: the stage name, the monster gauge, and a boss's health and time limit.
 * SetStageMode picks one of three panels from the stage key, the cleared state and whether a boss
 * is targeted; SetTargetMonster therefore runs it again after changing the target. The boss
 * reports health and destruction through its events, while update counts the timer down on its
 * own. The timer's callback is called at most once, with true when time ran out and false when
 * CancelTimer stopped it.
 */
#include "battle/hud/csStageInfoBase.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

#include "battle/flow/csStageManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/logging/Debug.h"
#include "core/text/csConvertToClickerString.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "state/playerdata/csPlayerSecure.h"

namespace {

void SetShown(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* o = object.get()) o->setActive(shown);
}

// The rectangle's starting width and mWidthValue must be the same number, since that value stands
// for the full bar.
csUIProgressSliceType* Slice(eng::Engine& engine, eng::SceneObject* parent, const char* name, float width) {
    auto* o = engine.createObject(name, parent);
    auto* slice = o->addComponent<csUIProgressSliceType>();
    auto* image = engine.createObject("Bar", o);
    auto* rect = image->addComponent<eng::UiRect>();
    rect->sizeDelta = {width, 16};
    image->addComponent<eng::Image>();
    slice->mCurrentImageRect = rect;
    slice->mWidthValue = width;
    return slice;
}

eng::Label* TextOf(eng::Engine& engine, eng::SceneObject* parent, const char* name) {
    return engine.createObject(name, parent)->addComponent<eng::Label>();
}

// The seconds left in the timer's "%.1f" form, written from their rounded tenths: digits by hand
// cost a fraction of the general conversion, which only ever writes the same. Returns the length.
std::size_t WriteTenths(char* out, std::size_t size, float seconds, double tenths, bool negative) {
    const double whole = std::fabs(tenths);
    // Written as a negated test so that NaN takes this branch too, along with values too large for
    // the digit loop. A failed conversion gives length 0, an empty text.
    if (!(whole < 1e15)) {
        const auto written =
            std::to_chars(out, out + size, static_cast<double>(seconds), std::chars_format::fixed, 1);
        return written.ec == std::errc() ? static_cast<std::size_t>(written.ptr - out) : 0;
    }
    auto t = static_cast<unsigned long long>(whole);
    // Below 1e15 there are at most 15 digits; with point and sign that makes 17 characters. The
    // output buffer must have room for as many.
    char reversed[24];
    std::size_t n = 0;
    // Digits come out last first: 12.34 seconds gives 123 tenths, stored as "3.21" and turned
    // round to "12.3".
    reversed[n++] = static_cast<char>('0' + t % 10);
    reversed[n++] = '.';
    t /= 10;
    // Runs at least once, so 3 tenths become "0.3" and not ".3".
    do {
        reversed[n++] = static_cast<char>('0' + t % 10);
        t /= 10;
    } while (t != 0);
    if (negative) reversed[n++] = '-';
    for (std::size_t i = 0; i < n; ++i)
        out[i] = reversed[n - 1 - i];
    return n;
}

} // namespace

csStageInfoBase* csStageInfoBase::Create(eng::Engine& engine, eng::SceneObject* parent) {
    auto* root = engine.createObject("StageInfo", parent);
    auto* bar = root->addComponent<csStageInfoBase>();
    bar->mStageInfoText = TextOf(engine, root, "StageName");
    bar->mClearNormalBase = engine.createObject("ClearNormal", root);
    auto* tryBase = engine.createObject("BossTry", root);
    bar->mBossTryModeBase = tryBase;
    bar->mProgress_MonsterCount = Slice(engine, tryBase, "MonsterCount", kGaugeWidth);
    bar->mProgress_MonsterCountText = TextOf(engine, tryBase, "MonsterCountText");
    bar->mEnable_AutoTry_CheckObj = engine.createObject("AutoTry", tryBase);
    auto* boss = engine.createObject("BossMode", root);
    bar->mBossModeBase = boss;
    bar->mProgress_BossHP_Follower = Slice(engine, boss, "BossHpFollower", kBossBarWidth);
    bar->mProgress_BossHP = Slice(engine, boss, "BossHp", kBossBarWidth);
    bar->mBossHPText = TextOf(engine, boss, "BossHpText");
    bar->mProgress_BossTimer = Slice(engine, boss, "BossTimer", kBossBarWidth);
    bar->mBossTimerText = TextOf(engine, boss, "BossTimerText");
    // No boss is targeted yet; SetStageMode shows this panel once there is one.
    boss->setActive(false);
    bar->RefreshTryAutoState();
    return bar;
}

csStageInfoBase::csStageInfoBase() {
    bind("ButtonAction_ChangeState", [this] { ButtonAction_ChangeState(); });
}

void csStageInfoBase::SetStageMode(const std::string& stageKey) {
    mStageKey = stageKey;
    // Other modes use none of the three panels. Returning here also leaves the name alone, so one
    // given through SetStageName stays.
    if (csStageManager::ConverStageMode(stageKey) != csStageManager::StageMode_Normal) {
        SetShown(mClearNormalBase, false);
        SetShown(mBossTryModeBase, false);
        SetShown(mBossModeBase, false);
        return;
    }
    // A cleared stage shows the clear panel even while a boss is targeted.
    if (csStageManager::IsStageClear(stageKey)) {
        SetShown(mClearNormalBase, true);
        SetShown(mBossTryModeBase, false);
        SetShown(mBossModeBase, false);
    } else {
        const bool boss = static_cast<bool>(mTargetMonster);
        SetShown(mClearNormalBase, false);
        SetShown(mBossTryModeBase, !boss);
        SetShown(mBossModeBase, boss);
    }
    const auto subName = csTableInfoManager::GetInstance()->GetTableData(
        csTableInfoManager::TABLEKEY_StageLevel, stageKey, "SubName");
    // Without a table entry the panels have already switched, but the previous name stays on the
    // label.
    if (!subName) {
        Debug::Log("ERROR");
        return;
    }
    if (auto* label = mStageInfoText.get())
        label->text = csStageManager::GetNormalStageName(stageKey) + " " + *subName;
}

void csStageInfoBase::SetStageName(const std::string& name) {
    if (auto* label = mStageInfoText.get()) label->text = name;
}

void csStageInfoBase::SetMonsterGuageValue(int current, int maximum) {
    // Only the bar is capped: 12 of 10 fills it to 1 while the text reads "( 12 / 10 )".
    if (auto* gauge = mProgress_MonsterCount.get())
        gauge->SetProgressValue(std::min(static_cast<float>(current) / static_cast<float>(maximum), 1.0f));
    if (auto* label = mProgress_MonsterCountText.get())
        label->text = "( " + std::to_string(current) + " / " + std::to_string(maximum) + " )";
}

void csStageInfoBase::SetTargetMonster(csEnemyBase* boss, float seconds, TimeDoneAction callback) {
    // The old boss must be unsubscribed before its tokens are overwritten, or its health changes
    // would still move the bar. A waiting callback is replaced without being called; use
    // CancelTimer first if it needs its answer.
    ReleaseTargetMonster();
    mTimeDoneAction = std::move(callback);
    // A null boss is allowed: the timer and callback are set all the same, with no boss panel.
    if (boss) {
        mTargetMonster = boss;
        const auto self = eng::Ref<csStageInfoBase>(this);
        mDestroyToken = boss->OnDestroyNotice.add([self] {
            if (auto* bar = self.get()) bar->OnTargetDestroy();
        });
        mHpToken = boss->OnChangeCurrentHP.add([self](double current, double maximum, float ratio) {
            if (auto* bar = self.get()) bar->OnChangeTargetHP(current, maximum, ratio);
        });
        // The events report changes only, so the starting health is drawn by hand.
        OnChangeTargetHP(boss->mCurrHp, boss->mMaxHp, csCharacterBase::HpRatio(boss->mCurrHp, boss->mMaxHp));
    }
    mTimeMax = seconds;
    mTimeCurrent = seconds;
    // Before the first stage is set there is no key to choose panels by.
    if (!mStageKey.empty()) SetStageMode(mStageKey);
}

void csStageInfoBase::ReleaseTargetMonster() {
    // If the boss no longer exists, its event lists are gone too and clearing the fields is
    // enough.
    if (auto* boss = mTargetMonster.get()) {
        boss->OnDestroyNotice.remove(mDestroyToken);
        boss->OnChangeCurrentHP.remove(mHpToken);
    }
    mTargetMonster = nullptr;
    mDestroyToken = 0;
    mHpToken = 0;
}

// Runs from inside the boss's own notice, so it drops the tokens without touching the event lists.
// The panels stay as they are until the next SetStageMode.
void csStageInfoBase::OnTargetDestroy() {
    // The timer goes on; only the boss is forgotten.
    mTargetMonster = nullptr;
    mDestroyToken = 0;
    mHpToken = 0;
}

bool csStageInfoBase::CancelTimer() {
    // A value below 0 stops the countdown in update.
    mTimeCurrent = -1;
    if (!mTimeDoneAction) return false;
    // The action is moved out and the member cleared before the call, so the callback may set a
    // new target and action without losing them, and cannot be called twice.
    auto callback = std::move(mTimeDoneAction);
    mTimeDoneAction.clear();
    callback(false);
    return true;
}

void csStageInfoBase::OnChangeTargetHP(double current, double, float ratio) {
    if (auto* bar = mProgress_BossHP.get()) bar->SetProgressValue(ratio);
    // The main bar jumps to the new ratio while the one behind it takes a duration of 0.2 to get
    // there.
    if (auto* follower = mProgress_BossHP_Follower.get()) follower->SetProgressDuration(ratio, 0.2f);
    if (auto* label = mBossHPText.get())
        label->text = csConvertToClickerString::DoubleToStringNumber(current);
}

void csStageInfoBase::RefreshTryAutoState() {
    // Anything but "N" counts as on, including an empty value.
    SetShown(mEnable_AutoTry_CheckObj, csPlayerSecure::GetInstance()->GetString("BossMode_Try_State") != "N");
}

void csStageInfoBase::ButtonAction_ChangeState() {
    Debug::Log("ButtonAction_ChangeState");
}

void csStageInfoBase::update() {
    if (mTimeCurrent > 0) {
        // Unscaled time keeps the limit in real seconds, whatever the game speed.
        mTimeCurrent -= engine().time().unscaledDeltaTime;
        // Tenths as "%.1f" writes them (the same correctly rounded digits), without the cost of
        // printf on every frame of a boss fight. They are written again only when they change:
        // a float times ten is exact in a double, and rounding it to the nearest, ties to even,
        // is the rounding of the written tenths, so the same whole and sign give the same text.
        const double tenths = std::nearbyint(static_cast<double>(mTimeCurrent) * 10.0);
        // The sign is compared separately because -0.0 equals 0.0: going from 0.01 to -0.006
        // seconds leaves the tenths equal, yet the text changes from "0.0" to "-0.0".
        const bool negative = std::signbit(mTimeCurrent);
        if (mTimerTextLength == 0 || tenths != mTimerTenths || negative != mTimerNegative) {
            mTimerTextLength = WriteTenths(mTimerText, sizeof mTimerText, mTimeCurrent, tenths, negative);
            mTimerTenths = tenths;
            mTimerNegative = negative;
        }
        // Most frames show the tenths already there.
        if (auto* label = mBossTimerText.get();
            label && std::string_view(label->text) != std::string_view(mTimerText, mTimerTextLength))
            label->text.assign(mTimerText, mTimerTextLength);
        if (auto* bar = mProgress_BossTimer.get()) bar->SetProgressValue(mTimeCurrent / mTimeMax);
        // The frame that crosses zero still draws; the callback follows in the next update.
        return;
    }
    // Once the action has been used or cancelled, later frames stop here.
    if (!mTimeDoneAction) return;
    auto callback = std::move(mTimeDoneAction);
    mTimeDoneAction.clear();
    callback(true);
}
