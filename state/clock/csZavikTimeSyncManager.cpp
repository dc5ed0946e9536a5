/*
 * Keeps the server's time running from one sync and drives the timed work from it. A sync reads a
 * Unix stamp and then a date-time; success sets the clock, runs the day check, reloads the saved
 * countdowns and then tells the listener. From there `update` gathers frame time, and on a
 * whole-second step it moves both forms of the clock before the hot-time, per-second, countdown
 * and day work run in that order. Countdown ends and new days reach subscribers through the same
 * time-over event. Subscribe after a successful sync, because the sync empties both subscriber
 * lists.
 */
#include "state/clock/csZavikTimeSyncManager.h"
#include "core/base/csNumberText.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "core/assets/csTableInfoManager.h"
#include "core/events/csSingleton.h"
#include "core/logging/Debug.h"
#include "core/popups/csPopupController.h"
#include "core/scene/SceneRoots.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "state/clock/csGameDayCalendar.h"
#include "state/clock/csLocalPushManager.h"
#include "state/links/HeroRoster.h"
#include "state/links/QuestStore.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/server/csHeldReply.h"
#include "state/server/csZavikHttpManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csMailController.h"

namespace {

using Http = csZavikHttpManager;
using JSONObject = Raradivav::JSON::JSONObject;

// The flags that `CheckEnableEvent` turns off before it asks the server. A reply may name other
// keys too; those are set but not turned off here.
constexpr std::array<const char*, 7> kEventKeys = {
    "GAME_EVENT_INSURANCE",         "GAME_EVENT_XMAS",          "GAME_EVENT_XMAS_DELAY",
    "GAME_EVENT_NEWYEAR",           "GAME_EVENT_NEWYEAR_DELAY", "GAME_EVENT_INSURANCE_3",
    "GAME_EVENT_INSURANCE_3_DELAY",
};

csPlayerSecure& Values() {
    return *csPlayerSecure::GetInstance();
}

/// The low 32 bits of an amount, as a signed value.
std::int32_t LowInt32(const BigAmount& amount) {
    // The remainder is rounded toward minus infinity, so it is never negative: -5 becomes
    // 4294967291, which the casts turn back into -5. A negative rest time therefore keeps its
    // sign.
    mpz_class low;
    mpz_fdiv_r_2exp(low.get_mpz_t(), amount.value().get_mpz_t(), 32);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(low.get_ui()));
}

/// A whole 32-bit decimal number, blanks and a sign allowed; none for anything else.
std::optional<std::int32_t> ParseInt32(const std::string& text) {
    return csNumberText::ParseInt32(text);
}

std::string FieldText(const JSONObject& node, const char* name) {
    // A missing field reads as empty text, which fails the status test and the number and date
    // parsing, so callers need no separate check for absence.
    const JSONObject* field = node.GetField(name);
    return field ? field->Text() : std::string();
}

void AskTimeStamp(Http::HttpResponser receive) {
    Http::GetInstance()->GetTimeStamp(std::move(receive));
}
void AskTime(Http::HttpResponser receive) {
    Http::GetInstance()->GetTime(std::move(receive));
}

bool ReplyOk(const JSONObject& reply, Http::ResponseStatus status) {
    // Both the transport and the server's own status field have to report success.
    return status == Http::ResponseStatus_Success && FieldText(reply, "status") == "1";
}

csGameController* CurrentBattle() {
    return links::SceneRoots::BattleRoot();
}
csGameController* CurrentTown() {
    return links::SceneRoots::HouseRoot();
}

void Toast(csGameController* root, const std::string& text) {
    if (auto* popups = root ? root->mPopupController.get() : nullptr) popups->ShowToastMessage(text, 2);
}

} // namespace

csZavikTimeSyncManager* csZavikTimeSyncManager::GetInstance() {
    return csSingletonInstance<csZavikTimeSyncManager>("ZavikTimeSyncManager");
}

void csZavikTimeSyncManager::CustomInit() {
    // The lambda looks the manager up at each call instead of holding a pointer, so the link does
    // not depend on this object's lifetime.
    links::ServiceLink<links::SyncTimeSource>::Provide(
        [] { return csSingletonExisting<csZavikTimeSyncManager>(); });
}

