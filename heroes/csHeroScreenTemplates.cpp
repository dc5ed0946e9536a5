/*
 * Builds the object trees of the hero screens in code and registers the builders as popup
 * templates. A builder makes the root, puts the screen's component on it, then adds images, labels
 * and buttons and stores the ones the component works with in its fields. Buttons name their
 * target method as a string, so a renamed method has to be renamed here too. Animator tags travel
 * back to the component through a listener that holds an `eng::Ref`. Larger sub-panels have
 * functions of their own, which take the screen's root and component and fill in further fields,
 * some of which later steps read.
 */
#include "heroes/csHeroScreenTemplates.h"

#include <string>

#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/ListViews.h"
#include "engine/Widgets.h"
#include "heroes/csHeroRollingController.h"
#include "heroes/csPopupCarving.h"
#include "heroes/csPopupGetHeroChain.h"
#include "heroes/csPopupHeroBook_SkillInfo.h"
#include "heroes/csPopup_HeroBook_AbilityBook.h"
#include "heroes/csPopup_HeroBook_Ability_Success.h"
#include "heroes/csPopup_HeroBook_Choice.h"
#include "heroes/csPopup_HeroBook_New.h"
#include "heroes/csPopup_HeroBook_New_List.h"
#include "heroes/csPopup_HeroBook_UpgradeSuccess.h"
#include "heroes/csPopup_HeroHouse.h"
#include "heroes/csPopup_HeroRecruit.h"
#include "heroes/csPopup_HeroRecruit_New_ContractInfo.h"
#include "heroes/csPopup_Synergy.h"

namespace {

using eng::Engine;
using eng::SceneObject;

// Makes a named child and switches it off straight away when `active` is false. That flag is how
// the builders below set what a screen shows before its component has run any logic.
SceneObject* Object(Engine& engine, SceneObject* parent, const std::string& name, bool active = true) {
    auto* object = engine.createObject(name, parent);
    if (!active) object->setActive(false);
    return object;
}

using csTemplateParts::Button;
using csTemplateParts::Image;
using csTemplateParts::KeyLabel;
using csTemplateParts::Label;

/// The panel's opening, closing and reset clips; the opening and closing end with "CloseExit_END".
eng::AnimatorController PanelClips() {
    eng::AnimatorController clips;
    clips.addState("Idle", 1, true);
    // "Open" and "Exit" end on the same tag, and the listener gets nothing but the tag, so the
    // screen has to know from its own state which of the two has finished. "Reset" carries no tag
    // and ends without a call.
    clips.addState("Open", 0.25f, false, "Idle").tag(0.25f, "CloseExit_END");
    clips.addState("Exit", 0.25f, false, "Idle").tag(0.25f, "CloseExit_END");
    clips.addState("Reset", 0.25f, false, "Idle");
    // Each trigger has the name of its state and can fire from any state, so an "Exit" asked for
    // in the middle of "Open" doesn't wait for the opening to end.
    clips.addAnyTransition("Open", "Open")
        .addAnyTransition("Exit", "Exit")
        .addAnyTransition("Reset", "Reset");
    return clips;
}

/// A card cover: face down until turned, then the grade's reveal.
eng::AnimatorController CoverClips() {
    eng::AnimatorController clips;
    clips.addState("Idle", 1, true);
    // The state and its trigger share one built name: grade "SS" gives "Recruit_SS". Unlike the
    // panel's clips, these name no state to go on to, so a turned cover isn't sent back to "Idle"
    // by its clip. A grade outside these five has no reveal here.
    for (const char* grade : {"C", "B", "A", "S", "SS"}) {
        const std::string state = std::string("Recruit_") + grade;
        clips.addState(state, 0.5f, false);
        clips.addAnyTransition(state, state);
    }
    return clips;
}

/// The random page: the three recruit buttons, the level with its odds page, and the mileages.
void BuildRandomPage(Engine& engine, SceneObject* root, csPopup_HeroRecruit* popup) {
    // Built hidden, while "SelectRecruitBase" is built shown, so the screen starts on the select
    // page.
    auto* page = Object(engine, root, "RandomRecruitBase", false);
    popup->mRandomRecruitBase = page;
    auto* buttons = Object(engine, page, "Recruit");
    // Makes one recruit button with its caption and returns the object, which the popup keeps. The
    // two gem buttons share a method and differ in the count they pass: what reaches the handler
    // is the argument, so "Button_Gem_11" sends "10", not the number in its name.
    auto recruit = [&](const char* name, const char* method, const char* count, const char* key) {
        auto* button = Button(engine, buttons, name, popup, method, count);
        KeyLabel(engine, button->gameObject(), "Label", key);
        return button->gameObject();
    };
    popup->mRandomGetheroButton_Gem_1 =
        recruit("Button_Gem_1", "ButtonActionGetRandomHero_Gem", "1", "Recruit_Gem_1");
    popup->mRandomGetheroButton_Gem_11 =
        recruit("Button_Gem_11", "ButtonActionGetRandomHero_Gem", "10", "Recruit_Gem_11");
    popup->mRandomGetheroButton_Ticket_1 =
        recruit("Button_Ticket_1", "ButtonActionGetRandomHero_Ticket", "1", "Recruit_Ticket_1");
    // The width of 660 is three times the 220 offset, one share for each of the three buttons
    // above; a fourth button would need a wider box.
    csTemplateParts::Place(buttons, {0.5f, 0.2f}, {660, 80}, {200, 80}, {220, 0});
    popup->mTicketCountText = Label(engine, page, "TicketCount");
    auto* how = Button(engine, page, "Button_HowTicket", popup, "ButtonActionHow_GetTicket");
    KeyLabel(engine, how->gameObject(), "Label", "Recruit_HowTicket");

    auto* level = Object(engine, page, "Level");
    popup->mTitleText = Label(engine, level, "Title");
    popup->mExpText = Label(engine, level, "Exp");
    popup->mProgressRecruitExp = Image(engine, level, "Bar");
    Button(engine, level, "Button_Percent", popup, "ButtonAction_Recruit_Percent");

    // The odds page is a component of its own on a hidden object. Its left, right and close
    // buttons call that component and not the popup, which keeps a reference to it in
    // `mRecruit_InfoController`. There is one line for each of the seven kinds, from C to LH.
    auto* odds = Object(engine, page, "ContractInfo", false);
    auto* info = odds->addComponent<csPopup_HeroRecruit_New_ContractInfo>();
    popup->mRecruit_InfoController = info;
    info->mTextLevelInfo = Label(engine, odds, "Title");
    info->mTextLevelInfo_C = Label(engine, odds, "Line_C");
    info->mTextLevelInfo_B = Label(engine, odds, "Line_B");
    info->mTextLevelInfo_A = Label(engine, odds, "Line_A");
    info->mTextLevelInfo_S = Label(engine, odds, "Line_S");
    info->mTextLevelInfo_SS = Label(engine, odds, "Line_SS");
    info->mTextLevelInfo_L = Label(engine, odds, "Line_L");
    info->mTextLevelInfo_LH = Label(engine, odds, "Line_LH");
    Button(engine, odds, "Button_Left", info, "ButtonAction_Left");
    Button(engine, odds, "Button_Right", info, "ButtonAction_Right");
    Button(engine, odds, "Button_Close", info, "ButtonActionClose");

    // The help box starts hidden. Its button is a child of the page and not of the box, otherwise
    // it would be hidden together with the box it is there to show.
    auto* info2 = Object(engine, page, "RandomGetHeroInfo", false);
    popup->mRandomGetHeroInfoBase = info2;
    KeyLabel(engine, info2, "Label", "Recruit_RandomHelp");
    auto* infoButton = Button(engine, page, "Button_RandomInfo", popup, "ShowRandomGetHeroInfo");
    KeyLabel(engine, infoButton->gameObject(), "Label", "Recruit_Info");

    auto* mileage = Object(engine, page, "Mileage");
    popup->mTicketMileageSliderImage = Image(engine, mileage, "TicketGauge");
    popup->mTicketMileageSliderText = Label(engine, mileage, "TicketGaugeLabel");
    popup->mBonusGetHeroText_L = Label(engine, mileage, "Mileage_L");
    popup->mBonusGetHeroText_LH = Label(engine, mileage, "Mileage_LH");
    // Both exchange buttons start hidden and have the same caption; the method name is what
    // separates L from LH. As built, the mileage area therefore shows just the "Exchange_Disabled"
    // stand.
    auto exchange = [&](const char* name, const char* method, const char* key) {
        auto* button = Button(engine, mileage, name, popup, method);
        KeyLabel(engine, button->gameObject(), "Label", key);
        button->gameObject()->setActive(false);
        return button->gameObject();
    };
    popup->mBonusGetButtonBase_Enable_L =
        exchange("Button_Exchange_L", "ButtonActionUseMileage_L", "Recruit_Exchange");
    popup->mBonusGetButtonBase_Enable_LH =
        exchange("Button_Exchange_LH", "ButtonActionUseMileage_LH", "Recruit_Exchange");
    // Looks like an exchange button by its caption but has no button component added here, so
    // pressing it calls nothing on the popup.
    auto* disabled = Object(engine, mileage, "Exchange_Disabled");
    KeyLabel(engine, disabled, "Label", "Recruit_Exchange");
    popup->mBonusGetButtonBase_Disable = disabled;
}

// Builds the recruit screen: the panel animator first, then the money labels, the select page with
// its slots, the random page, and last the help layer and the purchase panel. The two pages and
// the two overlays are siblings under the root, so each can be shown or hidden without touching
// the others.
SceneObject* BuildRecruit(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_HeroRecruit::kTemplateName);
    auto* popup = root->addComponent<csPopup_HeroRecruit>();
    auto* anim = root->addComponent<eng::Animator>();
    anim->setController(PanelClips());
    // Asks the animator to hold its state while the root is switched off. This is the one animator
    // in these screens that sets it.
    anim->keepStateOnDisable = true;
    // The listener captures a reference object, not the raw pointer, and tests it on each tag. A
    // clip's tag can arrive late, and a plain pointer would give the lambda no way to tell that
    // the popup has gone.
    eng::Ref<csPopup_HeroRecruit> self(popup);
    anim->setTagListener([self](const std::string& tag) {
        if (auto* screen = self.get()) screen->Listener(tag);
    });
    popup->mPanelAnim = anim;

