/*
 * Draws the log viewer: a filtered, scrolling list of records, a detail page for one record, and
 * popup windows showing the same detail. addLogData sorts each record into lists by category name
 * and marks the view dirty. The next list Draw that gets past its width measurement then has
 * logDataFilter copy the chosen list, minus hidden levels and unmatched text, into the scroll
 * view. A press on a row goes through onSelect to SelectItem, which switches Draw to the detail
 * page. Popups are components that register their own drawer and share drawLogDetail with that
 * page.
 */
#include "devtools/overlay/MLogGUI.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/logging/Debug.h"
#include "core/logging/MLogCategoryData.h"
#include "devtools/overlay/MDeveloperBuild.h"
#include "devtools/overlay/MTiskelSkinManager.h"
#include "devtools/overlay/MViewer.h"
#include "engine/Device.h"
#include "engine/Engine.h"
#include "engine/Preferences.h"
#include "engine/SceneObject.h"

namespace {
// Folds one byte at a time. The cast to unsigned char is needed because std::tolower is undefined
// for negative values, which a plain char can hold for bytes above 127.
std::string lower(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}
// The line break in the two "Code" tags matters to drawRow, which looks for it to choose a taller
// label.
std::string levelTag(const MLogData& r) {
    switch (r.level) {
    case MLogLevel::ERROR:
        return r.isVexoError ? "Code\nError" : "Error";
    case MLogLevel::WARNING:
        return r.isVexoWarn ? "Code\nWarn" : "Warn";
    default:
        return "Info";
    }
}
eng::Color levelColor(const MLogData& r) {
    switch (r.level) {
    case MLogLevel::ERROR:
        return MTiskelSkinManager::errorColor;
    case MLogLevel::WARNING:
        return MTiskelSkinManager::warnColor;
    default:
        return MTiskelSkinManager::infoColor;
    }
}
// Falls back to white while no category data is loaded.
eng::Color categoryColor(const MLogData& r) {
    const auto categories = Debug::logCategory();
    return categories ? categories->GetCategoryColor(std::string(LogCategoryName(r.category)))
                      : eng::Color{1, 1, 1, 1};
}
constexpr eng::Color kWhite{1, 1, 1, 1};
} // namespace

// backgroundColor is state that carries over to the next control, so it is set again before each
// differently coloured part and put back to white at the end.
void MLogDataScrollView::drawRow(eng::Gui& gui, std::size_t index) {
    const auto& record = itemList[index];
    // The row's rectangle, for its own press test over everything drawn in it.
    gui.label("", 0, 0);
    const eng::GuiRect top = gui.lastRect();
    const eng::GuiRect row{top.x, top.y, top.width, itemHeight};
    gui.backgroundColor = MTiskelSkinManager::DataBoxColor;
    gui.beginHorizontal();
    gui.backgroundColor = categoryColor(*record);
    gui.label("", 10, 30);
    const std::string tag = levelTag(*record);
    gui.backgroundColor = levelColor(*record);
    // A two-line tag such as "Code\nWarn" gets height 30, a one-line tag 16.
    gui.label(tag, 30, tag.find('\n') != std::string::npos ? 30 : 16);
    bool first = true;
    for (const auto& frame : record->frames()) {
        gui.backgroundColor =
            first ? MTiskelSkinManager::SelectedGreenColor : MTiskelSkinManager::darkWhiteColor;
        gui.label(frame.shortMethodName, 0, 12);
        first = false;
    }
    gui.backgroundColor = kWhite;
    gui.label(record->message, 0, 20);
    // A record's context opens in an inspector, which only a developer build has.
    bool inspect = false;
    // Only remembers the press here; the inspector opens further down, once the row's horizontal
    // group is closed and its region is registered.
    if (kDeveloperBuild && record->instance) {
        gui.backgroundColor = MTiskelSkinManager::lightstGrayColor;
        inspect = gui.button(MTiskelSkinManager::windowOnTex, 30, 30);
    }
    if (isTimeView) {
        gui.backgroundColor = MTiskelSkinManager::lightstGrayColor;
        gui.label(record->dateStr, 40, 20);
    }
    gui.endHorizontal();
    gui.backgroundColor = kWhite;
    gui.region(record->message, row);
    // Returning here keeps the press that opened the inspector from also selecting the row.
    if (inspect) {
        OpenInspector(record->instance);
        return;
    }
    // A press is a pointer-up on the row less than 15 units from where it went down; a drag of
    // the list opens nothing.
    eng::GuiEvent& e = gui.event();
    if (e.used || !row.contains(gui.pointer())) return;
    // The record's address is kept only to be compared on release, never dereferenced, so it does
    // not keep the record alive.
    if (e.type == eng::GuiEventType::PointerDown) {
        _downRecord = record.get();
        _mouseDownPosition = gui.pointer();
    } else if (e.type == eng::GuiEventType::PointerUp && _downRecord == record.get()) {
        // Cleared before the distance test, so a press that moved too far is used up. A move of 9
        // by 12 units is exactly 15 and no longer counts; 8 by 12 is about 14.4 and does.
        _downRecord = nullptr;
        const eng::Vec2 d = gui.pointer() - _mouseDownPosition;
        if (std::sqrt(d.x * d.x + d.y * d.y) < 15 && onSelect && !isDrag()) onSelect(record);
    }
}

