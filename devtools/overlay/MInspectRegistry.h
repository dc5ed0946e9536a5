#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <typeindex>
#include <variant>
#include <vector>

#include "core/logging/MInspectTarget.h"
#include "engine/Component.h"
#include "engine/SceneObject.h"

/// A value of one of the basic types the inspector edits.
using MBasicValue = std::variant<std::string, int, float, bool>;

/// What an inspected value is, which decides how its window lays it out.
enum class MObjectType {
    OBJECT = 0,
    GAME_OBJECT = 1,
    MONO_BEHAVIOUR = 2,
    CLASS = 3,
    ARRAY = 4,
    LIST = 5,
    DICTIONARY = 6
};

/// One of the four types the edit window parses.
inline bool MIsBasicTypeName(const std::string& typeName) {
    return typeName == "String" || typeName == "Int32" || typeName == "Single" || typeName == "Boolean";
}

/// One member a class offers to the inspector: how to read it as text, how to write it, and for a
/// member holding an object, the object it reaches.
struct MMemberInfo {
    enum class MemberType { FIELD = 4, PROPERTY = 16 };
    std::string name;
    MemberType memberType = MemberType::FIELD;
    std::string typeName; // "String", "Int32", "Single", "Boolean", or the class name of a nested value
    bool isPublic = true;
    std::function<MBasicValue(const void* object)> get{};
    /// Empty for a read-only member.
    std::function<void(void* object, const MBasicValue& value)> set{};
    /// The object the member holds, in place: a value reached so is edited inside its owner.
    std::function<MInspectTarget(void* object)> child{};
    bool isStatic = false;
    bool isObsolete = false;

    bool canWrite() const { return static_cast<bool>(set); }
    bool isBasicType() const { return MIsBasicTypeName(typeName); }
};

template <class V> constexpr const char* MBasicTypeName() {
    if constexpr (std::is_same_v<V, std::string>)
        return "String";
    else if constexpr (std::is_same_v<V, int>)
        return "Int32";
    else if constexpr (std::is_same_v<V, float>)
        return "Single";
    else if constexpr (std::is_same_v<V, bool>)
        return "Boolean";
    else
        return nullptr;
}
template <class V> constexpr bool kIsBasic = MBasicTypeName<V>() != nullptr;

/// The elements of an array, list or map, by position (for a map, its enumeration order).
struct MElementsInfo {
    std::string elementTypeName;
    std::function<std::size_t(const void*)> count;
    /// For a map: the key at a position.
    std::function<std::string(const void*, std::size_t)> keyAt;
    std::function<MBasicValue(const void*, std::size_t)> get;
    std::function<void(void*, std::size_t, const MBasicValue&)> set;
    std::function<MInspectTarget(void*, std::size_t)> child;
    bool isBasicType() const { return MIsBasicTypeName(elementTypeName); }
};

/// What each class offers to the inspector, registered by hand: the game has no reflection, and the
/// inspector reads only what is listed here, never a member named in free text.
class MInspectRegistry {
public:
    struct ClassInfo {
        std::string typeName;
        std::string typeNamespace;        // of the compiler's name: "eng" for the engine's
        bool isValueType = false;         // a plain value such as a rectangle, not a class
        std::vector<MMemberInfo> members; // declared by the class itself
        std::optional<std::type_index> base;
        MObjectType objectType = MObjectType::OBJECT;
        std::optional<MElementsInfo> elements;
        /// The scene object an engine object is or sits on.
        std::function<eng::SceneObject*(void*)> sceneObjectOf;
    };

    template <class T, class Base = void>
    static ClassInfo& Register(std::string typeName, std::vector<MMemberInfo> members) {
        ClassInfo info;
        info.typeName = std::move(typeName);
        info.members = std::move(members);
        info.typeNamespace = NamespaceOf(typeid(T));
        if constexpr (!std::is_void_v<Base>) info.base = std::type_index(typeid(Base));
        if constexpr (std::is_same_v<T, eng::SceneObject>) {
            info.objectType = MObjectType::GAME_OBJECT;
            info.sceneObjectOf = [](void* o) { return static_cast<eng::SceneObject*>(o); };
        } else if constexpr (std::is_base_of_v<eng::Component, T>) {
            info.objectType = MObjectType::MONO_BEHAVIOUR;
            info.sceneObjectOf = [](void* o) { return static_cast<T*>(o)->gameObject(); };
        }
        return classes()[std::type_index(typeid(T))] = std::move(info);
    }

    /// A vector of basic values or of objects (held by value or by shared pointer).
    template <class Vec>
    static ClassInfo& RegisterList(std::string typeName, MObjectType kind = MObjectType::LIST) {
        using E = typename Vec::value_type;
        ClassInfo& info = Register<Vec>(std::move(typeName), {});
        info.objectType = kind;
        MElementsInfo el;
        el.count = [](const void* o) { return static_cast<const Vec*>(o)->size(); };
        if constexpr (kIsBasic<E>) {
            el.elementTypeName = MBasicTypeName<E>();
            el.get = [](const void* o, std::size_t i) -> MBasicValue {
                return static_cast<const Vec*>(o)->at(i);
            };
            el.set = [](void* o, std::size_t i, const MBasicValue& v) {
                static_cast<Vec*>(o)->at(i) = std::get<E>(v);
            };
        } else {
            el.child = [](void* o, std::size_t i) { return targetOf(static_cast<Vec*>(o)->at(i)); };
        }
        info.elements = std::move(el);
        return info;
    }

