#include "items/csItemScreenTemplates.h"

#include "items/csPopup_Enhance.h"
#include "items/csPopup_ItemInfo.h"

void csItemScreenTemplates::Register(eng::Engine& engine) {
    csPopup_ItemInfo::RegisterTemplate(engine);
    csPopup_Enhance::RegisterTemplate(engine);
}
