/*
 * Drives the random recruit page through its buttons and checks the wallet, the mailed heroes and
 * the popup on top. Tests put gems, tickets and points in the wallet before opening the popup,
 * because its texts, buttons and ticket conversion are worked out as it opens. A paid recruit
 * changes the wallet and the mail at once, while its reveal popup appears only after a few frames,
 * when the upload has been answered. The mileage exchange is different and shows its reveal in the
 * same call.
 */
#include <gtest/gtest.h>

#include "engine/HttpScripted.h"
#include "engine/Random.h"
#include "heroes/csPopupGetHeroChain.h"
#include "heroes/csPopup_HeroRecruit.h"
#include "heroes/csPopup_HeroRecruit_New_ContractInfo.h"
#include "state/server/csZavikHttpManager.h"
#include "state/stores/csGameInfoController.h"
#include "state/stores/csMailController.h"
#include "tests/heroes/HeroScreenTestSupport.h"

namespace {

using Kind = links::CashWallet::CashStateType;

class RandomRecruitPageTest : public hero_test::HeroScreenTest {
protected:
    void SetUp() override {
        hero_test::HeroScreenTest::SetUp();
        csZavikHttpManager::GetInstance();
        csZavikHttpManager::SetPlayerAccessToken("test-token");
        // Answers requests that have no scripted reply of their own, so a recruit's upload
        // succeeds and its reveal can open.
        http->setFallback(eng::HttpAnswer::reply(200, R"({"status":1})"));
    }
    // Returns null when nothing is on top or the top popup has another component. The page switch
    // is part of opening, so tests start on the random page.
    csPopup_HeroRecruit* Open() {
        popups->ShowPopup_HeroRecruit();
        auto* top = popups->mCurrentShowedObject.get();
        auto* screen = top ? top->getComponent<csPopup_HeroRecruit>() : nullptr;
        if (screen) screen->ButtonActionShowRandomPage();
        return screen;
    }
    // Keeps the container's order and any duplicates, which lets tests compare both size and
    // sequence. A missing container gives an empty list. Every mail needs an "item" field, and
    // hero mails an "itemdesc", since both lookups are dereferenced.
    static std::vector<std::string> MailedHeroes() {
        std::vector<std::string> heroes;
        if (auto mails = csMailController::GetLocalMailContainer())
            for (const auto& mail : *mails)
                if (*mail.Find("item") == "Hero") heroes.push_back(*mail.Find("itemdesc"));
        return heroes;
    }
    static int Count(const std::string& key) {
        return static_cast<int>(Wallet().GetItemCount(key).ToInt64());
    }
    std::string TopName() const {
        auto* top = popups->mCurrentShowedObject.get();
        return top ? top->name() : std::string();
    }
};

TEST_F(RandomRecruitPageTest, TenPlusOneForThreeHundredGemsMailsElevenAndCountsTen) {
    // Ten gems more than the price, so 310 - 300 leaves 10 and shows the exact charge.
    SetCash(Kind::CashStateType_GEM, 310);
    auto* screen = Open();
    ASSERT_TRUE(Press("RandomRecruitBase/Recruit/Button_Gem_11"));
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "10");
    // Eleven heroes arrive, but the free one earns nothing: both mileages and the experience rise
    // by 10. The mail is filled before any frame has run.
    EXPECT_EQ(MailedHeroes().size(), 11u);
    EXPECT_EQ(Count("RandomGetHeroMileage_L"), 10);
    EXPECT_EQ(Count("RandomGetHeroMileage_LH"), 10);
    EXPECT_EQ(Count("Hero_Recruit_Level_EXP"), 10);
    EXPECT_EQ(screen->mExpText->text, "(10 / 100)");
    // The reveal waits for the upload's answer.
    EXPECT_EQ(TopName(), csPopup_HeroRecruit::kTemplateName);
    Frames(3);
    EXPECT_EQ(TopName(), "Popup_Gethero_Chain");
}

