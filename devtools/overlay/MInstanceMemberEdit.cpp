/*
 * Lets the user change one inspected value in a small window, by typing text that is parsed to the
 * value's type. MInstanceMemberEditWindow draws an edit item and is closed through the item's
 * CloseAction; the item holds the text, the last parsed value and whether that value may be
 * written. The base class handles the text and the buttons, while the derived items decide how a
 * value is read and written: one through a member's description, the other through a getter and a
 * setter.
 */
#include "devtools/overlay/MInstanceMemberEdit.h"

#include <charconv>
#include <cstdio>
#include <exception>

#include "devtools/overlay/MInstanceWindow.h"
#include "devtools/overlay/MTiskelSkinManager.h"
#include "devtools/overlay/MViewer.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

// The number parsers must use up the whole text: "7.5" as Int32 stops at the point and is refused,
// as are " 5", "+5" and 99999999999, which does not fit an int. On failure out is left untouched.
// Type names other than the four below are refused.
bool convertValue(const std::string& typeName, const std::string& text, MBasicValue& out) {
    const char* begin = text.data();
    const char* end = begin + text.size();
    if (typeName == "String") {
        out = text;
        return true;
    }
    if (typeName == "Int32") {
        int v = 0;
        auto [at, ec] = std::from_chars(begin, end, v);
        if (ec != std::errc() || at != end || text.empty()) return false;
        out = v;
        return true;
    }
    if (typeName == "Single") {
        float v = 0;
        auto [at, ec] = std::from_chars(begin, end, v);
        if (ec != std::errc() || at != end || text.empty()) return false;
        out = v;
        return true;
    }
    if (typeName == "Boolean") {
        if (text == "True" || text == "true") {
            out = true;
            return true;
        }
        if (text == "False" || text == "false") {
            out = false;
            return true;
        }
        return false;
    }
    return false;
}

std::string valueText(const MBasicValue& value) {
    if (auto* s = std::get_if<std::string>(&value)) return *s;
    if (auto* i = std::get_if<int>(&value)) return std::to_string(*i);
    if (auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    char buf[32];
    // Six significant digits are kept, so 0.1 stays "0.1" and 1234567 becomes "1.23457e+06", a
    // form convertValue accepts for a Single.
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(std::get<float>(value)));
    return buf;
}

bool MInstanceMemberEditItem::setChangeText(const std::string& text) {
    _changeValueStr = text;
    // A failed parse leaves the previous _changeValue in place; _isChangeable is what keeps Change
    // from writing it.
    _isChangeable = convertValue(valueTypeName(), text, _changeValue);
    return _isChangeable;
}

bool MInstanceMemberEditItem::Change() {
    if (!_isChangeable || !write(_changeValue)) return false;
    if (CloseAction) CloseAction();
    return true;
}

void MInstanceMemberEditItem::drawEditRows(eng::Gui& gui, const std::string& current) {
    // The first draw fills the edit field from the current value. Later draws leave the typed text
    // alone, even if the value changes meanwhile.
    if (!_shown) {
        _shown = true;
        setChangeText(current);
    }
    gui.label("Current Value : " + current);
    gui.beginHorizontal();
    gui.label("Edit Value       : ");
    const std::string typed = gui.textField(_changeValueStr, 150, 22);
    if (typed != _changeValueStr) setChangeText(typed);
    gui.endHorizontal();
    gui.beginHorizontal();
    const bool change = gui.button("Change", 0, 28, _isChangeable);
    const bool cancel = gui.button("Cancel", 0, 28);
    gui.endHorizontal();
    // Clicks are acted on after the row has ended, because either one can close the window.
    if (change)
        Change();
    else if (cancel && CloseAction)
        CloseAction();
}

// Keeps a bare pointer without owning it, so the caller must keep the object alive as long as this
// edit item is used.
MInstanceMemberInfoEditItem::MInstanceMemberInfoEditItem(const MMemberInfo& member, void* instance)
    : _member(member), _instance(instance) {}

MInstanceMemberInfoEditItem::MInstanceMemberInfoEditItem(const MMemberInfo& member,
                                                         std::shared_ptr<MInstanceItem> item)
    : _member(member), _item(std::move(item)) {}

void* MInstanceMemberInfoEditItem::currentInstance() {
    if (!_item) return _instance;
    _item->UpdateInstance();
    return _item->currentInstance().object;
}

std::string MInstanceMemberInfoEditItem::currentValueStr() {
    // UpdateInstance returns true for a destroyed object. A static member is read even then, since
    // it needs no instance.
    if (_item && (_item->UpdateInstance() || !_item->currentInstance().alive()) && !_member.isStatic)
        return "null";
    return _member.get ? valueText(_member.get(currentInstance())) : "null";
}

bool MInstanceMemberInfoEditItem::write(const MBasicValue& value) {
    if (_item) return _item->setValue(_member, value);
    if (!_member.canWrite()) return false;
    _member.set(_instance, value);
    return true;
}

