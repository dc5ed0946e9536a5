/*
 * Get() prefers a provided link and otherwise hands out the run's Fallback, which works on the
 * secure store and the wallet alone.
 */
#include "state/csInAppSceneLink.h"

#include "core/BigAmount.h"
#include "core/csTimerCheckedUtill.h"
#include "engine/Engine.h"
#include "state/csCashItemInfoManager.h"
#include "state/csPlayerSecure.h"

csInAppSceneLink* csInAppSceneLink::Get() {
    if (auto* provided = csServiceLink<csInAppSceneLink>::Get()) return provided;
    return &eng::Engine::current().runScoped<Fallback>();
}

void csInAppSceneLink::Fallback::AutoBoxOpenStart(bool) {
    auto* secure = csPlayerSecure::GetInstance();
    const auto now = csTimerCheckedUtill::GetInstance()->mServerTime;
    // Without a server time (0 or less) the old start text stays, while the line below still
    // resets "AutoBoxOpenIngTime".
    if (now > 0) secure->SetString("AutoBoxOpenStartTime", "Time_" + std::to_string(now));
    secure->SetString("AutoBoxOpenIngTime", "Time_0");
}

int csInAppSceneLink::Fallback::GetRotationIndex() {
    auto* wallet = csCashItemInfoManager::GetInstance();
    const std::string key = "Shop_Rotate_Index";
    // Zero means not drawn yet. A counter of 7 gives index 3 and a counter of 8 gives index 0.
    if (wallet->GetItemCount(key) == BigAmount(0))
        wallet->SetItemCount(key, BigAmount(eng::Engine::current().random().range(1, 12)));
    return static_cast<int>((wallet->GetItemCount(key) % BigAmount(4)).ToInt64());
}
