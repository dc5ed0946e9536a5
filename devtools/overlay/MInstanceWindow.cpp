/*
 * Shows an object, a class or a collection in a window as a tree of rows that can be expanded and
 * edited. An MInstanceItem says what is inspected and, for nested values, how to reach it again
 * through its parent item. An MInstanceMemberContainer turns one item into rows and owns a child
 * container for each expanded row, so containers nest as the user opens them.
 * MInstanceWindow::update refreshes the tree from the root down, and OnGUI draws it and handles
 * clicks. Items must be refreshed with UpdateInstance before their current instance is used,
 * because an address found earlier may no longer be the right one.
 */
#include "devtools/overlay/MInstanceWindow.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <stdexcept>

#include "core/logging/Debug.h"
#include "devtools/overlay/MInstanceMemberEdit.h"
#include "devtools/overlay/MTiskelSkinManager.h"
#include "devtools/overlay/MViewer.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {
using Kind = MInstanceItem::InstanceItemType;

// A type that is not registered counts as a plain OBJECT, so it is drawn as a member list and not
// as a collection.
MObjectType kindOfType(std::type_index type) {
    const auto* info = MInspectRegistry::Find(type);
    return info ? info->objectType : MObjectType::OBJECT;
}
const char* kindName(Kind kind) {
    switch (kind) {
    case Kind::INSTNCE:
        return "INSTNCE";
    case Kind::INSTNCE_WITH_INDEX:
        return "INSTNCE_WITH_INDEX";
    case Kind::INSTNCE_WITH_KEY:
        return "INSTNCE_WITH_KEY";
    case Kind::HANDLE_FIELD:
        return "HANDLE_FIELD";
    case Kind::HANDLE_PROPERTY_READ_ONLY:
        return "HANDLE_PROPERTY_READ_ONLY";
    case Kind::HANDLE_PROPERTY_EDITABLE:
        return "HANDLE_PROPERTY_EDITABLE";
    }
    return "?";
}
// Two spaces for each level: indent 3 gives six.
std::string indentOf(int indent) {
    return std::string(static_cast<std::size_t>(indent) * 2, ' ');
}
} // namespace

MObjectType getObjectType(const MInspectTarget& object) {
    return kindOfType(object.type);
}

// ---- items ----

void MInstanceItem::Init(const MInspectTarget& object, const std::string& alias_) {
    instance = object;
    instanceType = object.type;
    objectType = getObjectType(object);
    alias = alias_;
    const auto* info = MInspectRegistry::Find(instanceType);
    // An alias replaces the type name except for a MONO_BEHAVIOUR. For a live GAME_OBJECT the
    // scene object's own name, set further down, wins over both.
    name = !alias.empty() && objectType != MObjectType::MONO_BEHAVIOUR
               ? alias
               : MInspectRegistry::TypeNameOf(instanceType);
    // sceneObjectOf is given the raw object pointer, so the target has to be alive before the
    // call.
    if (info && info->sceneObjectOf && object.alive()) {
        eng::SceneObject* owner = info->sceneObjectOf(object.object);
        _gameObject = owner;
        if (objectType == MObjectType::GAME_OBJECT) name = owner->name();
    }
}

std::shared_ptr<MInstanceItem> MInstanceItem::CreateWithInstance(MInspectTarget object,
                                                                 const std::string& alias) {
    auto item = std::make_shared<MInstanceItem>();
    item->Init(object, alias);
    return item;
}

// The instance stays empty. The CLASS kind makes initData keep static members alone, and it lets
// Draw go past its null test.
std::shared_ptr<MInstanceItem> MInstanceItem::CreateWithClass(std::type_index type,
                                                              const std::string& alias) {
    auto item = std::make_shared<MInstanceItem>();
    item->instanceType = type;
    item->objectType = MObjectType::CLASS;
    item->name = MInspectRegistry::TypeNameOf(type);
    item->alias = alias;
    return item;
}

