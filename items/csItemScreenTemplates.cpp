/*
 * Passes the engine to the item detail, level-up, inventory, break and development popups in turn,
 * so that one call registers the templates of all five.
 */
#include "items/csItemScreenTemplates.h"

#include "items/csPopup_Enhance.h"
#include "items/csPopup_Inventory.h"
#include "items/csPopup_ItemCrash.h"
#include "items/csPopup_ItemDevelop.h"
#include "items/csPopup_ItemInfo.h"

void csItemScreenTemplates::Register(eng::Engine& engine) {
    csPopup_ItemInfo::RegisterTemplate(engine);
    csPopup_Enhance::RegisterTemplate(engine);
    csPopup_Inventory::RegisterTemplate(engine);
    csPopup_ItemCrash::RegisterTemplate(engine);
    csPopup_ItemDevelop::RegisterTemplate(engine);
}
