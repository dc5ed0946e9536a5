/*
 * Drives the event popups through their stored progress: the valentine card, the riddle notice,
 * the hero packages and the share prompt. The first two are put together by hand from template
 * parts, then started with ShowPopup, which needs those parts to be in place. The others are
 * opened by the popup manager and read after Frames(). What a popup shows or allows follows from
 * stored values, so a test changes a value and then opens, refreshes or presses.
 */
#include "social/csEventPopups.h"

#include <gtest/gtest.h>

#include "core/popups/csTemplateParts.h"
#include "core/text/LO.h"
#include "engine/Platform.h"
#include "engine/PlatformStore.h"
#include "tests/social/SocialTestSupport.h"

namespace {

using social_test::SocialTest;

class EventPopupsTest : public SocialTest {
protected:
    /// A card with five checks, shown on a popup object of its own.
    csPopup_Event_VALENTINE* Card() {
        auto* object = popups->CreatePopupDefault("Popup_Attendance");
        auto* card = object->addComponent<csPopup_Event_VALENTINE>();
        // Sprite and clear object number i belong to the same check. Lit() walks both lists with
        // one index, so they must be equally long.
        for (int i = 0; i < 5; ++i) {
            card->mCheckSprite.emplace_back(
                csTemplateParts::Image(*engine, object, "Check_" + std::to_string(i)));
            card->mClearObj.emplace_back(
                csTemplateParts::Hidden(*engine, object, "Clear_" + std::to_string(i)));
        }
        card->mCountLabel = csTemplateParts::Label(*engine, object, "Count");
        return card;
    }
    // A check counts only when its sprite is switched on and its clear object is active, so a
    // half-lit one adds nothing.
    static int Lit(const csPopup_Event_VALENTINE& card) {
        int lit = 0;
        for (std::size_t i = 0; i < card.mCheckSprite.size(); ++i)
            lit += card.mCheckSprite[i]->sprite == "Ui_check_On" && card.mClearObj[i]->activeSelf();
        return lit;
    }
};

TEST_F(EventPopupsTest, TheValentineCardLightsOneCheckPerFifthAndNoMoreThanFive) {
    // Empty progress counts as zero. 162 / 27 would be six checks, but the card has five.
    const std::pair<const char*, int> cases[] = {{"", 0},         {"Count_26", 0},  {"Count_27", 1},
                                                 {"Count_54", 2}, {"Count_135", 5}, {"Count_162", 5}};
    for (const auto& [stored, lit] : cases) {
        SCOPED_TRACE(stored);
        SetValue("ValentineCount", stored);
        auto* card = Card();
        card->ShowPopup(popups);
        EXPECT_EQ(Lit(*card), lit);
        popups->ClearPopup();
        Frames();
    }
}

TEST_F(EventPopupsTest, TheValentinePurchaseAsksOnlyWithGemsAndProgressLeft) {
    SetValue("ValentineCount", "Count_10");
    auto* card = Card();
    card->ShowPopup(popups);
    // No gems have been put in the wallet yet, so the press ends in a toast.
    card->ButtonActionBuyItem();
    EXPECT_EQ(Toast(), LO::UILabelString("Text_1_127"));
    Wallet().SetItemCount_Cash(links::CashWallet::CashStateType_GEM, BigAmount(10));
    // 135 is 5 x 27, a full card, so the stack still holds just the card. At 134 one point is left
    // and a second popup opens. The card is not shown again in between, so each press reads the
    // stored count anew.
    SetValue("ValentineCount", "Count_135");
    card->ButtonActionBuyItem();
    EXPECT_EQ(popups->StackNames().size(), 1u);
    SetValue("ValentineCount", "Count_134");
    card->ButtonActionBuyItem();
    EXPECT_EQ(popups->StackNames().size(), 2u);
}

TEST_F(EventPopupsTest, TheRiddleNoticeCountsTodaysFreeOpenings) {
    // A value never stored means three openings, while a stored zero means none. Naming the first
    // pair's type lets the compiler deduce the list.
    for (const auto& [stored, shown] : {std::pair<const char*, const char*>{"", "3"}, {"Count_0", "0"}}) {
        SetValue("RiddleBoxNoTimeCount", stored);
        auto* object = popups->CreatePopupDefault("Popup_Attendance");
        auto* notice = object->addComponent<csPopup_Event_BOX>();
        notice->mCountLabel = csTemplateParts::Label(*engine, object, "Count");
        notice->ShowPopup(popups);
        std::string expected = LO::UILabelString("Text_1_696");
        // The placeholder "[VALUE]" is seven characters long, hence the 7.
        expected.replace(expected.find("[VALUE]"), 7, shown);
        EXPECT_EQ(notice->mCountLabel->text, expected);
        popups->ClearPopup();
        Frames();
    }
}

TEST_F(EventPopupsTest, BoughtHeroPackagesShowTheirSoldCovers) {
    SetValue("vozuvored_package_normalhero_20191120_key", "Y");
    popups->ShowPopup_Event_1120();
    Frames();
    EXPECT_FALSE(Shown("Limited/Sold"));
    EXPECT_TRUE(Shown("Normal/Sold"));
    SetValue("vozuvored_package_limitedhero_20191120_key", "Y");
    // The name passed in is no package, yet the new cover appears: the refresh goes by the stored
    // flags.
    Top()->getComponent<csPopup_Event_1120>()->RefreshOnPurchase("any");
    EXPECT_TRUE(Shown("Limited/Sold"));
    ASSERT_TRUE(Press("Limited/Button_Buy"));
    // The store gets the product name without the date and "_key" that the stored flag carries.
    EXPECT_EQ(engine->platform().store().purchases().back(), "vozuvored_package_limitedhero");
}

TEST_F(EventPopupsTest, TheSharePromptAnswersOnceTrueWhenSharedAndFalseWhenClosed) {
    for (const bool share : {true, false}) {
        // Collecting the answers in a list shows how often the prompt replied as well as what it
        // said.
        std::vector<bool> answers;
        popups->ShowPopup_Event_Sharing([&answers](bool yes) { answers.push_back(yes); });
        Frames();
        EXPECT_TRUE(Shown("Button_Facebook"));
        EXPECT_FALSE(Shown("Button_Twitter"));
        auto* prompt = Top()->getComponent<csPopup_Event_Sharing>();
        share ? prompt->ButtonAction_Share() : prompt->ButtonActionClose();
        // A further close after the answer must not call back again.
        prompt->ButtonActionClose();
        Frames();
        EXPECT_EQ(answers, std::vector<bool>{share});
        EXPECT_TRUE(popups->StackNames().empty());
    }
}

} // namespace