// The position in this list is the value of the category field, and the names are also the keys of
// _itemDic. logDataFilter clamps to 0..3, so adding a name means widening that range too.
const std::vector<std::string>& MLogGUI::categories() {
    static const std::vector<std::string> names{"ALL", "Default", "Debug", "InGame"};
    return names;
}

// Each category starts with an empty list, because addLogData files a record only under names that
// already exist.
MLogGUI::MLogGUI() {
    _categoryPopup.list = categories();
    _categoryPopup.rect = {0, 0, 80, 22};
    for (const auto& name : categories())
        _itemDic.Set(name, {});
    // The callback keeps this object's address, so the object must not move while the scroll view
    // can still call it.
    _logDataScrollView.onSelect = [this](const auto& record) { SelectItem(record); };
    _logDataScrollView.isTimeView = !isTimeViewDisable;
}

const std::vector<std::shared_ptr<const MLogData>>& MLogGUI::rowsOf(const std::string& name) {
    return _itemDic[name];
}

// A record flagged isVexoError goes into every list, so it shows whichever category is chosen. Any
// other goes into "ALL" and, if its category has a list, into that one as well; a category without
// a list appears under "ALL" alone.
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

// Does nothing during a drag, so scrolling the list cannot open the detail page.
void MLogGUI::SelectItem(const std::shared_ptr<const MLogData>& record) {
    if (_logDataScrollView.isDrag()) return;
    selectedLogData = record;
    _type = LogViewType::LOG_DETAIL;
}

// Keeps the records flagged isVexoError. The visible list is emptied at once, and those records
// come back when the filter next runs. selectedLogData is left alone, so an open detail page
// stays.
void MLogGUI::Clear() {
    _logDataScrollView.itemList.clear();
    for (auto& rows : _itemDic.ValuesList)
        std::erase_if(rows, [](const auto& r) { return !r->isVexoError; });
    _isDirty = true;
}

// Removes what Clear keeps, along with the flagged warnings. The visible rows stay as they are
// until the filter runs again.
void MLogGUI::RemoveVexoComplierLog() {
    for (auto& rows : _itemDic.ValuesList)
        std::erase_if(rows, [](const auto& r) { return r->isVexoWarn || r->isVexoError; });
    _isDirty = true;
}

// Works on a copy, so hiding a level or typing a filter loses nothing from the stored lists. A row
// must pass both the level test and the text test. An out-of-range category is clamped, so 7 reads
// "InGame".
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
        // A plain substring search in the message alone. With case ignored, "Net" becomes "net"
        // and matches "Network lost".
        std::erase_if(rows, [&](const auto& r) {
            const std::string text = isIgnoreCase ? lower(r->message) : r->message;
            return text.find(wanted) == std::string::npos;
        });
    }
    _logDataScrollView.itemList = std::move(rows);
    // Scrolls only after the new rows are in place. The flag is cleared even when following is
    // switched off, so switching it on later does not jump for records that are already listed.
    if (_isNewLogAdded) {
        if (!isNewLogViewDisable) _logDataScrollView.GotoEndOfScroll();
        _isNewLogAdded = false;
    }
    _isDirty = false;
}

