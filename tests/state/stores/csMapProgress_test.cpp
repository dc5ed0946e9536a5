/*
 * Checks that map progress is kept in the player data as prefixed strings and read back as
 * numbers. The tests write or read the raw text through the fixture's two helpers and call the
 * csMapProgress statics in between, so the stored spelling is held as well as the returned value.
 * A prefix changed on both the writing and the reading side would still round-trip through the
 * class, but it fails here.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "state/stores/csMapProgress.h"
#include "tests/state/StoreTestSupport.h"

namespace {

class MapProgressTest : public store_test::StoreTest {
protected:
    static std::string Get(const std::string& key) { return Secure().GetString(key); }
    static void Set(const std::string& key, const std::string& value) { Secure().SetString(key, value); }
};

TEST_F(MapProgressTest, NumbersReadWithoutTheirPrefixAndFallBackWhenEmptyOrUnreadable) {
    struct Case {
        const char* stored;
        int map;
    };
    // The prefix is optional on reading: "Number_3" gives 3 and a bare "4" gives 4. Text with no
    // number left after the prefix gives 1, not 0.
    const std::vector<Case> cases = {{"", 1}, {"Number_3", 3}, {"4", 4}, {"Number_", 1}, {"Number_x", 1}};
    for (const auto& c : cases) {
        Set("MapNumber", c.stored);
        Set("StageNumber", c.stored);
        Set("StorySceneNumber", c.stored);
        EXPECT_EQ(csMapProgress::GetMapNumber(), c.map) << c.stored;
        EXPECT_EQ(csMapProgress::GetStageNumber(), c.map) << c.stored;
        EXPECT_EQ(csMapProgress::GetStorySceneNumber(), c.map) << c.stored;
    }
    Set("AgoMapNumber", "");
    // This index falls back to -1 because 0 is a real index, as the next write shows.
    EXPECT_EQ(csMapProgress::GetAgoMapIndex(), -1);
    csMapProgress::SetAgoMapIndex(0);
    EXPECT_EQ(Get("AgoMapNumber"), "Number_0");
    EXPECT_EQ(csMapProgress::GetAgoMapIndex(), 0);
}

TEST_F(MapProgressTest, LeavingAMapStartsItsCoolDownOnlyWhileTheClockRuns) {
    csMapProgress::LeaveMap(2, 1735000000);
    EXPECT_EQ(Get("AgoMapNumber"), "Number_2");
    EXPECT_EQ(Get("MapState_2"), "Wait");
    EXPECT_EQ(Get("ServerMapWaitTime_2"), "Time_1735000000");

    // An older time is seeded so that a skipped write can be told from a written zero.
    Set("ServerMapWaitTime_3", "Time_5");
    csMapProgress::LeaveMap(3, 0);
    EXPECT_EQ(Get("MapState_3"), "Wait");
    EXPECT_EQ(Get("ServerMapWaitTime_3"), "Time_5");
}

TEST_F(MapProgressTest, AStoryEndMovesFromTheCurrentMapToTheStorysMap) {
    Set("MapNumber", "Number_2");
    Set("StageNumber", "Number_4");
    csMapProgress::MoveToStoryMap(3, 1735000100);
    // The index is the map number less one: leaving map 2 writes index 1, and entering map 3 sets
    // index 2 to "Battle".
    EXPECT_EQ(Get("AgoMapNumber"), "Number_1");
    EXPECT_EQ(Get("MapState_1"), "Wait");
    EXPECT_EQ(Get("ServerMapWaitTime_1"), "Time_1735000100");
    EXPECT_EQ(Get("MapState_2"), "Battle");
    EXPECT_EQ(Get("MapNumber"), "Number_3");
    EXPECT_EQ(Get("StageNumber"), "Number_1");
}

TEST_F(MapProgressTest, FlagsAndCountersKeepTheirStoredForms) {
    EXPECT_FALSE(csMapProgress::IsStoryPlayed(4));
    csMapProgress::SetStoryPlayed(4);
    EXPECT_EQ(Get("StoryState_4"), "Y");
    csMapProgress::SetStorySceneNumber(5);
    EXPECT_EQ(Get("StorySceneNumber"), "Number_5");

    // Any non-empty text is a notice, while the clear flag below needs exactly "Y".
    Set("NoticeField_2", "anything");
    EXPECT_TRUE(csMapProgress::HasNotice(2));
    csMapProgress::ClearNotice(2);
    EXPECT_EQ(Get("NoticeField_2"), "");
    EXPECT_FALSE(csMapProgress::HasNotice(2));

    Set("MapClearState_3", "y");
    EXPECT_FALSE(csMapProgress::IsMapCleared(3));
    Set("MapClearState_3", "Y");
    EXPECT_TRUE(csMapProgress::IsMapCleared(3));

    csMapProgress::AddMapMoveCount();
    EXPECT_EQ(Get("MapMoveCount"), "Count_1");
    csMapProgress::AddMapMoveCount();
    EXPECT_EQ(Get("MapMoveCount"), "Count_2");
}

} // namespace
