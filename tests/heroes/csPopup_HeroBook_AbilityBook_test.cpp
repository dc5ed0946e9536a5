/*
 * Exercises the ability book and the skill info panel, which both live inside the hero book popup.
 * The first group follows an ability from purchase through paid and free re-rolls to the choice of
 * a roll, and covers resets, refusals and uploads. The second covers the skill chance text and the
 * switch to a second skill that carving unlocks. Tests open the book on an owned hero, queue the
 * random draws, press handlers, and compare the hero record, wallet, labels and toasts.
 */
#include "heroes/csPopup_HeroBook_AbilityBook.h"

#include <gtest/gtest.h>

#include "core/popups/csPopup_Choice.h"
#include "core/text/LO.h"
#include "engine/Device.h"
#include "engine/HttpScripted.h"
#include "heroes/csPopupHeroBook_SkillInfo.h"
#include "heroes/csPopup_HeroBook_Ability_Success.h"
#include "heroes/csPopup_HeroBook_Choice.h"
#include "heroes/csPopup_HeroBook_New.h"
#include "state/server/csZavikHttpManager.h"
#include "tests/heroes/HeroScreenTestSupport.h"

namespace {

using Kind = links::CashWallet::CashStateType;

class AbilityBookTest : public hero_test::HeroScreenTest {
protected:
    // The index is a position in the book; with Hero_19 as the hero owned, 0 opens it. The result
    // is null if the top popup is not a hero book.
    csPopup_HeroBook_New* OpenOn(int index) {
        popups->ShowPopup_HeroBook(index, false);
        auto* top = popups->mCurrentShowedObject.get();
        return top ? top->getComponent<csPopup_HeroBook_New>() : nullptr;
    }
    std::string Label(const char* path) {
        auto* object = popups->mCurrentShowedObject->find(path);
        return object ? object->getComponent<eng::Label>()->text : "<none>";
    }
    std::string Field(const char* field) { return Roster().GetHeroInfo("Hero_19", field); }
    static std::string Text(const char* key) { return LO::String(key); }

    /// Opens the ability book of Hero_19 and buys one roll drawn from `draws`.
    csPopup_HeroBook_AbilityBook* Buy(std::vector<int> draws) {
        // The panels are reached through the book, so it has to be open on the hero before the
        // ability book can be shown.
        auto* book = OpenOn(0);
        EXPECT_TRUE(Press("InfoPage/Button_Status"));
        auto* panel = book->mStatusOpen.get();
        // The first whole number picks the stat: 0 HP, 1 gold, 2 attack, 3 critical. HP and gold
        // take a second one as the amount, so {0, 3} is HP +3, while attack takes its amount from
        // the scripted floats. The draws must be in place before the purchase is confirmed.
        engine->random().scriptInts(std::move(draws));
        panel->ButtonActionStatusOpen();
        // The purchase waits for a yes in the book's own question panel.
        book->mAskPopup->ButtonActionResult(true);
        // The result panel shows only after a delay, which these frames cover.
        Frames(70);
        return panel;
    }
};

// The purchase costs 1000 badges and raises StatusCount once; re-rolls cost gold and leave the
// count alone. The two paid ones take 30000 and 60000 from 100000, which leaves 10000. Each
// re-roll replaces the roll before it, so the record goes from HP 0.03 to gold 0.12 to attack
// 0.025 and never holds two of them.
TEST_F(AbilityBookTest, APurchaseCountsOnceAndKeepsOnlyTheLastRoll) {
    Own("Hero_19", {{"HeroUpGradeCount", "2"}});
    SetCash(Kind::CashStateType_BADGE, 5000);
    SetCash(Kind::CashStateType_GOLD, 100000);
    auto* panel = Buy({0, 3});
    auto* result = panel->mSuccessPanel.get();
    ASSERT_TRUE(result->gameObject()->activeSelf());
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "4000");
    EXPECT_EQ(Field("StatusCount"), "1");
    EXPECT_EQ(Field("StatusHp"), "0.03");
    EXPECT_EQ(Field("StatusGold"), "0") << "the first purchase adds every field";
    EXPECT_EQ(Field("StatusCri"), "0");
    EXPECT_EQ(Label("AbilityResult/Message"), Text("Text_1_398") + " +3%");
    EXPECT_EQ(Label("AbilityResult/Button_Retry/PriceLabel"), "30000");

