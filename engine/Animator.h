#pragma once
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Time.h"

namespace eng {

/// A moment in a state's clip: calls a method by name on the object's components, sends a tag, or both.
struct AnimEvent {
    float time = 0;                 // seconds into the state
    std::string method;             // empty: no call
    std::optional<std::string> arg; // set: the method gets this text
    std::string tag;                // empty: nothing for the tag listener
};

/// One state of a controller. A state that does not loop moves to `next` at its end, or holds there.
struct AnimState {
    std::string name;
    float length = 1; // seconds at speed 1
    bool loop = false;
    std::string next;
    std::vector<AnimEvent> events; // any order; fired by time, ties in list order

    AnimState& call(float time, std::string method) {
        events.push_back({time, std::move(method), std::nullopt, {}});
        return *this;
    }
    AnimState& callText(float time, std::string method, std::string arg) {
        events.push_back({time, std::move(method), std::move(arg), {}});
        return *this;
    }
    AnimState& tag(float time, std::string tag) {
        events.push_back({time, {}, std::nullopt, std::move(tag)});
        return *this;
    }
};

/// A transition taken when its trigger is set; `from` empty means from any state (itself included).
struct AnimTransition {
    std::string from;
    std::string trigger;
    std::string to;
};

/// The data an animator plays: states and trigger transitions. Shared by every animator that uses it.
struct AnimatorController {
    std::vector<AnimState> states;
    std::vector<AnimTransition> transitions; // checked in this order, the first match wins
    std::string entry;                       // empty: the first state

    AnimState& addState(std::string name, float length, bool loop = false, std::string next = {}) {
        states.push_back({std::move(name), length, loop, std::move(next), {}});
        return states.back();
    }
    AnimatorController& addTransition(std::string from, std::string trigger, std::string to) {
        transitions.push_back({std::move(from), std::move(trigger), std::move(to)});
        return *this;
    }
    AnimatorController& addAnyTransition(std::string trigger, std::string to) {
        return addTransition({}, std::move(trigger), std::move(to));
    }
};

/// Plays a controller on game time while its object is active and it is enabled.
/// Each frame: at most one trigger transition, then state time advances by deltaTime x speed,
/// firing the events it passes in time order (across loop wraps and state ends too).
class Animator : public Component {
public:
    using TagListener = std::function<void(const std::string& tag)>;

    /// Starts the controller's entry state. Latched triggers are kept.
    void setController(std::shared_ptr<const AnimatorController> controller);
    void setController(AnimatorController controller) {
        setController(std::make_shared<const AnimatorController>(std::move(controller)));
    }
    const AnimatorController* controller() const { return mController.get(); }

    /// Jumps to a state at a normalized time (0 = its start). Without a time, the current state
    /// carries on and another one starts from its beginning. Unknown names are logged and ignored.
    void play(std::string_view state, std::optional<float> normalizedTime = std::nullopt);
    /// Latches until a transition consumes it.
    void setTrigger(const std::string& name);
    void resetTrigger(const std::string& name);
    bool triggerSet(std::string_view name) const;

    /// Playback speed; 0 or below holds the clip (triggers still switch states).
    float speed = 1;
    /// Runs on real time instead of game time, for screens that animate while the game is paused.
    bool unscaledTime = false;
    /// Keeps state and triggers when disabled or deactivated; otherwise re-enabling restarts at the entry.
    bool keepStateOnDisable = false;

    /// Name of the current state; empty without a controller.
    const std::string& currentState() const;
    /// True when the current state has this name, bare or with its layer ("Base Layer.Idle").
    bool isInState(std::string_view name) const;
    /// Seconds into the current state (within the current loop).
    float stateTime() const { return mTime; }
    /// Whole loops plus the fraction of the current one; a state held at its end reads 1.
    float normalizedTime() const;

    /// Receives the tags of tag events.
    void setTagListener(TagListener listener) { mTagListener = std::move(listener); }
    /// Delivers an event as if the clip had reached it.
    void fireEvent(const AnimEvent& event);
    void fireEvent(const std::string& method) { fireEvent(AnimEvent{0, method, std::nullopt, {}}); }

    void awake() final;
    void onEnable() override;
    void onDisable() override;
    void onDestroy() final;

private:
    friend class Animation;
    /// One frame. Most frames only move the clip on, short of its next event and its end: that
    /// costs a compare here; anything else takes the whole tick.
    void step(float gameDelta, const Time& time) {
        const float frame = unscaledTime ? time.unscaledDeltaTime : gameDelta;
        if (frame > 0 && speed > 0) {
            const float target = mTime + frame * speed;
            if (target < mStopAt) {
                mTime = target;
                return;
            }
        }
        tick(gameDelta);
    }
    void tick(float gameDelta);
    /// Works out where the clip next needs the whole tick, from the current state and cursor.
    void findStop();
    void enter(int state, float time);
    bool takeTransition();
    void advance(float delta);
    bool fireUpTo(float time, const Ref<Component>& self, unsigned generation);
    /// Calls the event's method (resolved to its id) on the object's components and sends its tag.
    void deliver(const AnimEvent& event, MethodId method);
    int stateIndex(std::string_view name) const;

    /// An event of a state in the order it fires, with its method's id worked out once (0: no call).
    struct Due {
        int event;
        MethodId method;
    };
    /// A transition that may leave a state, with the state it enters (a known one).
    struct Exit {
        const std::string* trigger;
        int to;
    };
    /// What a state's names resolve to, worked out with the controller.
    struct Links {
        int next = -1; // entered at the end of a clip that does not loop; -1: it holds
        std::uint32_t firstExit = 0, exitCount = 0; // in mExits, in the controller's order
    };
    /// The current state's exits.
    std::span<const Exit> exits() const;
    /// True when a latched trigger would take one of the current state's exits.
    bool exitDue() const;
    std::shared_ptr<const AnimatorController> mController;
    std::vector<std::vector<Due>> mEventOrder; // per state, sorted by time
    std::vector<Links> mLinks;                 // per state
    std::vector<Exit> mExits;                  // every state's, one after another
    int mEntry = 0;
    std::unordered_map<std::string, int> mStateByName;
    std::vector<std::string> mTriggers;
    TagListener mTagListener;
    int mState = -1;
    float mTime = 0;
    float mLoops = 0; // whole loops since the state was entered
    std::size_t mCursor = 0;
    unsigned mGeneration = 0; // bumped on every state change, so a change made by an event stops the old clip
    // State time from which a frame needs the whole tick: the next event or the clip's end. Below
    // every time while it is not known (no state, or the state or cursor moved since it was found)
    // and while a latched trigger can leave the state.
    float mStopAt = -std::numeric_limits<float>::infinity();
    bool mWasDisabled = false;
};

} // namespace eng
