/*
 * Drives the engine's audio recorder through its public calls and reads back what plays, what was
 * called and the volume of each category. What plays and what was called are two separate states:
 * a key can go on playing after its call has left the record. Apart from the test of two engines,
 * each test works on an Audio of its own, so no order between tests matters.
 */
#include <gtest/gtest.h>

#include "engine/Audio.h"
#include "engine/Engine.h"

using namespace eng;

TEST(Audio, PlayStopAndIsPlayingByKey) {
    Audio a;
    a.playMusic("Main");
    a.playSound("Sound_0_01_button1");
    EXPECT_TRUE(a.isPlaying("Main"));
    EXPECT_TRUE(a.isPlaying("Sound_0_01_button1"));
    EXPECT_FALSE(a.isPlaying("Intro"));
    a.stop("Main");
    EXPECT_FALSE(a.isPlaying("Main"));
    a.finish("Sound_0_01_button1"); // a one-shot that ended by itself
    EXPECT_FALSE(a.isPlaying("Sound_0_01_button1"));
    a.stop("Intro"); // stopping what does not play is harmless, and still recorded
    // Two plays and two stops make four; finish() ends the sound without adding a call.
    EXPECT_EQ(a.calls().size(), 4u);
}

TEST(Audio, StopAllByCategory) {
    Audio a;
    a.playMusic("Main");
    a.playSound("Peer_Get_High");
    a.play("Ambience", "Loop");
    a.stopAll(Audio::kSound);
    // "Main" was started first yet comes second, so the list is not in start order.
    EXPECT_EQ(a.playing(), (std::vector<std::string>{"Ambience", "Main"}));
    a.stopAll();
    EXPECT_TRUE(a.playing().empty());
}

TEST(Audio, EveryCallIsRecordedWithItsArguments) {
    Audio a;
    a.setVolume(Audio::kMusic, 0);
    a.playSound("Sound_0_02_boxopen", 0.5f, 1.25f);
    a.playMusic("Intro");
    a.stop("Intro");
    a.stopAll(Audio::kMusic);
    using K = AudioCall::Kind;
    // The plain playMusic() is recorded with its defaults, 1 and 0. A Stop carries a key but no
    // category, a StopAll the reverse.
    EXPECT_EQ(a.calls(), (std::vector<AudioCall>{{K::SetVolume, "", "BGM", 0, 0},
                                                 {K::Play, "Sound_0_02_boxopen", "Sound", 0.5f, 1.25f},
                                                 {K::Play, "Intro", "BGM", 1, 0},
                                                 {K::Stop, "Intro", "", 1, 0},
                                                 {K::StopAll, "", "BGM", 1, 0}}));
    EXPECT_EQ(a.played(), (std::vector<std::string>{"Sound_0_02_boxopen", "Intro"}));
    a.clearCalls();
    EXPECT_TRUE(a.calls().empty());
}

TEST(Audio, VolumePerCategoryDefaultsToFullAndIsClamped) {
    Audio a;
    EXPECT_EQ(a.volume(Audio::kMusic), 1.0f);
    a.setVolume(Audio::kMusic, 0);
    // Out-of-range levels are pulled to the nearest end: 3 becomes 1, and -1 below becomes 0.
    a.setVolume(Audio::kSound, 3);
    EXPECT_EQ(a.volume(Audio::kMusic), 0.0f);
    EXPECT_EQ(a.volume(Audio::kSound), 1.0f);
    a.setVolume(Audio::kSound, -1);
    EXPECT_EQ(a.volume(Audio::kSound), 0.0f);
}

TEST(Audio, EachEngineHasItsOwnRecorder) {
    Engine a;
    a.audio().playMusic("Main");
    a.audio().setVolume(Audio::kSound, 0);
    Engine b;
    EXPECT_FALSE(b.audio().isPlaying("Main"));
    EXPECT_EQ(b.audio().volume(Audio::kSound), 1.0f);
    EXPECT_TRUE(b.audio().calls().empty());
}

TEST(Audio, TheRecordKeepsTheLatestCallsWithinItsBound) {
    Audio a;
    constexpr std::size_t kBound = Audio::kRecordedCalls;
    for (std::size_t i = 0; i < 3 * kBound + 5; ++i)
        a.playSound("s" + std::to_string(i));
    ASSERT_GE(a.calls().size(), kBound);
    // The record may grow past the bound, up to twice it, before old calls go.
    EXPECT_LE(a.calls().size(), 2 * kBound);
    const auto played = a.played();
    // The last key is 3 * kBound + 4, as counting starts at 0. The size check above keeps the
    // index from wrapping below zero.
    for (std::size_t k = 0; k < kBound; ++k) // the latest, in call order
        ASSERT_EQ(played[played.size() - 1 - k], "s" + std::to_string(3 * kBound + 4 - k));
    EXPECT_TRUE(a.isPlaying("s0")); // what plays is kept apart from the record
}