std::shared_ptr<MInstanceItem> MInstanceItem::CreateWithInstanceIndex(std::size_t index,
                                                                      std::shared_ptr<MInstanceItem> parent,
                                                                      const std::string& alias) {
    auto item = std::make_shared<MInstanceItem>();
    item->instanceItemType = Kind::INSTNCE_WITH_INDEX;
    // The instance stored here is the parent's, meaning the collection itself; the element is put
    // into the handle by UpdateInstance. Parent is read before it is moved away, and parentItem
    // and instanceIndex must both be set before UpdateInstance uses them.
    item->instance = parent->currentInstance();
    item->instanceType = item->instance.type;
    item->parentItem = std::move(parent);
    item->instanceIndex = index;
    item->alias = alias;
    item->UpdateInstance();
    item->name = "[" + std::to_string(index) + "]";
    return item;
}

// Built in the same order as an index item, but UpdateInstance resolves nothing for a key, so the
// handle stays empty.
std::shared_ptr<MInstanceItem> MInstanceItem::CreateWithInstanceKey(const std::string& key,
                                                                    std::shared_ptr<MInstanceItem> parent,
                                                                    const std::string& alias) {
    auto item = std::make_shared<MInstanceItem>();
    item->instanceItemType = Kind::INSTNCE_WITH_KEY;
    item->instance = parent->currentInstance();
    item->instanceType = item->instance.type;
    item->parentItem = std::move(parent);
    item->instanceKey = key;
    item->alias = alias;
    item->UpdateInstance();
    item->name = "[" + key + "]";
    return item;
}

std::shared_ptr<MInstanceItem> MInstanceItem::CreateWithMemberInfo(const MMemberInfo& member,
                                                                   std::shared_ptr<MInstanceItem> parent,
                                                                   const std::string& alias) {
    auto item = std::make_shared<MInstanceItem>();
    // A field gets the same kind whether or not it can be written. For a property the kind itself
    // records whether there is a way to write it.
    if (member.memberType == MMemberInfo::MemberType::FIELD)
        item->instanceItemType = Kind::HANDLE_FIELD;
    else
        item->instanceItemType =
            member.canWrite() ? Kind::HANDLE_PROPERTY_EDITABLE : Kind::HANDLE_PROPERTY_READ_ONLY;
    item->instance = parent->currentInstance();
    item->instanceType = parent->currentInstanceType();
    item->objectType = parent->currentObjectType();
    item->parentItem = std::move(parent);
    item->parentMemberInfo = member;
    item->alias = alias;
    item->name = member.name;
    item->UpdateInstance();
    return item;
}

// Type, kind and scene object are worked out anew from each value, because a member can hold an
// object of another type at the next read. The value is moved last, since the lines before still
// read it. An empty value also clears the scene object.
void MInstanceItem::setHandle(MInspectTarget value) {
    handleInstanceType = value.type;
    handleObjectType = getObjectType(value);
    const auto* info = MInspectRegistry::Find(value.type);
    _gameObject = info && info->sceneObjectOf && value.alive() ? info->sceneObjectOf(value.object) : nullptr;
    handleInstance = std::move(value);
}

// UpdateInstance returns early once isDestroyed is set, so refreshing a dead item again does not
// repeat the Destroyed callback.
void MInstanceItem::setDestroyed() {
    isDestroyed = true;
    if (Destroyed) Destroyed(*this);
}

// Finds the item's value again and returns true once the item is destroyed. A handle refreshes its
// parent first, which does the same with its own parent, so the whole chain up to the root is
// current before the child is read. For a field inside a list element, that means the list's
// owner, then the list, then the element, then the field.
bool MInstanceItem::UpdateInstance() {
    if (isDestroyed) return true;
    if (isHandle()) {
        if (!parentItem) return isDestroyed;
        parentItem->UpdateInstance();
        const MInspectTarget& parent = parentItem->currentInstance();
        const auto* info = MInspectRegistry::Find(parent.type);
        // Starts empty on purpose: a branch that cannot reach the value leaves it so, and
        // setHandle then drops the old pointer instead of keeping one that may be stale.
        MInspectTarget value;
        switch (instanceItemType) {
        // The index is tested against the present count. If a list shrinks from 5 to 3 elements,
        // the item for index 4 becomes empty.
        case Kind::INSTNCE_WITH_INDEX:
            if (parent.alive() && info && info->elements && info->elements->child &&
                instanceIndex < info->elements->count(parent.object))
                value = info->elements->child(parent.object, instanceIndex);
            break;
        case Kind::INSTNCE_WITH_KEY:
            // Map values are basic and never nested; a key handle has nothing to reach.
            break;
        case Kind::HANDLE_FIELD:
        case Kind::HANDLE_PROPERTY_READ_ONLY:
        // A static member is read even when the parent is not alive, since its getter does not
        // depend on an object.
        case Kind::HANDLE_PROPERTY_EDITABLE:
            if (parentMemberInfo && parentMemberInfo->child && (parent.alive() || parentMemberInfo->isStatic))
                value = parentMemberInfo->child(parent.object);
            break;
        default:
            Debug::LogWarning(std::string("not supported InstanceItemType : ") + kindName(instanceItemType));
            return isDestroyed;
        }
        setHandle(std::move(value));
    }
    // Scene objects and components are marked destroyed for good. A value of another kind may turn
    // empty and be filled again by a later refresh.
    const MObjectType kind = currentObjectType();
    if ((kind == MObjectType::GAME_OBJECT || kind == MObjectType::MONO_BEHAVIOUR) &&
        !currentInstance().alive())
        setDestroyed();
    return isDestroyed;
}

