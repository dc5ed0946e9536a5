#pragma once
#include <cstddef>
#include <typeindex>
#include <typeinfo>

#include "engine/Ref.h"

/// An object handed to the debug overlay's inspector together with its type, so the inspector reads
/// only what that class registered. Engine objects keep their liveness token, so a record that
/// outlives its context reads as gone instead of pointing at freed memory.
struct MInspectTarget {
    void* object = nullptr;
    std::type_index type = typeid(void);
    eng::LivenessPtr liveness;

    MInspectTarget() = default;
    MInspectTarget(std::nullptr_t) {}
    MInspectTarget(void* object_, std::type_index type_, eng::LivenessPtr liveness_ = nullptr)
        : object(object_), type(type_), liveness(std::move(liveness_)) {}
    // An untyped pointer names no class the inspector could look up.
    MInspectTarget(const void*) = delete;
    template <class T> MInspectTarget(const T* target) {
        static_assert(sizeof(T) > 0, "the class must be complete where it is handed over");
        if (!target) return;
        // The developer build's inspector may write through it; the objects themselves are not const.
        object = const_cast<T*>(target);
        type = typeid(T);
        if constexpr (requires { target->liveness(); }) liveness = target->liveness();
    }

    /// Set, and for an engine object not destroyed.
    bool alive() const { return object && (!liveness || liveness->alive); }
    explicit operator bool() const { return object != nullptr; }
    bool operator==(const MInspectTarget& o) const { return object == o.object && type == o.type; }
};