// Clock

void csZavikTimeSyncManager::Init(LoadTimeDone listener, std::shared_ptr<csTimeSyncReplies> sent) {
    mStatueRewardCheck = false;
    // `update` does nothing while this is false, so time stands still until `FinishSync` sets it
    // again. After a failed sync it stays false.
    mIsInit = false;
    // Stored before the sync starts, so that even a reply handed over at once would find its
    // listener.
    mListener = std::move(listener);
    CheckServerTime(std::move(sent));
}

std::shared_ptr<csTimeSyncReplies> csZavikTimeSyncManager::SendSyncRequests(csRequestsAhead& ahead) {
    auto sent = std::make_shared<csTimeSyncReplies>();
    // The date-time is not read from the stamp's answer, so the two can go together.
    sent->stamp = ahead.Ask("util/timestamp", AskTimeStamp);
    sent->time = ahead.Ask("util/time", AskTime);
    return sent;
}

void csZavikTimeSyncManager::CheckServerTime(std::shared_ptr<csTimeSyncReplies> sent) {
    // The leftover fraction and its whole part are cleared together, since `update` compares the
    // one with the other. `mIsInit` is left alone here, so a direct call does not stop a running
    // clock.
    mFlowTime_Client = 0;
    mPreTime = 0;
    // A reply of an earlier sync that comes in late is not taken for this one.
    const int generation = ++mSyncGeneration;
    // The callbacks can outlive this component, so they hold a reference they can test instead of
    // a plain `this`.
    eng::Ref<csZavikTimeSyncManager> self(this);
    // Replies sent ahead are read in the same order as asked ones: the stamp, then the date-time.
    auto askTime = [sent](Http::HttpResponser reader) {
        // Without replies sent ahead a null is passed and the request is made now. The captured
        // `sent` keeps the held date-time reply alive until it is read.
        csHeldReply::TakeOrAsk(sent ? sent->time : nullptr, AskTime, std::move(reader));
    };
    Http::HttpResponser onStamp = [self, generation, askTime](JSONObject& reply,
                                                              Http::ResponseStatus status) {
        auto* manager = self.get();
        // With two syncs under way, the first holds generation 1 while the member is already 2.
        // Its replies end here and call no listener, so one sync cannot finish with another's
        // data.
        if (!manager || generation != manager->mSyncGeneration) return;
        // The reply is moved into shared storage because the date-time callback needs it after
        // this callback has returned.
        auto stamp = std::make_shared<JSONObject>(std::move(reply));
        const bool stampOk = ReplyOk(*stamp, status);
        // The date-time is read even when the stamp failed, so success and failure are both
        // decided in one place and the listener hears a single result.
        askTime([self, generation, stamp, stampOk](JSONObject& timeReply, Http::ResponseStatus timeStatus) {
            auto* manager = self.get();
            if (!manager || generation != manager->mSyncGeneration) return;
            if (stampOk && ReplyOk(timeReply, timeStatus))
                manager->FinishSync(*stamp, timeReply);
            else
                manager->FailSync();
        });
    };
    csHeldReply::TakeOrAsk(sent ? sent->stamp : nullptr, AskTimeStamp, std::move(onStamp));
}

