/*
 * Keeps one record per ad boost and answers what the battle asks about it: on or off, bonus,
 * level, seconds left. The records are built from the player data, the Option table and the server
 * clock, then live in mBuffContainer, where a repeating call counts them down. Watching an ad or
 * levelling up writes the player data and tells the listeners through OnChangeVideoBuffState. A
 * remaining time of -1 marks a permanent boost, which the countdown and StartBuff both leave
 * alone.
 */
#include "battle/flow/csBuffVideoManager.h"

#include "core/assets/csTableInfoManager.h"
#include "core/base/csNumberText.h"
#include "core/logging/Debug.h"
#include "engine/Engine.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csDataReadWriteManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/playerdata/csRecordJson.h"

namespace {

struct Current {
    eng::Ref<csBuffVideoManager> instance;
};

constexpr std::int64_t kSecondsPerAd = 1800;
const links::VideoBuffs::VideoBuff kBuffs[] = {
    links::VideoBuffs::VideoBuff_ATT, links::VideoBuffs::VideoBuff_HP, links::VideoBuffs::VideoBuff_GOLD};

csCashItemInfoManager& Wallet() {
    return *csCashItemInfoManager::GetInstance();
}

std::int64_t Now() {
    return csZavikTimeSyncManager::GetInstance()->GetCurrentTimeStamp();
}

/// A missing or non-numeric row counts as 0, and is logged so the table can be mended.
int OptionValue(const std::string& row) {
    auto cell =
        csTableInfoManager::GetInstance()->GetTableData(csTableInfoManager::TABLEKEY_Option, row, "Value");
    auto value = cell ? csNumberText::ParseInt32(*cell) : std::nullopt;
    if (!value) Debug::LogError("Video buff: no number in Option row " + row);
    return value.value_or(0);
}

} // namespace

csBuffVideoManager::csBuffVideoManager() {
    bind("CustomUpdater_1Sec", [this] { CustomUpdater_1Sec(); });
}

csBuffVideoManager* csBuffVideoManager::GetExisting() {
    auto* engine = eng::Engine::currentOrNull();
    return engine ? engine->runScoped<Current>().instance.get() : nullptr;
}

csBuffVideoManager* csBuffVideoManager::GetInstance() {
    if (auto* live = GetExisting()) return live;
    auto& engine = eng::Engine::current();
    auto* made = engine.createObject("BuffVideoManager")->addComponent<csBuffVideoManager>();
    // Recorded before CustomInit runs, so a GetInstance call made during the set-up finds this
    // manager and does not make a second one.
    engine.runScoped<Current>().instance = made;
    made->CustomInit();
    return made;
}

void csBuffVideoManager::ProvideLink() {
    // Never makes one: units ask while a scene is torn down, when a new manager would outlive it.
    links::ServiceLink<links::VideoBuffs>::Provide([]() -> links::VideoBuffs* { return GetExisting(); });
}

std::string csBuffVideoManager::GetConvert_BuffType(VideoBuff buff) {
    switch (buff) {
    case VideoBuff_ATT:
        return "VideoBuff_ATT";
    case VideoBuff_HP:
        return "VideoBuff_HP";
    case VideoBuff_GOLD:
        return "VideoBuff_GOLD";
    }
    return "";
}

void csBuffVideoManager::CustomInit() {
    for (auto buff : kBuffs)
        mBuffContainer[buff] = CreateBuffInfo(buff);
    // Game time, so the countdown follows the speed-up and stops in a pause.
    if (!isInvoking("CustomUpdater_1Sec")) invokeRepeating("CustomUpdater_1Sec", 0.0f, 1.0f);
}

// Builds a record afresh from stored values, so it serves both the first set-up and the refresh
// after a level-up. A stored level of 0 is written back as 1, which keeps the formulas below from
// working with level 0.
csBuffVideoManager::BuffInfo csBuffVideoManager::CreateBuffInfo(VideoBuff buff) {
    const std::string prefix = GetConvert_BuffType(buff);
    const std::int64_t now = Now();
    const std::string stored = csPlayerSecure::GetInstance()->GetString(prefix + "_END_TIME");
    int level = csRecordJson::Low32(Wallet().GetItemCount(prefix + "_LEV"));
    if (level == 0) {
        level = 1;
        Wallet().SetItemCount(prefix + "_LEV", BigAmount(1));
    }
    const std::string end = stored.empty() ? std::string("0") : stored;
    BuffInfo info;
    if (end == "FREE") {
        info.mRemainTime = -1;
        info.mEnableState = true;
    } else {
        const auto endTime = csNumberText::ParseInt64(end);
        if (!endTime) Debug::LogError("Video buff: the end time of " + prefix + " is not a number: " + end);
        // With now at 1000 and a stored end of 2800 the boost has 1800 s left. An end that has
        // passed or cannot be read leaves the record's defaults: off, with 0 s.
        if (endTime && now < *endTime) {
            info.mRemainTime = *endTime - now;
            info.mEnableState = true;
        }
    }
    info.mBuffLevel = level;
    // Level 1 gets the base value alone: with a base of 20 and a step of 5, level 3 gives 20 + 5 *
    // 2 = 30. The goal grows with the level too, so an offset of 100 asks for 300 experience at
    // level 3.
    info.mBuffValue = OptionValue(prefix + "_Value") + OptionValue(prefix + "_Value_Add") * (level - 1);
    info.mGoalExp = static_cast<std::int64_t>(level) * OptionValue("VideoBuff_EXP_Offset");
    return info;
}

const csBuffVideoManager::BuffInfo* csBuffVideoManager::FindBuffInfo(VideoBuff buff) const {
    auto found = mBuffContainer.find(buff);
    return found == mBuffContainer.end() ? nullptr : &found->second;
}

