/*
 * Checks what the hero book card shows and what a star upgrade does, then how the list of heroes
 * sorts, marks and opens them. The card tests own a hero, open the book by roster index or by key,
 * call its handlers and compare label texts, roster fields and money. An index leads to an owned
 * hero that can be upgraded, while a key leads to a preview at the maximum. The list tests open
 * the same book with no argument and reach its cells through the scroller, and a tapped cell
 * drives the card. Popups, roster and wallet are shared, so a test that opens a second hero clears
 * them first.
 */
#include "heroes/csPopup_HeroBook_New.h"

#include <gtest/gtest.h>

#include "heroes/csPopup_HeroBook_Choice.h"
#include "heroes/csPopup_HeroBook_UpgradeSuccess.h"
#include "tests/heroes/HeroScreenTestSupport.h"

namespace {

using Kind = links::CashWallet::CashStateType;

class HeroBookTest : public hero_test::HeroScreenTest {
protected:
    // Gives null when no popup is showing or when the one on top is not the book, so a test can
    // assert on it. Once another screen is opened above, keep the earlier pointer instead of
    // calling this again.
    csPopup_HeroBook_New* Book() {
        auto* top = popups->mCurrentShowedObject.get();
        return top ? top->getComponent<csPopup_HeroBook_New>() : nullptr;
    }
    // The index counts the heroes in battle slots, so a test that owns one hero opens it with 0.
    csPopup_HeroBook_New* OpenOn(int index) {
        popups->ShowPopup_HeroBook(index, false);
        return Book();
    }
    std::string Label(const char* path) {
        auto* object = popups->mCurrentShowedObject->find(path);
        return object ? object->getComponent<eng::Label>()->text : "<none>";
    }
    // Goes straight to the answer handler, so tests that care whether the question was shown
    // assert on mAskPopup first.
    void AnswerYes(csPopup_HeroBook_New* book) { book->mAskPopup->ButtonActionResult(true); }
};

TEST_F(HeroBookTest, OpensOnTheBattleHeroAtTheIndex) {
    Own("Hero_19", {{"Level", "3"}, {"HeroUpGradeCount", "2"}});
    // Stored above a hundred on purpose: the card shows 100%, and the carving adds 57 to the HP
    // checked below. That HP is 192 + 157 + 57 = 406, where 157 is a fifth of 784, 156.8, rounded.
    Wallet().SetItemCount("CarvingValue_Hero_19", BigAmount(150));
    Wallet().SetItemCount("Memory_Hero_19", BigAmount(4));
    auto* book = OpenOn(0);
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->mHeroKey, "Hero_19");
    EXPECT_EQ(Label("InfoPage/NameLabel"), "Sir Bramble");
    EXPECT_EQ(Label("InfoPage/LevelLabel"), "<Size=40><Color=#614A31>Lv. 3</Color></Size> / 40");
    EXPECT_EQ(Label("InfoPage/StarBox/Label"), "2");
    EXPECT_EQ(Label("InfoPage/Carving/Label"), "100%");
    EXPECT_EQ(Label("InfoPage/MemoryLabel"), "4");
    // Hero_19: MaxHp 160 → 192 at level 3; 2 stars of HPmax 784; carving 57.
    EXPECT_EQ(Label("InfoPage/Stats/Hp/Value"), std::to_string(192 + 157 + 57));
    EXPECT_TRUE(book->mInfoPage->activeSelf());
}

TEST_F(HeroBookTest, AnIndexPastTheRosterClosesTheBook) {
    // No hero is owned, so index 3 finds nothing. The book closes itself rather than staying open
    // with an empty card.
    popups->ShowPopup_HeroBook(3, false);
    EXPECT_FALSE(popups->IsShowingPopup());
}

TEST_F(HeroBookTest, PreviewShowsAnyHeroAtItsMaximum) {
    // The hero is not owned here. The second argument is kept as mAgoType, and the upgrade and
    // carving covers are on because a preview has nothing to raise.
    popups->ShowPopup_HeroBook("Hero_41", "Buy");
    auto* book = Book();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->mAgoType, "Buy");
    EXPECT_EQ(Label("InfoPage/NameLabel"), "Archmage Lyra  [Max]");
    EXPECT_EQ(Label("InfoPage/LevelLabel"), "<Size=40><Color=#614A31>Lv. 80</Color></Size> / 80");
    EXPECT_EQ(Label("InfoPage/Upgrade/PriceLabel"), "Max");
    EXPECT_TRUE(book->mUpgradeCover->activeSelf());
    EXPECT_TRUE(book->mCarvingCover->activeSelf());
}

