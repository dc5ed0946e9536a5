/*
 * Drives the music and effect calls of csBGMManager and judges them by the audio log of an
 * eng::Engine built at the start of each test. The calls are static and receive no engine, so one
 * has to exist before the first of them. In that log played() lists starts in order, playing()
 * holds what still sounds, and calls() mixes starts with stops.
 */
#include <gtest/gtest.h>

#include "core/assets/csBGMManager.h"
#include "engine/Audio.h"
#include "engine/Engine.h"

using Played = std::vector<std::string>;

TEST(csBGMManager, PlayingTrackIsNotRestarted) {
    eng::Engine e;
    csBGMManager::PlayBGM("Main");
    csBGMManager::PlayBGM("Main");
    EXPECT_EQ(e.audio().played(), Played{"Main"});
    EXPECT_TRUE(e.audio().isPlaying("Main"));
    EXPECT_EQ(csBGMManager::GetCurrentBgmKey(), "Main");
}

TEST(csBGMManager, EndedTrackStartsAgain) {
    eng::Engine e;
    csBGMManager::PlayBGM("Main");
    // The track ends by itself here, so a repeated key may be skipped only while its track still
    // sounds.
    e.audio().finish("Main");
    csBGMManager::PlayBGM("Main");
    EXPECT_EQ(e.audio().played(), (Played{"Main", "Main"}));
    EXPECT_TRUE(e.audio().isPlaying("Main"));
}

TEST(csBGMManager, SwitchingStopsTheOldTrack) {
    eng::Engine e;
    csBGMManager::PlayBGM("Intro");
    csBGMManager::PlayBGM("Main");
    EXPECT_EQ(e.audio().playing(), Played{"Main"});
    const auto& calls = e.audio().calls();
    // The log should read play Intro, stop Intro, play Main. The size is asserted because the
    // indexing below would run past a shorter log.
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_EQ(calls[1].kind, eng::AudioCall::Kind::Stop);
    EXPECT_EQ(calls[1].key, "Intro");
    EXPECT_EQ(calls[2].category, "BGM");
}

TEST(csBGMManager, PausedMusicIsRememberedAndResumed) {
    eng::Engine e;
    csBGMManager::PlayBGM("Main");
    csBGMManager::PauseTimer(3);
    EXPECT_FALSE(e.audio().isPlaying("Main"));
    // Dropping the earlier start of Main lets the empty played() below prove that a request during
    // a pause changes the key but starts nothing.
    e.audio().clearCalls();
    csBGMManager::PlayBGM("Intro");
    EXPECT_TRUE(e.audio().played().empty());
    EXPECT_EQ(csBGMManager::GetCurrentBgmKey(), "Intro");
    csBGMManager::ResumePlay();
    EXPECT_EQ(e.audio().playing(), Played{"Intro"});
}

TEST(csBGMManager, ForcedStopLeavesNothingToResume) {
    eng::Engine e;
    csBGMManager::PlayBGM("Main");
    csBGMManager::CompusionStopBGM();
    EXPECT_TRUE(e.audio().playing().empty());
    EXPECT_EQ(csBGMManager::GetCurrentBgmKey(), "");
    e.audio().clearCalls();
    csBGMManager::ResumePlay();
    EXPECT_TRUE(e.audio().calls().empty());
}

TEST(csBGMManager, EffectsIgnoreTheMusicState) {
    eng::Engine e;
    // Music is paused first to show that the pause does not hold back effects.
    csBGMManager::PauseTimer(0);
    csBGMManager::PlayEffect("Sound_0_01_button1");
    EXPECT_TRUE(e.audio().isPlaying("Sound_0_01_button1"));
    EXPECT_EQ(e.audio().calls().back().category, "Sound");
    csBGMManager::StopEffect("Sound_0_01_button1");
    EXPECT_FALSE(e.audio().isPlaying("Sound_0_01_button1"));
}

TEST(csBGMManager, StateBelongsToTheRun) {
    {
        // The inner scope destroys this engine before the next one is built, leaving a key and a
        // pause that must not carry over.
        eng::Engine e;
        csBGMManager::PlayBGM("Main");
        csBGMManager::PauseTimer(0);
    }
    eng::Engine next;
    EXPECT_EQ(csBGMManager::GetCurrentBgmKey(), "");
    EXPECT_TRUE(csBGMManager::IsEnabled());
}
