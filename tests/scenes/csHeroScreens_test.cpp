/*
 * Opens the town over a canned server reply and checks which hero screen the popup controller then
 * holds on top. OpenTown has to run first, since it feeds the reply before the scene starts and
 * returns the controller the other steps work on. ClearPopup between steps keeps an earlier screen
 * from answering for a later one.
 */
#include <gtest/gtest.h>

#include "heroes/csPopup_HeroBook_New.h"
#include "heroes/csPopup_HeroRecruit.h"
#include "scenes/csHouseController.h"
#include "tests/scenes/LaunchTestSupport.h"

using namespace launch_test;

namespace {

class HeroScreensInTown : public LaunchTest {
protected:
    csHouseController* OpenTown() {
        ServerHolds(
            R"({"OpenHeroButtonSlot_0":"Y","TutorialSate":"Y",)"
            R"("HeroInfo":[{"Key":"Hero_19","Level":"4","State":"Slot","HeroUpGradeCount":"1","HeroCount":"0"}]})");
        OpenIntro();
        Start();
        return csHouseController::GetInstance();
    }
    // Gives null both when no popup is showing and when the showing one has no T, so a single
    // ASSERT_NE covers either case.
    template <class T> T* Top(csHouseController* house) {
        auto* top = house->mPopupController->mCurrentShowedObject.get();
        return top ? top->getComponent<T>() : nullptr;
    }
};

} // namespace

TEST_F(HeroScreensInTown, TheTownsButtonsAndShowOperationsOpenTheHeroScreens) {
    auto* house = OpenTown();
    ASSERT_NE(house, nullptr);
    // The town's hero collection button.
    house->ButtonActionHousePopup();
    auto* book = Top<csPopup_HeroBook_New>(house);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->mCurrentPopupMode, csPopup_HeroBook_New::OpenMode_CharBook);
    house->mPopupController->ClearPopup();

    house->mPopupController->ShowPopup_HeroBook(0, false);
    book = Top<csPopup_HeroBook_New>(house);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->mHeroKey, "Hero_19");
    house->mPopupController->ClearPopup();

    house->mPopupController->ShowPopup_HeroRecruit();
    auto* recruit = Top<csPopup_HeroRecruit>(house);
    ASSERT_NE(recruit, nullptr);
    EXPECT_EQ(recruit->mListHeroXmlIndex.size(), 3u);
}