links::VideoBuffs::BuffInfo csBuffVideoManager::GetBuffInfo(VideoBuff buff) {
    const BuffInfo* info = FindBuffInfo(buff);
    if (!info) return {};
    return {info->mEnableState, info->mBuffValue};
}

// The new time is added to what is left: 600 s become 2400 s, and the end is stored as now + 2400
// so that CreateBuffInfo can work out the rest again later.
void csBuffVideoManager::StartBuff(VideoBuff buff) {
    auto found = mBuffContainer.find(buff);
    if (found == mBuffContainer.end()) return;
    BuffInfo& info = found->second;
    const std::int64_t now = Now();
    // Without this return a permanent boost would turn from -1 into 1799 s and start to run out.
    if (info.mRemainTime == -1) return;
    info.mRemainTime += kSecondsPerAd;
    info.mEnableState = true;
    const std::string key = GetConvert_BuffType(buff) + "_END_TIME";
    auto* secure = csPlayerSecure::GetInstance();
    if (secure->GetString(key) != "FREE") secure->SetString(key, std::to_string(now + info.mRemainTime));
    OnChangeVideoBuffState(buff, true);
}

std::int64_t csBuffVideoManager::GetRemainTime(VideoBuff buff) const {
    const BuffInfo* info = FindBuffInfo(buff);
    return info ? info->mRemainTime : 0;
}

bool csBuffVideoManager::IsPurchase_BuffPackage() {
    auto* engine = eng::Engine::currentOrNull();
    const csDataReadWriteManager* store =
        engine && !engine->shuttingDown() ? csDataReadWriteManager::GetInstance() : nullptr;
    // The stamp ties the cached answer to one state of the player data; a different store or stamp
    // reads the item count again. Without a store, as during shutdown, the cache is not used.
    if (store && store == mPackageStore && store->InfoStamp() == mPackageStamp) return mPackageBought;
    const bool bought = Wallet().GetItemCount("Next_InAppCount_" + kBuffPackageProduct) > BigAmount(0);
    mPackageStore = store;
    mPackageStamp = store ? store->InfoStamp() : 0;
    mPackageBought = bought;
    return bought;
}

// A time other than 0 is enough, so the -1 of a permanent boost passes, and the package switches a
// boost on whatever its time.
bool csBuffVideoManager::IsBuff_Enable(VideoBuff buff) {
    return IsPurchase_BuffPackage() || GetRemainTime(buff) != 0;
}

double csBuffVideoManager::GetBuffValue(VideoBuff buff) {
    const BuffInfo* info = FindBuffInfo(buff);
    return info ? info->mBuffValue : 0;
}

int csBuffVideoManager::GetBuffLevel(VideoBuff buff) const {
    const BuffInfo* info = FindBuffInfo(buff);
    return info ? info->mBuffLevel : 0;
}

// Only running boosts earn, unless the package is bought. TryTo_LevelUp spends _EXP and leaves
// _EXP_Total as it is.
void csBuffVideoManager::TryToAddEXP(int /*count*/) {
    const bool package = IsPurchase_BuffPackage();
    for (auto buff : kBuffs) {
        if (!package && GetRemainTime(buff) == 0) continue;
        const std::string prefix = GetConvert_BuffType(buff);
        Wallet().AddItemCount(prefix + "_EXP", BigAmount(1));
        Wallet().AddItemCount(prefix + "_EXP_Total", BigAmount(1));
    }
    OnAddVideoExpState();
}

BigAmount csBuffVideoManager::GetCurrentEXP(VideoBuff buff) {
    return Wallet().GetItemCount(GetConvert_BuffType(buff) + "_EXP");
}

// Buys at most one level per call and keeps the surplus: 350 experience against a goal of 300
// leaves 50.
void csBuffVideoManager::TryTo_LevelUp(VideoBuff buff) {
    auto found = mBuffContainer.find(buff);
    if (found == mBuffContainer.end()) return;
    const std::string prefix = GetConvert_BuffType(buff);
    const int exp = csRecordJson::Low32(GetCurrentEXP(buff));
    if (exp < found->second.mGoalExp) return;
    Wallet().SubItemCount(prefix + "_EXP", BigAmount(found->second.mGoalExp));
    Wallet().AddItemCount(prefix + "_LEV", BigAmount(1));
    const bool enabled = found->second.mEnableState;
    // The new level must be stored before this, because CreateBuffInfo reads it back for the bonus
    // and the next goal. The payment comes first too, as it needs the goal of the old record.
    found->second = CreateBuffInfo(buff);
    OnChangeVideoBuffState(buff, enabled);
}

void csBuffVideoManager::CustomUpdater_1Sec() {
    for (auto& [buff, info] : mBuffContainer) {
        // Skips permanent boosts as well as spent ones, so the listeners hear the switch-off once,
        // on the step from 1 to 0.
        if (!info.mEnableState || info.mRemainTime <= 0) continue;
        if (--info.mRemainTime == 0) {
            info.mEnableState = false;
            OnChangeVideoBuffState(buff, false);
        }
    }
}

// Changes the live records without telling the listeners; OnRefreshPurchaseState does the telling.
void csBuffVideoManager::PurchaseListener(const std::string& /*productKey*/) {
    for (auto& [buff, info] : mBuffContainer) {
        info.mRemainTime = -1;
        info.mEnableState = true;
    }
}

void csBuffVideoManager::OnRefreshPurchaseState() {
    if (!OnChangeVideoBuffState) return;
    OnChangeVideoBuffState(VideoBuff_ATT, true);
    OnChangeVideoBuffState(VideoBuff_GOLD, true);
    OnChangeVideoBuffState(VideoBuff_HP, true);
}
