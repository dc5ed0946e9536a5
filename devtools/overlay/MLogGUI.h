#pragma once
#include <memory>
#include <string>
#include <vector>

#include "core/logging/MLogData.h"
#include "core/logging/MLogOverlay.h"
#include "devtools/overlay/MToolkitWidgets.h"
#include "engine/Component.h"
#include "engine/Gui.h"

/// The overlay's list of records: only the rows in view are laid out.
class MLogDataScrollView : public MDragableScrollView {
public:
    MLogDataScrollView() : MDragableScrollView(40, 200) {}
    std::vector<std::shared_ptr<const MLogData>> itemList;
    bool isTimeView = false;
    std::function<void(const std::shared_ptr<const MLogData>&)> onSelect;

protected:
    std::size_t rowCount() const override { return itemList.size(); }
    void drawRow(eng::Gui& gui, std::size_t index) override;

private:
    /// The row a pointer went down on and where; a press is an up on it less than 15 units away.
    const MLogData* _downRecord = nullptr;
    eng::Vec2 _mouseDownPosition;
};

/// The LOG tab: every record the logging facade hands over, by category, filtered, with a detail view.
class MLogGUI {
public:
    enum class LogViewType { LOG_LIST = 0, LOG_DETAIL = 1 };
    MLogGUI();

    /// Called on the main thread only; nothing is drawn here.
    void addLogData(std::shared_ptr<const MLogData> record);
    void SelectItem(const std::shared_ptr<const MLogData>& record);
    void Clear();
    void RemoveVexoComplierLog();
    void logDataFilter();
    void Draw(eng::Gui& gui);
    /// The list takes the panel's new height on its next draw.
    void ResetScrollViewHeight() { _logDataScrollView.ResetScrollViewHeight(); }
    float listHeight() const { return _logDataScrollView.viewHeight(); }

    // The switches and texts of the header.
    int category = 0; // index into categories()
    std::string filterStr;
    bool isIgnoreCase = false;
    bool isHideLog = false, isHideWarning = false, isHideError = false;
    bool isNewLogViewDisable = false;
    bool isTimeViewDisable = true;

    static const std::vector<std::string>& categories();
    /// The rows of one category list ("ALL", "Default", "Debug", "InGame").
    const std::vector<std::shared_ptr<const MLogData>>& rowsOf(const std::string& category);
    const std::vector<std::shared_ptr<const MLogData>>& shown() const { return _logDataScrollView.itemList; }
    LogViewType viewType() const { return _type; }
    std::shared_ptr<const MLogData> selectedLogData;
    float scrollY() const { return _logDataScrollView.scrollPosition.y; }
    /// The width is measured again on the next draw.
    void CheckFrameWidth() { _frameWidth = 0; }
    bool isShortFrameWidth() const { return _isShortFrameWidth; }

private:
    void setHide(bool& flag, bool value, const char* preference);
    SerializableDictionary<std::string, std::vector<std::shared_ptr<const MLogData>>> _itemDic;
    MLogDataScrollView _logDataScrollView;
    MGUIPopupList _categoryPopup;
    LogViewType _type = LogViewType::LOG_LIST;
    bool _isDirty = true;
    bool _isNewLogAdded = false;
    float _frameWidth = 0;
    bool _isShortFrameWidth = false;
};

/// Draws one record's category, level, frames and message, with a button that copies the message.
void drawLogDetail(eng::Gui& gui, const MLogData& record);

/// One error window on its own scene object "[MTiskel LogPopup]", closed by its "X".
class MLogPopup : public eng::Component {
public:
    /// Windows beyond this many are not opened; a burst of errors must not bury the game.
    static constexpr std::size_t kMaxOpen = 8;
    static constexpr int kFirstWindowId = 2000;
    static constexpr int kDepth = -200;

    /// Opens a further window on the record; none while `kMaxOpen` are open.
    static MLogPopup* Show(std::shared_ptr<const MLogData> record);
    /// The error windows open now.
    static std::size_t openCount();

    void awake() override;
    void onDestroy() override;
    void Draw(eng::Gui& gui);
    int windowId() const { return _windowId; }

private:
    std::shared_ptr<const MLogData> _logData;
    bool _inited = false;
    int _windowId = kFirstWindowId;
    int _drawer = 0;
};

/// What the error-popup writer calls: every ERROR record opens its own window.
class MLogPopupOpener : public MLogErrorPopup {
public:
    void Show(std::shared_ptr<const MLogData> record) override { MLogPopup::Show(std::move(record)); }
};
