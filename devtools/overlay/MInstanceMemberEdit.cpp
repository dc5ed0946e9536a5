#include "devtools/overlay/MInstanceMemberEdit.h"

#include <charconv>
#include <cstdio>

std::map<std::type_index, MInspectRegistry::ClassInfo>& MInspectRegistry::classes() {
    static std::map<std::type_index, ClassInfo> all;
    return all;
}

const MInspectRegistry::ClassInfo* MInspectRegistry::Find(std::type_index type) {
    auto it = classes().find(type);
    return it == classes().end() ? nullptr : &it->second;
}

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
    std::snprintf(buf, sizeof buf, "%g", static_cast<double>(std::get<float>(value)));
    return buf;
}

MInstanceMemberInfoEditItem::MInstanceMemberInfoEditItem(const MMemberInfo& member, void* instance)
    : _member(member), _instance(instance) {}

std::string MInstanceMemberInfoEditItem::currentValueStr() const {
    return _member.get ? valueText(_member.get(_instance)) : "null";
}

bool MInstanceMemberInfoEditItem::setChangeText(const std::string& text) {
    _changeValueStr = text;
    _isChangeable = convertValue(_member.typeName, text, _changeValue);
    return _isChangeable;
}

bool MInstanceMemberInfoEditItem::Change() {
    if (!_isChangeable || !_member.canWrite()) return false;
    _member.set(_instance, _changeValue);
    if (CloseAction) CloseAction();
    return true;
}

void MInstanceMemberInfoEditItem::Draw(eng::Gui& gui) {
    const std::string current = currentValueStr();
    if (!_shown) {
        _shown = true;
        setChangeText(current);
    }
    gui.label("Member Name : " + _member.name);
    gui.label(std::string("Member Type : ") +
              (_member.memberType == MMemberInfo::MemberType::FIELD ? "Field" : "Property") + " " +
              _member.typeName);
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
    if (change)
        Change();
    else if (cancel && CloseAction)
        CloseAction();
}