    KeyLabel(engine, root, "Title", "Recruit_Title");
    auto* money = Object(engine, root, "Money");
    popup->mGemLabel = Label(engine, money, "Gem");
    popup->mHonorLabel = Label(engine, money, "Badge");
    popup->mRainbowLabel = Label(engine, money, "RainbowGem");
    popup->mTimeLabel = Label(engine, root, "TimeLabel");
    // The page buttons hang on the root and not on a page, so both stay in reach whichever page is
    // hidden.
    Button(engine, root, "Button_SelectPage", popup, "ButtonActionShowSelectPage");
    Button(engine, root, "Button_RandomPage", popup, "ButtonActionShowRandomPage");

    auto* list = Object(engine, root, "SelectRecruitBase");
    popup->mSelectRecruitBase = list;
    // The slot number is the index into all the popup's per-slot arrays and also the text its
    // buttons pass. For slot 2 the object is "Slot_2", its widgets go to element 2, and
    // "Button_Buy" calls `ButtonActionBuy` with "2". A slot has an "Open" and a "Closed" half; it
    // is built open.
    for (int i = 0; i < csPopup_HeroRecruit::kSlots; ++i) {
        const std::string index = std::to_string(i);
        auto* slot = Object(engine, list, "Slot_" + index);
        auto* open = Object(engine, slot, "Open");
        popup->mOpenList[i] = open;
        popup->mHeroSprite[i] = Image(engine, open, "HeroSprite");
        popup->mClassLabel[i] = Label(engine, open, "ClassLabel");
        popup->mNameLabel[i] = Label(engine, open, "NameLabel");
        popup->mSynergyImageList[i] = Image(engine, open, "Synergy");
        auto* buy = Object(engine, open, "Price");
        popup->mBuyObjList[i] = buy;
        popup->mBuyTypeSprite[i] = Image(engine, buy, "PriceType");
        popup->mBuyPriceLabel[i] = Label(engine, buy, "PriceLabel");
        // The field names and object names differ here: `mBuyHalfPriceLabel` holds the label
        // called "FullPrice", and `mBuyHalfDownPriceLabel` the one called "HalfPrice". The box is
        // separate from "Price", so showing one doesn't hide the other by itself.
        auto* half = Object(engine, open, "HalfPrice", false);
        popup->mBuyHalfObjList[i] = half;
        Image(engine, half, "Price_Image");
        popup->mBuyHalfPriceLabel[i] = Label(engine, half, "FullPrice");
        popup->mBuyHalfDownPriceLabel[i] = Label(engine, half, "HalfPrice");
        popup->mCompleteObj[i] = Object(engine, open, "Complete", false);
        KeyLabel(engine, popup->mCompleteObj[i].get(), "Label", "Recruit_Bought");
        auto* buyButton = Button(engine, open, "Button_Buy", popup, "ButtonActionBuy", index);
        popup->mBuyButtonList[i] = buyButton;
        KeyLabel(engine, buyButton->gameObject(), "Label", "Recruit_Buy");
        // The condition keeps the first slot's buy button as the tutorial's object; without it
        // each pass would overwrite the field and the last slot would win.
        if (i == 0) popup->mTutorial_6_Obj = buyButton->gameObject();
        Button(engine, open, "Button_Info", popup, "ButtonActionShowInfo", index);
        // The cover has its own animator, so the slots turn independently. "Button_Check" is a
        // child of the cover and can be pressed only while the cover is active.
        auto* cover = Object(engine, open, "Cover", false);
        auto* coverAnim = cover->addComponent<eng::Animator>();
        coverAnim->setController(CoverClips());
        popup->mCoverAnimatorList[i] = coverAnim;
        Button(engine, cover, "Button_Check", popup, "ButtonActionCheck", index);
        auto* closed = Object(engine, slot, "Closed", false);
        popup->mCloseList[i] = closed;
        KeyLabel(engine, closed, "Label", "Recruit_SlotClosed");
        Button(engine, closed, "Button_BuySlot", popup, "ButtonActionBuySlot", index);
        // Only slots from 3 up get a price label, and the labels are appended, so the list index
        // is the slot number minus 3: slot 3 is element 0, slot 4 is element 1. The closed half
        // and its "Button_BuySlot" are made for the first three slots as well.
        if (i >= 3) popup->mSlotBuyPriceLabel.emplace_back(Label(engine, closed, "SlotPrice"));
    }
    Button(engine, list, "Button_Reset", popup, "ButtonActionListReset");
    Button(engine, list, "Button_ResetAD", popup, "ButtonActionRefres_AD");
    BuildRandomPage(engine, root, popup);

