/*
 * Offers the revive of one slot's hero for the slot's own price or for an ad. ShowRespawnPopup
 * stores the slot, its index, the price and the currency, and sets which choices are visible; the
 * buttons later work from those stored values. NeedsRevive guards both ways, because the hero's
 * state can change while the popup is open. Paying revives at once through the slot, whereas the
 * ad path only leaves the slot's index in the player store and starts the ad.
 */
#include "battle/hud/csPopup_Respawn.h"

#include "battle/flow/csBattleSceneController.h"
#include "battle/flow/csTownLinks.h"
#include "battle/hud/csHeroButtonDragDrop.h"
#include "core/base/csNumberText.h"
#include "core/clock/csTimerCheckedUtill.h"
#include "core/logging/Debug.h"
#include "core/text/LO.h"
#include "engine/Engine.h"
#include "state/platform/csVexoAdsController.h"
#include "state/playerdata/csCashItemInfoManager.h"
#include "state/playerdata/csPlayerSecure.h"
#include "state/stores/csReward.h"

namespace {

std::string Value(const std::string& key) {
    return csPlayerSecure::GetInstance()->GetString(key);
}

void Toast(const std::string& key) {
    auto* scene = csGameController::GetCurrent();
    if (auto* popups = scene ? scene->mPopupController.get() : nullptr)
        popups->ShowToastMessage(LO::String(key), 2);
}

// An unset or destroyed object is skipped, so a template may lack any of these parts.
void Show(const eng::Ref<eng::SceneObject>& object, bool shown) {
    if (auto* target = object.get()) target->setActive(shown);
}

} // namespace

csPopup_Respawn::csPopup_Respawn() {
    bind("ButtonActionRespawn", [this] { ButtonActionRespawn(); });
    bind("ButtonActionVexoAdd", [this] { ButtonActionVexoAdd(); });
}

void csPopup_Respawn::ShowPopup(csPopupController* popups, const csRespawnArgs& args) {
    csPopupBase::ShowPopup(popups);
    ShowRespawnPopup(args.slot.As<csHeroButtonDragDrop>().get(), args.index, args.type, args.price);
}

void csPopup_Respawn::ShowRespawnPopup(csHeroButtonDragDrop* slot, const std::string& index,
                                       const std::string& type, const std::string& price) {
    mHeroButton = slot;
    mButtonIndex = index;
    // Readiness is read once, on showing; an ad that becomes ready later does not uncover the
    // button.
    const bool ready = csVexoAdsController::GetVexoAdsController()->IsReady();
    Debug::Log(std::string("Vexo Ads Sate === ") + (ready ? "True" : "False"));
    // Either stored state at "Y" withdraws the ad even when one is ready; any other value, an
    // empty one included, leaves it on offer.
    const bool offered = ready && Value("WantedState") != "Y" && Value("DragonState") != "Y";
    Show(mCoverObj, !offered);
    if (!offered) Show(mYesObj, false);
    // The number is what gets compared and paid, while the label shows the text exactly as the
    // slot gave it.
    mPrice = csNumberText::ParseInt32Or(price, 0);
    mType = type;
    // Every type other than "Gem" is drawn as gold, so just one of the two price groups is
    // visible.
    const bool gem = type == "Gem";
    Show(mGoldType, !gem);
    Show(mGemType, gem);
    if (auto* label = (gem ? mGemPriceLabel : mGoldPriceLabel).get()) label->text = price;
}

// A slot that is gone yields an empty state and is refused with the same toast as a hero who needs
// no revive. The state is tested before the place, so that toast wins when both would apply.
bool csPopup_Respawn::NeedsRevive() const {
    auto* slot = mHeroButton.get();
    const std::string state = slot ? slot->GetCharacterState() : std::string();
    // A hero already back, or fighting on the field, has nothing to revive; a revive happens only
    // on a hero bar, the battle's or the town's.
    if (state.empty() || state == "Ready" || state == "Battle") {
        Toast("Text_1_1806");
        return false;
    }
    if (!csBattleSceneController::GetBattleSceneController() && !csTownRoot::Current()) {
        Debug::LogWarning("A revive was asked away from a hero bar: nothing is taken");
        Toast("Text_1_1803");
        return false;
    }
    return true;
}

void csPopup_Respawn::ButtonActionRespawn() {
    // A hero who came back while the popup was open leaves nothing to sell, so this closes the
    // popup, even offline. The refusals below keep it open for another try.
    if (auto* slot = mHeroButton.get(); slot && slot->GetCharacterState() == "Ready") {
        Toast("Text_1_1806");
        CloseObject();
        return;
    }
    if (!csTimerCheckedUtill::GetInstance()->CheckNetwork()) return;
    if (!NeedsRevive()) return;
    auto* wallet = csCashItemInfoManager::GetInstance();
    const auto kind = csCashItemInfoManager::UtillConvertCash(mType);
    // With a price of 500, a balance of 499 stops here with the toast for the chosen currency; 500
    // goes on.
    if (wallet->GetItemCount_Cash(kind) < BigAmount(mPrice)) {
        Toast(mType == "Gem" ? "Text_1_127" : "Text_1_121");
        return;
    }
    csReward::Of(kind, BigAmount(mPrice)).Pay();
    // NeedsRevive refuses a missing slot, so the Ref is known to be set by now.
    mHeroButton->AllRespawn();
    CloseObject();
}

void csPopup_Respawn::ButtonActionVexoAdd() {
    // A covered ad choice offers nothing.
    if (auto* cover = mCoverObj.get(); cover && cover->activeSelf()) return;
    if (NeedsRevive()) {
        // The ad call receives no slot, so the choice is stored before it starts: button index "3"
        // is written as "Index_3".
        csPlayerSecure::GetInstance()->SetString("VexoAddRespawnIndex", "Index_" + mButtonIndex);
        csBattleSceneController::ShowRewardedAd("Respawn", "VEXO_AD_RESPAWN_ALL");
    }
    // Unlike the paid path, this one closes after a refusal too, and does not wait for the ad's
    // answer.
    CloseObject();
}

void csPopup_Respawn::ButtonActionEscape() {
    csPopupBase::ButtonActionEscape();
    CloseObject();
}

void csPopup_Respawn::RegisterTemplate(eng::Engine& engine) {
    engine.registerTemplate("Prefabs/popup_new/Popup_Respawn", [](eng::Engine& e, eng::SceneObject* parent) {
        auto* root = e.createObject("Popup_Respawn", parent);
        auto* popup = root->addComponent<csPopup_Respawn>();
        auto* gem = e.createObject("Gem", root);
        popup->mGemType = gem;
        popup->mGemPriceLabel = e.createObject("Price", gem)->addComponent<eng::Label>();
        auto* gold = e.createObject("Gold", root);
        popup->mGoldType = gold;
        popup->mGoldPriceLabel = e.createObject("Price", gold)->addComponent<eng::Label>();
        auto* pay = e.createObject("Button_Respawn", root);
        pay->addComponent<eng::Button>()->addBinding(popup, "ButtonActionRespawn");
        // "Yes" and "Cover" hang under the ad button, and ButtonActionVexoAdd reads the cover's
        // active flag as the sign that the ad is not on offer.
        auto* ad = e.createObject("Button_Ad", root);
        ad->addComponent<eng::Button>()->addBinding(popup, "ButtonActionVexoAdd");
        popup->mYesObj = e.createObject("Yes", ad);
        popup->mCoverObj = e.createObject("Cover", ad);
        e.createObject("Button_Close", root)->addComponent<eng::Button>()->addBinding(popup, "CloseObject");
        return root;
    });
}
