#pragma once
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace eng {
class SceneObject;
}

/// Marks a template's object as one that is put away when its time is up and handed out again
/// for the next request of the same template, instead of being freed and built anew. Only for
/// objects that nothing changes but their placement and that nobody keeps: the hit effects.
class csPooledObject final : public eng::Component {
public:
    /// The template it was made from and the local placement it gave; set by the manager.
    std::string mPath;
    eng::Vec3 mLocalPosition{};
    eng::Vec3 mLocalEulerAngles{};
    eng::Vec3 mLocalScale{1, 1, 1};

    /// Puts the object away when it carries the mark; false (and nothing done) when it does not.
    static bool PutAway(eng::SceneObject* object);
    /// The object's mark, or none.
    static csPooledObject* Of(const eng::SceneObject* object);
};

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

    /// Keeps a marked object, inactive, for the next request of its template.
    void PutAway(csPooledObject& pooled);
    /// How many objects of that template wait to be handed out again.
    std::size_t IdleCount(const std::string& path) const;

private:
    eng::SceneObject* Create(const std::string& path, eng::SceneObject* parent);
    eng::SceneObject* TakeIdle(const std::string& path, eng::SceneObject* parent);

    std::unordered_map<std::string, std::vector<eng::Ref<eng::SceneObject>>> mIdle;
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
