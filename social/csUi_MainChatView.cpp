/*
 * Shows the chat as a one-line preview or as a scrolling list with an input field. The rows belong
 * to csZavikSimpleChatManager: while enabled, the panel listens to its change event, points
 * mMessageContainer at its container and, as the scroller's data source, answers for the number of
 * rows, their heights and their cells. Cells are reused for other rows, so a refresh has to set
 * both of their layouts. AddTo builds the whole panel in code, registering the cell template first
 * if it is not there yet.
 */
#include "social/csUi_MainChatView.h"

#include <algorithm>

#include "core/assets/csBGMManager.h"
#include "core/popups/csPopupController.h"
#include "core/popups/csTemplateParts.h"
#include "core/scene/csGameController.h"
#include "core/text/LO.h"
#include "core/text/csRichText.h"
#include "core/text/csSimpleStringConverter.h"
#include "core/text/csStringUtill.h"
#include "engine/Engine.h"
#include "engine/Input.h"
#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "social/csChatTextSize.h"
#include "social/csZavikSimpleChatManager.h"

namespace {

// A missing key reads as an empty string, so the callers can compare a field without checking
// first whether the row has it.
std::string Field(const Raradivav::JSON::StringMap& row, const char* key) {
    const std::string* value = row.Find(key);
    return value ? *value : std::string();
}

/// The name a row shows: its nickname, else its user id.
std::string Speaker(const Raradivav::JSON::StringMap& row) {
    const std::string* nick = row.Find("UserNick");
    return nick ? *nick : Field(row, "UserID");
}

// Reuses the label's UiRect and adds one only the first time, since cells and measuring labels are
// sized again on every refresh. The label must not be null.
void SetBox(eng::Label* label, float width, float height) {
    auto* rect = label->gameObject()->getComponent<eng::UiRect>();
    if (!rect) rect = label->gameObject()->addComponent<eng::UiRect>();
    rect->sizeDelta = {width, height};
}

// Makes a button with a size and a keyed label. The method is passed by name and has to match a
// name that the target's constructor gives to bind.
eng::SceneObject* KeyButton(eng::Engine& engine, eng::SceneObject* parent, const char* name,
                            eng::Component* target, const char* method, const char* textKey, eng::Vec2 size) {
    auto* button = csTemplateParts::Button(engine, parent, name, target, method);
    button->gameObject()->addComponent<eng::UiRect>()->sizeDelta = size;
    csTemplateParts::KeyLabel(engine, button->gameObject(), "Label", textKey);
    return button->gameObject();
}

} // namespace

// ---- The cell ----

csUi_MainChatView_Cell::csUi_MainChatView_Cell() {
    bind("ButtonAction_ChatVAN", [this] { ButtonAction_ChatVAN(); });
    bind("ButtonAction_BadgeInfo", [this] { ButtonAction_BadgeInfo(); });
}

void csUi_MainChatView_Cell::SetData(const ChatRow& row) {
    mMessageInfo = row;
    refreshCellView();
}

// Picks the layout from "MessageType". Each branch sets both bases, one on and one off or both
// off, because the cell may have shown a row of the other kind before.
void csUi_MainChatView_Cell::refreshCellView() {
    const std::string type = Field(mMessageInfo, "MessageType");
    auto* user = mUserMessageBase.get();
    auto* notice = mSystemMessageBase.get();
    if (type == "System" || type == "GuildSystemChat") {
        if (user) user->setActive(false);
        if (notice) notice->setActive(true);
        // Escaped before it is measured, so the height is worked out from the very string that the
        // label will show.
        const std::string text = csRichText::Escape(Field(mMessageInfo, "UserMessage"));
        const float height = csChatTextSize::PreferredHeight(text, kNoticeWidth);
        if (auto* measure = mSizeSetterText_System.get()) {
            measure->text = text;
            SetBox(measure, kNoticeWidth, height);
        }
        if (auto* label = mSystemMessage.get()) {
            label->text = text;
            // A short notice gets a box as wide as its text, a long one is capped at kNoticeWidth
            // and wraps, which is the width the height was measured for.
            SetBox(label, std::min(csChatTextSize::PreferredWidth(text), kNoticeWidth), height);
        }
        return;
    }
    if (type == "NormalChat" || type == "GuildChat") {
        if (user) user->setActive(true);
        if (notice) notice->setActive(false);
        // Decoded first, escaped after: an escaped "<" must not come back as a tag.
        const std::string name = csStringUtill::DecodeEncodedNonAsciiCharacters(Speaker(mMessageInfo));
        if (auto* label = mUserId.get()) label->text = "[" + csRichText::Escape(name) + "]";
        if (auto* label = mTimeText.get()) label->text = Field(mMessageInfo, "CREATE_DT");
        // Guild lines are light blue and normal ones white. The message is escaped inside the
        // colour tag, so tags typed by a player appear as text and cannot end the colour early.
        const char* colour = type == "GuildChat" ? "#28FFF0" : "#FFFFFF";
        if (auto* label = mUserMessage.get())
            label->text = std::string("<color=") + colour + ">" +
                          csRichText::Escape(Field(mMessageInfo, "UserMessage")) + "</color>";
        return;
    }
    // Any other row (a flex) shows nothing of what the recycled cell showed before.
    if (user) user->setActive(false);
    if (notice) notice->setActive(false);
}