// Returns false when nothing was written. The checks that need no object come first; then the item
// is refreshed, so the write goes to where the value lives now. A static member needs no live
// target.
bool MInstanceItem::setValue(const MMemberInfo& member, const MBasicValue& value) {
    if (!isEditable()) {
        Debug::LogWarning(std::string("setValue() missmatch : ") + kindName(instanceItemType));
        return false;
    }
    if (!member.canWrite()) return false;
    UpdateInstance();
    const MInspectTarget& target = currentInstance();
    if (!member.isStatic && !target.alive()) return false;
    // A value reached through its owner is edited in place, so the owner holds the change.
    member.set(target.object, value);
    return true;
}

// ---- member container ----

MInstanceMemberContainer::MInstanceMemberContainer(std::shared_ptr<MInstanceItem> item_, int indent_)
    : item(std::move(item_)), indent(indent_) {
    // Fills the rows at once, so a container expanded during a draw has values to show in that
    // same draw.
    Update();
}

// Rebuilds the rows for the item's present type, with separate lists for all members and for those
// the type itself declares. Expanded children and the page belong to the previous type and are
// dropped. _prevInstanceType is set last, so if a lookup throws, the next Update tries again.
void MInstanceMemberContainer::initData() {
    const std::type_index type = item->currentInstanceType();
    const bool statics = item->currentObjectType() == MObjectType::CLASS;
    // For a CLASS item the members that need an instance are left out. Each row takes a copy of
    // the member's description, so updateRows has just the values to refresh.
    auto rowsOf = [&](bool declaredOnly, MMemberInfo::MemberType memberType) {
        std::vector<Row> rows;
        for (const MMemberInfo& m : MInspectRegistry::MembersOf(type, declaredOnly))
            if (m.memberType == memberType && (!statics || m.isStatic)) {
                Row row;
                row.info = m;
                row.isPublic = m.isPublic;
                row.isObsolete = m.isObsolete;
                row.isBasicType = m.isBasicType();
                row.CanWrite = m.canWrite();
                rows.push_back(std::move(row));
            }
        return rows;
    };
    _fieldList = rowsOf(false, MMemberInfo::MemberType::FIELD);
    _propertiesList = rowsOf(false, MMemberInfo::MemberType::PROPERTY);
    _fieldsDeclaredList = rowsOf(true, MMemberInfo::MemberType::FIELD);
    _propertiesDeclaredList = rowsOf(true, MMemberInfo::MemberType::PROPERTY);
    _extendItemDic.clear();
    _currentPage = 1;
    _prevInstanceType = type;
}