void MInstanceMemberInfoEditItem::Draw(eng::Gui& gui) {
    const std::string current = currentValueStr();
    gui.label("Member Name : " + _member.name);
    gui.label(std::string("Member Type : ") +
                  (_member.memberType == MMemberInfo::MemberType::FIELD ? "Field" : "Property"),
              0, 16);
    gui.label("Reflected Type : " +
                  (_item ? MInspectRegistry::TypeNameOf(_item->currentInstanceType()) : _member.typeName),
              0, 16);
    drawEditRows(gui, current);
}

MInstanceMemberRefEditItem::MInstanceMemberRefEditItem(std::function<MBasicValue()> get,
                                                       std::function<void(const MBasicValue&)> set,
                                                       std::string genericTypeStr, std::string name)
    : _get(std::move(get)), _set(std::move(set)), _genericTypeStr(std::move(genericTypeStr)),
      _name(std::move(name)) {}

MBasicValue MInstanceMemberRefEditItem::Value() {
    try {
        return _get();
    } catch (const std::exception&) {
        _isMissing = true;
        // After a failed read the caller still gets a value of the expected type: 0, false or an
        // empty text. String is handled apart because converting "0" would give the text "0".
        MBasicValue zero;
        convertValue(_genericTypeStr, _genericTypeStr == "Boolean" ? "false" : "0", zero);
        return _genericTypeStr == "String" ? MBasicValue{std::string()} : zero;
    }
}

void MInstanceMemberRefEditItem::setValue(const MBasicValue& value) {
    try {
        _set(value);
    } catch (const std::exception&) {
        _isMissing = true;
    }
}

std::string MInstanceMemberRefEditItem::currentValueStr() {
    return valueText(Value());
}

bool MInstanceMemberRefEditItem::write(const MBasicValue& value) {
    setValue(value);
    // A setter that throws shows up here as _isMissing, so Change returns false and does not call
    // CloseAction.
    return !_isMissing;
}

void MInstanceMemberRefEditItem::Draw(eng::Gui& gui) {
    // Read before the test below because the read itself can set _isMissing; the message then
    // appears in the same draw. Once missing, the getter is not called from here again.
    const std::string current = _isMissing ? "" : currentValueStr();
    if (_isMissing) {
        gui.label("Missing Object");
        return;
    }
    gui.label("Member Name : " + _name);
    gui.label("Member Type : " + _genericTypeStr, 0, 16);
    drawEditRows(gui, current);
}

MInstanceMemberEditWindow* MInstanceMemberEditWindow::Show(std::shared_ptr<MInstanceMemberEditItem> item) {
    auto* window = eng::Engine::current()
                       .createObject("[MTiskel MemberEditWindow]")
                       ->addComponent<MInstanceMemberEditWindow>();
    window->_item = std::move(item);
    // The item is shared and can outlive the window, so the callback holds an eng::Ref and tests
    // it before use.
    window->_item->CloseAction = [ref = eng::Ref<MInstanceMemberEditWindow>(window)] {
        if (ref) ref->OnClose();
    };
    return window;
}

void MInstanceMemberEditWindow::awake() {
    _windowId = MTiskelSkinManager::NextWindowId();
    _drawer = eng::Gui::current().addDrawer([this](eng::Gui& gui) { OnGUI(gui); });
}

void MInstanceMemberEditWindow::onDestroy() {
    // The drawer's lambda holds this, so it has to be removed before the window is gone.
    eng::Gui::current().removeDrawer(_drawer);
    // Destroyed in any way, the window lets go of its item.
    if (_item) _item->CloseAction = nullptr;
    _item.reset();
}

// Reached from the X button and through CloseAction. The item is released at once, so OnGUI draws
// nothing more and onDestroy finds nothing left to detach.
void MInstanceMemberEditWindow::OnClose() {
    if (_item) _item->CloseAction = nullptr;
    _item.reset();
    eng::Engine::current().destroy(gameObject());
}

void MInstanceMemberEditWindow::OnGUI(eng::Gui& gui) {
    if (!_item) return; // not handed its item yet, or closing
    gui.depth = MViewer::GUIDepth - 101;
    MTiskelSkinManager::SetDPI(gui);
    gui.window(
        _windowId, {5, 5, MTiskelSkinManager::ModifyedSceneWidth - 10, 200}, "",
        [&] {
            gui.beginHorizontal();
            gui.label("Edit Window", 0, 22);
            const bool close = gui.button("X", 30, 28);
            gui.endHorizontal();
            // Has to return right after OnClose, which empties the _item that the draw below would
            // dereference.
            if (close) {
                OnClose();
                return;
            }
            // Keep the item alive through its own draw: Change closes the window.
            std::shared_ptr<MInstanceMemberEditItem> item = _item;
            item->Draw(gui);
        },
        true);
}
