#include "engine/Component.h"

#include "engine/Engine.h"

namespace eng {

Engine& Component::engine() const { return mObject->engine(); }

void Component::setEnabled(bool enabled) {
    if (mEnabled == enabled || destroyed()) return;
    mEnabled = enabled;
    if (mObject) mObject->engine().refreshLifecycle(mObject);
}

bool Component::isActiveAndEnabled() const {
    return !destroyed() && mEnabled && mObject && mObject->activeInHierarchy();
}

void Component::bind(const std::string& name, std::function<void()> fn) {
    for (auto& m : mMethods)
        if (m.first == name) {
            m.second = std::move(fn);
            return;
        }
    mMethods.emplace_back(name, std::move(fn));
}

bool Component::hasMethod(const std::string& name) const {
    for (auto& m : mMethods)
        if (m.first == name) return true;
    for (auto& m : mTextMethods)
        if (m.first == name) return true;
    return false;
}

bool Component::callMethod(const std::string& name) {
    for (auto& m : mMethods)
        if (m.first == name) {
            auto fn = m.second; // the method may rebind or destroy us
            fn();
            return true;
        }
    for (auto& m : mTextMethods)
        if (m.first == name) {
            auto fn = m.second;
            fn(std::string());
            return true;
        }
    return false;
}

void Component::bindText(const std::string& name, std::function<void(const std::string&)> fn) {
    for (auto& m : mTextMethods)
        if (m.first == name) {
            m.second = std::move(fn);
            return;
        }
    mTextMethods.emplace_back(name, std::move(fn));
}

bool Component::callMethodText(const std::string& name, const std::string& arg) {
    for (auto& m : mTextMethods)
        if (m.first == name) {
            auto fn = m.second;
            fn(arg);
            return true;
        }
    for (auto& m : mMethods)
        if (m.first == name) {
            auto fn = m.second;
            fn();
            return true;
        }
    return false;
}

void Component::invoke(const std::string& name, float delay) {
    if (!destroyed()) engine().armTimer(this, name, delay, -1);
}

void Component::invokeRepeating(const std::string& name, float delay, float period) {
    if (!destroyed()) engine().armTimer(this, name, delay, period < 0 ? 0 : period);
}

bool Component::isInvoking(const std::string& name) const { return engine().timerPending(this, &name); }
bool Component::isInvoking() const { return engine().timerPending(this, nullptr); }
void Component::cancelInvoke(const std::string& name) { engine().cancelTimers(this, &name); }
void Component::cancelInvoke() { engine().cancelTimers(this, nullptr); }

RoutineId Component::startRoutine(Routine routine, const std::string& name) {
    if (destroyed() || !mObject->activeInHierarchy()) return 0;
    return engine().startRoutine(this, std::move(routine), name);
}
void Component::stopRoutine(RoutineId id) { engine().stopRoutines(this, id, nullptr); }
void Component::stopRoutine(const std::string& name) { engine().stopRoutines(this, 0, &name); }
void Component::stopAllRoutines() { engine().stopRoutines(this, 0, nullptr); }

} // namespace eng
