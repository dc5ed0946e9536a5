/*
 * Plays the two kinds of story scene in engine time and reads what the player would see. The plain
 * story types its lines letter by letter into a left or right box and then moves the stored map on
 * and loads the battle; the animated one alternates blocks of speech with parts of an animation
 * and ends in the town. StorySceneNumber picks the story and must be stored before the scene
 * opens. Timing matters throughout: the tests step the engine in small slices and compare text,
 * stored values and the active scene between them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "scenes/csAnimationStorySceneController.h"
#include "scenes/csStoryScene.h"
#include "scenes/csStorySceneController.h"
#include "tests/scenes/WorldMapTestSupport.h"

namespace {

class StorySceneTest : public world_test::SceneTest {
protected:
    csStorySceneController* OpenStory(int number) {
        SetValue("StorySceneNumber", "Number_" + std::to_string(number));
        // Cleared before the scene opens, so that Played finds just the sounds of this story.
        engine.audio().clearCalls();
        Open("SceneStory");
        return csStorySceneController::GetInstance();
    }
    bool Played(const std::string& key) {
        const auto played = engine.audio().played();
        return std::find(played.begin(), played.end(), key) != played.end();
    }
    /// Runs until the story's last line has been typed out and the battle is loading.
    void RunToTheEnd(float seconds = 30) {
        // Stops after the given seconds even if the battle never comes, and reports nothing
        // itself; the caller's check of the active scene tells the two endings apart.
        for (float t = 0; t < seconds && engine.activeScene() != "SceneBattle"; t += 0.1f)
            engine.run(0.1f);
    }
};

TEST_F(StorySceneTest, AReturningPlayersStoryTypesItsLinesAndMovesOnToTheStorysMap) {
    SetClock(1735000000);
    SetValue("MapNumber", "Number_2");
    // The doubled backslash puts the six characters of a written-out escape into the saved name.
    // The scene must show them as one letter, which is the two bytes c3 a9 in UTF-8.
    SetValue("UserNickName", "Ann\\u00e9");
    auto* story = OpenStory(3);
    ASSERT_NE(story, nullptr);
    EXPECT_FALSE(Shown("Canvas_UI/StartAnimation"));
    EXPECT_TRUE(Played("Story_Upsurge"));
    EXPECT_EQ(Text("Canvas_UI/ActName"), "Act 3. The Cave");
    EXPECT_EQ(Text("Canvas_UI/Left/Name"), "Ann\xc3\xa9");
    EXPECT_EQ(Text("Canvas_UI/Right/Name"), "Captain");
    EXPECT_EQ(story->mMentContainer.size(), 2u);

    engine.run(0.55f); // the cover lifts, then the first letter
    EXPECT_TRUE(Shown("Canvas_UI/Right/TalkBox"));
    const std::string line = "The cave breathes. Do you hear it?";
    // How many letters 0.55 s brings is left open: the text must merely be a beginning of the
    // line, and the next count is taken relative to it.
    const std::string first = Text("Canvas_UI/Right/TalkBox/Talk");
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(line.compare(0, first.size(), first), 0);
    // Three letters take 0.15 s; the extra 0.01 s keeps rounding from leaving the third one out
    // without being long enough for a fourth.
    engine.run(0.05f * 3 + 0.01f); // a letter every 0.05 s
    EXPECT_EQ(Text("Canvas_UI/Right/TalkBox/Talk"), line.substr(0, first.size() + 3));
    // The line has 34 characters, so this is 1.7 s, enough to type it from the start; the full
    // text then has to stay in the box for a while.
    engine.run(0.05f * float(line.size()));
    EXPECT_EQ(Text("Canvas_UI/Right/TalkBox/Talk"), line);
    // The map moves on at the end of the story and not at its start, so it is still 2 here and 3
    // after RunToTheEnd.
    EXPECT_EQ(Value("MapNumber"), "Number_2");

    // Waits at most 100 steps of 0.05 s, or 5 s, so a line that never comes fails the check below
    // instead of hanging the test.
    for (int i = 0; i < 100 && Text("Canvas_UI/Left/TalkBox/Talk") != "Torches up. Stay close."; ++i)
        engine.run(0.05f);
    EXPECT_EQ(Text("Canvas_UI/Left/TalkBox/Talk"), "Torches up. Stay close.");
    RunToTheEnd();
    // These keys count maps from zero while MapNumber counts from one. Leaving map 2 therefore
    // writes index 1, which waits from the clock time set above, and entering map 3 writes index 2
    // as the one in battle.
    EXPECT_EQ(Value("AgoMapNumber"), "Number_1");
    EXPECT_EQ(Value("MapState_1"), "Wait");
    EXPECT_EQ(Value("ServerMapWaitTime_1"), "Time_1735000000");
    EXPECT_EQ(Value("MapState_2"), "Battle");
    EXPECT_EQ(Value("MapNumber"), "Number_3");
    EXPECT_EQ(Value("StageNumber"), "Number_1");
    // The battle that opens plays the cave, not the field left behind.
    EXPECT_EQ(Value("recent_normal_play_stage"), "Map_03_01");
    EXPECT_EQ(engine.activeScene(), "SceneBattle");
}

TEST_F(StorySceneTest, ANewPlayerSeesTheComicFirstAndTheFirstStoryKeepsTheMap) {
    // The empty value is what makes this player a new one, for whom the comic runs before the
    // first line.
    SetValue("TutorialSate", "");
    SetValue("MapNumber", "Number_1");
    auto* story = OpenStory(1);
    EXPECT_TRUE(Shown("Canvas_UI/StartAnimation"));
    EXPECT_TRUE(Played("Cartoon"));
    engine.run(2.5f);
    EXPECT_EQ(Text("Canvas_UI/Right/TalkBox/Talk"), ""); // nothing before the comic ends
    // Together with the 2.5 s before, 3.7 s have passed: the comic has gone and typing has begun.
    engine.run(1.2f);
    EXPECT_FALSE(Shown("Canvas_UI/StartAnimation"));
    EXPECT_NE(Text("Canvas_UI/Right/TalkBox/Talk"), "");
    RunToTheEnd();
    (void)story;
    EXPECT_EQ(Value("MapNumber"), "Number_1");
    // Story 1 belongs to map 1, where the player already is, so no map is left behind and none is
    // put into waiting.
    EXPECT_EQ(Value("AgoMapNumber"), "");
    EXPECT_EQ(engine.activeScene(), "SceneBattle");
}

TEST_F(StorySceneTest, SidesSwapTheirBoxesAndARepeatedSideOnlyShowsAgain) {
    auto* story = OpenStory(2); // Right, Left, Left
    engine.run(0.55f);
    ASSERT_EQ(story->mCurrentDirection, "Right");
    auto* right = story->mRightTalkBox.get();
    auto* left = story->mLeftTalkBox.get();
    EXPECT_TRUE(Shown("Canvas_UI/Right/TalkBox/Arrow"));
    // The line index and the speaking side are waited for one after the other, since they need not
    // change in the same step.
    while (story->mMentListIndex < 1)
        engine.run(0.05f);
    while (story->mCurrentDirection != "Left")
        engine.run(0.05f);
    engine.run(0.05f);
    EXPECT_TRUE(left->gameObject()->activeSelf());
    EXPECT_TRUE(right->isInState("Hide"));
    EXPECT_TRUE(Shown("Canvas_UI/Left/TalkBox/Arrow"));
    EXPECT_FALSE(Shown("Canvas_UI/Right/TalkBox/Arrow"));
    // The second left line empties the left box and types again in it.
    while (story->mMentListIndex < 2)
        engine.run(0.05f);
    // A new line on the same side begins after a pause of about one second, so 1.02 s catches it
    // with exactly one letter typed.
    engine.run(1.02f);
    EXPECT_EQ(Text("Canvas_UI/Left/TalkBox/Talk").size(), 1u);
    EXPECT_TRUE(right->isInState("Hide"));
    // Since the left side goes on speaking, its box must not play the hiding that the right box
    // went through when the side changed.
    EXPECT_FALSE(left->isInState("Hide"));
}

TEST_F(StorySceneTest, ABackslashNInALineBreaksItAndCharactersAreTypedWhole) {
    // The story text holds a backslash and an n as two characters; LineText has to return a real
    // line break in their place.
    EXPECT_EQ(csStorySceneController::LineText("Story_Ment_1_3"),
              "They are few, and the road is long.\nBut the village trusts you.");
    const std::string text = "a\xc3\xa9z";
    EXPECT_EQ(csStoryScene::CharacterLength(text, 0), 1u);
    // Lengths are in bytes: the accented letter at offset 1 takes two, so typing never shows half
    // of it. A byte that cannot begin a UTF-8 character counts as one, so typing still moves
    // forward.
    EXPECT_EQ(csStoryScene::CharacterLength(text, 1), 2u);
    EXPECT_EQ(csStoryScene::CharacterLength("\xff", 0), 1u);
}

TEST_F(StorySceneTest, TheBattleLoadsOnceWhateverTheCaptionRepeats) {
    auto* story = OpenStory(2);
    story->Listener("MoveMap");
    EXPECT_TRUE(story->mIsLoad);
    // By now mIsLoad is set, so the repeated caption meets a load that is already under way.
    story->Listener("MoveMap");
    engine.run(0.1f);
    EXPECT_EQ(engine.activeScene(), "SceneBattle");
}

// ---- The animated story ----

class AnimatedStoryTest : public world_test::SceneTest {
protected:
    csAnimationStoryController* OpenAnimated(const std::string& number) {
        SetValue("StorySceneNumber", "Number_" + number);
        Open("SceneStory_Animation");
        auto* root = csAnimationStorySceneController::GetInstance();
        return root ? root->mStoryController.get() : nullptr;
    }
    std::string Bubble(const char* speaker) {
        return Text(std::string("Canvas_UI/") + speaker + "/Bubble/Talk");
    }
};

TEST_F(AnimatedStoryTest, BlocksAndStagedPartsAlternateUntilTheTownLoads) {
    // Set to show at the end that an animated story leaves the map number as it was.
    SetValue("MapNumber", "Number_8");
    auto* machine = OpenAnimated("9");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->mCurrentEventKey, "Start_Story_9");
    // The key changes as soon as the start part is over, so after 0.6 s the first block of speech
    // is running.
    engine.run(0.6f);
    EXPECT_EQ(machine->mCurrentEventKey, "Ment_Story_9_1");
    EXPECT_EQ(Text("Canvas_UI/ActName"), "Above Heaven");
    EXPECT_NE(Bubble("Speaker_Left"), "");

    // Both lists record changes, not steps: a value equal to the last one noted is skipped. Steps
    // of 0.05 s are short enough to see each stage, and 600 of them limit the story to 30 s.
    std::vector<std::string> keys{machine->mCurrentEventKey};
    std::vector<std::string> parts;
    bool otherSpoke = false;
    for (int i = 0; i < 600 && engine.activeScene() == "SceneStory_Animation"; ++i) {
        engine.run(0.05f);
        // Looked up again in each step, because loading the town takes the old scene and its
        // controller away.
        auto* root = csAnimationStorySceneController::GetInstance();
        if (!root) break;
        const std::string& key = root->mStoryController->mCurrentEventKey;
        if (key != keys.back()) keys.push_back(key);
        const std::string& part = root->mStoryController->mStoryAnimator->currentState();
        // The "Idle" state between parts is left out, so the list shows the order of the staged
        // parts alone.
        if (part != "Idle" && (parts.empty() || parts.back() != part)) parts.push_back(part);
        if (!Bubble("Speaker_Other").empty()) otherSpoke = true;
    }
    // Each part's tag starts the next block at once, which sets the key that follows it.
    EXPECT_EQ(keys, (std::vector<std::string>{"Ment_Story_9_1", "Ment_Story_9_2", "Ment_Story_9_3", "End"}));
    EXPECT_EQ(parts, (std::vector<std::string>{"Heaven_Clear_Story_1", "Heaven_Clear_Story_2",
                                               "Heaven_Clear_Story_3"}));
    EXPECT_TRUE(otherSpoke); // a side neither "Left" nor "Right" is the third speaker's
    EXPECT_EQ(engine.activeScene(), "SceneHouse");
    EXPECT_EQ(Value("MapNumber"), "Number_8");
}

TEST_F(AnimatedStoryTest, ASpeakersBubbleStaysForItsOwnNextLine) {
    auto* machine = OpenAnimated("9");
    auto* right = machine->mCharacterList[1].get();
    bool stayed = false;
    // The callback's answer decides what happens to the bubble after the line: false keeps it up
    // with its arrow for the same speaker's next line, true hides both.
    right->ShowMent("Story_Ment_9_4_1", [] { return false; });
    engine.run(2.5f);
    stayed = right->mArrow->activeSelf() && !right->mMessageAnimator->isInState("Hide");
    EXPECT_TRUE(stayed);
    right->ShowMent("Story_Ment_9_4_2", [] { return true; });
    // Checked without running the engine: ShowMent itself replaces the old line with the first
    // letter of the new one.
    EXPECT_EQ(right->mMessageText->text.size(), 1u); // restarted
    engine.run(2.5f);
    EXPECT_FALSE(right->mArrow->activeSelf());
    EXPECT_TRUE(right->mMessageAnimator->isInState("Hide"));
}

TEST_F(AnimatedStoryTest, AnyOtherStoryNumberStartsNoBlock) {
    auto* machine = OpenAnimated("4");
    ASSERT_NE(machine, nullptr);
    engine.run(3.0f);
    // With no block chosen the key and the line list stay empty, and after 3 s nothing has moved
    // the scene on.
    EXPECT_EQ(machine->mCurrentEventKey, "");
    EXPECT_TRUE(machine->mMentContainer.empty());
    EXPECT_EQ(engine.activeScene(), "SceneStory_Animation");
}

} // namespace