    // The help layer holds its own close button, while the button that opens it sits on the root,
    // where it stays visible with the layer hidden.
    auto* info = Object(engine, root, "InfoLayer", false);
    popup->mInfoLayer = info;
    KeyLabel(engine, info, "Label", "Recruit_Help");
    Button(engine, info, "Button_Close", popup, "ButtonAction_Close_Help_Info");
    Button(engine, root, "Button_Help", popup, "ButtonAction_Help_Info");

    // The panel for a bought hero. It has two copy-count bars, both built hidden, and each bar's
    // label is a child of the bar, so switching the bar switches its text as well.
    auto* panel = Object(engine, root, "GetHeroBuyPopup", false);
    popup->mGetHeroBuyPopup = panel;
    popup->mBuyClassLabel = Label(engine, panel, "ClassLabel");
    popup->mBuyHeroSprite = Image(engine, panel, "HeroSprite");
    popup->mBuyNameLabel = Label(engine, panel, "NameLabel");
    auto* countBar = Image(engine, panel, "CountBar");
    countBar->gameObject()->setActive(false);
    popup->mbuyHeroCountProgress = countBar;
    popup->mBuyHeroCountLabel = Label(engine, countBar->gameObject(), "Label");
    auto* maxBar = Image(engine, panel, "MaxBar");
    maxBar->gameObject()->setActive(false);
    popup->mMaxHeroCountProgress = maxBar;
    popup->mMaxHeroCountLabel = Label(engine, maxBar->gameObject(), "Label");
    popup->mTutorial_7_1_Obj =
        Button(engine, panel, "Button_Close", popup, "ButtonActionBuyPopupClose")->gameObject();

    // Two buttons called "Button_Close" are kept for the tutorial: `mTutorial_7_1_Obj` closes the
    // purchase panel and this one closes the whole screen. They have different parents and call
    // different methods, so a search by name alone can't tell them apart.
    popup->mTutorial_7_Obj =
        Button(engine, root, "Button_Close", popup, "ButtonActionClose_Custom")->gameObject();
    return root;
}

// The order is a contract. The position is the index into the book's stat arrays and the number
// passed to `ButtonActionShowStatDetail`, and the text is both the object name and the end of the
// caption key. Index 4 gives the object "Cri", the key "HeroBook_Stat_Cri" and the argument "4".
// Moving an entry changes the meaning of the index for the book.
constexpr const char* kStats[6] = {"Hp", "Attack", "AttackSpeed", "MoveSpeed", "Cri", "Gold"};

/// The name a value is read by, before the value: "HeroBook_Stat_" and the value's own name.
void StatCaption(Engine& engine, SceneObject* parent, int stat) {
    // `stat` indexes the table without a check, so it must be 0 to 5.
    KeyLabel(engine, parent, "Caption", std::string("HeroBook_Stat_") + kStats[stat]);
}

/// A caption before the value label of that name under the parent.
eng::Label* CaptionedLabel(Engine& engine, SceneObject* parent, const std::string& name,
                           const std::string& key) {
    // The caption is made first, so it precedes the value among the parent's children. For the
    // name "Hp" the children are "HpCaption" and then "Hp". Only the value label is returned; the
    // caption gets its text from the key and isn't handed back.
    KeyLabel(engine, parent, name + "Caption", key);
    return Label(engine, parent, name);
}