void csZavikTimeSyncManager::FinishSync(JSONObject& stampReply, JSONObject& timeReply) {
    // Both texts are parsed before any member changes, so an unreadable reply leaves the clock and
    // the countdowns as they were.
    const auto date = csGameDayCalendar::Parse(FieldText(timeReply, "DATE_TIME"));
    const auto stamp = ParseInt32(FieldText(stampReply, "TIMESTAMP_STRING"));
    if (!date || !stamp) {
        Debug::LogError("CheckServerTime : unreadable server time");
        FailSync();
        return;
    }
    mCurrentDateTime = *date;
    // The date-time reply carries its own stamp of the same instant; without it the first reply's
    // stamp, a moment older, gives the zone to the nearest quarter hour.
    if (const auto sameInstant = ParseInt32(FieldText(timeReply, "TIMESTAMP_STRING"))) {
        // The date-time is counted as if it were UTC, so subtracting the true stamp of the same
        // instant leaves the zone: a wall clock of 18:00:00 at 09:00:00 UTC gives 32400.
        mServerUtcOffsetSeconds = date->epochSeconds() - *sameInstant;
    } else {
        const double ahead = static_cast<double>(date->epochSeconds() - *stamp);
        // The two replies are some time apart, and rounding removes that gap: a difference of
        // 32402 is 36.002 quarter hours, which rounds to 36 and gives 32400. A gap under 450
        // seconds does not change the result.
        mServerUtcOffsetSeconds = static_cast<std::int64_t>(std::llround(ahead / 900.0) * 900);
    }
    mIsInit = true;
    mTime = *stamp;
    // Needs the date-time and the offset set above. It runs before the subscriber lists are
    // emptied, so a new day found here is announced to those who subscribed before this sync.
    Check_NewDay();

    mDestTimeTable.clear();
    mFlowTimeDelegator.clear();
    mTimeOverDelegator.clear();
    // Ends are absolute server seconds, so a countdown that ran out while the game was closed is
    // loaded as it is and ended by the first whole-second sweep. Until then its rest time is 0 or
    // below.
    if (auto stored = Values().GetJsonObject(kTimeTableKey); stored && stored->ToString() != "null") {
        for (int i = 0; i < stored->Count(); ++i) {
            const JSONObject* end = (*stored)[i];
            if (!end) continue;
            // If the stored table repeats a key, the later value wins and the entry keeps its
            // first position, so keys stay unique.
            const std::string key = stored->KeyText(i);
            if (auto* present = FindCountdown(key))
                present->second = BigAmount::Parse(end->Text());
            else
                mDestTimeTable.emplace_back(key, BigAmount::Parse(end->Text()));
        }
    }
    // Called last, so the listener can read countdowns and subscribe without its handlers being
    // cleared again.
    if (mListener) mListener(true);
}

void csZavikTimeSyncManager::FailSync() {
    if (mListener) mListener(false);
}

BigAmount csZavikTimeSyncManager::GetSyncTimeStamp() const {
    // `update` takes whole seconds out of the accumulator as it adds them to `mTime`, so the cast
    // adds nothing between steps and no second is counted twice.
    return mTime + BigAmount(static_cast<std::int64_t>(mFlowTime_Client));
}

std::int32_t csZavikTimeSyncManager::CurrentTimeStamp() const {
    return LowInt32(GetSyncTimeStamp());
}

std::int64_t csZavikTimeSyncManager::GetCurrentTimeStamp() const {
    // Follows the date-time, not `mTime`, so it can differ slightly from `GetSyncTimeStamp`: if
    // the first reply's stamp is 1000 and the date-time reply's is 1001, this starts at 1001.
    // `DispatchSyncTime` does not move it.
    return mCurrentDateTime.epochSeconds() - mServerUtcOffsetSeconds;
}

std::optional<std::int64_t>
csZavikTimeSyncManager::ConvertServerDateToTimeStamp(const std::string& text) const {
    const auto date = csGameDayCalendar::Parse(text);
    if (!date) return std::nullopt;
    return date->epochSeconds() - mServerUtcOffsetSeconds;
}

void csZavikTimeSyncManager::update() {
    if (!mIsInit) return;
    // Unscaled time keeps the server clock running at normal speed when the game is paused or
    // slowed through its time scale.
    mFlowTime_Client += engine().time().unscaledDeltaTime;
    const auto whole = static_cast<std::int32_t>(mFlowTime_Client);
    if (whole <= mPreTime) return;
    // A long frame is caught up in one step: with 3.4 seconds gathered, `passed` is 3, both clocks
    // move by 3, 0.4 stays behind and the work below runs once, not three times.
    const std::int32_t passed = whole - mPreTime;
    mTime += passed;
    mFlowTime_Client -= passed;
    mPreTime = static_cast<std::int32_t>(mFlowTime_Client);
    mCurrentDateTime = mCurrentDateTime.plusSeconds(passed);

    // The order shows to subscribers: per-second handlers run before the sweep, so they can still
    // find a due countdown in the table, with a rest time of 0 or below.
    CheckHotTime();
    FireFlowTime();
    FlowTimeTable();
    Check_NewDay();
}