TEST_F(HeroBookTest, EveryValueOnTheCardIsReadAfterItsCaption) {
    Own("Hero_19", {{"Level", "3"}});
    OpenOn(0);
    // One frame runs before the captions and the order of the children are read.
    Frames(1);
    const std::pair<const char*, const char*> kCaptions[] = {{"Stats/Hp", "HP"},
                                                             {"Stats/Attack", "Attack"},
                                                             {"Stats/AttackSpeed", "Attack speed"},
                                                             {"Stats/MoveSpeed", "Move speed"},
                                                             {"Stats/Cri", "Critical chance"},
                                                             {"Stats/Gold", "Gold income"}};
    for (const auto& [stat, caption] : kCaptions) {
        const std::string at = std::string("InfoPage/") + stat;
        // The breakdown button carries the name, so that it reads as the value it opens.
        EXPECT_EQ(Label((at + "/Button_Detail/Caption").c_str()), caption) << at;
        EXPECT_NE(Label((at + "/Value").c_str()), "") << at;
    }
    EXPECT_EQ(Label("InfoPage/MemoryLabelCaption"), "Memories");
    EXPECT_EQ(Label("InfoPage/Carving/Caption"), "Carving");
    EXPECT_EQ(Label("InfoPage/Sell/PriceLabelCaption"), "Sell price");
    // A caption comes first, so a reader meets the name before the number.
    auto* hp = popups->mCurrentShowedObject->find("InfoPage/Stats/Hp");
    ASSERT_NE(hp, nullptr);
    EXPECT_EQ(hp->children().front()->name(), "Button_Detail");
}

TEST_F(HeroBookTest, APreviewsEmptySkillSlotsSayThereIsNoSkill) {
    // Hero_01 has no main skill in any slot.
    popups->ShowPopup_HeroBook("Hero_01", "");
    // An empty slot keeps its button, so its name has to say something; an empty text would leave
    // the button without a name.
    for (const char* slot : {"Skill_0", "Skill_1", "Skill_2"})
        EXPECT_EQ(Label((std::string("InfoPage/Skills/") + slot + "/Button_Info/Name").c_str()), "No skill")
            << slot;
}

TEST_F(HeroBookTest, StarUpgradeTakesItsPriceAndCopies) {
    // Hero_19: gold, GradePrice 200; 2 stars cost 280 and 3 copies.
    Own("Hero_19", {{"HeroUpGradeCount", "2"}, {"HeroCount", "4"}});
    // The price is 200 plus 40 for each star held: 200 + 2 × 40 = 280. The copies needed are the
    // stars plus one, so 4 copies against 3 fill the bar and leave 1.
    SetCash(Kind::CashStateType_GOLD, 1000);
    auto* book = OpenOn(0);
    EXPECT_EQ(Label("InfoPage/Upgrade/PriceLabel"), "280");
    EXPECT_EQ(Label("InfoPage/Upgrade/ReadyBar/Label"), "4/3");
    book->ButtonActionHeroStrong();
    ASSERT_TRUE(book->mAskPopup->gameObject()->activeSelf());
    // Counted after the question is shown and before the answer, so that the difference covers the
    // upgrade alone.
    const int changesBefore = rosterChanges;
    AnswerYes(book);
    EXPECT_EQ(Roster().GetHeroInfo("Hero_19", "HeroUpGradeCount"), "3");
    EXPECT_EQ(Roster().GetHeroInfo("Hero_19", "HeroCount"), "1");
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "720");
    EXPECT_EQ(Value("CurrentHp_Hero_19"), "100");
    EXPECT_EQ(rosterChanges - changesBefore, 2) << "the stars, then the copies";
    // The card shows the new star and the next price at once, and the result panel both columns.
    EXPECT_EQ(Label("InfoPage/StarBox/Label"), "3");
    EXPECT_EQ(Label("InfoPage/Upgrade/PriceLabel"), "320");
    // The bar is a different object now: ReadyBar showed 4/3 when there were enough copies, and
    // CopiesBar shows 1/4 when there are too few.
    EXPECT_EQ(Label("InfoPage/Upgrade/CopiesBar/Label"), "1/4");
    EXPECT_TRUE(book->mHeroStrongPopup->gameObject()->activeSelf());
    EXPECT_EQ(Label("UpgradeSuccess/Before/Star"), "+2");
    EXPECT_EQ(Label("UpgradeSuccess/After/Star"), "+3");
    EXPECT_EQ(Label("UpgradeSuccess/Before/SkillPer"),
              "<Color=#EAE5CFFF>10</Color><Color=#FFD40AFF> +3%</Color>");
    EXPECT_EQ(Label("UpgradeSuccess/After/Gold"),
              "<Color=#EAE5CFFF>20</Color> <Color=#FFD40AFF> +30</Color>");
}

