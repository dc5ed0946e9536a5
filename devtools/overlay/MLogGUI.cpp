#include "devtools/overlay/MLogGUI.h"

#include <algorithm>
#include <cctype>

#include "core/logging/Debug.h"
#include "devtools/overlay/MDeveloperBuild.h"
#include "devtools/overlay/MTiskelSkinManager.h"
#include "devtools/overlay/MViewer.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"

namespace {
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
std::string levelTag(const MLogData& r) {
    switch (r.level) {
    case MLogLevel::ERROR:
        return r.isVexoError ? "Code Error" : "Error";
    case MLogLevel::WARNING:
        return r.isVexoWarn ? "Code Warn" : "Warn";
    default:
        return "Info";
    }
}
} // namespace

void MLogDataScrollView::drawRow(eng::Gui& gui, std::size_t index) {
    const auto& record = itemList[index];
    gui.beginHorizontal();
    std::string frames;
    for (const auto& frame : record->frames())
        frames += (frames.empty() ? "" : " < ") + frame.shortMethodName;
    // The whole row is the press target; a drag of the list opens nothing.
    const std::string text = levelTag(*record) + " " + record->message +
                             (frames.empty() ? "" : " (" + frames + ")") +
                             (isTimeView ? " " + record->dateStr : "");
    const bool pressed = gui.button(text, 0, itemHeight) && !isDrag();
    // A record's context opens in an inspector, which only a developer build has.
    const bool inspect =
        kDeveloperBuild && record->instance && gui.button(MTiskelSkinManager::windowOnTex, 30, itemHeight);
    gui.endHorizontal();
    if (pressed && onSelect) onSelect(record);
    if (inspect) OpenInspector(record->instance);
}

const std::vector<std::string>& MLogGUI::categories() {
    static const std::vector<std::string> names{"ALL", "Default", "Debug", "InGame"};
    return names;
}

MLogGUI::MLogGUI() {
    _categoryPopup.list = categories();
    _categoryPopup.rect = {0, 0, 80, 22};
    for (const auto& name : categories())
        _itemDic.Set(name, {});
    _logDataScrollView.onSelect = [this](const auto& record) { SelectItem(record); };
    _logDataScrollView.isTimeView = !isTimeViewDisable;
}

const std::vector<std::shared_ptr<const MLogData>>& MLogGUI::rowsOf(const std::string& name) {
    return _itemDic[name];
}

void MLogGUI::addLogData(std::shared_ptr<const MLogData> record) {
    if (record->isVexoError) {
        for (auto& rows : _itemDic.ValuesList)
            rows.push_back(record);
    } else {
        _itemDic["ALL"].push_back(record);
        const std::string name(LogCategoryName(record->category));
        if (_itemDic.ContainsKey(name)) _itemDic[name].push_back(record);
    }
    _isDirty = true;
    _isNewLogAdded = true;
}

void MLogGUI::SelectItem(const std::shared_ptr<const MLogData>& record) {
    if (_logDataScrollView.isDrag()) return;
    selectedLogData = record;
    _type = LogViewType::LOG_DETAIL;
}

void MLogGUI::Clear() {
    _logDataScrollView.itemList.clear();
    for (auto& rows : _itemDic.ValuesList)
        std::erase_if(rows, [](const auto& r) { return !r->isVexoError; });
    _isDirty = true;
}

void MLogGUI::RemoveVexoComplierLog() {
    for (auto& rows : _itemDic.ValuesList)
        std::erase_if(rows, [](const auto& r) { return r->isVexoWarn || r->isVexoError; });
    _isDirty = true;
}

void MLogGUI::logDataFilter() {
    const std::string& name = categories()[static_cast<std::size_t>(std::clamp(category, 0, 3))];
    std::vector<std::shared_ptr<const MLogData>> rows = _itemDic[name];
    std::erase_if(rows, [&](const auto& r) {
        return (isHideLog && r->level == MLogLevel::INFO) ||
               (isHideWarning && r->level == MLogLevel::WARNING) ||
               (isHideError && r->level == MLogLevel::ERROR);
    });
    if (!filterStr.empty()) {
        // Ignoring case means the case-insensitive test.
        const std::string wanted = isIgnoreCase ? lower(filterStr) : filterStr;
        std::erase_if(rows, [&](const auto& r) {
            const std::string text = isIgnoreCase ? lower(r->message) : r->message;
            return text.find(wanted) == std::string::npos;
        });
    }
    _logDataScrollView.itemList = std::move(rows);
    if (_isNewLogAdded) {
        if (!isNewLogViewDisable) _logDataScrollView.GotoEndOfScroll();
        _isNewLogAdded = false;
    }
    _isDirty = false;
}

