/*
 * Builds the object trees of the social popups in code. Register ties each screen's template path
 * to a builder function, which creates a root under the given parent, adds the popup component and
 * stores the widgets the popup needs in its public fields. Buttons are wired by target component
 * and method name. Rows of the mailbox and the quest book are not built with the screen: the list
 * views get a row factory and call it when they need a row. The widget fields are thus the
 * contract between these builders and the popup classes.
 */
#include "social/csSocialScreenTemplates.h"

#include <string>

#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "engine/Animator.h"
#include "engine/Engine.h"
#include "engine/ListViews.h"
#include "engine/Widgets.h"
#include "social/csEventPopups.h"
#include "social/csNewPlayerRewardController.h"
#include "social/csPopup_Attendance.h"
#include "social/csPopup_Attendance_New.h"
#include "social/csPopup_Event_Insurance.h"
#include "social/csPopup_Mail.h"
#include "social/csPopup_Mail_GetItem.h"
#include "social/csPopup_Mail_List.h"
#include "social/csPopup_QuestBook.h"
#include "social/csPopup_QuestBook_List.h"
#include "social/csRewardNotices.h"

namespace {

using csTemplateParts::Button;
using csTemplateParts::Hidden;
using csTemplateParts::Image;
using csTemplateParts::KeyLabel;
using csTemplateParts::Label;
using eng::Engine;
using eng::SceneObject;

// Puts the parent before the name, the argument order of the csTemplateParts helpers, so that the
// builders below read the same for plain objects and widgets.
SceneObject* Object(Engine& engine, SceneObject* parent, const std::string& name) {
    return engine.createObject(name, parent);
}

/// The reward slots of a row or of the read view: eight hidden panels with every picture a
/// reward may use and the count.
std::vector<eng::Ref<SceneObject>> RewardSlots(Engine& engine, SceneObject* parent) {
    // The slots sit under one "Rewards" object, named "Slot_0" to "Slot_7", and the returned list
    // has them in that order. Only the panels are returned: the pictures and the count are not
    // kept in any field, which leaves their object names as the way to reach them. Renaming a
    // picture here therefore needs a look at the code that fills the slots.
    auto* slots = Object(engine, parent, "Rewards");
    std::vector<eng::Ref<SceneObject>> panels;
    for (int i = 0; i < 8; ++i) {
        auto* panel = Hidden(engine, slots, "Slot_" + std::to_string(i));
        // Each slot gets the full set of pictures, whatever its reward will be, because a slot is
        // built once and filled later with rewards of different kinds.
        for (const char* picture : {"Gold_Image", "Chest_Image_1", "Chest_Image_2", "Character_Image",
                                    "Character_Image_Rand", "Item_Image", "Head_Image"})
            Image(engine, panel, picture);
        Label(engine, panel, "Number_Text");
        panels.emplace_back(panel);
    }
    return panels;
}

// Builds one mailbox row for the list's row factory. The row component gets the mailbox as its
// controller, so that a press on its button can be passed on to the popup that owns the list. The
// title, message and reward slots start without content; which mail the row stands for is not
// known here.
SceneObject* BuildMailRow(Engine& engine, SceneObject* parent, csPopup_Mail* mailbox) {
    auto* rowObject = Object(engine, parent, "MailRow");
    auto* row = rowObject->addComponent<csPopup_Mail_List>();
    row->mPopupController = mailbox;
    row->mTitleText = Label(engine, rowObject, "Title");
    row->mDescText = Label(engine, rowObject, "Message");
    row->mItemInfoContainer = RewardSlots(engine, rowObject);
    // The button calls the row and not the mailbox, since only the row can know which mail it is
    // showing. The label hangs on the button's own object, so it is shown and hidden with it.
    KeyLabel(engine, Button(engine, rowObject, "Button_Read", row, "ButtonActionRead")->gameObject(), "Label",
             "Mail_Read");
    return rowObject;
}

// Builds the overlay that presents a claimed reward, hidden inside the mailbox's own tree. The two
// components are linked both ways: the overlay reaches the mailbox through mMailController, and
// the mailbox reaches the overlay through mGetPopup. Both links have to be set here, as neither
// component is handed the other anywhere else in this builder. The overlay holds five panels, one
// for each kind of reward, which all start hidden.
void BuildGetItem(Engine& engine, SceneObject* root, csPopup_Mail* mailbox) {
    auto* overlayObject = Hidden(engine, root, "GetItem");
    auto* overlay = overlayObject->addComponent<csPopup_Mail_GetItem>();
    overlay->mMailController = mailbox;
    mailbox->mGetPopup = overlay;
    overlay->mGetTypeLabel = Label(engine, overlayObject, "TypeLabel");
    auto* money = Hidden(engine, overlayObject, "Money");
    overlay->mMoneySprite = Image(engine, money, "Icon");
    overlay->mSmallMoneySprite = Image(engine, money, "SmallIcon");
    overlay->mMoneyCountLabel = Label(engine, money, "Count");
    auto* chest = Hidden(engine, overlayObject, "Chest");
    overlay->mChestBottomSprite = Image(engine, chest, "Bottom");
    overlay->mChestTopSprite = Image(engine, chest, "Top");
    auto* hero = Hidden(engine, overlayObject, "Hero");
    overlay->mHeroSprite = Image(engine, hero, "Icon");
    overlay->mHeroClassLabel = Label(engine, hero, "Grade");
    auto* item = Hidden(engine, overlayObject, "Item");
    overlay->mItemSprite = Image(engine, item, "Icon");
    // Unlike the other four panels, this one has no fields for its parts. They carry the same
    // names as the matching parts of a reward slot, "Item_Image", "Head_Image" and "Number_Text",
    // and are reached through the panel in mTypeObjList.
    auto* memory = Hidden(engine, overlayObject, "Memory");
    Image(engine, memory, "Item_Image");
    Image(engine, memory, "Head_Image");
    Label(engine, memory, "Number_Text");
    // The list holds bare panels without a tag for their kind, so the position alone tells them
    // apart: money is 0, chest 1, hero 2, item 3 and memory 4. Code that picks a panel by index
    // depends on this order; a new kind belongs at the end.
    overlay->mTypeObjList = {money, chest, hero, item, memory};
    KeyLabel(engine, Button(engine, overlayObject, "Button_Ok", overlay, "ButtonActionOk")->gameObject(),
             "Label", "Mail_Ok");
}

// Builds the mailbox in three layers under one root: the list with its buttons, the hidden read
// view, and the hidden reward overlay. The read view and the overlay are created after the list
// and belong to the same root, so closing the mailbox takes them along. The count starts at "0"
// and the empty notice starts hidden, until the mailbox component sets both from its data.
SceneObject* BuildMail(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_Mail::kTemplateName);
    auto* mailbox = root->addComponent<csPopup_Mail>();
    KeyLabel(engine, root, "Title", "Mail_Title");
    mailbox->mListLabel = Label(engine, root, "Count", "0");
    auto* empty = Hidden(engine, root, "Empty");
    KeyLabel(engine, empty, "Label", "Mail_Empty");
    mailbox->mEmptyLabel = empty;

