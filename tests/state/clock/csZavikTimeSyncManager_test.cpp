/*
 * Checks a game clock that takes its time from a server and then runs on frame time. ServerSide
 * holds the pretend server's state, Sync() makes the clock ask for it, and engine steps move the
 * clock on from there. Hero changes and countdown events go into one shared journal, so a test can
 * compare their order as well as their content. Stored values that a sync acts on, such as
 * LastDate, must be seeded before Sync(), because the day and month resets can run inside it.
 * Restart() carries the player data into a new run, after which the clock has to be fetched and
 * synced again.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csToastMessage.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/HttpScripted.h"
#include "engine/Widgets.h"
#include "state/clock/csGameDayCalendar.h"
#include "state/clock/csLocalPushManager.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/links/HeroRoster.h"
#include "tests/state/StoreTestSupport.h"

namespace {

using Clock = csZavikTimeSyncManager;
using store_test::JSONObject;

// Ticks are zeroed so that the value is an exact whole second, which the equality checks against
// the clock's date rely on.
eng::DateTime At(int y, int mo, int d, int h, int mi, int s) {
    eng::DateTime t;
    t.year = y, t.month = mo, t.day = d, t.hour = h, t.minute = mi, t.second = s, t.ticks = 0;
    return t;
}

/// A roster that notes each change in the shared journal.
struct JournalRoster : links::HeroRoster {
    // Not owned, and SetHeroInfo uses it unchecked, so Link() sets it before the roster is
    // provided.
    std::vector<std::string>* journal = nullptr;
    void SetHeroInfo(const std::string& heroKey, const std::string& field, const std::string& value,
                     bool) override {
        // Gives entries such as "Hero_03.BattleState=Ready". They share the list with the "over:"
        // entries, which is what makes the order between hero changes and events visible.
        journal->push_back(heroKey + "." + field + "=" + value);
    }
};

/// The game server's side of the sync and the event list, answered by the scripted client.
struct ServerSide {
    // The server's local wall-clock time. It stands still while the engine steps, so a test that
    // syncs a second time moves it by hand to show time passing.
    eng::DateTime now = At(2024, 3, 5, 12, 0, 0);
    std::int64_t zoneMinutes = 540;
    std::string events = R"({"status":"1","game_event":[]})";
    bool down = false;

    // Reads the local time as if it were UTC, then takes the zone off. With 540 minutes, 09:26:40
    // becomes the stamp of 00:26:40 UTC on the same day.
    std::int64_t Stamp() const { return now.epochSeconds() - zoneMinutes * 60; }
    std::optional<eng::HttpAnswer> Answer(const eng::HttpRequest& request) const {
        if (down) return eng::HttpAnswer::networkError();
        const std::string stamp = std::to_string(Stamp());
        if (request.url.ends_with("/util/timestamp"))
            return eng::HttpAnswer::reply(200, R"({"status":"1","TIMESTAMP_STRING":")" + stamp + R"("})");
        // Sends the same instant in both forms, local text and UTC stamp. The two differ by
        // zoneMinutes, so the server's zone can be worked out from the reply.
        if (request.url.ends_with("/util/time"))
            return eng::HttpAnswer::reply(200, R"({"status":"1","DATE_TIME":")" +
                                                   csGameDayCalendar::Format(now) +
                                                   R"(","TIMESTAMP_STRING":")" + stamp + R"("})");
        if (request.url.ends_with("/event/getEventState")) return eng::HttpAnswer::reply(200, events);
        return std::nullopt;
    }
};

class csZavikTimeSyncManagerTest : public store_test::StoreTest {
protected:
    void SetUp() override {
        store_test::StoreTest::SetUp();
        Link();
    }
    /// The scripted server, the roster and the scenes of this run.
    void Link() {
        // The handler reads the server member at each request, so a test can change now, events or
        // down between syncs without linking again.
        http->setHandler([this](const eng::HttpRequest& request) { return server.Answer(request); });
        roster.journal = &journal;
        links::ServiceLink<links::HeroRoster>::Provide([this] { return &roster; });
        for (const char* scene : {"SceneHouse", "SceneBattle", "SceneCrack"})
            engine->registerScene(scene, [](eng::Engine& e) {
                // The popup layer is needed by Toast(), which follows the current root's popup
                // controller without checking it.
                auto* root = e.createObject("GameController")->addComponent<csGameController>();
                root->mPopupController = csPopupTemplates::CreatePopupLayer(e);
            });
    }
    /// A new run over the player data the last one left.
    void Restart() {
        // The data is copied out as text before Start sets up the new run, then parsed into the
        // store fetched after it. Clock pointers taken before a restart must be fetched again as
        // well.
        const std::string data = csDataReadWriteManager::GetInstance()->mInfoJson.ToString();
        Start(GAME_SOURCE_DIR "/data");
        auto* store = csDataReadWriteManager::GetInstance();
        store->mInfoJson = JSONObject::Parse(data);
        store->InfoChanged();
        // No load runs here, so the saving state is set by hand, as it would be after a finished
        // one.
        store->mMachineState = csDataReadWriteManager::SaveMachineState_Ing;
        Link();
    }
    void Load(const char* scene) {
        engine->load(scene);
        Frames(1);
    }
    /// Syncs with the server side; the listener's answer.
    bool Sync() {
        // The optional keeps "no answer yet" apart from "answered false" while waiting. Steps of
        // zero length let the replies arrive without moving the clock. No answer within ten steps
        // counts as a failed sync.
        std::optional<bool> result;
        Clock::GetInstance()->Init([&](bool ok) { result = ok; });
        for (int i = 0; i < 10 && !result; ++i)
            engine->step(0);
        return result.value_or(false);
    }
    // Steps exactly one second at a time, so the per-second checks run n times. One step of n
    // seconds would raise a single flow event instead.
    void Seconds(int n) {
        for (int i = 0; i < n; ++i)
            engine->step(1.0f);
    }
    /// Subscribes a journal entry for each countdown end.
    void Journal(const char* owner = "test") {
        // Subscribe after the sync when only later events matter; what ended before the call
        // leaves no "over:" entry.
        Clock::GetInstance()->AddTimeTableDelegator(
            {owner, "TimeOver", [this](const std::string& key) { journal.push_back("over:" + key); }});
    }
    std::string Value(const std::string& key) { return Secure().GetString(key); }
    /// The place of a key in the player data object (written later is further on).
    int WriteOrder(const std::string& key) {
        const JSONObject& data = csDataReadWriteManager::GetInstance()->mInfoJson;
        for (int i = 0; i < data.Count(); ++i)
            if (data.KeyAt(i) == key) return i;
        // The value for an absent key is smaller than any real place, so a caller comparing two
        // places should first make sure that both keys exist.
        return -1;
    }
    int LocalMails() {
        // A list that was never written counts as zero mails, so the count can be checked before
        // the first reward.
        auto mails = Secure().GetJsonObject("GetLocalMailListJson");
        return mails && mails->IsObject() ? mails->Count() : 0;
    }
    // Returns the label's text whether or not the toast is showing at the moment.
    std::string Toast() {
        auto* root = csGameController::GetCurrent();
        auto* toast = root ? root->mPopupController->mToastMessage.get() : nullptr;
        return toast ? toast->mMessageLabel->text : "<no toast>";
    }

    ServerSide server;
    JournalRoster roster;
    std::vector<std::string> journal;
};

} // namespace

TEST_F(csZavikTimeSyncManagerTest, FrameTimeAddsUpToWholeSecondsWithOneEventPerStep) {
    ASSERT_TRUE(Sync());
    auto* clock = Clock::GetInstance();
    int flows = 0;
    const Clock::TimeSyncManagerDelegate_FlowTime counter{this, "Flow", [&] { ++flows; }};
    clock->AddFlowTimeDelegator(counter);
    // Adding the same owner and name again calls the callback at once, but leaves one
    // subscription. The count is therefore 2 here and rises by one per event afterwards.
    clock->AddFlowTimeDelegator(counter);
    EXPECT_EQ(flows, 2) << "called at once on each add";
    flows = 0;

    const BigAmount start = clock->GetSyncTimeStamp();
    // 3.4 seconds give three whole seconds and leave 0.4 in mFlowTime_Client for the next frames.
    engine->step(3.4f);
    EXPECT_EQ(clock->GetSyncTimeStamp(), start + BigAmount(3));
    EXPECT_NEAR(clock->mFlowTime_Client, 0.4, 1e-6);
    EXPECT_EQ(flows, 1) << "one event however many seconds passed, and one subscription";
    EXPECT_EQ(clock->GetCurrentDateTime(), At(2024, 3, 5, 12, 0, 3));

    // The remainder grows from 0.4 to 0.9, which is still no whole second. The third quarter makes
    // 1.15, so the clock moves by one and keeps about 0.15.
    engine->step(0.25f);
    engine->step(0.25f);
    EXPECT_EQ(flows, 1);
    engine->step(0.25f);
    EXPECT_EQ(clock->GetSyncTimeStamp(), start + BigAmount(4));
    EXPECT_EQ(flows, 2);

    // 600 frames of 1/60 s add ten seconds to the 0.15 left over. The stamp goes from 4 to 14 and
    // the events from 2 to 12, one for each second.
    for (int i = 0; i < 600; ++i)
        engine->step(1.0f / 60.0f);
    EXPECT_EQ(clock->GetSyncTimeStamp(), start + BigAmount(14));
    EXPECT_EQ(flows, 12);

    // Removed by owner and name; a subscriber whose component is gone is not called.
    clock->RemoveFlowTimeDelegator({this, "Flow", nullptr});
    auto* slot = engine->createObject("HeroSlot")->addComponent<eng::Component>();
    int slotFlows = 0;
    clock->AddFlowTimeDelegator({slot, "Flow", [&] { ++slotFlows; }});
    engine->destroy(slot->gameObject());
    // A full second does pass here, so an event is due. The unchanged counts show that neither the
    // removed subscriber nor the one with the destroyed owner was called.
    engine->step(1.0f);
    EXPECT_EQ(flows, 12);
    EXPECT_EQ(slotFlows, 1) << "only the call made when it subscribed";
}

TEST_F(csZavikTimeSyncManagerTest, ServerDateTimeConvertsInTheServerZone) {
    // Puts the device 14 hours behind the server's zone (-300 against +540 minutes), so a
    // conversion that used the device's zone would miss the expected stamps.
    engine->device().utcOffsetMinutes = -300;
    server.now = At(2024, 12, 24, 9, 26, 40);
    ASSERT_TRUE(Sync());
    auto* clock = Clock::GetInstance();
    // 09:26:40 in the server's zone less nine hours.
    const std::int64_t utc = At(2024, 12, 24, 0, 26, 40).epochSeconds();
    EXPECT_EQ(clock->GetCurrentTimeStamp(), utc);
    EXPECT_EQ(clock->ConvertServerDateToTimeStamp("2024-12-25 09:26:40"), utc + 86400);
    EXPECT_EQ(clock->GetSyncTimeStamp(), BigAmount(utc));
}

TEST_F(csZavikTimeSyncManagerTest, FailedSyncReportsFalseAndTheClockStaysStill) {
    server.down = true;
    EXPECT_FALSE(Sync());
    auto* clock = Clock::GetInstance();
    // Whole seconds pass on the frame side, yet the stamp stays 0 because only a successful sync
    // starts the clock.
    Seconds(3);
    EXPECT_FALSE(clock->mIsInit);
    EXPECT_EQ(clock->GetSyncTimeStamp(), BigAmount(0));
}

// The order matters to subscribers: when the first event arrives, every hero whose countdown ended
// in that second has already been changed.
TEST_F(csZavikTimeSyncManagerTest, TwoCountdownsDueInOneSecondChangeBothHeroesBeforeEitherEvent) {
    ASSERT_TRUE(Sync());
    auto* clock = Clock::GetInstance();
    // A countdown of zero seconds does not end inside the add; it ends at the next whole second.
    clock->AddTimeTableItem("Respawn_Hero_03", 0);
    clock->AddTimeTableItem("Dispatch_Hero_12", 0);
    clock->AddTimeTableItem("Other", 5);
    EXPECT_EQ(clock->GetRestTime("Other"), BigAmount(5));
    // A missing key reads as 0, the same as a countdown that is just due. IsContainsKey_DestTime
    // tells the two apart.
    EXPECT_EQ(clock->GetRestTime("Missing"), BigAmount(0));
    const std::string tableBefore = StoredText(Clock::kTimeTableKey);
    std::vector<std::string> tablesSeen;
    // Records the stored table as it stands during each event. Both ended entries are still in it
    // then, so a subscriber must not take the saved text as the current state.
    clock->AddTimeTableDelegator({this, "TimeOver", [&](const std::string& key) {
                                      journal.push_back("over:" + key);
                                      tablesSeen.push_back(StoredText(Clock::kTimeTableKey));
                                  }});

    Seconds(1);
    const std::vector<std::string> expected = {"Hero_03.BattleState=Ready", "Hero_12.DispatchState=End",
                                               "over:Respawn_Hero_03", "over:Dispatch_Hero_12"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(Value("CurrentHp_Hero_03"), "Hp_100");
    EXPECT_EQ(Value("DieTimeIng_Hero_03"), "Time_0");
    // The table is saved once, after the events.
    EXPECT_EQ(tablesSeen, std::vector<std::string>(2, tableBefore));
    // The table holds the end as an absolute stamp, not the time left. "Other" was set to start +
    // 5, and the clock now stands at start + 1, so its end is the current stamp + 4.
    EXPECT_EQ(StoredText(Clock::kTimeTableKey),
              R"({"Other":")" + (clock->GetSyncTimeStamp() + BigAmount(4)).ToString() + R"("})");
    EXPECT_FALSE(clock->IsContainsKey_DestTime("Respawn_Hero_03"));
}

TEST_F(csZavikTimeSyncManagerTest, MalformedHeroCountdownEndsWithoutTouchingARecord) {
    ASSERT_TRUE(Sync());
    Journal();
    // The name has the respawn prefix but no hero number, so the roster gets no call while the
    // event is still raised.
    Clock::GetInstance()->AddTimeTableItem("Respawn_Hero", 0);
    Seconds(1);
    EXPECT_EQ(journal, std::vector<std::string>{"over:Respawn_Hero"});
}

TEST_F(csZavikTimeSyncManagerTest, CountdownsSurviveARestartThroughTheSavedTable) {
    ASSERT_TRUE(Sync());
    auto* clock = Clock::GetInstance();
    clock->AddTimeTableItem("Respawn_Hero_05", 100);
    clock->AddTimeTableItem("Dispatch_Hero_30", 20);
    clock->AddTimeTableItem("Gone", 10);
    clock->RemoveTimeTableItem("Gone");

    Restart();
    // The 50 seconds pass only on the server. The ends are absolute, so 100 becomes 50 left and 20
    // becomes -30; the time left is not cut off at zero.
    server.now = server.now.plusSeconds(50);
    ASSERT_TRUE(Sync());
    clock = Clock::GetInstance();
    EXPECT_EQ(clock->GetRestTime("Respawn_Hero_05"), BigAmount(50));
    EXPECT_FALSE(clock->IsContainsKey_DestTime("Gone"));
    // Ended while the game was closed: it ends at the first whole second after the sync.
    EXPECT_EQ(clock->GetRestTime("Dispatch_Hero_30"), BigAmount(-30));
    Journal();
    // Half a second completes no whole second, so the overdue countdown is not looked at yet. The
    // next half ends it.
    engine->step(0.5f);
    EXPECT_TRUE(journal.empty());
    engine->step(0.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"Hero_30.DispatchState=End", "over:Dispatch_Hero_30"}));
    // With the second already run, this makes the 50 seconds that "Respawn_Hero_05" had left.
    Seconds(49);
    EXPECT_EQ(journal.back(), "over:Respawn_Hero_05");
}

TEST_F(csZavikTimeSyncManagerTest, ACountdownNameHoldingAQuoteOrABackslashSurvivesRestarts) {
    // Both characters need escaping in JSON. If the name were escaped again on each save, it would
    // grow with every restart, which is why the loop runs two rounds.
    const std::string odd = "Event_\"Box\\1";
    ASSERT_TRUE(Sync());
    Clock::GetInstance()->AddTimeTableItem(odd, 100);
    const std::string saved = StoredText(Clock::kTimeTableKey);
    for (int round = 0; round < 2; ++round) {
        Restart();
        server.now = server.now.plusSeconds(10);
        ASSERT_TRUE(Sync());
        auto* clock = Clock::GetInstance();
        ASSERT_TRUE(clock->IsContainsKey_DestTime(odd)) << round;
        EXPECT_EQ(clock->GetRestTime(odd), BigAmount(90 - 10 * round));
        // Adding zero keeps the end where it was but rewrites the table, so the text must match
        // the first save exactly.
        clock->AddTime(odd, BigAmount(0)); // saves the table again
        EXPECT_EQ(StoredText(Clock::kTimeTableKey), saved) << "the name is stored once escaped";
    }
}

TEST_F(csZavikTimeSyncManagerTest, AddTimeMovesTheEndAndEndsADueCountdown) {
    ASSERT_TRUE(Sync());
    auto* clock = Clock::GetInstance();
    clock->AddTimeTableItem("Respawn_Hero_07", 60);
    Journal();
    clock->AddTime("Respawn_Hero_07", 30);
    EXPECT_EQ(clock->GetRestTime("Respawn_Hero_07"), BigAmount(90));
    // Takes the 90 seconds left down to zero. The countdown ends inside this call, hero change
    // first and event second, without a frame being stepped.
    clock->AddTime("Respawn_Hero_07", -90);
    EXPECT_EQ(journal, (std::vector<std::string>{"Hero_07.BattleState=Ready", "over:Respawn_Hero_07"}));
    // A table whose last entry is gone is stored as "null", not as an empty object.
    EXPECT_EQ(StoredText(Clock::kTimeTableKey), "null");
}

TEST(csGameDayCalendar, GameDayStartsAtNine) {
    struct Case {
        eng::DateTime now, dayStart, monday;
    };
    // The Monday is the day start moved back by weekday - 1 days, with Sunday as 0. Friday 1 March
    // at 00:00 has its day start on 29 February, and four days back gives 25 February. For a
    // Sunday the step is -1, which leads one day forward.
    const Case cases[] = {
        // The week's Monday is counted from the weekday of the instant, not of its game day.
        {At(2024, 3, 5, 8, 59, 59), At(2024, 3, 4, 9, 0, 0), At(2024, 3, 3, 9, 0, 0)},
        {At(2024, 3, 5, 9, 0, 0), At(2024, 3, 5, 9, 0, 0), At(2024, 3, 4, 9, 0, 0)},
        {At(2024, 3, 1, 0, 0, 0), At(2024, 2, 29, 9, 0, 0), At(2024, 2, 25, 9, 0, 0)},
        // A Sunday after 09:00: the following day; a Monday before 09:00: the Sunday's start.
        {At(2024, 3, 10, 9, 30, 0), At(2024, 3, 10, 9, 0, 0), At(2024, 3, 11, 9, 0, 0)},
        {At(2024, 3, 11, 8, 0, 0), At(2024, 3, 10, 9, 0, 0), At(2024, 3, 10, 9, 0, 0)},
        {At(2024, 3, 16, 23, 0, 0), At(2024, 3, 16, 9, 0, 0), At(2024, 3, 11, 9, 0, 0)},
    };
    for (const auto& c : cases) {
        const auto start = csGameDayCalendar::DayStart(c.now);
        EXPECT_EQ(start, c.dayStart) << csGameDayCalendar::Format(c.now);
        EXPECT_EQ(csGameDayCalendar::WeekMonday(start, c.now), c.monday) << csGameDayCalendar::Format(c.now);
    }
}

TEST_F(csZavikTimeSyncManagerTest, NewDayBeginsAtNineServerTime) {
    // Matches the game day still running at 08:59:58 on the 5th, so the sync itself resets nothing
    // and "Count_0" lasts until the clock crosses 09:00.
    Secure().SetString("LastDate", "2024-03-04 09:00:00");
    Secure().SetString("RiddleBoxNoTimeCount", "Count_0");
    server.now = At(2024, 3, 5, 8, 59, 58);
    ASSERT_TRUE(Sync());
    auto* clock = Clock::GetInstance();
    EXPECT_EQ(clock->GetTodayRestTime(), BigAmount(2));
    Journal();
    Seconds(1);
    EXPECT_TRUE(journal.empty());
    EXPECT_EQ(Value("RiddleBoxNoTimeCount"), "Count_0");
    Seconds(1);
    EXPECT_EQ(journal, std::vector<std::string>{"over:OnNewDay"});
    EXPECT_EQ(Value("LastDate"), "2024-03-05 09:00:00");
    EXPECT_EQ(Value("RiddleBoxNoTimeCount"), "Count_3");
    // The count starts over with a full day at the crossing. Five seconds later it is 86395, and
    // the journal still holds a single entry.
    EXPECT_EQ(clock->GetTodayRestTime(), BigAmount(86400));
    Seconds(5);
    EXPECT_EQ(journal.size(), 1u);
    EXPECT_EQ(clock->GetTodayRestTime(), BigAmount(86395));
}

TEST_F(csZavikTimeSyncManagerTest, FirstLaunchRunsTheMonthResetThenTheDayReset) {
    // With no LastDate stored, the sync counts as both a new month and a new day. EventSlot_3
    // shows the month reset, RiddleBoxNoTimeCount the day reset.
    Secure().SetString("EventSlot_3", "Y");
    Secure().SetString("HeroPackCount", "Count_0");
    Wallet().SetItemCount("Autobox_Month_Package", BigAmount(3));
    server.now = At(2024, 3, 10, 10, 0, 0); // a Sunday
    ASSERT_TRUE(Sync());
    EXPECT_EQ(Value("EventSlot_3"), "N");
    EXPECT_EQ(Value("ShopEvent_Type_4"), "N");
    // Neither key existed before, so their places in the object show which was written first: one
    // from the month reset, then one from the day reset.
    EXPECT_LT(WriteOrder("ShopEvent_Type_4"), WriteOrder("IsGetHotTimeBonus_Lunch"));
    EXPECT_EQ(Value("LastDate"), "2024-03-10 09:00:00");
    EXPECT_EQ(Value("LastWeeksMondayDate"), "2024-03-11 09:00:00");
    EXPECT_EQ(Value("RiddleBoxNoTimeCount"), "Count_3");
    EXPECT_EQ(Value("WaveStage"), "Wave_1");
    EXPECT_EQ(Value("QuestCount"), "8");
    EXPECT_EQ(Value("HeroSpeedUpChargeCount"), "12");
    EXPECT_EQ(Value("HeroPackCount"), "Count_0") << "a set pack count stays";
    const auto* waves =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_Wave);
    ASSERT_TRUE(waves && waves->Find("1"));
    // The castle's health comes from wave row "1", in step with WaveStage being set back to
    // "Wave_1".
    EXPECT_EQ(Value("CastleCurrentHp"), *waves->Find("1")->Find("Hp"));
    const auto* jobs =
        csTableInfoManager::GetInstance()->GetTableDataContainer(csTableInfoManager::TABLEKEY_Parttime);
    ASSERT_TRUE(jobs && jobs->Find("Item_Type_9"));
    EXPECT_EQ(Value("Arbeit_Count_1"), *jobs->Find("Item_Type_1")->Find("Count"));
    EXPECT_EQ(Value("Arbeit_Count_9"), *jobs->Find("Item_Type_9")->Find("Count"));
    // One of the three stored is used up by the day reset.
    EXPECT_EQ(Value("Autobox_Month_Package"), "2");
    EXPECT_EQ(Value("Refresh_AD_Count_Recruit"), "0");
    EXPECT_EQ(Value("Shop_Rotate_Today_Refresh"), "N");
    EXPECT_EQ(Value("GAME_EVENT_XMAS"), "N");
    EXPECT_EQ(Value("GAME_EVENT_XMASEVENT_START"), "N");
}

TEST_F(csZavikTimeSyncManagerTest, UnsetHeroPackCountIsRefilledAtANewDay) {
    // LastDate is not seeded, so this sync runs the day reset.
    ASSERT_TRUE(Sync());
    EXPECT_EQ(Value("HeroPackCount"), "Count_3");
    EXPECT_EQ(Value("Autobox_Month_Package"), "") << "an unset counter stays unset";
}

TEST_F(csZavikTimeSyncManagerTest, MonthResetRunsOnceForTheMonthOfTheNewGameDay) {
    Secure().SetString("LastDate", "2024-02-28 09:00:00");
    Secure().SetString("EventSlot_3", "Y");
    // Still February 29th's game day: a new day, not a new month.
    server.now = At(2024, 3, 1, 8, 59, 58);
    // At 08:59:58 on 1 March the game day is still 29 February. Against the stored 28 February
    // that is a new day in the same month, so EventSlot_3 keeps its "Y".
    ASSERT_TRUE(Sync());
    EXPECT_EQ(Value("LastDate"), "2024-02-29 09:00:00");
    EXPECT_EQ(Value("EventSlot_3"), "Y");
    Seconds(2);
    EXPECT_EQ(Value("LastDate"), "2024-03-01 09:00:00");
    EXPECT_EQ(Value("EventSlot_3"), "N");
    // A player who returns in the same month gets no second monthly reset.
    Secure().SetString("EventSlot_3", "Y");
    Restart();
    // The stored game day is 1 March, so the 20th brings a day reset only.
    server.now = At(2024, 3, 20, 12, 0, 0);
    ASSERT_TRUE(Sync());
    EXPECT_EQ(Value("LastDate"), "2024-03-20 09:00:00");
    EXPECT_EQ(Value("EventSlot_3"), "Y");
}

TEST_F(csZavikTimeSyncManagerTest, RunningEventsComeFromTheServer) {
    server.events =
        R"({"status":"1","game_event":[)"
        R"({"EVENT_KEY":"GAME_EVENT_XMAS","EVENT_START":"2024-12-01 09:00:00","EVENT_END":"2024-12-31 23:59:59"},)"
        R"({"EVENT_KEY":"GAME_EVENT_NEWYEAR","EVENT_START":"2024-12-31 09:00:00","EVENT_END":"2025-01-07 09:00:00"}]})";
    // The server's date is still 5 March 2024, outside both periods. The events are switched on
    // because the server lists them, not because the game compares dates.
    ASSERT_TRUE(Sync());
    Frames(3);
    EXPECT_EQ(Value("GAME_EVENT_XMAS"), "Y");
    EXPECT_EQ(Value("GAME_EVENT_XMAS_EVENT_END"), "2024-12-31 23:59:59");
    EXPECT_EQ(Value("GAME_EVENT_NEWYEAR"), "Y");
    EXPECT_EQ(Value("GAME_EVENT_NEWYEAR_EVENT_START"), "2024-12-31 09:00:00");
    EXPECT_EQ(Value("GAME_EVENT_INSURANCE"), "N");

    // A reply without a list switches the events off, but leaves their stored dates alone.
    server.events = R"({"status":"-2"})";
    Clock::GetInstance()->CheckEnableEvent();
    Frames(3);
    EXPECT_EQ(Value("GAME_EVENT_XMAS"), "N");
    EXPECT_EQ(Value("GAME_EVENT_XMAS_EVENT_END"), "2024-12-31 23:59:59") << "the dates stay";
}

TEST_F(csZavikTimeSyncManagerTest, MiddayRewardArrivesOnlyInTheTownOrTheBattle) {
    // Seeds the current game day so that the sync runs no day reset, which would write the reward
    // flags itself.
    Secure().SetString("LastDate", "2024-03-05 09:00:00");
    Load("SceneHouse");
    server.now = At(2024, 3, 5, 12, 30, 0);
    ASSERT_TRUE(Sync());
    Seconds(1);
    EXPECT_EQ(LocalMails(), 2);
    EXPECT_EQ(Value("IsGetHotTimeBonus_Lunch"), "Y");
    EXPECT_EQ(Toast(), LO::String("Text_1_2243"));
    const std::string mails = StoredText("GetLocalMailListJson");
    EXPECT_NE(mails.find(R"("item":"Gem","itemdesc":"C")"), std::string::npos) << mails;
    EXPECT_NE(mails.find(R"("item":"Ticket_GetRandomHero")"), std::string::npos) << mails;
    EXPECT_NE(mails.find(R"("itemCount":"30")"), std::string::npos) << mails;
    // The "Y" flag keeps the reward from coming again while its window is still open.
    Seconds(60);
    EXPECT_EQ(LocalMails(), 2);
}

TEST_F(csZavikTimeSyncManagerTest, MiddayRewardWaitsForTheTownWithinItsWindow) {
    Secure().SetString("LastDate", "2024-03-05 09:00:00");
    Load("SceneCrack");
    server.now = At(2024, 3, 5, 12, 30, 0);
    ASSERT_TRUE(Sync());
    // Nothing is sent and the flag stays unset, so the reward can still be given once the town is
    // loaded.
    Seconds(2400); // to 13:10
    EXPECT_EQ(LocalMails(), 0);
    EXPECT_EQ(Value("IsGetHotTimeBonus_Lunch"), "");
    Load("SceneHouse");
    Seconds(1);
    EXPECT_EQ(LocalMails(), 2);

    // Evening: back in the crack dungeon past the window, nothing comes.
    Load("SceneCrack");
    // Moves the date without a sync. 70 seconds lead to 21:00:10, past the evening window, so
    // entering the battle afterwards brings nothing.
    Clock::GetInstance()->mCurrentDateTime = At(2024, 3, 5, 20, 59, 0);
    Seconds(70);
    Load("SceneBattle");
    Seconds(1);
    EXPECT_EQ(LocalMails(), 2);
    EXPECT_EQ(Value("IsGetHotTimeBonus_Evening"), "");
    EXPECT_EQ(Value("IsGetHotTimeBonus_Morning"), "") << "the morning window was never open";
}

TEST_F(csZavikTimeSyncManagerTest, LosingFocusSchedulesTheNextHotTime) {
    Secure().SetString("LastDate", "2024-03-05 09:00:00");
    struct Case {
        eng::DateTime now;
        float delay;
        const char* hours;
    };
    // The next start is 11:00 or 19:00. From 10:15 it is 45 minutes away and from 15:00 four
    // hours. At 20:30 the evening has already begun, so the push is set for 11:00 the next day,
    // 14.5 hours later.
    const Case cases[] = {
        {At(2024, 3, 5, 10, 15, 0), 45 * 60.0f, "3"},
        {At(2024, 3, 5, 15, 0, 0), 4 * 3600.0f, "2"},
        {At(2024, 3, 5, 20, 30, 0), 14.5f * 3600.0f, "3"},
    };
    ASSERT_TRUE(Sync());
    Load("SceneHouse");
    auto* push = csLocalPushManager::GetInstance();
    for (const auto& c : cases) {
        Clock::GetInstance()->mCurrentDateTime = c.now;
        push->mRequests.clear();
        engine->sendApplicationFocus(false);
        std::string text = LO::String("Text_1_2241");
        text.replace(text.find("{0}"), 3, c.hours);
        // Clearing comes before registering, so losing focus repeatedly does not pile up
        // notifications.
        const std::vector<csLocalPushManager::Request> expected = {
            {"ClearPush", "", "", 0, 600}, {"RegistPush", LO::String("Text_1_2242"), text, c.delay, 600}};
        EXPECT_EQ(push->mRequests, expected) << csGameDayCalendar::Format(c.now);
    }
    push->mRequests.clear();
    engine->sendApplicationFocus(true);
    EXPECT_EQ(push->mRequests, (std::vector<csLocalPushManager::Request>{{"ClearPush", "", "", 0, 600}}));

    // Outside the town, losing focus neither clears nor registers a push.
    Load("SceneCrack");
    push->mRequests.clear();
    engine->sendApplicationFocus(false);
    EXPECT_TRUE(push->mRequests.empty());
}

TEST_F(csZavikTimeSyncManagerTest, RestOfTheWeekCountsToTheNextMondayAtNine) {
    ASSERT_TRUE(Sync());
    auto* clock = Clock::GetInstance();
    struct Case {
        eng::DateTime now;
        std::int32_t rest;
    };
    // Wednesday 6 March 12:00 to Monday 11 March 09:00 is four days and 21 hours.
    const Case cases[] = {
        {At(2024, 3, 6, 12, 0, 0), 4 * 86400 + 21 * 3600},
        // Monday before 09:00: this week's Monday is taken from today's date, so a full week more.
        {At(2024, 3, 11, 8, 0, 0), 7 * 86400 + 3600},
        // On a Sunday the week's Monday is the next day, so the count runs a week past it.
        {At(2024, 3, 10, 23, 30, 0), 7 * 86400 + 9 * 3600 + 1800},
    };
    for (const auto& c : cases) {
        clock->mCurrentDateTime = c.now;
        EXPECT_EQ(clock->GetRestTime_NextWeek(), c.rest) << csGameDayCalendar::Format(c.now);
    }
    clock->mCurrentDateTime = At(2024, 3, 6, 12, 0, 0);
    // The given date is moved on by one day, to 7 March 09:00, which is 21 hours after noon on the
    // 6th.
    EXPECT_EQ(clock->GetFixedDateRestTime(At(2024, 3, 6, 9, 0, 0), 1), 21 * 3600);
}
