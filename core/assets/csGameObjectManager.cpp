/*
 * Builds scene objects from template paths and recycles those that carry the csPooledObject mark.
 * Create first asks TakeIdle for a waiting object, then instantiates the template, and at last
 * falls back to an empty object. The mark records path and local placement when the object is
 * made; PutAway switches the object off and files it under that path, and TakeIdle puts the
 * placement back before switching it on. The idle lists hold references that can outlast their
 * objects, so readers check each one before use.
 */
#include "core/assets/csGameObjectManager.h"

#include <cmath>
#include <typeinfo>

#include "core/logging/Debug.h"
#include "engine/Engine.h"

csGameObjectManager* csGameObjectManager::GetInstance() {
    return &eng::Engine::current().runScoped<csGameObjectManager>();
}

std::string csGameObjectManager::PrefabPath(const std::string& name, const std::string& folder) const {
    std::string path;
    // Room for both slashes: "Prefabs", "Effect" and "Hit" need 7 + 6 + 3 + 2 = 18 characters.
    // Without a folder one goes unused.
    path.reserve(mPrefabPath.size() + folder.size() + name.size() + 2);
    path += mPrefabPath;
    if (!folder.empty()) {
        path += '/';
        path += folder;
    }
    path += '/';
    path += name;
    return path;
}

csPooledObject* csPooledObject::Of(const eng::SceneObject* object) {
    if (!object) return nullptr;
    // The mark is a final class, so its exact type finds it; asked of every object made, where a
    // cast would try each component's whole class tree.
    for (const auto& c : object->components()) {
        const eng::Component& component = *c;
        if (!component.destroyed() && typeid(component) == typeid(csPooledObject))
            return static_cast<csPooledObject*>(c.get());
    }
    return nullptr;
}

eng::SceneObject* csGameObjectManager::Create(const std::string& path, eng::SceneObject* parent) {
    if (auto* reused = TakeIdle(path, parent)) return reused;
    auto& engine = eng::Engine::current();
    if (auto* made = engine.instantiate(path, parent)) {
        if (auto* pooled = csPooledObject::Of(made)) {
            // Only a freshly made object is recorded; a reused one already carries these values,
            // and its placement may have changed since.
            pooled->mPath = path;
            pooled->mLocalPosition = made->localPosition();
            pooled->mLocalEulerAngles = made->localEulerAngles();
            pooled->mLocalScale = made->localScale();
        }
        return made;
    }
    // Callers use the object at once; an empty stand-in keeps a missing template from crashing them.
    Debug::LogError("Object template not found: " + path);
    // "Prefabs/Effect/Hit" names the empty object "Hit"; a path without a slash is used whole.
    auto slash = path.find_last_of('/');
    return engine.createObject(slash == std::string::npos ? path : path.substr(slash + 1), parent);
}

eng::SceneObject* csGameObjectManager::GetGameObjectFromPrefabString(const std::string& name,
                                                                     const std::string& folder) {
    return Create(PrefabPath(name, folder), nullptr);
}

eng::SceneObject* csGameObjectManager::GetGameObjectFromPrefabString(const std::string& name,
                                                                     eng::SceneObject* parent,
                                                                     const std::string& folder) {
    return Create(PrefabPath(name, folder), parent);
}

eng::SceneObject* csGameObjectManager::TakeIdle(const std::string& path, eng::SceneObject* parent) {
    auto found = mIdle.find(path);
    if (found == mIdle.end()) return nullptr;
    auto& idle = found->second;
    // Taken from the back, so the object put away last goes out first; dead references met on the
    // way are dropped for good.
    while (!idle.empty()) {
        auto* object = idle.back().get();
        idle.pop_back();
        // One freed with its scene or its parent is simply gone.
        if (!object || object->destroyed()) continue;
        if (parent && parent->destroyed()) return nullptr;
        object->setParent(parent);
        if (auto* pooled = csPooledObject::Of(object)) {
            // Set after the new parent, because these values are relative to it.
            object->setLocalPosition(pooled->mLocalPosition);
            object->setLocalEulerAngles(pooled->mLocalEulerAngles);
            object->setLocalScale(pooled->mLocalScale);
        }
        // Switched on last, so the object is already in place when it becomes active.
        object->setActive(true);
        return object;
    }
    return nullptr;
}

void csGameObjectManager::PutAway(csPooledObject& pooled) {
    auto* object = pooled.gameObject();
    if (!object || object->destroyed()) return;
    object->setActive(false);
    mIdle[pooled.mPath].emplace_back(object);
}

std::size_t csGameObjectManager::IdleCount(const std::string& path) const {
    auto found = mIdle.find(path);
    if (found == mIdle.end()) return 0;
    std::size_t n = 0;
    // Dead references are passed over but stay in the list until TakeIdle meets them.
    for (const auto& ref : found->second)
        if (auto* object = ref.get(); object && !object->destroyed()) ++n;
    return n;
}

bool csPooledObject::PutAway(eng::SceneObject* object) {
    auto* pooled = Of(object);
    // An empty path means Create did not fill in the mark, so there is no template to file the
    // object under.
    if (!pooled || pooled->mPath.empty()) return false;
    csGameObjectManager::GetInstance()->PutAway(*pooled);
    return true;
}

eng::SceneObject* csGameObjectManager::GetParticleFromParticleName(const std::string& name) {
    // mParticlePath brings its own slash, so "Hit" gives "Particles/Hit", outside mPrefabPath.
    return Create(mParticlePath + name, nullptr);
}

eng::SceneObject* csGameObjectManager::GetChildObjectFromObjectString(eng::SceneObject* object,
                                                                      const std::string& name) {
    if (!object) return nullptr;
    for (auto* child : object->children())
        if (child->name() == name) return child;
    return nullptr;
}

csEtcFuncController::Point csEtcFuncController::GetCirclePos(float degrees, float radiusX, float radiusY,
                                                             float centreX, float centreY) {
    // Angles start at the positive x axis: 90 degrees with radii 2 and 3 around (10, 10) gives
    // about (10, 13).
    const float a = DegreeToRadian(degrees);
    return {centreX + std::cos(a) * radiusX, centreY + std::sin(a) * radiusY};
}
