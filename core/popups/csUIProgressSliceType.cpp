/*
 * Drives the bar's width from a progress fraction, at once or through a tween. At most one tween
 * is held, and SequenceClear lets go of it when it ends, is replaced or is not needed. The tween
 * leaves the stored progress value as it was.
 */
#include "core/popups/csUIProgressSliceType.h"

#include <algorithm>

#include "core/logging/Debug.h"
#include "engine/Engine.h"

void csUIProgressSliceType::SetProgressValue(float value) {
    // Only the top is capped here; a negative value is stored as given while the width stops at 0.
    mProgressValue = std::min(value, 1.0f);
    if (auto* bar = mCurrentImageRect.get())
        bar->sizeDelta.x = std::clamp(mWidthValue * mProgressValue, 0.0f, mWidthValue);
}

void csUIProgressSliceType::SetProgressDuration(float value, float seconds) {
    auto* bar = mCurrentImageRect.get();
    const float target = mWidthValue * value;
    // With a full width of 100 and the bar at 60, 0.8 aims at 80 and only stops a running shrink,
    // while 0.4 shrinks it to 40. The negated test also turns away a NaN target.
    if (!bar || !(target < bar->sizeDelta.x)) {
        SequenceClear();
        return;
    }
    // A later shrink replaces the running one, so overlapping shrinks end at the last target.
    SequenceClear();
    const eng::Ref<eng::UiRect> rect = bar;
    mProgressSequence = engine()
                            .tweens()
                            .value(bar->gameObject(), bar->sizeDelta.x, target, seconds,
                                   [rect](float width) {
                                       if (auto* r = rect.get()) r->sizeDelta.x = width;
                                   })
                            .onComplete([self = eng::Ref<csUIProgressSliceType>(this)] {
                                if (auto* slice = self.get()) slice->SequenceClear();
                            });
}

void csUIProgressSliceType::SequenceClear() {
    // An id of 0 means no tween is held, so repeated calls do nothing.
    if (mProgressSequence.id() == 0) return;
    Debug::Log("SequenceClear");
    if (mProgressSequence.active()) mProgressSequence.kill(false);
    mProgressSequence = eng::Tween();
}
