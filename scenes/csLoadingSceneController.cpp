#include "scenes/csLoadingSceneController.h"

#include "core/assets/csSpriteRESManager.h"
#include "core/assets/csTableInfoManager.h"
#include "core/text/LO.h"

void csLoadingSceneController::start() {
    // The data tables are files of the game itself; reading them now lets the title show its texts
    // (the launch chain's own read then answers at once).
    csTableInfoManager::GetInstance()->LoadDataFromServer([](bool loaded) {
        if (loaded) LO::InitData();
    });
    eng::Ref<csLoadingSceneController> self(this);
    csSpriteRESManager::GetInstance()->LoadDefaultResource([self](int loaded, int total) {
        // Only the final report moves on; there is no progress display.
        if (loaded != total || !self) return;
        SetLoaded();
        self->engine().load("SceneIntro");
    });
}
