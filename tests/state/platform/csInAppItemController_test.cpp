/*
 * Checks how a shop tag turns into grants: hero and item mails, gems, badges and event slots. A
 * tag alone gives nothing; it needs a confirmed store transaction or an accepted coupon result,
 * and either is used up by one grant. The tests buy through a scripted store and step a frame, or
 * send a coupon, which grants within the call. Scripted integers can fix a hero draw, and the
 * results are read back from the mailbox, the cash counters and secure storage.
 */
#include "state/platform/csInAppItemController.h"

#include <gtest/gtest.h>

#include "core/scene/SceneRoots.h"

#include <string>
#include <vector>

#include "engine/Platform.h"
#include "state/stores/csPlayerInfoManager.h"
#include "tests/state/InAppTestSupport.h"

namespace {

using inapp_test::InAppTest;
using inapp_test::MailLines;
using Kind = links::CashWallet::CashStateType;

const std::string kPackage = " [Package reward|Your package has arrived. Claim it from your mailbox.]";

std::string HeroMail(const std::string& key) {
    return "Hero " + key + " x1" + kPackage;
}

class csInAppItemControllerTest : public InAppTest {
protected:
    void SetUp() override {
        InAppTest::SetUp();
        controller = engine->createObject("Shop")->addComponent<csInAppItemController>();
    }
    /// Enters the scene with the controller on one of its objects, as the shop screens hold it.
    eng::Label* EnterShopScene(const std::string& scene) {
        eng::Label* toast = EnterScene(scene);
        controller = engine->createObject("Shop")->addComponent<csInAppItemController>();
        return toast;
    }
    /// A coupon result for the tag, then the tag.
    void Coupon(const std::string& tag) {
        // The accepted result is what lets Listener grant the tag. It covers one grant, so a
        // second Listener call with the same tag gives nothing.
        csInAppItemController::AcceptCouponResult(tag);
        controller->Listener(tag);
    }
    /// Gives the hero and sets its spare copies.
    void Own(const std::string& heroKey, int copies) {
        auto* roster = csPlayerInfoManager::GetInstance();
        // The hero is added first; the count written after it replaces whatever the adding left,
        // so the copies are exact.
        roster->AddHeroCount(heroKey);
        roster->SetHeroInfo(heroKey, "HeroCount", std::to_string(copies));
    }
    csInAppItemController* controller = nullptr;
};

TEST_F(csInAppItemControllerTest, HeroListsFollowGradeAndKind) {
    Frames(1);
    EXPECT_EQ(controller->mRandomSList, (std::vector<int>{12, 30, 54, 58}));
    EXPECT_EQ(controller->mRandomSSList, (std::vector<int>{36, 40, 41, 42}));
    // The single SS coupon draws from this short list, so heroes 36 and 40 to 42 cannot come out
    // of it.
    EXPECT_EQ(controller->mRandomSSListCoupon, (std::vector<int>{43, 44}));
}

TEST_F(csInAppItemControllerTest, ATagFromAnySenderGrantsNothing) {
    controller->Listener("vozuvored_package_honor");
    // A transaction id the store never issued counts as no purchase.
    const csInfoMap forged{{csInAppItemController::kTransactionId, "T1"}};
    controller->Listener("vozuvored_package_honor", &forged);
    controller->Listener("vozuvored_package_rank_s_Coupon");
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "0");
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "0");
    EXPECT_TRUE(MailLines().empty());
    EXPECT_EQ(Secure().GetString("EventSlot_10"), "");
}

TEST_F(csInAppItemControllerTest, AConfirmedPurchaseGrantsItsTagOnce) {
    auto& store = engine->platform().store();
    store.setProduct("vozuvored_package_honor", "$9.99");
    store.setProduct("vozuvored_package_legend", "$19.99");
    controller->BuyAndGrant("vozuvored_package_honor");
    Frames(1);
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "40000");
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "600");
    EXPECT_EQ(Secure().GetString("EventSlot_10"), "Y");

    // The same transaction again, or for another product, grants nothing more.
    const csInfoMap replay{{csInAppItemController::kTransactionId, store.consumed().at(0)}};
    controller->Listener("vozuvored_package_honor", &replay);
    controller->Listener("vozuvored_package_legend", &replay);
    store.queueResult(eng::StorePurchase::Result::Cancelled);
    controller->BuyAndGrant("vozuvored_package_legend");
    Frames(1);
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "40000");
    EXPECT_TRUE(MailLines().empty());
}

TEST_F(csInAppItemControllerTest, ACouponResultGrantsOnce) {
    // Index 1 of the S list {12, 30, 54, 58} is Hero_30.
    engine->random().scriptInts({1});
    Coupon("vozuvored_package_rank_s_Coupon");
    controller->Listener("vozuvored_package_rank_s_Coupon");
    EXPECT_EQ(MailLines(), std::vector<std::string>{HeroMail("Hero_30")});
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "300");
}