    auto* listObject = Object(engine, root, "List");
    auto* list = listObject->addComponent<eng::RecycledListView>();
    // With rows 120 high in a view of 600, five rows fit at a time (600 / 120). Both numbers
    // belong to the layout: a taller row shows fewer mails unless the view grows with it.
    list->rowHeight = 120;
    list->viewportHeight = 600;
    // The factory outlives this function, since the list keeps it and builds rows later. It
    // therefore captures a Ref by value instead of a local pointer, and asks Engine::current() for
    // the engine instead of holding on to the reference passed in here.
    eng::Ref<csPopup_Mail> self(mailbox);
    list->setRowFactory(
        [self](SceneObject* rows) { return BuildMailRow(Engine::current(), rows, self.get()); });
    mailbox->mScrollView = list;
    // The mailbox gets both the list component, for its rows, and the object that carries it,
    // which can be switched on or off as a whole.
    mailbox->mItemListContainerObj = listObject;

    KeyLabel(
        engine,
        Button(engine, root, "Button_ClaimAll", mailbox, "ButtonAction_GetRewardAll_CashType")->gameObject(),
        "Label", "Mail_ClaimAll");
    KeyLabel(engine, Button(engine, root, "Button_Close", mailbox, "CloseObject")->gameObject(), "Label",
             "Mail_Close");

