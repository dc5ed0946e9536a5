#pragma once
#include <string>

#include "engine/Engine.h"

/// Managers are single components on a scene object named after them, created on first use and
/// kept across scene loads for the run. The instance lives in run storage, so a new engine starts
/// without one; a destroyed object counts as none and is made again.
template <class T> struct csSingletonSlot { eng::Ref<T> instance; };

/// Returns the live instance, creating "objectName" with T (then T::CustomInit) when there is none.
template <class T> T* csSingletonInstance(const char* objectName) {
    auto& engine = eng::Engine::current();
    auto& slot = engine.runScoped<csSingletonSlot<T>>();
    if (T* live = slot.instance.get()) return live;
    auto* object = engine.createObject(objectName);
    object->keepAcrossLoads();
    T* made = object->template addComponent<T>();
    slot.instance = made;
    made->CustomInit();
    return made;
}

/// The live instance or none; never creates.
template <class T> T* csSingletonExisting() {
    auto* engine = eng::Engine::currentOrNull();
    return engine ? engine->runScoped<csSingletonSlot<T>>().instance.get() : nullptr;
}
