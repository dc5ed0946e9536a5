/*
 * Passes one engine to the Register function of eight popup classes in turn, so a single call sets
 * up the whole group. The calls hand nothing to one another, and a new screen of this group needs
 * its own line here.
 */
#include "scenes/csMapEntryScreens.h"

#include "scenes/csPopup_DungeonFail.h"
#include "scenes/csPopup_GoldMineClear.h"
#include "scenes/csPopup_GoldMineEnter.h"
#include "scenes/csPopup_LuckyBoxClear.h"
#include "scenes/csPopup_LuckyBoxEnter.h"
#include "scenes/csPopup_MapClear.h"
#include "scenes/csPopup_MapInfo.h"
#include "scenes/csPopup_Tower.h"

void csMapEntryScreens::Register(eng::Engine& engine) {
    csPopup_GoldMineEnter::Register(engine);
    csPopup_GoldMineClear::Register(engine);
    csPopup_DungeonFail::Register(engine);
    csPopup_Tower::Register(engine);
    csPopup_MapClear::Register(engine);
    csPopup_MapInfo::Register(engine);
    csPopup_LuckyBoxEnter::Register(engine);
    csPopup_LuckyBoxClear::Register(engine);
}
