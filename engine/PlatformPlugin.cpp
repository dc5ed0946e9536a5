/*
 * Records calls on plugin classes and objects and carries messages back to the scene. A sent
 * message waits one frame in a coroutine, then its object is looked up by name and its components
 * are tried in turn until one takes the text.
 */
#include "engine/PlatformPlugin.h"

#include "engine/Component.h"
#include "engine/Engine.h"

namespace eng {

int PlatformPlugin::callStatic(const std::string& className, const std::string& method) {
    mCalls.push_back({className, method, {}});
    if (method != "GetInstance" || !mClasses.count(className)) return 0;
    // Each call gives a fresh handle, even for the same class: the first two successful ones
    // return 2 and 3.
    return mNextObject++;
}

void PlatformPlugin::call(int object, const std::string& method, std::vector<std::string> args) {
    if (object == 0) return;
    mCalls.push_back({object == kActivity ? "activity" : "object", method, std::move(args)});
}

void PlatformPlugin::startIndicator() {
    mIndicatorShown = true;
    ++mIndicatorStarts;
}

namespace {

void Deliver(const std::string& objectName, const std::string& method, const std::string& text) {
    auto& engine = Engine::current();
    SceneObject* object = engine.find(objectName);
    // An object found under a parent counts as missing and ends in the warning below.
    if (object && object->parent() == nullptr) {
        for (const auto& component : object->components()) {
            if (!component->destroyed() && component->callMethodText(method, text)) return;
        }
    }
    engine.console().log(LogType::Warning, "Plugin message " + method + " found no receiver " + objectName);
}

// The strings are copies because sendMessage's references may be gone by the next frame.
Routine DeliverLater(std::string objectName, std::string method, std::string text) {
    co_await nextFrame();
    Deliver(objectName, method, text);
}

} // namespace

void PlatformPlugin::sendMessage(const std::string& objectName, const std::string& method,
                                 const std::string& text) {
    Engine::current().globalRunner().startRoutine(DeliverLater(objectName, method, text));
}

} // namespace eng
