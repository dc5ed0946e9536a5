#include "engine/Component.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <unordered_map>

#include "engine/Engine.h"

namespace eng {

namespace {
// Functions replaced or freed while a call by name is under way wait here until the outermost
// call returns: the call may be running one of them. Main thread only, like every call by name.
struct Retired {
    int calls = 0;
    std::vector<std::unique_ptr<const std::function<void()>>> plain;
    std::vector<std::unique_ptr<const std::function<void(const std::string&)>>> text;
};
constinit Retired gRetired;

[[gnu::noinline]] void FreeRetired() {
    // Their destructors may call by name again: free them from lists of their own.
    ++gRetired.calls;
    auto plain = std::move(gRetired.plain);
    auto text = std::move(gRetired.text);
    gRetired.plain.clear();
    gRetired.text.clear();
    plain.clear();
    text.clear();
    --gRetired.calls;
}

class CallUnderWay {
public:
    CallUnderWay() { ++gRetired.calls; }
    ~CallUnderWay() {
        if (--gRetired.calls == 0 && (!gRetired.plain.empty() || !gRetired.text.empty())) FreeRetired();
    }
    CallUnderWay(const CallUnderWay&) = delete;
    CallUnderWay& operator=(const CallUnderWay&) = delete;
};

template <class F> void Retire(std::unique_ptr<const F>& fn, std::vector<std::unique_ptr<const F>>& into) {
    if (fn && gRetired.calls > 0) into.push_back(std::move(fn));
}
} // namespace

Component::~Component() {
    for (auto& m : mMethods) {
        Retire(m.plain, gRetired.plain);
        Retire(m.text, gRetired.text);
    }
}

void Component::setEnabled(bool enabled) {
    if (mEnabled == enabled || destroyed()) return;
    mEnabled = enabled;
    mRuns = isActiveAndEnabled();
    if (!mObject) return;
    mObject->noteTreeChange();
    Engine& e = mObject->engine();
    if (enabled)
        e.listComponent(this);
    else
        e.unlistLater();
    e.refreshLifecycle(mObject);
}

namespace {
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
#pragma GCC diagnostic ignored "-Wpedantic"
// gcc gives the function that a virtual call through a bound member pointer reaches; a class that
// keeps the base's empty hook needs no visit for it.
template <class... A> bool Own(Component& c, void (Component::*hook)(A...)) {
    using Fn = void (*)(Component*, A...);
    static Component probe;
    return (Fn)(c.*hook) != (Fn)(probe.*hook);
}
#pragma GCC diagnostic pop
#else
template <class... A> bool Own(Component&, void (Component::*)(A...)) {
    return true;
}
#endif
} // namespace

std::uint8_t Component::ownHooks() {
    std::uint8_t hooks = 0;
    if (Own(*this, &Component::fixedUpdate)) hooks |= kOwnFixedUpdate;
    if (Own(*this, &Component::update)) hooks |= kOwnUpdate;
    if (Own(*this, &Component::lateUpdate)) hooks |= kOwnLateUpdate;
    if (Own(*this, &Component::onTriggerStay2D)) hooks |= kOwnTriggerStay;
    return hooks;
}

MethodId methodId(std::string_view name) {
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
    };
    // Names come again and again from the same literals: a small table by the text's address,
    // checked against the text itself, answers those without hashing the name.
    struct Recent {
        const char* at = nullptr;
        MethodId id = 0;
        std::string text;
    };
    static std::array<Recent, 512> recent;
    static std::unordered_map<std::string, MethodId, Hash, std::equal_to<>> ids;
    const auto address = reinterpret_cast<std::uintptr_t>(name.data());
    Recent& r = recent[((address >> 3) ^ (address >> 12)) % recent.size()];
    if (r.at == name.data() && std::string_view(r.text) == name) return r.id;
    auto it = ids.find(name);
    if (it == ids.end()) it = ids.emplace(std::string(name), MethodId(ids.size() + 1)).first;
    r.at = name.data();
    r.id = it->second;
    r.text.assign(name);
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
    mMethodBits |= std::uint64_t(1) << (id & 63u);
    Retire(m->plain, gRetired.plain);
    m->plain = std::make_unique<const std::function<void()>>(std::move(fn));
}

bool Component::hasMethod(const std::string& name) const {
    return findMethod(methodId(name)) != nullptr;
}

bool Component::callBound(MethodId id) {
    const Method* m = findMethod(id);
    if (!m) return false;
    // The method may bind again, bind more (moving the registry) or destroy us: only the
    // function, which stays where it is for the call, is used from here.
    if (const auto* fn = m->plain.get()) {
        if (*fn) {
            CallUnderWay call;
            (*fn)();
        }
    } else if (const auto* text = m->text.get(); *text) {
        CallUnderWay call;
        (*text)(std::string());
    }
    return true;
}

void Component::bindText(const std::string& name, std::function<void(const std::string&)> fn) {
    const MethodId id = methodId(name);
    Method* m = findMethod(id);
    if (!m) m = &mMethods.emplace_back(Method{id, nullptr, nullptr});
    mMethodBits |= std::uint64_t(1) << (id & 63u);
    Retire(m->text, gRetired.text);
    m->text = std::make_unique<const std::function<void(const std::string&)>>(std::move(fn));
}

bool Component::callBoundText(MethodId id, const std::string& arg) {
    const Method* m = findMethod(id);
    if (!m) return false;
    if (const auto* fn = m->text.get()) {
        if (*fn) {
            CallUnderWay call;
            (*fn)(arg);
        }
    } else if (const auto* plain = m->plain.get(); *plain) {
        CallUnderWay call;
        (*plain)();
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