    // Two paid re-rolls: the record holds the base plus the last roll, the previous option the one before.
    engine->random().scriptInts({1, 12});
    result->ButtonActionRetry();
    engine->random().scriptInts({2});
    engine->random().scriptFloats({2.5f});
    result->ButtonActionRetry();
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "10000");
    EXPECT_EQ(Label("AbilityResult/Button_Retry/PriceLabel"), "120000");
    EXPECT_EQ(Field("StatusCount"), "1");
    EXPECT_EQ(Field("StatusHp"), "0");
    EXPECT_EQ(Field("StatusGold"), "0");
    EXPECT_EQ(Field("StatusAtk"), "0.025");
    EXPECT_EQ(Label("AbilityResult/Message"), Text("Text_1_400") + " +2.50%");
    EXPECT_EQ(Label("AbilityResult/PrevOption"), Text("Text_1_399") + " +12%");

    // The third re-roll would cost 120000 with 10000 left, so it is refused and neither gold nor
    // roll changes.
    result->ButtonActionRetry();
    EXPECT_EQ(Toast(), Text("Text_1_121"));
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "10000");

    // Taking the previous option swaps the last two rolls' effect: gold 12% returns as 0.12,
    // attack falls back to 0, and the result panel closes.
    result->ButtonAction_Select_PrevOption();
    EXPECT_FALSE(result->gameObject()->activeSelf());
    EXPECT_EQ(Field("StatusGold"), "0.12");
    EXPECT_EQ(Field("StatusAtk"), "0");
    // Back on the book: one purchase made, so the next costs 1100.
    EXPECT_EQ(Label("AbilityBook/Button_Open/PriceLabel"), "1100");
    // The first bracket is the star count and the second the number of ability purchases.
    EXPECT_EQ(Label("AbilityBook/NameLabel"),
              "Sir Bramble <Color=#FFC83D>+2</Color> <Color=#FF8AFF>(+1)</Color>");
    EXPECT_NE(Label("AbilityBook/Stats/Gold").find("<Color=#FF8AFF> (+3)</Color>"), std::string::npos)
        << Label("AbilityBook/Stats/Gold");
}

// The purchase rolls a critical stat, whose amount is not scripted and therefore not checked. The
// free re-roll replaces it with HP 7, so the critical field must be back at 0. The button
// disappears after use, and the replaced roll becomes available as the previous option.
TEST_F(AbilityBookTest, AFreeReRollWithoutAnAdIsGrantedOnce) {
    Own("Hero_19", {{"HeroUpGradeCount", "1"}});
    SetCash(Kind::CashStateType_BADGE, 5000);
    auto* result = Buy({3})->mSuccessPanel.get();
    engine->random().scriptInts({0, 7});
    result->ButtonActionRetry_Free();
    EXPECT_EQ(Field("StatusHp"), "0.07");
    EXPECT_EQ(Field("StatusCri"), "0");
    EXPECT_FALSE(result->mFreeRetryButton->activeSelf());
    EXPECT_TRUE(result->mPrevOptionButton->activeSelf());
}

TEST_F(AbilityBookTest, EachChoiceOnTheResultUploadsOnce) {
    Own("Hero_19", {{"HeroUpGradeCount", "1"}});
    SetCash(Kind::CashStateType_BADGE, 5000);
    SetCash(Kind::CashStateType_GOLD, 100000);
    // The token and a successful fallback answer are set before the purchase, so its uploads are
    // already answered and recorded.
    csZavikHttpManager::GetInstance();
    csZavikHttpManager::SetPlayerAccessToken("test-token");
    http->setFallback(eng::HttpAnswer::reply(200, R"({"status":"1"})"));
    // Uploads are recognised by their address among all recorded requests, so other traffic does
    // not disturb the count.
    const auto uploads = [this] {
        int n = 0;
        for (const auto& request : http->requests())
            n += request.url.find("userdata/setAll") != std::string::npos;
        return n;
    };
    auto* result = Buy({0, 3})->mSuccessPanel.get();
    // The purchase may upload more than once, so the later steps are measured from this count
    // rather than from zero.
    const int bought = uploads();
    EXPECT_GE(bought, 1) << "the purchase's roll goes up";
    // A paid re-roll, then keeping the roll before it: the kept roll and the book's own save on
    // the result are one upload.
    engine->random().scriptInts({1, 12});
    result->ButtonActionRetry();
    // Running frames before counting also catches a second upload that would follow the press with
    // a delay.
    Frames();
    EXPECT_EQ(uploads(), bought + 1);
    result->ButtonAction_Select_PrevOption();
    Frames();
    EXPECT_EQ(uploads(), bought + 2);
}

