#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/events/csMulticast.h"
#include "core/json/BigAmount.h"
#include "core/json/JSONObject.h"
#include "core/links/SyncTimeSource.h"
#include "engine/Component.h"
#include "engine/Device.h"
#include "engine/Ref.h"

class csHeldReply;
class csRequestsAhead;

/// The two replies of a server-time sync, asked for together ahead of the sync that reads them.
struct csTimeSyncReplies {
    std::shared_ptr<csHeldReply> stamp;
    std::shared_ptr<csHeldReply> time;
};

/// The game's one source of server time. It asks the game server once at launch and then moves the
/// time on with the device's unscaled frame time. Every whole second it runs the hot-time checks,
/// the per-second event, the countdown sweep and the day check. It owns the countdown table (named
/// end times in server seconds, saved as "TimeTableKeyList", so hero respawns and dispatches end
/// while the game is closed) and the game day that starts at 09:00 server time with its daily and
/// monthly resets.
///
/// A manager on the kept scene object "ZavikTimeSyncManager"; everything runs on the main thread.
class csZavikTimeSyncManager : public eng::Component, public links::SyncTimeSource {
public:
    using JSONObject = Raradivav::JSON::JSONObject;

    /// A subscriber: a callback with the identity of its owner and a name. Adding the same owner and
    /// name again replaces the earlier one; an owner component that is gone is skipped.
    template <class... Args> class Handler {
    public:
        Handler() = default;
        Handler(std::nullptr_t) {}
        Handler(eng::Component* owner, std::string name, std::function<void(Args...)> fn)
            : mOwner(owner), mToken(owner ? owner->liveness() : nullptr), mName(std::move(name)),
              mFn(std::move(fn)) {}
        /// A handler without an owner component; `owner` only names it.
        Handler(const void* owner, std::string name, std::function<void(Args...)> fn)
            : mOwner(owner), mName(std::move(name)), mFn(std::move(fn)) {}

        /// Something to call.
        explicit operator bool() const { return static_cast<bool>(mFn); }
        /// Neither an owner nor a callback; removing by owner and name needs no callback.
        bool IsNull() const { return !mOwner && !mFn; }
        bool SameAs(const Handler& other) const { return mOwner == other.mOwner && mName == other.mName; }
        bool Alive() const { return !mToken || mToken->alive; }
        void operator()(Args... args) const {
            if (mFn && Alive()) mFn(args...);
        }

    private:
        const void* mOwner = nullptr;
        eng::LivenessPtr mToken;
        std::string mName;
        std::function<void(Args...)> mFn;
    };
    /// A countdown ended (its key), or a new game day began ("OnNewDay").
    using TimeSyncManagerDelegate_TimeOver = Handler<const std::string&>;
    /// Whole seconds of server time passed.
    using TimeSyncManagerDelegate_FlowTime = Handler<>;
    /// The sync ended; true on success.
    using LoadTimeDone = csMulticast<bool>;

    static constexpr const char* kTimeTableKey = "TimeTableKeyList";
    static constexpr const char* kNewDayKey = "OnNewDay";
    static constexpr int kHotTimePushId = 600;

    std::int32_t mPreTime = 0;
    BigAmount mTime;
    double mFlowTime_Client = 0;
    std::string mLastDate;
    eng::DateTime mCurrentDateTime;
    bool mIsInit = false;
    std::int32_t mTodayRestTime = 0;
    bool mStatueRewardCheck = false;
    /// Countdown key to end in server seconds, in the order the keys came in.
    std::vector<std::pair<std::string, BigAmount>> mDestTimeTable;
    std::vector<TimeSyncManagerDelegate_FlowTime> mFlowTimeDelegator;
    std::vector<TimeSyncManagerDelegate_TimeOver> mTimeOverDelegator;
    LoadTimeDone mListener;
    /// Seconds the server's wall clock is ahead of UTC, learned at the sync from the two replies;
    /// every conversion between the server's date-time and Unix seconds uses it.
    std::int64_t mServerUtcOffsetSeconds = 0;

    static csZavikTimeSyncManager* GetInstance();
    /// Offers the clock to core (the game clock reads the stamp).
    void CustomInit();

    // Clock