void MInstanceMemberContainer::updateRows() {
    const MInspectTarget& target = item->currentInstance();
    const MInstanceWindowStyle& style = item->instanceWindowStyle;
    // The hidden lists are refreshed too, so switching between declared and all members shows
    // values without waiting for another Update.
    for (auto* list : {&_fieldList, &_propertiesList, &_fieldsDeclaredList, &_propertiesDeclaredList})
        for (Row& row : *list) {
            // A hidden field is not read at all, which spares its getter. Properties are still
            // read here, and drawMembers applies the toggles to them when drawing.
            if (row.info.memberType == MMemberInfo::MemberType::FIELD &&
                ((row.isPublic && !style.visiblePublic) || (!row.isPublic && !style.visiblePrivate))) {
                row.isEnable = false;
                continue;
            }
            row.isEnable = true;
            // Getters of obsolete members are not called; drawMembers prints their name without a
            // value.
            if (row.isObsolete) continue;
            // Becomes true just for a live nested object, which is what allows a row to be
            // expanded. Basic values keep it false.
            row.hasValue = false;
            if (!row.info.isStatic && !target.alive()) {
                row.valueStr = "null";
            } else if (row.info.get) {
                row.valueStr = valueText(row.info.get(target.object));
            } else if (row.info.child) {
                const MInspectTarget value = row.info.child(target.object);
                row.hasValue = value.alive();
                row.valueStr = row.hasValue ? MInspectRegistry::TypeNameOf(value.type) : "null";
            } else {
                row.valueStr = "null";
            }
        }
}

// The order matters: the item is refreshed first, then the rows are rebuilt if its type has
// changed, and then the values are read. A destroyed item stops here, with its rows and children
// left as they were.
void MInstanceMemberContainer::Update() {
    try {
        if (item->UpdateInstance()) return;
        if (!_prevInstanceType || *_prevInstanceType != item->currentInstanceType()) initData();
        updateRows();
    } catch (const std::exception& e) {
        // A getter that fails leaves the window as it was; the overlay stays usable.
        Debug::LogWarning(std::string("inspector read failed: ") + e.what());
        return;
    }
    // Styles are handled before the child's Update, because updateRows reads the style of the
    // child's own item. The recursion then does the same one level down.
    for (auto& [key, child] : _extendItemDic) {
        item->instanceWindowStyle.Copy(child->item->instanceWindowStyle);
        child->Update();
    }
}

const std::vector<MInstanceMemberContainer::Row>& MInstanceMemberContainer::fieldRows() const {
    return item->instanceWindowStyle.visibleDeclareOnly ? _fieldsDeclaredList : _fieldList;
}

const std::vector<MInstanceMemberContainer::Row>& MInstanceMemberContainer::propertyRows() const {
    return item->instanceWindowStyle.visibleDeclareOnly ? _propertiesDeclaredList : _propertiesList;
}

// Null for a type that is not a registered collection. The callers use this to tell collections
// from plain objects.
const MElementsInfo* MInstanceMemberContainer::elements() const {
    const auto* info = MInspectRegistry::Find(item->currentInstanceType());
    return info && info->elements ? &*info->elements : nullptr;
}

std::size_t MInstanceMemberContainer::elementCount() const {
    const MElementsInfo* el = elements();
    const MInspectTarget& target = item->currentInstance();
    return el && target.alive() ? el->count(target.object) : 0;
}

// Rounds up to whole pages of ten: 23 elements give 3 pages, 20 give 2 and none give 0. The factor
// 0.1 has to agree with kPageSize, which pageElements uses.
int MInstanceMemberContainer::pageCount() const {
    return static_cast<int>(std::ceil(static_cast<double>(elementCount()) * 0.1));
}

// An empty collection has 0 pages, so the page stays at 1 and the label reads "1/0".
void MInstanceMemberContainer::nextPage() {
    if (_currentPage < pageCount()) ++_currentPage;
}

void MInstanceMemberContainer::previousPage() {
    if (_currentPage > 1) --_currentPage;
}

// Gives the positions on the current page, cut off at the end of the collection. With ten to a
// page, page 3 of 23 elements gives 20, 21 and 22. A page past the end of a collection that has
// shrunk gives an empty list.
std::vector<std::size_t> MInstanceMemberContainer::pageElements() const {
    std::vector<std::size_t> out;
    const std::size_t count = elementCount();
    const std::size_t first = static_cast<std::size_t>(_currentPage - 1) * kPageSize;
    for (std::size_t i = first; i < count && i < first + kPageSize; ++i)
        out.push_back(i);
    return out;
}