TEST_F(RandomRecruitPageTest, TooFewGemsOrTicketsDoNothing) {
    // One gem short of the single price of 30, and no ticket is held. Both calls are refused
    // silently, so the toast stays empty.
    SetCash(Kind::CashStateType_GEM, 29);
    auto* screen = Open();
    screen->ButtonActionGetRandomHero_Gem(1);
    screen->ButtonActionGetRandomHero_Ticket(1);
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "29");
    EXPECT_TRUE(MailedHeroes().empty());
    EXPECT_EQ(Count("RandomGetHeroMileage_L"), 0);
    EXPECT_EQ(Toast(), "");
}

TEST_F(RandomRecruitPageTest, ARecruitThatDrawsNobodyGivesItsPriceBack) {
    SetCash(Kind::CashStateType_GEM, 30);
    Wallet().SetItemCount("Ticket_GetRandomHero", BigAmount(1));
    auto* screen = Open();
    // 100 passes every percent of the level.
    engine->random().scriptFloats({100, 100});
    // One scripted draw serves the gem recruit and the other the ticket recruit. Both draw nobody,
    // so gems and ticket end at their starting counts and no reveal opens even after the frames.
    screen->ButtonActionGetRandomHero_Gem(1);
    screen->ButtonActionGetRandomHero_Ticket(1);
    Frames(3);
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "30");
    EXPECT_EQ(Count("Ticket_GetRandomHero"), 1);
    EXPECT_TRUE(MailedHeroes().empty());
    EXPECT_EQ(TopName(), csPopup_HeroRecruit::kTemplateName);
    EXPECT_TRUE(screen->mRandomGetheroButton_Ticket_1->activeSelf());
}

TEST_F(RandomRecruitPageTest, TicketsShowTheirButtonUntilTheLastOneIsSpent) {
    Wallet().SetItemCount("Ticket_GetRandomHero", BigAmount(2));
    auto* screen = Open();
    EXPECT_EQ(screen->mTicketCountText->text, "2");
    // While a ticket is held, the ticket button stands in for the gem button. The two swap back
    // when the count reaches 0.
    EXPECT_TRUE(screen->mRandomGetheroButton_Ticket_1->activeSelf());
    EXPECT_FALSE(screen->mRandomGetheroButton_Gem_1->activeSelf());
    ASSERT_TRUE(Press("RandomRecruitBase/Recruit/Button_Ticket_1"));
    EXPECT_EQ(screen->mTicketCountText->text, "1");
    EXPECT_EQ(MailedHeroes().size(), 1u);
    Frames(3);
    // The reveal carries the price of the next recruit, not of the one just made. One ticket is
    // left here, so it offers "Ticket".
    EXPECT_EQ(popups->mCurrentShowedObject->getComponent<csPopupGetHeroChain>()->mPriceType, "Ticket");
    popups->CloseObject(popups->mCurrentShowedObject.get(), true);
    screen->ButtonActionGetRandomHero_Ticket(1);
    Frames(3);
    // The last ticket: the reveal offers the next hero for gems.
    auto* reveal = popups->mCurrentShowedObject->getComponent<csPopupGetHeroChain>();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->mPriceType, "Gem");
    EXPECT_EQ(reveal->mPrice, 30);
    EXPECT_EQ(screen->mTicketCountText->text, "0");
    EXPECT_FALSE(screen->mRandomGetheroButton_Ticket_1->activeSelf());
    EXPECT_TRUE(screen->mRandomGetheroButton_Gem_1->activeSelf());
    // Recruits paid with tickets earn experience too, one point for each of the two.
    EXPECT_EQ(Count("Hero_Recruit_Level_EXP"), 2);
}