    /// Stops the clock until a new sync succeeds, then syncs; the listener hears the result. With
    /// replies from `SendSyncRequests` the sync reads those (waiting for what has not come) instead
    /// of asking again.
    void Init(LoadTimeDone listener, std::shared_ptr<csTimeSyncReplies> sent = nullptr);
    /// Asks for a sync's two requests ahead, for an `Init` to come.
    static std::shared_ptr<csTimeSyncReplies> SendSyncRequests(csRequestsAhead& ahead);
    void CheckServerTime(std::shared_ptr<csTimeSyncReplies> sent = nullptr);
    /// The current server seconds: the last whole-second step plus the whole seconds accumulated.
    BigAmount GetSyncTimeStamp() const override;
    /// The same, its lowest 32 bits.
    std::int32_t CurrentTimeStamp() const;
    const eng::DateTime& GetCurrentDateTime() const { return mCurrentDateTime; }
    /// The server date-time as Unix seconds, read in the server's own zone.
    std::int64_t GetCurrentTimeStamp() const;
    /// A date-time text of the server ("yyyy-MM-dd HH:mm:ss", the event dates) as Unix seconds in the
    /// server's zone; none when the text is not such a date.
    std::optional<std::int64_t> ConvertServerDateToTimeStamp(const std::string& text) const;
    void DispatchSyncTime(std::int32_t seconds) { mTime = seconds; }
    void SetStatueRewardCheck(bool value) { mStatueRewardCheck = value; }
    bool GetStatueRewardCheck() const { return mStatueRewardCheck; }
    std::int32_t GetFlowTime_FromLastCloseGame() const { return 0; }

    // Countdown table

    /// Ends the key `lead` seconds from now, replacing a countdown of that key. Saves.
    void AddTimeTableItem(const std::string& key, const BigAmount& lead);
    /// Removes and saves when present.
    void RemoveTimeTableItem(const std::string& key);
    /// End minus now, cut to its lowest 32 bits; 0 for an absent key, 0 or below when due.
    BigAmount GetRestTime(const std::string& key) const;
    bool IsContainsKey_DestTime(const std::string& key) const;
    /// Moves a present countdown's end by `add`, fires the per-second event and ends it when due;
    /// saves in every case.
    void AddTime(const std::string& key, const BigAmount& add);
    /// Applies the end and drops the key, without saving and without an event.
    void CompleteTimeTable(const std::string& key);
    /// Applies the end of a "Dispatch_" or "Respawn_" countdown to the hero; true in every case.
    bool MethodCheck(const std::string& key);
    /// The countdown sweep: every due key changes its hero first, then each fires its event.
    void FlowTimeTable();
    void RefreshJson();

    // Events

    /// Subscribes to the countdown-ended event, once per owner and name.
    void AddTimeTableDelegator(const TimeSyncManagerDelegate_TimeOver& handler);
    /// Unsubscribes the handler of that owner and name.
    void RemoveTimeTableDelegator(const TimeSyncManagerDelegate_TimeOver& handler);
    /// Calls the handler at once, then subscribes it.
    void AddFlowTimeDelegator(const TimeSyncManagerDelegate_FlowTime& handler);
    void RemoveFlowTimeDelegator(const TimeSyncManagerDelegate_FlowTime& handler);

    // Game day, resets and hot time

    /// The day check: at the sync and at every whole-second step.
    void Check_NewDay();
    void OnNewDay();
    void OnNewMonth();
    void OnNewWeek() {}
    /// Sets the seven event flags to "N" and asks the server which events run.
    void CheckEnableEvent();
    /// Applies an event-state reply: each running event's key "Y" with its dates.
    static void ApplyGameEventState(const JSONObject& reply);
    /// Seconds from the last day check to the next 09:00 start.
    BigAmount GetTodayRestTime() const { return mTodayRestTime; }
    double GetRestTime_NextHotTime() const;
    void RemoveLocalPush();
    /// Seconds from the server date-time to `date` plus `days` days, truncated.
    std::int32_t GetFixedDateRestTime(const eng::DateTime& date, int days) const;
    std::int32_t GetRestTime_NextWeek() const;
    /// The hot-time checks of the whole-second work.
    void CheckHotTime();

    void update() override;
    void onEnable() override;
    void onApplicationFocus(bool focused) override;

private:
    void OnTimeStampReply(JSONObject& stampReply);
    void FinishSync(JSONObject& stampReply, JSONObject& timeReply);
    void FailSync();
    void FireTimeOver(const std::string& key);
    void FireFlowTime();
    std::pair<std::string, BigAmount>* FindCountdown(const std::string& key);
    const std::pair<std::string, BigAmount>* FindCountdown(const std::string& key) const;
    void HotTimeReward();
    void RegistHotTimePush();

    int mSyncGeneration = 0;
};
