/*
 * Covers the carving rules, the carving popup that applies them, and the synergy view. The popup
 * tests go through the popup controller over the real wallet: they set the counters, script the
 * random draw, press a button and then read the counters, labels and toasts. Carving progress and
 * memories are wallet items whose keys end in the hero key.
 */
#include "heroes/csPopupCarving.h"

#include <gtest/gtest.h>

#include "core/text/LO.h"
#include "heroes/csPopup_Synergy.h"
#include "tests/heroes/HeroScreenTestSupport.h"

namespace {

using Kind = links::CashWallet::CashStateType;

class CarvingTest : public hero_test::HeroScreenTest {
protected:
    // Opening through the controller makes the popup the current one, which the later checks of
    // the back key and of the shown popup rely on. The result is null when nothing opened, so
    // callers that expect a popup assert first.
    csPopupCarving* Open(const std::string& heroKey) {
        popups->ShowPopupCarving(heroKey);
        auto* top = popups->mCurrentShowedObject.get();
        return top ? top->getComponent<csPopupCarving>() : nullptr;
    }
    static std::string Counter(const std::string& key) { return Wallet().GetItemCount(key).ToString(); }
};

// An unlisted grade still gets a price, the same 100 as SS, so only Listed tells the two apart.
// Marks are cumulative: the values 10, 30 and 70 each light one more and keep the earlier ones
// lit.
TEST(csCarvingRulesTest, PricesByGradeAndMarksByMilestone) {
    const struct {
        const char* grade;
        int price;
        bool listed;
    } prices[] = {{"SS", 100, true}, {"S", 70, true}, {"A", 50, true},
                  {"B", 30, true},   {"C", 10, true}, {"X", 100, false}};
    for (const auto& c : prices) {
        EXPECT_EQ(csCarving::Price(c.grade), c.price) << c.grade;
        EXPECT_EQ(csCarving::Listed(c.grade), c.listed) << c.grade;
    }
    EXPECT_EQ(csCarving::Marks(9), (std::array<bool, 4>{false, false, false, false}));
    EXPECT_EQ(csCarving::Marks(10), (std::array<bool, 4>{true, false, false, false}));
    EXPECT_EQ(csCarving::Marks(30), (std::array<bool, 4>{true, true, false, false}));
    EXPECT_EQ(csCarving::Marks(70), (std::array<bool, 4>{true, true, true, false}));
    EXPECT_EQ(csCarving::Marks(105), (std::array<bool, 4>{true, true, true, true}));
}

// The stored value is not capped, 95 + 10 = 105, but the label stops at 100%. The success text
// counts back from the capped value, so it shows 90% +10% although the carving began at 95.
TEST_F(CarvingTest, ACarvingSpendsAMemoryAndGemsAndMayPassOneHundred) {
    // Hero_19 is of grade B: 30 rainbow gems a carving.
    Own("Hero_19");
    Wallet().SetItemCount("CarvingValue_Hero_19", BigAmount(95));
    Wallet().SetItemCount("Memory_Hero_19", BigAmount(1));
    SetCash(Kind::CashStateType_RAINBOW_GEM, 40);
    auto* screen = Open("Hero_19");
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->mPriceLabel->text, "x30");
    EXPECT_EQ(screen->mCarvingLabel->text, "95%");
    // The draw must be queued before the press that consumes it.
    engine->random().scriptInts({10});
    screen->ButtonActionCarving();
    EXPECT_EQ(Counter("CarvingValue_Hero_19"), "105");
    EXPECT_EQ(Counter("Memory_Hero_19"), "0");
    EXPECT_EQ(Cash(Kind::CashStateType_RAINBOW_GEM), "10");
    EXPECT_TRUE(screen->mSuccess->gameObject()->activeSelf());
    EXPECT_EQ(screen->mSuccess->mValueLabel->text, "90% <Color=#FFC000>+10%</Color>");
    EXPECT_EQ(screen->mCarvingLabel->text, "100%");
    EXPECT_TRUE(screen->mMarks[3]->activeSelf());

    // Now the memory is gone and only 10 of the 30 gems are left, yet the message about a full
    // carving comes first.
    screen->ButtonActionCarving();
    EXPECT_EQ(Toast(), LO::String("Text_1_1962")) << "full before short of gems";
}

// One requirement is missing at a time, first a single gem and then the memory, so each toast
// belongs to one cause. Neither refusal takes gems or adds progress.
TEST_F(CarvingTest, RefusalsLeaveEverythingAsItWas) {
    Own("Hero_19");
    auto* screen = Open("Hero_19");
    SetCash(Kind::CashStateType_RAINBOW_GEM, 29);
    Wallet().SetItemCount("Memory_Hero_19", BigAmount(1));
    screen->ButtonActionCarving();
    EXPECT_EQ(Toast(), LO::String("Text_1_371"));
    SetCash(Kind::CashStateType_RAINBOW_GEM, 30);
    Wallet().SetItemCount("Memory_Hero_19", BigAmount(0));
    screen->ButtonActionCarving();
    EXPECT_EQ(Toast(), LO::String("Text_1_1934"));
    EXPECT_EQ(Cash(Kind::CashStateType_RAINBOW_GEM), "30");
    EXPECT_EQ(Counter("CarvingValue_Hero_19"), "0");

    // Only slot 0 of Hero_19 has a sub skill to compare.
    screen->ButtonActionShowSkillInfo(1);
    EXPECT_FALSE(screen->mSkillInfo->gameObject()->activeSelf());
    screen->ButtonActionShowSkillInfo(0);
    EXPECT_TRUE(screen->mSkillInfo->gameObject()->activeSelf());
    EXPECT_EQ(screen->mSkillInfo->mCurrent.mPerLabel->text, "10%");
    // The back key closes the innermost view first: the skill comparison, then the popup itself.
    screen->ButtonActionEscape();
    EXPECT_FALSE(screen->mSkillInfo->gameObject()->activeSelf());
    screen->ButtonActionEscape();
    EXPECT_FALSE(popups->IsShowingPopup());
}

// Class numbers start at 1 and tabs at 0, so Class_4 uncovers tab 3 and leaves the other five
// covered.
TEST_F(CarvingTest, TheSynergyViewUncoversItsClassTab) {
    popups->ShowPopup_Synergy("Class_4");
    auto* view = popups->mCurrentShowedObject->getComponent<csPopup_Synergy>();
    ASSERT_NE(view, nullptr);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(view->mTabCovers[static_cast<std::size_t>(i)]->activeSelf(), i != 3) << i;
    EXPECT_EQ(view->mClassIcon->sprite, "Synergy_Knight");
    EXPECT_EQ(view->mCountLabel_1->text, "x2");
    EXPECT_EQ(view->mCountLabel_2->text, "x4");
    EXPECT_EQ(view->mNameLabel->text, LO::String("Synergy_Name_4"));
    // A class without rows keeps the labels of the one shown before.
    view->ShowSynergyEffect("Class_9");
    EXPECT_EQ(view->mCountLabel_2->text, "x4");
    EXPECT_EQ(view->mClassIcon->sprite, "Synergy_Knight");
    // The button passes the class number, not the tab index: 1 uncovers tab 0.
    view->ButtonActionShowSynergy(1);
    EXPECT_EQ(view->mClassIcon->sprite, "Synergy_Miner");
    EXPECT_FALSE(view->mTabCovers[0]->activeSelf());
}

} // namespace
