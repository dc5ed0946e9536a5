/*
 * Works the chat view from outside: buttons are pressed by path, text is typed, and rows reach the
 * list through the chat manager or by writing its container. The fixture builds the view on a new
 * canvas object, steps one frame and then takes the manager the tests feed. Results are read from
 * the preview label, the scroller and its active cells. A derived fixture starts a server first,
 * for the sending tests.
 */
#include "social/csUi_MainChatView.h"

#include <gtest/gtest.h>

#include "engine/SceneObject.h"
#include "engine/Widgets.h"
#include "tests/social/ChatTestSupport.h"

using chat_test::Record;

namespace {

using Row = Raradivav::JSON::StringMap;

std::string Repeat(const std::string& text, int times) {
    std::string out;
    for (int i = 0; i < times; ++i)
        out += text;
    return out;
}

class ChatPanelTest : public chat_test::ChatTest {
protected:
    void SetUp() override {
        ChatTest::SetUp();
        BeforePanel();
        // A fatal assertion inside the hook only returns from the hook, so its outcome is asked
        // here before the view is built.
        if (IsSkipped() || HasFatalFailure()) return;
        view = csUi_MainChatView::AddTo(engine, engine.createObject("Canvas_UI"));
        engine.step(0.01f);
        chat = csZavikSimpleChatManager::GetInstance();
    }
    virtual void BeforePanel() {}
    std::string Preview() { return view->mSmallChat_Text->getComponent<eng::Label>()->text; }
    eng::InputField& Input() { return *view->mChatInputField.get(); }
    // Gives false when the path finds no object or the click is not taken; an object that is found
    // must carry a Button.
    bool Press(const std::string& path) {
        auto* object = view->gameObject()->find(path);
        return object && object->getComponent<eng::Button>()->click();
    }
    csUi_MainChatView_Cell* Cell(int index) {
        auto* cell = view->mScroller->activeCell(index);
        return dynamic_cast<csUi_MainChatView_Cell*>(cell);
    }
    csUi_MainChatView* view = nullptr;
};

} // namespace

TEST_F(ChatPanelTest, ThePreviewShowsTheNewestRowOrADash) {
    EXPECT_EQ(Preview(), "-");
    chat->OnReceivedData(Record("NormalChat", "u1", "hello"));
    EXPECT_EQ(Preview(), "<color=#ffff00>nick_u1</color>: hello");
    chat->AddSystemMessage("notice");
    EXPECT_EQ(Preview(), "<color=#FF932A>notice</color>: ");
    // A peer's tag does not open: the '<' is kept apart from what follows it.
    chat->OnReceivedData(Record("NormalChat", "u2", "<color=red>big"));
    // The literal is split because a hex escape takes in every hex digit after it, and the 'c' of
    // color is one.
    EXPECT_EQ(Preview(), "<color=#ffff00>nick_u2</color>: <\xE2\x80\x8B"
                         "color=red>big");
}

TEST_F(ChatPanelTest, TheFullListJumpsToTheNewestRowOnlyPastFiveRows) {
    ASSERT_TRUE(Press("SmallChat_Btn"));
    EXPECT_FALSE(view->mSmallChat_Text->activeSelf());
    for (int i = 0; i < 5; ++i)
        chat->OnReceivedData(Record("NormalChat", "u" + std::to_string(i), "line"));
    ASSERT_EQ(view->mScroller->numberOfCells(), 5);
    EXPECT_EQ(view->mScroller->scrollPosition(), 0);
    chat->OnReceivedData(Record("NormalChat", "u5", "line"));
    auto& scroller = *view->mScroller.get();
    // 88 is one text line of 30 plus the 58 of a chat row; six rows make 528, and less the
    // viewport that is the list's end.
    EXPECT_FLOAT_EQ(scroller.scrollPosition(), 6 * 88 - scroller.viewportSize);
    EXPECT_NE(Cell(5), nullptr);
}

TEST_F(ChatPanelTest, RowHeightsFollowTheTextAndTheRowType) {
    struct Case {
        const char* type;
        std::string text;
        float height;
    };
    // Each wrapped line counts 30, plus 58 for a chat row or 29 for a system row: 60 * 12 = 720
    // passes 600 and gives 118, while 22 * 24 = 528 passes 526 and gives 89.
    const Case cases[] = {
        {"NormalChat", "hi", 30 + 58},
        // 60 characters of 12 px wrap once in the 600 px box.
        {"GuildChat", std::string(60, 'a'), 2 * 30 + 58},
        {"System", "notice", 30 + 29},
        // 22 wide characters of 24 px wrap once in the 526 px box.
        {"GuildSystemChat", Repeat("\xEA\xB0\x80", 22), 2 * 30 + 29},
        {"UserFlex", "flex", 20},
    };
    for (const auto& c : cases) {
        chat->mMessageContainer.assign(1, Row{{"MessageType", c.type}, {"UserMessage", c.text}});
        view->ChageChatState();
        EXPECT_FLOAT_EQ(view->cellViewSize(*view->mScroller.get(), 0), c.height) << c.type;
    }
}