TEST_F(HeroBookTest, CopiesExactlyEnoughLeaveNone) {
    // The lowest case, with both amounts met exactly: no stars cost 200 gold and one copy. A check
    // that asked for more than the price, instead of at least the price, would refuse here.
    Own("Hero_19", {{"HeroUpGradeCount", "0"}, {"HeroCount", "1"}});
    SetCash(Kind::CashStateType_GOLD, 200);
    auto* book = OpenOn(0);
    book->ButtonActionHeroStrong();
    AnswerYes(book);
    EXPECT_EQ(Roster().GetHeroInfo("Hero_19", "HeroCount"), "0");
    EXPECT_EQ(Cash(Kind::CashStateType_GOLD), "0");
}

TEST_F(HeroBookTest, UpgradeRefusedChangesNothing) {
    // The other requirement is met in the first three rows, so that one shortage is tested at a
    // time. One star costs 200 + 40 = 240, so 239 is a single coin short, and it needs two copies,
    // so one is too few. The last row has plenty of both and is refused for its seven stars.
    const struct {
        const char* name;
        const char* hero;
        const char* stars;
        const char* copies;
        Kind kind;
        int money;
    } cases[] = {
        {"too little gold", "Hero_19", "1", "5", Kind::CashStateType_GOLD, 239},
        {"too little gems for an SS hero", "Hero_41", "8", "20", Kind::CashStateType_GEM, 129},
        {"too few copies", "Hero_19", "1", "1", Kind::CashStateType_GOLD, 9999},
        {"at the cap", "Hero_19", "7", "50", Kind::CashStateType_GOLD, 9999},
    };
    for (const auto& c : cases) {
        // The book opens on the hero at index 0, so a hero left over from the row before could be
        // picked instead. The old popup goes first, before the roster it shows is emptied.
        popups->ClearPopup();
        Roster().ResetHeroInfo();
        Own(c.hero, {{"HeroUpGradeCount", c.stars}, {"HeroCount", c.copies}});
        SetCash(c.kind, c.money);
        auto* book = OpenOn(0);
        ASSERT_NE(book, nullptr) << c.name;
        book->ButtonActionHeroStrong();
        // The refusal has to come before the question, so the yes/no panel must stay hidden.
        EXPECT_FALSE(book->mAskPopup->gameObject()->activeSelf()) << c.name;
        EXPECT_EQ(Roster().GetHeroInfo(c.hero, "HeroUpGradeCount"), c.stars) << c.name;
        EXPECT_EQ(Cash(c.kind), std::to_string(c.money)) << c.name;
    }
}

TEST_F(HeroBookTest, ShortOfGoldOrGemsTellsWhich) {
    Own("Hero_19", {{"HeroUpGradeCount", "1"}, {"HeroCount", "5"}});
    auto* book = OpenOn(0);
    book->ButtonActionHeroStrong();
    EXPECT_EQ(Toast(), "Not enough gold.");
    popups->ClearPopup();
    Roster().ResetHeroInfo();
    Own("Hero_41", {{"HeroUpGradeCount", "9"}, {"HeroCount", "20"}});
    // Plenty of gold and no gems given: the toast about gems proves that this hero's price of 230
    // is not taken in gold.
    SetCash(Kind::CashStateType_GOLD, 100000);
    book = OpenOn(0);
    EXPECT_EQ(Label("InfoPage/Upgrade/PriceLabel"), "230");
    book->ButtonActionHeroStrong();
    EXPECT_EQ(Toast(), "Not enough gems.");
}