void csUi_MainChatView_Cell::ButtonAction_ChatVAN() {
    // Only speakers of normal chat can be blocked from here. A row without a user id is ignored,
    // and so is one with the player's own key.
    if (Field(mMessageInfo, "MessageType") != "NormalChat") return;
    const std::string id = Field(mMessageInfo, "UserID");
    if (id.empty() || id == csStringUtill::GetUniqueKey()) return;
    const std::string nick = Speaker(mMessageInfo);
    auto* root = csGameController::GetCurrent();
    auto* popups = root ? root->mPopupController.get() : nullptr;
    if (!popups) return;
    std::string question = "{0}님의 채팅을 차단하시겠습니까?";
    question.replace(question.find("{0}"), 3, nick);
    // The answer comes later, when this cell may already show another row. The id and the name are
    // therefore captured by value, and the manager is looked up only once the player has said yes.
    popups->ShowPopup_Choice(
        [id, nick](bool yes) {
            if (!yes) return;
            if (auto* chat = csZavikSimpleChatManager::Existing()) chat->Chat_User_VAN(id, nick);
        },
        question, LO::String("Text_1_60"), LO::String("Text_1_61"));
}

// ---- The panel ----

csUi_MainChatView::csUi_MainChatView() {
    bind("ButtonAction_ChatView_SmallShow", [this] { ButtonAction_ChatView_SmallShow(); });
    bind("ButtonAction_ChatView_BigShow", [this] { ButtonAction_ChatView_BigShow(); });
    bind("ChatViewHideShow_Toggle", [this] { ChatViewHideShow_Toggle(); });
    bind("ButtonAction_SendMessage", [this] { ButtonAction_SendMessage(); });
}

void csUi_MainChatView::awake() {
    // Has to come before the first reload, as the scroller gets its rows from this data source.
    // AddTo sets mScroller before the panel becomes active.
    if (auto* scroller = mScroller.get()) scroller->setDataSource(this);
}

void csUi_MainChatView::start() {
    TryToReloadData();
    ButtonAction_ChatView_SmallShow();
}

// Subscribes for as long as the panel is enabled. The direct call at the end catches up with rows
// that arrived while nobody was listening.
void csUi_MainChatView::onEnable() {
    auto* chat = csZavikSimpleChatManager::GetInstance();
    eng::Ref<csUi_MainChatView> self(this);
    mSubscription = chat->OnChageChatState.add([self] {
        if (auto* view = self.get()) view->ChageChatState();
    });
    ChageChatState();
}

void csUi_MainChatView::onDisable() {
    // Asks for the existing manager only, so that switching the panel off does not need one to be
    // there.
    if (auto* chat = csZavikSimpleChatManager::Existing()) chat->OnChageChatState.remove(mSubscription);
    mSubscription = 0;
}

void csUi_MainChatView::update() {
    if (engine().input().keyDown("A")) ChageChatState();
}

void csUi_MainChatView::ButtonAction_ChatView_SmallShow() {
    if (auto* o = mSmallChat_Text.get()) o->setActive(true);
    if (auto* o = mSmallChat_Btn.get()) o->setActive(true);
    if (auto* o = mBigChat_View.get()) o->setActive(false);
}

void csUi_MainChatView::ButtonAction_ChatView_BigShow() {
    if (auto* o = mSmallChat_Text.get()) o->setActive(false);
    if (auto* o = mSmallChat_Btn.get()) o->setActive(false);
    if (auto* o = mBigChat_View.get()) o->setActive(true);
    // Comes after the list is switched on: the reload is skipped while the list is not active in
    // the hierarchy, so an earlier call would leave old rows on show.
    ChageChatState();
}

// Works as a switch between hidden and small. A visible preview means everything is hidden;
// otherwise the small view appears, even if the big list was open, so toggling from the big list
// leads to the preview first.
void csUi_MainChatView::ChatViewHideShow_Toggle() {
    auto* preview = mSmallChat_Text.get();
    if (preview && preview->activeSelf()) {
        preview->setActive(false);
        if (auto* o = mSmallChat_Btn.get()) o->setActive(false);
        if (auto* o = mBigChat_View.get()) o->setActive(false);
        return;
    }
    ButtonAction_ChatView_SmallShow();
}