// A basic element is shown by its value and a nested one by the name of its type. The position is
// tested again because the collection can change between two draws.
std::string MInstanceMemberContainer::elementText(std::size_t position) const {
    const MElementsInfo* el = elements();
    const MInspectTarget& target = item->currentInstance();
    if (!el || !target.alive() || position >= el->count(target.object)) return "null";
    if (el->get) return valueText(el->get(target.object, position));
    const MInspectTarget value = el->child ? el->child(target.object, position) : MInspectTarget{};
    return value.alive() ? MInspectRegistry::TypeNameOf(value.type) : "null";
}

// Destroyed components are skipped, so a position given to toggleComponent counts the ones left
// and can differ from the place in the object's own list.
std::vector<eng::Component*> MInstanceMemberContainer::components() const {
    std::vector<eng::Component*> out;
    if (eng::SceneObject* object = item->gameObject())
        for (const auto& c : object->components())
            if (!c->destroyed()) out.push_back(c.get());
    return out;
}

MInstanceMemberContainer* MInstanceMemberContainer::toggleMember(const std::string& name) {
    for (bool properties : {false, true})
        for (const Row& row : properties ? propertyRows() : fieldRows()) {
            if (row.info.name != name) continue;
            // The prefix keeps a field and a property of the same name apart in the map.
            // drawMembers builds the same keys, so both places must change together.
            const std::string key = (properties ? "P:" : "F:") + name;
            // erase returns 1 if the row was expanded, so the same call collapses it and ends
            // there. A row without a live nested value cannot be opened.
            if (_extendItemDic.erase(key) || !row.hasValue) return nullptr;
            // The child item is a handle on this container's item, so each refresh reads the
            // member again from its owner.
            auto child = std::make_unique<MInstanceMemberContainer>(
                MInstanceItem::CreateWithMemberInfo(row.info, item), indent + 1);
            // The map keeps ownership. The returned pointer is valid until the row is collapsed or
            // initData clears the map.
            return (_extendItemDic[key] = std::move(child)).get();
        }
    return nullptr;
}

MInstanceMemberContainer* MInstanceMemberContainer::toggleElement(std::size_t position) {
    const std::string key = "E:" + std::to_string(position);
    const MElementsInfo* el = elements();
    // The erase stands first so that an open element can be collapsed even if the collection has
    // shrunk below its position.
    if (_extendItemDic.erase(key) || !el || !el->child || position >= elementCount()) return nullptr;
    auto child = std::make_unique<MInstanceMemberContainer>(
        MInstanceItem::CreateWithInstanceIndex(position, item), indent + 1);
    return (_extendItemDic[key] = std::move(child)).get();
}

MInstanceMemberContainer* MInstanceMemberContainer::toggleComponent(std::size_t position) {
    const std::string key = "C:" + std::to_string(position);
    const auto list = components();
    if (_extendItemDic.erase(key) || position >= list.size()) return nullptr;
    // Unlike members and elements, a component gets an item of its own with no parent, so its
    // refresh does not depend on the scene object's item.
    auto child = std::make_unique<MInstanceMemberContainer>(
        MInstanceItem::CreateWithInstance(MInspectRegistry::targetOf(*list[position])), indent + 1);
    return (_extendItemDic[key] = std::move(child)).get();
}

// The edit window shares the item and not the object's address, so it finds the value again for
// each read and write.
void MInstanceMemberContainer::openInstanceMemberEditWindow(const MMemberInfo& member) {
    MInstanceMemberEditWindow::Show(std::make_shared<MInstanceMemberInfoEditItem>(member, item));
}

