#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/json/JSONObject.h"
#include "engine/Component.h"
#include "engine/ListViews.h"
#include "engine/Ref.h"

namespace eng {
class Engine;
class InputField;
class Label;
class SceneObject;
} // namespace eng

/// One row of the chat list: a public or guild line with its speaker and time, or a notice.
class csUi_MainChatView_Cell : public eng::DataScrollerCell {
public:
    using ChatRow = Raradivav::JSON::StringMap;

    /// The template the list recycles.
    static constexpr const char* kTemplate = "Prefabs/ui_new/Ui_MainChatView_Cell";
    /// The notice box's widest.
    static constexpr float kNoticeWidth = 680;

    csUi_MainChatView_Cell();
    void refreshCellView() override;
    void SetData(const ChatRow& row);
    /// Asks whether to block the row's speaker and, on yes, blocks him.
    void ButtonAction_ChatVAN();
    void ButtonAction_BadgeInfo() {}

    int mCurrentIndex = -1;
    eng::Ref<eng::SceneObject> mUserMessageBase;
    eng::Ref<eng::Label> mUserId;
    eng::Ref<eng::Label> mUserMessage;
    eng::Ref<eng::Label> mTimeText;
    eng::Ref<eng::SceneObject> mSystemMessageBase;
    eng::Ref<eng::Label> mSystemMessage;
    eng::Ref<eng::SceneObject> mVanButtonObject;
    ChatRow mMessageInfo;
    eng::Ref<eng::Label> mSizeSetterText_System;
};

/// The chat panel the town and battle layouts carry: a one-line preview of the newest row, or the
/// full list of the chat client's rows with an input line and a send button (one line per
/// 5 seconds of real time). It owns no rows: it draws the client's list whenever it changes.
class csUi_MainChatView : public eng::Component, public eng::DataScrollerSource {
public:
    using ChatRow = Raradivav::JSON::StringMap;

    static constexpr float kCoolTimeSeconds = 5;
    static constexpr float kNoticeMeasureWidth = 526;

    /// Builds the panel under `parent` (and registers its cell's template once).
    static csUi_MainChatView* AddTo(eng::Engine& engine, eng::SceneObject* parent);
    static void RegisterTemplates(eng::Engine& engine);

    csUi_MainChatView();
    void awake() override;
    void start() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;

    void ButtonAction_ChatView_SmallShow();
    void ButtonAction_ChatView_BigShow();
    void ChatViewHideShow_Toggle();
    void ButtonAction_SendMessage();

    /// Takes the client's rows again and redraws; with the full list open and more than 5 rows it
    /// shows the newest row at the bottom.
    void ChageChatState();
    /// Redraws the preview (and the list when it is open).
    void TryToReloadData();
    void RefreshUI() {}
    /// The preview's text for the newest row.
    static std::string PreviewText(const std::vector<ChatRow>& rows);
    /// True while a sent line's cool-down runs.
    bool CoolTimePending() const;

    int numberOfCells(eng::DataScroller& scroller) override;
    float cellViewSize(eng::DataScroller& scroller, int dataIndex) override;
    eng::DataScrollerCell* cellView(eng::DataScroller& scroller, int dataIndex) override;

    const std::vector<ChatRow>* mMessageContainer = &mOwnRows;
    eng::Ref<eng::DataScroller> mScroller;
    eng::Ref<eng::Label> mSizeSetterText;
    eng::Ref<eng::Label> mSizeSetterText_System;
    eng::Ref<eng::SceneObject> mSmallChat_Text;
    eng::Ref<eng::SceneObject> mSmallChat_Btn;
    eng::Ref<eng::SceneObject> mBigChat_View;
    eng::Ref<eng::SceneObject> mBigChat_Btn;
    eng::Ref<eng::InputField> mChatInputField;
    /// The box `mSizeSetterText` wraps public lines at.
    float mSizeSetterWidth = 600;
    int TestCOUNT = 5;

private:
    std::vector<ChatRow> mOwnRows;
    std::uint64_t mSubscription = 0;
    /// Real time at which the cool-down ends; in the past when none runs.
    double mCoolTimeEnd = -1;
};
