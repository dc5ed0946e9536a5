/*
 * Drives the popup manager through its stack rules, the back key, quitting, toasts and tagged
 * messages. Popups are kept in opening order with only the top one active, and closing the top
 * wakes the one below. With nothing open, the back key may ask to quit; a yes starts an upload,
 * and the game ends when its callback is called. The test scene keeps those callbacks and counts
 * what is released, so the tests choose when an answer comes.
 */
#include <gtest/gtest.h>

#include "core/popups/csCheckEventPopup.h"
#include "core/popups/csPopup_Choice.h"
#include "core/popups/csPopup_Indicator.h"
#include "core/popups/csToastMessage.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "tests/core/PopupTestSupport.h"

using namespace popup_test;
using Strings = std::vector<std::string>;

namespace {

// The result is used unchecked, so the name must belong to a registered template that has a popup
// component.
eng::SceneObject* Open(PopupScene& s, const char* name) {
    return s.manager->ShowPopup<csPopupBase>(name)->gameObject();
}

// Goes through the popup's own close, the way a screen closes itself, not through the manager
// directly.
void Close(eng::SceneObject* popup) {
    popup->getComponent<csPopupBase>()->CloseObject();
}

} // namespace

TEST(csPopupController, OnlyTheTopIsActiveAndClosingItBringsBackTheOneBelow) {
    PopupScene s;
    int allClosed = 0;
    s.manager->OnAllPopupClosed = [&] { ++allClosed; };

    auto* a = Open(s, "Popup_A");
    auto* b = Open(s, "Popup_B");
    EXPECT_EQ(s.Stack(), (Strings{"Popup_A", "Popup_B"}));
    // The covered popup is only switched off. It keeps its object and its place in the stack.
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(s.manager->mCurrentShowedObject.get(), b);
    EXPECT_EQ(b->parent(), s.manager->gameObject());

    Close(b);
    EXPECT_TRUE(b->destroyed());
    EXPECT_TRUE(a->activeInHierarchy());
    EXPECT_EQ(s.manager->mCurrentShowedObject.get(), a);
    // The event waits for the stack to become empty, so closing B over A does not raise it.
    EXPECT_EQ(allClosed, 0);

    Close(a);
    EXPECT_TRUE(s.Stack().empty());
    EXPECT_FALSE(s.manager->IsShowingPopup());
    EXPECT_EQ(s.manager->mCurrentShowedObject.get(), nullptr);
    EXPECT_EQ(allClosed, 1);
}

TEST(csPopupController, ClosingAPopupUnderTheTopLeavesTheTopShowing) {
    PopupScene s;
    int allClosed = 0;
    s.manager->OnAllPopupClosed = [&] { ++allClosed; };
    auto* a = Open(s, "Popup_A");
    auto* b = Open(s, "Popup_B");

    Close(a);
    EXPECT_TRUE(a->destroyed());
    EXPECT_EQ(s.Stack(), (Strings{"Popup_B"}));
    EXPECT_TRUE(b->activeInHierarchy());
    EXPECT_EQ(allClosed, 0);

    // An object that is not on the stack still goes, and the top stays.
    auto* stray = s.engine.createObject("Stray", s.manager->gameObject());
    s.manager->CloseObject(stray, true);
    EXPECT_TRUE(stray->destroyed());
    EXPECT_TRUE(b->activeInHierarchy());
    // The stray object was never on the stack, so removing it must not count as closing the last
    // popup.
    EXPECT_EQ(allClosed, 0);

    Close(b);
    EXPECT_EQ(allClosed, 1);
}

TEST(csPopupController, ClearPopupDestroysEveryPopupWithoutTheAllClosedEvent) {
    PopupScene s;
    int allClosed = 0;
    s.manager->OnAllPopupClosed = [&] { ++allClosed; };
    auto* uiBase = s.engine.createObject("UIBase");
    // Any scale other than 1 would do. It makes the reset by ClearPopup visible.
    uiBase->setLocalScale({1.4f, 1.4f, 1});
    s.manager->mUIBase = uiBase;
    // Elements in braces are evaluated from left to right, so the popups are stacked in the order
    // A, B, C.
    std::vector<eng::SceneObject*> popups{Open(s, "Popup_A"), Open(s, "Popup_B"), Open(s, "Popup_C")};

    s.manager->ClearPopup();
    for (auto* p : popups)
        EXPECT_TRUE(p->destroyed());
    EXPECT_FALSE(s.manager->IsShowingPopup());
    EXPECT_EQ(s.manager->mCurrentShowedObject.get(), nullptr);
    EXPECT_EQ(uiBase->localScale(), (eng::Vec3{1, 1, 1}));
    EXPECT_EQ(allClosed, 0);

    // The manager is usable again afterwards.
    Close(Open(s, "Popup_A"));
    // The count rises from 0 to 1, so the handler also survived the clearing.
    EXPECT_EQ(allClosed, 1);
}

