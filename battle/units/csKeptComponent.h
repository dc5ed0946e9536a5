#pragma once
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The component an object answers `getComponent<T>()` with, kept between asks about the same
/// object. Components are only ever added after the others, and a destroyed one never comes back,
/// so a kept component that still stands on the asked object is still its first one of the type.
template <class T> class csKeptComponent {
public:
    T* Of(const eng::SceneObject* object) {
        if (!object) return nullptr;
        if (T* kept = mKept.get(); kept && kept->gameObject() == object) return kept;
        T* found = object->template getComponent<T>();
        mKept = eng::Ref<T>(found);
        return found;
    }

private:
    eng::Ref<T> mKept;
};