// Countdown table

std::pair<std::string, BigAmount>* csZavikTimeSyncManager::FindCountdown(const std::string& key) {
    // The pointer leads into the vector, so it holds only until an entry is added or erased. Use
    // it before either can happen, calls to subscribers included.
    auto it =
        std::find_if(mDestTimeTable.begin(), mDestTimeTable.end(), [&](auto& e) { return e.first == key; });
    return it == mDestTimeTable.end() ? nullptr : &*it;
}

const std::pair<std::string, BigAmount>* csZavikTimeSyncManager::FindCountdown(const std::string& key) const {
    return const_cast<csZavikTimeSyncManager*>(this)->FindCountdown(key);
}

void csZavikTimeSyncManager::AddTimeTableItem(const std::string& key, const BigAmount& lead) {
    // The end is stored, not the remaining time, so nothing has to be counted down: at 1000 a lead
    // of 60 stores 1060, and at 1025 the rest is 35.
    const BigAmount end = GetSyncTimeStamp() + lead;
    if (auto* present = FindCountdown(key))
        present->second = end;
    else
        mDestTimeTable.emplace_back(key, end);
    RefreshJson();
}

void csZavikTimeSyncManager::RemoveTimeTableItem(const std::string& key) {
    if (!FindCountdown(key)) return;
    std::erase_if(mDestTimeTable, [&](auto& e) { return e.first == key; });
    RefreshJson();
}

BigAmount csZavikTimeSyncManager::GetRestTime(const std::string& key) const {
    const auto* countdown = FindCountdown(key);
    if (!countdown) return 0;
    return LowInt32(countdown->second - GetSyncTimeStamp());
}

bool csZavikTimeSyncManager::IsContainsKey_DestTime(const std::string& key) const {
    return FindCountdown(key);
}

void csZavikTimeSyncManager::AddTime(const std::string& key, const BigAmount& add) {
    if (auto* countdown = FindCountdown(key)) {
        countdown->second += add;
        // Decided before the per-second handlers run, because they may change the table and leave
        // `countdown` pointing at nothing valid.
        const bool due = countdown->second <= GetSyncTimeStamp();
        FireFlowTime();
        if (due) {
            // The hero changes first, then the key goes, then the event fires. A handler thus sees
            // the finished state and can start the same key again without losing it to the erase.
            MethodCheck(key);
            std::erase_if(mDestTimeTable, [&](auto& e) { return e.first == key; });
            FireTimeOver(key);
        }
    }
    // Saving after the handlers stores their table changes as well.
    RefreshJson();
}

void csZavikTimeSyncManager::CompleteTimeTable(const std::string& key) {
    // The hero change runs whether or not the key is in the table. The saved table still lists a
    // dropped key until something calls `RefreshJson`.
    MethodCheck(key);
    std::erase_if(mDestTimeTable, [&](auto& e) { return e.first == key; });
}

bool csZavikTimeSyncManager::MethodCheck(const std::string& key) {
    std::vector<std::string> parts;
    for (std::size_t from = 0;;) {
        const auto at = key.find('_', from);
        // Splits at each underscore: "Respawn_Hero_3" gives "Respawn", "Hero" and "3", hence the
        // hero key "Hero_3". Further parts are ignored, and a key without an underscore gives one
        // part, so `parts[0]` exists in every case.
        parts.push_back(key.substr(from, at == std::string::npos ? std::string::npos : at - from));
        if (at == std::string::npos) break;
        from = at + 1;
    }
    const bool dispatch = parts[0] == "Dispatch";
    const bool respawn = parts[0] == "Respawn";
    // Other countdowns change no hero; their end is only the event that the caller fires.
    if (!dispatch && !respawn) return true;
    // A malformed key names no hero; it ends without touching any record.
    if (parts.size() < 3) {
        Debug::LogWarning("MethodCheck : no hero in " + key);
        return true;
    }
    const std::string heroKey = parts[1] + "_" + parts[2];
    auto* roster = links::HeroRoster::Get();
    if (dispatch) {
        if (roster) roster->SetHeroInfo(heroKey, "DispatchState", "End");
        return true;
    }
    // The saved HP and death timer are reset even when there is no roster; only the battle state
    // needs one.
    Values().SetString("CurrentHp_" + heroKey, "Hp_100");
    Values().SetString("DieTimeIng_" + heroKey, "Time_0");
    if (roster) roster->SetHeroInfo(heroKey, "BattleState", "Ready");
    return true;
}