TEST(csPopupController, AMissingTemplateOrPopupComponentOpensNothing) {
    PopupScene s;
    s.engine.registerTemplate("Prefabs/popup_new/Popup_Plain", [](eng::Engine& e, eng::SceneObject* parent) {
        return e.createObject("Popup_Plain", parent); // no popup component
    });
    auto* a = Open(s, "Popup_A");

    // Three ways to fail: no template at all, an object without a popup component, and a popup of
    // another class than the one asked for.
    EXPECT_EQ(s.manager->ShowPopup<csPopupBase>("Popup_Missing"), nullptr);
    EXPECT_EQ(s.manager->ShowPopup<csPopup_Choice>("Popup_Plain"), nullptr);
    EXPECT_EQ(s.manager->ShowPopup<csPopup_Choice>("Popup_B"), nullptr); // a popup, but not a dialog
    EXPECT_EQ(s.Stack(), (Strings{"Popup_A"}));
    // A must not be switched off before the new popup is known to be usable, or a failed opening
    // would leave nothing visible.
    EXPECT_TRUE(a->activeInHierarchy());
    // The one child is A. The objects built for the two rejected openings are not left behind
    // under the manager.
    EXPECT_EQ(s.manager->gameObject()->childCount(), 1);
}

TEST(csPopupController, APopupDestroyedBehindItsBackLeavesTheStack) {
    PopupScene s;
    auto* a = Open(s, "Popup_A");
    auto* b = Open(s, "Popup_B");
    // Destroyed through the engine, so the manager gets no close call and has to find out for
    // itself.
    s.engine.destroy(b);
    EXPECT_EQ(s.Stack(), (Strings{"Popup_A"}));
    // The next change of the stack sees the live popup below as the top.
    auto* c = Open(s, "Popup_C");
    EXPECT_FALSE(a->activeSelf());
    Close(c);
    // Closing C wakes A and not B, which was opened between them and is gone.
    EXPECT_TRUE(a->activeInHierarchy());
    s.engine.destroy(a);
    EXPECT_FALSE(s.manager->IsShowingPopup());
}

TEST(csPopupController, TheBackKeyAsksToQuitOnlyInTheTownStoryAndBattle) {
    const std::vector<std::pair<std::string, bool>> cases{
        {"SceneHouse", true},  {"SceneStory", true},  {"SceneBattle", true},
        {"SceneCrack", false}, {"SceneIntro", false}, {"SceneLoading", false},
    };
    for (const auto& [scene, asks] : cases) {
        SCOPED_TRACE(scene);
        // A new scene for each case, so a dialog opened in one cannot affect the next.
        PopupScene s(scene);
        s.PressBack();
        if (!asks) {
            EXPECT_TRUE(s.Stack().empty());
            continue;
        }
        ASSERT_EQ(s.Stack(), (Strings{"Popup_Choice"}));
        auto* dialog = s.manager->mCurrentShowedObject.get();
        EXPECT_EQ(Label(dialog, "Message"), LO::String("Text_1_1840"));
        EXPECT_EQ(Label(dialog, "Button_Yes/Label"), LO::String("Text_1_60"));
        EXPECT_EQ(Label(dialog, "Button_No/Label"), LO::String("Text_1_61"));
        // Both sides of the message check come from the same lookup, so they would agree even if
        // it only gave the key back. This line rules that out.
        EXPECT_NE(LO::String("Text_1_1840"), "Text_1_1840"); // the text table has the question
    }
}

