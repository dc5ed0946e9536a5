/*
 * Checks the loading caption's timing and the start-up component that opens the intro. The caption
 * runs on engine time: the tests step it in hundredths of a second, read its text and count, and
 * let a listener on the same cover note when it is told to move on. The cycle is eleven ticks of
 * about 0.2 s, hence the 2.2 s in the checks.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/events/csEventReceiver.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Widgets.h"
#include "scenes/csIntroLanguage.h"
#include "scenes/csLoadingController.h"

namespace {

// Notes the engine time of each "MoveMap" message, so tests can check both how many came and when.
struct Owner : csEventReceiver {
    std::vector<double> moves;
    // Overriding one overload hides the others of the base, which the using line below brings
    // back.
    void Listener(const std::string& tag, const csInfoMap*, eng::SceneObject*) override {
        if (tag == "MoveMap") moves.push_back(engine().time().time);
    }
    using csEventReceiver::Listener;
};

class CaptionTest : public ::testing::Test {
protected:
    // The label, listener and story flag are set after the component is added, so this must be
    // finished before the engine takes its first step.
    csLoadingController* MakeCaption(bool story) {
        cover = engine.createObject("Cover");
        owner = cover->addComponent<Owner>();
        auto* label = engine.createObject("Caption", cover)->addComponent<eng::Label>("Loading");
        caption = cover->addComponent<csLoadingController>();
        caption->mLoadingLabel = label;
        caption->mListener = owner;
        caption->mIsStoryScene = story;
        return caption;
    }
    void Run(float seconds) {
        // Adding 0.5 rounds to the nearest frame: 0.65f gives about 65.5, cut to 65, where a
        // product just below 65 would otherwise lose a frame.
        for (int i = 0; i < int(seconds * 100 + 0.5f); ++i)
            engine.step(0.01f);
    }

    eng::Engine engine;
    eng::SceneObject* cover = nullptr;
    Owner* owner = nullptr;
    csLoadingController* caption = nullptr;
};

// Timers re-armed from their own firing lag by up to a frame each, so times are checked loosely.
TEST_F(CaptionTest, TheTextGrowsByDotsAndTellsTheOwnerOnceAfterTwoSeconds) {
    MakeCaption(false);
    std::vector<std::string> texts;
    // Stops at the first message, or after 400 frames (4 s) so that a silent caption fails the
    // checks rather than looping on.
    for (int i = 0; i < 400 && owner->moves.empty(); ++i) {
        const int before = caption->mCurrentCount;
        engine.step(0.01f);
        if (caption->mCurrentCount != before && !caption->mLoadingLabel->text.empty())
            texts.push_back(caption->mLoadingLabel->text);
    }
    // Four texts with the first word and seven with the second make the eleven ticks. The last has
    // no dots and comes with the message.
    EXPECT_EQ(texts, (std::vector<std::string>{"Loading.", "Loading..", "Loading...", "Loading....",
                                               "MOVING.", "MOVING..", "MOVING...", "MOVING....",
                                               "MOVING.....", "MOVING......", "MOVING"}));
    ASSERT_EQ(owner->moves.size(), 1u);
    EXPECT_NEAR(owner->moves[0], 2.2, 0.12);
    // Long enough for two more cycles, so a caption that kept repeating would be caught.
    Run(5);
    EXPECT_EQ(owner->moves.size(), 1u);
    EXPECT_EQ(caption->mLoadingLabel->text, "MOVING");
}

TEST_F(CaptionTest, AStoryCaptionTellsAgainEveryCycle) {
    MakeCaption(true);
    // Three cycles end near 6.6 s and a fourth near 8.8 s, so 7.2 s leaves room for timer lag on
    // both sides.
    Run(7.2f);
    ASSERT_EQ(owner->moves.size(), 3u);
    EXPECT_NEAR(owner->moves[1] - owner->moves[0], 2.2, 0.12);
}

TEST_F(CaptionTest, ShowingTheCoverAgainGoesOnWithTheSameCount) {
    MakeCaption(false);
    Run(0.65f);
    const int count = caption->mCurrentCount;
    // Three ticks are due by 0.6 s, but lag may hold back the third, so two are enough.
    EXPECT_GE(count, 2);
    cover->setActive(false);
    cover->setActive(true);
    EXPECT_EQ(caption->mCurrentCount, count);
    // Still one dot every 0.2 s: the owner hears about 2.2 s after the first showing.
    Run(1.3f);
    EXPECT_TRUE(owner->moves.empty());
    // The first 1.95 s in total fall short of the eleventh tick; 2.45 s are past it. A count
    // started over on showing would not get there yet.
    Run(0.5f);
    EXPECT_EQ(owner->moves.size(), 1u);
}

TEST_F(CaptionTest, ACaptionWithoutOwnerStillCounts) {
    MakeCaption(false);
    caption->mListener = nullptr;
    Run(2.4f);
    EXPECT_EQ(caption->mLoadingLabel->text, "MOVING");
    // The count returns to zero at the end of the cycle even with nobody to tell.
    EXPECT_EQ(caption->mCurrentCount, 0);
}

TEST(csIntroLanguage, SetsTheScreenAndOpensTheIntro) {
    eng::Engine engine;
    int intros = 0;
    engine.registerScene("SceneIntro", [&](eng::Engine&) { ++intros; });
    engine.createObject("Start")->addComponent<csIntroLanguage>();
    engine.step(0.1f);
    EXPECT_EQ(engine.activeScene(), "SceneIntro");
    EXPECT_EQ(intros, 1);
    EXPECT_EQ(engine.device().targetFrameRate, 60);
    EXPECT_EQ(engine.device().orientation, eng::ScreenOrientation::AutoRotation);
}

} // namespace