// One row of the draw test. script[0] goes in as the start index and the rest answer the re-draws;
// hero is compared only when found is true.
struct Draw {
    const char* name;
    int copiesOf41; // -1: not owned
    int copiesOf42;
    bool threeCopies;
    std::vector<int> script; // start index, then re-draws
    bool found;
    std::string hero;
};

TEST_F(csInAppItemControllerTest, DrawsSkipHeroesWithoutRoomUnderTheirCap) {
    // Hero_41 and Hero_42: "GradeMax" 12 bought with gems, cap 75 with no upgrades.
    const std::vector<Draw> draws = {
        {"not owned", -1, -1, false, {0}, true, "41"},
        {"below the cap", 74, -1, false, {0}, true, "41"},
        {"at the cap, the other drawn", 75, -1, false, {0, 0}, true, "42"},
        {"three copies would pass the cap", 73, 72, true, {0, 0}, false, "42"},
        {"room for three", 71, 72, true, {1, 0}, true, "41"},
    };
    // With a cap of 75, 74 copies still leave room for one more and 75 do not, so the third row
    // re-draws from what is left, {42}, at index 0. For three copies 72 already counts as full
    // while 71 has room: the last row starts on Hero_42, re-draws and ends on Hero_41.
    for (const auto& d : draws) {
        SCOPED_TRACE(d.name);
        SetUp();
        if (d.copiesOf41 >= 0) Own("Hero_41", d.copiesOf41);
        if (d.copiesOf42 >= 0) Own("Hero_42", d.copiesOf42);
        engine->random().scriptInts(std::vector<int>(d.script.begin() + 1, d.script.end()));
        // Key of the hero at the start index: the pool {41, 42} is consecutive, so start index 1
        // gives 41 + 1, "42".
        controller->mHeroKey = csInAppItemController::TwoDigits(41 + d.script[0]);
        EXPECT_EQ(controller->HeroKeySettig({41, 42}, d.script[0], d.threeCopies), d.found);
        EXPECT_EQ(controller->mRandomHeroState, d.found);
        if (d.found) {
            EXPECT_EQ(controller->mHeroKey, d.hero);
        }
    }
}

TEST_F(csInAppItemControllerTest, RandomDrawsNeverPickAHeroAtItsCap) {
    Own("Hero_30", 0);
    // Every other S hero is at its cap (by its row's top grade).
    for (const auto& [full, gradeMax] : {std::pair{"Hero_12", 10}, {"Hero_54", 12}, {"Hero_58", 12}}) {
        Own(full, 0);
        csPlayerInfoManager::GetInstance()->SetHeroInfo(
            full, "HeroCount", std::to_string(csPlayerInfoManager::CopyCap(0, gradeMax, false)));
    }
    // Fixed seeds 1000 to 1039 vary the start of the draw yet repeat from run to run. Whatever
    // comes first, re-drawing must end on Hero_30, the one S hero with room.
    for (int i = 0; i < 40; ++i) {
        engine->random().setSeed(1000 + i);
        Coupon("Class_S_Random");
    }
    const auto mails = MailLines();
    ASSERT_EQ(mails.size(), 40u);
    for (const auto& mail : mails)
        EXPECT_EQ(mail, HeroMail("Hero_30"));
}

TEST_F(csInAppItemControllerTest, NobodyToReceiveToastsTheGradeAndGrantsNothing) {
    eng::Label* toast = EnterShopScene("SceneHouse");
    // These two are the whole coupon list, so no draw can succeed, even though the other SS list
    // holds further heroes.
    Own("Hero_43", 75);
    Own("Hero_44", 75);
    Coupon("vozuvored_package_rank_ss_Coupon");
    EXPECT_EQ(toast->text, "There is no SS hero you can still receive.");
    EXPECT_TRUE(MailLines().empty());
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "0");
}

TEST_F(csInAppItemControllerTest, SixPackCouponMayDrawOneHeroTwice) {
    // Start indexes 3, 2, 3, 3 of {36, 40, 41, 42}: Hero_42 at positions 0, 2 and 3, Hero_41 at 1.
    engine->random().scriptInts({3, 2, 3, 3});
    Coupon("vozuvored_package_rank_ss6_Coupon");
    std::vector<std::string> expected = {HeroMail("Hero_42"), HeroMail("Hero_41")};
    // Positions 0 and 1 give one mail each, positions 2 and 3 three each: 1 + 1 + 3 + 3 = 8 mails.
    for (int i = 0; i < 6; ++i)
        expected.push_back(HeroMail("Hero_42")); // an earlier position holds it: three copies each
    EXPECT_EQ(MailLines(), expected);
    EXPECT_EQ(controller->mHeroRandomGetCount, 0);
    EXPECT_EQ(Secure().GetString("RandomHeroAddHero"), "Hero_0");
    EXPECT_EQ(Secure().GetString("EventSlot_14"), "Y");
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "600");
}