    auto* read = Hidden(engine, root, "ReadPopup");
    mailbox->mReadPopupObj = read;
    mailbox->mMessageLabel = Label(engine, read, "Message");
    // The same eight-slot layout as in a row, so the rewards of an opened mail can be filled in
    // the same way as those in the list.
    mailbox->mItemInfoContainer = RewardSlots(engine, read);
    auto* claim = Button(engine, read, "Button_Claim", mailbox, "ButtonActionGetItem");
    // An Image is added to the button's own object, which gives the mailbox a handle on the look
    // of the claim button. The button component itself is not stored.
    mailbox->mGetButton = claim->gameObject()->addComponent<eng::Image>();
    KeyLabel(engine, claim->gameObject(), "Label", "Mail_Claim");
    // This button calls ReadPopupClose and returns to the list, while the button of the same name
    // under the root calls CloseObject for the whole mailbox. The shared name is no clash, as the
    // two have different parents.
    KeyLabel(engine, Button(engine, read, "Button_Close", mailbox, "ReadPopupClose")->gameObject(), "Label",
             "Mail_Close");

    BuildGetItem(engine, root, mailbox);
    return root;
}

// Builds one quest slot with two hidden faces, "Locked" with the price and the buy button, and
// "Open" with the quest itself. Neither is shown by default: the row component has to switch one
// on once it knows the state of the slot. Inside the open face, "Progress" and "Complete" are
// hidden in the same way, so showing "Open" alone gives just the icon and the info text.
SceneObject* BuildQuestRow(Engine& engine, SceneObject* parent, csPopup_QuestBook* book) {
    auto* rowObject = Object(engine, parent, "QuestSlot");
    auto* row = rowObject->addComponent<csPopup_QuestBook_List>();
    row->mQuestControlelr = book;
    auto* locked = Hidden(engine, rowObject, "Locked");
    row->mLockObj = locked;
    row->mPriceLabel = Label(engine, locked, "Price");
    KeyLabel(engine, Button(engine, locked, "Button_BuySlot", row, "ButtonActionSlotOpen")->gameObject(),
             "Label", "Quest_BuySlot");
    auto* open = Hidden(engine, rowObject, "Open");
    row->mUnLockObj = open;
    row->mMonsterSprite = Image(engine, open, "Icon");
    row->mInfoLabel = Label(engine, open, "Info");
    auto* ing = Hidden(engine, open, "Progress");
    row->mIngObj = ing;
    row->mIngProgress = Image(engine, ing, "Bar");
    row->mIngCountLabel = Label(engine, ing, "Count");
    auto* complete = Hidden(engine, open, "Complete");
    row->mCompleteObj = complete;
    row->mCompleteCountLabel = Label(engine, complete, "Count");
    // This bar is a child of "Open" and not of "Complete", so showing the complete panel does not
    // bring it up. It is hidden by hand on the next line because Image, unlike Hidden, is not
    // asked for a hidden object, and it has to be switched on separately.
    row->mCompleteProgress = Image(engine, open, "CompleteBar");
    row->mCompleteProgress->gameObject()->setActive(false);
    // The show button hangs on the row itself, outside both faces, so it does not disappear when
    // the slot changes between locked and open.
    KeyLabel(engine, Button(engine, rowObject, "Button_Show", row, "ButtonActionList")->gameObject(), "Label",
             "Quest_Show");
    return rowObject;
}

