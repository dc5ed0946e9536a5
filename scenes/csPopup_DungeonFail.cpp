/*
 * Registers a template builder for the failure dialog; the lambda captures nothing, so it stays
 * usable after this call has returned.
 */
#include "scenes/csPopup_DungeonFail.h"

#include "core/popups/csPopupController.h"
#include "engine/Engine.h"

void csPopup_DungeonFail::Register(eng::Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName),
                            [](eng::Engine& e, eng::SceneObject* parent) {
                                return Build<csPopup_DungeonFail>(e, parent, kTemplateName);
                            });
}
