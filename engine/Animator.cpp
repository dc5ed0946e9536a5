/*
 * Plays one controller's states and fires their events as state time passes over them.
 * setController resolves names to indices once. A frame that reaches tick takes at most one
 * trigger transition, then advance moves the clip and sends due events through fireUpTo and
 * deliver, and findStop sets the time below which later frames can skip the tick. Handlers may
 * change the state or the controller in the middle of this, so enter and setController bump
 * mGeneration, and a clip being advanced stops once that number has changed.
 */
#include "engine/Animator.h"

#include <algorithm>
#include <limits>

#include "engine/Animation.h"
#include "engine/Engine.h"

namespace eng {

namespace {
// A frame longer than this many clips (a hitch, or a tiny looping clip) drops the rest of its time.
constexpr int kMaxClipsPerFrame = 1000;
const std::string kNoState;
constexpr std::string_view kLayerPrefix = "Base Layer.";
} // namespace

void Animator::awake() {
    engine().animation().animatorAdded(*this);
}

// The first enable changes nothing, as mWasDisabled starts false. After a restart, events at time
// 0 wait for the next tick, because enter itself fires none.
void Animator::onEnable() {
    if (mWasDisabled && !keepStateOnDisable) {
        mTriggers.clear();
        if (mController && !mController->states.empty()) enter(mEntry, 0);
    }
    mWasDisabled = false;
}

void Animator::onDisable() {
    mWasDisabled = true;
}

void Animator::onDestroy() {
    engine().animation().animatorGone(); // awake listed it
}

void Animator::setController(std::shared_ptr<const AnimatorController> controller) {
    mController = std::move(controller);
    mStateByName.clear();
    mEventOrder.clear();
    mLinks.clear();
    mExits.clear();
    mEntry = 0;
    mState = -1;
    mTime = 0;
    mLoops = 0;
    mCursor = 0;
    // Needed even when no state is entered below: a handler that sets a null controller must still
    // stop the clip that called it.
    ++mGeneration;
    mStopAt = -std::numeric_limits<float>::infinity();
    if (!mController) return;
    const auto& states = mController->states;
    for (std::size_t i = 0; i < states.size(); ++i) {
        mStateByName.emplace(states[i].name, int(i));
        const auto& events = states[i].events;
        std::vector<Due> order(events.size());
        for (std::size_t e = 0; e < events.size(); ++e)
            order[e] = {int(e), events[e].method.empty() ? MethodId(0) : methodId(events[e].method)};
        // Ties must keep list order, hence the stable sort: events at 0.5, 0.2 and 0.5 are ordered
        // 1, 0, 2.
        std::stable_sort(order.begin(), order.end(), [&](Due a, Due b) {
            return events[std::size_t(a.event)].time < events[std::size_t(b.event)].time;
        });
        mEventOrder.push_back(std::move(order));
    }
    // Names are matched once here; a state's exits keep the controller's order, and one to a state
    // the controller lacks is never taken.
    mLinks.resize(states.size());
    // A pass of its own, since a state may name one further down the list. With two exits for
    // state 0 and one for state 1, firstExit is 0, then 2.
    for (std::size_t i = 0; i < states.size(); ++i) {
        Links& links = mLinks[i];
        links.next = states[i].next.empty() ? -1 : stateIndex(states[i].next);
        links.firstExit = std::uint32_t(mExits.size());
        for (const auto& t : mController->transitions) {
            if (!t.from.empty() && t.from != states[i].name) continue;
            const int to = stateIndex(t.to);
            if (to >= 0) mExits.push_back({&t.trigger, to});
        }
        links.exitCount = std::uint32_t(mExits.size()) - links.firstExit;
    }
    mEntry = std::max(0, stateIndex(mController->entry));
    if (!states.empty()) enter(mEntry, 0);
}

int Animator::stateIndex(std::string_view name) const {
    if (name.starts_with(kLayerPrefix)) name.remove_prefix(kLayerPrefix.size());
    auto it = mStateByName.find(std::string(name));
    return it == mStateByName.end() ? -1 : it->second;
}

// The state must be a valid index. Events strictly before the time are skipped and one exactly at
// it still fires: with events at 0, 0.5 and 1, entering at 0.5 puts the cursor on the second.
void Animator::enter(int state, float time) {
    mState = state;
    mTime = time;
    mLoops = 0;
    const auto& events = mController->states[std::size_t(state)].events;
    const auto& order = mEventOrder[std::size_t(state)];
    mCursor = 0;
    while (mCursor < order.size() && events[std::size_t(order[mCursor].event)].time < time)
        ++mCursor;
    ++mGeneration;
    mStopAt = -std::numeric_limits<float>::infinity();
}

void Animator::play(std::string_view state, std::optional<float> normalizedTime) {
    if (!mController) return;
    const int index = stateIndex(state);
    if (index < 0) {
        engine().console().log(LogType::Warning, "Animator on '" + gameObject()->name() + "' has no state '" +
                                                     std::string(state) + "'");
        return;
    }
    if (!normalizedTime && index == mState) return;
    const float length = mController->states[std::size_t(index)].length;
    enter(index, std::clamp(normalizedTime.value_or(0.0f), 0.0f, 1.0f) * std::max(0.0f, length));
}

void Animator::setTrigger(const std::string& name) {
    if (!triggerSet(name)) mTriggers.push_back(name);
    // The next frame must tick for takeTransition to see the trigger. resetTrigger needs no such
    // line: with one trigger fewer, a stop time already found still holds.
    mStopAt = -std::numeric_limits<float>::infinity();
}

void Animator::resetTrigger(const std::string& name) {
    std::erase(mTriggers, name);
}

bool Animator::triggerSet(std::string_view name) const {
    return std::find(mTriggers.begin(), mTriggers.end(), name) != mTriggers.end();
}

const std::string& Animator::currentState() const {
    return mState < 0 ? kNoState : mController->states[std::size_t(mState)].name;
}

bool Animator::isInState(std::string_view name) const {
    if (mState < 0) return false;
    if (name.starts_with(kLayerPrefix)) name.remove_prefix(kLayerPrefix.size());
    return currentState() == name;
}

float Animator::normalizedTime() const {
    if (mState < 0) return 0;
    const float length = mController->states[std::size_t(mState)].length;
    return length > 0 ? mLoops + mTime / length : 1.0f;
}

void Animator::fireEvent(const AnimEvent& event) {
    const AnimEvent ev = event; // a handler may replace the controller the event lives in
    deliver(ev, ev.method.empty() ? MethodId(0) : methodId(ev.method));
}

void Animator::deliver(const AnimEvent& ev, MethodId method) {
    const Ref<Component> self = ref();
    if (method && gameObject()) {
        // The components present when the event fires, each called while it lasts: one a handler
        // adds waits for the next event. Destroyed ones stay in memory to the end of the frame.
        const auto& components = gameObject()->components();
        constexpr std::size_t kInline = 16;
        Component* inlineReceivers[kInline];
        std::vector<Component*> moreReceivers;
        Component** receivers = inlineReceivers;
        std::size_t count = 0;
        if (components.size() > kInline) {
            moreReceivers.resize(components.size());
            receivers = moreReceivers.data();
        }
        for (const auto& c : components)
            if (!c->destroyed()) receivers[count++] = c.get();
        for (std::size_t i = 0; i < count; ++i) {
            Component* r = receivers[i];
            if (r->destroyed()) continue;
            if (ev.arg)
                r->callMethodText(method, *ev.arg);
            else
                r->callMethod(method);
        }
    }
    if (!ev.tag.empty() && self && mTagListener) {
        // A copy is called, since the listener may itself call setTagListener and replace the
        // function that is running.
        auto listener = mTagListener;
        listener(ev.tag);
    }
}

// The transition comes first, so the new state gets the whole frame's time. A frame of no length
// returns before that, which leaves triggers latched while time stands still.
void Animator::tick(float gameDelta) {
    if (!mController || mState < 0) return;
    const float frame = unscaledTime ? engine().time().unscaledDeltaTime : gameDelta;
    if (frame <= 0) return;
    takeTransition();
    if (speed > 0) advance(frame * speed);
    findStop(); // whatever the events did to the state, the next frame starts from it
}

// With a 2 second clip and the next event at 0.5, mStopAt becomes 0.5, and 2 once no event before
// the end is left. An early return leaves it below all times, so the next frame takes the whole
// tick again.
void Animator::findStop() {
    mStopAt = -std::numeric_limits<float>::infinity();
    // A trigger that no exit of this state takes stays latched without changing the frame's tick.
    if (!mController || mState < 0 || exitDue()) return;
    const AnimState& s = mController->states[std::size_t(mState)];
    if (!(s.length > 0)) return;
    float stop = s.length;
    const auto& order = mEventOrder[std::size_t(mState)];
    if (mCursor < order.size()) {
        const float at = s.events[std::size_t(order[mCursor].event)].time;
        if (at != at) return; // an event at no time never lets the clip pass unticked
        stop = std::min(stop, at);
    }
    mStopAt = stop;
}

std::span<const Animator::Exit> Animator::exits() const {
    const Links& links = mLinks[std::size_t(mState)];
    return {mExits.data() + links.firstExit, links.exitCount};
}

bool Animator::exitDue() const {
    if (mTriggers.empty()) return false;
    for (const Exit& exit : exits())
        if (std::find(mTriggers.begin(), mTriggers.end(), *exit.trigger) != mTriggers.end()) return true;
    return false;
}

// The controller's order decides, not the order the triggers were set: with exits on Hit then Run
// and both latched, Hit is taken and Run stays latched for the new state.
bool Animator::takeTransition() {
    if (mTriggers.empty()) return false;
    for (const Exit& exit : exits()) {
        auto it = std::find(mTriggers.begin(), mTriggers.end(), *exit.trigger);
        if (it == mTriggers.end()) continue;
        mTriggers.erase(it);
        enter(exit.to, 0);
        return true;
    }
    return false;
}

// Fires events from the cursor up to and including the given time. False tells the caller to stop
// at once, since a handler destroyed or disabled the animator or changed its state; mTime is left
// to the caller.
bool Animator::fireUpTo(float time, const Ref<Component>& self, unsigned generation) {
    const auto keep = mController;
    const auto& events = keep->states[std::size_t(mState)].events;
    const auto& order = mEventOrder[std::size_t(mState)];
    while (mCursor < order.size()) {
        const Due due = order[mCursor];
        const AnimEvent& ev = events[std::size_t(due.event)];
        if (ev.time > time) break;
        // Moved before the call: a handler that enters a state sets the cursor for it, and a later
        // increment would skip an event there.
        ++mCursor;
        deliver(ev, due.method); // the controller is kept above, whatever a handler sets
        if (!self || mGeneration != generation || !isActiveAndEnabled()) return false;
    }
    return true;
}

// Spends delta, in state seconds, over as many clips as it covers. A 1 second loop at 0.9 with
// delta 0.3 fires events up to 1, wraps with 0.2 left and stands at 0.2, one loop more.
void Animator::advance(float delta) {
    {
        // Most frames only move the clip on: nothing falls due and the clip does not end.
        const AnimState& s = mController->states[std::size_t(mState)];
        const float target = mTime + delta;
        const auto& order = mEventOrder[std::size_t(mState)];
        if (s.length > 0 && target < s.length &&
            (mCursor >= order.size() || s.events[std::size_t(order[mCursor].event)].time > target)) {
            mTime = target;
            return;
        }
    }
    const Ref<Component> self = ref();
    unsigned generation = mGeneration;
    constexpr float kAll = std::numeric_limits<float>::infinity();
    for (int clip = 0; clip < kMaxClipsPerFrame; ++clip) {
        const AnimState& s = mController->states[std::size_t(mState)];
        const float length = std::max(0.0f, s.length);
        const float target = mTime + delta;
        if (length > 0 && target < length) {
            if (fireUpTo(target, self, generation)) mTime = target;
            return;
        }
        // The clip reaches its end in this step. Events past the end of a clip that stops still fire.
        if (!fireUpTo(s.loop ? length : kAll, self, generation)) return;
        delta = target - length;
        if (s.loop) {
            // A loop of no length uses up no time and would spin to the clip limit.
            if (length <= 0) return;
            mTime = 0;
            mCursor = 0;
            mLoops += 1;
            continue;
        }
        mTime = length;
        const int next = mLinks[std::size_t(mState)].next;
        if (next < 0) return; // holds at its end
        enter(next, 0);
        // enter bumped the number itself; without the new value, the next event fired would look
        // like a state change made by a handler.
        generation = mGeneration;
    }
}

} // namespace eng
