#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Ref.h"
#include "engine/Routine.h"

namespace eng {

class Engine;
class SceneObject;
class Collider2D;

/// A method name resolved once: the same name gives the same id for the whole process.
using MethodId = std::uint32_t;
/// The id of a name (main thread). Timers and calls by id skip hashing the name again.
MethodId methodId(std::string_view name);

/// A behaviour attached to a scene object. Hooks run as the lifecycle describes:
/// awake once at first activation, onEnable on each activation, start once before the first update.
class Component {
public:
    Component() = default;
    virtual ~Component();
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    SceneObject* gameObject() const { return mObject; }
    Engine& engine() const { return *mEngine; }
    bool enabled() const { return mEnabled; }
    void setEnabled(bool enabled);
    /// True while the object is active in the hierarchy and this component is enabled. Inline (in
    /// SceneObject.h): every frame asks it of every component that runs.
    inline bool isActiveAndEnabled() const;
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

    // Calls by name. A derived class binds the same name again to replace the method; calls by
    // id look the id up in this registry at call time, so they reach the replacement.
    void bind(const std::string& name, std::function<void()> fn);
    bool hasMethod(const std::string& name) const;
    /// Calls the method bound under the name; false when there is none.
    bool callMethod(const std::string& name) { return callMethod(methodId(name)); }
    bool callMethod(MethodId id) { return mayHave(id) && callBound(id); }
    /// Calls with one text argument (device bridge messages, animation events with a text).
    void bindText(const std::string& name, std::function<void(const std::string&)> fn);
    bool callMethodText(const std::string& name, const std::string& arg) {
        return callMethodText(methodId(name), arg);
    }
    bool callMethodText(MethodId id, const std::string& arg) { return mayHave(id) && callBoundText(id, arg); }

    // Named timers, keyed by (component, name); due on game time. Arming, asking and
    // cancelling cost a look-up among this component's own timer names, not a scan of all timers.
    void invoke(const std::string& name, float delay) { invoke(methodId(name), delay); }
    void invoke(MethodId name, float delay);
    void invokeRepeating(const std::string& name, float delay, float period) {
        invokeRepeating(methodId(name), delay, period);
    }
    void invokeRepeating(MethodId name, float delay, float period);
    bool isInvoking(const std::string& name) const { return isInvoking(methodId(name)); }
    bool isInvoking(MethodId name) const;
    bool isInvoking() const { return mTimerCount > 0; }
    void cancelInvoke(const std::string& name) { cancelInvoke(methodId(name)); }
    void cancelInvoke(MethodId name);
    void cancelInvoke();

    // Routines, owned by this component; they end when the object is deactivated or destroyed.
    RoutineId startRoutine(Routine routine, const std::string& name = {});
    void stopRoutine(RoutineId id);
    void stopRoutine(const std::string& name);
    void stopAllRoutines();

private:
    friend class Engine;
    friend class SceneObject;
    friend class Timers;
    friend class Physics2D;
    friend class Animation;

    struct Method {
        MethodId id;
        // Each in a place of its own: a call under way keeps running its function while the method
        // binds the name again or more names (see Retired).
        std::unique_ptr<const std::function<void()>> plain;
        std::unique_ptr<const std::function<void(const std::string&)>> text;
    };
    /// This component's pending timers of one name: a list through the engine's timer pool.
    struct TimerName {
        MethodId name;
        std::uint32_t first;
        std::uint32_t count;
    };
    Method* findMethod(MethodId id);
    const Method* findMethod(MethodId id) const;
    /// False when no name with this id's bit was ever bound here: most calls of an animation event
    /// or a message reach components that have no such method, and this answers them at once.
    bool mayHave(MethodId id) const { return (mMethodBits >> (id & 63u)) & 1u; }
    bool callBound(MethodId id);
    bool callBoundText(MethodId id, const std::string& arg);

    SceneObject* mObject = nullptr;
    Engine* mEngine = nullptr; // its object's, set when it is attached
    LivenessPtr mLiveness = std::make_shared<Liveness>();
    bool mEnabled = true;
    // isActiveAndEnabled as last told: the engine sets it wherever one of its inputs changes, so
    // that the frame's walks ask one byte of each component.
    bool mRuns = false;
    bool mAwoken = false;
    bool mEnabledState = false; // onEnable ran without a matching onDisable
    bool mStarted = false;
    bool mStartListed = false;     // in the engine's list to start
    std::uint8_t mPhaseListed = 0; // the phase lists that hold this component, one bit a phase
    std::uint8_t mHooks = 0;       // the hooks this class has its own of (Hook bits)
    enum Hook : std::uint8_t { kOwnFixedUpdate = 1, kOwnUpdate = 2, kOwnLateUpdate = 4, kOwnTriggerStay = 8 };
    /// Which per-step hooks the most-derived class has its own of; every one where that cannot be told.
    std::uint8_t ownHooks();
    int mCreatedFrame = 0;
    std::uint64_t mSerial = 0; // creation order across the run
    std::vector<Method> mMethods;
    std::uint64_t mMethodBits = 0; // a bit for each bound id, by the id's low six bits
    std::vector<TimerName> mTimerNames;
    std::uint32_t mTimerCount = 0;
    std::vector<RoutineId> mRoutineIds; // started and not yet dropped
};

} // namespace eng
