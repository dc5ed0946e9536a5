/*
 * Gives each registered routine its own component on one shared object, so destroying a slot
 * leaves the other routines alone. The object is made on first use and again whenever the held
 * reference is empty.
 */
#include "core/logging/MRoutineManager.h"

#include "engine/Engine.h"

namespace {
class RoutineSlot : public eng::Component {};
struct ManagerObject {
    eng::Ref<eng::SceneObject> object;
};
} // namespace

eng::Component* MRoutineManager::NewSlot() {
    auto& engine = eng::Engine::current();
    auto& holder = engine.runScoped<ManagerObject>();
    if (!holder.object) {
        auto* o = engine.createObject("MRoutineManager");
        o->keepAcrossLoads();
        holder.object = o;
    }
    return holder.object->addComponent<RoutineSlot>();
}

void MRoutineManager::FreeSlot(eng::Component* slot) {
    // With no current engine there is nothing to destroy.
    if (auto* engine = eng::Engine::currentOrNull()) engine->destroy(slot);
}