void csZavikTimeSyncManager::FlowTimeTable() {
    // The sweep walks a copy of the keys, so it stays valid if applying an end changes the table.
    // Each key is looked up again, and one that has gone meanwhile is skipped.
    std::vector<std::string> keys;
    keys.reserve(mDestTimeTable.size());
    for (const auto& countdown : mDestTimeTable)
        keys.push_back(countdown.first);
    std::vector<std::string> due;
    for (const auto& key : keys) {
        const auto* countdown = FindCountdown(key);
        // An end equal to the current second counts as due.
        if (!countdown || countdown->second > GetSyncTimeStamp()) continue;
        MethodCheck(key);
        due.push_back(key);
    }
    // Events wait until the first loop has changed every due hero, so a handler for one hero does
    // not find another that is due but unchanged. Each key is erased before its own event, which
    // lets the handler restart it.
    for (const auto& key : due) {
        std::erase_if(mDestTimeTable, [&](auto& e) { return e.first == key; });
        FireTimeOver(key);
    }
    if (!due.empty()) RefreshJson();
}

void csZavikTimeSyncManager::RefreshJson() {
    // The whole table is rewritten each time, with the ends as text so that large amounts keep all
    // their digits. `FinishSync` reads this form back.
    JSONObject table;
    for (const auto& [key, end] : mDestTimeTable)
        table.AddField(key, end.ToString());
    Values().SetJsonObject(kTimeTableKey, std::move(table));
}

// Events

void csZavikTimeSyncManager::AddTimeTableDelegator(const TimeSyncManagerDelegate_TimeOver& handler) {
    if (!handler) return;
    // Removing first keeps one entry per owner and name. Adding again also moves the handler to
    // the end of the call order.
    RemoveTimeTableDelegator(handler);
    mTimeOverDelegator.push_back(handler);
}

void csZavikTimeSyncManager::RemoveTimeTableDelegator(const TimeSyncManagerDelegate_TimeOver& handler) {
    // A null handler has no owner and an empty name, so without this test it would match a
    // subscriber registered that way.
    if (handler.IsNull()) return;
    std::erase_if(mTimeOverDelegator, [&](auto& h) { return h.SameAs(handler); });
}

void csZavikTimeSyncManager::AddFlowTimeDelegator(const TimeSyncManagerDelegate_FlowTime& handler) {
    if (!handler) return;
    // The first call gives the subscriber its current values at once instead of at the next whole
    // second. A handler must not add itself from inside its own call, since every add calls it
    // again.
    handler();
    RemoveFlowTimeDelegator(handler);
    mFlowTimeDelegator.push_back(handler);
}

void csZavikTimeSyncManager::RemoveFlowTimeDelegator(const TimeSyncManagerDelegate_FlowTime& handler) {
    if (handler.IsNull()) return;
    std::erase_if(mFlowTimeDelegator, [&](auto& h) { return h.SameAs(handler); });
}

void csZavikTimeSyncManager::FireTimeOver(const std::string& key) {
    // Iterates over a copy so that handlers may subscribe or unsubscribe. A handler added during
    // the event waits for the next one; one removed during it is still called if its owner is
    // alive.
    const auto handlers = mTimeOverDelegator;
    for (const auto& handler : handlers)
        handler(key);
}

void csZavikTimeSyncManager::FireFlowTime() {
    const auto handlers = mFlowTimeDelegator;
    for (const auto& handler : handlers)
        handler();
}

// Game day