/// A row of the hero list: seven cells, each a button that shows its hero.
SceneObject* BuildHeroListRow(Engine& engine, SceneObject* parent) {
    auto* rowObject = Object(engine, parent, "HeroListRow");
    auto* row = rowObject->addComponent<csPopup_HeroBook_New_List_Row>();
    // Seven cells for each row, filling `mHeroList` 0 to 6. The count must agree with that array
    // and with how the list splits heroes into rows.
    for (int j = 0; j < 7; ++j) {
        auto* cellObject = Object(engine, rowObject, "Cell_" + std::to_string(j));
        auto* cell = cellObject->addComponent<csPopup_HeroBook_New_List_Cell>();
        row->mHeroList[j] = cell;
        // What belongs to a hero goes under "Body", while "CloseCover" is its sibling. A cell can
        // thus hide its hero without hiding the cover, or the other way round.
        auto* body = Object(engine, cellObject, "Body");
        cell->mBody = body;
        cell->mHeroSprite = Image(engine, body, "HeroSprite");
        cell->mClassSprite = Image(engine, body, "ClassIcon");
        cell->mAcquisitionImage = Image(engine, body, "Acquisition");
        cell->mBattleMark = Object(engine, body, "BattleMark", false);
        cell->mHouseMark = Object(engine, body, "HouseMark", false);
        // The cell's button reads as its hero's name.
        auto* show = Button(engine, body, "Button_Show", cell, "ButtonActionShow");
        cell->mNameLabel = Label(engine, show->gameObject(), "NameLabel");
        cell->mCloseCover = Object(engine, cellObject, "CloseCover", false);
    }
    return rowObject;
}

/// The ability book's roll: its reveal shows the result, its end closes the roll.
eng::AnimatorController AbilityRollClips() {
    eng::AnimatorController clips;
    clips.addState("Idle", 1, true);
    // "SettingValue" fires 0.6 seconds in, and "EnchanceEnd" 0.4 seconds later as the clip ends.
    // Both strings go unchanged to the ability book's `Listener`, so a change of spelling has to
    // be made on both sides.
    clips.addState("Start", 1.0f, false, "Idle").tag(0.6f, "SettingValue").tag(1.0f, "EnchanceEnd");
    clips.addAnyTransition("Start", "Start");
    return clips;
}

/// The ability book with its roll and its result panel, over the hero card.
void BuildAbilityBook(Engine& engine, SceneObject* root, csPopup_HeroBook_New* book) {
    // Makes two hidden objects under the root, the panel and its result. They are siblings, so the
    // result can be shown whether or not the panel is. The panel is stored in `mStatusOpen`, which
    // `BuildHeroBook` reads afterwards to give it the question popup.
    auto* panelObject = Object(engine, root, "AbilityBook", false);
    auto* panel = panelObject->addComponent<csPopup_HeroBook_AbilityBook>();
    book->mStatusOpen = panel;
    panel->mHeroBook = book;
    panel->mHeroSprite = Image(engine, panelObject, "HeroSprite");
    panel->mClassSprite = Image(engine, panelObject, "ClassIcon");
    panel->mNameLabel = Label(engine, panelObject, "NameLabel");
    panel->mClassLabel = Label(engine, panelObject, "GradeLabel");
    // The six values have separate fields here, so their keys are written out and not taken from
    // `kStats`. A renamed stat key must be changed in both places.
    auto* stats = Object(engine, panelObject, "Stats");
    panel->mHpLabel = CaptionedLabel(engine, stats, "Hp", "HeroBook_Stat_Hp");
    panel->mAtkLabel = CaptionedLabel(engine, stats, "Attack", "HeroBook_Stat_Attack");
    panel->mAtkSpeedLabel = CaptionedLabel(engine, stats, "AttackSpeed", "HeroBook_Stat_AttackSpeed");
    panel->mMoveSpeedLabel = CaptionedLabel(engine, stats, "MoveSpeed", "HeroBook_Stat_MoveSpeed");
    panel->mCriLabel = CaptionedLabel(engine, stats, "Cri", "HeroBook_Stat_Cri");
    panel->mGoldLabel = CaptionedLabel(engine, stats, "Gold", "HeroBook_Stat_Gold");
    panel->mBadgeLabel = Label(engine, panelObject, "BadgeLabel");
    panel->mGemLabel = Label(engine, panelObject, "GemLabel");
    auto* open = Button(engine, panelObject, "Button_Open", panel, "ButtonActionStatusOpen");
    panel->mPriceLabel = Label(engine, open->gameObject(), "PriceLabel");
    auto* reset = Button(engine, panelObject, "Button_Reset", panel, "ButtonActionStatusReset");
    KeyLabel(engine, reset->gameObject(), "Label", "HeroBook_AbilityReset");
    Button(engine, panelObject, "Button_Close", panel, "ButtonActionClose");
    // Not to be confused with `mSuccessPanel` below: this one is a child of the panel with nothing
    // but a close button that reports to the panel, while `mSuccessPanel` is the component on
    // "AbilityResult".
    auto* successObject = Object(engine, panelObject, "SuccessObject", false);
    panel->mSuccessObject = successObject;
    Button(engine, successObject, "Button_Close", panel, "ButtonActionSuccessClose");

    auto* rollObject = Object(engine, panelObject, "RollAnimation", false);
    auto* roll = rollObject->addComponent<eng::Animator>();
    roll->setController(AbilityRollClips());
    // The same guard as in the recruit screen: the reference is tested before the tag is passed
    // on, so a tag that outlives the panel is dropped.
    eng::Ref<csPopup_HeroBook_AbilityBook> self(panel);
    roll->setTagListener([self](const std::string& tag) {
        if (auto* target = self.get()) target->Listener(tag);
    });
    panel->mRollAnimation = roll;
    panel->mRollHeroSprite = Image(engine, rollObject, "HeroSprite");

    // The result's buttons call the result component, not the panel. It gets its own link to the
    // book, and the panel reaches it through `mSuccessPanel`.
    auto* resultObject = Object(engine, root, "AbilityResult", false);
    auto* result = resultObject->addComponent<csPopup_HeroBook_Ability_Success>();
    panel->mSuccessPanel = result;
    result->mHeroBook = book;
    result->mHeroSprite = Image(engine, resultObject, "HeroSprite");
    result->mMessageLabel = Label(engine, resultObject, "Message");
    result->mGoldLabel = Label(engine, resultObject, "GoldLabel");
    Button(engine, resultObject, "Button_Done", result, "ButtonActionDone");
    // The paid and the free retry are two buttons with two methods. Only the paid one has a price
    // label, and only the free one's object is kept, so that it can be switched on its own.
    auto* retry = Button(engine, resultObject, "Button_Retry", result, "ButtonActionRetry");
    result->mPriceLabel = Label(engine, retry->gameObject(), "PriceLabel");
    result->mFreeRetryButton =
        Button(engine, resultObject, "Button_RetryFree", result, "ButtonActionRetry_Free")->gameObject();
    // The label for the previous option is a sibling of this button and not its child, so hiding
    // the button leaves the text on screen unless the label is dealt with too.
    auto* prev = Button(engine, resultObject, "Button_PrevOption", result, "ButtonAction_Select_PrevOption");
    result->mPrevOptionButton = prev->gameObject();
    result->mPrevOptionLabel = Label(engine, resultObject, "PrevOption");
}

