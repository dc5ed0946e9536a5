/*
 * Checks the reward table by itself, built on a bare object without a scene or server. Showing a
 * kind fills the gem and box columns from the loaded tables, and the tab handlers refill them for
 * another kind. The tables therefore have to be loaded before the panel is built and asked to show
 * anything.
 */
#include "scenes/csRankRewardInfoPopup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "tests/state/MemoryPlayer.h"

namespace {

class RankRewardInfoTest : public ::testing::Test {
protected:
    void SetUp() override {
        memory_player::TablesAndEmptyPlayer(engine);
        panel = csRankRewardInfoPopup::Build(engine, engine.createObject("Popup_Rank"));
        // One row more than the brackets, as a longer table would have.
        auto* extra = engine.createObject("Row_8", panel->gameObject());
        // The text "old" makes a skipped row visible: the ninth label must end up blank, not
        // merely untouched.
        panel->mGemLabels.push_back(extra->addComponent<eng::Label>("old"));
        panel->mBoxLabels.push_back(extra->addComponent<eng::Label>("old"));
    }
    std::vector<std::string> Column(const std::vector<eng::Ref<eng::Label>>& labels) {
        std::vector<std::string> texts;
        for (const auto& label : labels)
            texts.push_back(label->text);
        return texts;
    }

    eng::Engine engine;
    csRankRewardInfoPopup* panel = nullptr;
};

TEST_F(RankRewardInfoTest, EachBracketShowsItsKindsRewardAndTheTabsSwitchKinds) {
    panel->gameObject()->setActive(true);
    panel->ShowRewardInfo("M");
    EXPECT_EQ(Column(panel->mGemLabels),
              (std::vector<std::string>{"3000", "2000", "1500", "1200", "1000", "700", "500", "300", ""}));
    EXPECT_EQ(panel->mBoxLabels.front()->text, "5");
    EXPECT_TRUE(panel->mDevilTabOn->activeSelf());
    EXPECT_FALSE(panel->mHeavenTabOn->activeSelf());
    // The temporary-season note follows the option.
    EXPECT_FALSE(panel->mTempRankObj->activeSelf());

    // The top reward falling from 3000 to 1000 shows that the column was refilled, not just the
    // marks switched.
    panel->ButtonActionTapHeavenOn();
    EXPECT_EQ(panel->mKind, "C");
    EXPECT_EQ(panel->mGemLabels.front()->text, "1000");
    EXPECT_FALSE(panel->mDevilTabOn->activeSelf());
    EXPECT_TRUE(panel->mHeavenTabOn->activeSelf());
    // The arena leaves the marks as they were.
    panel->ButtonActionTapPvp();
    EXPECT_EQ(panel->mKind, "P");
    EXPECT_TRUE(panel->mHeavenTabOn->activeSelf());

    panel->ButtonActionClose();
    EXPECT_FALSE(panel->gameObject()->activeSelf());
}

} // namespace
