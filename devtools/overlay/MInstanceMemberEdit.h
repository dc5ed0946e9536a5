#pragma once
#include <functional>
#include <memory>
#include <string>

#include "devtools/overlay/MInspectRegistry.h"
#include "engine/Component.h"
#include "engine/Gui.h"

class MInstanceItem;

/// Reads a value of the named type from the edit text in one fixed format, whatever the device's
/// language: "12a" is no integer, "1,5" no float.
bool convertValue(const std::string& typeName, const std::string& text, MBasicValue& out);
std::string valueText(const MBasicValue& value);

/// What the member edit window edits: "Change" is only enabled while the text parses.
class MInstanceMemberEditItem {
public:
    virtual ~MInstanceMemberEditItem() = default;
    virtual std::string currentValueStr() = 0;
    /// Takes new edit text; true when it parses as the value's type.
    bool setChangeText(const std::string& text);
    bool isChangeable() const { return _isChangeable; }
    /// Writes the parsed value and closes; false (nothing written) while the text does not parse.
    bool Change();
    virtual void Draw(eng::Gui& gui) = 0;

    std::function<void()> CloseAction;

protected:
    virtual const std::string& valueTypeName() const = 0;
    virtual bool write(const MBasicValue& value) = 0;
    /// The rows shared by both kinds: current value, edit field, Change and Cancel.
    void drawEditRows(eng::Gui& gui, const std::string& current);

    std::string _changeValueStr;
    bool _shown = false;
    MBasicValue _changeValue;
    bool _isChangeable = false;
};

/// Edits one member of an inspected object (or of the item's class, for a static member).
class MInstanceMemberInfoEditItem : public MInstanceMemberEditItem {
public:
    /// Writes straight into the object.
    MInstanceMemberInfoEditItem(const MMemberInfo& member, void* instance);
    /// Writes through the item, which re-reads where its value lives first.
    MInstanceMemberInfoEditItem(const MMemberInfo& member, std::shared_ptr<MInstanceItem> item);

    std::string currentValueStr() override;
    void Draw(eng::Gui& gui) override;

private:
    const std::string& valueTypeName() const override { return _member.typeName; }
    bool write(const MBasicValue& value) override;
    void* currentInstance();

    MMemberInfo _member;
    void* _instance = nullptr;
    std::shared_ptr<MInstanceItem> _item;
};

/// Edits a value reached through a getter and a setter: an element of an array, list or map.
class MInstanceMemberRefEditItem : public MInstanceMemberEditItem {
public:
    MInstanceMemberRefEditItem(std::function<MBasicValue()> get, std::function<void(const MBasicValue&)> set,
                               std::string genericTypeStr, std::string name);

    /// Reading or writing that throws marks the item missing.
    MBasicValue Value();
    void setValue(const MBasicValue& value);
    bool isMissing() const { return _isMissing; }
    std::string currentValueStr() override;
    void Draw(eng::Gui& gui) override;

private:
    const std::string& valueTypeName() const override { return _genericTypeStr; }
    bool write(const MBasicValue& value) override;

    std::function<MBasicValue()> _get;
    std::function<void(const MBasicValue&)> _set;
    std::string _genericTypeStr;
    std::string _name;
    bool _isMissing = false;
};

/// The modal edit window, on a scene object of its own.
class MInstanceMemberEditWindow : public eng::Component {
public:
    static MInstanceMemberEditWindow* Show(std::shared_ptr<MInstanceMemberEditItem> item);

    void awake() override;
    void onDestroy() override;
    void OnGUI(eng::Gui& gui);
    MInstanceMemberEditItem* item() const { return _item.get(); }
    int windowId() const { return _windowId; }

private:
    void OnClose();
    std::shared_ptr<MInstanceMemberEditItem> _item;
    int _drawer = 0;
    int _windowId = 0;
};
