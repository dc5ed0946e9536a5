/*
 * Ties an HP bar to one unit and draws the HP it is given. InitTarget registers a handler on the
 * unit's destroy notice, and that notice leads through TargetDestroy to the end of the bar's
 * object. The receiver and its token are kept as a pair, so that Unbind can take the handler back.
 */
#include "battle/units/csHeroProgressBarController.h"

#include "battle/units/csCharacterBase.h"
#include "core/logging/Debug.h"
#include "core/text/csConvertToClickerString.h"
#include "engine/Engine.h"
#include "engine/SceneObject.h"

void csHeroProgressBarController::InitTarget(eng::SceneObject* _targetObject) {
    auto* receiver = _targetObject ? _targetObject->getComponent<csEventReceiver>() : nullptr;
    if (!receiver) return;
    // The bar may be gone before its unit; the unit's notice then finds nothing to do.
    auto self = eng::Ref<csHeroProgressBarController>(this);
    const auto token = receiver->OnDestroyNotice.add([self] {
        if (auto* bar = self.get()) bar->TargetDestroy();
    });
    // Must run before the two fields are overwritten: it needs the old receiver and token to
    // remove the earlier handler, or the previous unit's end would still destroy this bar.
    Unbind();
    mTargetItem = receiver;
    mTargetToken = token;
}

void csHeroProgressBarController::Unbind() {
    if (auto* old = mTargetItem.get()) old->OnDestroyNotice.remove(mTargetToken);
    mTargetItem = nullptr;
    mTargetToken = 0;
}

void csHeroProgressBarController::TargetDestroy() {
    Unbind();
    if (destroyed() || gameObject()->destroyed()) {
        Debug::Log("ERROR : ");
        return;
    }
    engine().destroy(gameObject());
}

void csHeroProgressBarController::SetHpProgressBar(double _maxHp, double _currentHp) {
    double current = _currentHp;
    float ratio = 0;
    // Negative HP skips the ratio: -5 of 100 gives ratio 0 and the label for 0.
    if (current < 0)
        current = 0;
    else
        ratio = csCharacterBase::HpRatio(current, _maxHp);
    if (auto* fill = mHpBar.get()) csHpBarFill::SetRatio(*fill, mWhtie.get(), ratio);
    if (auto* label = mHpLabel.get()) label->text = csConvertToClickerString::DoubleToStringNumber(current);
}