TEST_F(RandomRecruitPageTest, LevelTitleAndBarFollowTheExperience) {
    Wallet().SetItemCount("Hero_Recruit_Level", BigAmount(2));
    // Level 2 needs 400 points, so 100 of them fill the bar to 100 / 400 = 0.25.
    Wallet().SetItemCount("Hero_Recruit_Level_EXP", BigAmount(100));
    auto* screen = Open();
    EXPECT_EQ(screen->mTitleText->text, "Recruit Lv.2");
    EXPECT_EQ(screen->mExpText->text, "(100 / 400)");
    EXPECT_FLOAT_EQ(screen->mProgressRecruitExp->fillAmount(), 0.25f);
    // Level 7 is the top. The 100 points are still stored, but the text drops the numbers and the
    // bar is full. The wallet change shows only after RefreshLevelText.
    Wallet().SetItemCount("Hero_Recruit_Level", BigAmount(7));
    screen->RefreshLevelText();
    EXPECT_EQ(screen->mTitleText->text, "Recruit Lv. MAX");
    EXPECT_EQ(screen->mExpText->text, "(MAX)");
    EXPECT_FLOAT_EQ(screen->mProgressRecruitExp->fillAmount(), 1.0f);
}

TEST_F(RandomRecruitPageTest, ARecruitRaisesTheLevelByOneAtMost) {
    Wallet().SetItemCount("Hero_Recruit_Level_EXP", BigAmount(95));
    // Pays for two recruits of ten at 300 each.
    SetCash(Kind::CashStateType_GEM, 600);
    auto* screen = Open();
    screen->ButtonActionGetRandomHero_Gem(10);
    // 95 + 10 = 105 reaches the 100 that level 1 needs, and the remaining 5 carry over to level 2.
    EXPECT_EQ(Count("Hero_Recruit_Level"), 2);
    EXPECT_EQ(Count("Hero_Recruit_Level_EXP"), 5);
    EXPECT_EQ(screen->mTitleText->text, "Recruit Lv.2");
    // Enough for two levels still gives one.
    Wallet().SetItemCount("Hero_Recruit_Level_EXP", BigAmount(5000));
    screen->ButtonActionGetRandomHero_Gem(10);
    EXPECT_EQ(Count("Hero_Recruit_Level"), 3);
    // 5000 + 10 - 400 = 4610: only the cost of level 2 is taken, however much is left over.
    EXPECT_EQ(Count("Hero_Recruit_Level_EXP"), 4610);
}

TEST_F(RandomRecruitPageTest, OddsPageStepsFromOneToSeven) {
    auto* screen = Open();
    ASSERT_TRUE(Press("RandomRecruitBase/Level/Button_Percent"));
    auto* page = screen->mRecruit_InfoController.get();
    ASSERT_TRUE(page->gameObject()->activeSelf());
    EXPECT_EQ(page->mTextLevelInfo->text, "Recruit Lv.1");
    EXPECT_EQ(page->mTextLevelInfo_C->text, "Grade C : 50%");
    EXPECT_EQ(page->mTextLevelInfo_LH->text, "Hidden SS : 0.03 %");
    page->ButtonAction_Left();
    // The index is the level itself and starts at 1, so a step left from the first page stays
    // there.
    EXPECT_EQ(page->mSelectedIndex, 1);
    // Six steps reach level 7 from level 1. The two extra ones check that the page stops there and
    // doesn't wrap.
    for (int i = 0; i < 8; ++i)
        page->ButtonAction_Right();
    EXPECT_EQ(page->mSelectedIndex, 7);
    EXPECT_EQ(page->mTextLevelInfo_L->text, "Limited SS : 2%");
}