// Builds the quest book as a slot list beside a detail page, with a hidden question for giving a
// quest up. All buttons of the screen, the detail page and the question call the book; only the
// buttons inside a slot call their row.
SceneObject* BuildQuestBook(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_QuestBook::kTemplateName);
    auto* book = root->addComponent<csPopup_QuestBook>();
    KeyLabel(engine, root, "Title", "Quest_Title");
    KeyLabel(engine, Button(engine, root, "Button_Daily", book, "ButtonActionDailyOn")->gameObject(), "Label",
             "Quest_Daily");
    KeyLabel(engine, Button(engine, root, "Button_Weekly", book, "ButtonActionWeekOn")->gameObject(), "Label",
             "Quest_Weekly");
    book->mDescText = Label(engine, root, "QuestsLeft");

    auto* listObject = Object(engine, root, "List");
    auto* list = listObject->addComponent<eng::RecycledListView>();
    list->rowHeight = 100;
    // The view is exactly as high as all slots together, 100 for each of kSlots, so the whole list
    // fits without scrolling. The factor 100 has to stay equal to rowHeight above.
    list->viewportHeight = 100 * csPopup_QuestBook::kSlots;
    eng::Ref<csPopup_QuestBook> self(book);
    list->setRowFactory(
        [self](SceneObject* rows) { return BuildQuestRow(Engine::current(), rows, self.get()); });
    book->mScrollView = list;
    book->mListObjectContainer = listObject;

    // The detail page is created visible, and both the day and the week icon are present at once.
    // It is left to the book to show the one that fits the chosen tab.
    auto* page = Object(engine, root, "Detail");
    book->mDayTypeSprite = Image(engine, page, "DayIcon");
    book->mWeekTypeSprite = Image(engine, page, "WeekIcon");
    book->mInfoLabel = Label(engine, page, "Info");
    book->mMoneyType = Image(engine, page, "RewardIcon");
    book->mRewardLabel = Label(engine, page, "Reward");
    KeyLabel(engine, Button(engine, page, "Button_Claim", book, "ButtonActionGet")->gameObject(), "Label",
             "Quest_Claim");
    KeyLabel(engine, Button(engine, page, "Button_GiveUp", book, "ButtonActionGiveUp")->gameObject(), "Label",
             "Quest_GiveUp");

    // Giving up takes two steps: "Button_GiveUp" on the page calls ButtonActionGiveUp, and the
    // answer in this hidden panel calls ButtonActionGiveUpOk or ButtonActionGiveUpNo. The panel is
    // a child of the root and not of the detail page, so hiding the page would not hide the
    // question.
    auto* giveUp = Hidden(engine, root, "GiveUpPopup");
    book->mGiveUpPopup = giveUp;
    KeyLabel(engine, giveUp, "Question", "Quest_GiveUpAsk");
    KeyLabel(engine, Button(engine, giveUp, "Button_Yes", book, "ButtonActionGiveUpOk")->gameObject(),
             "Label", "Quest_Yes");
    KeyLabel(engine, Button(engine, giveUp, "Button_No", book, "ButtonActionGiveUpNo")->gameObject(), "Label",
             "Quest_No");
    KeyLabel(engine, Button(engine, root, "Button_Close", book, "CloseObject")->gameObject(), "Label",
             "Quest_Close");
    return root;
}

// Builds the attendance board with one cell for each of kDays. The title and the info line are
// plain labels, not keyed ones, because the board sets their texts itself.
SceneObject* BuildAttendance(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_Attendance::kTemplateName);
    auto* board = root->addComponent<csPopup_Attendance>();
    board->mTitleLabel = Label(engine, root, "Title");
    board->mInfoLabel = Label(engine, root, "Info");
    auto* days = Object(engine, root, "Days");
    for (int i = 0; i < csPopup_Attendance::kDays; ++i) {
        auto* day = Object(engine, days, "Day_" + std::to_string(i));
        // The count label and the stamp of a day go into two parallel lists. Both get one entry in
        // each pass, so index i means the same day in both; "Day_0" is the first.
        board->mCountLabel.emplace_back(Label(engine, day, "Count"));
        board->mStampObj.emplace_back(Hidden(engine, day, "Stamp"));
    }
    auto* hide = Button(engine, root, "Button_NotShowToday", board, "ButtonActionNotShowToday")->gameObject();
    KeyLabel(engine, hide, "Label", "Attendance_NotShowToday");
    // The tick is a child of the button, so it moves and hides with it, and it starts hidden,
    // which stands for a choice not yet made.
    board->mCheckBoxItem = Hidden(engine, hide, "Tick");
    KeyLabel(engine, Button(engine, root, "Button_Close", board, "CloseObject")->gameObject(), "Label",
             "Mail_Close");
    return root;
}