bool csUi_MainChatView::CoolTimePending() const {
    return engine().time().unscaledTime < mCoolTimeEnd;
}

// An empty input does nothing. During the cool-down the text is kept and a notice is added to the
// chat instead. After a successful send, the next one has to wait kCoolTimeSeconds of unscaled
// time, which a change of the game's time scale does not affect.
void csUi_MainChatView::ButtonAction_SendMessage() {
    auto* input = mChatInputField.get();
    if (!input || input->text().empty()) return;
    auto* chat = csZavikSimpleChatManager::GetInstance();
    if (CoolTimePending()) {
        chat->AddSystemMessage(" - COOL TIME - ");
        return;
    }
    // Offline the line stays in the input to be sent again, and no cool-down starts.
    if (!chat->Send(input->text(), "NormalChat", "")) return;
    mCoolTimeEnd = engine().time().unscaledTime + kCoolTimeSeconds;
    input->setText("");
}

// Builds the preview from the last row alone. Without rows it is "-", the same text the label is
// created with. The colours are added after escaping, so only these tags take effect.
std::string csUi_MainChatView::PreviewText(const std::vector<ChatRow>& rows) {
    if (rows.empty()) return "-";
    const ChatRow& last = rows.back();
    const std::string message = csRichText::Escape(Field(last, "UserMessage"));
    if (Field(last, "MessageType") == "System") return "<color=#FF932A>" + message + "</color>: ";
    return "<color=#ffff00>" + csRichText::Escape(Field(last, "UserNick")) + "</color>: " + message;
}

void csUi_MainChatView::TryToReloadData() {
    auto* list = mBigChat_View.get();
    // The list is reloaded only while it can be seen, whereas the preview text is renewed in
    // either case and is up to date when the small view returns.
    const bool open = list && list->activeInHierarchy();
    if (open)
        if (auto* scroller = mScroller.get()) scroller->reloadData(0);
    if (auto* preview = mSmallChat_Text.get())
        if (auto* label = preview->getComponent<eng::Label>()) label->text = PreviewText(*mMessageContainer);
}

void csUi_MainChatView::ChageChatState() {
    // Points at the manager's own container, so later reads see its current rows. If there is no
    // manager, the pointer used so far is kept.
    if (auto* chat = csZavikSimpleChatManager::Existing()) mMessageContainer = &chat->mMessageContainer;
    const int n = int(mMessageContainer->size());
    TryToReloadData();
    auto* list = mBigChat_View.get();
    auto* scroller = mScroller.get();
    if (!list || !list->activeInHierarchy() || !scroller) return;
    scroller->reloadData(0);
    // Five rows or fewer stay at the top, where the reload has put them; only a longer list is
    // moved to its end.
    if (n > 5) {
        // The bottom of the newest row on the bottom of the list.
        const float end = scroller->cellOffset(n - 1) + cellViewSize(*scroller, n - 1);
        scroller->setScrollPosition(end - scroller->viewportSize);
    }
}

int csUi_MainChatView::numberOfCells(eng::DataScroller&) {
    return int(mMessageContainer->size());
}

// Gives the row height as the wrapped text height plus a fixed margin for the rest of the cell: a
// text 20 high makes 78 for a player's line and 49 for a notice. An index out of range or another
// message type gives 20. The text is escaped as in the cell, so both measure the same string.
float csUi_MainChatView::cellViewSize(eng::DataScroller&, int dataIndex) {
    if (dataIndex < 0 || dataIndex >= int(mMessageContainer->size())) return 20;
    const ChatRow& row = (*mMessageContainer)[std::size_t(dataIndex)];
    const std::string type = Field(row, "MessageType");
    const std::string text = csRichText::Escape(Field(row, "UserMessage"));
    if (type == "NormalChat" || type == "GuildChat") {
        if (auto* label = mSizeSetterText.get()) label->text = text;
        return csChatTextSize::PreferredHeight(text, mSizeSetterWidth) + 58;
    }
    if (type == "GuildSystemChat" || type == "System") {
        if (auto* label = mSizeSetterText_System.get()) {
            label->text = text;
            SetBox(label, kNoticeMeasureWidth, csChatTextSize::PreferredHeight(text, kNoticeMeasureWidth));
        }
        return csChatTextSize::PreferredHeight(text, kNoticeMeasureWidth) + 29;
    }
    return 20;
}

