/*
 * Collects actions under a lock and runs them from update, on the thread that updates the
 * component. CustomInit must come first: until then Loom hands out the null queue.
 */
#include "devtools/SceneLoom.h"

#include <exception>
#include <string>

#include "core/events/csSingleton.h"
#include "core/logging/Debug.h"
#include "engine/SceneObject.h"

void SceneLoom::LoomDispatcher::QueueOnMainThread(std::function<void()> action) {
    std::lock_guard lock(mLock);
    actions.push_back(std::move(action));
}

void SceneLoom::LoomDispatcher::Update() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mLock);
        // The swap leaves the queue empty, and the lock is released before anything runs; holding
        // it would deadlock an action that queues another.
        batch.swap(actions);
    }
    for (auto& action : batch) {
        // The batch has already left the queue: an action that fails must not take the ones
        // behind it down with it.
        try {
            if (action) action();
        } catch (const std::exception& e) {
            Debug::LogError(std::string("SceneLoom : an action failed : ") + e.what());
        } catch (...) {
            Debug::LogError("SceneLoom : an action failed");
        }
    }
}

SceneLoom* SceneLoom::GetInstance() {
    return csSingletonInstance<SceneLoom>("MainThreadManager");
}

void SceneLoom::CustomInit() {
    // A second call replaces the dispatcher, and actions still waiting in the old one are no
    // longer run.
    _loom = std::make_shared<LoomDispatcher>();
}

std::shared_ptr<SceneLoom::ILoom> SceneLoom::Loom() const {
    if (_loom) return _loom;
    return _nullLoom;
}

void SceneLoom::awake() {
    gameObject()->keepAcrossLoads();
}

void SceneLoom::update() {
    if (_loom) _loom->Update();
}