    /// A map from text to basic values.
    template <class Map> static ClassInfo& RegisterMap(std::string typeName) {
        using E = typename Map::mapped_type;
        static_assert(kIsBasic<E>, "map values are edited as basic values");
        ClassInfo& info = Register<Map>(std::move(typeName), {});
        info.objectType = MObjectType::DICTIONARY;
        MElementsInfo el;
        el.elementTypeName = MBasicTypeName<E>();
        el.count = [](const void* o) { return static_cast<const Map*>(o)->size(); };
        el.keyAt = [](const void* o, std::size_t i) {
            return std::next(static_cast<const Map*>(o)->begin(), static_cast<std::ptrdiff_t>(i))->first;
        };
        el.get = [](const void* o, std::size_t i) -> MBasicValue {
            return std::next(static_cast<const Map*>(o)->begin(), static_cast<std::ptrdiff_t>(i))->second;
        };
        el.set = [](void* o, std::size_t i, const MBasicValue& v) {
            std::next(static_cast<Map*>(o)->begin(), static_cast<std::ptrdiff_t>(i))->second = std::get<E>(v);
        };
        info.elements = std::move(el);
        return info;
    }

    static const ClassInfo* Find(std::type_index type);
    /// The class's own members and then those of its bases.
    static std::vector<MMemberInfo> MembersOf(std::type_index type, bool declaredOnly);
    /// The registered name, or the compiler's name of an unregistered type.
    static std::string TypeNameOf(std::type_index type);
    /// The namespace of the compiler's name of a type; empty for the global one.
    static std::string NamespaceOf(std::type_index type);
    /// Every registered class, for the type search.
    static const std::map<std::type_index, ClassInfo>& All() { return classes(); }

    /// The inspector's target for an object, by its most derived type for components.
    template <class E> static MInspectTarget targetOf(E& value) {
        if constexpr (requires { value.get(); }) {
            return value ? targetOf(*value) : MInspectTarget{};
        } else if constexpr (std::is_polymorphic_v<E>) {
            return MInspectTarget(dynamic_cast<void*>(&value), typeid(value), livenessOf(&value));
        } else {
            return MInspectTarget(&value);
        }
    }

private:
    template <class E> static eng::LivenessPtr livenessOf(E* value) {
        if constexpr (requires { value->liveness(); })
            return value->liveness();
        else
            return nullptr;
    }
    static std::map<std::type_index, ClassInfo>& classes();
};

/// A field of a class, read and written through the member pointer; a field holding a registered
/// object is reached in place.
template <class C, class V> MMemberInfo MField(std::string name, V C::*field, bool isPublic = true) {
    MMemberInfo m;
    m.name = std::move(name);
    m.memberType = MMemberInfo::MemberType::FIELD;
    m.isPublic = isPublic;
    if constexpr (kIsBasic<V>) {
        m.typeName = MBasicTypeName<V>();
        m.get = [field](const void* o) -> MBasicValue { return static_cast<const C*>(o)->*field; };
        m.set = [field](void* o, const MBasicValue& v) { static_cast<C*>(o)->*field = std::get<V>(v); };
    } else {
        m.typeName = MInspectRegistry::TypeNameOf(typeid(V));
        m.child = [field](void* o) { return MInspectRegistry::targetOf(static_cast<C*>(o)->*field); };
    }
    return m;
}

/// A property read by a getter and, when given, written by a setter.
template <class V, class C, class G, class S = std::nullptr_t>
MMemberInfo MProperty(std::string name, G get, S set = nullptr, bool isPublic = true) {
    static_assert(kIsBasic<V>, "an object-valued property is an MObjectProperty");
    MMemberInfo m;
    m.name = std::move(name);
    m.memberType = MMemberInfo::MemberType::PROPERTY;
    m.typeName = MBasicTypeName<V>();
    m.isPublic = isPublic;
    m.get = [get](const void* o) -> MBasicValue { return static_cast<V>(get(*static_cast<const C*>(o))); };
    if constexpr (!std::is_null_pointer_v<S>)
        m.set = [set](void* o, const MBasicValue& v) { set(*static_cast<C*>(o), std::get<V>(v)); };
    return m;
}

/// A property holding an object: read only, expanded into the object's own members.
template <class C, class G> MMemberInfo MObjectProperty(std::string name, std::string typeName, G get) {
    MMemberInfo m;
    m.name = std::move(name);
    m.memberType = MMemberInfo::MemberType::PROPERTY;
    m.typeName = std::move(typeName);
    m.child = [get](void* o) -> MInspectTarget {
        auto* value = get(*static_cast<C*>(o));
        return value ? MInspectRegistry::targetOf(*value) : MInspectTarget{};
    };
    return m;
}

/// A static property: shown when the class itself is inspected.
template <class V, class G, class S = std::nullptr_t>
MMemberInfo MStatic(std::string name, G get, S set = nullptr) {
    MMemberInfo m;
    m.name = std::move(name);
    m.memberType = MMemberInfo::MemberType::PROPERTY;
    m.isStatic = true;
    if constexpr (kIsBasic<V>) {
        m.typeName = MBasicTypeName<V>();
        m.get = [get](const void*) -> MBasicValue { return static_cast<V>(get()); };
        if constexpr (!std::is_null_pointer_v<S>)
            m.set = [set](void*, const MBasicValue& v) { set(std::get<V>(v)); };
    } else {
        m.typeName = MInspectRegistry::TypeNameOf(typeid(V));
        m.child = [get](void*) { return MInspectRegistry::targetOf(get()); };
    }
    return m;
}