TEST_F(HeroBookTest, ComingBackFromAScreenAboveRedrawsAHeroOpenedByIndex) {
    Own("Hero_19");
    auto* book = OpenOn(0);
    // The carving screen goes on top of the book without closing it, so the book pointer stays
    // valid while the top of the stack changes.
    book->ButtonActionShowPopupCarving();
    ASSERT_EQ(popups->StackNames().back(), "Popup_Carving_Set");
    // Changed while the book is covered. Label can read the card again once the screen above is
    // closed, and 40% there means that the close itself triggered the redraw.
    Wallet().SetItemCount("CarvingValue_Hero_19", BigAmount(40));
    popups->CloseObject(popups->mCurrentShowedObject.get(), true);
    EXPECT_EQ(Label("InfoPage/Carving/Label"), "40%");

    // A preview is not redrawn: the card keeps the previewed hero.
    popups->ClearPopup();
    popups->ShowPopup_HeroBook("Hero_41", "Black");
    book = Book();
    // A preview can open a screen above it as well. Redrawing it by index on the way back would
    // replace Hero_41 with an owned hero or, with none owned, close the book.
    book->ButtonActionShowSynergyEffect();
    ASSERT_EQ(popups->StackNames().back(), "Popup_Synergy");
    popups->CloseObject(popups->mCurrentShowedObject.get(), true);
    EXPECT_EQ(book->mHeroKey, "Hero_41");
    EXPECT_EQ(Label("InfoPage/NameLabel"), "Archmage Lyra  [Max]");
}

TEST_F(HeroBookTest, SkillSlotsShowSwitchesLevelLocksAndCoveredAlternates) {
    // Hero_41: Skill_22 / Skill_92 from level 10 / Skill_100 from level 30; alternates NULL, Skill_87,
    // Skill_28.
    Own("Hero_41", {{"Level", "12"}});
    // The number in the key is the slot's index from 0, so this switches the middle slot. Its
    // alternate Skill_87 becomes the main icon, and Skill_92 moves to the small one.
    SetValue("Hero_41_IsSkillChange_1", "Y");
    auto* book = OpenOn(0);
    EXPECT_EQ(book->mSkillIcon[0]->sprite, "Icon_Skill_22");
    // The first slot's alternate is NULL, so there is no small icon to show.
    EXPECT_FALSE(book->mSubSkillIcon[0]->gameObject()->activeSelf());
    EXPECT_EQ(book->mSkillIcon[1]->sprite, "Icon_Skill_87");
    EXPECT_EQ(book->mSubSkillIcon[1]->sprite, "Icon_Skill_92");
    // Each slot reads as what its skill in use does, the switched one too.
    EXPECT_EQ(Label("InfoPage/Skills/Skill_0/Button_Info/Name"),
              "Sends blue fire across the field for 350% of attack.");
    EXPECT_EQ(Label("InfoPage/Skills/Skill_1/Button_Info/Name"), "Raises its critical damage by 5%.");
    EXPECT_EQ(Label("InfoPage/Skills/Skill_2/Button_Info/Name"), "Deals 20% more damage.");
    // Level 12 is past the 10 that this slot asks for but short of the 30 of the next one, which
    // therefore shows its lock and the level needed.
    EXPECT_FALSE(book->mSkillLevelLock[1]->activeSelf());
    EXPECT_TRUE(book->mSkillLevelLock[2]->activeSelf());
    EXPECT_EQ(Label("InfoPage/Skills/Skill_2/LevelLock/Label"), "Lv.30");
    EXPECT_TRUE(book->mSubSkillCover[2]->activeSelf());
    Wallet().SetItemCount("CarvingValue_Hero_41", BigAmount(100));
    // A change in the wallet does not redraw an open card, so it is shown again before the cover
    // is checked. The cover was on without carving and comes off at 100.
    book->ShowHeroBookInfo("Hero_41");
    EXPECT_FALSE(book->mSubSkillCover[2]->activeSelf());
}