// Makes one skill's set of widgets under the given parent and returns their references as a group,
// so the current and the other skill have the same layout. The empty cover, the level cover and
// the use mark start hidden. The level label is a child of the level cover and appears only along
// with it.
csPopupHeroBook_SkillInfo::Section SkillSection(Engine& engine, SceneObject* parent) {
    csPopupHeroBook_SkillInfo::Section section;
    section.mIcon = Image(engine, parent, "Icon");
    section.mKindLabel = Label(engine, parent, "Kind");
    section.mAttackKindLabel = Label(engine, parent, "AttackKind");
    section.mPerLabel = Label(engine, parent, "Per");
    section.mDescLabel = Label(engine, parent, "Desc");
    section.mEmptyCover = Object(engine, parent, "EmptyCover", false);
    auto* lock = Object(engine, parent, "LevelCover", false);
    section.mLevelCover = lock;
    section.mLevelLabel = Label(engine, lock, "Label");
    section.mUseMark = Object(engine, parent, "UseMark", false);
    return section;
}

/// The skill panel: the skill in use on top, the slot's other skill below behind its lock.
void BuildSkillInfo(Engine& engine, SceneObject* root, csPopup_HeroBook_New* book) {
    auto* panelObject = Object(engine, root, "SkillInfo", false);
    auto* panel = panelObject->addComponent<csPopupHeroBook_SkillInfo>();
    book->mSkillInfoPopup = panel;
    panel->mHeroBook = book;
    panel->mCurrent = SkillSection(engine, Object(engine, panelObject, "Current"));
    // "Change" is both the parent of the second section's widgets and the object kept as
    // `mChangeBase`. Switching it off takes away the section, the change button and the cover
    // together. `mChangeCover` is separate from the two covers inside the section.
    auto* change = Object(engine, panelObject, "Change");
    panel->mChangeBase = change;
    panel->mChange = SkillSection(engine, change);
    auto* button = Button(engine, change, "Button_Change", panel, "ButtonActionChangeSkill");
    KeyLabel(engine, button->gameObject(), "Label", "HeroBook_SkillChange");
    panel->mChangeCover = Object(engine, change, "Cover", false);
}

