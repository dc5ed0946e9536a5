#pragma once
#include <functional>
#include <map>
#include <string>
#include <typeindex>
#include <variant>
#include <vector>

#include "engine/Gui.h"

/// A value of one of the basic types the inspector edits.
using MBasicValue = std::variant<std::string, int, float, bool>;

/// One member a class offers to the inspector: how to read it as text and how to write it.
struct MMemberInfo {
    enum class MemberType { FIELD = 4, PROPERTY = 16 };
    std::string name;
    MemberType memberType = MemberType::FIELD;
    std::string typeName; // "String", "Int32", "Single" or "Boolean"
    bool isPublic = true;
    std::function<MBasicValue(const void* object)> get;
    /// Empty for a read-only property.
    std::function<void(void* object, const MBasicValue& value)> set;
    bool canWrite() const { return static_cast<bool>(set); }
};

/// What each class offers to the inspector, registered by hand: the game has no reflection, and the
/// inspector reads only what is listed here, never a member named in free text.
class MInspectRegistry {
public:
    template <class T> static void Register(std::string typeName, std::vector<MMemberInfo> members) {
        classes()[std::type_index(typeid(T))] = {std::move(typeName), std::move(members)};
    }
    struct ClassInfo {
        std::string typeName;
        std::vector<MMemberInfo> members;
    };
    static const ClassInfo* Find(std::type_index type);

private:
    static std::map<std::type_index, ClassInfo>& classes();
};

/// Reads a value of the named type from the edit text in one fixed format, whatever the device's
/// language: "12a" is no integer, "1,5" no float.
bool convertValue(const std::string& typeName, const std::string& text, MBasicValue& out);
std::string valueText(const MBasicValue& value);

/// Edits one member of an object in place: "Change" is only enabled while the text parses.
class MInstanceMemberInfoEditItem {
public:
    MInstanceMemberInfoEditItem(const MMemberInfo& member, void* instance);

    std::string currentValueStr() const;
    /// Takes new edit text; true when it parses as the member's type.
    bool setChangeText(const std::string& text);
    bool isChangeable() const { return _isChangeable; }
    /// Writes the parsed value; false (nothing written) while the text does not parse or the member is
    /// read-only.
    bool Change();
    void Draw(eng::Gui& gui);

    std::function<void()> CloseAction;

private:
    MMemberInfo _member;
    void* _instance;
    std::string _changeValueStr;
    bool _shown = false;
    MBasicValue _changeValue;
    bool _isChangeable = false;
};