TEST_F(HeroBookTest, CloseHidesThePanelOnTopFirst) {
    Own("Hero_19", {{"HeroCount", "1"}});
    SetCash(Kind::CashStateType_GOLD, 1000);
    auto* book = OpenOn(0);
    // Opens two panels over the card, the acquisition box first and the question second. The three
    // closes below then take off the box, the question and at last the book, one layer for one
    // call.
    book->ButtonActionShow_Acquisition();
    book->ButtonActionHeroStrong();
    // A single press of back must not lose the whole book while a panel is open.
    book->CloseObject();
    EXPECT_FALSE(book->mAcquisitionInfoBox->activeSelf());
    EXPECT_TRUE(book->mAskPopup->gameObject()->activeSelf());
    book->CloseObject();
    EXPECT_FALSE(book->mAskPopup->gameObject()->activeSelf());
    EXPECT_TRUE(popups->IsShowingPopup());
    book->CloseObject();
    EXPECT_FALSE(popups->IsShowingPopup());
}

TEST_F(HeroBookTest, ListTabModeReturnsToTheListOnClose) {
    Own("Hero_19");
    popups->ShowPopup_HeroBook();
    auto* book = Book();
    ASSERT_NE(book, nullptr);
    EXPECT_EQ(book->mCurrentPopupMode, csPopup_HeroBook_New::OpenMode_CharBook);
    EXPECT_TRUE(book->mHeroBookTab->activeSelf());
    // In this mode the card opens inside the book, over the list tab, so no second popup goes on
    // the stack.
    book->ShowHeroBookInfo("Hero_19");
    EXPECT_TRUE(book->mInfoPage->activeSelf());
    // The same call that closes a book opened on a hero steps back to the list here, and the popup
    // stays open.
    book->CloseObject();
    EXPECT_TRUE(book->mHeroBookTab->activeSelf());
    EXPECT_TRUE(popups->IsShowingPopup());
}

} // namespace

#include "heroes/csPopup_HeroBook_New_List.h"

