/*
 * Checks what the review prompt leaves behind: stored player values, opened links and an empty
 * popup stack. Yes stores ReviewPopupState and opens the store page, while no and the back key
 * store TodaySuccess and open nothing. The controller at the end gives the same two answers from a
 * plain scene object and then destroys that object.
 */
#include <gtest/gtest.h>

#include "core/popups/csPopup_Comment.h"
#include "core/popups/csReviewPopupController.h"
#include "tests/core/PopupTestSupport.h"

using namespace popup_test;

TEST(csPopup_Comment, YesMarksTheReviewAndOpensTheStorePage) {
    PopupScene s;
    auto* popup = s.manager->ShowPopup_Comment();
    popup->gameObject()->find("Button_Yes")->getComponent<eng::Button>()->click();
    EXPECT_EQ(s.values["ReviewPopupState"], "Success");
    // Uses count because operator[] would insert the missing key and return an empty string,
    // hiding whether anything was stored.
    EXPECT_EQ(s.values.count("TodaySuccess"), 0u);
    EXPECT_EQ(s.links.opened, (std::vector<std::string>{csPopup_Comment::kStorePageUrl}));
    EXPECT_FALSE(s.manager->IsShowingPopup());
}

TEST(csPopup_Comment, NoAndTheBackKeyPutItOffForToday) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey);
        PopupScene s;
        auto* popup = s.manager->ShowPopup_Comment();
        if (byBackKey) {
            s.Step();
            s.PressBack();
        } else {
            popup->gameObject()->find("Button_No")->getComponent<eng::Button>()->click();
        }
        EXPECT_EQ(s.values["TodaySuccess"], "Y");
        EXPECT_EQ(s.values.count("ReviewPopupState"), 0u);
        EXPECT_TRUE(s.links.opened.empty());
        EXPECT_FALSE(s.manager->IsShowingPopup());
    }
}

TEST(csReviewPopupController, AnswersRemoveTheirOwnObject) {
    PopupScene s;
    auto* yes = s.engine.createObject("Review")->addComponent<csReviewPopupController>();
    yes->ButtonActionYes();
    // Read straight after the answer with no frame run, so the object has to be marked as
    // destroyed at once.
    EXPECT_TRUE(yes->destroyed());
    EXPECT_EQ(s.values["ReviewPopupState"], "Success");
    EXPECT_EQ(s.links.opened.size(), 1u);

    auto* no = s.engine.createObject("Review")->addComponent<csReviewPopupController>();
    no->ButtonActionNo();
    EXPECT_TRUE(no->destroyed());
    EXPECT_EQ(s.values["TodaySuccess"], "Y");
}