void MLogGUI::setHide(bool& flag, bool value, const char* preference) {
    if (flag == value) return;
    flag = value;
    _isDirty = true;
    eng::Engine::current().prefs().setInt(preference, value ? 1 : 0);
}

void MLogGUI::Draw(eng::Gui& gui) {
    if (Debug::state() != Debug::State::READY)
        gui.label("Not inited log setting : check [M Util] -> [M Tiskel] -> [Window] -> [Setting]");
    if (_type == LogViewType::LOG_DETAIL && selectedLogData) {
        if (gui.button("< Back", 0, 20)) _type = LogViewType::LOG_LIST;
        drawLogDetail(gui, *selectedLogData);
        return;
    }
    gui.beginHorizontal();
    gui.label("Category", 50, 22);
    _categoryPopup.selectedNum = category;
    _categoryPopup.Draw(gui);
    gui.label("Filter", 40, 22);
    const std::string typed = gui.textField(filterStr, 80, 22);
    if (typed != filterStr) {
        filterStr = typed;
        _isDirty = true;
    }
    const bool ignore = gui.toggle(isIgnoreCase, "ignoreCase");
    if (ignore != isIgnoreCase) {
        isIgnoreCase = ignore;
        _isDirty = true;
    }
    const bool time = gui.toggle(!isTimeViewDisable, "time", 25, 22);
    isTimeViewDisable = !time;
    _logDataScrollView.isTimeView = time;
    isNewLogViewDisable = gui.toggle(isNewLogViewDisable, "hold", 25, 22);
    setHide(isHideLog, gui.toggle(isHideLog, "Log"), "MLog isShowLog");
    setHide(isHideWarning, gui.toggle(isHideWarning, "Warn"), "MLog isShowWarning");
    setHide(isHideError, gui.toggle(isHideError, "Error"), "MLog isShowError");
    gui.endHorizontal();
    if (_categoryPopup.selectedNum != category) {
        category = _categoryPopup.selectedNum;
        _isDirty = true;
    }
    if (_isDirty) logDataFilter();
    _logDataScrollView.Draw(gui);
    // Again after the rows, so the open list lies over them.
    _categoryPopup.DrawPopup(gui);
}

void drawLogDetail(eng::Gui& gui, const MLogData& record) {
    gui.beginHorizontal();
    gui.label("Category : " + std::string(LogCategoryName(record.category)));
    gui.label("LogLevel : " + levelTag(record));
    gui.endHorizontal();
    int depth = 0;
    for (const auto& frame : record.frames()) {
        std::string indent(static_cast<std::size_t>(depth++) * 2, ' ');
        gui.label(indent + frame.fullMethodName + (frame.filePath ? " " + *frame.filePath : ""), 0, 38);
    }
    gui.beginHorizontal();
    if (gui.button("copy", 40, 50)) eng::Engine::current().device().setClipboard(record.message);
    gui.label(record.message, 0, 50);
    gui.endHorizontal();
}

void MLogPopup::Show(std::shared_ptr<const MLogData> record) {
    if (mOpen.size() >= kMaxOpen) return;
    mOpen.push_back({mNextId++, std::move(record)});
}

void MLogPopup::Draw(eng::Gui& gui) {
    MTiskelSkinManager::SetDPI(gui);
    const float w = MTiskelSkinManager::ModifyedSceneWidth, h = MTiskelSkinManager::ModifyedSceneHeight;
    std::vector<int> closed;
    for (const Window& window : mOpen)
        gui.window(
            window.id, {5, 5, w - 10, h - 10}, "Error Popup",
            [&] {
                if (gui.button("X", 30, 28)) closed.push_back(window.id);
                drawLogDetail(gui, *window.record);
            },
            true);
    std::erase_if(mOpen, [&](const Window& w) { return std::count(closed.begin(), closed.end(), w.id) > 0; });
}
