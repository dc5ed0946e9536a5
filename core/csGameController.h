#pragma once
#include "core/csEventReceiver.h"
#include "engine/Engine.h"
#include "engine/Ref.h"

class csPopupController;

/// Base of every scene's root controller (a component of the scene object "GameController"). At
/// creation it becomes the run's one current scene controller; it holds the scene's popup manager.
class csGameController : public csEventReceiver {
public:
    eng::Ref<csPopupController> mPopupController;

    /// A derived controller that declares its own awake calls SetInstance itself.
    void awake() override { SetInstance(); }
    /// Makes this the current scene controller.
    virtual void SetInstance() { Slot().current = this; }

    /// The current scene controller, or none (the last one's scene has ended).
    static csGameController* GetCurrent() {
        auto* engine = eng::Engine::currentOrNull();
        return engine ? engine->runScoped<CurrentSlot>().current.get() : nullptr;
    }
    /// The current scene controller when it is of kind T (the typed accessors use it).
    template <class T> static T* GetCurrentAs() { return dynamic_cast<T*>(GetCurrent()); }

private:
    struct CurrentSlot {
        eng::Ref<csGameController> current;
    };
    static CurrentSlot& Slot() { return eng::Engine::current().runScoped<CurrentSlot>(); }
};
