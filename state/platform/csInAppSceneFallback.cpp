/*
 * Stands in for the scenes while a package is granted: a provided link comes first, otherwise an
 * object of this run works on the stored player values alone.
 */
#include "state/platform/csInAppSceneFallback.h"

#include "core/clock/csTimerCheckedUtill.h"
#include "core/json/BigAmount.h"
#include "engine/Engine.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"

links::InAppScenes* csInAppSceneFallback::Scenes() {
    if (auto* provided = links::InAppScenes::Get()) return provided;
    return &eng::Engine::current().runScoped<csInAppSceneFallback>();
}

void csInAppSceneFallback::AutoBoxOpenStart(bool) {
    auto* secure = csPlayerSecure::GetInstance();
    const auto now = csTimerCheckedUtill::GetInstance()->mServerTime;
    // Without a server time the stored start stays as it was, while the running time below still
    // goes back to "Time_0".
    if (now > 0) secure->SetString("AutoBoxOpenStartTime", "Time_" + std::to_string(now));
    secure->SetString("AutoBoxOpenIngTime", "Time_0");
}

int csInAppSceneFallback::GetRotationIndex() {
    auto* wallet = csCashItemInfoManager::GetInstance();
    const std::string key = "Shop_Rotate_Index";
    // Only a counter at 0 is drawn anew; a drawn 7, for example, gives index 3.
    if (wallet->GetItemCount(key) == BigAmount(0))
        wallet->SetItemCount(key, BigAmount(eng::Engine::current().random().range(1, 12)));
    return static_cast<int>((wallet->GetItemCount(key) % BigAmount(4)).ToInt64());
}