TEST_F(ChatPanelTest, CellsShowDecodedEscapedNamesAndARecycledFlexShowsNothingOld) {
    ASSERT_TRUE(Press("SmallChat_Btn"));
    // The first row has no nickname, so its id is shown. The second holds its escapes as literal
    // backslash text, which the cell must decode first.
    chat->mMessageContainer = {
        Row{{"MessageType", "NormalChat"}, {"UserID", "id7"}, {"UserMessage", "a"}},
        Row{{"MessageType", "NormalChat"},
            {"UserID", "x"},
            {"UserNick", "\\u003cb\\u003e\\uAC00"},
            {"UserMessage", "b"}},
    };
    view->ChageChatState();
    EXPECT_EQ(Cell(0)->mUserId->text, "[id7]");
    EXPECT_EQ(Cell(0)->mUserMessage->text, "<color=#FFFFFF>a</color>");
    EXPECT_EQ(Cell(1)->mUserId->text, "[<\xE2\x80\x8B"
                                      "b>\xEA\xB0\x80]");
    // The preview keeps the raw nickname.
    EXPECT_NE(Preview().find("\\u003cb\\u003e"), std::string::npos);

    chat->mMessageContainer = {Row{{"MessageType", "UserFlex"}, {"UserID", "x"}, {"UserMessage", "flex"}}};
    view->ChageChatState();
    auto* cell = Cell(0);
    ASSERT_NE(cell, nullptr);
    // Index 0 held a chat row before, so a text block left on could still show the old line.
    EXPECT_FALSE(cell->mUserMessageBase->activeSelf());
    EXPECT_FALSE(cell->mSystemMessageBase->activeSelf());
}

TEST_F(ChatPanelTest, AnOfflineLineStaysInTheInputAndStartsNoCoolDown) {
    ASSERT_TRUE(Press("SmallChat_Btn"));
    ASSERT_TRUE(Input().type("hello"));
    ASSERT_TRUE(Press("BigChat_View/Button_Send"));
    EXPECT_EQ(Input().text(), "hello");
    EXPECT_FALSE(view->CoolTimePending());
    ASSERT_TRUE(Input().type(""));
    ASSERT_TRUE(Press("BigChat_View/Button_Send"));
    // A cool time notice would be a row too, so the empty list also shows that the second press
    // met no wait.
    EXPECT_TRUE(chat->mMessageContainer.empty());
}

class ChatPanelOnlineTest : public ChatPanelTest {
protected:
    void BeforePanel() override { StartServer(); }
};

TEST_F(ChatPanelOnlineTest, ASecondLineWithinFiveSecondsOfRealTimeGetsTheCoolTimeNotice) {
    ASSERT_TRUE(StepUntil([&] { return chat->Ready; }));
    ASSERT_TRUE(Press("SmallChat_Btn"));
    ASSERT_TRUE(Input().type("first"));
    ASSERT_TRUE(Press("BigChat_View/Button_Send"));
    EXPECT_EQ(Input().text(), "");
    // Double game speed does not shorten the wait.
    engine.time().timeScale = 2;
    // This is 3 s of real time but 6 s of game time, so a wait on game time would be over.
    for (int i = 0; i < 60; ++i)
        engine.step(0.05f);
    ASSERT_TRUE(Input().type("second"));
    ASSERT_TRUE(Press("BigChat_View/Button_Send"));
    ASSERT_TRUE(Press("BigChat_View/Button_Send"));
    EXPECT_EQ(Input().text(), "second");
    ASSERT_FALSE(chat->mMessageContainer.empty());
    const auto& newest = chat->mMessageContainer.back();
    EXPECT_EQ(*newest.Find("UserMessage"), " - COOL TIME - ");
    EXPECT_EQ(*(chat->mMessageContainer.end() - 2)->Find("UserMessage"), " - COOL TIME - ");
    ASSERT_TRUE(WaitForReceived("message", 1));
    EXPECT_EQ(Received("message").size(), 1u);
    for (int i = 0; i < 45; ++i)
        engine.step(0.05f);
    // The 45 steps add 2.25 s, at least 5.25 s in all; the refused text is still in the input and
    // needs no retyping.
    ASSERT_TRUE(Press("BigChat_View/Button_Send"));
    EXPECT_EQ(Input().text(), "");
    EXPECT_TRUE(WaitForReceived("message", 2));
    EXPECT_EQ(Received("message").size(), 2u);
}