// Seventeen earlier re-rolls make the price 30000 × 2^17 = 3932160000, above the signed 32-bit
// maximum of 2147483647. The wallet holds exactly that, so an exact payment leaves 0, and the next
// re-roll is refused.
TEST_F(AbilityBookTest, AReRollPastThirtyTwoBitsIsPaidExactly) {
    Own("Hero_19", {{"HeroUpGradeCount", "1"}});
    SetCash(Kind::CashStateType_BADGE, 5000);
    auto* result = Buy({0, 1})->mSuccessPanel.get();
    result->mRetryCount = 17;
    Wallet().SetItemCount_Cash(Kind::CashStateType_GOLD, BigAmount(3932160000LL));
    engine->random().scriptInts({0, 2});
    result->ButtonActionRetry();
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "0");
    EXPECT_EQ(Field("StatusHp"), "0.02");
    result->ButtonActionRetry();
    EXPECT_EQ(Toast(), Text("Text_1_121"));
}

// Each case isolates one reason. Thirty purchases are the limit however many badges there are, and
// the other two hold one badge less than the price: 3899 of 3900 and 999 of 1000. The question
// panel must stay closed and the badges untouched.
TEST_F(AbilityBookTest, PurchasesAreRefusedBeforeAnyQuestion) {
    const struct {
        const char* name;
        csRecord hero;
        int badges;
        const char* toast;
        const char* price;
    } cases[] = {
        {"thirty purchases", {{"HeroUpGradeCount", "3"}, {"StatusCount", "30"}}, 99999, "Text_1_415", "Max"},
        {"too few badges", {{"HeroUpGradeCount", "3"}, {"StatusCount", "19"}}, 3899, "Text_1_128", "3900"},
        {"no star costs 1000", {{"StatusCount", "25"}}, 999, "Text_1_128", "1000"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Own("Hero_19", c.hero);
        SetCash(Kind::CashStateType_BADGE, c.badges);
        auto* book = OpenOn(0);
        book->ButtonActionStatusOpen();
        EXPECT_EQ(Label("AbilityBook/Button_Open/PriceLabel"), c.price);
        book->mStatusOpen->ButtonActionStatusOpen();
        EXPECT_EQ(Toast(), Text(c.toast));
        EXPECT_FALSE(book->mAskPopup->gameObject()->activeSelf());
        EXPECT_EQ(Cash(Kind::CashStateType_BADGE), std::to_string(c.badges));
        // The first close leaves the ability book, the second the hero book. The hero is then
        // removed so that the next case starts from a new record; otherwise the three stars would
        // carry over into the case that has none.
        book->CloseObject();
        book->CloseObject();
        Roster().RemoveHero("Hero_19");
    }
}

// A reset costs 100 gems, 150 - 100 = 50, and also zeroes the purchase count. The next purchase is
// therefore back at 1000 and the name loses its second bracket.
TEST_F(AbilityBookTest, AResetZeroesEveryFieldForGems) {
    Own("Hero_19", {{"HeroUpGradeCount", "3"},
                    {"StatusCount", "12"},
                    {"StatusHp", "0.3"},
                    {"StatusGold", "0.1"},
                    {"StatusAtk", "0.05"},
                    {"StatusCri", "2.1"}});
    SetCash(Kind::CashStateType_GEM, 150);
    auto* book = OpenOn(0);
    book->ButtonActionStatusOpen();
    book->mStatusOpen->ButtonActionStatusReset();
    // Unlike the purchase, the reset asks through a separate choice popup, which is on top of the
    // layer while it waits.
    auto* choice = popups->mCurrentShowedObject->getComponent<csPopup_Choice>();
    ASSERT_NE(choice, nullptr);
    choice->ButtonActionResult(true);
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "50");
    for (const char* field : {"StatusCount", "StatusHp", "StatusGold", "StatusAtk", "StatusCri"})
        EXPECT_EQ(Field(field), "0") << field;
    EXPECT_EQ(Label("AbilityBook/Button_Open/PriceLabel"), "1000");
    EXPECT_EQ(Label("AbilityBook/NameLabel"), "Sir Bramble <Color=#FFC83D>+3</Color>");

    // A second reset, with no purchases and 50 gems left, is refused at once with a toast.
    book->mStatusOpen->ButtonActionStatusReset();
    EXPECT_EQ(Toast(), Text("Text_1_127"));
}