// Called on every list Draw for each level, so the early return avoids filtering again and writing
// the preference when nothing has changed.
void MLogGUI::setHide(bool& flag, bool value, const char* preference) {
    if (flag == value) return;
    flag = value;
    _isDirty = true;
    eng::Engine::current().prefs().setInt(preference, value ? 1 : 0);
}

void MLogGUI::Draw(eng::Gui& gui) {
    if (Debug::state() != Debug::State::READY) {
        gui.backgroundColor = MTiskelSkinManager::grayColor;
        gui.label(
            "<color=orange>Not inited log setting</color> : check [M Util] -> [M Tiskel] -> [Window] -> "
            "[Setting]");
    }
    if (_type == LogViewType::LOG_DETAIL && selectedLogData) {
        gui.backgroundColor = MTiskelSkinManager::lightstGrayColor;
        // Takes effect on the next Draw; the detail page is still drawn in full this time.
        if (gui.button("< Back", 0, 20)) _type = LogViewType::LOG_LIST;
        drawLogDetail(gui, *selectedLogData);
        return;
    }
    if (_frameWidth <= 1) {
        // Measured once: a narrow tab draws its header on two rows.
        gui.label("", 0, 0);
        _frameWidth = gui.lastRect().width;
        // A width of 449 gives two header rows, 450 gives one. A width of 1 or less counts as not
        // measured yet, so nothing more is drawn and the next Draw tries again.
        _isShortFrameWidth = _frameWidth < 450;
        if (_frameWidth <= 1) return;
    }
    const float h = MTiskelSkinManager::GetButtonHeight(false);
    gui.backgroundColor = MTiskelSkinManager::grayColor;
    gui.beginHorizontal();
    gui.backgroundColor = MTiskelSkinManager::brightGrayColor;
    gui.label("Category", 50, 22);
    _categoryPopup.selectedNum = category;
    _categoryPopup.Draw(gui);
    gui.space(5);
    gui.label("Filter", 40, 22);
    const std::string typed = gui.textField(filterStr, 80, 22);
    if (typed != filterStr) {
        filterStr = typed;
        _isDirty = true;
    }
    gui.backgroundColor = kWhite;
    const bool ignore = gui.toggle(isIgnoreCase, "ignoreCase");
    if (ignore != isIgnoreCase) {
        isIgnoreCase = ignore;
        _isDirty = true;
    }
    if (_isShortFrameWidth) {
        gui.endHorizontal();
        gui.beginHorizontal();
    }
    gui.backgroundColor = MTiskelSkinManager::brightGrayColor;
    // The toggle shows the opposite of the stored flag, and the scroll view gets its own copy
    // because drawRow reads the setting there.
    const bool time = gui.toggle(!isTimeViewDisable, MTiskelSkinManager::watchIcon, 25, 22);
    isTimeViewDisable = !time;
    _logDataScrollView.isTimeView = time;
    gui.space(5);
    isNewLogViewDisable = gui.toggle(isNewLogViewDisable, MTiskelSkinManager::downArrow, 25, 22);
    gui.space(5);
    // Ticked is shown: a press hides that level, and its preference stores 1 while hidden.
    setHide(isHideLog, !gui.toggle(!isHideLog, "Log", 0, h), "MLog isShowLog");
    setHide(isHideWarning, !gui.toggle(!isHideWarning, "Warn", 0, h), "MLog isShowWarning");
    setHide(isHideError, !gui.toggle(!isHideError, "Error", 0, h), "MLog isShowError");
    gui.endHorizontal();
    if (_categoryPopup.selectedNum != category) {
        category = _categoryPopup.selectedNum;
        _isDirty = true;
    }
    // Runs after the header controls, so a filter text or level changed there already applies to
    // the rows drawn below.
    if (_isDirty) logDataFilter();
    gui.backgroundColor = MTiskelSkinManager::grayColor;
    _logDataScrollView.Draw(gui);
    // Again after the rows, so the open list lies over them.
    gui.backgroundColor = MTiskelSkinManager::brightGrayColor;
    _categoryPopup.DrawPopup(gui);
}

