#include "core/popups/csUIProgressSliceType.h"

#include <algorithm>

void csUIProgressSliceType::SetProgressValue(float value) {
    mProgressValue = value;
    if (auto* bar = mBar.get()) bar->sizeDelta.x = std::clamp(mFullWidth * value, 0.0f, mFullWidth);
}
