/*
 * Drives two dialogs, a yes/no question and a one-button message, through the manager of a
 * PopupScene, and reads the answers that listener lambdas record. Input comes as clicks on buttons
 * found by path, or as the back key. Two of the listeners also ask the manager whether a popup is
 * still showing, which pins the order: the dialog leaves the stack first, then the answer is
 * given. Loops build a new scene on each pass, so no stack carries over.
 */
#include <gtest/gtest.h>

#include "core/popups/csPopup_Choice.h"
#include "core/popups/csPopup_MessageDefault.h"
#include "core/text/LO.h"
#include "tests/core/PopupTestSupport.h"

using namespace popup_test;

namespace {

// Neither lookup is checked, so the path must name an existing child that carries a Button.
eng::Button* ButtonOf(csPopupBase* popup, const char* path) {
    return popup->gameObject()->find(path)->getComponent<eng::Button>();
}

} // namespace

TEST(csPopup_Choice, EachButtonAnswersOnceAfterTheDialogLeftTheStack) {
    for (bool yes : {true, false}) {
        SCOPED_TRACE(yes);
        PopupScene s;
        std::vector<bool> answers;
        // Starts as true, so the check at the end passes only if the listener ran and found the
        // stack empty.
        bool showingAtAnswer = true;
        auto* dialog = s.manager->ShowPopup_Choice(
            [&](bool state) {
                answers.push_back(state);
                showingAtAnswer = s.manager->IsShowingPopup();
            },
            "Break it?", "Break", "Keep");
        EXPECT_EQ(Label(dialog->gameObject(), "Message"), "Break it?");
        EXPECT_EQ(Label(dialog->gameObject(), "Button_Yes/Label"), "Break");
        EXPECT_EQ(Label(dialog->gameObject(), "Button_No/Label"), "Keep");

        auto* button = ButtonOf(dialog, yes ? "Button_Yes" : "Button_No");
        auto* other = ButtonOf(dialog, yes ? "Button_No" : "Button_Yes");
        // Both buttons were looked up before this click, because the two clicks after it must go
        // to buttons of a dialog that has already closed.
        EXPECT_TRUE(button->click());
        other->click(); // the dialog is gone: this answers nothing
        button->click();
        EXPECT_EQ(answers, (std::vector<bool>{yes}));
        EXPECT_FALSE(showingAtAnswer);
    }
}

TEST(csPopup_Choice, EmptyCaptionsKeepTheTemplatesAndTheBackKeyAnswersNo) {
    PopupScene s;
    std::vector<bool> answers;
    auto* dialog =
        s.manager->ShowPopup_Choice([&](bool state) { answers.push_back(state); }, "Quit?", "", "");
    EXPECT_EQ(Label(dialog->gameObject(), "Button_Yes/Label"), LO::String("Text_1_60"));
    EXPECT_EQ(Label(dialog->gameObject(), "Button_No/Label"), LO::String("Text_1_61"));
    // Pins one text to a literal, since the two checks above only compare one lookup with another.
    EXPECT_EQ(LO::String("Text_1_60"), "Yes");

    s.Step();
    s.PressBack();
    EXPECT_EQ(answers, (std::vector<bool>{false}));
    EXPECT_FALSE(s.manager->IsShowingPopup());
}

TEST(csPopup_Choice, APopupOpenedByTheAnswerLandsOnTop) {
    PopupScene s;
    auto* below = s.manager->ShowPopup<csPopupBase>("Popup_A");
    auto* dialog = s.manager->ShowPopup_Choice(
        [&](bool) { s.manager->ShowPopup_MessageDefault("Done.", {}); }, "Go?", "", "");
    ButtonOf(dialog, "Button_Yes")->click();
    // The choice dialog is missing from the list because it left before its listener opened the
    // message. The message therefore lies directly on Popup_A, which stays hidden as it is not on
    // top.
    EXPECT_EQ(s.manager->StackNames(), (std::vector<std::string>{"Popup_A", "Popup_MessageDefault"}));
    EXPECT_FALSE(below->gameObject()->activeSelf());
}

TEST(csPopup_Choice, ADialogWithoutAListenerJustCloses) {
    PopupScene s;
    auto* dialog = s.manager->ShowPopup_Choice({}, "Hm?", "", "");
    ButtonOf(dialog, "Button_Yes")->click();
    EXPECT_FALSE(s.manager->IsShowingPopup());
}

TEST(csPopup_MessageDefault, TheListenerRunsOnceAfterClosingByButtonOrBackKey) {
    for (bool byBackKey : {false, true}) {
        SCOPED_TRACE(byBackKey);
        PopupScene s;
        int calls = 0;
        bool showingAtCall = true;
        auto* message = s.manager->ShowPopup_MessageDefault("Please Update!", [&] {
            ++calls;
            showingAtCall = s.manager->IsShowingPopup();
        });
        EXPECT_EQ(Label(message->gameObject(), "Message"), "Please Update!");
        EXPECT_EQ(Label(message->gameObject(), "Button_OK/Label"), "OK");
        if (byBackKey) {
            s.Step();
            s.PressBack();
        } else {
            auto* ok = ButtonOf(message, "Button_OK");
            ok->click();
            ok->click();
        }
        EXPECT_EQ(calls, 1);
        EXPECT_FALSE(showingAtCall);
    }
}