// Builds the second attendance board, which differs from the first in its fixed title and in
// having only stamps: its gift cells carry no count label. Index i in mStampList belongs to the
// object "Gift_i", for i from 0 up to kGifts - 1.
SceneObject* BuildAttendanceNew(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_Attendance_New::kTemplateName);
    auto* board = root->addComponent<csPopup_Attendance_New>();
    KeyLabel(engine, root, "Title", "Attendance_NewTitle");
    auto* gifts = Object(engine, root, "Gifts");
    for (int i = 0; i < csPopup_Attendance_New::kGifts; ++i)
        board->mStampList.emplace_back(
            Hidden(engine, Object(engine, gifts, "Gift_" + std::to_string(i)), "Stamp"));
    auto* hide = Button(engine, root, "Button_NotShowToday", board, "ButtonActionNotShowToday")->gameObject();
    KeyLabel(engine, hide, "Label", "Attendance_NotShowToday");
    board->mCheckBoxItem = Hidden(engine, hide, "Tick");
    KeyLabel(engine, Button(engine, root, "Button_Close", board, "CloseObject")->gameObject(), "Label",
             "Mail_Close");
    return root;
}

/// A stamp's "Check" plays its landing, whose end tells the board "CheckEnd".
eng::AnimatorController StampClips() {
    eng::AnimatorController clips;
    clips.addState("Idle", 1, true);
    // "Check" lasts half a second, does not loop and falls back to "Idle". Its tag lies at 0.5,
    // the very end of the clip, so the two numbers belong together: if the clip gets shorter, the
    // tag has to move with it, or it would lie beyond the end.
    clips.addState("Check", 0.5f, false, "Idle").tag(0.5f, "CheckEnd");
    // Lets the landing start from whatever state the stamp is in, so no separate transition out of
    // "Idle" is needed.
    clips.addAnyTransition("Check", "Check");
    return clips;
}

// Builds the new player board. Its stamps are animated, unlike those of the attendance boards, so
// each one gets an Animator and a listener in addition to its object.
SceneObject* BuildNewPlayerReward(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csNewPlayerRewardController::kTemplateName);
    // Hidden until every part is bound: the board takes its gift as it becomes active.
    root->setActive(false);
    auto* board = root->addComponent<csNewPlayerRewardController>();
    KeyLabel(engine, root, "Title", "Attendance_NewRewardTitle");
    auto* gifts = Object(engine, root, "Gifts");
    eng::Ref<csNewPlayerRewardController> self(board);
    // Each stamp gets its own Animator with a controller of its own, as StampClips returns a fresh
    // one on every call. The stamps start hidden, so a stamp has to be activated before its
    // landing can be seen.
    for (int i = 0; i < csNewPlayerRewardController::kGifts; ++i) {
        auto* stamp = Hidden(engine, Object(engine, gifts, "Gift_" + std::to_string(i)), "Stamp");
        auto* landing = stamp->addComponent<eng::Animator>();
        landing->setController(StampClips());
        // All stamps report to the same board and pass on only the tag, not which stamp it came
        // from, so the board has to know for itself which landing is running. The Ref is checked
        // because the listener belongs to the stamp's animator and may be called when the board is
        // already gone.
        landing->setTagListener([self](const std::string& tag) {
            if (auto* target = self.get()) target->Listener(tag);
        });
        board->mStampList.emplace_back(stamp);
    }
    KeyLabel(engine, Button(engine, root, "Button_Close", board, "CloseObject")->gameObject(), "Label",
             "Mail_Close");
    return root;
}

// Makes a part for every argument that csPopup_DailyDia::SettingPopup writes. The close button
// calls ButtonActionClose and not CloseObject, as only the former looks for a waiting offline
// reward.
SceneObject* BuildDailyDia(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_DailyDia::kTemplateName);
    auto* notice = root->addComponent<csPopup_DailyDia>();
    notice->mTitleLabel = Label(engine, root, "Title");
    notice->mFirstNameLabel = Label(engine, root, "FirstName");
    notice->mFirstValueLabel = Label(engine, root, "FirstValue");
    notice->mSecondNameLabel = Label(engine, root, "SecondName");
    notice->mSecondValueLabel = Label(engine, root, "SecondValue");
    notice->mSecondValueSprite = Image(engine, root, "SecondIcon");
    KeyLabel(engine, Button(engine, root, "Button_Close", notice, "ButtonActionClose")->gameObject(), "Label",
             "Mail_Ok");
    return root;
}