// Builds the hero book: the info page for one hero, the hidden list tab, then the panels that lie
// over both. The order matters near the end, where the ability book must exist before the question
// popup is handed to it.
SceneObject* BuildHeroBook(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_HeroBook_New::kTemplateName);
    auto* book = root->addComponent<csPopup_HeroBook_New>();

    auto* page = Object(engine, root, "InfoPage");
    book->mInfoPage = page;
    book->mHeroSprite = Image(engine, page, "HeroSprite");
    book->mNameLabel = Label(engine, page, "NameLabel");
    book->mClassLabel = Label(engine, page, "GradeLabel");
    book->mClassSprite = Image(engine, page, "ClassIcon");
    book->mLevelLabel = Label(engine, page, "LevelLabel");
    book->mDecLabel = Label(engine, page, "DescLabel");
    auto* stars = Object(engine, page, "StarBox", false);
    book->mStarBox = stars;
    book->mStarLabel = Label(engine, stars, "Label");
    book->mLvUpAnchor = Object(engine, page, "LvUpAnchor");

    auto* stats = Object(engine, page, "Stats");
    // Six passes to match `kStats`; the book's stat arrays are filled by the same index. The
    // detail box starts hidden under its stat, and its button passes that index as text.
    for (int i = 0; i < 6; ++i) {
        auto* stat = Object(engine, stats, kStats[i]);
        // The breakdown button reads as the value's name, before the value.
        auto* detail =
            Button(engine, stat, "Button_Detail", book, "ButtonActionShowStatDetail", std::to_string(i));
        StatCaption(engine, detail->gameObject(), i);
        book->mStatLabel[i] = Label(engine, stat, "Value");
        auto* box = Object(engine, stat, "Detail", false);
        book->mStatDetailBox[i] = box;
        book->mStatDetailLabel[i] = Label(engine, box, "Label");
    }

    // There are two bars with their own fill and label. "CopiesBar" is shown at first and
    // "ReadyBar" is hidden, so a switch between them has to change both objects and fill the one
    // that is shown.
    auto* upgrade = Object(engine, page, "Upgrade");
    auto* bar = Object(engine, upgrade, "CopiesBar");
    book->mHeroCountBar = bar;
    book->mHeroCountFill = Image(engine, bar, "Fill");
    book->mHeroCountLabel = Label(engine, bar, "Label");
    auto* ready = Object(engine, upgrade, "ReadyBar", false);
    book->mHeroCountMaxBar = ready;
    book->mHeroCountMaxFill = Image(engine, ready, "Fill");
    book->mHeroCountMaxLabel = Label(engine, ready, "Label");
    book->mUpgradePriceIcon = Image(engine, upgrade, "PriceIcon");
    book->mUpgradePriceLabel = Label(engine, upgrade, "PriceLabel");
    auto* strong = Button(engine, upgrade, "Button_Upgrade", book, "ButtonActionHeroStrong");
    KeyLabel(engine, strong->gameObject(), "Label", "HeroBook_Upgrade");
    book->mUpgradeCover = Object(engine, upgrade, "UpgradeCover", false);

    auto* carving = Object(engine, page, "Carving");
    KeyLabel(engine, carving, "Caption", "HeroBook_Carving");
    book->mCarvingBar = Image(engine, carving, "Bar");
    book->mCarvingLabel = Label(engine, carving, "Label");
    book->mCarvingCover = Object(engine, carving, "Cover", false);
    Button(engine, carving, "Button_Carving", book, "ButtonActionShowPopupCarving");
    // The memory count is a child of the page and not of "Carving", so the carving cover and its
    // parent have no effect on it.
    book->mMemoryLabel = CaptionedLabel(engine, page, "MemoryLabel", "HeroBook_Memories");

    auto* skills = Object(engine, page, "Skills");
    for (int i = 0; i < 3; ++i) {
        auto* slot = Object(engine, skills, "Skill_" + std::to_string(i));
        book->mSkillIcon[i] = Image(engine, slot, "Icon");
        // The slot's button reads as its skill.
        auto* info =
            Button(engine, slot, "Button_Info", book, "ButtonActionShowPopupSkillInfo", std::to_string(i));
        book->mSkillNameLabel[i] = Label(engine, info->gameObject(), "Name");
        book->mSkillEmptyCover[i] = Object(engine, slot, "EmptyCover", false);
        // Slot 0 gets no level lock, so element 0 of `mSkillLevelLock` and of `mSkillLevelLabel`
        // isn't set here. Code that walks the three slots must allow for that.
        if (i > 0) {
            auto* lock = Object(engine, slot, "LevelLock", false);
            book->mSkillLevelLock[i] = lock;
            book->mSkillLevelLabel[i] = Label(engine, lock, "Label");
        }
        // The cover is a child of the sub skill's icon, so hiding the icon hides the cover with
        // it.
        auto* sub = Image(engine, slot, "SubIcon");
        book->mSubSkillIcon[i] = sub;
        book->mSubSkillCover[i] = Object(engine, sub->gameObject(), "Cover", false);
        book->mSkillDetailBox[i] = Object(engine, slot, "Detail", false);
    }

    auto* sell = Object(engine, page, "Sell");
    book->mSellPriceLabel = CaptionedLabel(engine, sell, "PriceLabel", "HeroBook_SellPrice");
    auto* sellButton = Button(engine, sell, "Button_Sell", book, "ButtonActionSellPopup");
    KeyLabel(engine, sellButton->gameObject(), "Label", "HeroBook_Sell");
    auto* lockButton = Button(engine, sell, "Button_Lock", book, "ButtonActionLock");
    KeyLabel(engine, lockButton->gameObject(), "Label", "HeroBook_Lock");
    // A cover has a button of its own that calls a message method, so a press on a blocked action
    // can be answered. The sell, ability and upgrade covers all work this way and start hidden.
    book->mSellCover = Object(engine, sell, "SellCover", false);
    Button(engine, book->mSellCover.get(), "Button_Cover", book, "ButtonActionCoverMessage_Sell");
    // The two marks are separate objects, built in the unlocked state. A change of lock has to
    // switch both, or they would show together.
    book->mLockMark = Object(engine, sell, "LockMark", false);
    book->mUnlockMark = Object(engine, sell, "UnlockMark");
    auto* status = Button(engine, page, "Button_Status", book, "ButtonActionStatusOpen");
    KeyLabel(engine, status->gameObject(), "Label", "HeroBook_Ability");
    book->mStatusCover = Object(engine, page, "StatusCover", false);
    Button(engine, book->mStatusCover.get(), "Button_Cover", book, "ButtonActionCoverMessage_Ability");
    // The upgrade cover was made earlier with its group; its button is added here beside the other
    // cover buttons.
    Button(engine, book->mUpgradeCover.get(), "Button_Cover", book, "ButtonActionCoverMessage_Upgrade");

    auto* place = Object(engine, page, "Place");
    // All three move buttons start hidden and are kept as objects, so none of them is offered
    // until the book switches on those that fit where the hero is.
    auto move = [&](const char* name, const char* method, const char* key) {
        auto* button = Button(engine, place, name, book, method);
        KeyLabel(engine, button->gameObject(), "Label", key);
        button->gameObject()->setActive(false);
        return button->gameObject();
    };
    book->mButton_Hero_To_Village =
        move("Button_ToVillage", "ButtonAction_Hero_To_Village", "HeroBook_ToTown");
    book->mButton_Hero_To_Battle =
        move("Button_ToBattle", "ButtonAction_Hero_To_Battle", "HeroBook_ToBattle");
    book->mButton_Hero_To_Home = move("Button_ToHome", "ButtonAction_Hero_To_Home", "HeroBook_ToHouse");
    book->mVillageStateIcon = Object(engine, place, "VillageIcon", false);
    book->mBattleStateIcon = Object(engine, place, "BattleIcon", false);
    // The offset is vertical here, 90 for a cell height of 80, where the recruit buttons use a
    // horizontal one.
    csTemplateParts::Place(place, {1, 0.2f}, {220, 300}, {200, 80}, {0, 90});
    book->mAcquisitionImage = Image(engine, page, "Acquisition");
    // The button is a child of the acquisition image, so it can't be pressed while the image is
    // hidden.
    Button(engine, book->mAcquisitionImage->gameObject(), "Button_Show", book,
           "ButtonActionShow_Acquisition");
    auto* acquisition = Object(engine, page, "AcquisitionInfo", false);
    book->mAcquisitionInfoBox = acquisition;
    Button(engine, acquisition, "Button_Close", book, "ButtonActionClose_Acquisition");
    Button(engine, page, "Button_Synergy", book, "ButtonActionShowSynergyEffect");

    // The list component sits on the hidden tab itself and links back to the book through
    // `mHeroController`.
    auto* tab = Object(engine, root, "HeroBookTab", false);
    book->mHeroBookTab = tab;
    auto* list = tab->addComponent<csPopup_HeroBook_New_List>();
    list->mHeroController = book;
    auto* scroller = Object(engine, tab, "Scroller")->addComponent<eng::DataScroller>();
    // Four rows fill the view; at seven cells a row that is 28 heroes at once.
    scroller->viewportSize = 4 * csPopup_HeroBook_New_List::kRowHeight;
    list->mScroller = scroller;
    // Rows aren't built here: the list gets a function that makes one under the parent it passes.
    // The lambda holds the engine by reference, so the engine must outlive the list.
    list->mCellItem = [&engine](SceneObject* parent) { return BuildHeroListRow(engine, parent); };
    auto* sortButton = Button(engine, tab, "Button_Sort", list, "ButtonAction_ShowSort");
    list->mSortLabel = Label(engine, sortButton->gameObject(), "Label");
    auto* sortBox = Object(engine, tab, "SortBox", false);
    list->mSortBox = sortBox;
    // Pass 0 sends "0", reads "Text_1_2327" and fills `mSortCheck_1`; pass 1 sends "1", reads
    // "Text_1_2326" and fills `mSortCheck_2`. The check fields thus count one higher than the
    // argument, and the key numbers run the other way.
    for (int i = 0; i < 2; ++i) {
        auto* entry =
            Button(engine, sortBox, "Sort_" + std::to_string(i), list, "ButtonActionSort", std::to_string(i));
        KeyLabel(engine, entry->gameObject(), "Label", i == 0 ? "Text_1_2327" : "Text_1_2326");
        (i == 0 ? list->mSortCheck_1 : list->mSortCheck_2) = Object(engine, entry->gameObject(), "Check");
    }
    Button(engine, root, "Button_TapInfo", book, "ButtonActionTapInfo");
    Button(engine, root, "Button_TapList", book, "ButtonActionTapList");

    // Must come before the question popup below: it sets `mStatusOpen`, which is dereferenced
    // there and would otherwise not point to a panel.
    BuildAbilityBook(engine, root, book);
    BuildSkillInfo(engine, root, book);
    auto* ask = Object(engine, root, "AskPopup", false);
    auto* choice = ask->addComponent<csPopup_HeroBook_Choice>();
    // The book and the ability book share this one question popup, so they can't ask two questions
    // side by side, and what one sets on it the other finds.
    book->mAskPopup = choice;
    book->mStatusOpen->mAskPopup = choice;
    choice->mMessageLabel = Label(engine, ask, "Message");
    // Yes and No call the same method and differ by the text "True" or "False". Their captions are
    // stored as fields and get no key here, so the wording can change with the question.
    choice->mPositiveLabel =
        Label(engine, Button(engine, ask, "Button_Yes", choice, "ButtonActionResult", "True")->gameObject(),
              "Label");
    choice->mNegativeLabel =
        Label(engine, Button(engine, ask, "Button_No", choice, "ButtonActionResult", "False")->gameObject(),
              "Label");

    auto* result = Object(engine, root, "UpgradeSuccess", false);
    auto* success = result->addComponent<csPopup_HeroBook_UpgradeSuccess>();
    book->mHeroStrongPopup = success;
    success->mHeroSprite = Image(engine, result, "HeroSprite");
    // Fills both columns with the same code through pointers to the two members; comparing the
    // address tells which one is being built and picks the object name. A new value added here
    // appears on both sides.
    for (auto* column : {&success->mBefore, &success->mAfter}) {
        auto* side = Object(engine, result, column == &success->mBefore ? "Before" : "After");
        column->mStar = Label(engine, side, "Star");
        column->mHp = CaptionedLabel(engine, side, "Hp", "HeroBook_Stat_Hp");
        column->mAtt = CaptionedLabel(engine, side, "Attack", "HeroBook_Stat_Attack");
        column->mGold = CaptionedLabel(engine, side, "Gold", "HeroBook_Stat_Gold");
        column->mSkill = CaptionedLabel(engine, side, "SkillPer", "HeroBook_SkillChance");
    }
    Button(engine, result, "Button_Close", success, "ButtonActionClose");

    // The close button is a child of the root, outside both pages, and is kept so that it can be
    // switched off.
    book->mCloseButton = Button(engine, root, "Button_Close", book, "CloseObject")->gameObject();
    return root;
}