void csZavikTimeSyncManager::Check_NewDay() {
    const eng::DateTime now = mCurrentDateTime;
    // The saved day start is read until a value is found; from then on the copy in memory is used.
    if (mLastDate.empty()) mLastDate = Values().GetString("LastDate");
    // A stored day start that cannot be read counts as none: the day starts afresh.
    const auto last = csGameDayCalendar::Parse(mLastDate);
    // Keeps the rest time current on steps without a new day: with a day start of Monday 09:00,
    // Tuesday 08:00 gives 3600.
    if (last)
        mTodayRestTime = static_cast<std::int32_t>(
            csGameDayCalendar::SecondsBetween(now, csGameDayCalendar::PlusDays(*last, 1)));

    const eng::DateTime dayStart = csGameDayCalendar::DayStart(now);
    const eng::DateTime monday = csGameDayCalendar::WeekMonday(dayStart, now);
    // The saved Monday only moves forward, and since this runs every second, it is written only
    // when it changes.
    const auto storedMonday = csGameDayCalendar::Parse(Values().GetString("LastWeeksMondayDate"));
    if (!storedMonday || *storedMonday < monday)
        Values().SetString("LastWeeksMondayDate", csGameDayCalendar::Format(monday));

    // From Monday 09:00, Tuesday 08:59:59 is 86399 seconds and still the same day; 09:00:00 is
    // 86400 and starts a new one. After several days away the resets run once, because the saved
    // date jumps to the current day start.
    if (last && csGameDayCalendar::SecondsBetween(*last, now) < csGameDayCalendar::kSecondsPerDay) return;
    // Both are day starts, so a month gets one monthly reset however the days around its end fall.
    if (!last || last->year != dayStart.year || last->month != dayStart.month) OnNewMonth();
    // Saved before the resets, so a day check reached from inside them finds the day already begun
    // and does not start it twice.
    mLastDate = csGameDayCalendar::Format(dayStart);
    Values().SetString("LastDate", mLastDate);
    OnNewDay();
    mTodayRestTime = static_cast<std::int32_t>(
        csGameDayCalendar::SecondsBetween(now, csGameDayCalendar::PlusDays(dayStart, 1)));
}

void csZavikTimeSyncManager::OnNewMonth() {
    // Runs before the daily resets of the same day, and also when no readable day start is stored.
    for (const char* key :
         {"EventSlot_3", "EventSlot_4", "EventSlot_5", "EventSlot_10", "EventSlot_11", "EventSlot_13",
          "EventSlot_14", "ShopEvent_Type_1", "ShopEvent_Type_2", "ShopEvent_Type_3", "ShopEvent_Type_4"})
        Values().SetString(key, "N");
}

