#include "core/assets/csGameObjectManager.h"

#include <cmath>

#include "core/logging/Debug.h"
#include "engine/Engine.h"

csGameObjectManager* csGameObjectManager::GetInstance() {
    return &eng::Engine::current().runScoped<csGameObjectManager>();
}

std::string csGameObjectManager::PrefabPath(const std::string& name, const std::string& folder) const {
    return mPrefabPath + (folder.empty() ? "" : "/" + folder) + "/" + name;
}

eng::SceneObject* csGameObjectManager::Create(const std::string& path, eng::SceneObject* parent) {
    auto& engine = eng::Engine::current();
    if (auto* made = engine.instantiate(path, parent)) return made;
    // Callers use the object at once; an empty stand-in keeps a missing template from crashing them.
    Debug::LogError("Object template not found: " + path);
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

eng::SceneObject* csGameObjectManager::GetParticleFromParticleName(const std::string& name) {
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
    const float a = DegreeToRadian(degrees);
    return {centreX + std::cos(a) * radiusX, centreY + std::sin(a) * radiusY};
}