// Badges and gems would cover both actions, so the missing network is the only reason to refuse.
// The device is set offline before the book opens.
TEST_F(AbilityBookTest, OfflineInTheTownThePurchaseAndTheResetSayTheNetworkIsMissing) {
    Own("Hero_19", {{"HeroUpGradeCount", "3"}, {"StatusCount", "12"}});
    SetCash(Kind::CashStateType_BADGE, 99999);
    SetCash(Kind::CashStateType_GEM, 150);
    engine->device().internetReachability = eng::Reachability::NotReachable;
    auto* book = OpenOn(0);
    book->ButtonActionStatusOpen();
    // Pointers to the two handlers let one loop hold both buttons to the same toast, closed
    // question panel and unspent wallet.
    for (auto press : {&csPopup_HeroBook_AbilityBook::ButtonActionStatusOpen,
                       &csPopup_HeroBook_AbilityBook::ButtonActionStatusReset}) {
        (book->mStatusOpen.get()->*press)();
        EXPECT_EQ(Toast(), LO::UILabelString("Text_1_388"));
        EXPECT_FALSE(book->mAskPopup->gameObject()->activeSelf());
    }
    EXPECT_EQ(Cash(Kind::CashStateType_BADGE), "99999");
    EXPECT_EQ(Cash(Kind::CashStateType_GEM), "150");
}

// Closing goes one layer at a time: the first close hides the ability panel, while the book stays
// open on the same hero.
TEST_F(AbilityBookTest, ClosingTheAbilityBookShowsTheHeroAgain) {
    Own("Hero_19", {{"HeroUpGradeCount", "1"}});
    auto* book = OpenOn(0);
    book->ButtonActionStatusOpen();
    ASSERT_TRUE(book->mStatusOpen->gameObject()->activeSelf());
    book->CloseObject();
    EXPECT_FALSE(book->mStatusOpen->gameObject()->activeSelf());
    EXPECT_TRUE(popups->IsShowingPopup());
    EXPECT_EQ(book->mHeroKey, "Hero_19");
}

} // namespace