void csZavikTimeSyncManager::OnNewDay() {
    Debug::Log("--OnNewDay--------------");
    auto& values = Values();
    auto* wallet = csCashItemInfoManager::GetInstance();
    // `CheckHotTime` gives a gift only while its flag is empty, so clearing these two opens
    // today's lunch and evening gifts.
    values.SetString("IsGetHotTimeBonus_Lunch", "");
    values.SetString("IsGetHotTimeBonus_Evening", "");
    for (const char* key : {"User_Attend_Check_Received_Today", "NewPlayerGetState",
                            "Popup_Attendance_New_NotShowToday", "Popup_Attendance_NotShowToday"})
        values.SetString(key, "N");
    for (int i = 0; i <= 4; ++i)
        values.SetString("IsClearCrackDungeon_" + std::to_string(i), "");
    values.SetString("RiddleBoxNoTimeCount", "Count_3");
    values.SetString("DragonBoxBuyCount", "Count_5");
    values.SetString("WaveStage", "Wave_1");
    values.SetString("WaveEnterCount", "Count_3");
    std::string castleHp;
    if (const auto* wave =
            csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_Wave))
        if (const auto* row = wave->Find("1"))
            if (const auto* hp = row->Find("Hp")) castleHp = *hp;
    // Without the row the castle keeps no saved HP and the tower starts it from its wave.
    if (castleHp.empty()) Debug::LogError("OnNewDay : no Wave row 1 Hp");
    values.SetString("CastleCurrentHp", castleHp);
    values.SetString("WaveGetGem", "Count_0");
    values.SetString("WaveGetHonor", "Count_0");
    values.SetString("WaveClearCount", "Count_0");
    values.SetString("WaveStageAllClear", "N");
    values.SetString("TreeStageAllClear", "N");
    if (auto* quests = links::QuestStore::Get()) (void)quests->GetQuestCount();
    wallet->SetItemCount("QuestCount", BigAmount(8));
    values.SetString("VexoAddHonorCount", "Count_5");
    wallet->SetItemCount("AddArbeitCountChargeCount", BigAmount(10));
    wallet->SetItemCount("HeroSpeedUpChargeCount", BigAmount(12));
    values.SetString("VexoAddBoxOpenCount", "Count_10");
    for (int i = 0; i <= 4; ++i)
        values.SetString("IsShowCrackShop_" + std::to_string(i), "");
    values.SetString("OneDayRewardState", "N");
    values.SetString("GetMonthGemState", "N");

    auto* views = csGameInfoController::GetInstance();
    // Refills the nine counts from the item table's "Count" values, so the daily amounts are
    // changed there and not here.
    for (int i = 1; i <= 9; ++i)
        wallet->SetItemCount(
            "Arbeit_Count_" + std::to_string(i),
            BigAmount::Parse(views->GetItemXmlInfo("Arbeit", "Item_Type_" + std::to_string(i), "Count")));

    // The prefix is stripped only to see whether a number remains: "Count_0" leaves "0" and the
    // stored value stays, while an empty text or a bare "Count_" is set to "Count_3".
    std::string heroPack = values.GetString("HeroPackCount");
    for (auto at = heroPack.find("Count_"); at != std::string::npos; at = heroPack.find("Count_"))
        heroPack.erase(at, 6);
    if (heroPack.empty()) values.SetString("HeroPackCount", "Count_3");

    CheckEnableEvent();
    // Subscribers find the counters above already reset, but the event flags may still be "N"
    // until the server answers, and the package count and shop flags below have not changed yet.
    FireTimeOver(kNewDayKey);
    wallet->SubItemCount("Autobox_Month_Package", BigAmount(1));
    values.SetString("Shop_Rotate_Today_Refresh", "N");
    values.SetString("Shop_Rotate_Today_Purchase", "N");
    wallet->SetItemCount("Refresh_AD_Count_Recruit", BigAmount(0));
}

void csZavikTimeSyncManager::CheckEnableEvent() {
    auto& values = Values();
    for (const char* key : kEventKeys) {
        values.SetString(key, "N");
        // The dated values under "_EVENT_START" keep the last reply's dates; these are other keys.
        values.SetString(std::string(key) + "EVENT_START", "N");
        values.SetString(std::string(key) + "EVENT_END", "N");
    }
    // The flags stay "N" until a good reply arrives, and for good if none does before the next
    // call. The callback captures nothing, so it does not depend on the manager still existing.
    Http::GetInstance()->CheckGameEventState([](JSONObject& reply, Http::ResponseStatus) {
        Debug::Log("CheckGameEventState???");
        ApplyGameEventState(reply);
    });
}

void csZavikTimeSyncManager::ApplyGameEventState(const JSONObject& reply) {
    if (FieldText(reply, "status") != "1") return;
    const JSONObject* events = reply.GetField("game_event");
    if (!events || !events->IsArray()) return;
    auto& values = Values();
    // Only listed events are turned on; an entry that is missing or has no key is skipped and the
    // rest still apply.
    for (int i = 0; i < events->Count(); ++i) {
        const JSONObject* entry = (*events)[i];
        if (!entry) continue;
        const std::string key = FieldText(*entry, "EVENT_KEY");
        if (key.empty()) continue;
        values.SetString(key, "Y");
        values.SetString(key + "_EVENT_START", FieldText(*entry, "EVENT_START"));
        values.SetString(key + "_EVENT_END", FieldText(*entry, "EVENT_END"));
    }
}

std::int32_t csZavikTimeSyncManager::GetFixedDateRestTime(const eng::DateTime& date, int days) const {
    // Negative once the date has passed. The cast drops the fraction toward zero, so 59.9 becomes
    // 59.
    return static_cast<std::int32_t>(
        csGameDayCalendar::SecondsBetween(mCurrentDateTime, csGameDayCalendar::PlusDays(date, days)));
}