// Builds the result notice of a package. The chest is drawn from two pictures, top and bottom,
// whose sprites csPopup_GetPurchaseCash::ShowPopup derives from the same class name, so the two
// halves match.
SceneObject* BuildPurchaseCash(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_GetPurchaseCash::kTemplateName);
    auto* result = root->addComponent<csPopup_GetPurchaseCash>();
    result->mHonorLabel = Label(engine, root, "Honor");
    result->mGemLabel = Label(engine, root, "Gem");
    result->mTopBoxSprite = Image(engine, root, "ChestTop");
    result->mBottomBoxSprite = Image(engine, root, "ChestBottom");
    result->mBoxCountLabel = Label(engine, root, "ChestCount");
    KeyLabel(engine, Button(engine, root, "Button_Close", result, "CloseObject")->gameObject(), "Label",
             "Mail_Ok");
    return root;
}

// Builds the offline reward notice. Both labels stay as they are if no reward is pending, since
// csPopup_TimeReward::ShowPopup then closes the popup before it writes to them.
SceneObject* BuildTimeReward(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_TimeReward::kTemplateName);
    auto* reward = root->addComponent<csPopup_TimeReward>();
    reward->mGemCountLabel = Label(engine, root, "Gems");
    reward->mTimeLabel = Label(engine, root, "Time");
    KeyLabel(engine, Button(engine, root, "Button_Close", reward, "ButtonActionClose")->gameObject(), "Label",
             "Mail_Ok");
    return root;
}

using PassRows = std::vector<eng::Ref<csPopup_Event_Insurance_Item>>;

/// One mission's three tier rows, each with its count, bar, claim buttons and covers.
template <class Row> PassRows PassMission(Engine& engine, SceneObject* parent, const std::string& name) {
    // The rows are returned in tier order, so index 0 is "Tier_0". The template parameter lets
    // each event use its own row class, but the list holds base references: Row has to be
    // csPopup_Event_Insurance_Item or derive from it, and has to offer the fields set below.
    auto* mission = Object(engine, parent, name);
    PassRows rows;
    for (int tier = 0; tier < 3; ++tier) {
        auto* rowObject = Object(engine, mission, "Tier_" + std::to_string(tier));
        auto* row = rowObject->addComponent<Row>();
        row->mCountText = Label(engine, rowObject, "Count");
        row->mSliderImage = Image(engine, rowObject, "Bar");
        // A tier has two separate rewards, each with its own button and claim method. The markers
        // are children of the buttons: "Ready" and "Opened" exist for both, "Locked" only for the
        // bonus, the one that can be closed off.
        eng::Button* claim = Button(engine, rowObject, "Button_Default", row, "ButtonActionGetRewardDefault");
        row->mEnableBase_Default = Hidden(engine, claim->gameObject(), "Ready");
        // The cover's object is hidden and only its Animator is stored, so the row reaches the
        // object through the component when it wants to show the cover. No controller is set here.
        row->mOpenCoverAnimator_Default =
            Hidden(engine, claim->gameObject(), "Opened")->addComponent<eng::Animator>();
        eng::Button* bonus = Button(engine, rowObject, "Button_Bonus", row, "ButtonActionGetRewardBonus");
        row->mEnableBase_Bonus = Hidden(engine, bonus->gameObject(), "Ready");
        row->mOpenCoverAnimator_Bonus =
            Hidden(engine, bonus->gameObject(), "Opened")->addComponent<eng::Animator>();
        row->mLockCoverBase_Bonus = Hidden(engine, bonus->gameObject(), "Locked");
        rows.emplace_back(row);
    }
    return rows;
}

