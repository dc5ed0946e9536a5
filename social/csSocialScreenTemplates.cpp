#include "social/csSocialScreenTemplates.h"

#include <string>

#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "engine/Engine.h"
#include "engine/ListViews.h"
#include "engine/Widgets.h"
#include "social/csPopup_Mail.h"
#include "social/csPopup_Mail_GetItem.h"
#include "social/csPopup_Mail_List.h"
#include "social/csPopup_QuestBook.h"
#include "social/csPopup_QuestBook_List.h"

namespace {

using csTemplateParts::Button;
using csTemplateParts::Hidden;
using csTemplateParts::Image;
using csTemplateParts::KeyLabel;
using csTemplateParts::Label;
using eng::Engine;
using eng::SceneObject;

SceneObject* Object(Engine& engine, SceneObject* parent, const std::string& name) {
    return engine.createObject(name, parent);
}

/// The reward slots of a row or of the read view: eight hidden panels with every picture a
/// reward may use and the count.
std::vector<eng::Ref<SceneObject>> RewardSlots(Engine& engine, SceneObject* parent) {
    auto* slots = Object(engine, parent, "Rewards");
    std::vector<eng::Ref<SceneObject>> panels;
    for (int i = 0; i < 8; ++i) {
        auto* panel = Hidden(engine, slots, "Slot_" + std::to_string(i));
        for (const char* picture : {"Gold_Image", "Chest_Image_1", "Chest_Image_2", "Character_Image",
                                    "Character_Image_Rand", "Item_Image", "Head_Image"})
            Image(engine, panel, picture);
        Label(engine, panel, "Number_Text");
        panels.emplace_back(panel);
    }
    return panels;
}

SceneObject* BuildMailRow(Engine& engine, SceneObject* parent, csPopup_Mail* mailbox) {
    auto* rowObject = Object(engine, parent, "MailRow");
    auto* row = rowObject->addComponent<csPopup_Mail_List>();
    row->mPopupController = mailbox;
    row->mTitleText = Label(engine, rowObject, "Title");
    row->mDescText = Label(engine, rowObject, "Message");
    row->mItemInfoContainer = RewardSlots(engine, rowObject);
    KeyLabel(engine, Button(engine, rowObject, "Button_Read", row, "ButtonActionRead")->gameObject(), "Label",
             "Mail_Read");
    return rowObject;
}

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
    auto* memory = Hidden(engine, overlayObject, "Memory");
    Image(engine, memory, "Item_Image");
    Image(engine, memory, "Head_Image");
    Label(engine, memory, "Number_Text");
    overlay->mTypeObjList = {money, chest, hero, item, memory};
    KeyLabel(engine, Button(engine, overlayObject, "Button_Ok", overlay, "ButtonActionOk")->gameObject(),
             "Label", "Mail_Ok");
}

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
    list->rowHeight = 120;
    list->viewportHeight = 600;
    eng::Ref<csPopup_Mail> self(mailbox);
    list->setRowFactory(
        [self](SceneObject* rows) { return BuildMailRow(Engine::current(), rows, self.get()); });
    mailbox->mScrollView = list;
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
    mailbox->mItemInfoContainer = RewardSlots(engine, read);
    auto* claim = Button(engine, read, "Button_Claim", mailbox, "ButtonActionGetItem");
    mailbox->mGetButton = claim->gameObject()->addComponent<eng::Image>();
    KeyLabel(engine, claim->gameObject(), "Label", "Mail_Claim");
    KeyLabel(engine, Button(engine, read, "Button_Close", mailbox, "ReadPopupClose")->gameObject(), "Label",
             "Mail_Close");

    BuildGetItem(engine, root, mailbox);
    return root;
}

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
    row->mCompleteProgress = Image(engine, open, "CompleteBar");
    row->mCompleteProgress->gameObject()->setActive(false);
    KeyLabel(engine, Button(engine, rowObject, "Button_Show", row, "ButtonActionList")->gameObject(), "Label",
             "Quest_Show");
    return rowObject;
}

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
    list->viewportHeight = 100 * csPopup_QuestBook::kSlots;
    eng::Ref<csPopup_QuestBook> self(book);
    list->setRowFactory(
        [self](SceneObject* rows) { return BuildQuestRow(Engine::current(), rows, self.get()); });
    book->mScrollView = list;
    book->mListObjectContainer = listObject;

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

} // namespace

void csSocialScreenTemplates::Register(eng::Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_Mail::kTemplateName), BuildMail);
    engine.registerTemplate(csPopupController::TemplatePath(csPopup_QuestBook::kTemplateName),
                            BuildQuestBook);
}
