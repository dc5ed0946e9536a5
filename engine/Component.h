#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace eng {

class Engine;
class SceneObject;
class Collider2D;

/// A behaviour attached to a scene object. Hooks run as the lifecycle describes:
/// awake once at first activation, onEnable on each activation, start once before the first update.
class Component {
public:
    Component() = default;
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject* gameObject() const { return mObject; }
    Engine& engine() const;
    bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled);
    /// True while the object is active in the hierarchy and this component is enabled.
    bool isActiveAndEnabled() const;
    bool destroyed() const { return !mLiveness->alive; }
    const LivenessPtr& liveness() const { return mLiveness; }
    Ref<Component> ref() { return Ref<Component>(this, mLiveness); }

    virtual void awake() {}
    virtual void onEnable() {}
    virtual void start() {}
    virtual void fixedUpdate() {}
    virtual void update() {}
    virtual void lateUpdate() {}
    virtual void onDisable() {}
    virtual void onDestroy() {}
    virtual void onTriggerEnter2D(Collider2D&) {}
    virtual void onTriggerStay2D(Collider2D&) {}
    virtual void onTriggerExit2D(Collider2D&) {}
    virtual void onApplicationPause(bool) {}
    virtual void onApplicationFocus(bool) {}
    virtual void onApplicationQuit() {}

    // Calls by name. A derived class binds the same name again to replace the method.
    void bind(const std::string& name, std::function<void()> fn);
    bool hasMethod(const std::string& name) const;
    /// Calls the method bound under the name; false when there is none.
    bool callMethod(const std::string& name);
    /// Calls with one text argument (device bridge messages, animation events with a text).
    void bindText(const std::string& name, std::function<void(const std::string&)> fn);
    bool callMethodText(const std::string& name, const std::string& arg);

    // Named timers, keyed by (component, name); due on game time.
    void invoke(const std::string& name, float delay);
    void invokeRepeating(const std::string& name, float delay, float period);
    bool isInvoking(const std::string& name) const;
    bool isInvoking() const;
    void cancelInvoke(const std::string& name);
    void cancelInvoke();

    // Routines, owned by this component; they end when the object is deactivated or destroyed.
    RoutineId startRoutine(Routine routine, const std::string& name = {});
    void stopRoutine(RoutineId id);
    void stopRoutine(const std::string& name);
    void stopAllRoutines();

private:
    friend class Engine;
    friend class SceneObject;
    SceneObject* mObject = nullptr;
    LivenessPtr mLiveness = std::make_shared<Liveness>();
    bool mEnabled = true;
    bool mAwoken = false;
    bool mEnabledState = false; // onEnable ran without a matching onDisable
    bool mStarted = false;
    int mCreatedFrame = 0;
    std::vector<std::pair<std::string, std::function<void()>>> mMethods;
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> mTextMethods;
};

} // namespace eng
