#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Tweens.h"
#include "engine/Widgets.h"

/// A sliced progress bar: the bar image's width is the progress times the full width, set at once
/// or shrunk by a tween. Only the width changes, never the height.
class csUIProgressSliceType : public eng::Component {
public:
    eng::Ref<eng::UiRect> mCurrentImageRect;
    /// The width of the full bar, in the image rectangle's units.
    float mWidthValue = 100;
    /// The running shrink, stopped by `SequenceClear`.
    eng::Tween mProgressSequence;

    float ProgressValue() const { return mProgressValue; }
    /// At most 1; the bar never grows past the full width (nor below nothing).
    void SetProgressValue(float value);
    /// Shrinks the bar to the fraction over the seconds; a target not below the current width
    /// changes nothing, so a trailing bar only ever shrinks.
    void SetProgressDuration(float value, float seconds);
    /// Stops the running shrink where it stands.
    void SequenceClear();

private:
    float mProgressValue = 1;
};