void MInstanceMemberContainer::openElementEditWindow(std::size_t position) {
    const MElementsInfo* found = elements();
    if (!found || !found->get || position >= elementCount()) return;
    // Copied because the lambdas below are called later, while the edit window is open; they must
    // not rely on this function's locals.
    const MElementsInfo el = *found;
    std::shared_ptr<MInstanceItem> owner = item;
    // Bound to the element's place: a map entry by its key, so a map that changes meanwhile still
    // edits the entry that was shown.
    std::function<std::size_t()> where = [position] { return position; };
    if (el.keyAt) {
        const std::string key = el.keyAt(owner->currentInstance().object, position);
        where = [owner, el, key] {
            const void* map = owner->currentInstance().object;
            for (std::size_t i = 0; i < el.count(map); ++i)
                if (el.keyAt(map, i) == key) return i;
            throw std::out_of_range("the key is gone");
        };
    }
    // The exceptions thrown in these lambdas are caught by MInstanceMemberRefEditItem, which then
    // shows its value as missing.
    auto live = [owner, el] {
        if (owner->UpdateInstance() || !owner->currentInstance().alive()) throw std::runtime_error("gone");
        return owner->currentInstance().object;
    };
    auto get = [live, where, el] {
        // live() has to come before where(), because the key search uses the instance that live()
        // has just refreshed. The count test covers a list that became shorter while the window
        // was open.
        void* object = live();
        const std::size_t at = where();
        if (at >= el.count(object)) throw std::out_of_range("no element there");
        return el.get(object, at);
    };
    auto set = [live, where, el, owner](const MBasicValue& value) {
        void* object = live();
        const std::size_t at = where();
        if (!owner->isEditable() || at >= el.count(object)) throw std::out_of_range("no element there");
        el.set(object, at, value);
    };
    MInstanceMemberEditWindow::Show(
        std::make_shared<MInstanceMemberRefEditItem>(get, set, el.elementTypeName, std::string()));
}

void MInstanceMemberContainer::drawMembers(eng::Gui& gui, const char* title, const std::vector<Row>& rows,
                                           bool properties) {
    // Without rows the title is left out too. When the toggles hide all the rows, the title still
    // appears.
    if (rows.empty()) return;
    gui.label(indentOf(indent) + title, 0, 16);
    for (const Row& row : rows) {
        if (row.isPublic ? !item->instanceWindowStyle.visiblePublic
                         : !item->instanceWindowStyle.visiblePrivate)
            continue;
        const std::string key = (properties ? "P:" : "F:") + row.info.name;
        const bool expanded = _extendItemDic.count(key) > 0;
        gui.beginHorizontal();
        gui.space(static_cast<float>(indent) * 24);
        bool toggle = false;
        // A row that cannot be expanded gets blank space in place of the arrow, which keeps the
        // icons roughly in line.
        if (row.isBasicType || !row.hasValue)
            gui.space(24);
        else
            toggle = gui.button(expanded ? MTiskelSkinManager::extendArrowOpen
                                         : MTiskelSkinManager::extendArrowClose,
                                20, 28);
        gui.label(properties ? MTiskelSkinManager::propertyIcon
                             : (row.isPublic ? MTiskelSkinManager::publicFieldIcon
                                             : MTiskelSkinManager::privateFieldIcon),
                  20, 28);
        bool edit = false;
        if (row.isObsolete) {
            gui.label((properties ? "[Obsolete] " : "") + row.info.name, 0, 28);
        } else {
            gui.label(row.info.name, 0, 28);
            // Editing needs three things: an item that allows it, a basic type that the text field
            // can hold, and a way to write the member. Otherwise the value is plain text.
            if (item->isEditable() && row.isBasicType && row.CanWrite) {
                edit = gui.button(row.valueStr + " " + MTiskelSkinManager::penIcon, 0, 22);
                gui.label(row.info.typeName, 0, 16);
            } else {
                gui.label(row.valueStr, 0, 28);
            }
        }
        gui.endHorizontal();
        // Handled after the row has ended. toggleMember changes the map of children and not the
        // rows, so the loop can go on.
        if (toggle) toggleMember(row.info.name);
        if (edit) openInstanceMemberEditWindow(row.info);
        // Looked up again because the toggle may have just added or removed the child; expanded
        // holds the state from before the click.
        auto child = _extendItemDic.find(key);
        // If the nested value has become null, its child is kept but not drawn, so the row opens
        // again when a value returns.
        if (child != _extendItemDic.end() && row.hasValue) child->second->Draw(gui);
    }
}

void MInstanceMemberContainer::drawComponents(eng::Gui& gui) {
    gui.label(indentOf(indent) + "Components", 0, 16);
    const auto list = components();
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string key = "C:" + std::to_string(i);
        const bool expanded = _extendItemDic.count(key) > 0;
        gui.beginHorizontal();
        gui.space(static_cast<float>(indent) * 24);
        const bool toggle = gui.button(
            expanded ? MTiskelSkinManager::extendArrowOpen : MTiskelSkinManager::extendArrowClose, 20, 28);
        // typeid on the dereferenced pointer gives the component's actual class, not
        // eng::Component.
        gui.label(MInspectRegistry::TypeNameOf(typeid(*list[i])), 0, 28);
        gui.endHorizontal();
        if (toggle) {
            toggleComponent(i);
            return; // the list of children changed under the loop
        }
        auto child = _extendItemDic.find(key);
        if (child != _extendItemDic.end()) child->second->Draw(gui);
    }
}

