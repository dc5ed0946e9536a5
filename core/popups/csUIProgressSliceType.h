#pragma once
#include "engine/Component.h"
#include "engine/Ref.h"
#include "engine/Widgets.h"

/// A sliced progress bar: the bar image's width is the progress times the full width.
class csUIProgressSliceType : public eng::Component {
public:
    eng::Ref<eng::UiRect> mBar;
    float mFullWidth = 100;

    float ProgressValue() const { return mProgressValue; }
    /// 0 to 1; the bar never grows past the full width (nor below nothing).
    void SetProgressValue(float value);

private:
    float mProgressValue = 1;
};
