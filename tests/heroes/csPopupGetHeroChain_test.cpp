/*
 * Drives the two popups that reveal recruited heroes: the cards that are turned one by one, and
 * the roll that stops on a hero already decided. The card popup counts its face-down cards, and OK
 * replaces Skip when the count reaches zero. Continue compares the price with the wallet and only
 * then closes the popup and runs the listener it was given. The tests press buttons by path or
 * call their handlers directly, then read labels, toasts and the current popup.
 */
#include "heroes/csPopupGetHeroChain.h"

#include <gtest/gtest.h>

#include <set>

#include "core/text/LO.h"
#include "engine/Random.h"
#include "heroes/csHeroRollingController.h"
#include "tests/heroes/HeroScreenTestSupport.h"

namespace {

using Kind = links::CashWallet::CashStateType;

class RevealTest : public hero_test::HeroScreenTest {
protected:
    // The listener stands for the repeated recruit and only counts its calls, so `continued` tells
    // whether Continue went through. The price type decides the currency: Gem, Ticket, or empty
    // for a reveal that cannot be repeated.
    csPopupGetHeroChain* Reveal(std::vector<std::string> heroes, const std::string& priceType = "Gem",
                                int price = 30) {
        csEventListener::ActionListener again;
        again.add([this] { ++continued; });
        popups->ShowPopupGetHeroChain(heroes, priceType, price, again);
        auto* top = popups->mCurrentShowedObject.get();
        return top ? top->getComponent<csPopupGetHeroChain>() : nullptr;
    }
    static bool Shown(const eng::Ref<eng::SceneObject>& object) { return object->activeSelf(); }
    int continued = 0;
};

// Ten of eleven cards are turned and the first is pressed again. If that press counted twice, the
// counter would reach zero and OK would appear with the last card still face down.
TEST_F(RevealTest, ElevenCardsFillBothRowsAndOkWaitsForTheLast) {
    const std::vector<std::string> heroes(11, "Hero_01");
    auto* reveal = Reveal(heroes);
    ASSERT_NE(reveal, nullptr);
    EXPECT_TRUE(Shown(reveal->mBottomHeroListBase));
    EXPECT_EQ(reveal->mUnknownCardCount, 11);
    for (int i = 0; i < 10; ++i)
        reveal->mItemList[i]->ButtonActionSelect();
    // A turned card counts once.
    reveal->mItemList[0]->ButtonActionSelect();
    EXPECT_FALSE(Shown(reveal->mOkButtonBase));
    EXPECT_TRUE(Shown(reveal->mSkipButton));
    ASSERT_TRUE(Press("BottomRow/Card_10/Button_Select"));
    EXPECT_TRUE(Shown(reveal->mOkButtonBase));
    EXPECT_FALSE(Shown(reveal->mSkipButton));
}

// Cards fill the list from the front, so five heroes use items 0 to 4 and item 5 is hidden. Skip
// turns whatever is left and brings the counter to zero, after which OK closes the popup.
TEST_F(RevealTest, FiveCardsHideTheSecondRowAndTheRest) {
    auto* reveal = Reveal({"Hero_01", "Hero_02", "Hero_05", "Hero_09", "Hero_10"});
    EXPECT_FALSE(Shown(reveal->mBottomHeroListBase));
    EXPECT_TRUE(reveal->mItemList[4]->gameObject()->activeSelf());
    EXPECT_FALSE(reveal->mItemList[5]->gameObject()->activeSelf());
    EXPECT_EQ(reveal->mItemList[1]->mNameText->text, LO::String("Hero_Name_02"));
    ASSERT_TRUE(Press("Buttons/Button_Skip"));
    EXPECT_EQ(reveal->mUnknownCardCount, 0);
    ASSERT_TRUE(Press("Buttons/Button_OK"));
    EXPECT_EQ(popups->mCurrentShowedObject.get(), nullptr);
}

// The opening animation follows the hero's grade, with separate states for the two SS kinds that
// carry a badge. The badge is checked before the card is turned because it is set when the popup
// opens.
TEST_F(RevealTest, CardsPlayTheirGradeAndKind) {
    const struct {
        const char* hero;
        const char* state;
        const char* badge;
    } cases[] = {
        {"Hero_01", "Open_C", nullptr},
        {"Hero_12", "Open_S", nullptr},
        {"Hero_41", "Open_SS", nullptr},
        {"Hero_43", "Open_SSL", "Acquisition_Image_1"},
        {"Hero_44", "Open_SSH", "Acquisition_Image_4"},
    };
    for (const auto& c : cases) {
        auto* reveal = Reveal({c.hero});
        auto* card = reveal->mItemList[0].get();
        EXPECT_EQ(card->mHeroGradeBadgeImage->gameObject()->activeSelf(), c.badge != nullptr) << c.hero;
        if (c.badge) {
            EXPECT_EQ(card->mHeroGradeBadgeImage->sprite, c.badge);
        }
        card->ButtonActionSelect();
        // The animator is asked for its state only after a frame has let it take up the new one.
        Frames(1);
        EXPECT_TRUE(card->mAnimator->isInState(c.state)) << c.hero;
        ASSERT_TRUE(Press("Buttons/Button_OK"));
    }
}

// Back is refused while a card is face down; once all are turned it closes the popup as OK does.
TEST_F(RevealTest, BackKeyKeepsFaceDownCards) {
    auto* reveal = Reveal({"Hero_01", "Hero_02"});
    reveal->ButtonActionEscape();
    EXPECT_EQ(Toast(), "Turn every card first.");
    EXPECT_EQ(popups->mCurrentShowedObject.get(), reveal->gameObject());
    reveal->ButtonActionSkip();
    reveal->ButtonActionEscape();
    EXPECT_EQ(popups->mCurrentShowedObject.get(), nullptr);
}

// A refused Continue must leave the popup open and the listener uncalled, so the player loses
// nothing by pressing it.
TEST_F(RevealTest, ContinueChecksThePriceBeforeRepeating) {
    auto* reveal = Reveal({"Hero_01"}, "Ticket", 1);
    EXPECT_EQ(reveal->mPriceTypeImage_Continue->sprite, "Ui_Icon_Contract_Ticket");
    reveal->ButtonActionSkip();
    ASSERT_TRUE(Press("Buttons/Button_Continue"));
    EXPECT_EQ(Toast(), "You have no recruit ticket.");
    EXPECT_EQ(continued, 0);
    EXPECT_EQ(popups->mCurrentShowedObject.get(), reveal->gameObject());

    Wallet().SetItemCount("Ticket_GetRandomHero", BigAmount(1));
    ASSERT_TRUE(Press("Buttons/Button_Continue"));
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(popups->mCurrentShowedObject.get(), nullptr);

    // One gem below the price checks the exact limit of the comparison.
    SetCash(Kind::CashStateType_GEM, 299);
    reveal = Reveal({"Hero_01"}, "Gem", 300);
    EXPECT_EQ(reveal->mPriceText_Continue->text, "300");
    reveal->ButtonActionContinue();
    EXPECT_EQ(Toast(), "Not enough gems.");
    EXPECT_EQ(continued, 1);
}

// An empty price type hides the button, and a direct call of its handler does nothing either.
TEST_F(RevealTest, AnExchangeRevealHasNoContinue) {
    auto* reveal = Reveal({"Hero_43"}, "", 0);
    EXPECT_FALSE(Shown(reveal->mContinueButtonBase));
    reveal->ButtonActionSkip();
    reveal->ButtonActionContinue();
    EXPECT_EQ(continued, 0);
}

// The range has three heroes and the roll eight labels. Labels 0 to 2 and 3 to 5 must each hold
// three different names, so every hero passes by before one comes up again.
TEST_F(RevealTest, RollShowsEveryHeroOfTheRangeBeforeAnyRepeatsAndEndsOnTheGivenOne) {
    csStringMaps range;
    for (const char* key : {"Hero_12", "Hero_30", "Hero_41"})
        range.push_back(Raradivav::JSON::StringMap{{"Key", key}});
    popups->ShowPopup_RandomHero("Hero_41", range, true);
    auto* roll = popups->mCurrentShowedObject->getComponent<csHeroRollingController>();
    ASSERT_NE(roll, nullptr);
    ASSERT_EQ(roll->mClassNameList.size(), 8u);
    for (int start : {0, 3}) {
        std::set<std::string> names;
        for (int i = start; i < start + 3; ++i)
            names.insert(roll->mClassNameList[i]->text);
        EXPECT_EQ(names.size(), 3u) << start;
    }
    // Back does nothing while rolling.
    roll->ButtonActionEscape();
    // This press also proves that the back key was ignored: had the roll closed, there would be no
    // button under the top popup to find.
    ASSERT_TRUE(Press("Rolling/Button_Roll"));
    // Enough frames for the roll to run out and the result to replace it.
    Frames(150);
    EXPECT_TRUE(roll->mGetHeroObj->activeSelf());
    EXPECT_EQ(roll->mGetHeroClassLabel->text, "SS");
    EXPECT_EQ(roll->mGetHeroNameLabel->text, "You got " + LO::String("Hero_Name_41") + "!");
    ASSERT_TRUE(Press("Result/Button_Close"));
    EXPECT_EQ(Toast(), "The hero was sent to your mailbox.");
    EXPECT_EQ(popups->mCurrentShowedObject.get(), nullptr);
}

} // namespace