void MInstanceMemberContainer::drawElements(eng::Gui& gui) {
    const MElementsInfo* el = elements();
    const int pages = pageCount();
    gui.beginHorizontal();
    gui.space(static_cast<float>(indent) * 24);
    gui.label("Count : " + std::to_string(elementCount()), 0, 16);
    const bool back = gui.button(MTiskelSkinManager::leftArrow, 25, 20, _currentPage > 1);
    gui.label(std::to_string(_currentPage) + "/" + std::to_string(pages), 0, 20);
    const bool on = gui.button(MTiskelSkinManager::extendArrowClose, 25, 20, _currentPage < pages);
    gui.endHorizontal();
    // Done after the row has ended and before pageElements is called, so the rows below already
    // belong to the new page, while the label still shows the old number for this draw.
    if (back) previousPage();
    if (on) nextPage();
    const bool isMap = el && el->keyAt;
    for (std::size_t i : pageElements()) {
        const std::string key = "E:" + std::to_string(i);
        gui.beginHorizontal();
        gui.space(static_cast<float>(indent) * 24);
        bool toggle = false;
        // An arrow appears just for elements that are nested objects and not null at the moment.
        if (el && el->child && elementText(i) != "null")
            toggle = gui.button(_extendItemDic.count(key) ? MTiskelSkinManager::extendArrowOpen
                                                          : MTiskelSkinManager::extendArrowClose,
                                20, 28);
        // A map entry shows its key after the position, such as "[3] speed".
        gui.label("[" + std::to_string(i) + "]" +
                      (isMap ? " " + el->keyAt(item->currentInstance().object, i) : ""),
                  0, 16);
        bool edit = false;
        if (el && el->isBasicType() && item->isEditable())
            edit = gui.button(elementText(i) + " " + MTiskelSkinManager::penIcon, 0, 22);
        else
            gui.label(elementText(i), 0, 28);
        gui.endHorizontal();
        if (toggle) toggleElement(i);
        if (edit) openElementEditWindow(i);
        auto child = _extendItemDic.find(key);
        if (child != _extendItemDic.end()) child->second->Draw(gui);
    }
}

// The order of the tests decides what appears: first the notice for a destroyed item, then the
// paged elements for a collection, then "null" for an empty value. A CLASS item has no instance
// and still goes on, since its static members can be shown.
void MInstanceMemberContainer::Draw(eng::Gui& gui) {
    if (item->isDestroyed) {
        gui.label("Missing Instance : [Destroyed]");
        return;
    }
    switch (item->currentObjectType()) {
    case MObjectType::DICTIONARY:
    case MObjectType::LIST:
    case MObjectType::ARRAY:
        drawElements(gui);
        return;
    default:
        break;
    }
    if (!item->currentInstance().alive() && item->currentObjectType() != MObjectType::CLASS) {
        gui.label(indentOf(indent) + "null");
        return;
    }
    if (item->gameObject()) drawComponents(gui);
    drawMembers(gui, "Fields", fieldRows(), false);
    drawMembers(gui, "Properties", propertyRows(), true);
}

// ---- window ----

MInstanceWindow* MInstanceWindow::ShowWindow(std::shared_ptr<MInstanceItem> item) {
    eng::SceneObject* object = eng::Engine::current().createObject("[MTiskel InstanceWindow]");
    object->keepAcrossLoads();
    auto* window = object->addComponent<MInstanceWindow>();
    // The window and its root container share one item. It is copied here and moved on the next
    // line, so the two lines cannot be swapped.
    window->_instanceItem = item;
    window->_memberContainer = std::make_unique<MInstanceMemberContainer>(std::move(item), 0);
    return window;
}

void MInstanceWindow::awake() {
    _windowId = MTiskelSkinManager::NextWindowId();
    _drawer = eng::Gui::current().addDrawer([this](eng::Gui& gui) { OnGUI(gui); });
}