namespace {

class HeroListTest : public hero_test::HeroScreenTest {
protected:
    // The list is a child of the book popup and may be inactive, hence the true, which includes
    // inactive children in the search.
    csPopup_HeroBook_New_List* OpenList() {
        popups->ShowPopup_HeroBook();
        auto* top = popups->mCurrentShowedObject.get();
        return top ? top->getComponentInChildren<csPopup_HeroBook_New_List>(true) : nullptr;
    }
    // Rows hold seven cells, so index 8 is row 1, cell 1. The scroller keeps only active rows, so
    // an index in a row that is not on screen gives null; jump to the row first.
    static csPopup_HeroBook_New_List_Cell* CellAt(csPopup_HeroBook_New_List* list, int index) {
        auto* row = dynamic_cast<csPopup_HeroBook_New_List_Row*>(list->mScroller->activeCell(index / 7));
        return row ? row->mHeroList[index % 7].get() : nullptr;
    }
};

TEST_F(HeroListTest, ListsEveryHeroSevenToARowOwnedFirstByLevel) {
    // "2" is the stored form of sorting by level, the value ButtonActionSort(1) writes. It has to
    // be set before the list opens, since the list reads its order then.
    SetValue("HeroListPopup_SortState", "2");
    Own("Hero_25");
    Own("Hero_22", {{"State", "House"}});
    auto* list = OpenList();
    ASSERT_NE(list, nullptr);
    const int heroes = static_cast<int>(csTableInfoManager::GetInstance()
                                            ->GetTableDataContainer(csTableInfoManager::TABLEKEY_TableSoldier)
                                            ->size());
    ASSERT_EQ(static_cast<int>(list->mHeroInfoList.size()), heroes);
    // Adding 6 before the division rounds up: 84 heroes give 12 rows and 85 give 13, so a last row
    // that is only partly filled is still counted.
    EXPECT_EQ(list->mScroller->numberOfCells(), (heroes + 6) / 7);
    auto* first = CellAt(list, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->mHeroKey, "Hero_25");
    EXPECT_TRUE(first->mBattleMark->activeSelf());
    EXPECT_FALSE(first->mCloseCover->activeSelf());
    auto* second = CellAt(list, 1);
    EXPECT_EQ(second->mHeroKey, "Hero_22");
    EXPECT_TRUE(second->mHouseMark->activeSelf());
    auto* third = CellAt(list, 2);
    EXPECT_TRUE(third->mCloseCover->activeSelf());
    // Past the last hero the cells are empty.
    list->mScroller->jumpToDataIndex((heroes - 1) / 7);
    auto* last = dynamic_cast<csPopup_HeroBook_New_List_Row*>(list->mScroller->activeCell((heroes - 1) / 7));
    ASSERT_NE(last, nullptr);
    // The seventh cell of the last row is in use only when the number of heroes divides by seven,
    // and then the check passes without looking at the key.
    EXPECT_TRUE(last->mHeroList[6]->mHeroKey.empty() || heroes % 7 == 0);
    // Calling Init again must rebuild the list and not append to it, or the heroes would be
    // counted twice.
    list->Init();
    EXPECT_EQ(static_cast<int>(list->mHeroInfoList.size()), heroes);
}

TEST_F(HeroListTest, TapShowsOwnedHeroesAndPreviewsTheOthers) {
    SetValue("HeroListPopup_SortState", "2");
    Own("Hero_25", {{"Level", "2"}});
    auto* list = OpenList();
    auto* book = list->mHeroController.get();
    // The cell's button reads as its hero's name, so a player presses the hero by name.
    auto* button = CellAt(list, 0)->gameObject()->find("Body/Button_Show");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(button->find("NameLabel"), nullptr);
    EXPECT_EQ(button->find("NameLabel")->getComponent<eng::Label>()->text, "Storm Caller");
    // The hero that is not owned is tapped first. The owned one tapped after it then has to take
    // off the cover that the preview put on.
    CellAt(list, 2)->ButtonActionShow();
    EXPECT_EQ(book->mHeroKey, CellAt(list, 2)->mHeroKey);
    // A preview has no price to pay, and -1 stands for that.
    EXPECT_EQ(book->ShownUpgradePrice(), -1);
    EXPECT_TRUE(book->mUpgradeCover->activeSelf());
    CellAt(list, 0)->ButtonActionShow();
    EXPECT_EQ(book->mHeroKey, "Hero_25");
    EXPECT_FALSE(book->mUpgradeCover->activeSelf());
    EXPECT_TRUE(book->mInfoPage->activeSelf());
}

TEST_F(HeroListTest, SortByGradeTakesSsFirstAndByLevelTheHighestOwned) {
    Own("Hero_01", {{"Level", "5"}});
    Own("Hero_30", {{"Level", "2"}});
    // No sort order is stored here, so the list opens by grade.
    auto* list = OpenList();
    auto keys = [&](int count) {
        std::vector<std::string> out;
        for (int i = 0; i < count; ++i)
            out.push_back(CellAt(list, i)->mHeroKey);
        return out;
    };
    // By grade; a tie keeps the table's last hero first.
    EXPECT_EQ(keys(8), (std::vector<std::string>{"Hero_84", "Hero_83", "Hero_82", "Hero_81", "Hero_80",
                                                 "Hero_79", "Hero_78", "Hero_77"}));
    // The argument is the index of the sort button: 0 is by grade and 1 by level. Hero_01 at level
    // 5 and Hero_30 at level 2 come first, and the heroes not owned follow in the order of the
    // grade sort.
    list->ButtonActionSort(1);
    EXPECT_EQ(keys(3), (std::vector<std::string>{"Hero_01", "Hero_30", "Hero_84"}));
    EXPECT_FALSE(CellAt(list, 1)->mCloseCover->activeSelf());
    EXPECT_TRUE(CellAt(list, 2)->mCloseCover->activeSelf());
    list->ButtonActionSort(0);
    EXPECT_EQ(CellAt(list, 0)->mHeroKey, "Hero_84");
}

TEST_F(HeroListTest, SortChoiceIsStoredAndShown) {
    auto* list = OpenList();
    list->ButtonActionSort(1);
    // The stored value is one more than the button's index, and mSortCheck_2 carries the same
    // number.
    EXPECT_EQ(Value("HeroListPopup_SortState"), "2");
    EXPECT_EQ(list->mSortLabel->text, "By level");
    EXPECT_TRUE(list->mSortCheck_2->activeSelf());
    list->ButtonAction_ShowSort();
    EXPECT_TRUE(list->mSortBox->activeSelf());
    EXPECT_FALSE(list->mSortCheck_1->activeSelf());
}

} // namespace