TEST(csPopupController, TheBackKeyWithAPopupOpenReachesOnlyThatPopup) {
    PopupScene s;
    auto* a = Open(s, "Popup_A"); // the base has no back-key action
    s.PressBack();
    EXPECT_EQ(s.Stack(), (Strings{"Popup_A"}));
    EXPECT_TRUE(a->activeInHierarchy());

    // A dialog answers the back key by closing; that does not go on to ask to quit.
    Close(a);
    // Becomes true only when the dialog answers no, so neither a yes nor a missing answer passes.
    bool answered = false;
    s.manager->ShowPopup_Choice([&](bool yes) { answered = !yes; }, "Sure?", "", "");
    s.Step();
    s.PressBack();
    EXPECT_TRUE(answered);
    // In this scene an unhandled back key opens the quit question, so an empty stack shows that
    // the key went no further.
    EXPECT_TRUE(s.Stack().empty());
}

TEST(csPopupController, QuittingShowsTheIndicatorAndQuitsOnTheUploadsAnswer) {
    PopupScene s;
    s.PressBack();
    ASSERT_EQ(s.Stack(), (Strings{"Popup_Choice"}));
    auto* dialog = s.manager->mCurrentShowedObject.get();
    ASSERT_TRUE(dialog->find("Button_Yes")->getComponent<eng::Button>()->click());

    auto* indicator = s.manager->mIndicator.get();
    EXPECT_TRUE(indicator->gameObject()->activeSelf());
    EXPECT_EQ(Label(indicator->gameObject(), "Message"), LO::String("Text_1_2238"));
    // The upload is only recorded. Its callback is kept so that the test can call it later as the
    // answer.
    ASSERT_EQ(s.store.quitUploads.size(), 1u);
    EXPECT_TRUE(s.Stack().empty());

    // A second back key during the upload asks nothing and uploads nothing more.
    s.PressBack();
    // The stack was already empty, which would normally bring the question up again, so the
    // manager has to remember that it is quitting.
    EXPECT_TRUE(s.Stack().empty());
    EXPECT_EQ(s.store.quitUploads.size(), 1u);

    s.Run(3);
    EXPECT_FALSE(s.engine.quitRequested());
    s.store.quitUploads[0]();
    EXPECT_TRUE(s.engine.quitRequested());
    EXPECT_EQ(s.links.releases, 1);

    // A second answer finds the run already ending.
    s.store.quitUploads[0]();
    // Releasing must happen once, however often the callback is called.
    EXPECT_EQ(s.links.releases, 1);
}

// The upload ends within the HTTP client's deadline; no timer closes the game while it may still fail.
TEST(csPopupController, QuittingWaitsForTheUploadsAnswerWhateverTheTime) {
    PopupScene s;
    s.PressBack();
    s.manager->mCurrentShowedObject->find("Button_Yes")->getComponent<eng::Button>()->click();
    auto* indicator = s.manager->mIndicator->gameObject();

    s.Run(8.1f);
    EXPECT_FALSE(indicator->activeSelf()); // the indicator hides itself after 8 s
    // 28.1 s have passed by now and the indicator is long hidden, yet only the callback may end
    // the run.
    s.Run(20);
    EXPECT_FALSE(s.engine.quitRequested());
    ASSERT_EQ(s.store.quitUploads.size(), 1u);
    s.store.quitUploads[0]();
    EXPECT_TRUE(s.engine.quitRequested());
    EXPECT_EQ(s.links.releases, 1);
}

TEST(csPopupController, QuittingWithoutAnIndicatorWaitsForTheUploadAlone) {
    PopupScene s;
    // The indicator is optional. Without it the upload must still start and its answer must still
    // quit.
    s.manager->mIndicator = nullptr;
    s.PressBack();
    s.manager->mCurrentShowedObject->find("Button_Yes")->getComponent<eng::Button>()->click();
    s.Run(15);
    EXPECT_FALSE(s.engine.quitRequested());
    ASSERT_EQ(s.store.quitUploads.size(), 1u);
    s.store.quitUploads[0]();
    EXPECT_TRUE(s.engine.quitRequested());
}

