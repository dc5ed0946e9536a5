/*
 * Drives the game clock that takes its time from a server stamp and then counts on by itself.
 * GetServerTime, or the clock's own start after thirty seconds, reads the stamp; engine frames
 * then add whole seconds, and the result is saved under ServerTime. With a battle root set as
 * mMainController, the counted steps also drive the dove countdown and the long-play hook. The
 * fixture supplies a fake server clock and fake player values, and MakeBattle adds a battle that
 * records the calls it gets.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "core/assets/csTableInfoManager.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/links/BattleMap.h"
#include "core/links/SyncTimeSource.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csPopupTemplates.h"
#include "core/popups/csToastMessage.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "tests/core/FakePlayerValues.h"

namespace {

// The stamp stands still between calls, so an advance that a test sees comes from the clock's own
// counting.
struct FakeServerClock : links::SyncTimeSource {
    BigAmount stamp;
    BigAmount GetSyncTimeStamp() const override { return stamp; }
};

/// A battle map root that records what the clock asks of it.
class FakeBattle : public csGameController, public links::BattleMap {
public:
    std::vector<int> doveTimes;
    int blackDoves = 0;
    int macroPopups = 0;
    void SettingDoveTime(int secondsLeft) override { doveTimes.push_back(secondsLeft); }
    void BlackDoveCreate() override { ++blackDoves; }
    void MacroPopupCreate() override { ++macroPopups; }
};

/// Reads the game clock in its own update, which runs before the clock's.
struct ClockReader : eng::Component {
    // Off at first, so that the reader does not ask for the time before the test has paused the
    // clock.
    bool read = false;
    int seen = -1;
    void update() override {
        if (read) seen = csTimerCheckedUtill::GetInstance()->GetTime();
    }
};

class csTimerCheckedUtillTest : public ::testing::Test {
protected:
    void SetUp() override {
        links::ServiceLink<links::SyncTimeSource>::Provide([this] { return &serverClock; });
        playerValues.Provide();
    }

    FakeBattle* MakeBattle() {
        auto* battle = engine.createObject("GameController")->addComponent<FakeBattle>();
        // CheckNetwork shows its toast through this popup layer, so a battle needs one before that
        // test can look for the toast.
        battle->mPopupController = csPopupTemplates::CreatePopupLayer(engine);
        eng::Ref<FakeBattle> provided(battle);
        links::ServiceLink<links::BattleMap>::Provide([provided] { return provided.get(); });
        return battle;
    }
    void Frames(int n, float dt) {
        for (int i = 0; i < n; ++i)
            engine.step(dt);
    }

    eng::Engine engine;
    FakeServerClock serverClock;
    FakePlayerValues playerValues;
    std::map<std::string, std::string>& values = playerValues.values;
};

} // namespace

TEST_F(csTimerCheckedUtillTest, StartsByItselfThirtySecondsAfterLaunch) {
    serverClock.stamp = 5000;
    auto* clock = csTimerCheckedUtill::GetInstance();
    // Twenty-nine seconds stop one short of the clock's own start. The thirtieth step only syncs,
    // which is why the time is then exactly 5000 and not 5001.
    Frames(29, 1.0f);
    EXPECT_FALSE(clock->mUpdate);
    EXPECT_EQ(clock->GetTime(), 0);
    Frames(1, 1.0f);
    EXPECT_TRUE(clock->mUpdate);
    EXPECT_EQ(clock->GetTime(), 5000);
    Frames(3, 1.0f);
    EXPECT_EQ(clock->GetTime(), 5003);
    EXPECT_EQ(values["ServerTime"], "Time_5003");
}

TEST_F(csTimerCheckedUtillTest, SyncCountsOnlyTheTimeSinceTheCall) {
    auto* clock = csTimerCheckedUtill::GetInstance();
    // These ten seconds pass before the sync. Were they carried into it, the clock would jump past
    // 1000 at the next step.
    Frames(10, 1.0f);
    serverClock.stamp = 1000;
    clock->GetServerTime();
    EXPECT_EQ(clock->GetTime(), 1000);
    // 1.9 s hold one whole second, so the clock shows 1001; the rest is not rounded up.
    Frames(1, 1.9f);
    EXPECT_EQ(clock->GetTime(), 1001);
}

TEST_F(csTimerCheckedUtillTest, KeepsTheFractionAStepLeavesOver) {
    serverClock.stamp = 1000;
    auto* clock = csTimerCheckedUtill::GetInstance();
    clock->GetServerTime();
    // Steps come 1.5, 1.25 and 1.0 s apart; dropping the fractions would leave the clock at 1004.
    Frames(8, 0.75f);
    // 8 x 0.75 s make 6 s, hence 1006. The 400 frames that follow make 300 s more, hence 1306.
    EXPECT_EQ(clock->GetTime(), 1006);
    Frames(400, 0.75f);
    EXPECT_EQ(clock->GetTime(), 1306);
}

TEST_F(csTimerCheckedUtillTest, ReadingAfterAPauseCatchesUpWithTheRealTime) {
    // Made before the clock, so that in the long frame the reader's GetTime comes before the clock
    // has had its own update.
    auto* reader = engine.createObject("Reader")->addComponent<ClockReader>();
    serverClock.stamp = 1000;
    auto* clock = csTimerCheckedUtill::GetInstance();
    clock->GetServerTime();
    engine.step(0.5f);
    engine.sendApplicationPause(true);
    reader->read = true;
    engine.step(3.7f);
    // 0.5 s before the pause and 3.7 s after it make 4.2 s, so the reader must already see 1004.
    // The 0.2 s left over and the next 0.8 s complete the fifth second.
    EXPECT_EQ(reader->seen, 1004);
    EXPECT_EQ(values["ServerTime"], "Time_1004");
    EXPECT_FALSE(clock->mPause);
    engine.step(0.8f);
    EXPECT_EQ(clock->GetTime(), 1005);
}

TEST_F(csTimerCheckedUtillTest, StoredDoveTimerWithNoDelayUsesThreeHundredSeconds) {
    values["DoveStartServerTime"] = "Time_1000";
    // The key spellings must match those the clock stores under, letter for letter; a tidied one
    // would not be found.
    values["DoevCreateTime"] = "Time_0";
    auto* clock = csTimerCheckedUtill::GetInstance();
    EXPECT_EQ(clock->GetDoveStartTime(), 1000);
    EXPECT_EQ(clock->GetDoveEndTime(), 300);
    EXPECT_EQ(values["DoevCreateTime"], "Time_300");
}

TEST_F(csTimerCheckedUtillTest, NoDoveTimerWithoutAStoredStart) {
    // A stored delay is not enough to run a timer: with no DoveStartServerTime the 120 is ignored,
    // the end time is 0 and the battle gets no dove call.
    values["DoevCreateTime"] = "Time_120";
    auto* battle = MakeBattle();
    auto* clock = csTimerCheckedUtill::GetInstance();
    clock->mMainController = battle;
    clock->GetServerTime();
    Frames(5, 1.0f);
    EXPECT_EQ(clock->GetDoveEndTime(), 0);
    EXPECT_TRUE(battle->doveTimes.empty());
}

TEST_F(csTimerCheckedUtillTest, DoveTimerCountsDownAndMakesOneBlackDove) {
    auto* battle = MakeBattle();
    serverClock.stamp = 1000;
    auto* clock = csTimerCheckedUtill::GetInstance();
    clock->mMainController = battle;
    clock->GetServerTime();
    // The dove screen starts a 300-second timer at the next step.
    clock->mDoveCreateTime = 300;
    // -1 asks for a start at the next step, where the clock puts its own time in its place: 1000 +
    // 1 = 1001.
    clock->mDoveStartTime = -1;
    Frames(1, 1.0f);
    EXPECT_EQ(clock->GetDoveStartTime(), 1001);
    EXPECT_EQ(values["DoveStartServerTime"], "Time_1001");
    Frames(299, 1.0f);
    // The starting step reports as well, so 1 + 299 steps make 300 reports. Step k reports 301 -
    // k: the first gives 300, the second 299 and the last 1.
    ASSERT_EQ(battle->doveTimes.size(), 300u);
    EXPECT_EQ(battle->doveTimes.front(), 300);
    EXPECT_EQ(battle->doveTimes[1], 299);
    EXPECT_EQ(battle->doveTimes.back(), 1);
    EXPECT_EQ(battle->blackDoves, 0);

    Frames(1, 1.0f);
    // This step brings the clock to 1301, 300 s past the start. Zero is reported once, both dove
    // times are cleared and the black dove is made.
    EXPECT_EQ(battle->doveTimes.back(), 0);
    EXPECT_EQ(clock->GetDoveEndTime(), 0);
    EXPECT_EQ(clock->GetDoveStartTime(), 0);
    EXPECT_EQ(values["BlackDoveCreateState"], "Y");
    EXPECT_EQ(battle->blackDoves, 1);

    // A second timer expiring while the black dove was already made for this one makes none.
    clock->mDoveCreateTime = 2;
    // Here the start is given outright instead of as -1, so the two seconds run from the current
    // time and are over within the three steps.
    clock->mDoveStartTime = clock->GetTime();
    Frames(3, 1.0f);
    EXPECT_EQ(clock->GetDoveEndTime(), 0);
    EXPECT_EQ(battle->blackDoves, 1);
}

TEST_F(csTimerCheckedUtillTest, LongPlayHookRunsAtEveryStepAfterThirtyMinutes) {
    auto* battle = MakeBattle();
    auto* clock = csTimerCheckedUtill::GetInstance();
    clock->mMainController = battle;
    clock->GetServerTime();
    // Reaching 1800 counted seconds is not yet enough. The hook first runs at step 1801, then at
    // each one after it, so five more steps make five calls.
    Frames(1800, 1.0f);
    EXPECT_EQ(clock->mMacroPoupIngTime, 1800);
    EXPECT_EQ(battle->macroPopups, 0);
    Frames(5, 1.0f);
    EXPECT_EQ(battle->macroPopups, 5);
    // Clearing this flag silences the hook although the counted time stays above the limit.
    clock->mMacroPopupState = false;
    Frames(5, 1.0f);
    EXPECT_EQ(battle->macroPopups, 5);
}

TEST_F(csTimerCheckedUtillTest, NetworkCheckWithoutNetwork) {
    bool loaded = false;
    // The toast text comes from the tables, so they must be loaded first. The callback has to run
    // before LoadDataFromServer returns, as the next line checks its result.
    csTableInfoManager::GetInstance()->LoadDataFromServer([&](bool ok) { loaded = ok; });
    ASSERT_TRUE(loaded);
    auto* clock = csTimerCheckedUtill::GetInstance();
    EXPECT_TRUE(clock->CheckNetwork());
    engine.device().internetReachability = eng::Reachability::NotReachable;
    // In the town no battle controller was ever set: no toast.
    EXPECT_FALSE(clock->CheckNetwork());

    auto* battle = MakeBattle();
    clock->mMainController = battle;
    EXPECT_FALSE(clock->CheckNetwork());
    auto* toast = battle->mPopupController->mToastMessage.get();
    ASSERT_NE(toast, nullptr);
    EXPECT_TRUE(toast->gameObject()->activeInHierarchy());
    EXPECT_EQ(toast->mMessageLabel->text, LO::UILabelString("Text_1_388"));
    // The comparison above would also hold if both texts were empty, so this makes sure that the
    // label was found.
    EXPECT_FALSE(toast->mMessageLabel->text.empty());
    engine.device().internetReachability = eng::Reachability::ViaCarrier;
    EXPECT_TRUE(clock->CheckNetwork());
}