/// A card's reveals by grade and kind.
eng::AnimatorController CardClips() {
    eng::AnimatorController clips;
    clips.addState("Idle", 1, true);
    // Seven kinds, against the cover's five: "SSL" and "SSH" have reveals of their own, such as
    // "Open_SSL". No following state is named, so a card's clip doesn't return it to "Idle".
    for (const char* grade : {"C", "B", "A", "S", "SS", "SSL", "SSH"}) {
        const std::string state = std::string("Open_") + grade;
        clips.addState(state, 0.5f, false);
        clips.addAnyTransition(state, state);
    }
    return clips;
}

// Builds the result screen for recruited heroes: two rows of cards, then the skip, OK and continue
// buttons.
SceneObject* BuildHeroChain(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopupGetHeroChain::kTemplateName);
    auto* popup = root->addComponent<csPopupGetHeroChain>();
    KeyLabel(engine, root, "Title", "Text_1_2153");
    auto* top = Object(engine, root, "TopRow");
    auto* bottom = Object(engine, root, "BottomRow", false);
    popup->mBottomHeroListBase = bottom;
    // Cards 0 to 4 go to the top row and 5 to 10 to the bottom one, which makes five and six. The
    // bottom row starts hidden, so its six cards stay out of sight until the row is switched on,
    // whatever their own state.
    for (int i = 0; i < 11; ++i) {
        auto* cardObject = Object(engine, i < 5 ? top : bottom, "Card_" + std::to_string(i));
        auto* card = cardObject->addComponent<csPopupGetHeroChain_Item>();
        // A card is its own component: its select button calls the card, and the card reaches the
        // screen through this link.
        card->mPopupController = popup;
        auto* anim = cardObject->addComponent<eng::Animator>();
        anim->setController(CardClips());
        card->mAnimator = anim;
        card->mHeroImage = Image(engine, cardObject, "HeroImage");
        card->mHeroGradeBadgeImage = Image(engine, cardObject, "Badge");
        card->mGradeText = Label(engine, cardObject, "Grade");
        card->mNameText = Label(engine, cardObject, "Name");
        card->mSynergyIconImage = Image(engine, cardObject, "Synergy");
        Button(engine, cardObject, "Button_Select", card, "ButtonActionSelect");
        // Appended in card order, so the list index equals the number in the object name.
        popup->mItemList.emplace_back(card);
    }
    // The widths follow the card counts at 220 each: 5 × 220 = 1100 for the top row and 6 × 220 =
    // 1320 for the bottom one. Changing the split above means changing these too.
    csTemplateParts::Place(top, {0.5f, 0.7f}, {1100, 200}, {200, 200}, {220, 0});
    csTemplateParts::Place(bottom, {0.5f, 0.4f}, {1320, 200}, {200, 200}, {220, 0});
    auto* buttons = Object(engine, root, "Buttons");
    auto* skip = Button(engine, buttons, "Button_Skip", popup, "ButtonActionSkip");
    KeyLabel(engine, skip->gameObject(), "Label", "Recruit_Skip");
    popup->mSkipButton = skip->gameObject();
    auto* ok = Button(engine, buttons, "Button_OK", popup, "CloseObject");
    KeyLabel(engine, ok->gameObject(), "Label", "Recruit_OK");
    // OK starts hidden while skip and continue start shown.
    ok->gameObject()->setActive(false);
    popup->mOkButtonBase = ok->gameObject();
    auto* again = Button(engine, buttons, "Button_Continue", popup, "ButtonActionContinue");
    KeyLabel(engine, again->gameObject(), "Label", "Recruit_Continue");
    popup->mContinueButtonBase = again->gameObject();
    // The price icon and text are children of the continue button, so they vanish with it.
    popup->mPriceTypeImage_Continue = Image(engine, again->gameObject(), "PriceType");
    popup->mPriceText_Continue = Label(engine, again->gameObject(), "Price");
    csTemplateParts::Place(buttons, {0.5f, 0.1f}, {660, 80}, {200, 80}, {220, 0});
    return root;
}

