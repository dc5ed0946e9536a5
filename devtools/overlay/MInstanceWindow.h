#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devtools/overlay/MInspectRegistry.h"
#include "engine/Component.h"
#include "engine/Gui.h"
#include "engine/Ref.h"

/// Which members an inspector window lists.
struct MInstanceWindowStyle {
    bool visiblePublic = true;
    bool visiblePrivate = true;
    bool visibleDeclareOnly = true;
    void Copy(MInstanceWindowStyle& target) const { target = *this; }
};

class MInstanceMemberContainer;

/// What an inspector shows: an object, a class's static members, or a value reached from a parent
/// (a handle), which is read again from the parent on every update.
class MInstanceItem : public std::enable_shared_from_this<MInstanceItem> {
public:
    enum class InstanceItemType {
        INSTNCE = 0,
        INSTNCE_WITH_INDEX = 1,
        INSTNCE_WITH_KEY = 2,
        HANDLE_FIELD = 10,
        HANDLE_PROPERTY_READ_ONLY = 20,
        HANDLE_PROPERTY_EDITABLE = 21,
    };

    static std::shared_ptr<MInstanceItem> CreateWithInstance(MInspectTarget object,
                                                             const std::string& alias = "");
    /// The class itself: its static members.
    static std::shared_ptr<MInstanceItem> CreateWithClass(std::type_index type,
                                                          const std::string& alias = "");
    static std::shared_ptr<MInstanceItem> CreateWithInstanceIndex(std::size_t index,
                                                                  std::shared_ptr<MInstanceItem> parent,
                                                                  const std::string& alias = "");
    static std::shared_ptr<MInstanceItem> CreateWithInstanceKey(const std::string& key,
                                                                std::shared_ptr<MInstanceItem> parent,
                                                                const std::string& alias = "");
    static std::shared_ptr<MInstanceItem> CreateWithMemberInfo(const MMemberInfo& member,
                                                               std::shared_ptr<MInstanceItem> parent,
                                                               const std::string& alias = "");

    /// Reads a handle's value again and checks an engine object for destruction; true when destroyed.
    bool UpdateInstance();
    /// Writes a member of the current value; nothing through a read-only property.
    bool setValue(const MMemberInfo& member, const MBasicValue& value);

    bool isHandle() const { return instanceItemType != InstanceItemType::INSTNCE; }
    bool isEditable() const { return instanceItemType != InstanceItemType::HANDLE_PROPERTY_READ_ONLY; }
    const MInspectTarget& currentInstance() const { return isHandle() ? handleInstance : instance; }
    std::type_index currentInstanceType() const { return isHandle() ? handleInstanceType : instanceType; }
    MObjectType currentObjectType() const { return isHandle() ? handleObjectType : objectType; }
    /// The scene object behind an engine object, empty once it is gone.
    eng::SceneObject* gameObject() const { return _gameObject.get(); }

    InstanceItemType instanceItemType = InstanceItemType::INSTNCE;
    MInspectTarget instance;
    std::type_index instanceType = typeid(void);
    MObjectType objectType = MObjectType::OBJECT;
    std::string name;
    std::string alias;
    bool isDestroyed = false;
    MInspectTarget handleInstance;
    std::type_index handleInstanceType = typeid(void);
    MObjectType handleObjectType = MObjectType::OBJECT;
    std::shared_ptr<MInstanceItem> parentItem;
    std::optional<MMemberInfo> parentMemberInfo;
    std::size_t instanceIndex = 0;
    std::string instanceKey;
    std::function<void(MInstanceItem&)> Destroyed;
    MInstanceWindowStyle instanceWindowStyle;

private:
    void Init(const MInspectTarget& object, const std::string& alias);
    void setHandle(MInspectTarget value);
    void setDestroyed();
    eng::Ref<eng::SceneObject> _gameObject;
};

/// The kind of an object as the inspector lays it out.
MObjectType getObjectType(const MInspectTarget& object);

/// The member list of one item; expanded values nest their own containers below their rows.
class MInstanceMemberContainer {
public:
    struct Row {
        MMemberInfo info;
        std::string valueStr;
        bool isEnable = true;
        bool isBasicType = false;
        bool isObsolete = false;
        bool isPublic = true;
        bool CanWrite = false;
        bool hasValue = false; // a nested object is set
    };
    static constexpr std::size_t kPageSize = 10;

    MInstanceMemberContainer(std::shared_ptr<MInstanceItem> item, int indent);

    /// Re-reads the item, its rows and every expanded child.
    void Update();
    void Draw(eng::Gui& gui);

    std::shared_ptr<MInstanceItem> item;
    int indent;

    /// The rows the fields and properties blocks list now.
    const std::vector<Row>& fieldRows() const;
    const std::vector<Row>& propertyRows() const;
    /// An element count and the current page of an array, list or map view.
    std::size_t elementCount() const;
    int pageCount() const;
    int currentPage() const { return _currentPage; }
    void nextPage();
    void previousPage();
    /// The positions of the elements the current page shows.
    std::vector<std::size_t> pageElements() const;
    std::string elementText(std::size_t position) const;

    /// Expands or collapses a member ("Fields"/"Properties" by name), an element or a component (by
    /// position); the expanded child, or nothing.
    MInstanceMemberContainer* toggleMember(const std::string& name);
    MInstanceMemberContainer* toggleElement(std::size_t position);
    MInstanceMemberContainer* toggleComponent(std::size_t position);
    /// Opens the edit window for a basic member or element.
    void openInstanceMemberEditWindow(const MMemberInfo& member);
    void openElementEditWindow(std::size_t position);

private:
    void initData();
    void updateRows();
    void drawMembers(eng::Gui& gui, const char* title, const std::vector<Row>& rows, bool properties);
    void drawComponents(eng::Gui& gui);
    void drawElements(eng::Gui& gui);
    const MElementsInfo* elements() const;
    std::vector<eng::Component*> components() const;

    std::vector<Row> _fieldList, _propertiesList, _fieldsDeclaredList, _propertiesDeclaredList;
    std::optional<std::type_index> _prevInstanceType;
    std::map<std::string, std::unique_ptr<MInstanceMemberContainer>> _extendItemDic;
    int _currentPage = 1;
};

/// An inspector window, on a scene object of its own kept across scene loads.
class MInstanceWindow : public eng::Component {
public:
    static MInstanceWindow* ShowWindow(std::shared_ptr<MInstanceItem> item);

    void awake() override;
    void onDestroy() override;
    void update() override;
    void OnGUI(eng::Gui& gui);

    MInstanceMemberContainer* memberContainer() const { return _memberContainer.get(); }
    int windowId() const { return _windowId; }
    MInstanceWindowStyle& windowStyle() { return _instanceItem->instanceWindowStyle; }

private:
    void checkDrag(eng::Gui& gui);
    std::shared_ptr<MInstanceItem> _instanceItem;
    std::unique_ptr<MInstanceMemberContainer> _memberContainer;
    eng::Vec2 _scrollPosition;
    eng::Vec2 _deltaDrag;
    bool _isDrag = false;
    eng::GuiRect _scrollRect;
    int _drawer = 0;
    int _windowId = 0;
};