namespace {

// Deriving from the fixture shares its helpers only; the tests registered for the base are not run
// again under this name.
class SkillInfoTest : public AbilityBookTest {};

// The arguments are the base chance, the step per star, the star count and whether carving adds
// its part. Two stars add 2 × 1.5 = 3 and carving adds one more step of 1.5. Parts that add
// nothing are left out, so a hero with neither shows a plain 10%.
TEST_F(SkillInfoTest, TheChanceTextAddsStarsAndCarving) {
    const struct {
        int stars;
        bool carving;
        const char* text;
    } cases[] = {{0, false, "10%"},
                 {0, true, "10 <Color=#06B6FD>+1.5</Color> %"},
                 {2, false, "10 <Color=#FFC83D>+3</Color> %"},
                 {2, true, "10 <Color=#FFC83D>+3</Color> <Color=#06B6FD>+1.5</Color> %"}};
    for (const auto& c : cases)
        EXPECT_EQ(csPopupHeroBook_SkillInfo::PerText("10", 1.5f, c.stars, c.carving), c.text);
    // The stars after the ninth count half: 9 + 1.5 = 10.5 rounds up.
    EXPECT_EQ(csPopupHeroBook_SkillInfo::PerText("5", 1.0f, 12, false), "5 <Color=#FFC83D>+11</Color> %");
}

// A carving value of 99 already adds its 1.5 to the chance but keeps the second skill covered;
// only 100 lifts the cover. The switch is stored per hero and slot as "Y", and the unswitched
// state is an empty value.
TEST_F(SkillInfoTest, CarvingOneHundredUnlocksTheSwitchThatTheCardFollows) {
    Own("Hero_19", {{"HeroUpGradeCount", "2"}});
    Wallet().SetItemCount("CarvingValue_Hero_19", BigAmount(99));
    auto* book = OpenOn(0);
    ASSERT_TRUE(Press("InfoPage/Skills/Skill_0/Button_Info"));
    auto* panel = book->mSkillInfoPopup.get();
    ASSERT_TRUE(panel->gameObject()->activeSelf());
    EXPECT_EQ(panel->mCurrent.mIcon->sprite, "Icon_Skill_13");
    EXPECT_EQ(Label("SkillInfo/Current/Per"), "10 <Color=#FFC83D>+3</Color> <Color=#06B6FD>+1.5</Color> %");
    EXPECT_EQ(panel->mChange.mIcon->sprite, "Icon_Skill_62");
    EXPECT_TRUE(panel->mChangeCover->activeSelf());
    panel->ButtonActionChangeSkill();
    EXPECT_EQ(Toast(), Text("Text_1_1937"));
    EXPECT_EQ(Value("Hero_19_IsSkillChange_0"), "");

    Wallet().SetItemCount("CarvingValue_Hero_19", BigAmount(100));
    // The panel is told to refresh after the wallet changes, so that the cover reflects the new
    // carving value.
    panel->RefreshUI();
    EXPECT_FALSE(panel->mChangeCover->activeSelf());
    panel->ButtonActionChangeSkill();
    EXPECT_EQ(Value("Hero_19_IsSkillChange_0"), "Y");
    // The two sides trade places: the skill in use moves to the current side and the other becomes
    // the one on offer.
    EXPECT_EQ(panel->mCurrent.mIcon->sprite, "Icon_Skill_62");
    EXPECT_EQ(panel->mChange.mIcon->sprite, "Icon_Skill_13");
    EXPECT_EQ(book->mSkillIcon[0]->sprite, "Icon_Skill_62") << "the card shows the switch at once";
    // The same button switches back, which clears the stored value instead of writing a "no".
    panel->ButtonActionChangeSkill();
    EXPECT_EQ(Value("Hero_19_IsSkillChange_0"), "");

    // A slot with one skill has nothing to switch; a slot with none opens nothing.
    book->ButtonActionShowPopupSkillInfo(1);
    panel->ButtonActionChangeSkill();
    EXPECT_EQ(Value("Hero_19_IsSkillChange_1"), "");
    EXPECT_TRUE(panel->mCurrent.mLevelCover->activeSelf()) << "the passive of slot 1 unlocks at level 10";
    EXPECT_EQ(Label("SkillInfo/Current/LevelCover/Label"), "Lv.10");
}

// Carving is at 100 in both halves, so each refusal comes from where the panel is opened and not
// from a locked skill. The two places answer with different toasts, and the stored switch stays
// empty.
TEST_F(SkillInfoTest, TheSwitchIsRefusedInTheBookAndInBattle) {
    Own("Hero_19");
    Wallet().SetItemCount("CarvingValue_Hero_19", BigAmount(100));
    auto* book = OpenOn(0);
    auto* panel = book->mSkillInfoPopup.get();
    // Passing true as the last argument keeps the change covered even at full carving.
    panel->ShowSkillInfo("Hero_19", "Skill_13", "Skill_62", 0, true);
    EXPECT_TRUE(panel->mChangeCover->activeSelf());
    panel->ButtonActionChangeSkill();
    EXPECT_EQ(Toast(), Text("Text_1_1812"));
    // Entering a scene replaces the popup layer, so the old panel pointer is dropped and the book
    // is opened again from the new one.
    Enter("SceneBattle");
    panel = nullptr;
    popups->ShowPopup_HeroBook(0, false);
    auto* battleBook = popups->mCurrentShowedObject->getComponent<csPopup_HeroBook_New>();
    battleBook->ButtonActionShowPopupSkillInfo(0);
    battleBook->mSkillInfoPopup->ButtonActionChangeSkill();
    EXPECT_EQ(Toast(), Text("Text_1_1807"));
    EXPECT_EQ(Value("Hero_19_IsSkillChange_0"), "");
}

} // namespace