/// The roll: about two seconds of names and portraits, ending with "RollingHeroEnd".
eng::AnimatorController RollClips() {
    eng::AnimatorController clips;
    clips.addState("Idle", 1, true);
    // The tag sits at 2.0, the clip's full length, so "RollingHeroEnd" reaches the controller's
    // `Listener` when the roll is over and not before.
    clips.addState("Start", 2.0f, false, "Idle").tag(2.0f, "RollingHeroEnd");
    clips.addAnyTransition("Start", "Start");
    return clips;
}

// Builds the rolling screen from three siblings: the rolling slots with the roll button, the
// hidden animation object, and the hidden result.
SceneObject* BuildRandomHero(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csHeroRollingController::kTemplateName);
    auto* popup = root->addComponent<csHeroRollingController>();
    auto* rolling = Object(engine, root, "Rolling");
    popup->mBaseHeroObj = rolling;
    // The three lists grow together, one entry each per slot, so the same index means the same
    // slot in all of them. Skipping an entry in one would shift the rest.
    for (int i = 0; i < 8; ++i) {
        auto* slot = Object(engine, rolling, "Roll_" + std::to_string(i));
        popup->mClassImageList.emplace_back(Image(engine, slot, "Image"));
        popup->mClassSubImageList.emplace_back(Image(engine, slot, "SubImage"));
        popup->mClassNameList.emplace_back(Label(engine, slot, "Name"));
    }
    auto* roll = Button(engine, rolling, "Button_Roll", popup, "ButtonActionRolling");
    KeyLabel(engine, roll->gameObject(), "Label", "Recruit_Roll");
    // The animator is on an object of its own, apart from "Rolling", so hiding the slots doesn't
    // switch off the animator whose tag ends the roll.
    auto* animObject = Object(engine, root, "RollAnimation", false);
    auto* anim = animObject->addComponent<eng::Animator>();
    anim->setController(RollClips());
    eng::Ref<csHeroRollingController> self(popup);
    anim->setTagListener([self](const std::string& tag) {
        if (auto* screen = self.get()) screen->Listener(tag);
    });
    popup->mAnimator = anim;
    // The result is hidden at first and has its own close button, which therefore can't be pressed
    // before the result is shown.
    auto* result = Object(engine, root, "Result", false);
    popup->mGetHeroObj = result;
    popup->mGetHeroClassLabel = Label(engine, result, "Class");
    popup->mGetHeroSprite = Image(engine, result, "HeroImage");
    popup->mGetHeroNameLabel = Label(engine, result, "Name");
    auto* close = Button(engine, result, "Button_Close", popup, "ButtonActionClose");
    KeyLabel(engine, close->gameObject(), "Label", "Recruit_OK");
    return root;
}

} // namespace

// Ties each template path to its builder, so this has to run before a screen is created by its
// path. The builders registered here use the same `kTemplateName` for the path and for the root
// object, which keeps the two in agreement. No screen is built by this call itself.
void csHeroScreenTemplates::Register(eng::Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_HeroRecruit::kTemplateName),
                            BuildRecruit);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_HeroBook_New::kTemplateName),
                            BuildHeroBook);
    // These three screens register themselves; the call is made here so that one `Register` covers
    // all the hero screens listed.
    csPopup_HeroHouse::Register(engine);
    csPopupCarving::Register(engine);
    csPopup_Synergy::Register(engine);
    engine.registerTemplate(csPopupController::TemplatePath(csPopupGetHeroChain::kTemplateName),
                            BuildHeroChain);
    engine.registerTemplate(csPopupController::TemplatePath(csHeroRollingController::kTemplateName),
                            BuildRandomHero);
}