// Uses only the record passed in, so the tab and the popup can both call it.
void drawLogDetail(eng::Gui& gui, const MLogData& record) {
    gui.backgroundColor = MTiskelSkinManager::grayColor;
    gui.beginHorizontal();
    gui.label("Category : ");
    gui.backgroundColor = categoryColor(record);
    gui.label("", 20, 12);
    gui.backgroundColor = MTiskelSkinManager::darkGrayColor;
    gui.label(std::string(LogCategoryName(record.category)));
    gui.space(5);
    gui.label("LogLevel : ");
    gui.backgroundColor = levelColor(record);
    gui.label(record.level == MLogLevel::ERROR     ? "Error"
              : record.level == MLogLevel::WARNING ? "Warn"
                                                   : "Info",
              30, 16);
    gui.endHorizontal();
    int depth = 0;
    for (const auto& frame : record.frames()) {
        gui.backgroundColor =
            depth == 0 ? MTiskelSkinManager::SelectedGreenBoxColor : MTiskelSkinManager::lightGrayColor;
        // Each deeper frame is indented by two more spaces: depth 0 has none and no arrow, depth 2
        // has four spaces and then the arrow. The file path is added only when the frame has one.
        std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
        gui.label(indent + (depth > 0 ? std::string(MTiskelSkinManager::extendArrowClose) + " " : "") +
                      frame.fullMethodName + (frame.filePath ? " " + *frame.filePath : ""),
                  0, 38);
        ++depth;
    }
    gui.backgroundColor = MTiskelSkinManager::grayColor;
    gui.beginHorizontal();
    // Copies the message alone, without the stack frames.
    if (gui.button("copy", 40, 50)) eng::Engine::current().device().setClipboard(record.message);
    gui.label(record.message, 0, 50);
    gui.endHorizontal();
}

namespace {
// The counter only goes up, so closing a popup does not free its window id for a later one.
struct OpenPopups {
    int nextId = MLogPopup::kFirstWindowId;
};
} // namespace

// Returns null, and creates nothing, when kMaxOpen popups are already open, so callers must check
// the result.
MLogPopup* MLogPopup::Show(std::shared_ptr<const MLogData> record) {
    if (openCount() >= kMaxOpen) return nullptr;
    eng::Engine& engine = eng::Engine::current();
    auto* object = engine.createObject("[MTiskel LogPopup]");
    object->keepAcrossLoads();
    auto* popup = object->addComponent<MLogPopup>();
    popup->_logData = std::move(record);
    popup->_windowId = engine.runScoped<OpenPopups>().nextId++;
    // Set last, once the record and window id are in place. Until then Draw skips the popup and
    // openCount leaves it out.
    popup->_inited = true;
    return popup;
}

// Leaves out popups whose object is already marked destroyed, so a closing popup does not take up
// a place under the limit.
std::size_t MLogPopup::openCount() {
    std::size_t open = 0;
    for (const MLogPopup* popup : eng::Engine::current().findAll<MLogPopup>(true))
        open += popup->_inited && !popup->gameObject()->destroyed();
    return open;
}

// The drawer holds a Ref instead of a bare pointer, so a call after the popup is gone finds
// nothing and draws nothing.
void MLogPopup::awake() {
    eng::Ref<MLogPopup> self(this);
    _drawer = eng::Gui::current().addDrawer([self](eng::Gui& gui) {
        if (auto* popup = self.get()) popup->Draw(gui);
    });
}

void MLogPopup::onDestroy() {
    // Uses the id stored by awake, so the drawer list does not keep an entry for each closed
    // popup.
    eng::Gui::current().removeDrawer(_drawer);
}

void MLogPopup::Draw(eng::Gui& gui) {
    if (!_inited || !_logData) return;
    gui.depth = kDepth;
    MTiskelSkinManager::SetDPI(gui);
    const float w = MTiskelSkinManager::ModifyedSceneWidth, h = MTiskelSkinManager::ModifyedSceneHeight;
    gui.backgroundColor = MTiskelSkinManager::brightGrayColor;
    bool close = false;
    // The window leaves a margin of 5 on every side: a scene width of 400 gives x 5 and width 390.
    gui.window(
        _windowId, {5, 5, w - 10, h - 10}, "Error Popup",
        [&] {
            gui.backgroundColor = MTiskelSkinManager::lightstGrayColor;
            close = gui.button("X", 30, 28);
            drawLogDetail(gui, *_logData);
        },
        true);
    // Done after the window call has returned, because its callback still reads _logData after the
    // button is pressed.
    if (close) eng::Engine::current().destroy(gameObject());
}
