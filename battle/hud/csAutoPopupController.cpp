/*
 * Loads the row keys before drawing, since keyless rows appear off.
 */
#include "battle/hud/csAutoPopupController.h"

void csAutoPopupController::CustomOnEnable() {
    FillStateKeys();
    RefreshList();
}
