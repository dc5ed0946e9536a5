#pragma once
#include <string>

namespace eng {
class SceneObject;
}

/// Creates scene objects from the object templates under "Prefabs". One per run.
class csGameObjectManager {
public:
    static csGameObjectManager* GetInstance();

    std::string mPrefabPath = "Prefabs";
    std::string mParticlePath = "Particles/";

    /// "Prefabs" + ("/" + folder) + "/" + name, as a new root object.
    eng::SceneObject* GetGameObjectFromPrefabString(const std::string& name, const std::string& folder);
    /// The same template, created under the parent with its local placement.
    eng::SceneObject* GetGameObjectFromPrefabString(const std::string& name, eng::SceneObject* parent,
                                                    const std::string& folder);
    eng::SceneObject* GetParticleFromParticleName(const std::string& name);
    /// The first direct child of that name, or none.
    static eng::SceneObject* GetChildObjectFromObjectString(eng::SceneObject* object,
                                                            const std::string& name);

    /// The template path for a name and folder.
    std::string PrefabPath(const std::string& name, const std::string& folder) const;

private:
    eng::SceneObject* Create(const std::string& path, eng::SceneObject* parent);
};

/// Two small angle helpers.
class csEtcFuncController {
public:
    static float DegreeToRadian(float degrees) { return degrees * 0.017453292f; }
    struct Point {
        float x, y;
    };
    static Point GetCirclePos(float degrees, float radiusX, float radiusY, float centreX, float centreY);
};