/// The period line, the pass panel and the close button every pass popup has.
void PassFrame(Engine& engine, SceneObject* root, csEventPassPopup* popup) {
    // Works on the common base csEventPassPopup, which is why one function can serve all three
    // passes. It has to be given a root that already carries the popup component, as the buttons
    // need their target when they are made.
    popup->mDateText = Label(engine, root, "Period");
    KeyLabel(engine, Button(engine, root, "Button_Pass", popup, "ButtonActionSHowBuyPassPopup")->gameObject(),
             "Label", "Event_Pass");
    // The offer to buy the pass is a hidden panel in the same popup and not a popup of its own;
    // "Button_Pass" above leads to it and "Button_Buy" inside it starts the purchase.
    auto* panel = Hidden(engine, root, "PassPanel");
    popup->mBuyPassPopupBase = panel;
    popup->mPriceText = Label(engine, panel, "Price");
    KeyLabel(engine, Button(engine, panel, "Button_Buy", popup, "ButtonActionBuyPass")->gameObject(), "Label",
             "Event_Buy");
    // The panel's close button and the popup's own close button call the same ButtonActionClose,
    // and neither passes an argument. The method can therefore only go by the popup's state, such
    // as whether the panel is open, to tell the two uses apart.
    KeyLabel(engine, Button(engine, panel, "Button_Close", popup, "ButtonActionClose")->gameObject(), "Label",
             "Mail_Close");
    KeyLabel(engine, Button(engine, root, "Button_Close", popup, "ButtonActionClose")->gameObject(), "Label",
             "Mail_Close");
}

// Builds the pass with four missions of three tiers, twelve rows in all. The objects are merely
// numbered, so the assignment to the fields gives them their meaning: "Mission_0" is the box list,
// 1 the boss list, 2 the gold list and 3 the castle list.
SceneObject* BuildMissionPass(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_Event_Insurance::kTemplateName);
    auto* popup = root->addComponent<csPopup_Event_Insurance>();
    PassFrame(engine, root, popup);
    popup->mItemList_Box = PassMission<csPopup_Event_Insurance_Item>(engine, root, "Mission_0");
    popup->mItemList_Boss = PassMission<csPopup_Event_Insurance_Item>(engine, root, "Mission_1");
    popup->mItemList_Gold = PassMission<csPopup_Event_Insurance_Item>(engine, root, "Mission_2");
    popup->mItemList_Castle = PassMission<csPopup_Event_Insurance_Item>(engine, root, "Mission_3");
    return root;
}

// Builds the new year pass on the same frame, with its own row class. The numbers do not match
// those of the pass above: here "Mission_1" is the monster list and the boss list is "Mission_2".
SceneObject* BuildNewYearPass(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_Event_Newyear::kTemplateName);
    auto* popup = root->addComponent<csPopup_Event_Newyear>();
    PassFrame(engine, root, popup);
    // An extra hidden part which the other two passes do not have, kept directly under the root
    // and thus independent of the buy panel.
    popup->mBuyClosedBase = Hidden(engine, root, "PassHeld");
    popup->mItemList_Box = PassMission<csPopup_Event_Newyear_Item>(engine, root, "Mission_0");
    popup->mItemList_Monster = PassMission<csPopup_Event_Newyear_Item>(engine, root, "Mission_1");
    popup->mItemList_Boss = PassMission<csPopup_Event_Newyear_Item>(engine, root, "Mission_2");
    popup->mItemList_Fairy = PassMission<csPopup_Event_Newyear_Item>(engine, root, "Mission_3");
    KeyLabel(engine, Button(engine, root, "Button_Pixie", popup, "ButtonActionShowPixiePopup")->gameObject(),
             "Label", "Event_Pixie");
    return root;
}

// Builds the smallest of the three passes: the common frame and the pixie button, without any
// mission rows.
SceneObject* BuildChristmasPass(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_Event_Xmas::kTemplateName);
    auto* popup = root->addComponent<csPopup_Event_Xmas>();
    PassFrame(engine, root, popup);
    KeyLabel(engine, Button(engine, root, "Button_Pixie", popup, "ButtonActionShowPixiePopup")->gameObject(),
             "Label", "Event_Pixie");
    return root;
}