// The drawer's lambda uses this window, so leaving it registered would call into an object that is
// gone.
void MInstanceWindow::onDestroy() {
    eng::Gui::current().removeDrawer(_drawer);
}

void MInstanceWindow::update() {
    // ShowWindow creates the container after adding the component, so it may not exist yet.
    if (_memberContainer) _memberContainer->Update();
}

// Scrolls the member list by dragging inside it and marks the gesture as a drag once it has moved
// far enough.
void MInstanceWindow::checkDrag(eng::Gui& gui) {
    eng::GuiEvent& e = gui.event();
    // Stands before the early return, so releasing the pointer ends the drag even outside the list
    // or when the event has been used.
    if (e.type == eng::GuiEventType::PointerUp) _isDrag = false;
    if (e.used || !_scrollRect.contains(gui.pointer())) return;
    if (e.type == eng::GuiEventType::PointerDown) _deltaDrag = {};
    if (e.type == eng::GuiEventType::Drag) {
        // Divides by the GUI scale to get from event units to GUI units: at scale 2, a move of 30
        // scrolls by 15. The two axes are applied with opposite signs below, and neither goes
        // under 0.
        const eng::Vec2 d = e.delta * (1.0f / gui.scale);
        _scrollPosition.x = std::max(0.0f, _scrollPosition.x - d.x);
        _scrollPosition.y = std::max(0.0f, _scrollPosition.y + d.y);
        _deltaDrag = _deltaDrag + d;
        // Measures the net distance since the press, so moving back and forth cancels out. A move
        // of (6, 8) is exactly 10 and not yet a drag; (6, 9) is about 10.8 and is one.
        if (std::sqrt(_deltaDrag.x * _deltaDrag.x + _deltaDrag.y * _deltaDrag.y) > 10) _isDrag = true;
    }
}

void MInstanceWindow::OnGUI(eng::Gui& gui) {
    if (!_instanceItem) return; // not handed its item yet
    gui.depth = MViewer::GUIDepth - 100;
    MTiskelSkinManager::SetDPI(gui);
    const float w = MTiskelSkinManager::ModifyedSceneWidth, h = MTiskelSkinManager::ModifyedSceneHeight;
    bool close = false;
    // Leaves a margin of 5 on each side: with w = 400 the window is 390 wide and ends at 395.
    gui.window(_windowId, {5, 5, w - 10, h - 10}, "", [&] {
        gui.beginHorizontal();
        if (_instanceItem->objectType == MObjectType::CLASS) gui.label("static", 35, 18);
        eng::SceneObject* object = _instanceItem->gameObject();
        const std::string typeName = MInspectRegistry::TypeNameOf(_instanceItem->instanceType);
        gui.label(object && _instanceItem->objectType != MObjectType::CLASS
                      ? "[ " + object->name() + " ] " + typeName
                      : typeName,
                  0, 22);
        close = gui.button("X", 30, 28);
        gui.endHorizontal();
        // A reference into the item, so a toggle takes effect for the root at once and is handed
        // on to expanded children at the next Update.
        MInstanceWindowStyle& style = _instanceItem->instanceWindowStyle;
        gui.beginHorizontal();
        style.visiblePublic = gui.toggle(style.visiblePublic, MTiskelSkinManager::publicFieldIcon, 25, 20);
        gui.space(1);
        style.visiblePrivate = gui.toggle(style.visiblePrivate, MTiskelSkinManager::privateFieldIcon, 25, 20);
        gui.space(1);
        style.visibleDeclareOnly = gui.toggle(style.visibleDeclareOnly, "D", 25, 20);
        gui.endHorizontal();
        gui.beginScrollView(_scrollPosition, h - 90);
        _memberContainer->Draw(gui);
        _scrollRect = gui.endScrollView();
        // Comes after endScrollView, which supplies the rectangle that checkDrag tests. The scroll
        // view of this pass has already begun, so a new position shows in the next one.
        checkDrag(gui);
    });
    // Uses up pointer events that no control took. It has to follow the window body, because
    // checkDrag ignores an event already marked as used.
    if (gui.event().isPointer()) gui.use();
    // Destroyed here and not at the button, so the rest of the window body can still draw its item
    // and container.
    if (close) eng::Engine::current().destroy(gameObject());
}
