/*
 * Counts down the gate's points and shows them on a bar and a label. SetGateInfo must come first,
 * since a gate starts with 0 points. Each SubHp takes one point, may spawn a floating label, and
 * at zero reports the loss to the battle field once.
 */
#include "battle/units/csCrackSealer.h"

#include <string>

#include "battle/units/csEnemyBattleLinks.h"
#include "core/assets/csGameObjectManager.h"
#include "core/screen/csMyFollowUI.h"
#include "engine/SceneObject.h"
#include "state/playerdata/csPlayerSecure.h"

void csCrackSealer::SetGateInfo(int hp) {
    mIsDie = false;
    mHpMax = hp;
    mHp = hp;
    ShowPoints();
}

void csCrackSealer::ShowPoints() {
    // The cast comes before the division, so 3 of 4 points fill 0.75 of the bar where integers
    // would give 0.
    if (auto* bar = mHpBarSliderImage.get())
        bar->setFillAmount(mHpMax > 0 ? static_cast<float>(mHp) / static_cast<float>(mHpMax) : 0.0f);
    if (auto* label = mHpBarText.get())
        label->text = std::to_string(mHp) + "<Size=18>/" + std::to_string(mHpMax) + "</Size>";
}

void csCrackSealer::SubHp(double) {
    if (mIsDie) return;
    --mHp;
    auto* field = csEnemyBattleField::Get();
    if (csPlayerSecure::GetInstance()->GetString("DamageLabelState") == "Y") {
        auto* layer = field ? field->DamageLayer() : nullptr;
        if (auto* label = csGameObjectManager::GetInstance()->GetGameObjectFromPrefabString(
                "Ui_Damage", layer, "ui_new")) {
            label->setLocalScale({1, 1, 1});
            if (auto* follow = label->getComponent<csMyFollowUI>()) {
                follow->mTarget = gameObject();
                follow->mOnecFollow = true;
            }
            if (auto* text = label->getComponentInChildren<eng::Label>(true))
                text->text = "<Color=#FF0000FF>1</Color>";
        }
    }
    if (mHp <= 0) {
        // Set before the field is told, so a further hit arriving during that call returns at the
        // top and cannot report the loss twice.
        mIsDie = true;
        mHp = 0;
        if (field) field->NoticeGateDestroyed();
    }
    ShowPoints();
}