TEST_F(csInAppItemControllerTest, FailedSixPackDrawStartsOver) {
    // At 73 copies Hero_41 and Hero_42 could take one more but not three, so the draw finds
    // nobody. The counter, preset to 2 as if two positions were done, must return to 0 so that the
    // next pack starts from its first position.
    Own("Hero_36", 73);
    Own("Hero_40", 1000);
    Own("Hero_41", 73);
    Own("Hero_42", 73);
    controller->mHeroRandomGetCount = 2;
    Coupon("vozuvored_package_rank_ss6_Coupon");
    EXPECT_EQ(controller->mHeroRandomGetCount, 0);
    EXPECT_TRUE(MailLines().empty());
}

TEST_F(csInAppItemControllerTest, ThreePackCouponsCountDownAndSetTheSlotOnTheThird) {
    Own("Hero_41", 10);
    // Hero start index, then the item number: 26 becomes 23.
    engine->random().scriptInts({2, 26});
    // Index 2 of {36, 40, 41, 42} is Hero_41, mailed three times, and the item follows as a fourth
    // mail.
    Coupon("vozuvored_package_rank_ss3_Coupon");
    EXPECT_EQ(MailLines(),
              (std::vector<std::string>{HeroMail("Hero_41"), HeroMail("Hero_41"), HeroMail("Hero_41"),
                                        "Item Item_Type_23 x1" + kPackage}));
    EXPECT_EQ(Secure().GetString("RandomHero_3_GetKey_0"), "41");
    EXPECT_EQ(Secure().GetString("RandomHeroAddHero"), "Hero_0");
    EXPECT_EQ(Secure().GetString("HeroPackCount"), "Count_2");
    EXPECT_EQ(Secure().GetString("EventSlot_13"), "");

    engine->random().scriptInts({3, 3});
    Coupon("vozuvored_package_rank_ss3_Coupon");
    EXPECT_EQ(Secure().GetString("RandomHeroGet_Item"), "Item_Type_03");
    EXPECT_EQ(Secure().GetString("EventSlot_13"), "");
    // The third coupon has no scripted draw, so only the count and the slot are checked. The slot
    // waits for this one: the pack counts 2, 1, 0.
    Coupon("vozuvored_package_rank_ss3_Coupon");
    EXPECT_EQ(Secure().GetString("HeroPackCount"), "Count_0");
    EXPECT_EQ(Secure().GetString("EventSlot_13"), "Y");
    Coupon("vozuvored_package_rank_ss3_Coupon");
    EXPECT_EQ(Secure().GetString("HeroPackCount"), "Count_0") << "never below 0";
}

TEST_F(csInAppItemControllerTest, StoredHeroPackageGivesItsHeroWithGems) {
    auto& store = engine->platform().store();
    store.setProduct("vozuvored_package_rank_ss", "$29.99");
    // The bought package takes its hero from this key instead of drawing one, so it must be stored
    // before the purchase.
    Secure().SetString("RandomHeroGetKey", "43");
    controller->BuyAndGrant("vozuvored_package_rank_ss");
    Frames(1);
    EXPECT_EQ(MailLines(), std::vector<std::string>{HeroMail("Hero_43")});
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "600");
}

TEST_F(csInAppItemControllerTest, TamperedCopyCountGivesAtMostThreeMails) {
    Own("Hero_41", 0);
    // The number after Hero_ is the copies to mail. 100000 is cut to 3, and the key is back at
    // Hero_0 afterwards, so the count cannot be used again.
    Secure().SetString("RandomHeroAddHero", "Hero_100000");
    controller->HeroGetSetting("41", "SS", "0", "", 0);
    EXPECT_EQ(MailLines().size(), 3u);
    EXPECT_EQ(Secure().GetString("RandomHeroAddHero"), "Hero_0");
}

TEST_F(csInAppItemControllerTest, MonthPackageByTagInTheTown) {
    EnterShopScene("SceneHouse");
    auto& store = engine->platform().store();
    store.setProduct("vozuvored_package_month", "$4.99");
    store.setProduct("vozuvored_package_starting", "$4.99");
    controller->BuyAndGrant("vozuvored_package_month");
    controller->BuyAndGrant("vozuvored_package_starting");
    Frames(1);
    EXPECT_EQ(Secure().GetString("GemMonthState"), "Y");
    EXPECT_EQ(Counter("GetMonthCount"), "1");
    EXPECT_EQ(Counter("GemMonthCount"), "13");
    EXPECT_EQ(Secure().GetString("EventSlot_3"), "Y");
    EXPECT_EQ(Secure().GetString("EventSlot_4"), "Y");
    // 200 from the monthly package's first day plus the 200 shown for the starting package.
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "400");
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "2500");
    EXPECT_EQ(MailLines(), std::vector<std::string>{"ItemBox A x3" + kPackage});
    EXPECT_EQ(Screens(*links::SceneRoots::HouseRoot()->mPopupController),
              (std::vector<std::string>{
                  "Popup_DailyDia|Monthly Gem Package|Daily gems|13 more days|Gems now|200|Ui_Icon_Dia|False",
                  "Popup_GetPurchaseCash|2500|200|B|3"}));
}

} // namespace