// Fetches a cell of the registered template from the scroller and fills it. The index has to lie
// inside the container, as it does for the rows counted by numberOfCells. A cell of another class
// yields null.
eng::DataScrollerCell* csUi_MainChatView::cellView(eng::DataScroller& scroller, int dataIndex) {
    auto* cell =
        dynamic_cast<csUi_MainChatView_Cell*>(scroller.getCellView(csUi_MainChatView_Cell::kTemplate));
    if (!cell) return nullptr;
    cell->gameObject()->setName("Cell " + std::to_string(dataIndex));
    cell->mMessageInfo = (*mMessageContainer)[std::size_t(dataIndex)];
    cell->refreshCellView();
    return cell;
}

// ---- Templates ----

void csUi_MainChatView::RegisterTemplates(eng::Engine& engine) {
    // Builds a cell with both layouts side by side, of which refreshCellView shows at most one.
    // The block button belongs to the user layout, so notices do not have it. The measuring label
    // sits under a hidden object and is never seen.
    engine.registerTemplate(csUi_MainChatView_Cell::kTemplate, [](eng::Engine& e, eng::SceneObject* parent) {
        auto* object = e.createObject("Cell", parent);
        object->addComponent<eng::UiRect>()->sizeDelta = {700, 88};
        auto* cell = object->addComponent<csUi_MainChatView_Cell>();
        auto* user = e.createObject("UserMessageBase", object);
        cell->mUserMessageBase = user;
        cell->mUserId = csTemplateParts::Label(e, user, "UserId");
        cell->mTimeText = csTemplateParts::Label(e, user, "Time");
        cell->mUserMessage = csTemplateParts::Label(e, user, "UserMessage");
        auto* block =
            KeyButton(e, user, "Button_Block", cell, "ButtonAction_ChatVAN", "Chat_Block", {90, 40});
        cell->mVanButtonObject = block;
        auto* notice = e.createObject("SystemMessageBase", object);
        cell->mSystemMessageBase = notice;
        cell->mSystemMessage = csTemplateParts::Label(e, notice, "SystemMessage");
        cell->mSizeSetterText_System =
            csTemplateParts::Label(e, csTemplateParts::Hidden(e, object, "SizeSetter"), "Text");
        return object;
    });
}

// Builds the panel under the parent and returns its component. The template check allows several
// panels to be added while the cell is registered once.
csUi_MainChatView* csUi_MainChatView::AddTo(eng::Engine& engine, eng::SceneObject* parent) {
    if (!engine.hasTemplate(csUi_MainChatView_Cell::kTemplate)) RegisterTemplates(engine);
    // Built inactive, so the panel wakes with every part in place.
    auto* object = engine.createObject("ChatView", parent);
    object->setActive(false);
    object->addComponent<eng::UiRect>()->sizeDelta = {720, 560};
    auto* view = object->addComponent<csUi_MainChatView>();
    auto* preview = engine.createObject("SmallChat_Text", object);
    preview->addComponent<eng::Label>("-");
    view->mSmallChat_Text = preview;
    view->mSmallChat_Btn = KeyButton(engine, object, "SmallChat_Btn", view, "ButtonAction_ChatView_BigShow",
                                     "Chat_Open", {120, 50});
    KeyButton(engine, object, "Button_ChatToggle", view, "ChatViewHideShow_Toggle", "Chat_Toggle", {60, 50});
    auto* big = engine.createObject("BigChat_View", object);
    view->mBigChat_View = big;
    auto* list = engine.createObject("List", big);
    list->addComponent<eng::UiRect>()->sizeDelta = {700, 400};
    auto* scroller = list->addComponent<eng::DataScroller>();
    // Matches the height of the list's rect above; the jump to the newest row subtracts this
    // value, so the two have to change together.
    scroller->viewportSize = 400;
    view->mScroller = scroller;
    auto* input = engine.createObject("ChatInput", big);
    input->addComponent<eng::UiRect>()->sizeDelta = {520, 50};
    view->mChatInputField = input->addComponent<eng::InputField>();
    // The send button, the input and the close button are children of the big view, so they come
    // and go with it, while the toggle button stays visible in each state.
    KeyButton(engine, big, "Button_Send", view, "ButtonAction_SendMessage", "Chat_Send", {100, 50});
    view->mBigChat_Btn = KeyButton(engine, big, "Button_Close", view, "ButtonAction_ChatView_SmallShow",
                                   "Chat_Close", {80, 50});
    auto* measures = csTemplateParts::Hidden(engine, object, "SizeSetters");
    view->mSizeSetterText = csTemplateParts::Label(engine, measures, "Text");
    view->mSizeSetterText_System = csTemplateParts::Label(engine, measures, "Text_System");
    // From here on the component can wake and uses the fields set above, first of all mScroller.
    // The big view is still active at this point; start switches to the small one.
    object->setActive(true);
    return view;
}
