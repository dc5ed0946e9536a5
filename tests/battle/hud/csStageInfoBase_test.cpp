/*
 * Drives the stage information bar through engine objects that a small fixture assembles by hand,
 * without loading a scene. Calls on the bar pick one of its looks, fill its labels and start the
 * boss countdown, and the tests then step the engine and read back widths, texts and active flags.
 * The countdown reports through a callback whose flag is true when the time ran out and false when
 * it was cancelled. The fixture collects these flags in order, so a test can tell a missing call
 * from a repeated one.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "battle/hud/csStageInfoBase.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"
#include "tests/battle/BattleTestSupport.h"

namespace {

// The rectangle and mWidthValue are both 200, so a bar's width can be checked straight from its
// fraction: 0.3 of the value must give a sizeDelta.x of 60.
csUIProgressSliceType* Slice(eng::Engine& engine, eng::SceneObject* parent, const std::string& name) {
    auto* o = engine.createObject(name, parent);
    auto* slice = o->addComponent<csUIProgressSliceType>();
    auto* rect = engine.createObject("Bar", o)->addComponent<eng::UiRect>();
    rect->sizeDelta = {200, 10};
    slice->mCurrentImageRect = rect;
    slice->mWidthValue = 200;
    return slice;
}

// The base class comes up first and supplies the engine, then root, then the bar on it, so the
// member initialisers depend on this declaration order.
struct InfoBar : battletest::Field {
    eng::SceneObject* root = engine.createObject("StageInfo");
    csStageInfoBase* bar = root->addComponent<csStageInfoBase>();
    std::vector<bool> calls;

    InfoBar() {
        bar->mStageInfoText = root->addComponent<eng::Label>();
        bar->mClearNormalBase = engine.createObject("Clear", root);
        bar->mBossTryModeBase = engine.createObject("Try", root);
        bar->mBossModeBase = engine.createObject("Boss", root);
        bar->mEnable_AutoTry_CheckObj = engine.createObject("AutoTry", root);
        bar->mProgress_MonsterCount = Slice(engine, root, "Kills");
        bar->mProgress_MonsterCountText = engine.createObject("KillsText", root)->addComponent<eng::Label>();
        bar->mProgress_BossHP = Slice(engine, bar->mBossModeBase.get(), "BossHp");
        bar->mProgress_BossHP_Follower = Slice(engine, bar->mBossModeBase.get(), "BossHpFollower");
        bar->mBossHPText = engine.createObject("BossHpText", root)->addComponent<eng::Label>();
        bar->mProgress_BossTimer = Slice(engine, bar->mBossModeBase.get(), "BossTimer");
        bar->mBossTimerText = engine.createObject("BossTimerText", root)->addComponent<eng::Label>();
    }
    // The callback captures the fixture's address and is kept by the bar, so the fixture must stay
    // where it is while a countdown can still end.
    csStageInfoBase::TimeDoneAction Recorder() {
        return [this](bool ended) { calls.push_back(ended); };
    }
    // The maximum goes in first, so the current value written after it is the one that stands, for
    // example 800 of 1000.
    csEnemyBase* Boss(double hp, double max) {
        auto* boss = engine.createObject("Boss01")->addComponent<csEnemyBase>();
        boss->SetMaxHp(max, true);
        boss->SetCurrentHp(hp);
        return boss;
    }
    // The order is clear, try, boss, and the expected triples below rely on it.
    std::vector<bool> Looks() {
        return {bar->mClearNormalBase->activeSelf(), bar->mBossTryModeBase->activeSelf(),
                bar->mBossModeBase->activeSelf()};
    }
};

TEST(csStageInfoBase, KillGauge) {
    struct Case {
        int c, m;
        float fraction;
        const char* label;
    };
    // The gauge is capped but the label is not: 12 of 10 fills the bar to 1 while the text still
    // reads 12.
    const Case cases[] = {{0, 10, 0, "( 0 / 10 )"}, {4, 10, 0.4f, "( 4 / 10 )"}, {12, 10, 1, "( 12 / 10 )"}};
    InfoBar f;
    for (const auto& c : cases) {
        f.bar->SetMonsterGuageValue(c.c, c.m);
        EXPECT_FLOAT_EQ(f.bar->mProgress_MonsterCount->ProgressValue(), c.fraction);
        EXPECT_EQ(f.bar->mProgress_MonsterCountText->text, c.label);
    }
}

TEST(csStageInfoBase, LooksAndNames) {
    InfoBar f;
    f.bar->SetStageName("Gold Mine 3");
    // A key outside the normal maps turns all three looks off and leaves the name set just before
    // untouched.
    f.bar->SetStageMode("GoldMine_3");
    EXPECT_EQ(f.Looks(), (std::vector<bool>{false, false, false}));
    EXPECT_EQ(f.bar->mStageInfoText->text, "Gold Mine 3");

    // For a map key the mode call also rewrites the name, so "Gold Mine 3" gives way to the
    // table's text.
    f.bar->SetStageMode("Map_01_01");
    EXPECT_EQ(f.Looks(), (std::vector<bool>{false, true, false}));
    EXPECT_EQ(f.bar->mStageInfoText->text, "Grassland 1-1");
    f.bar->SetTargetMonster(f.Boss(900, 900), 60, f.Recorder());
    EXPECT_EQ(f.Looks(), (std::vector<bool>{false, false, true}));

    // The key is a fixed prefix followed by the stage key. It has to be stored before
    // SetStageMode, which is where the clear look is chosen over the try look.
    battletest::Field::SetValue("Normal_Stage_Clear_Map_01_02", "Y");
    f.bar->SetStageMode("Map_01_02");
    EXPECT_EQ(f.Looks(), (std::vector<bool>{true, false, false}));
    EXPECT_EQ(f.bar->mStageInfoText->text, "Grassland 1-2");

    f.bar->SetStageMode("Map_77_01"); // no row: the name stays
    EXPECT_EQ(f.bar->mStageInfoText->text, "Grassland 1-2");
    EXPECT_TRUE(f.Logged("ERROR"));
}

TEST(csStageInfoBase, TheBossTimerCountsRealTimeEvenAtTimeScaleZero) {
    InfoBar f;
    // With game time frozen, only a countdown fed by unscaled frame time can move.
    f.engine.time().timeScale = 0;
    f.bar->SetTargetMonster(f.Boss(900, 900), 60, f.Recorder());
    f.Seconds(30);
    EXPECT_NEAR(f.bar->mTimeCurrent, 30, 0.05);
    EXPECT_NEAR(f.bar->mProgress_BossTimer->ProgressValue(), 0.5, 0.01);
    // Only the first two characters are compared, as the frames need not add up to exactly 30
    // seconds.
    EXPECT_EQ(f.bar->mBossTimerText->text.substr(0, 2), "30");
    EXPECT_TRUE(f.calls.empty());
    // Together with the first 30 seconds this makes 60.1, just past the limit of 60.
    f.Seconds(30.1f);
    EXPECT_EQ(f.calls, (std::vector<bool>{true}));
    f.Seconds(2);
    EXPECT_EQ(f.calls.size(), 1u); // exactly once
    // With no countdown left to stop, CancelTimer answers false and must not call the callback
    // again.
    EXPECT_FALSE(f.bar->CancelTimer());
}

// The timer's label reads as "%.1f" writes the seconds left, down to the last frame's negative
// remainder, over frames of uneven length.
TEST(csStageInfoBase, TheBossTimerShowsItsTenthsAsPrintfWrites) {
    InfoBar f;
    f.bar->SetTargetMonster(f.Boss(900, 900), 4, f.Recorder());
    // One cycle of four frames lasts about 0.112 s, so 4 seconds take roughly 140 frames, enough
    // for the count of over 100 demanded below.
    const float frames[] = {1.0f / 60, 1.0f / 30, 0.0123f, 0.05f};
    int checked = 0;
    for (int i = 0; f.calls.empty() && i < 1000; ++i) {
        // Read before the step, so the frame that crosses zero is still compared. A step that
        // begins at or below zero is skipped, since it only serves to end the countdown.
        const bool running = f.bar->mTimeCurrent > 0;
        f.engine.step(frames[i % 4]);
        if (!running) continue;
        char expected[32];
        std::snprintf(expected, sizeof expected, "%.1f", static_cast<double>(f.bar->mTimeCurrent));
        ASSERT_EQ(f.bar->mBossTimerText->text, expected) << "frame " << i;
        ++checked;
    }
    EXPECT_GT(checked, 100);
    EXPECT_EQ(f.calls, (std::vector<bool>{true}));
    // The sign survives rounding: a remainder of -0.04 is written as "-0.0".
    EXPECT_EQ(f.bar->mBossTimerText->text[0], '-'); // the last frame went past zero

    // Eighths of a second land on exact halves of a tenth (1.75, 1.25, 0.25), which go to the
    // even digit, and several frames in a row show the same tenths.
    f.bar->SetTargetMonster(f.Boss(900, 900), 2, f.Recorder());
    std::vector<std::string> shown;
    // The first countdown's entry is still in the list, so the second one ends at size two. The
    // cap of 100 keeps a countdown that never ends from hanging the test.
    while (f.calls.size() < 2 && shown.size() < 100) {
        f.engine.step(0.125f);
        if (f.bar->mTimeCurrent > 0) shown.push_back(f.bar->mBossTimerText->text);
    }
    // Fifteen of the sixteen steps leave a positive time, from 1.875 down to 0.125; the sixteenth
    // reaches exactly 0 and is not collected.
    EXPECT_EQ(shown, (std::vector<std::string>{"1.9", "1.8", "1.6", "1.5", "1.4", "1.2", "1.1", "1.0", "0.9",
                                               "0.8", "0.6", "0.5", "0.4", "0.2", "0.1"}));
    EXPECT_EQ(f.calls, (std::vector<bool>{true, true}));
}

// Whatever the seconds left, the label is what "%.1f" writes: halves of a tenth, the last tenth
// before a new whole, past-zero remainders, wholes beyond 32 bits and the very large.
TEST(csStageInfoBase, TheBossTimerTextMatchesPrintfOverTheWholeRange) {
    InfoBar f;
    f.bar->SetTargetMonster(f.Boss(900, 900), 60, f.Recorder());
    // Each start is followed by a step of 0.001, so 0.0004 ends below zero and 0.051 close to
    // 0.05. From 1e7 upwards the step is too small to change a float at all.
    std::vector<float> starts = {0.0004f, 0.0009f, 0.051f, 0.251f, 0.96f,   9.951f, 10.0f,   59.99f, 99.96f,
                                 1234.5f, 65536.f, 1e7f,   3e9f,   9.9e13f, 1e14f,  1.5e15f, 1e30f};
    // Covers 0.0137 to about 82 seconds in steps that do not line up with tenths.
    for (int i = 1; i < 6000; ++i)
        starts.push_back(static_cast<float>(i) * 0.0137f);
    for (int i = 1; i < 64; ++i)
        starts.push_back(static_cast<float>(i) / 8.0f + 0.001f); // halves after the step
    for (const float start : starts) {
        // Writing the time directly restarts the countdown from any value. After a start that
        // crosses zero, the next one is in place before the following step, so the countdown never
        // gets to finish and the check for no calls at the end holds.
        f.bar->mTimeCurrent = start;
        f.engine.step(0.001f);
        char expected[64];
        std::snprintf(expected, sizeof expected, "%.1f", static_cast<double>(f.bar->mTimeCurrent));
        ASSERT_EQ(f.bar->mBossTimerText->text, expected) << "from " << start;
    }
    // A label written over meanwhile gets the same tenths back on the next frame.
    f.bar->mTimeCurrent = 30;
    // The two steps leave about 29.999 and 29.998, both shown as "30.0". Unchanged tenths alone
    // are therefore no ground for skipping the write; the label's present text counts too.
    f.engine.step(0.001f);
    f.bar->mBossTimerText->text = "stale";
    f.engine.step(0.001f);
    EXPECT_EQ(f.bar->mBossTimerText->text, "30.0");
    EXPECT_TRUE(f.calls.empty());
}

TEST(csStageInfoBase, KillingTheBossCancelsTheTimer) {
    InfoBar f;
    f.bar->SetStageMode("Map_01_01");
    auto* boss = f.Boss(900, 900);
    f.bar->SetTargetMonster(boss, 60, f.Recorder());
    f.Seconds(1);
    const auto label = f.bar->mBossTimerText->text;
    // The cancel is made directly here, with the boss still alive; it answers true because a
    // countdown was running, and reports false to the callback.
    EXPECT_TRUE(f.bar->CancelTimer());
    EXPECT_EQ(f.calls, (std::vector<bool>{false}));
    // Longer than the 59 seconds that were left, so a countdown still running would have added a
    // second call.
    f.Seconds(61);
    EXPECT_EQ(f.calls.size(), 1u);
    EXPECT_EQ(f.bar->mBossTimerText->text, label);                 // keeps its last values
    EXPECT_EQ(f.Looks(), (std::vector<bool>{false, false, true})); // the boss look until the next stage mode
}

TEST(csStageInfoBase, ReleasingTheBossLeavesTheTimerRunning) {
    InfoBar f;
    auto* boss = f.Boss(900, 900);
    f.bar->SetTargetMonster(boss, 5, f.Recorder());
    f.bar->ReleaseTargetMonster();
    // Both subscriptions on the boss must be gone, or it would keep notifying a bar that no longer
    // follows it. Only the link to the boss is cut; the countdown still ends with true.
    EXPECT_EQ(boss->OnChangeCurrentHP.size(), 0u);
    EXPECT_EQ(boss->OnDestroyNotice.size(), 0u);
    f.Seconds(5.1f);
    EXPECT_EQ(f.calls, (std::vector<bool>{true}));
}

TEST(csStageInfoBase, ANewTargetReplacesTheCallbackUncalled) {
    InfoBar f;
    bool oldCalled = false;
    // The first callback is dropped without even a false, unlike a cancel, and only the second
    // countdown reports.
    f.bar->SetTargetMonster(f.Boss(900, 900), 5, [&](bool) { oldCalled = true; });
    f.bar->SetTargetMonster(f.Boss(900, 900), 5, f.Recorder());
    f.Seconds(5.1f);
    EXPECT_FALSE(oldCalled);
    EXPECT_EQ(f.calls, (std::vector<bool>{true}));
}

TEST(csStageInfoBase, TheBossHpBarsFollowItsHits) {
    InfoBar f;
    auto* boss = f.Boss(800, 1000);
    f.bar->SetTargetMonster(boss, 60, f.Recorder());
    EXPECT_FLOAT_EQ(f.bar->mProgress_BossHP->ProgressValue(), 0.8f);
    EXPECT_EQ(f.bar->mBossHPText->text, "800");
    boss->SubHp(500);
    EXPECT_FLOAT_EQ(f.bar->mProgress_BossHP->ProgressValue(), 0.3f);
    auto* trail = f.bar->mProgress_BossHP_Follower->mCurrentImageRect.get();
    // No frame has run since the hit, so the trailing bar still has its built width, while the
    // main bar has already dropped to 300 of 1000.
    EXPECT_FLOAT_EQ(trail->sizeDelta.x, 200); // the trailing bar follows over 0.2 s
    f.Seconds(0.25f);
    EXPECT_FLOAT_EQ(trail->sizeDelta.x, 60);
    // 300 + 400 gives 700, so the main bar grows to 0.7 while the trailing one stays at 0.3 of
    // 200, which is 60.
    boss->AddHp(400);
    f.Seconds(0.25f);
    EXPECT_FLOAT_EQ(trail->sizeDelta.x, 60); // a trailing bar only shrinks
    EXPECT_FLOAT_EQ(f.bar->mProgress_BossHP->ProgressValue(), 0.7f);

    // Destroyed, the boss is forgotten and the timer goes on.
    f.engine.destroy(boss->gameObject());
    f.Frames(1);
    EXPECT_FALSE(f.bar->mTargetMonster);
    EXPECT_GT(f.bar->mTimeCurrent, 0);
}

TEST(csStageInfoBase, TheAutomaticTryMarkIsOffOnlyForN) {
    InfoBar f;
    // "N" comes first, so the next value also proves that a mark once switched off is switched on
    // again.
    for (const auto& [value, shown] : {std::pair{"N", false}, std::pair{"", true}, std::pair{"Y", true}}) {
        battletest::Field::SetValue("BossMode_Try_State", value);
        f.bar->RefreshTryAutoState();
        EXPECT_EQ(f.bar->mEnable_AutoTry_CheckObj->activeSelf(), shown) << value;
    }
}

} // namespace