TEST(csPopupController, AnsweringNoToTheQuitQuestionStays) {
    PopupScene s;
    s.PressBack();
    s.manager->mCurrentShowedObject->find("Button_No")->getComponent<eng::Button>()->click();
    // Time runs on to show that the refused question left nothing scheduled that would quit later.
    s.Run(12);
    EXPECT_TRUE(s.Stack().empty());
    EXPECT_TRUE(s.store.quitUploads.empty());
    EXPECT_FALSE(s.engine.quitRequested());
    EXPECT_FALSE(s.manager->mIndicator->gameObject()->activeSelf());
    s.PressBack(); // and may ask again
    EXPECT_EQ(s.Stack(), (Strings{"Popup_Choice"}));
}

TEST(csPopupController, ToastsShowForTheirSecondsAndANewOneStartsAgain) {
    PopupScene s;
    auto* toast = s.manager->mToastMessage->gameObject();
    EXPECT_FALSE(toast->activeSelf());

    s.manager->ShowToastMessage("Saved.", 2);
    EXPECT_TRUE(toast->activeSelf());
    EXPECT_EQ(Label(toast, "Label"), "Saved.");
    s.Run(1);
    // One second in. The first toast would hide at 2 s and this one at 3 s, so the checks at 2.5 s
    // and 3.1 s tell the two apart.
    s.manager->ShowToastMessage("Again.", 2);
    EXPECT_EQ(Label(toast, "Label"), "Again.");
    s.Run(1.5f);
    EXPECT_TRUE(toast->activeSelf()); // the first toast's hide was cancelled
    s.Run(0.6f);
    EXPECT_FALSE(toast->activeSelf());

    // Without a toast component the text is dropped.
    s.manager->mToastMessage = nullptr;
    s.manager->ShowToastMessage("Lost.", 2);
    EXPECT_FALSE(toast->activeSelf());
}

TEST(csPopupController, TheEventCheckPanelOpensOnlyWhenTheEventRuns) {
    PopupScene s;
    // The value is not set at all here, which counts as not running, the same as N. The manager
    // reads it anew on each call.
    s.manager->SecondEventPopup();
    EXPECT_TRUE(s.Stack().empty());
    s.values["EVENT_BIG_THREE"] = "N";
    s.manager->SecondEventPopup();
    EXPECT_TRUE(s.Stack().empty());
    s.values["EVENT_BIG_THREE"] = "Y";
    s.manager->SecondEventPopup();
    ASSERT_EQ(s.Stack(), (Strings{"CheckEventPopupPanel"}));
    s.manager->mCurrentShowedObject->find("Button_Close")->getComponent<eng::Button>()->click();
    EXPECT_TRUE(s.Stack().empty());
}

TEST(csPopupController, ExitYesSavesTheChestListsUploadsAndQuitsAfterAMoment) {
    PopupScene s;
    // Other tags are ignored, including the plain no, so nothing is saved for them.
    s.manager->Listener("Exit_No");
    s.manager->Listener("Something");
    EXPECT_TRUE(s.chests.saved.empty());

    s.manager->Listener("Exit_Yes");
    // Both lists are saved, the box list first, and the comparison depends on that order.
    EXPECT_EQ(s.chests.saved, (Strings{"Box:change", "AddBox:change"}));
    EXPECT_EQ(s.store.wholeUploads, 1);
    // This exit runs on a timer: still open at 0.6 s, ended by 0.8 s. Unlike the quit question, it
    // is given no upload answer here.
    s.Run(0.6f);
    EXPECT_FALSE(s.engine.quitRequested());
    s.Run(0.2f);
    EXPECT_TRUE(s.engine.quitRequested());
    EXPECT_EQ(s.links.releases, 1);
}

TEST(csPopupController, TheDriverSeesTheCurrentScenesStack) {
    PopupScene s;
    auto* root = s.engine.createObject("GameController");
    auto* controller = root->addComponent<csGameController>();
    // CurrentStackNames is static and takes no manager, so it has to find one through the current
    // game controller. This link is what leads it to the stack under test.
    controller->mPopupController = s.manager;
    EXPECT_EQ(csGameController::GetCurrent(), controller);

    Open(s, "Popup_A");
    s.manager->ShowPopup_MessageDefault("Hello", {});
    EXPECT_EQ(csPopupController::CurrentStackNames(), (Strings{"Popup_A", "Popup_MessageDefault"}));
    s.manager->ClearPopup();
    EXPECT_TRUE(csPopupController::CurrentStackNames().empty());
}
