/*
 * Tests the three video buffs, ATT, HP and GOLD: how ads add time, kills add experience, levels
 * rise and a bought package turns them on. A test has its own field with fresh player data, and
 * the manager reads the stored values when it starts, so a test that begins from a stored state
 * writes it before first calling Manager(). From then on the helper records the manager's events,
 * and tests compare them with the values written back to player data.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "battle/flow/csBuffVideoManager.h"
#include "state/clock/csZavikTimeSyncManager.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "tests/battle/BattleTestSupport.h"

namespace {

using Buff = links::VideoBuffs::VideoBuff;
constexpr Buff ATT = links::VideoBuffs::VideoBuff_ATT;
constexpr Buff HP = links::VideoBuffs::VideoBuff_HP;
constexpr Buff GOLD = links::VideoBuffs::VideoBuff_GOLD;

// Field with a recorder for the manager's events. Manager() is the way in: its first call gets the
// manager and hooks up the handlers.
struct Buffs : battletest::Field {
    std::vector<std::pair<Buff, bool>> changes;
    int expEvents = 0;

    csBuffVideoManager* Manager() {
        auto* manager = csBuffVideoManager::GetInstance();
        // Manager() is called many times, and Kills calls it for each kill, so the flag keeps the
        // handlers from being added twice and doubling the records.
        if (!watching) {
            manager->OnChangeVideoBuffState.add([this](Buff b, bool on) { changes.emplace_back(b, on); });
            manager->OnAddVideoExpState.add([this] { ++expEvents; });
            watching = true;
        }
        return manager;
    }
    static std::string Count(const std::string& key) {
        return csCashItemInfoManager::GetInstance()->GetItemCount(key).ToString();
    }
    // Reads the game's synced clock, so stored end times are compared on that same clock.
    static std::int64_t Now() { return csZavikTimeSyncManager::GetInstance()->GetCurrentTimeStamp(); }
    void Kills(int count) {
        for (int i = 0; i < count; ++i)
            Manager()->TryToAddEXP(1);
    }

private:
    bool watching = false;
};

TEST(csBuffVideoManager, NoStoredValuesGiveLevelOneOffBuffsWithTheTableValues) {
    Buffs f;
    auto* manager = f.Manager();
    // Starting values per buff. The first goal is 100 for all three, and only GOLD begins at 20
    // instead of 10.
    for (auto [buff, value] : {std::pair{ATT, 10}, std::pair{HP, 10}, std::pair{GOLD, 20}}) {
        const auto* info = manager->FindBuffInfo(buff);
        ASSERT_NE(info, nullptr);
        EXPECT_FALSE(info->mEnableState);
        EXPECT_EQ(info->mRemainTime, 0);
        EXPECT_EQ(info->mBuffLevel, 1);
        EXPECT_EQ(info->mBuffValue, value);
        EXPECT_EQ(info->mGoalExp, 100);
        EXPECT_FALSE(manager->IsBuff_Enable(buff));
        EXPECT_EQ(Buffs::Count(csBuffVideoManager::GetConvert_BuffType(buff) + "_LEV"), "1");
    }
    // A value outside the three buffs gives an empty name.
    EXPECT_EQ(csBuffVideoManager::GetConvert_BuffType(static_cast<Buff>(7)), "");
}

TEST(csBuffVideoManager, AdsStackAndKeepTheStoredEndTimeInStep) {
    Buffs f;
    auto* manager = f.Manager();
    manager->StartBuff(HP);
    // The second ad adds to the time still running: 1800 + 1800 = 3600.
    manager->StartBuff(HP);
    EXPECT_EQ(manager->GetRemainTime(HP), 3600);
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("VideoBuff_HP_END_TIME"),
              std::to_string(Buffs::Now() + 3600));
    // An ad reports "on" even when the buff is already on, so listeners can hear the same state
    // twice. Only the time stacks, and the buff's value stays at 10.
    EXPECT_EQ(f.changes, (std::vector<std::pair<Buff, bool>>{{HP, true}, {HP, true}}));
    EXPECT_TRUE(manager->GetBuffInfo(HP).mEnableState);
    EXPECT_EQ(manager->GetBuffInfo(HP).mBuffValue, 10);
}

TEST(csBuffVideoManager, StoredEndTimesDecideTheStateAtStart) {
    Buffs f;
    // Three kinds of stored end: "FREE" means no end and reads as -1 remaining, a time 5 seconds
    // past means off, and text that is no number means off with a log entry naming the buff.
    battletest::Field::SetValue("VideoBuff_ATT_END_TIME", "FREE");
    battletest::Field::SetValue("VideoBuff_HP_END_TIME", std::to_string(Buffs::Now() - 5));
    battletest::Field::SetValue("VideoBuff_GOLD_END_TIME", "soon");
    auto* manager = f.Manager();
    EXPECT_EQ(manager->GetRemainTime(ATT), -1);
    EXPECT_TRUE(manager->IsBuff_Enable(ATT));
    EXPECT_FALSE(manager->IsBuff_Enable(HP));
    EXPECT_FALSE(manager->IsBuff_Enable(GOLD));
    EXPECT_TRUE(f.Logged("VideoBuff_GOLD"));

    // A permanent buff takes no ad time and raises nothing.
    manager->StartBuff(ATT);
    EXPECT_EQ(manager->GetRemainTime(ATT), -1);
    EXPECT_EQ(csPlayerSecure::GetInstance()->GetString("VideoBuff_ATT_END_TIME"), "FREE");
    EXPECT_TRUE(f.changes.empty());
}

TEST(csBuffVideoManager, KillsFeedOnlyRunningBuffsAndLevelUpCarriesTheRest) {
    Buffs f;
    auto* manager = f.Manager();
    f.Kills(1);
    // The event is raised even though no buff is running and no experience is stored.
    EXPECT_EQ(f.expEvents, 1);
    EXPECT_EQ(Buffs::Count("VideoBuff_GOLD_EXP"), "0");

    manager->StartBuff(GOLD);
    // Drops the event from StartBuff so that the level-up's event stands alone at the end.
    f.changes.clear();
    f.Kills(99);
    manager->TryTo_LevelUp(GOLD);
    EXPECT_EQ(manager->GetBuffLevel(GOLD), 1) << "one short of the goal";
    // 99 + 3 makes 102 against a goal of 100. The level-up takes 100 and carries 2 over, while the
    // running total keeps 102.
    f.Kills(3);
    EXPECT_EQ(Buffs::Count("VideoBuff_GOLD_EXP"), "102");
    EXPECT_EQ(Buffs::Count("VideoBuff_ATT_EXP"), "0");
    EXPECT_EQ(Buffs::Count("VideoBuff_HP_EXP"), "0");

    manager->TryTo_LevelUp(GOLD);
    const auto* info = manager->FindBuffInfo(GOLD);
    EXPECT_EQ(info->mBuffLevel, 2);
    // The second level raises the value from 20 to 25 and the goal from 100 to 200, so the 2
    // points carried over fall well short of another level.
    EXPECT_EQ(info->mBuffValue, 25);
    EXPECT_EQ(info->mGoalExp, 200);
    EXPECT_EQ(info->mRemainTime, 1800) << "taken again from the stored end time";
    EXPECT_EQ(Buffs::Count("VideoBuff_GOLD_EXP"), "2");
    EXPECT_EQ(Buffs::Count("VideoBuff_GOLD_EXP_Total"), "102");
    EXPECT_EQ(Buffs::Count("VideoBuff_GOLD_LEV"), "2");
    EXPECT_EQ(f.changes, (std::vector<std::pair<Buff, bool>>{{GOLD, true}}));

    // The package makes every buff count as on and feeds all three.
    csCashItemInfoManager::GetInstance()->SetItemCount("Next_InAppCount_vozuvored_video_buff_5000",
                                                       BigAmount(1));
    // ATT has had no ad, so its first point can come only from the package.
    f.Kills(1);
    EXPECT_EQ(Buffs::Count("VideoBuff_ATT_EXP"), "1");
    EXPECT_TRUE(manager->IsBuff_Enable(HP));
}

TEST(csBuffVideoManager, TheNextAskSeesThePackageBoughtOrTakenBack) {
    Buffs f;
    auto* manager = f.Manager();
    auto* wallet = csCashItemInfoManager::GetInstance();
    // Two rounds, so a purchase is also noticed after an earlier one was taken back. The second
    // round's first check covers the first removal, and the check after the loop covers the
    // second.
    for (int round = 0; round < 2; ++round) {
        EXPECT_FALSE(manager->IsBuff_Enable(ATT));
        EXPECT_FALSE(manager->IsBuff_Enable(ATT)) << "asked twice with nothing written between";
        wallet->SetItemCount("Next_InAppCount_vozuvored_video_buff_5000", BigAmount(1));
        EXPECT_TRUE(manager->IsBuff_Enable(ATT));
        EXPECT_TRUE(manager->IsPurchase_BuffPackage());
        // Written by other code under the same key, as a restore does.
        csPlayerSecure::GetInstance()->SetString("Next_InAppCount_vozuvored_video_buff_5000", "0");
    }
    EXPECT_FALSE(manager->IsBuff_Enable(GOLD));
}

TEST(csBuffVideoManager, LevelUpOfAnOffBuffReportsItOff) {
    Buffs f;
    // Exactly the goal of 100, which is enough to level up and leaves nothing to carry.
    csCashItemInfoManager::GetInstance()->SetItemCount("VideoBuff_HP_EXP", BigAmount(100));
    auto* manager = f.Manager();
    manager->TryTo_LevelUp(HP);
    EXPECT_EQ(manager->GetBuffLevel(HP), 2);
    EXPECT_EQ(Buffs::Count("VideoBuff_HP_EXP"), "0");
    // Levelling does not need the buff to be running and does not turn it on. The event reports
    // its actual state, off.
    EXPECT_EQ(f.changes, (std::vector<std::pair<Buff, bool>>{{HP, false}}));
}

TEST(csBuffVideoManager, TheCountdownRunsOnScaledGameTime) {
    struct Case {
        float scale;
        std::int64_t remaining;
    };
    // From 1800 seconds, at scale 1 the ticks at 0 to 899 make 900 and leave 900. At scale 2 about
    // 1799 game seconds pass, which makes 1800 ticks and leaves 0. At scale 0 only the first tick
    // runs, leaving 1799.
    for (const Case c : {Case{1.0f, 900}, Case{2.0f, 0}, Case{0.0f, 1799}}) {
        Buffs f;
        auto* manager = f.Manager();
        manager->StartBuff(ATT);
        f.changes.clear();
        f.engine.time().timeScale = c.scale;
        // 899.5 wall seconds; the first tick runs at once, so one second goes even while paused.
        for (int i = 0; i < 8995; ++i)
            f.engine.step(0.1f);
        EXPECT_EQ(manager->GetRemainTime(ATT), c.remaining) << "scale " << c.scale;
        EXPECT_EQ(manager->IsBuff_Enable(ATT), c.remaining != 0);
        if (c.remaining == 0) {
            // Running out reports "off" once, not again on later frames.
            EXPECT_EQ(f.changes, (std::vector<std::pair<Buff, bool>>{{ATT, false}}));
        }
    }
}

TEST(csBuffVideoManager, TheUnitsReachTheScenesManagerThroughTheLink) {
    Buffs f;
    csBuffVideoManager::ProvideLink();
    // Asking through the link before the manager exists gives null, so callers have to allow for
    // that.
    EXPECT_EQ(links::VideoBuffs::Get(), nullptr) << "the link never makes a manager";
    auto* manager = f.Manager();
    EXPECT_EQ(links::VideoBuffs::Get(), manager);
    std::vector<bool> seen;
    const auto token = links::VideoBuffs::Get()->AddChangeHandler([&](Buff, bool on) { seen.push_back(on); });
    manager->StartBuff(ATT);
    // The second start below still raises a change, but the removed handler no longer hears it, so
    // one entry remains.
    links::VideoBuffs::Get()->RemoveChangeHandler(token);
    manager->StartBuff(ATT);
    EXPECT_EQ(seen, std::vector<bool>{true});
    EXPECT_DOUBLE_EQ(links::VideoBuffs::Get()->GetBuffValue(ATT), 10.0);
}

} // namespace