// Builds one offer for each of two hero packages. Both offers use the same two methods of the
// popup and differ only in the product id that their buttons pass along.
SceneObject* BuildHeroPackages(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_Event_1120::kTemplateName);
    auto* popup = root->addComponent<csPopup_Event_1120>();
    // The first string names the offer's object and completes its text key, so "Limited" leads to
    // "Event1120_Limited"; the second is the product id. Changing a name means changing the text
    // key as well, and "Limited" is also compared below.
    const std::pair<const char*, const char*> packages[] = {{"Limited", "vozuvored_package_limitedhero"},
                                                            {"Normal", "vozuvored_package_normalhero"}};
    for (const auto& [name, product] : packages) {
        auto* offer = Object(engine, root, name);
        KeyLabel(engine, offer, "Name", std::string("Event1120_") + name);
        // The product id is the button's argument, so one ButtonActionBuyItem serves both offers.
        // The price label sits inside the button and is stored for the popup to fill.
        auto* buy = Button(engine, offer, "Button_Buy", popup, "ButtonActionBuyItem", product)->gameObject();
        auto* price = Label(engine, buy, "Price");
        KeyLabel(
            engine,
            Button(engine, offer, "Button_Book", popup, "ButtonAction_MoveHeroBook", product)->gameObject(),
            "Label", "Event1120_Book");
        auto* sold = Hidden(engine, offer, "Sold");
        // The popup has numbered fields instead of a list, so the offer is sorted by its name:
        // "Limited" fills the fields ending in 1, everything else those ending in 2. The name is
        // turned into a std::string because comparing two char pointers would compare addresses,
        // not text.
        if (std::string(name) == "Limited")
            popup->mPriceText1 = price, popup->mCoverObject1 = sold;
        else
            popup->mPriceText2 = price, popup->mCoverObject2 = sold;
    }
    KeyLabel(engine, Button(engine, root, "Button_Close", popup, "CloseObject")->gameObject(), "Label",
             "Mail_Close");
    return root;
}

// Builds a plain notice. The popup needs no widget fields, as its one text comes from a key. The
// handler name has to be spelled exactly as it stands here, since the compiler does not check it.
SceneObject* BuildPixie(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_Event_Pixie::kTemplateName);
    auto* popup = root->addComponent<csPopup_Event_Pixie>();
    KeyLabel(engine, root, "Notice", "Event_PixieNotice");
    KeyLabel(engine, Button(engine, root, "Button_Close", popup, "ButtonaActionClose")->gameObject(), "Label",
             "Mail_Close");
    return root;
}

// Both share buttons call the same ButtonAction_Share without an argument, unlike the package
// buttons, which pass a product id. Their objects are stored in two fields, so the popup can
// address each button on its own.
SceneObject* BuildSharing(Engine& engine, SceneObject* parent) {
    auto* root = csTemplateParts::FillRoot(engine, parent, csPopup_Event_Sharing::kTemplateName);
    auto* popup = root->addComponent<csPopup_Event_Sharing>();
    popup->mFacebookBtnObject =
        Button(engine, root, "Button_Facebook", popup, "ButtonAction_Share")->gameObject();
    popup->mTwitterBtnObject =
        Button(engine, root, "Button_Twitter", popup, "ButtonAction_Share")->gameObject();
    KeyLabel(engine, Button(engine, root, "Button_Close", popup, "ButtonActionClose")->gameObject(), "Label",
             "Mail_Close");
    return root;
}

} // namespace

// Stores the builders only; no screen is created here. Each path is derived from the same
// kTemplateName that the builder gives to its root, so the key and the object cannot drift apart.
// A new screen needs both a builder above and an entry here. BuildMailRow, BuildQuestRow and
// BuildGetItem have no entry, as they are parts of a screen and are called by its builder or its
// list.
void csSocialScreenTemplates::Register(eng::Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_Mail::kTemplateName), BuildMail);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_QuestBook::kTemplateName),
                            BuildQuestBook);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_Attendance::kTemplateName),
                            BuildAttendance);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_Attendance_New::kTemplateName),
                            BuildAttendanceNew);
    engine.registerTemplate(csPopupController::TemplatePath(csNewPlayerRewardController::kTemplateName),
                            BuildNewPlayerReward);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_DailyDia::kTemplateName), BuildDailyDia);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_GetPurchaseCash::kTemplateName),
                            BuildPurchaseCash);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_TimeReward::kTemplateName),
                            BuildTimeReward);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_Event_Insurance::kTemplateName),
                            BuildMissionPass);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_Event_Newyear::kTemplateName),
                            BuildNewYearPass);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_Event_Xmas::kTemplateName),
                            BuildChristmasPass);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_Event_1120::kTemplateName),
                            BuildHeroPackages);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_Event_Pixie::kTemplateName), BuildPixie);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_Event_Sharing::kTemplateName),
                            BuildSharing);
}
