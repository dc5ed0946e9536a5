/*
 * Registers the gold mine clear dialog, with one name constant giving both the template path and
 * the name passed to Build.
 */
#include "scenes/csPopup_GoldMineClear.h"

#include "core/popups/csPopupController.h"
#include "engine/Engine.h"

void csPopup_GoldMineClear::Register(eng::Engine& engine) {
    engine.registerTemplate(csPopupController::TemplatePath(kTemplateName),
                            [](eng::Engine& e, eng::SceneObject* parent) {
                                return Build<csPopup_GoldMineClear>(e, parent, kTemplateName);
                            });
}
