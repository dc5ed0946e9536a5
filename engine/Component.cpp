#include "engine/Component.h"

#include <unordered_map>

#include "engine/Engine.h"

namespace eng {

Engine& Component::engine() const {
    return mObject->engine();
}

void Component::setEnabled(bool enabled) {
    if (mEnabled == enabled || destroyed()) return;
    mEnabled = enabled;
    if (mObject) mObject->engine().refreshLifecycle(mObject);
}

bool Component::isActiveAndEnabled() const {
    return !destroyed() && mEnabled && mObject && mObject->activeInHierarchy();
}

MethodId methodId(std::string_view name) {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    static std::unordered_map<std::string, MethodId, Hash, std::equal_to<>> ids;
    auto it = ids.find(name);
    if (it == ids.end()) it = ids.emplace(std::string(name), MethodId(ids.size() + 1)).first;
    return it->second;
}

Component::Method* Component::findMethod(MethodId id) {
    for (auto& m : mMethods)
        if (m.id == id) return &m;
    return nullptr;
}

const Component::Method* Component::findMethod(MethodId id) const {
    for (auto& m : mMethods)
        if (m.id == id) return &m;
    return nullptr;
}

void Component::bind(const std::string& name, std::function<void()> fn) {
    const MethodId id = methodId(name);
    Method* m = findMethod(id);
    if (!m) m = &mMethods.emplace_back(Method{id, nullptr, nullptr});
    m->plain = std::make_shared<const std::function<void()>>(std::move(fn));
}

bool Component::hasMethod(const std::string& name) const {
    return findMethod(methodId(name)) != nullptr;
}

bool Component::callMethod(MethodId id) {
    const Method* m = findMethod(id);
    if (!m) return false;
    if (m->plain) {
        auto fn = m->plain; // the method may bind again or destroy us
        if (*fn) (*fn)();
    } else {
        auto fn = m->text;
        if (*fn) (*fn)(std::string());
    }
    return true;
}

void Component::bindText(const std::string& name, std::function<void(const std::string&)> fn) {
    const MethodId id = methodId(name);
    Method* m = findMethod(id);
    if (!m) m = &mMethods.emplace_back(Method{id, nullptr, nullptr});
    m->text = std::make_shared<const std::function<void(const std::string&)>>(std::move(fn));
}

bool Component::callMethodText(const std::string& name, const std::string& arg) {
    const Method* m = findMethod(methodId(name));
    if (!m) return false;
    if (m->text) {
        auto fn = m->text;
        if (*fn) (*fn)(arg);
    } else {
        auto fn = m->plain;
        if (*fn) (*fn)();
    }
    return true;
}

void Component::invoke(MethodId name, float delay) {
    if (!destroyed()) engine().armTimer(this, name, delay, -1);
}

void Component::invokeRepeating(MethodId name, float delay, float period) {
    if (!destroyed()) engine().armTimer(this, name, delay, period < 0 ? 0 : period);
}

bool Component::isInvoking(MethodId name) const {
    for (auto& t : mTimerNames)
        if (t.name == name) return t.count > 0;
    return false;
}

void Component::cancelInvoke(MethodId name) {
    if (mObject) engine().cancelTimers(this, &name);
}

void Component::cancelInvoke() {
    if (mObject) engine().cancelTimers(this, nullptr);
}

RoutineId Component::startRoutine(Routine routine, const std::string& name) {
    if (destroyed() || !mObject->activeInHierarchy()) return 0;
    return engine().startRoutine(this, std::move(routine), name);
}
void Component::stopRoutine(RoutineId id) {
    engine().stopRoutines(this, id, nullptr);
}
void Component::stopRoutine(const std::string& name) {
    engine().stopRoutines(this, 0, &name);
}
void Component::stopAllRoutines() {
    engine().stopRoutines(this, 0, nullptr);
}

} // namespace eng
