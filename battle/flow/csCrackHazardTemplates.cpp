/*
 * Registers builders for three floor hazards, so that they can be instantiated by path. Two share
 * one builder that adds a trigger box, while CrackUnstable_2 gets only its component. A path
 * already registered is left alone, so Register may be called again.
 */
#include "battle/flow/csCrackHazardTemplates.h"

#include <string>

#include "battle/flow/csCrackUnstable_1.h"
#include "battle/flow/csCrackUnstable_2.h"
#include "battle/flow/csCrackUnstable_3.h"
#include "engine/Collider2D.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

using eng::Engine;
using eng::SceneObject;

// The name is captured by value because the builder outlives this call. The box is 0.4 high and
// centred at y 0.1, so it covers y -0.1 to 0.3 and x -0.3 to 0.3 around the root.
template <class Hazard> Engine::TemplateBuilder WithArea(std::string name) {
    return [name](Engine& engine, SceneObject* parent) {
        auto* root = engine.createObject(name, parent);
        root->addComponent<Hazard>();
        auto* area = root->addComponent<eng::BoxCollider2D>();
        area->isTrigger = true;
        area->size = {csCrackHazardTemplates::kAreaWidth, csCrackHazardTemplates::kAreaHeight};
        area->offset = {0, csCrackHazardTemplates::kAreaCenterY};
        return root;
    };
}

void RegisterOnce(Engine& engine, const std::string& path, Engine::TemplateBuilder builder) {
    if (!engine.hasTemplate(path)) engine.registerTemplate(path, std::move(builder));
}

} // namespace

void csCrackHazardTemplates::Register(Engine& engine) {
    RegisterOnce(engine, "Prefabs/etc/CrackUnstable_1", WithArea<csCrackUnstable_1>("CrackUnstable_1"));
    RegisterOnce(engine, "Prefabs/etc/CrackUnstable_2", [](Engine& e, SceneObject* parent) {
        auto* root = e.createObject("CrackUnstable_2", parent);
        root->addComponent<csCrackUnstable_2>();
        return root;
    });
    RegisterOnce(engine, "Prefabs/etc/CrackUnstable_3", WithArea<csCrackUnstable_3>("CrackUnstable_3"));
}