TEST_F(RandomRecruitPageTest, RefreshMileageTurnsEachFiftyPointsIntoATicket) {
    // One point short of a ticket: nothing is converted and the gauge shows 49 / 50 = 0.98.
    Wallet().SetItemCount("Mileage_RandomHeroTicket", BigAmount(49));
    auto* screen = Open();
    EXPECT_EQ(Count("Ticket_GetRandomHero"), 0);
    EXPECT_EQ(screen->mTicketMileageSliderText->text, "(49/50)");
    EXPECT_FLOAT_EQ(screen->mTicketMileageSliderImage->fillAmount(), 0.98f);
    // The conversion runs as the page opens, so the popup is cleared and opened again to pick up
    // the new points.
    popups->ClearPopup();

    Wallet().SetItemCount("Mileage_RandomHeroTicket", BigAmount(120));
    screen = Open();
    // 120 points make two tickets at 50 each and leave 20.
    EXPECT_EQ(Count("Ticket_GetRandomHero"), 2);
    EXPECT_EQ(Count("Mileage_RandomHeroTicket"), 20);
    EXPECT_EQ(screen->mTicketCountText->text, "2");
    // The gauge shows the points as they were until the next refresh.
    EXPECT_EQ(screen->mTicketMileageSliderText->text, "(120/50)");
    // 120 / 50 is more than a full bar, so the fill is held at 1.
    EXPECT_FLOAT_EQ(screen->mTicketMileageSliderImage->fillAmount(), 1.0f);
    EXPECT_TRUE(screen->mRandomGetheroButton_Ticket_1->activeSelf());
}

TEST_F(RandomRecruitPageTest, HeroMileagesExchangeLhFirstForOneLimitedHero) {
    Wallet().SetItemCount("RandomGetHeroMileage_L", BigAmount(150));
    Wallet().SetItemCount("RandomGetHeroMileage_LH", BigAmount(210));
    auto* screen = Open();
    EXPECT_EQ(screen->mBonusGetHeroText_L->text, "Limited hero mileage (150/100)");
    EXPECT_EQ(screen->mBonusGetHeroText_LH->text, "Hidden hero mileage (210/200)");
    // Both mileages cover their cost, yet only one button shows. LH goes first, and L gets its
    // turn once LH is below 200.
    EXPECT_TRUE(screen->mBonusGetButtonBase_Enable_LH->activeSelf());
    EXPECT_FALSE(screen->mBonusGetButtonBase_Enable_L->activeSelf());
    EXPECT_FALSE(screen->mBonusGetButtonBase_Disable->activeSelf());

    ASSERT_TRUE(Press("RandomRecruitBase/Mileage/Button_Exchange_LH"));
    EXPECT_EQ(Count("RandomGetHeroMileage_LH"), 10);
    EXPECT_EQ(Count("RandomGetHeroMileage_L"), 150);
    // No draw is scripted: the LH exchange gives Hero_44 and the L exchange below gives Hero_43.
    EXPECT_EQ(MailedHeroes(), (std::vector<std::string>{"Hero_44"}));
    // Opened at once, with no continue.
    auto* reveal = popups->mCurrentShowedObject->getComponent<csPopupGetHeroChain>();
    ASSERT_NE(reveal, nullptr);
    EXPECT_EQ(reveal->mUnknownCardCount, 1);
    EXPECT_FALSE(reveal->mContinueButtonBase->activeSelf());
    EXPECT_TRUE(screen->mBonusGetButtonBase_Enable_L->activeSelf());
    EXPECT_FALSE(screen->mBonusGetButtonBase_Enable_LH->activeSelf());

    reveal->ButtonActionSkip();
    reveal->CloseObject();
    ASSERT_TRUE(Press("RandomRecruitBase/Mileage/Button_Exchange_L"));
    // 150 - 100 = 50, which is below the cost of either exchange, so the disabled button takes
    // over.
    EXPECT_EQ(Count("RandomGetHeroMileage_L"), 50);
    EXPECT_EQ(MailedHeroes(), (std::vector<std::string>{"Hero_44", "Hero_43"}));
    EXPECT_TRUE(screen->mBonusGetButtonBase_Disable->activeSelf());
    // Below its cost an exchange takes nothing.
    screen->ButtonActionUseMileage_L();
    EXPECT_EQ(Count("RandomGetHeroMileage_L"), 50);
}

} // namespace
