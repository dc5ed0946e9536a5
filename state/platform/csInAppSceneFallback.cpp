#include "state/platform/csInAppSceneFallback.h"

#include "core/clock/csTimerCheckedUtill.h"
#include "core/json/BigAmount.h"
#include "core/popups/csPopupController.h"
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
    if (now > 0) secure->SetString("AutoBoxOpenStartTime", "Time_" + std::to_string(now));
    secure->SetString("AutoBoxOpenIngTime", "Time_0");
}

int csInAppSceneFallback::GetRotationIndex() {
    auto* wallet = csCashItemInfoManager::GetInstance();
    const std::string key = "Shop_Rotate_Index";
    if (wallet->GetItemCount(key) == BigAmount(0))
        wallet->SetItemCount(key, BigAmount(eng::Engine::current().random().range(1, 12)));
    return static_cast<int>((wallet->GetItemCount(key) % BigAmount(4)).ToInt64());
}

void csInAppSceneFallback::ShowPopup_DailyDia(csPopupController* manager, const std::string& title,
                                              const std::string& name1, const std::string& value1,
                                              const std::string& name2, const std::string& value2,
                                              const std::string& sprite, bool isMonth) {
    if (manager) manager->ShowPopup_DailyDia(title, name1, value1, name2, value2, sprite, isMonth);
}

void csInAppSceneFallback::ShowPaymentPopup(csPopupController* manager, const std::string& honor,
                                            const std::string& gem, const std::string& className,
                                            const std::string& count) {
    if (manager) manager->ShowPaymentPopup(honor, gem, className, count);
}

void csInAppSceneFallback::ShowPopup_RandomHero(csPopupController* manager, const std::string& heroKey,
                                                const std::vector<csTableRow>& candidates, bool isSendMail) {
    if (manager) manager->ShowPopup_RandomHero(heroKey, candidates, isSendMail);
}

void csInAppSceneFallback::ShowPopup_RandomPack(csPopupController* manager,
                                                const std::vector<csTableRow>& rewards, bool isSendMail) {
    if (manager) manager->ShowPopup_RandomPack(rewards, isSendMail);
}
