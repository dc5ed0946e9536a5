#include "battle/flow/csCrackUnstable_2.h"

#include "battle/flow/csBattleSceneController.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

namespace {

void SetHeroControl(bool state) {
    if (auto* root = csBattleSceneController::GetBattleSceneController()) root->SetHeroControlState(state);
}

} // namespace

csCrackUnstable_2::csCrackUnstable_2() {
    bind("DestroyObject", [this] { DestroyObject(); });
}

void csCrackUnstable_2::start() {
    SetHeroControl(false);
    invoke("DestroyObject", 5.0f);
}

void csCrackUnstable_2::DestroyObject() {
    // A lock that began while another ran is lifted with the first one: the state is one flag.
    SetHeroControl(true);
    if (auto* object = gameObject(); object && !object->destroyed()) engine().destroy(object);
}