std::int32_t csZavikTimeSyncManager::GetRestTime_NextWeek() const {
    // `TodayAtDayStart` keeps the calendar date, so the weekday shift applies to the day it was
    // taken from. On Wednesday at 12:00 the shift is -2, and Monday 09:00 plus 7 days is 421200
    // seconds away.
    const auto monday =
        csGameDayCalendar::WeekMonday(csGameDayCalendar::TodayAtDayStart(mCurrentDateTime), mCurrentDateTime);
    return GetFixedDateRestTime(monday, 7);
}

// Hot time

void csZavikTimeSyncManager::CheckHotTime() {
    auto& values = Values();
    const int hour = mCurrentDateTime.hour;
    if (hour >= 8 && hour <= 10 && values.GetString("IsGetHotTimeBonus_Morning").empty())
        values.SetString("IsGetHotTimeBonus_Morning", "Y");
    // A gift waits for a battle or town scene, where its message can be shown. The flag stays
    // empty meanwhile, so a player who enters the town at 12:40 still gets the lunch gift.
    const bool inPlace = CurrentBattle() || CurrentTown();
    if (hour >= 11 && hour <= 13 && values.GetString("IsGetHotTimeBonus_Lunch").empty() && inPlace) {
        HotTimeReward();
        values.SetString("IsGetHotTimeBonus_Lunch", "Y");
    }
    // Whole hours are compared, so this window runs from 19:00:00 to 20:59:59 and the lunch window
    // from 11:00:00 to 13:59:59.
    if (hour >= 19 && hour <= 20 && values.GetString("IsGetHotTimeBonus_Evening").empty() && inPlace) {
        HotTimeReward();
        values.SetString("IsGetHotTimeBonus_Evening", "Y");
    }
}

void csZavikTimeSyncManager::HotTimeReward() {
    const std::string title = LO::String("Text_1_2242");
    const std::string message = LO::String("Text_1_2243");
    // The gifts go out as two mails, so they do not depend on the message below, which is shown
    // only in a scene that exists and has a popup controller.
    csMailController::CreateLocalMail(title, message, "Gem", "C", "30", "");
    csMailController::CreateLocalMail(title, message, "Ticket_GetRandomHero", "", "1", "");
    Toast(CurrentBattle(), message);
    Toast(CurrentTown(), message);
}

double csZavikTimeSyncManager::GetRestTime_NextHotTime() const {
    // At 20:00 the next start is tomorrow 11:00, which gives 54000.
    return csGameDayCalendar::SecondsBetween(mCurrentDateTime,
                                             csGameDayCalendar::NextHotTimeStart(mCurrentDateTime));
}

void csZavikTimeSyncManager::RemoveLocalPush() {
    csLocalPushManager::GetInstance()->ClearPush(kHotTimePushId);
}

void csZavikTimeSyncManager::RegistHotTimePush() {
    const int hour = mCurrentDateTime.hour;
    const double delay = GetRestTime_NextHotTime();
    std::string text = LO::String("Text_1_2241");
    // The length in hours of the window that comes next.
    const std::string hours = (hour <= 10 || hour > 18) ? "3" : "2";
    if (const auto at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, hours);
    auto* push = csLocalPushManager::GetInstance();
    // Clearing first means the requests, read in order, end with one hot-time notification for
    // this id.
    push->ClearPush(kHotTimePushId);
    push->RegistPush(LO::String("Text_1_2242"), text, static_cast<float>(delay), kHotTimePushId);
}

void csZavikTimeSyncManager::onEnable() {
    // During shutdown the push manager is not asked for at all.
    if (!engine().shuttingDown()) RemoveLocalPush();
}

void csZavikTimeSyncManager::onApplicationFocus(bool focused) {
    if (focused) {
        RemoveLocalPush();
        return;
    }
    // The reminder is registered when the player leaves and cleared on return, so it stands only
    // while the game is out of focus. Outside town and battle none is registered.
    if (CurrentTown() || CurrentBattle()) RegistHotTimePush();
}
