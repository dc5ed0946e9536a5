#pragma once
#include <string>
#include <typeinfo>

#include <boost/core/demangle.hpp>

#include "core/logging/Debug.h"
#include "engine/Engine.h"
#include "engine/Ref.h"
#include "engine/SceneObject.h"

/// The base of a scene component that exists once per scene: the first request finds it in the
/// loaded scenes or makes it on an object named after its type. Not kept across scene loads.
template <class T> class SingletonLocal : public eng::Component {
public:
    /// The recorded instance, found or made on first request; none once the game is quitting.
    static T* Instance() {
        auto& engine = eng::Engine::current();
        auto& slot = engine.runScoped<Slot>();
        if (engine.quitRequested()) {
            // The quit forgets the instance, and nothing is made after it.
            slot.instance = nullptr;
            slot.isQuit = true;
        }
        if (slot.isQuit) return nullptr;
        if (T* live = slot.instance.get()) return live;
        T* found = engine.findFirst<T>();
        if (!found) {
            const std::string name = TypeName();
            eng::SceneObject* object = engine.find(name);
            if (!object) object = engine.createObject(name);
            found = object->addComponent<T>();
        }
        slot.instance = found;
        return found;
    }
    /// The text form of T's type name, which names the object it is made on.
    static std::string TypeName() { return boost::core::demangle(typeid(T).name()); }

    /// Makes the object of that name (made when missing) this object's parent; "" does nothing.
    void SetParent(const std::string& name) {
        if (name.empty()) return;
        eng::SceneObject* parent = engine().find(name);
        if (!parent) parent = engine().createObject(name);
        gameObject()->setParent(parent);
    }

private:
    struct Slot {
        eng::Ref<T> instance;
        bool isQuit = false;
    };
};

/// The base of a scene component that is only ever found, never made.
template <class T> class Singleton : public eng::Component {
public:
    /// The first T of the loaded scenes; none (said as "Nothing") when there is none.
    static T* GetInstance() {
        auto& engine = eng::Engine::current();
        auto& slot = engine.runScoped<Slot>();
        if (T* live = slot.instance.get()) return live;
        T* found = engine.findFirst<T>();
        if (!found) {
            Debug::Log("Nothing");
            return nullptr;
        }
        slot.instance = found;
        return found;
    }

private:
    struct Slot {
        eng::Ref<T> instance;
    };
};
