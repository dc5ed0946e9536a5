/*
 * Sells a revive of all heroes for gems or for a rewarded ad. Both buttons first ask ReviveAllHere
 * whether the normal battle is running, so neither gems nor an ad are spent where no revive can
 * happen. The gem path pays, revives and announces the new balance in one go, and the popup closes
 * only if that succeeded. The ad path leaves the popup open until the ad answers, then closes it
 * whatever the answer.
 */
#include "battle/hud/csPopup_HeroSave.h"

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csMainGameController.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/stores/csReward.h"

namespace {

// Without a current scene or a popup controller the message is dropped silently.
void Toast(const std::string& key) {
    auto* scene = csGameController::GetCurrent();
    if (auto* popups = scene ? scene->mPopupController.get() : nullptr)
        popups->ShowToastMessage(LO::String(key), 2);
}

} // namespace

csPopup_HeroSave::csPopup_HeroSave() {
    bind("ButtonActionGem", [this] { ButtonActionGem(); });
    bind("ButtonActionVexoAdd", [this] { ButtonActionVexoAdd(); });
}

bool csPopup_HeroSave::ReviveAllHere() {
    if (csMainGameController::GetInstance()) return true;
    Debug::LogWarning("A revive of all heroes was asked outside the battle: nothing is taken");
    Toast("Text_1_1803");
    return false;
}

bool csPopup_HeroSave::ReviveAllForGems() {
    if (!csTimerCheckedUtill::GetInstance()->CheckNetwork()) return false;
    auto* wallet = csCashItemInfoManager::GetInstance();
    // The price itself is enough: 10 gems pass, 9 give the toast and leave the popup open.
    if (wallet->GetItemCount_Cash(links::CashWallet::CashStateType_GEM) < BigAmount(kGemPrice)) {
        Toast("Text_1_127");
        return false;
    }
    // This is the last check before Pay, so a refusal for any reason leaves the wallet untouched.
    if (!ReviveAllHere()) return false;
    csReward::Of(links::CashWallet::CashStateType_GEM, BigAmount(kGemPrice)).Pay();
    auto* battle = csMainGameController::GetInstance();
    battle->AllHeroRespawn();
    battle->OnCashChangeEventDelegate();
    return true;
}

void csPopup_HeroSave::ButtonActionGem() {
    if (ReviveAllForGems()) CloseObject();
}

void csPopup_HeroSave::ButtonActionVexoAdd() {
    if (!ReviveAllHere()) return;
    // The popup can go away while the ad plays, so the callback holds a Ref and tests it before
    // closing.
    eng::Ref<csPopup_HeroSave> self(this);
    csBattleSceneController::ShowRewardedAd("AllRespawn", "VEXO_AD_RESPAWN_ALL", [self](bool) {
        if (auto* popup = self.get()) popup->CloseObject();
    });
}

void csPopup_HeroSave::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

void csPopup_HeroSave::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate("Prefabs/popup_new/Popup_HeroSave", [](eng::Engine& e, eng::SceneObject* parent) {
        auto* root = e.createObject("Popup_HeroSave", parent);
        auto* popup = root->addComponent<csPopup_HeroSave>();
        popup->mGemText = e.createObject("Gem", root)->addComponent<eng::Label>();
        e.createObject("Button_Gem", root)->addComponent<eng::Button>()->addBinding(popup, "ButtonActionGem");
        e.createObject("Button_Ad", root)
            ->addComponent<eng::Button>()
            ->addBinding(popup, "ButtonActionVexoAdd");
        e.createObject("Button_Close", root)->addComponent<eng::Button>()->addBinding(popup, "CloseObject");
        return root;
    });
}
